/*
 * Chooses, by product id and firmware version, the bytes that a command sends. Feature reports go
 * into the interface's queue and are sent later by its writer thread, while LED and mode output
 * reports are written on the calling thread. The LED bytes last set stay in the caller's
 * LedMemory, so the old-firmware path can repeat them when only the value changes. A model that a
 * command does not list gets nothing, and the result is still kCmdDone.
 */
#include "hidcommands.h"
#include <stdio.h>
#include "debuglog.h"

namespace hidport {
namespace {

const uint16_t kSecondFamilyVendor = 0x046D;
const uint16_t kLedPage = 8;
const uint16_t kValueUsage = 67;
const uint16_t kFirstLedUsage = 75;

uint16_t Pid(HidInterface& d) { return d.Caps().productId; }
uint16_t Version(HidInterface& d) { return d.Caps().version; }

// N comes from the array itself, so the length cannot differ from the bytes listed.
template <size_t N>
void Queue(HidInterface& d, const uint8_t (&report)[N]) {
    d.QueueFeature(report, (uint32_t)N);
}

// The models that take LED and mode output reports.
bool TakesOutputReports(HidInterface& d) {
    if (d.Caps().vendorId != kSecondFamilyVendor) return false;
    switch (Pid(d)) {
    case 0xC603: case 0xC605: case 0xC607: case 0xC623: case 0xC625: return true;
    default: return false;
    }
}

// A null what keeps a failed write silent; in either case the caller is not told of the failure.
void Write(HidInterface& d, const uint8_t* report, uint32_t length, const char* what) {
    DWORD error = 0;
    if (d.WriteOutput(report, length, &error) || !what) return;
    char text[128];
    snprintf(text, sizeof(text), "%s: Write error 0x%x\n", what, (unsigned)error);
    DebugLog(text);
}

// Leaves out bytes[0], which is the value and not an LED: {9, 1, 0, 1} gives 1 | 4 = 5.
uint8_t Bits(const uint8_t* bytes) {
    return (uint8_t)((bytes[1] ? 1 : 0) | (bytes[2] ? 2 : 0) | (bytes[3] ? 4 : 0));
}

void Remember(LedMemory& memory, const uint8_t leds[4]) {
    for (int i = 0; i < 4; ++i) memory.bytes[i] = leds[i];
}

}  // namespace

void QueueSetupReports(HidInterface& d) {
    switch (Pid(d)) {
    case 0x5000: case 0xC620: {
        const uint8_t a[] = {5, 1}, b[] = {6, 1};
        Queue(d, a);
        Queue(d, b);
        break;
    }
    case 0xC621: case 0xC623: case 0xC625: {
        const uint8_t a[] = {6, 3};
        Queue(d, a);
        break;
    }
    default:
        break;
    }
}

uint32_t BeepOnce(HidInterface& d, LedMemory& leds) {
    uint16_t pid = Pid(d);
    bool modern = Version(d) >= 0x0200;
    if ((pid == 0xC603 || pid == 0xC605) && !modern) {
        const uint8_t value[4] = {3, 0, 0, 0};
        // With setLeds false the remembered LEDs are sent again, so the beep does not turn them
        // off.
        SetLedState(d, leds, value, false, true);
    } else if (pid == 0x5000 || pid == 0xC620) {
        // The 1000 is split low byte first, as 0xE8 and 0x03.
        const uint8_t tone[] = {4, 1000 & 0xFF, 1000 >> 8, 250, 0};
        Queue(d, tone);
    } else if ((pid == 0xC621 || pid == 0xC603 || pid == 0xC607 || pid == 0xC605) && modern) {
        const uint8_t beep[] = {5, 11};
        Queue(d, beep);
    }
    return kCmdDone;
}

uint32_t Rezero(HidInterface& d) {
    switch (Pid(d)) {
    case 0x5000: case 0xC620: {
        const uint8_t r[] = {14, 1};
        Queue(d, r);
        return kCmdDone;
    }
    case 0xC603: case 0xC605: case 0xC606: case 0xC607: case 0xC621: case 0xC623: case 0xC625: {
        if (Version(d) < 0x0200) return kCmdOldFirmware;
        const uint8_t r[] = {7, 0};
        Queue(d, r);
        return kCmdDone;
    }
    default:
        return kCmdDone;
    }
}

uint32_t SetLedState(HidInterface& d, LedMemory& memory, const uint8_t leds[4], bool setLeds, bool setValue) {
    if (!TakesOutputReports(d)) return kCmdDone;
    uint16_t pid = Pid(d);
    uint16_t v = Version(d);
    if (v < 0x0200) {
        // A length of 0 marks a model that has no LED report before firmware 2.00.
        uint32_t length = pid == 0xC603 ? 2 : pid == 0xC605 ? 3 : 0;
        if (!length) return kCmdOldFirmware;
        uint8_t report[3] = {0, 0, 0};
        if (setLeds) Remember(memory, leds);
        const uint8_t* shown = memory.bytes;
        uint16_t usages[3];
        uint32_t count = 0;
        // LEDs 1 to 3 become usages 75 to 77; with LEDs 1 and 3 lit, usages starts with 75, 77 and
        // count is 2.
        for (int i = 1; i <= 3; ++i)
            if (shown[i]) usages[count++] = (uint16_t)(kFirstLedUsage + i - 1);
        bool value = setValue && (pid == 0xC605 || pid == 0xC607);
        d.SetOutputUsages(report, length, kLedPage, usages, count, kValueUsage, value, leds[0]);
        Write(d, report, length, nullptr);  // the old firmware's write errors are not logged
    } else if (setLeds && pid != 0xC625) {
        const uint8_t report[2] = {4, Bits(leds)};
        Remember(memory, leds);
        Write(d, report, 2, "OBHID_SetTALEDState");
    } else if (v >= 0x0300 && pid == 0xC625) {
        // This model shows its LEDs together: {0, 0, 1, 0} gives 0x0F, and 0 comes only from three
        // zero LED bytes.
        const uint8_t report[2] = {4, (uint8_t)(Bits(leds) ? 0x0F : 0)};
        Remember(memory, leds);
        Write(d, report, 2, "OBHID_SetTALEDState");
    }
    return kCmdDone;
}

uint32_t SetModeState(HidInterface& d, const uint8_t m[4]) {
    if (!TakesOutputReports(d) || Version(d) < 0x0200) return kCmdDone;
    // The fourth mode goes to bit 6, not bit 3: {1, 0, 0, 1} gives 0x41.
    const uint8_t report[2] = {6, (uint8_t)((m[0] ? 1 : 0) | (m[1] ? 2 : 0) | (m[2] ? 4 : 0) | (m[3] ? 0x40 : 0))};
    Write(d, report, 2, "OBHID_SetTAModeState");
    return kCmdDone;
}

}  // namespace hidport
