// The screen of the display-equipped model as the device builds it from its display
// feature reports: 12 sets the position (page, column), 13 writes seven column bytes,
// 14 writes three runs of equal bytes, 15 commits, 16 sets the display mode.
#pragma once
#include <stdint.h>
#include <string.h>

namespace simdev {

struct ScreenDecoder {
    static const int kWidth = 240, kHeight = 64, kPages = kHeight / 8;

    uint8_t pages[kPages * kWidth];  // page p, column c at p * 240 + c; bit b = row p * 8 + b, set = white
    int page = 0, column = 0;
    int mode = -1;                   // last value of report 16
    int commits = 0;                 // reports 15 received

    ScreenDecoder() { memset(pages, 0, sizeof pages); }

    // Applies one feature report; false for a report that is not a display report (or
    // too short to be one), which changes nothing.
    bool Take(const uint8_t* r, uint32_t n) {
        if (n < 2) return false;
        switch (r[0]) {
        case 12:
            if (n < 4) return false;
            page = r[1];
            column = r[2];
            return true;
        case 13:
            if (n < 8) return false;
            for (int i = 1; i < 8; ++i) Put(r[i]);
            return true;
        case 14:
            if (n < 7) return false;
            for (int run = 0; run < 3; ++run)
                for (int k = 0; k < r[1 + run * 2]; ++k) Put(r[2 + run * 2]);
            return true;
        case 15:
            ++commits;
            return true;
        case 16:
            mode = r[1];
            return true;
        default:
            return false;
        }
    }

    // 1 white, 0 black, -1 outside the screen.
    int Pixel(int x, int y) const {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return -1;
        return (pages[(y / 8) * kWidth + x] >> (y % 8)) & 1;
    }

private:
    // Bytes beyond the last column of a page are lost; the position does not wrap.
    void Put(uint8_t value) {
        if (page < kPages && column < kWidth) pages[page * kWidth + column] = value;
        ++column;
    }
};

}  // namespace simdev
