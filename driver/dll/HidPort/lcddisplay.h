// The screen of the display-equipped model: a text line and six button-label areas,
// drawn into a monochrome surface and sent to the device in feature reports. One lock
// serialises everything the server's thread and the text line's thread do with it.
#pragma once
#include <windows.h>
#include <stdint.h>
#include <memory>
#include <string>
#include <vector>
#include "lcdbutton.h"
#include "lcdgeometry.h"
#include "lcdinfoline.h"
#include "lcdpages.h"
#include "lcdsurface.h"

namespace hidport {

// What the layout command sets, and what a display hands over to its successor.
struct LcdLayout {
    int columns = 2, rows = 3, lines = 1;
    bool textLine = true;
    bool grid = true;
    bool screenFlag = true;     // report 16 says 0 when set, 2 when clear
    bool blackOnWhite = false;
    int level = 39;             // 1 to 63; kept, not sent
    int fontHeight = 0;         // of the button areas; 0: from the area's height
    std::wstring face = L"MS Shell Dlg";
};

// Refresh flags: bits 0 to 5 button areas 1 to 6, bit 6 the text line, bit 7 the screen.
enum : uint8_t { kLcdAllAreas = 63, kLcdRefreshTextLine = 64, kLcdRefreshScreen = 128 };

class LcdDisplay {
public:
    // Creates the display with the layout's grid and text line, clears it and sends
    // report 16 (when its value changes) and report 15.
    LcdDisplay(const LcdLayout& layout, LcdSend send);
    ~LcdDisplay();
    LcdDisplay(const LcdDisplay&) = delete;
    LcdDisplay& operator=(const LcdDisplay&) = delete;

    // The layout command on an existing display: new grid, fonts and colours, then the
    // whole screen is sent. A layout with 0 columns, rows or lines is ignored.
    void SetLayout(const LcdLayout& layout);
    // Sets flags and fonts of a new display from its first layout command; sends
    // reports 16 and 15, nothing of the screen.
    void SetFirstLayout(const LcdLayout& layout);
    void SetButtonText(int number, const std::wstring& text);
    void SetInfoText(int duration, const std::wstring& text);
    void ShowLevel(int position, int steps, int duration);
    void SetFilterIcons(bool translations, bool rotations, bool dominant);
    void Refresh(uint8_t flags);
    // Redraws the screen and sends it when it changed, or always with force.
    void SendFrame(bool force);
    // The closing reports: 15, then 16 with 2.
    void Close();

    // What a successor takes over: the layout (fonts of area 1), the permanent text and
    // the six button texts.
    LcdLayout Layout();
    std::wstring PermanentText();
    std::vector<std::wstring> ButtonTexts();

    // The text line's thread: draws and sends the line, answers how long to wait and the
    // line's change count; after a wait that timed out, ends timed texts and the level bar.
    DWORD TextLineTurn(unsigned* generation);
    void TextLineExpired(unsigned generation);

    // For tests: the text line's state and whether the thread runs.
    struct LineState {
        bool exists = false;
        std::wstring permanent, timed;
        int levelPosition = -1, levelSteps = 0;
        bool rotationsOff = false, translationsOff = false, dominant = false;
        LcdRect rect;
    };
    LineState TextLine();
    LcdRect Area(int number);

private:
    class Hold {
    public:
        explicit Hold(CRITICAL_SECTION* lock) : lock_(lock) { EnterCriticalSection(lock_); }
        ~Hold() { LeaveCriticalSection(lock_); }

    private:
        CRITICAL_SECTION* lock_;
    };
    bool WhiteInk() const { return !layout_.blackOnWhite; }
    void ApplyFlags(const LcdLayout& layout);
    void ApplyGrid();
    void SendMode();
    void Clear();
    void DrawGrid();
    bool Redraw();
    bool Convert();
    void SendRegion(int left, int top, int right, int bottom);
    void SendArea(int index);

    CRITICAL_SECTION lock_;
    LcdSend send_;
    LcdLayout layout_;
    LcdGeometry geometry_;
    LcdSurface surface_;
    std::unique_ptr<LcdInfoLine> line_;
    std::unique_ptr<LcdButton> buttons_[kLcdAreas];
    uint8_t pages_[kLcdPageBytes] = {};
    std::vector<uint8_t> lastFrame_;
    int lastMode_ = 255;
};

}  // namespace hidport
