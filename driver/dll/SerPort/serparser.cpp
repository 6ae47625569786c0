/*
 * Cuts the received byte stream into reports that end in CR and turns them into events, state
 * changes or log lines. Parse reads new bytes into the buffer of the layer state, and
 * HandleNextReport takes the first report, checks its length against a table, passes it to the
 * handler for its letter and removes it. Reports depend on earlier ones through the shared state:
 * a "c" report sets the compressed bit that decides the length and decoding of later motion
 * reports, and the device type decides how key bits are laid out.
 */
#include "serparser.h"
#include <string.h>
#include "sercommands.h"
#include "sermodel.h"

namespace serport {

namespace {

constexpr size_t kCompressedMotionChars = 16;
constexpr size_t kPlainMotionChars = 26;
constexpr int32_t kMotionPeriodMs = 16;

unsigned Nib(const char* r, size_t i) { return DecodeNibble(r[i]); }
unsigned Six(const char* r, size_t i) { return static_cast<unsigned char>(r[i]) & 63u; }

// Button fields are cleared because the motion record shares its layout with button events. The
// third axis of each group changes sign here, so both motion and zero events get the same
// orientation.
void WriteMotion(ZiHvtEvent* e, uint32_t type, const int32_t axes[6]) {
    e->type = type;
    ZiMotionData& m = e->u.motion;
    m.buttonsLast = m.buttonsCurrent = m.buttonsPressed = m.buttonsReleased = 0;
    m.tx = axes[0];
    m.ty = axes[1];
    m.tz = -axes[2];
    m.rx = axes[3];
    m.ry = axes[4];
    m.rz = -axes[5];
    m.period = kMotionPeriodMs;
}

bool Motion(LayerState& s, const char* r, size_t len, ZiHvtEvent* e) {
    int32_t axes[6];
    if (s.device.stateBits & OV_STATE_COMPRESSED) {
        // Two characters of six bits per axis, then two checksum characters that are
        // carried but not checked.
        for (int a = 0; a < 6; ++a)
            axes[a] = static_cast<int32_t>(Six(r, 1 + 2 * a) * 64 + Six(r, 2 + 2 * a)) - 2048;
    } else {
        for (int a = 0; a < 6; ++a) {
            const size_t at = 1 + 4 * a;
            // Four nibbles, highest first, form a 16-bit number with its zero point at 32768:
            // "H000" is 8 * 4096 - 32768 = 0, and the range is -32768 to 32767.
            axes[a] = static_cast<int32_t>(Nib(r, at) * 4096 + Nib(r, at + 1) * 256 +
                                           Nib(r, at + 2) * 16 + Nib(r, at + 3)) - 32768;
        }
    }
    bool any = false;
    for (int a = 0; a < 6; ++a) any = any || axes[a] != 0;
    if (any) {
        s.zeroSent = false;
        WriteMotion(e, ZI_EVENT_MOTION, axes);
        return true;
    }
    // A run of all-zero reports yields a single zero event; the next nonzero report clears the
    // flag, so the following stop is announced again.
    if (s.zeroSent) return false;
    s.zeroSent = true;
    WriteMotion(e, ZI_EVENT_ZERO, axes);
    return true;
}

void Keys(LayerState& s, const char* r, ZiHvtEvent* e) {
    const uint32_t d1 = Nib(r, 1), d2 = Nib(r, 2), d3 = Nib(r, 3);
    uint32_t word;
    if (s.device.type == OV_DEVICE_ORB5) {
        // The third character is split here: its low two bits go to bits 9 and 10, its high two to
        // bits 30 and 31. Bits 12 to 14 stay clear, so the type change at the end cannot hit an
        // ORB5.
        word = (d1 << 1) | (d2 << 5) | ((d3 & 3u) << 9) | ((d3 >> 2) << 30);
    } else {
        // Bits 9 and 10 stay empty and the third character fills bits 11 to 14; a value of 2 there
        // sets bit 12, which switches the type below.
        word = (d1 << 1) | (d2 << 5) | (d3 << 11);
        if (s.device.type == OV_DEVICE_SERIAL_DRAFTEL) word &= ~(1u << 5);
    }
    e->type = ZI_EVENT_BUTTON;
    ZiMotionData& m = e->u.motion;
    m.buttonsLast = m.buttonsPressed = m.buttonsReleased = 0;
    m.buttonsCurrent = word;
    m.tx = m.ty = m.tz = m.rx = m.ry = m.rz = 0;
    m.period = 0;
    // Keys beyond the classic set mean the larger model, whatever the banner said.
    if (word & ((1u << 12) | (1u << 13) | (1u << 14))) s.device.type = OV_DEVICE_TACTIMO_PLUS;
}

// "m" and "c": the device's filter state. An event only when the filter bits changed.
bool Mode(LayerState& s, const char* r, bool compress, ZiHvtEvent* e) {
    if (compress) s.compressReportReceived = true;
    else s.modeReportReceived = true;
    // Mode and compress bits are left out of the mask, so a change in them alone is stored without
    // raising an event.
    const uint32_t filterMask = OV_STATE_DOMINANT | OV_STATE_ROTATIONS | OV_STATE_TRANSLATIONS;
    const uint32_t before = s.device.stateBits & filterMask;
    const unsigned d1 = Nib(r, 1);
    uint32_t bits = s.device.stateBits;
    // The compress bits survive an "m" report, which does not carry them; clearing them here would
    // make the next compressed motion report fail its length check.
    bits &= ~(OV_STATE_DEVICE_MODE | filterMask);
    if (d1 & 8) bits |= OV_STATE_DEVICE_MODE;
    if (d1 & 4) bits |= OV_STATE_DOMINANT;
    if (d1 & 1) bits |= OV_STATE_ROTATIONS;
    if (d1 & 2) bits |= OV_STATE_TRANSLATIONS;
    if (compress) {
        const unsigned d2 = Nib(r, 2);
        bits &= ~(OV_STATE_COMPRESS_MODE | OV_STATE_COMPRESSED);
        if (d2 & 2) bits |= OV_STATE_COMPRESS_MODE;
        if (d2 & 1) bits |= OV_STATE_COMPRESSED;
    }
    s.device.stateBits = bits;
    if ((bits & filterMask) == before) return false;
    e->type = ZI_EVENT_OUT_OF_BAND;
    memset(&e->u.outOfBand, 0, sizeof e->u.outOfBand);
    e->u.outOfBand.subCommand = OV_OOB_FILTER_STATE;
    // The event numbers the groups the other way round from the report: translations are 2 in the
    // report and 1 here, rotations 1 and 2. Dominant is 4 in both.
    e->u.outOfBand.args[0] = static_cast<uint8_t>(((bits & OV_STATE_TRANSLATIONS) ? 1 : 0) |
                                                  ((bits & OV_STATE_ROTATIONS) ? 2 : 0) |
                                                  ((bits & OV_STATE_DOMINANT) ? 4 : 0));
    return true;
}

void ErrorReport(const char* r, Io& io) {
    if (Nib(r, 1) & 1) {
        // The rejected command character arrives as two nibbles, high one first: "DG" gives 0x47,
        // the letter G.
        const unsigned code = (Nib(r, 2) << 4) | Nib(r, 3);
        LogF(io, L"OvDevParse: Error packet: bad command %c(0x%x)\n", static_cast<wchar_t>(code), code);
    } else {
        io.Log(L"OvDevParse: Error packet: Framing error\n");
    }
}

void Sensitivity(LayerState& s, const char* r, Io& io) {
    s.sensitivity[0] = Nib(r, 1);
    s.sensitivity[1] = Nib(r, 2);
    // A report of two zeros gets no reply, which ends the exchange once the device has taken the
    // setting.
    if (s.sensitivity[0] || s.sensitivity[1]) Send(io, kSensitivityZero);
}

// One row per report letter; the length counts the letter and the closing CR.
struct Kind {
    char letter;
    size_t length;             // 0: depends on the compress state (motion)
    const wchar_t* badLength;  // logged when a report of this kind has another length
};

// Handlers index into the report without checks of their own and rely on these lengths. A null
// text drops the length message, but the report is still logged as unknown.
const Kind kKinds[] = {
    {'b', 2, L"OvDevParse: Bad Tactimo Beep packet length.\n"},
    {'c', 4, L"OvDevParse: Bad Tactimo Compress Mode packet length.\n"},
    {'d', 0, nullptr},
    {'e', 5, L"OvDevParse: Bad Tactimo Error packet length.\n"},
    {'k', 5, nullptr},
    {'l', 5, L"OvDevParse: Bad Tactimo LED packet length.\n"},
    {'m', 3, L"OvDevParse: Bad Tactimo Mode packet length.\n"},
    {'n', 3, L"OvDevParse: Bad Tactimo Null Radius packet length.\n"},
    {'p', 4, L"OvDevParse: Bad Tactimo Data Rate packet length.\n"},
    {'q', 4, L"OvDevParse: Bad Tactimo Sensitivity packet length.\n"},
    {'v', kBannerChars + 1, L"OvDevParse: Bad Tactimo Version packet length.\n"},
};

void LogUnknown(const LayerState& s, Io& io) {
    io.Log(L"OvDev: Unknown packet\n");
    // One element more than the echo limit, all zero, so the text stays terminated at full length.
    // It reads the front of the buffer and therefore has to run before Consume.
    wchar_t text[kUnknownEchoBytes + 1] = {};
    for (size_t i = 0; i < kUnknownEchoBytes && i < s.rxCount && s.rx[i] != 0; ++i)
        text[i] = static_cast<unsigned char>(s.rx[i]);
    io.Log(text);
    io.Log(L"\n");
}

void Consume(LayerState& s, size_t n) {
    // The ranges overlap, hence memmove. n must not exceed rxCount, or the unsigned difference
    // wraps.
    memmove(s.rx, s.rx + n, s.rxCount - n);
    s.rxCount -= n;
}

}  // namespace

size_t AppendReceived(LayerState& s, const char* bytes, size_t n) {
    const size_t room = kReceiveBufferBytes - s.rxCount;
    // Bytes beyond the free room are not stored; the caller learns this from the returned count.
    if (n > room) n = room;
    memcpy(s.rx + s.rxCount, bytes, n);
    s.rxCount += n;
    return n;
}

HvtErrorCode HandleNextReport(LayerState& s, ZiHvtEvent* event, Io& io) {
    const char* cr = static_cast<const char*>(memchr(s.rx, '\r', s.rxCount));
    if (!cr) {
        // With room left, the CR may still arrive, so the bytes stay. A full buffer can take no
        // more, and without the discard below no later report would get through.
        if (s.rxCount < kReceiveBufferBytes) return HVT_OK;
        LogF(io, L"OvDevParse: %u bytes without a report end discarded\n", static_cast<unsigned>(s.rxCount));
        s.rxCount = 0;
        return HVT_EVENT_SKIP;
    }
    const size_t len = static_cast<size_t>(cr - s.rx) + 1;
    const char* r = s.rx;
    const Kind* kind = nullptr;
    for (const Kind& k : kKinds)
        if (k.letter == r[0]) kind = &k;
    // Stays 0 for an unknown letter. For motion the length is looked up at this moment, because an
    // earlier "c" report in the same buffer may have changed it.
    size_t expected = 0;
    if (kind) {
        expected = kind->length;
        if (kind->letter == 'd')
            expected = (s.device.stateBits & OV_STATE_COMPRESSED) ? kCompressedMotionChars : kPlainMotionChars;
    }
    bool hasEvent = false;
    if (!kind || len != expected) {
        if (kind && kind->badLength) io.Log(kind->badLength);
        LogUnknown(s, io);
    } else {
        switch (kind->letter) {
        case 'd': hasEvent = Motion(s, r, len, event); break;
        case 'k': Keys(s, r, event); hasEvent = true; break;
        case 'm': hasEvent = Mode(s, r, false, event); break;
        case 'c': hasEvent = Mode(s, r, true, event); break;
        case 'e': ErrorReport(r, io); break;
        case 'q': Sensitivity(s, r, io); break;
        // Updates the version numbers but leaves the device type as it is.
        case 'v': BannerVersion(r, len, &s.device.major, &s.device.minor); break;
        default: break;   // acknowledgements: beep, LEDs, null radius, data rate
        }
        // The event is looked at only when a handler has written it; otherwise it still holds the
        // caller's content.
        if (hasEvent && event->type == ZI_EVENT_OUT_OF_BAND) io.Log(L"OvDev: Out of band packet\n");
    }
    // Comes last because r points into the buffer, which this call shifts.
    Consume(s, len);
    return hasEvent ? HVT_EVENT : HVT_EVENT_SKIP;
}

HvtErrorCode Parse(LayerState& s, ZiHvtEvent* event, Io& io) {
    if (!s.IsOpen()) return HVT_DEVICE_NOT_OPEN;
    if (!event) return HVT_INVALID_ARGUMENT;
    // The read is limited to the free room, so no received byte is lost in AppendReceived. With a
    // full buffer the read is skipped and a waiting report is handled first.
    size_t want = kReceiveBufferBytes - s.rxCount;
    if (want > kParseReadBytes) want = kParseReadBytes;
    if (want > 0) {
        char buf[kParseReadBytes];
        const int got = io.Read(buf, want);
        // A failed read counts like an empty one: reports already in the buffer are still
        // delivered, one per call.
        if (got > 0) AppendReceived(s, buf, static_cast<size_t>(got));
    }
    return HandleNextReport(s, event, io);
}

}  // namespace serport
