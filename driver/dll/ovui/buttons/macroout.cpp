/*
 * Turns a motion-map entry and its axis value into scroll messages, keyboard macros or mouse
 * drags. SendMotionMacroEvent is the way in: it sorts entries by type, and the entry's action then
 * decides whether Output runs now. Analog functions skip that timing and go to the drags. State
 * lives between calls in two places: fired, nextTime and smoothedRate in the caller's entry, and
 * half-finished value pairs in the two file-level Drag objects. Number, macro and analog output is
 * suppressed while IsForeground is true.
 */
#define STRSAFE_NO_DEPRECATE
#include "macroout.h"
#include <math.h>
#include <mmsystem.h>
#include <string.h>
#include <strsafe.h>
#include "buttons.h"
#include "keyoutput.h"

namespace {

const uint32_t kMacroEventType = 8;
// Byte offsets into ZiHvtEvent. One TlMacroEvent serves as header at 16 and the key events follow
// at 28, so that struct must not outgrow 12 bytes or the events would overwrite the header.
const size_t kMechanismAt = 8, kHeaderAt = 16, kEventsAt = 28;
static_assert(kEventsAt + OV_MACRO_EVENTS_PER_RECORD * sizeof(TlMacroEvent) <= sizeof(ZiHvtEvent),
              "a keyboard-macro record holds its key events");

enum { kHold = 0, kSingle = 1, kRepeatFeathered = 2, kRepeatConstant = 3, kAnalog = 4 };

OvClockFn g_clock = timeGetTime;

// The window under the cursor; null when the position cannot be read.
HWND WindowUnderCursor(const OvButtons& buttons) {
    POINT p;
    if (!GetCursorPos(&p)) {
        OutputDebugStringW(L"OVUI:WindowUnderCursor: Error getting cursor position\n");
        buttons.Log(L"OVUI:WindowUnderCursor:  Error getting cursor position\n");
        return nullptr;
    }
    return WindowFromPoint(p);
}

// The message to the window under the cursor; a test's own call when it set one.
OvCursorMessageFn g_cursorMessage = nullptr;

// An installed function replaces the window lookup too, so the cursor is not read then. Otherwise
// SendMessageW returns only after the target has handled the message, and with no window the
// message is dropped.
void SendToWindowUnderCursor(const OvButtons& buttons, UINT message, WPARAM w, LPARAM l) {
    if (g_cursorMessage) g_cursorMessage(message, w, l);
    else if (HWND window = WindowUnderCursor(buttons)) SendMessageW(window, message, w, l);
}

// Repeats wait until `next`; the comparison holds across the counter's wrap.
bool Waiting(DWORD now, uint32_t next) { return (int32_t)(now - next) < 0; }

// A waiting time in whole milliseconds, truncated; none for rates that are not
// positive, and never so long that it would pass the middle of the counter.
uint32_t Millis(float ms) {
    // Written as a negated comparison so that NaN also gives 0.
    if (!(ms > 0.0f)) return 0;
    // A repeat rate of 0 makes the caller's quotient infinite; the cap turns that into a wait of
    // about 24.8 days, the longest that Waiting's signed difference can still order.
    return ms >= 2147483647.0f ? 0x7FFFFFFFu : (uint32_t)ms;
}

void SendMacroAt(OvButtons& buttons, const TlMotionMap& entry) {
    const TlConfig* c = buttons.Model().Config().Get();
    if (!c || entry.index < 0 || entry.index >= c->macroCount || buttons.IsForeground()) return;
    const TlMacro& macro = c->macros[entry.index];
    if (!macro.events) return;
    buttons.SendMacro(macro);
    buttons.ShowDeviceMessage(macro.label);
    wchar_t line[TL_NAME + 2];
    StringCchPrintfW(line, ARRAYSIZE(line), L"%s\n", macro.label);
    buttons.Log(line);
}

void SendButtonNumber(OvButtons& buttons, const TlMotionMap& entry, float x) {
    const TlConfig* c = buttons.Model().Config().Get();
    if (!c || entry.index < 0 || entry.index >= c->buttonNumberCount || buttons.IsForeground()) return;
    int number = c->buttonNumbers[entry.index].number;
    if (number < 1000 || number > 1009) {
        buttons.Log(L"SendButtonNumberEvent:  Unhandled button event number\n");
        return;
    }
    if (x == 0.0f) return;
    if (number <= 1007) {
        static const WPARAM codes[4] = {SB_LINEDOWN, SB_LINEUP, SB_PAGEDOWN, SB_PAGEUP};
        // 1000 to 1003 scroll vertically and 1004 to 1007 horizontally, both through the same
        // table, because the left and right codes equal the up and down ones. 1006 gives
        // WM_HSCROLL with index 2, SB_PAGEDOWN, which is a page right.
        SendToWindowUnderCursor(buttons, number <= 1003 ? WM_VSCROLL : WM_HSCROLL, codes[(number - 1000) % 4], 0);
        return;
    }
    int d = (int)(x * 15.0f);
    // A small value would truncate to no movement, so 0.04 (0.6 before truncation) still turns the
    // wheel one notch.
    if (d == 0) d = 1;
    int delta = (number == 1008 ? -120 : 120) * d;
    POINT p = {};
    GetCursorPos(&p);
    // The delta travels as a signed 16-bit high word: x 0.25 gives d 3, and 1008 then sends -360,
    // or 0xFE98. The position is in screen coordinates, as GetCursorPos delivers it.
    SendToWindowUnderCursor(buttons, WM_MOUSEWHEEL, (WPARAM)((uint32_t)(uint16_t)delta << 16),
                    (LPARAM)(((uint32_t)(uint16_t)p.y << 16) | (uint16_t)p.x));
}

// Mouse drags: a horizontal and a vertical value make a pair before anything moves.
struct Drag {
    float horizontal = 0, vertical = 0;
    bool haveH = false, haveV = false, active = false;
    POINT saved = {};

    // True with (dx, dy) when this value completes a pair.
    bool Take(int which, float v, int* dx, int* dy) {
        if (which <= 1) {
            horizontal = which == 0 ? v : -v;
            // A second horizontal value with no vertical one between also completes the pair, so
            // motion along one axis is not held up. Values 5 and then 7 give dx 7 with the last
            // vertical value; the 5 is replaced, not added.
            if (haveH) haveV = true;
            haveH = true;
        } else {
            vertical = which == 2 ? v : -v;
            if (haveV) haveH = true;
            haveV = true;
        }
        if (!(haveH && haveV)) return false;
        haveH = haveV = false;
        *dx = (int)horizontal;
        *dy = -(int)vertical;
        return true;
    }
    // Leaves saved alone, since ReleaseLeftDrag still reads it after the reset.
    void Reset() { active = false; horizontal = vertical = 0; }
};
Drag g_spaceDrag, g_leftDrag;

INPUT MouseInput(DWORD flags, LONG dx = 0, LONG dy = 0) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = dx;
    in.mi.dy = dy;
    in.mi.dwFlags = flags;
    in.mi.dwExtraInfo = (ULONG_PTR)GetMessageExtraInfo();
    return in;
}

INPUT SpaceInput(bool up) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = VK_SPACE;
    in.ki.wScan = 0x39;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    in.ki.dwExtraInfo = (ULONG_PTR)GetMessageExtraInfo();
    return in;
}

void Inject(INPUT* inputs, UINT count) {
    if (OvSendInputs(count, inputs) != count) OutputDebugStringW(L"Error Calling SendInput\n");
    // Blocks the calling thread after each batch; a space drag injects three batches and so takes
    // at least 15 ms.
    Sleep(5);
}

bool ClassIs(HWND window, wchar_t* name, int chars) { return window && GetClassNameW(window, name, chars) > 0; }

// The foreground window's class selects the host, then the class of the given window must be that
// host's document window. Returns 1 for a match and 0 for anything else, including a failed
// lookup.
int IsGoodHostWindow(OvButtons& buttons, HWND window) {
    if (!window || !IsWindow(window)) return 0;
    wchar_t host[51], own[51];
    if (!ClassIs(GetForegroundWindow(), host, ARRAYSIZE(host))) {
        wchar_t line[160];
        StringCchPrintfW(line, ARRAYSIZE(line), L"IsGoodAdobeWindow: Error 0x%x getting className for hwnd =0x%x\n",
                         (unsigned)GetLastError(), (unsigned)(UINT_PTR)window);
        OutputDebugStringW(line);
        buttons.Log(line);
        return 0;
    }
    wchar_t line[160];
    if (wcscmp(host, L"Photoshop") == 0) {
        if (!ClassIs(window, own, ARRAYSIZE(own))) return 0;
        // A view is accepted through its parent: PSViewC steps up to PSDocC, whose own parent must
        // be an MDIClient.
        if (wcscmp(own, L"PSViewC") == 0) {
            window = GetParent(window);
            if (!ClassIs(window, own, ARRAYSIZE(own))) return 0;
        }
        if (wcscmp(own, L"PSDocC") == 0) return ClassIs(GetParent(window), own, ARRAYSIZE(own)) && wcscmp(own, L"MDIClient") == 0;
        StringCchPrintfW(line, ARRAYSIZE(line), L"Wrong Photoshop window: %s\n", own);
    } else if (wcsncmp(host, L"Illustrator", 11) == 0) {
        if (!ClassIs(window, own, ARRAYSIZE(own))) return 0;
        // For a Static child the second call overwrites own with the parent's class, so the next
        // comparison tests the parent.
        if (wcscmp(own, L"Static") == 0 && !ClassIs(GetParent(window), own, ARRAYSIZE(own))) return 0;
        if (wcscmp(own, L"MDIClass") == 0) return 1;
        StringCchPrintfW(line, ARRAYSIZE(line), L"Wrong Illustrator window: %s\n", own);
    } else {
        StringCchPrintfW(line, ARRAYSIZE(line), L"IsGoodAdobeWindow: Unsupported application class: %s\n", host);
    }
    OutputDebugStringW(line);
    buttons.Log(line);
    return 0;
}

int FocusOnGoodHostWindow(OvButtons& buttons) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    HWND front = GetForegroundWindow();
    // The focus belongs to another thread, so it is read from the foreground window's thread
    // information.
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(front, nullptr), &info)) return 0;
    return IsGoodHostWindow(buttons, info.hwndFocus);
}

int CursorOverGoodHostWindow(OvButtons& buttons) {
    POINT p;
    if (!GetCursorPos(&p)) {
        OutputDebugStringW(L"Error getting cursor position\n");
        buttons.Log(L"CursorOverGoodAdobeWindow:  Error getting cursor position\n");
        return 0;
    }
    return IsGoodHostWindow(buttons, WindowFromPoint(p));
}

void SendSpaceDrag(OvButtons& buttons, int which, float v) {
    // Checked before Take, so values that arrive while the focus is elsewhere leave no half pair
    // behind.
    if (!GetForegroundWindow() || !FocusOnGoodHostWindow(buttons)) return;
    int dx, dy;
    if (!g_spaceDrag.Take(which, v, &dx, &dy)) return;
    if (!g_spaceDrag.active) {
        if (!CursorOverGoodHostWindow(buttons)) return;
        g_spaceDrag.active = true;
        if (!GetCursorPos(&g_spaceDrag.saved)) OutputDebugStringW(L"Error saving cursor position\n");
        // The space key goes down before the button and comes up after it, so the host sees the
        // whole drag with space held.
        INPUT press[2] = {SpaceInput(false), MouseInput(MOUSEEVENTF_LEFTDOWN)};
        Inject(press, 2);
    }
    INPUT move = MouseInput(MOUSEEVENTF_MOVE, dx, dy);
    Inject(&move, 1);
    // Clears active, so the next pair presses, moves and releases anew, unlike the left drag,
    // which stays down between pairs.
    g_spaceDrag.Reset();
    INPUT release[2] = {MouseInput(MOUSEEVENTF_LEFTUP), SpaceInput(true)};
    Inject(release, 2);
    if (!SetCursorPos(g_spaceDrag.saved.x, g_spaceDrag.saved.y)) OutputDebugStringW(L"Error restoring cursor position\n");
}

void ReleaseLeftDrag() {
    g_leftDrag.Reset();
    INPUT up = MouseInput(MOUSEEVENTF_LEFTUP);
    Inject(&up, 1);
    SetCursorPos(g_leftDrag.saved.x, g_leftDrag.saved.y);
}

void SendLeftDrag(const ZiHvtEvent* event, int which, float v) {
    if (!GetForegroundWindow()) return;
    // A zero event ends the drag before its value can enter a pair.
    if (event && event->type == ZI_EVENT_ZERO) {
        ReleaseLeftDrag();
        return;
    }
    int dx, dy;
    if (!g_leftDrag.Take(which, v, &dx, &dy)) return;
    if (!g_leftDrag.active) {
        g_leftDrag.active = true;
        GetCursorPos(&g_leftDrag.saved);
        INPUT down = MouseInput(MOUSEEVENTF_LEFTDOWN);
        Inject(&down, 1);
    }
    INPUT move = MouseInput(MOUSEEVENTF_MOVE, dx, dy);
    Inject(&move, 1);
    POINT p;
    int w = GetSystemMetrics(SM_CXVIRTUALSCREEN), h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    // At a screen edge the cursor can go no further, so the drag ends and the cursor returns to
    // its start; the next pair presses again. With a width of 1920, x 0 or 1919 triggers this.
    if (GetCursorPos(&p) && (p.x == 0 || p.x == w - 1 || p.y == 0 || p.y == h - 1)) ReleaseLeftDrag();
}

void SendAnalogFunction(OvButtons& buttons, const TlMotionMap& entry, float x, const ZiHvtEvent* event) {
    const TlConfig* c = buttons.Model().Config().Get();
    if (!c || entry.index < 0 || entry.index >= c->analogFunctionCount || buttons.IsForeground()) return;
    int number = c->analogFunctions[entry.index].number;
    // rangeLow is a percentage: at 20, x must exceed 0.2. With a repeatRate of 40, x 0.5 becomes
    // 20 pixels. Below the threshold a 0 is still passed on, so the pair can complete.
    float v = x > entry.rangeLow / 100.0f ? x * entry.repeatRate : 0.0f;
    if (number == 100) return;
    if (number >= 2001 && number <= 2004) SendSpaceDrag(buttons, number - 2001, v);
    else if (number >= 2021 && number <= 2024) SendLeftDrag(event, number - 2021, v);
    else OutputDebugStringW(L"SendAnalogFunctionsEvent:  Unhandled analog function number\n");
}

void Output(OvButtons& buttons, const TlMotionMap& entry, float x) {
    if (entry.type == TL_NUMBER_FUNCTION) SendButtonNumber(buttons, entry, x);
    else if (entry.type == TL_MACRO) SendMacroAt(buttons, entry);
}

}  // namespace

void OvSetMacroClock(OvClockFn fn) { g_clock = fn ? fn : timeGetTime; }
void OvSetCursorMessage(OvCursorMessageFn fn) { g_cursorMessage = fn; }

// Element 0 of macro.events is a header whose value is the number of key events; the events
// themselves start at element 1. A macro of 1000 events goes out as 424, 424 and 152.
int OvBuildMacroEvent(const TlConfig& config, const TlMacro& macro, int first, ZiHvtEvent* out) {
    memset(out, 0, sizeof(*out));
    int total = macro.events ? (int)macro.events[0].value : 0;
    int count = total - first;
    if (first < 0 || count <= 0) return 0;
    if (count > OV_MACRO_EVENTS_PER_RECORD) count = OV_MACRO_EVENTS_PER_RECORD;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(out);
    out->type = kMacroEventType;
    bytes[4] = 1;
    int32_t mechanism = config.macroMechanism;
    memcpy(bytes + kMechanismAt, &mechanism, 4);
    TlMacroEvent header = macro.events[0];
    // The receiver gets the count of this record, not the macro's total.
    header.value = (uint32_t)count;
    memcpy(bytes + kHeaderAt, &header, sizeof(header));
    memcpy(bytes + kEventsAt, &macro.events[1 + first], (size_t)count * sizeof(TlMacroEvent));
    return count;
}

bool OvButtons::SendMacro(const TlMacro& macro) {
    const TlConfig* config = model_.Config().Get();
    if (!config || !server_.tableReceived || !server_.table.OvCtlSendEvent) return false;
    ZiHvtEvent event;
    int first = 0;
    // Stops at the first nonzero result; records sent before it are not taken back. A macro
    // without events sends nothing and returns true.
    for (int n; (n = OvBuildMacroEvent(*config, macro, first, &event)) > 0; first += n)
        if (server_.table.OvCtlSendEvent(&event) != 0) return false;
    return true;
}

// Updates the entry's timing fields, so the caller must pass the same entry each time. The sign of
// x is dropped, and event may be null.
void OvButtons::SendMotionMacroEvent(TlMotionMap* entry, float x, const ZiHvtEvent* event) {
    OvButtons& buttons = *this;
    if (!entry) return;
    const bool zero = event && event->type == ZI_EVENT_ZERO;
    switch (entry->type) {
    case TL_UNDEFINED:
    case TL_AXIS:
        OutputDebugStringW(L"SendMotionMacroEvent: Incorrect motionMap->type (TL_UNDEFINED or TL_AXIS)\n");
        return;
    case TL_ANALOG_FUNCTION:
        // Handled before the test for x 0 below, because drags need zero values to complete pairs
        // and to release the button.
        if (entry->action == kAnalog) SendAnalogFunction(buttons, *entry, fabsf(x), event);
        else OutputDebugStringW(L"SendMotionMacroEvent:  Illegal analog action type\n");
        return;
    case TL_MASK_FUNCTION:
    case TL_NUMBER_FUNCTION:
    case TL_MACRO:
        break;
    default:
        OutputDebugStringW(L"SendMotionMacroEvent:  Unknown pmotionMap->type\n");
        return;
    }
    x = fabsf(x);
    if (x == 0.0f) return;
    switch (entry->action) {
    case kHold:
        Output(buttons, *entry, x);
        return;
    case kSingle:
        // Nothing here clears fired, even when x falls back to 0; another output needs it set to 0
        // first.
        if (entry->fired == 0 && x > entry->rangeLow / 100.0f) {
            Output(buttons, *entry, x);
            entry->fired = 1;
        }
        return;
    case kRepeatConstant: {
        DWORD now = g_clock();
        // A zero event with a nonzero x does not wait.
        if (Waiting(now, entry->nextTime) && !zero) return;
        Output(buttons, *entry, x);
        // Here repeatRate counts outputs per second: 4 gives 250 ms.
        entry->nextTime = now + Millis(1000.0f / entry->repeatRate);
        return;
    }
    case kRepeatFeathered: {
        DWORD now = g_clock();
        // The rate grows with the distance above the threshold and counts per millisecond. With x
        // 0.5, rangeLow 10 and repeatRate 0.05, c is 0.02; an average starting at 0 becomes 0.004,
        // so the next output is due in about 250 ms.
        float c = (x - entry->rangeLow / 100.0f) * entry->repeatRate;
        // A sharp rise cuts the wait short: with an average of 0.004, c must pass 0.044. A fall to
        // a c that is not negative stays within the limit and waits.
        if (Waiting(now, entry->nextTime) && !zero && fabsf(c - entry->smoothedRate) <= 10.0f * entry->smoothedRate) return;
        Output(buttons, *entry, c);
        entry->smoothedRate = 0.8f * entry->smoothedRate + 0.2f * c;
        entry->nextTime = now + Millis(1.0f / entry->smoothedRate);
        return;
    }
    default:
        OutputDebugStringW(L"SendMotionMacroEvent: Unknown motionMap->action\n");
    }
}
