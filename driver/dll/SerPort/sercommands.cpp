/*
 * Turns firmware versions, beep patterns and filter requests into short text commands that end in
 * a carriage return, and writes them through Io. The builders only compute strings; the entry
 * points at the end check that the layer is open, then pass those strings to Send. Version and
 * state bits come from s.device, so Identify must have filled it first. OutOfBand keeps the latest
 * filter request in s.requested, from which the LED command is rebuilt.
 */
#include "sercommands.h"

namespace serport {

const char kNibbleAlphabet[17] = "0AB3D56GH9:K<MN?";

namespace {

// Beep durations in seconds; a letter picks the first one that is not shorter than
// its place in the alphabet (a = 1/26 ... z = 26/26).
const double kDurations[8] = {0.032, 0.064, 0.125, 0.25, 0.5, 1.0, 1.5, 2.0};

bool Bit(uint32_t bits, unsigned n) { return (bits >> n) & 1u; }

}  // namespace

char EncodeNibble(unsigned value) { return kNibbleAlphabet[value & 15u]; }

unsigned DecodeNibble(char c) { return static_cast<unsigned char>(c) & 15u; }

std::vector<BeepStep> BeepSteps(const char* pattern, int major, int minor) {
    std::vector<BeepStep> steps;
    if (!pattern) return steps;
    const bool silentUpper = (major == 6 && minor == 50);
    for (const char* p = pattern; *p; ++p) {
        const char c = *p;
        bool lower;
        int k;
        if (c >= 'a' && c <= 'z') { lower = true; k = c - 'a' + 1; }
        else if (c >= 'A' && c <= 'Z') { lower = false; k = c - 'A' + 1; }
        else continue;
        const double t = k / 26.0;
        // 'm' is 13/26 = 0.5 and stops at index 4, because an equal duration is long enough; 'a'
        // ends at index 1 and 'z' at index 5.
        unsigned i = 0;
        while (i < 7 && kDurations[i] < t) ++i;
        BeepStep step;
        // On firmware 6.50 a capital letter becomes a pause made by the host. The command stays
        // empty, which is how Beep tells a pause from a step to send.
        if (!lower && silentUpper) {
            step.sleepMs = static_cast<unsigned>(kDurations[i] * 50.0);
        } else {
            // Lower case takes the upper half of the alphabet: 'm' gives 4 + 8 = 12, so "b<",
            // while 'M' gives 4, so "bD".
            step.command = std::string("b") + kNibbleAlphabet[lower ? i + 8 : i] + "\r";
        }
        steps.push_back(step);
    }
    return steps;
}

std::vector<std::string> SetupCommands(int major, int minor) {
    std::vector<std::string> cmds;
    cmds.push_back("m3\r");                 // rotations and translations on, dominant off
    if (major >= 5 && minor >= 40) {
        cmds.push_back("c33\r");            // compressed motion reports
        cmds.push_back(kLedsOff);
    }
    cmds.push_back(kSensitivityZero);
    cmds.push_back("pAA\r");                // data rate
    cmds.push_back("n?\r");                 // null radius 15
    return cmds;
}

std::string FilterModeCommand(uint32_t bits, const FilterRequest& r) {
    const bool dominant = Bit(bits, 1), rotations = Bit(bits, 2), translations = Bit(bits, 3);
    // Only a missing motion kind or an unwanted dominant mode calls for a command; a kind that is
    // on but not requested stays on. With bits 0x0A (dominant and translations) and a request for
    // both kinds without dominant, d1 is 1 + 2 = 3 and the result is "m3"; with bit 5 set as well
    // it is "c3A".
    const bool needed = (r.rotations && !rotations) || (r.translations && !translations) ||
                        (!r.dominant && dominant);
    if (!needed) return std::string();
    unsigned d1 = 0;
    if (rotations || r.rotations) d1 |= 1;
    if (translations || r.translations) d1 |= 2;
    if (dominant && r.dominant) d1 |= 4;
    if (Bit(bits, 0)) d1 |= 8;
    std::string cmd;
    if (Bit(bits, 5)) {
        const unsigned d2 = (Bit(bits, 5) ? 1u : 0u) | (Bit(bits, 4) ? 2u : 0u);
        cmd = std::string("c") + EncodeNibble(d1) + EncodeNibble(d2) + "\r";
    } else {
        cmd = std::string("m") + EncodeNibble(d1) + "\r";
    }
    return cmd;
}

std::string LedCommand(const FilterRequest& r) {
    // The bit order is not that of the mode command: here translations are 1 and rotations 2, so
    // translations alone give "lA00".
    const unsigned v = (r.translations ? 1u : 0u) | (r.rotations ? 2u : 0u) | (r.dominant ? 4u : 0u);
    return std::string("l") + EncodeNibble(v) + "00\r";
}

void Send(Io& io, const std::string& command) { io.Write(command.data(), command.size()); }

void SendSetup(const LayerState& s, Io& io) {
    for (const std::string& c : SetupCommands(s.device.major, s.device.minor)) Send(io, c);
}

HvtErrorCode Beep(LayerState& s, const char* pattern, Io& io) {
    if (!s.IsOpen()) return HVT_DEVICE_NOT_OPEN;
    if (s.device.canBeep == 0) return HVT_OK;
    io.Log(L"OvDev: Beeping the device\n");
    for (const BeepStep& step : BeepSteps(pattern, s.device.major, s.device.minor)) {
        if (step.command.empty()) io.Sleep(step.sleepMs);
        else Send(io, step.command);
    }
    return HVT_OK;
}

HvtErrorCode Rezero(LayerState& s, Io& io) {
    if (!s.IsOpen()) return HVT_DEVICE_NOT_OPEN;
    io.Log(L"OvDev: Rezeroing the device\n");
    Send(io, kRezeroCommand);
    return HVT_OK;
}

HvtErrorCode Reset(LayerState& s, Io& io) {
    if (!s.IsOpen()) return HVT_DEVICE_NOT_OPEN;
    io.Log(L"OvDev: Reseting the device\n");
    SendSetup(s, io);
    return HVT_OK;
}

HvtErrorCode OutOfBand(LayerState& s, const ZiHvtEvent* record, Io& io) {
    // Seeds the request from the device's own state once, so that an LED command sent before any
    // filter request shows what the device is doing.
    if (s.firstOutOfBand) {
        s.firstOutOfBand = false;
        s.requested.translations = Bit(s.device.stateBits, 3);
        s.requested.rotations = Bit(s.device.stateBits, 2);
        s.requested.dominant = Bit(s.device.stateBits, 1);
    }
    if (!s.IsOpen()) return HVT_DEVICE_NOT_OPEN;
    if (!record) return HVT_INVALID_ARGUMENT;
    if (record->type != ZI_EVENT_OUT_OF_BAND) {
        io.Log(L"OvDev: Non-Out of band message received\n");
        return HVT_FAILED;
    }
    io.Log(L"OvDev: Sending out of band message\n");
    const uint8_t sub = record->u.outOfBand.subCommand;
    const uint8_t value = record->u.outOfBand.args[0];
    switch (sub) {
    case OV_OOB_FILTER_STATE: {
        // Identify clears both flags, so after an open a filter request is dropped, with success
        // and without being stored, until one of the two reports has set its flag.
        if (!s.modeReportReceived && !s.compressReportReceived) return HVT_OK;
        s.requested.translations = value & 1;
        s.requested.rotations = (value >> 1) & 1;
        s.requested.dominant = (value >> 2) & 1;
        const std::string mode = FilterModeCommand(s.device.stateBits, s.requested);
        if (!mode.empty()) Send(io, mode);
        if (s.device.ledEnable) Send(io, LedCommand(s.requested));
        return HVT_OK;
    }
    case OV_OOB_BEEPS_OFF:
        s.device.canBeep = value == 0 ? 1 : 0;
        return HVT_OK;
    case OV_OOB_LEDS_OFF:
        s.device.ledEnable = value == 0 ? 1 : 0;
        // The argument means "off": 0 enables the LEDs and shows the stored request again,
        // anything else darkens them.
        Send(io, s.device.ledEnable ? LedCommand(s.requested) : std::string(kLedsOff));
        return HVT_OK;
    default:
        return HVT_OK;   // the display and other sub-commands have nothing to do here
    }
}

}  // namespace serport
