// A display-equipped device opened by the layer, the out-of-band display commands sent
// to it, and the screen the simulated device decoded from its display reports.
#pragma once
#include <climits>
#include <string>
#include "device_fixture.h"

namespace hidtest {

// The decoded screen, and rules over rectangles of it (left and top inclusive, right and
// bottom exclusive).
struct Screen {
    uint8_t pages[1920] = {};
    int Pixel(int x, int y) const { return (pages[(y / 8) * 240 + x] >> (y % 8)) & 1; }
    int White(int left, int top, int right, int bottom) const {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += Pixel(x, y);
        return n;
    }
    int Black(int left, int top, int right, int bottom) const {
        return (right - left) * (bottom - top) - White(left, top, right, bottom);
    }
    struct Box {
        int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
        bool Empty() const { return right < 0; }
        int CentreX() const { return (left + right) / 2; }
    };
    // The bounding box of the pixels of one colour.
    Box Bounds(int left, int top, int right, int bottom, int colour = 1) const {
        Box b;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (Pixel(x, y) == colour) {
                    b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                    b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
                }
        return b;
    }
    // Rows top to bottom - 1 as text ('#' white), for failure messages.
    std::string Picture(int top, int bottom) const {
        std::string out;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < 240; ++x) out += Pixel(x, y) ? '#' : '.';
            out += '\n';
        }
        return out;
    }
    bool operator==(const Screen& o) const { return memcmp(pages, o.pages, sizeof pages) == 0; }
    bool operator!=(const Screen& o) const { return !(*this == o); }
};

inline Screen ScreenOf(int id) {
    Screen s;
    SimDevScreenPages(id, s.pages, sizeof s.pages);
    return s;
}

// The screen once the device has received no display report for a while (a drawing
// thread may be in the middle of sending a region, or held back by a loaded machine:
// three quiet looks in a row).
inline Screen Settled(int id) {
    Screen last = ScreenOf(id);
    int quiet = 0;
    for (int i = 0; i < 150 && quiet < 3; ++i) {
        int before = SimDevFeatureCount(id);
        Sleep(40);
        Screen now = ScreenOf(id);
        quiet = now == last && SimDevFeatureCount(id) == before ? quiet + 1 : 0;
        last = now;
    }
    return last;
}

// Waits until the screen meets the rule (the text line is drawn by its own thread).
template <class Rule>
bool ScreenWhen(int id, Rule rule, DWORD timeoutMs = 3000) {
    DWORD start = GetTickCount();
    for (;;) {
        if (rule(ScreenOf(id)) && rule(Settled(id))) return true;
        if (GetTickCount() - start >= timeoutMs) return false;
        Sleep(10);
    }
}

inline ZiHvtEvent Oob(uint8_t sub, uint8_t a0 = 0, uint8_t a1 = 0, uint8_t a2 = 0) {
    ZiHvtEvent e;
    memset(&e, 0, sizeof e);
    e.type = ZI_EVENT_OUT_OF_BAND;
    e.u.outOfBand.subCommand = sub;
    e.u.outOfBand.args[0] = a0;
    e.u.outOfBand.args[1] = a1;
    e.u.outOfBand.args[2] = a2;
    return e;
}

struct LayoutBytes {
    uint8_t columns = 2, rows = 3, lines = 1, textLine = 1, grid = 1, screen = 1, blackOnWhite = 0, level = 39,
            fontHeight = 0;
    const wchar_t* face = L"MS Shell Dlg";
};

class DisplayTest : public DeviceTest {
protected:
    // Opens a display-equipped device (firmware 3.10).
    int OpenDisplay() {
        id_ = OpenOn(0x046D, 0xC625, 0x0310);
        return id_;
    }
    HvtErrorCode Send(const ZiHvtEvent& e) {
        ZiHvtEvent copy = e;
        return OvDevOutOfBand(&copy);
    }
    HvtErrorCode ButtonText(int number, const wchar_t* text) {
        ZiHvtEvent e = Oob(6, (uint8_t)number, 1);
        e.u.outOfBand.text = text;
        return Send(e);
    }
    HvtErrorCode InfoText(int tenths, const wchar_t* text) {
        ZiHvtEvent e = Oob(7, (uint8_t)tenths);
        e.u.outOfBand.text = text;
        return Send(e);
    }
    HvtErrorCode Refresh(uint8_t flags) { return Send(Oob(8, flags)); }
    HvtErrorCode Level(int position, int steps, int tenths) {
        return Send(Oob(10, (uint8_t)position, (uint8_t)steps, (uint8_t)tenths));
    }
    HvtErrorCode Layout(const LayoutBytes& l) {
        ZiHvtEvent e = Oob(9);
        uint8_t* b = reinterpret_cast<uint8_t*>(&e);
        const uint8_t values[9] = {l.columns, l.rows, l.lines, l.textLine, l.grid, l.screen, l.blackOnWhite, l.level,
                                   l.fontHeight};
        memcpy(b + 8, values, 9);
        e.u.outOfBand.text2 = l.face;
        return Send(e);
    }
    // The default layout, sent like the UI layer does at start; waits for the whole screen.
    // Sets the default layout and waits until the device shows its whole grid (the
    // separator between the columns and the screen's far corner), so that no report of it
    // is still on its way when a test counts the reports sent after it.
    void DefaultLayout() {
        ASSERT_EQ(Layout(LayoutBytes()), 0u);
        ASSERT_TRUE(When([](const Screen& s) { return s.Pixel(119, 20) == 1 && s.Pixel(239, 63) == 1; }));
    }
    Screen Now() { return Settled(id_); }
    template <class Rule>
    bool When(Rule rule, DWORD timeoutMs = 3000) {
        return ScreenWhen(id_, rule, timeoutMs);
    }

    int id_ = 0;
};

}  // namespace hidtest
