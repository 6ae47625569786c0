/*
 * Commands change the layout, the texts or the icons under the lock, and the picture is drawn into
 * surface_. Convert compares the surface with the last frame and repacks it into pages_, from
 * which whole frames, single areas and the text line are sent. The text line's thread comes in
 * through TextLineTurn and TextLineExpired and shares the surface and the pages, so it takes the
 * same lock. Methods that hold the lock may call others that take it, since a critical section can
 * be entered again by its owner.
 */
#include "lcddisplay.h"
#include <algorithm>
#include "debuglog.h"

namespace hidport {
namespace {
const uint8_t kModeScreen = 0, kModeOther = 2, kCommitValue = 255;
}  // namespace

LcdDisplay::LcdDisplay(const LcdLayout& layout, LcdSend send) : send_(std::move(send)), layout_(layout) {
    InitializeCriticalSection(&lock_);
    for (int i = 0; i < kLcdAreas; ++i) buttons_[i].reset(new LcdButton(i + 1));
    if (!ComputeLcdGeometry(kLcdWidth, kLcdHeight, layout_.columns, layout_.rows, layout_.lines, layout_.textLine,
                            &geometry_))
        ComputeLcdGeometry(kLcdWidth, kLcdHeight, 2, 3, 1, true, &geometry_);
    // ApplyGrid starts the text line's thread, so the lock must exist by now; held to the end, it
    // keeps that thread's first turn waiting until the surface has been created.
    Hold hold(&lock_);
    ApplyGrid();
    if (surface_.Create(kLcdWidth, kLcdHeight)) Clear();
    SendMode();
}

LcdDisplay::~LcdDisplay() {
    line_.reset();  // its thread ends first; it takes the lock while it works
    DeleteCriticalSection(&lock_);
}

// Places the text line and the areas after geometry_ changed; the areas are split and
// drawn again with their texts.
void LcdDisplay::ApplyGrid() {
    // A layout without a text line keeps an existing line_ and its thread; TextLineTurn then only
    // waits, and the texts return with the next layout that has the line.
    if (geometry_.textLine) {
        if (!line_) {
            line_.reset(new LcdInfoLine(*this));
            line_->SetFace(layout_.face);
            if (!line_->Start())
                DebugLog("\nCLCDInfoLine:  Error creating TextThread.  No infoline text will appear.\n\n");
        }
        line_->Place(geometry_.line, layout_.blackOnWhite);
        line_->Wake();
    }
    for (int i = 0; i < kLcdAreas; ++i) {
        LcdButton& area = *buttons_[i];
        area.Place(geometry_.areas[i], layout_.lines);
        if (!area.Text().empty()) area.SetText(surface_, area.Text(), WhiteInk());
    }
}

// Leaves columns, rows, lines and textLine alone, because they must change together with
// geometry_, as in SetLayout. The level is clamped: 0 becomes 1 and 200 becomes 63.
void LcdDisplay::ApplyFlags(const LcdLayout& layout) {
    layout_.fontHeight = layout.fontHeight;
    layout_.face = layout.face;
    layout_.grid = layout.grid;
    layout_.screenFlag = layout.screenFlag;
    layout_.blackOnWhite = layout.blackOnWhite;
    layout_.level = std::min(63, std::max(1, layout.level));
    for (auto& area : buttons_) area->SetFont(layout_.face, layout_.fontHeight);
    if (line_) line_->SetFace(layout_.face);
}

void LcdDisplay::SendMode() {
    uint8_t mode = layout_.screenFlag ? kModeScreen : kModeOther;
    // lastMode_ starts at 255, which is neither mode, so the first call always sends report 16;
    // later calls with the same flag send only report 15.
    if (mode != lastMode_) {
        const uint8_t report[2] = {kLcdReportMode, mode};
        send_(report, 2);
        lastMode_ = mode;
    }
    const uint8_t commit[2] = {kLcdReportCommit, kCommitValue};
    send_(commit, 2);
}

void LcdDisplay::SetFirstLayout(const LcdLayout& layout) {
    Hold hold(&lock_);
    ApplyFlags(layout);
    SendMode();
}

void LcdDisplay::SetLayout(const LcdLayout& layout) {
    // Computed into a local first, so a refused layout leaves the display as it was.
    LcdGeometry geometry;
    if (!ComputeLcdGeometry(kLcdWidth, kLcdHeight, layout.columns, layout.rows, layout.lines, layout.textLine,
                            &geometry))
        return;
    {
        Hold hold(&lock_);
        // Flags go before ApplyGrid, which loads the icons and draws the texts with the new
        // colours and fonts.
        ApplyFlags(layout);
        layout_.columns = layout.columns;
        layout_.rows = layout.rows;
        layout_.lines = layout.lines;
        layout_.textLine = layout.textLine;
        geometry_ = geometry;
        ApplyGrid();
        if (line_) {
            line_->Refit(surface_);
            line_->Wake();
        }
        SendMode();
        SendFrame(false);  // the lock is taken again by the same thread
    }
}

void LcdDisplay::SetButtonText(int number, const std::wstring& text) {
    if (number < 1 || number > kLcdAreas) return;
    Hold hold(&lock_);
    // Nothing is sent here; the label reaches the device with a later Refresh or SendFrame.
    buttons_[number - 1]->SetText(surface_, text, WhiteInk());
}

void LcdDisplay::SetInfoText(int duration, const std::wstring& text) {
    {
        Hold hold(&lock_);
        if (!line_) return;
        line_->SetText(surface_, text, duration);
    }
    if (duration >= 1) Sleep(0);  // lets the text line's thread show a timed text at once
}

void LcdDisplay::ShowLevel(int position, int steps, int duration) {
    Hold hold(&lock_);
    if (line_) line_->ShowLevel(position, steps, duration);
}

void LcdDisplay::SetFilterIcons(bool translations, bool rotations, bool dominant) {
    Hold hold(&lock_);
    if (!line_) return;
    line_->SetIcons(translations, rotations, dominant);
    line_->Wake();
}

void LcdDisplay::Refresh(uint8_t flags) {
    Hold hold(&lock_);
    if (flags & kLcdRefreshScreen) SendFrame(false);
    if ((flags & kLcdRefreshTextLine) && line_) line_->Wake();
    uint8_t areas = flags & kLcdAllAreas;
    // All six areas go as one rectangle, from area 1's top left to area 6's bottom right. Flags of
    // 5 take the loop below instead and send areas 1 and 3.
    if (areas == kLcdAllAreas) {
        Convert();
        const LcdRect &first = geometry_.areas[0], &last = geometry_.areas[kLcdAreas - 1];
        SendRegion(first.x, first.y, last.Right(), last.Bottom());
        return;
    }
    for (int i = 0; i < kLcdAreas; ++i)
        if (areas & (1 << i)) SendArea(i);
}

void LcdDisplay::SendArea(int index) {
    Convert();
    const LcdRect& r = buttons_[index]->Rect();
    SendRegion(r.x, r.y, r.Right(), r.Bottom());
}

void LcdDisplay::SendFrame(bool force) {
    Hold hold(&lock_);
    // Redraw stands first so that it runs with force too; the other way round, a forced frame
    // would send old pages.
    if (!Redraw() && !force) return;
    for (int p = 0; p < kLcdPages; ++p) LcdSendPageRow(pages_ + p * kLcdWidth, p, 0, kLcdWidth - 1, send_);
}

void LcdDisplay::Close() {
    Hold hold(&lock_);
    const uint8_t commit[2] = {kLcdReportCommit, kCommitValue};
    send_(commit, 2);
    const uint8_t mode[2] = {kLcdReportMode, kModeOther};
    send_(mode, 2);
}

void LcdDisplay::Clear() { surface_.Fill(0, 0, kLcdWidth, kLcdHeight, !WhiteInk()); }

void LcdDisplay::DrawGrid() {
    bool ink = WhiteInk();
    const POINT frame[5] = {{0, 0}, {0, kLcdHeight - 1}, {kLcdWidth - 1, kLcdHeight - 1}, {kLcdWidth - 1, 0}, {0, 0}};
    surface_.Lines(frame, 5, ink);
    if (geometry_.textLine) {
        int y = geometry_.line.Bottom();
        const POINT under[2] = {{0, y}, {kLcdWidth, y}};
        surface_.Lines(under, 2, ink);
    }
    // One line fewer than rows, in the gap below each area of the first column: y 30 and 45 in the
    // default layout. The bound on i keeps eight or more rows from reading past the areas.
    for (int i = 0; i <= layout_.rows - 2 && i < kLcdAreas; ++i) {
        int y = geometry_.areas[i].Bottom();
        const POINT between[2] = {{0, y}, {kLcdWidth, y}};
        surface_.Lines(between, 2, ink);
    }
    for (int j = 0; j < layout_.columns - 1; ++j) {
        int k = j * layout_.rows;
        if (k >= kLcdAreas) break;
        const LcdRect& top = geometry_.areas[k];
        const POINT between[2] = {{top.Right(), top.y}, {top.Right(), kLcdHeight}};
        surface_.Lines(between, 2, ink);
    }
}

bool LcdDisplay::Redraw() {
    Clear();
    if (layout_.grid) DrawGrid();
    if (geometry_.textLine && line_) line_->Draw(surface_, WhiteInk());
    for (auto& area : buttons_) area->Draw(surface_, WhiteInk());
    return Convert();
}

// Answers true once for a changed picture, whichever caller comes first; the next call finds the
// same bits in lastFrame_ and answers false. A failed read also answers false and leaves pages_ as
// it was.
bool LcdDisplay::Convert() {
    std::vector<uint8_t> bits;
    if (!surface_.ReadBits(&bits)) return false;
    if (bits == lastFrame_) return false;
    SurfaceToPages(bits.data(), pages_);
    lastFrame_.swap(bits);
    return true;
}

void LcdDisplay::SendRegion(int left, int top, int right, int bottom) {
    top = std::min(kLcdHeight, std::max(0, top));
    bottom = std::min(kLcdHeight, std::max(0, bottom));
    left = std::min(kLcdWidth - 1, std::max(0, left));
    right = std::min(kLcdWidth - 1, std::max(0, right));
    int first = std::max(0, left - 1);
    // Pages are 8 pixel rows high, so the rows are rounded outwards: an area from y 16 to 30 sends
    // pages 2 and 3. Neighbouring pixels in those pages go too, so Convert must run before this.
    for (int p = top / 8; p < (bottom + 7) / 8; ++p) LcdSendPageRow(pages_ + p * kLcdWidth, p, first, right, send_);
}

DWORD LcdDisplay::TextLineTurn(unsigned* generation) {
    Hold hold(&lock_);
    *generation = line_->Generation();
    if (!geometry_.textLine || !surface_.Ready()) return line_->WaitMs();
    bool drawn = line_->Draw(surface_, WhiteInk());
    if (!drawn && line_->shown) line_->DrawEmpty(surface_, WhiteInk());  // what expired leaves an empty line
    if (drawn || line_->shown) {
        Convert();
        const LcdRect& r = line_->Rect();
        SendRegion(r.x, r.y, r.Right() - 1, r.Bottom() - 1);
    }
    // A line that has run out of content is sent empty once; after that, shown is false and turns
    // send nothing until there is a text or a level bar again.
    line_->shown = drawn;
    return line_->WaitMs();
}

void LcdDisplay::TextLineExpired(unsigned generation) {
    Hold hold(&lock_);
    if (line_->Generation() == generation) line_->Expire();
}

LcdLayout LcdDisplay::Layout() {
    Hold hold(&lock_);
    LcdLayout copy = layout_;
    copy.fontHeight = buttons_[0]->FontHeight();
    copy.face = buttons_[0]->Face();
    return copy;
}

std::wstring LcdDisplay::PermanentText() {
    Hold hold(&lock_);
    return line_ ? line_->PermanentText() : std::wstring();
}

std::vector<std::wstring> LcdDisplay::ButtonTexts() {
    Hold hold(&lock_);
    std::vector<std::wstring> texts;
    for (auto& area : buttons_) texts.push_back(area->Text());
    return texts;
}

LcdDisplay::LineState LcdDisplay::TextLine() {
    Hold hold(&lock_);
    // One hold covers all the fields, so they describe the same moment; without a line the
    // defaults stand.
    LineState s;
    if (!line_) return s;
    s.exists = true;
    s.permanent = line_->PermanentText();
    s.timed = line_->TimedText();
    s.levelPosition = line_->LevelPosition();
    s.levelSteps = line_->LevelSteps();
    s.rotationsOff = line_->RotationsOffIcon();
    s.translationsOff = line_->TranslationsOffIcon();
    s.dominant = line_->DominantIcon();
    s.rect = line_->Rect();
    return s;
}

LcdRect LcdDisplay::Area(int number) {
    Hold hold(&lock_);
    return number >= 1 && number <= kLcdAreas ? buttons_[number - 1]->Rect() : LcdRect();
}

}  // namespace hidport
