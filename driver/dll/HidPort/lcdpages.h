// The device's screen format and its transfer: the drawing surface converted into eight
// pages of 240 column bytes, and a row of a page sent as feature reports 12 (position),
// 13 (seven raw bytes) and 14 (three runs of equal bytes).
#pragma once
#include <stdint.h>
#include <functional>
#include "lcdgeometry.h"

namespace hidport {

const int kLcdPages = kLcdHeight / 8;
const int kLcdPageBytes = kLcdPages * kLcdWidth;
// Bytes of one row of the drawing surface (most significant bit leftmost, set = white).
const int kLcdSurfaceStride = kLcdWidth / 8;

enum : uint8_t {
    kLcdReportPosition = 12,
    kLcdReportRaw = 13,
    kLcdReportRuns = 14,
    kLcdReportCommit = 15,
    kLcdReportMode = 16,
};

using LcdSend = std::function<void(const uint8_t* report, uint32_t length)>;

// Page p, column c is byte p * 240 + c; its bit b is the pixel of row p * 8 + b.
void SurfaceToPages(const uint8_t* surface, uint8_t* pages);

// The run-length encoder's state for one stretch of a page row.
struct LcdRunEncoder {
    struct Run {
        uint8_t value = 0;
        int count = 0;
    } runs[3];
    int index = 0;   // current run, 3 after a fourth value
    int start = 0;   // first column of the group
    int end = 0;     // last column to be sent

    void Reset(int endColumn) {
        *this = LcdRunEncoder();
        end = endColumn;
    }
};

// Takes the byte of column *column of row: true when it was handled (the caller goes on
// with the next column), false when the caller must send the seven bytes from *column
// raw. May move *column back so that a byte is taken again.
bool LcdEncodeRun(LcdRunEncoder& state, const uint8_t* row, int* column, const LcdSend& send);

// Sends columns first to last of one page row: the position report, then runs and raw
// stretches. row holds the page's 240 bytes.
void LcdSendPageRow(const uint8_t* row, int page, int first, int last, const LcdSend& send);

}  // namespace hidport
