// What the layer sends to the device: the 4-bit character encoding and every command
// (set-up, beeps, rezero, filter state, LEDs, sensitivity).
#pragma once
#include <string>
#include <vector>
#include "serstate.h"

namespace serport {

// The sixteen characters that carry a 4-bit value; a value's character has that value
// in its low four bits.
extern const char kNibbleAlphabet[17];

char EncodeNibble(unsigned value);          // value & 15
unsigned DecodeNibble(char c);              // low four bits

// One step of a beep pattern: a command to send, or (when command is empty) a pause.
struct BeepStep {
    std::string command;
    unsigned sleepMs = 0;
};
std::vector<BeepStep> BeepSteps(const char* pattern, int major, int minor);

// The set-up sequence for a firmware version, one command per entry.
std::vector<std::string> SetupCommands(int major, int minor);

// The mode command that brings the device to a requested filter state, or an empty
// string when the device already has what was asked for.
std::string FilterModeCommand(uint32_t stateBits, const FilterRequest& request);
// "l%c00\r" with the LEDs of the requested filter state.
std::string LedCommand(const FilterRequest& request);

const char* const kFirmwareRequest = "vQ\r";
const char* const kRezeroCommand = "z\r";
const char* const kSensitivityZero = "q00\r";
const char* const kLedsOff = "l000\r";

void Send(Io& io, const std::string& command);
void SendSetup(const LayerState& s, Io& io);

// The entry points that only send commands; each answers 17 while the layer is closed.
HvtErrorCode Beep(LayerState& s, const char* pattern, Io& io);
HvtErrorCode Rezero(LayerState& s, Io& io);
HvtErrorCode Reset(LayerState& s, Io& io);
HvtErrorCode OutOfBand(LayerState& s, const ZiHvtEvent* record, Io& io);

}  // namespace serport
