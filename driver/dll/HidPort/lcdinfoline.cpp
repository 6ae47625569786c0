/*
 * Keeps the contents of the text line and runs the thread that shows them. Setters change the
 * state, and Wake makes the thread take a turn through the display, which calls back into Draw
 * under its lock. The thread then sleeps for the time in duration_, and if that wait runs out,
 * Expire takes away the timed text and the level bar. The generation count tells a real time-out
 * from one that a newer change has overtaken.
 */
#include "lcdinfoline.h"
#include "lcddisplay.h"

namespace hidport {
namespace {
// Icon bitmaps: small (14 x 14) below this line height, large (20 x 20) from it.
const int kLargeIconHeight = 20;
enum { kDominantIcon = 101, kRotationsOffIcon = 103, kTranslationsOffIcon = 105, kWhiteOnBlackIcons = 6 };
}  // namespace

LcdInfoLine::LcdInfoLine(LcdDisplay& display) : display_(display) {}

LcdInfoLine::~LcdInfoLine() {
    // stop_ is set before the event, so the woken thread sees it; the event is closed only when
    // the thread that waits on it has ended.
    stop_ = true;
    if (thread_) {
        SetEvent(wake_);
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
    }
    if (wake_) CloseHandle(wake_);
    FreeIcons();
}

bool LcdInfoLine::Start() {
    wake_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!wake_) return false;
    thread_ = CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr);
    return thread_ != nullptr;
}

DWORD WINAPI LcdInfoLine::ThreadMain(void* self) {
    static_cast<LcdInfoLine*>(self)->Run();
    return 0;
}

void LcdInfoLine::Run() {
    while (!stop_) {
        unsigned generation = 0;
        DWORD wait = display_.TextLineTurn(&generation);
        DWORD woken = WaitForSingleObject(wake_, wait);
        // Reset before the next turn, not after it: a change made during that turn sets the event
        // again and gets a turn of its own.
        ResetEvent(wake_);
        if (stop_) break;
        // A change that arrived after the turn started its own wait: nothing expires then.
        if (woken == WAIT_TIMEOUT) display_.TextLineExpired(generation);
    }
}

void LcdInfoLine::Wake() {
    ++generation_;
    if (wake_) SetEvent(wake_);
}

void LcdInfoLine::FreeIcons() {
    for (HBITMAP* icon : {&rotationsIcon_, &translationsIcon_, &dominantIcon_}) {
        if (*icon) DeleteObject(*icon);
        *icon = nullptr;
    }
}

void LcdInfoLine::Place(const LcdRect& rect, bool blackOnWhite) {
    rect_ = rect;
    FreeIcons();
    // A 14 pixel line in white on black gives offset 6, so bitmaps 107, 109 and 111; from 20
    // pixels they are 108, 110 and 112.
    int offset = (rect.height >= kLargeIconHeight ? 1 : 0) + (blackOnWhite ? 0 : kWhiteOnBlackIcons);
    dominantIcon_ = LoadLcdBitmap(kDominantIcon + offset);
    rotationsIcon_ = LoadLcdBitmap(kRotationsOffIcon + offset);
    translationsIcon_ = LoadLcdBitmap(kTranslationsOffIcon + offset);
    font_.Drop();
}

void LcdInfoLine::SetFace(const std::wstring& face) {
    face_ = face;
    font_.Drop();
}

void LcdInfoLine::Fit(LcdSurface& surface, Slot& slot) {
    font_.Set(face_, rect_.height);
    HFONT font = font_.Get();
    int left = LcdTextLeft(rect_);
    // A line at x 1, 238 wide and 14 high, has its text between x 14 and 225, which is 211 pixels.
    int available = LcdTextRight(rect_) - left;
    slot.fitted = LcdFitWidth(slot.text, available, [&](const std::wstring& t) { return surface.Measure(t, font); });
    slot.x = LcdCentredX(left, available, slot.fitted.width);
    slot.y = rect_.y;
}

void LcdInfoLine::SetText(LcdSurface& surface, const std::wstring& text, int duration) {
    // A permanent text leaves a level bar its own time, so that the bar still ends.
    if (!(duration < 1 && levelPosition_ >= 0)) duration_ = duration;
    Slot& slot = duration < 1 ? permanent_ : timed_;
    slot.text = text;
    Fit(surface, slot);
    // Current prefers a timed text, so one left here would hide the new permanent text.
    if (duration < 1) timed_.Clear();
    Wake();
}

void LcdInfoLine::ShowLevel(int position, int steps, int duration) {
    // Draw divides by steps - 1, so fewer than two steps must not get through.
    if (steps < 2 || position >= steps || duration < 0) return;
    levelPosition_ = position;
    levelSteps_ = steps;
    // A negative position takes the bar away without a wake; the text returns when the line is
    // next drawn.
    if (position < 0) return;
    duration_ = duration;
    Wake();
}

void LcdInfoLine::SetIcons(bool translations, bool rotations, bool dominant) {
    translationsOff_ = !translations;
    rotationsOff_ = !rotations;
    dominant_ = dominant;
}

void LcdInfoLine::Refit(LcdSurface& surface) {
    for (Slot* slot : {&timed_, &permanent_})
        if (!slot->text.empty()) Fit(surface, *slot);
}

void LcdInfoLine::Expire() {
    timed_.Clear();
    duration_ = -1;
    levelPosition_ = -1;
    levelSteps_ = 0;
}

const LcdInfoLine::Slot* LcdInfoLine::Current() const {
    if (!timed_.fitted.text.empty()) return &timed_;
    if (!permanent_.fitted.text.empty()) return &permanent_;
    return nullptr;
}

void LcdInfoLine::DrawIcons(LcdSurface& surface) {
    if (rotationsOff_) surface.Copy(rotationsIcon_, rect_.x, rect_.y);
    if (translationsOff_) surface.Copy(translationsIcon_, rect_.x, rect_.y);
    if (dominant_) surface.Copy(dominantIcon_, rect_.width - rect_.height, rect_.y);
}

void LcdInfoLine::DrawEmpty(LcdSurface& surface, bool whiteInk) {
    surface.Fill(rect_.x, rect_.y, rect_.Right(), rect_.Bottom(), !whiteInk);
    DrawIcons(surface);
}

bool LcdInfoLine::Draw(LcdSurface& surface, bool whiteInk) {
    const Slot* slot = Current();
    if (!slot && levelPosition_ < 0) return false;
    surface.Fill(rect_.x, rect_.y, rect_.Right(), rect_.Bottom(), !whiteInk);
    if (levelPosition_ < 0) {
        font_.Set(face_, rect_.height);
        surface.Text(slot->x, slot->y, slot->fitted.text, font_.Get(), whiteInk);
    } else {
        int left = LcdTextLeft(rect_);
        int segments = levelSteps_ - 1;
        // With 5 steps, position 2 and 211 pixels there are four segments, 52 pixels apart, the
        // first two filled; position 4 would fill them all.
        int width = (LcdTextRight(rect_) - left) / segments;
        for (int i = 0; i < segments; ++i) {
            int l = left + i * width + 2, t = rect_.y + 1;
            int r = l + width - 2, b = rect_.y + rect_.height - 2;
            if (i < levelPosition_) surface.Fill(l, t, r, b, whiteInk);
            else surface.Frame(l, t, r, b, whiteInk);
        }
    }
    // The icons come last, as the fill above would wipe them out.
    DrawIcons(surface);
    return true;
}

}  // namespace hidport
