/*
 * Puts the layer state into its closed starting condition and formats log lines in a fixed
 * 512-character buffer, cutting longer text, before passing them to Io.
 */
#include "serstate.h"
#include <stdarg.h>
#include <string.h>
#include <strsafe.h>

namespace serport {

void ResetLayerState(LayerState& s) {
    memset(&s.device, 0, sizeof s.device);
    // The memset leaves a null handle here, which IsOpen would take for an open device.
    s.device.waitHandle = INVALID_HANDLE_VALUE;
    s.device.serialHandle = nullptr;
    s.device.ledEnable = 0;
    s.rxCount = 0;
    s.modeReportReceived = false;
    s.compressReportReceived = false;
    s.zeroSent = false;
    s.sensitivity[0] = s.sensitivity[1] = 0;
    s.requested = FilterRequest();
    s.firstOutOfBand = true;
}

void LogF(Io& io, const wchar_t* format, ...) {
    wchar_t text[512];
    va_list args;
    va_start(args, format);
    StringCchVPrintfW(text, sizeof text / sizeof text[0], format, args);
    va_end(args);
    io.Log(text);
}

}  // namespace serport
