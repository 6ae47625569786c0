// Decoding of the device family's input reports into OBState.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "obstate.h"

namespace hidport {

enum class ReportFormat { Ignored, Separate, Combined };

// Which layout the reports of a device use, from its ids and firmware version.
ReportFormat FormatOf(uint16_t vendorId, uint16_t productId, uint16_t version);

// Decodes one report into state. False when the report is ignored (foreign vendor,
// a model or firmware of neither layout, or an empty report): the state is then left
// alone and no report hook may be called.
bool DecodeReport(uint16_t vendorId, uint16_t productId, uint16_t version,
                  const uint8_t* report, size_t length, uint16_t tick, OBState* state);

}  // namespace hidport
