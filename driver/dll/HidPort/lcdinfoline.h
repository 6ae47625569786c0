// The text line across the top of the device's screen: a permanent text, a timed text
// over it, a level bar over both, and three filter icons. Its own thread draws and sends
// it whenever it is woken, and ends timed texts and the level bar when their time is up.
#pragma once
#include <windows.h>
#include <atomic>
#include <string>
#include "lcdgeometry.h"
#include "lcdsurface.h"
#include "lcdtext.h"

namespace hidport {

class LcdDisplay;

class LcdInfoLine {
public:
    explicit LcdInfoLine(LcdDisplay& display);
    // Stops the thread and waits for it; the display's lock must not be held.
    ~LcdInfoLine();
    LcdInfoLine(const LcdInfoLine&) = delete;
    LcdInfoLine& operator=(const LcdInfoLine&) = delete;

    // Starts the thread; false when it could not be started (the line's texts are then
    // never shown).
    bool Start();

    // Everything below runs under the display's lock.
    // Moves the line, loads the icons for its height and colours; the font is made again.
    void Place(const LcdRect& rect, bool blackOnWhite);
    void SetFace(const std::wstring& face);
    // Duration in tenths of a second: below 1 a permanent text, else a timed text.
    void SetText(LcdSurface& surface, const std::wstring& text, int duration);
    // Ignored unless 2 <= steps, position < steps and duration >= 0.
    void ShowLevel(int position, int steps, int duration);
    void SetIcons(bool translations, bool rotations, bool dominant);
    // Fits both texts again (after a layout change).
    void Refit(LcdSurface& surface);
    // Draws the line when it has something to show; false when it has not.
    bool Draw(LcdSurface& surface, bool whiteInk);
    // Draws the line empty (background and icons).
    void DrawEmpty(LcdSurface& surface, bool whiteInk);
    void Wake();

    // The thread's steps, under the display's lock: how long to wait, and the time-out.
    DWORD WaitMs() const { return duration_ >= 0 ? (DWORD)duration_ * 100 : INFINITE; }
    unsigned Generation() const { return generation_.load(); }
    void Expire();
    bool shown = false;  // what the device shows of the line has content

    const LcdRect& Rect() const { return rect_; }
    const std::wstring& PermanentText() const { return permanent_.fitted.text; }
    const std::wstring& TimedText() const { return timed_.fitted.text; }
    int LevelPosition() const { return levelPosition_; }
    int LevelSteps() const { return levelSteps_; }
    bool RotationsOffIcon() const { return rotationsOff_; }
    bool TranslationsOffIcon() const { return translationsOff_; }
    bool DominantIcon() const { return dominant_; }
    int Duration() const { return duration_; }

private:
    struct Slot {
        std::wstring text;
        LcdFitted fitted;
        int x = 0, y = 0;
        void Clear() { *this = Slot(); }
    };
    static DWORD WINAPI ThreadMain(void* self);
    void Run();
    void Fit(LcdSurface& surface, Slot& slot);
    const Slot* Current() const;
    void DrawIcons(LcdSurface& surface);
    void FreeIcons();

    LcdDisplay& display_;
    LcdRect rect_;
    int duration_ = -1;
    Slot timed_, permanent_;
    int levelPosition_ = -1, levelSteps_ = 0;
    bool rotationsOff_ = false, translationsOff_ = false, dominant_ = false;
    HBITMAP rotationsIcon_ = nullptr, translationsIcon_ = nullptr, dominantIcon_ = nullptr;
    LcdFont font_{FW_NORMAL};
    std::wstring face_ = L"MS Shell Dlg";
    HANDLE wake_ = nullptr;
    HANDLE thread_ = nullptr;
    std::atomic<bool> stop_{false};
    std::atomic<unsigned> generation_{0};
};

}  // namespace hidport
