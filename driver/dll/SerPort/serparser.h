// What the device sends: the receive buffer and the reports in it (motion, keys, mode,
// compress mode, error, sensitivity, version and the acknowledgements).
#pragma once
#include "serstate.h"

namespace serport {

constexpr size_t kParseReadBytes = 128;   // bytes read per parse call at most
constexpr size_t kUnknownEchoBytes = 20;  // bytes of an unknown report that are logged

// Takes received bytes as far as the buffer has room; answers how many it took.
size_t AppendReceived(LayerState& s, const char* bytes, size_t n);

// Handles the first complete report of the receive buffer and removes it:
// 0 no complete report, 5 an event was written to *event, 6 handled without an event.
// A full buffer without a report end is discarded (6) so that the device is heard again.
HvtErrorCode HandleNextReport(LayerState& s, ZiHvtEvent* event, Io& io);

// The parse entry point: reads what has arrived (as far as the buffer has room), then
// handles one report. 17 while the layer is closed.
HvtErrorCode Parse(LayerState& s, ZiHvtEvent* event, Io& io);

}  // namespace serport
