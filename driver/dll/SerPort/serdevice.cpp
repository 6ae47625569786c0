/*
 * Finds the device by its firmware banner, records what it is, and answers later questions from
 * that record. Probe requests and collects the banner; Identify turns it into version, model and
 * starting state, written both to the caller's record and to s.device. The button and picture
 * lookups depend only on the device type passed to them, so they need no port access.
 */
#include "serdevice.h"
#include <string.h>
#include <vector>
#include "sercommands.h"

namespace serport {

bool Probe(Io& io, std::string* banner, BannerHeader* header) {
    std::vector<char> probe;
    probe.reserve(kProbePolls * kProbeReadBytes);
    // With nothing attached, the polls alone block the caller for 8 x 10 x 100 ms = 8 seconds.
    for (int round = 0; round < kProbeRounds; ++round) {
        Send(io, kFirmwareRequest);
        probe.clear();
        for (int poll = 0; poll < kProbePolls; ++poll) {
            io.Sleep(kProbePollMs);
            char buf[kProbeReadBytes];
            const int got = io.Read(buf, sizeof buf);
            if (got > 0) probe.insert(probe.end(), buf, buf + got);
            // Scans everything gathered since the last request, so a banner split over two reads
            // is still found. A failed read (-1) just counts as an empty poll.
            const BannerMatch m = ScanBanner(probe.data(), probe.size());
            if (m.found) {
                banner->assign(probe.data() + m.offset, kBannerChars);
                *header = m.header;
                return true;
            }
        }
    }
    return false;
}

void Identify(LayerState& s, OvDeviceInfo* record, const std::string& banner, BannerHeader header) {
    for (size_t i = 0; i < banner.size() && i < 255; ++i)
        record->firmware[i] = static_cast<unsigned char>(banner[i]);
    record->firmware[banner.size() < 255 ? banner.size() : 255] = 0;
    int major = 0, minor = 0;
    BannerVersion(banner.data(), banner.size(), &major, &minor);
    record->major = major;
    record->minor = minor;
    record->orientation = 0;
    const SerialModel model = ModelFor(major, minor, header);
    record->type = model.type;
    record->buttons = model.buttons;
    wcsncpy(record->name, model.name, 127);
    record->name[127] = 0;
    record->canBeep = 1;
    record->degreesOfFreedom = 6;
    record->ledEnable = 1;
    // Agrees with the "m3" command that SendSetup sends right after this during an open; change
    // one and the other must follow.
    record->stateBits = OV_STATE_ROTATIONS | OV_STATE_TRANSLATIONS;

    s.modeReportReceived = false;
    s.compressReportReceived = false;
    // Copied field by field because s.device already holds the port name, the handles and the live
    // overlapped record from SerialPortOpen, which a whole-record copy would overwrite.
    OvDeviceInfo& d = s.device;
    memcpy(d.firmware, record->firmware, sizeof d.firmware);
    d.type = record->type;
    d.major = record->major;
    d.minor = record->minor;
    memcpy(d.name, record->name, sizeof d.name);
    d.degreesOfFreedom = record->degreesOfFreedom;
    d.buttons = record->buttons;
    d.canBeep = record->canBeep;
    d.orientation = record->orientation;
    d.stateBits = record->stateBits;
}

void FillLayerInfo(OvDevLayerInfo* info) {
    if (!info) return;
    memset(info, 0, sizeof *info);
    info->typeMask = (1u << OV_DEVICE_TACTIMO_CLASSIC) | (1u << OV_DEVICE_TACTIMO_PLUS) |
                     (1u << OV_DEVICE_TACTIMO_XT) | (1u << OV_DEVICE_JOLTRAM) |
                     (1u << OV_DEVICE_SERIAL_DRAFTEL) | (1u << OV_DEVICE_ORB5);
    wcscpy(info->description, L"Tactimo series");
    info->interfaceVersion = 2;
    info->reserved1 = 0;
}

void CopyDeviceInfo(const LayerState& s, OvDeviceInfo* out) {
    const int32_t keep = out->ledEnable;
    *out = s.device;
    out->ledEnable = keep;
}

// The names are static strings that the caller must not free. Button 10 is "L" on the Plus
// (kMore[1]) but "A" on the Orb5 (kMore[0]).
const char* ButtonName(int32_t type, uint32_t button) {
    static const char* const kDigits[9] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    if (button == 0) return nullptr;
    switch (type) {
    case OV_DEVICE_TACTIMO_CLASSIC:
        if (button <= 8) return kDigits[button - 1];
        return button == 9 ? "*" : nullptr;
    case OV_DEVICE_TACTIMO_PLUS: {
        static const char* const kMore[3] = {"*", "L", "R"};
        if (button <= 8) return kDigits[button - 1];
        return button <= 11 ? kMore[button - 9] : nullptr;
    }
    case OV_DEVICE_ORB5: {
        static const char* const kMore[3] = {"A", "B", "C"};
        if (button <= 9) return kDigits[button - 1];
        return button <= 12 ? kMore[button - 10] : nullptr;
    }
    default:
        return nullptr;
    }
}

const char* ImageFileName(int32_t type) {
    switch (type) {
    case OV_DEVICE_TACTIMO_CLASSIC: return "TACImage.BMP";
    case OV_DEVICE_TACTIMO_PLUS: return "TAPImage.BMP";
    case OV_DEVICE_ORB5: return "ORB5Image.BMP";
    default: return "UnknownKvoImage.BMP";
    }
}

HvtErrorCode ComposeImagePath(const char* home, int32_t type, char* path, uint32_t* length) {
    std::string full = std::string(home) + "Images\\" + ImageFileName(type);
    const uint32_t needed = static_cast<uint32_t>(full.size()) + 1;
    // The count includes the terminator: a home of "C:\S\" (5) + "Images\" (7) + "TACImage.BMP"
    // (12) needs 25. With a length of 24 the path is left untouched and 25 is handed back for a
    // second try.
    if (*length < needed) {
        *length = needed;
        return HVT_BUFFER_TOO_SMALL;
    }
    memcpy(path, full.c_str(), needed);
    *length = needed;
    return HVT_OK;
}

}  // namespace serport
