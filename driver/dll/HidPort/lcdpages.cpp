/*
 * Repacks the surface into pages, one byte for 8 pixels of a column, and sends a stretch of a page
 * as one position report followed by run and raw reports. LcdEncodeRun gathers up to three runs at
 * a time; when they save nothing, it hands the stretch back and LcdSendPageRow sends it raw.
 */
#include "lcdpages.h"

namespace hidport {
namespace {

const int kRawBytes = 7;
// A group of runs is sent as runs when it covers more bytes than one raw report.
bool WorthRuns(const LcdRunEncoder& s) { return s.runs[0].count + s.runs[1].count + s.runs[2].count > kRawBytes; }

void SendRuns(const LcdRunEncoder& s, const LcdSend& send) {
    uint8_t report[7] = {kLcdReportRuns};
    for (int i = 0; i < 3; ++i) {
        report[1 + i * 2] = (uint8_t)s.runs[i].count;
        report[2 + i * 2] = s.runs[i].value;
    }
    send(report, sizeof report);
}

}  // namespace

void SurfaceToPages(const uint8_t* surface, uint8_t* pages) {
    for (int p = 0; p < kLcdPages; ++p)
        for (int c = 0; c < kLcdWidth; ++c) {
            uint8_t byte = 0;
            // The top pixel goes to bit 0: surface row 10, column 10 (byte 1, mask 0x20) becomes
            // bit 2 of column 10 in page 1.
            for (int b = 0; b < 8; ++b)
                if (surface[(p * 8 + b) * kLcdSurfaceStride + c / 8] & (0x80 >> (c % 8))) byte |= (uint8_t)(1 << b);
            pages[p * kLcdWidth + c] = byte;
        }
}

bool LcdEncodeRun(LcdRunEncoder& s, const uint8_t* row, int* column, const LcdSend& send) {
    int c = *column;
    uint8_t v = row[c];
    bool absorbed = true;
    if (s.index == 0 && s.runs[0].count == 0) {
        s.runs[0] = {v, 1};
        s.start = c;
    } else if (v == s.runs[s.index].value) {
        ++s.runs[s.index].count;
    } else if (s.index < 2) {
        s.runs[++s.index] = {v, 1};
    } else {
        s.index = 3;
        absorbed = false;
    }
    bool overflow = s.index == 3;
    if (c == s.end || (overflow && WorthRuns(s))) {
        SendRuns(s, send);
        s.Reset(s.end);
        // The fourth value belongs to no run yet; stepping back lets the caller's increment land
        // on it again.
        if (!absorbed) --*column;
        return true;
    }
    // A raw report always takes 7 bytes and could run past the end here, so even a short group
    // goes out as runs.
    if (overflow && s.end - c < kRawBytes) {
        SendRuns(s, send);
        s.Reset(s.end);
        --*column;
        return true;
    }
    // Values 5, 5, 9, 1, 4 come here at the 4, with only four bytes covered: the caller resumes at
    // the first 5 and sends seven bytes raw.
    if (overflow) {
        *column = s.start;
        s.Reset(s.end);
        return false;
    }
    return true;
}

void LcdSendPageRow(const uint8_t* row, int page, int first, int last, const LcdSend& send) {
    const uint8_t position[4] = {kLcdReportPosition, (uint8_t)page, (uint8_t)first, 0};
    send(position, sizeof position);
    LcdRunEncoder state;
    state.Reset(last);
    for (int c = first; c <= last;) {
        if (LcdEncodeRun(state, row, &c, send)) {
            ++c;
            continue;
        }
        uint8_t raw[1 + kRawBytes] = {kLcdReportRaw};
        for (int i = 0; i < kRawBytes; ++i) raw[1 + i] = row[c + i];
        send(raw, sizeof raw);
        c += kRawBytes;
    }
}

}  // namespace hidport
