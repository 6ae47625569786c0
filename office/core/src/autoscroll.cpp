// Autoscroll (a middle click starts it) and middle-button panning (the middle button is
// held), driven by the device: the cursor moves away from the origin as the cap is
// deflected, and a zero or button event ends the mode.
#include <math.h>
#include "inputrecords.h"
#include "kofcore/kofplugin.h"
#include "uiseams/uiseams.h"

namespace {

const DWORD kCaptureTimeout = 1000;  // ms
const DWORD kWaitTimeout = 258;      // WAIT_TIMEOUT
const int kEndOffset = 4;            // the end click lands this far up and left of the origin

bool ReadGui(GUITHREADINFO& gui)
{
    gui = GUITHREADINFO{};
    gui.cbSize = sizeof gui;
    return GetGUIThreadInfo(0, &gui) != FALSE;
}

HWND CaptureWindow()
{
    GUITHREADINFO gui;
    return ReadGui(gui) ? gui.hwndCapture : NULL;
}

LPARAM ClientPoint(HWND window, POINT screen)
{
    ScreenToClient(window, &screen);
    // Client coordinates can be negative, left of or above the window: the mask makes -4 into
    // 0xFFFC, which the receiver reads back as a signed 16-bit value.
    return MAKELPARAM(screen.x & 0xFFFF, screen.y & 0xFFFF);
}

LONG Clamp(LONG value, LONG low, LONG high) { return value < low ? low : value > high ? high : value; }

POINT RectCentre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// An absolute move to the screen point, with the scale the caller names.
INPUT AbsoluteMove(POINT screen, LONG scale)
{
    // The position becomes a share of the screen: x = 960 of 1920 at scale 65536 gives 32768. A
    // size of 0 is replaced by 1 to keep the division defined, and the product is taken in 64 bits
    // against overflow.
    LONG width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    if (width <= 0 || height <= 0)
        width = height = 1;
    return kof::MouseRecord(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, (LONG)((LONGLONG)screen.x * scale / width),
                            (LONG)((LONGLONG)screen.y * scale / height));
}

struct EnumOrigin {
    HWND found;
};

BOOL CALLBACK FindOriginProc(HWND window, LPARAM search)
{
    if (!CKofHWND(window).IsWindowClass(L"Origin"))
        return TRUE;
    reinterpret_cast<EnumOrigin*>(search)->found = window;
    return FALSE;
}

}  // namespace

// How the six members differ: click or held mode, the axes they move, the class that
// puts the origin of the two-axis members at the right edge, and what stands in when no
// mode is possible.
struct KofModeVariant {
    enum Axes { kPanAxes, kLeftRightAxes, kUpDownAxes };
    bool held;
    Axes axes;
    const wchar_t* richEdit;
    void (CKof_Plugin::*fallback)(const CKof_Event&);
};

namespace {
const KofModeVariant::Axes kPanAxes = KofModeVariant::kPanAxes;
const KofModeVariant::Axes kLeftRightAxes = KofModeVariant::kLeftRightAxes;
const KofModeVariant::Axes kUpDownAxes = KofModeVariant::kUpDownAxes;

const KofModeVariant kAutoScroll = {false, kPanAxes, L"RichEditW", &CKof_Plugin::linePan};
const KofModeVariant kAutoScrollLeftRight = {false, kLeftRightAxes, nullptr, &CKof_Plugin::lineLeftRight};
const KofModeVariant kAutoScrollUpDown = {false, kUpDownAxes, nullptr, &CKof_Plugin::lineUpDown};
const KofModeVariant kMbuttonPan = {true, kPanAxes, L"RichEdit20W", &CKof_Plugin::linePan};
const KofModeVariant kMbuttonLeftRight = {true, kLeftRightAxes, nullptr, &CKof_Plugin::lineLeftRight};
const KofModeVariant kMbuttonUpDown = {true, kUpDownAxes, nullptr, &CKof_Plugin::lineUpDown};

// With a client area from (0, 0) to (1000, 800) the left-right origin is (500, 790), the up-down
// one (990, 400), and the pan origin (990, 400) for the edge classes or (900, 200) for others.
POINT OriginFor(const KofModeVariant& variant, const CKofHWND& target, const RECT& r)
{
    POINT centre = RectCentre(r);
    switch (variant.axes) {
    case kLeftRightAxes:
        return POINT{centre.x, r.bottom - 10 > centre.y ? r.bottom - 10 : centre.y};
    case kUpDownAxes:
        return POINT{r.right - 10 > centre.x ? r.right - 10 : centre.x, centre.y};
    default: {
        bool edge = target.IsWindowClass(L"_WwG") || target.IsWindowClass(variant.richEdit);
        POINT origin = edge ? POINT{r.right - 10, centre.y} : POINT{r.right - 100, r.top + 200};
        // In a small window the fixed margins would pass the centre: an area of 150 by 300 gives
        // (50, 200), which is moved to the centre (75, 150).
        if (origin.x < centre.x)
            origin.x = centre.x;
        if (origin.y > centre.y)
            origin.y = centre.y;
        return origin;
    }
    }
}
}  // namespace

void CKof_Plugin::autoScroll(const CKof_Event& event) { runMode(event, kAutoScroll); }
void CKof_Plugin::autoScrollLeftRight(const CKof_Event& event) { runMode(event, kAutoScrollLeftRight); }
void CKof_Plugin::autoScrollUpDown(const CKof_Event& event) { runMode(event, kAutoScrollUpDown); }
void CKof_Plugin::mbuttonPan(const CKof_Event& event) { runMode(event, kMbuttonPan); }
void CKof_Plugin::mbuttonLeftRight(const CKof_Event& event) { runMode(event, kMbuttonLeftRight); }
void CKof_Plugin::mbuttonUpDown(const CKof_Event& event) { runMode(event, kMbuttonUpDown); }

// Takes one event through the mode. When no mode is possible the fallback function gets the event;
// an event without motion ends the mode; a motion event starts one if no window holds the mouse
// capture, and then moves the cursor. The capture itself tells whether a mode is running, so there
// is no separate flag to keep in step.
void CKof_Plugin::runMode(const CKof_Event& event, const KofModeVariant& variant)
{
    if (!isAutoscrollPossible()) {
        detachThread();
        (this->*variant.fallback)(event);
        return;
    }
    GUITHREADINFO gui;
    if (!ReadGui(gui))
        return;
    bool middleDown = variant.held && kof::KeyHeld(VK_MBUTTON);
    if (!event.isMotionEvent()) {
        motionDeadband(NULL);
        ieMotionTransformation(NULL);
        endMode(variant, gui, middleDown);
        return;
    }
    if (gui.hwndCapture == NULL && !startMode(event, variant, gui))
        return;
    stepMode(event, variant, gui);
}

// The order matters: the cursor is saved before it is moved, the thread attached before the cursor
// is hidden, and the cursor placed before the click. An attachment, once made, stays for the next
// try when the capture does not arrive.
bool CKof_Plugin::startMode(const CKof_Event&, const KofModeVariant& variant, GUITHREADINFO& gui)
{
    CKofHWND target(m_panFocus.HasWindow() ? m_panFocus.m_hWnd : gui.hwndFocus);
    WINDOWINFO info = {};
    info.cbSize = sizeof info;
    if (!target.HasWindow() || !GetWindowInfo(target, &info))
        return false;
    m_targetRect = info.rcClient;
    m_origin = OriginFor(variant, target, m_targetRect);
    uiseams::Ui().GetCursorPos(&m_savedCursor);
    if (!attachThread(target))
        return false;
    hideThreadCursor(target);
    // Here findSafeIEPos looks for a spot where the window shows the plain arrow; m_origin is
    // corrected to it after the click.
    if (variant.axes == kPanAxes && target.IsWindowClass(L"Internet Explorer")) {
        findSafeIEPos(target);
    } else {
        uiseams::Ui().SetCursorPos(m_origin.x, m_origin.y);
        if (!variant.held)
            SendMessageW(target, WM_MOUSEMOVE, 0, ClientPoint(target, m_origin));
    }
    // In held mode the button stays down until endMode releases it; otherwise press and release go
    // out together as one click.
    std::vector<INPUT> start = {kof::MouseRecord(MOUSEEVENTF_MIDDLEDOWN)};
    if (!variant.held)
        start.push_back(kof::MouseRecord(MOUSEEVENTF_MIDDLEUP));
    kof::SendRecords(start);
    if (waitForMouseCapture(target, kCaptureTimeout) != 0)
        return false;  // the next motion event tries again
    // Offsets must count from where the click really landed, which the search above may have
    // shifted.
    uiseams::Ui().GetCursorPos(&m_origin);
    hideAutoScrollOrigin(target, m_origin);
    return ReadGui(gui);
}

// Places the cursor at the origin plus the deflection, not on from its last place, so a steady cap
// keeps it at a steady distance from the origin.
void CKof_Plugin::stepMode(const CKof_Event& event, const KofModeVariant& variant, const GUITHREADINFO& gui)
{
    HWND capture = gui.hwndCapture;
    if (capture == NULL)
        return;
    hideThreadCursor(capture);
    hideAutoScrollOrigin(capture, m_origin);
    int axes[2] = {event.getAxis(0), event.getAxis(1)};
    bool inside = motionDeadband(axes);
    bool browser = CKofHWND(capture).IsWindowClass(L"Internet Explorer");
    // Inside the dead band the cursor stays where it is, except over the browser class, whose
    // transformation still gets these values.
    if (inside && !browser)
        return;
    if (browser)
        ieMotionTransformation(axes);  // the quantiser scales by itself
    // Held mode takes two thirds, rounded towards zero: 30 becomes 20 and -10 becomes -6.
    auto offset = [&](int value) { return variant.held && !browser ? 2 * value / 3 : value; };
    POINT to = m_origin;
    const RECT& r = m_targetRect;
    if (variant.axes != kUpDownAxes)
        to.x = Clamp(m_origin.x + offset(axes[0]), r.left, r.right);
    if (variant.axes == kPanAxes)
        to.y = Clamp(m_origin.y + offset(axes[1]), r.top, r.bottom);
    else if (variant.axes == kUpDownAxes)
        to.y = Clamp(m_origin.y + offset(axes[0]), r.top, r.bottom);
    uiseams::Ui().SetCursorPos(to.x, to.y);
    // SendMessageW returns only when the capturing window has handled the new position, so moves
    // do not pile up in its queue.
    SendMessageW(capture, WM_MOUSEMOVE, 0, ClientPoint(capture, to));
}

void CKof_Plugin::endMode(const KofModeVariant& variant, const GUITHREADINFO& gui, bool middleDown)
{
    uiseams::UiSeams& ui = uiseams::Ui();
    if (!variant.held) {
        // The ending click goes out only while a thread is attached. A mode the user started has
        // no attachment: it is left running, and no stray click reaches its window.
        if (gui.hwndCapture != NULL && m_attachedWindow != NULL) {
            ui.SetCursorPos(m_origin.x - kEndOffset, m_origin.y - kEndOffset);
            kof::SendRecord(kof::MouseRecord(MOUSEEVENTF_LEFTDOWN));
            kof::SendRecord(kof::MouseRecord(MOUSEEVENTF_LEFTUP));
            // The capture should be gone before the cursor returns, or the way back could still
            // scroll.
            waitForMouseCapture(NULL, kCaptureTimeout);
            kof::SendRecord(AbsoluteMove(m_savedCursor, 65536));
            Sleep(1);
        }
        detachThread();
        return;
    }
    if (gui.hwndCapture == NULL && !middleDown) {
        detachThread();
        return;
    }
    if (m_attachedWindow != NULL) {
        ui.SetCursorPos(m_origin.x - kEndOffset, m_origin.y - kEndOffset);
        kof::SendRecord(kof::MouseRecord(MOUSEEVENTF_MIDDLEUP));
        Sleep(1);
        kof::SendRecord(kof::KeyRecord(VK_CONTROL, false));
        Sleep(1);
        kof::SendRecord(kof::KeyRecord(VK_CONTROL, true));
        Sleep(1);
        // If the capture stays, the message box holds up this thread until it is closed; only then
        // are the cursor and the attachment given back.
        if (waitForMouseCapture(NULL, kCaptureTimeout) != 0)
            ui.MessageBoxW(NULL, L"mbuttonpan cannot exit\n", L"Error", MB_OK);
        ui.SetCursorPos(m_savedCursor.x, m_savedCursor.y);
    } else {
        // With no attachment the middle button was not pressed from here, so it is not released;
        // the cursor just returns to the origin.
        ui.SetCursorPos(m_origin.x, m_origin.y);
    }
    detachThread();
}

// True when no menu is open and the capture is free, held by the attached window, or accompanied
// by an origin marker. In the marker case the origin, saved cursor and target area are filled in
// here, because startMode does not run while another window holds the capture.
bool CKof_Plugin::isAutoscrollPossible()
{
    GUITHREADINFO gui;
    if (!ReadGui(gui) || gui.hwndMenuOwner != NULL)
        return false;
    if (gui.hwndCapture == NULL || gui.hwndCapture == m_attachedWindow)
        return true;
    HWND marker = findOriginMarker(gui.hwndCapture);
    if (marker == NULL)
        return false;
    // A mode the user started: driven from its marker.
    RECT r = {};
    GetWindowRect(marker, &r);
    m_origin = m_savedCursor = RectCentre(r);
    GetClientRect(gui.hwndCapture, &m_targetRect);
    MapWindowPoints(gui.hwndCapture, NULL, reinterpret_cast<POINT*>(&m_targetRect), 2);
    return true;
}

bool CKof_Plugin::attachThread(HWND window)
{
    if (m_attachedWindow != NULL && m_attachedWindow != window)
        detachThread();
    if (m_attachedWindow != NULL)
        return true;
    DWORD thread = GetWindowThreadProcessId(window, NULL);
    if (thread == 0 || !AttachThreadInput(GetCurrentThreadId(), thread, TRUE))
        return false;
    m_attachedWindow = window;
    m_attachedThread = thread;
    return true;
}

void CKof_Plugin::detachThread()
{
    if (m_attachedWindow == NULL)
        return;
    // The cursor the mode hid belongs to the application: it shows again before the
    // worker lets go of its input state.
    for (; m_cursorHides > 0; --m_cursorHides)
        uiseams::Ui().ShowCursor(TRUE);
    AttachThreadInput(GetCurrentThreadId(), m_attachedThread, FALSE);
    m_attachedWindow = NULL;
    m_attachedThread = 0;
}

bool CKof_Plugin::isThreadAttached(HWND window) const
{
    return window == NULL ? m_attachedWindow != NULL : m_attachedWindow == window;
}

bool CKof_Plugin::hideThreadCursor(HWND window)
{
    if (!isThreadAttached(window))
        return false;
    CURSORINFO info = {};
    info.cbSize = sizeof info;
    // Runs on every motion step, so it hides only a cursor that is showing: ShowCursor keeps a
    // count, and detachThread undoes exactly m_cursorHides calls.
    if (uiseams::Ui().GetCursorInfo(&info) && (info.flags & CURSOR_SHOWING) != 0) {
        uiseams::Ui().ShowCursor(FALSE);
        ++m_cursorHides;
    }
    return true;
}

HWND CKof_Plugin::findOriginMarker(HWND window)
{
    EnumOrigin search = {NULL};
    HWND root = GetAncestor(window, GA_ROOT);
    if (root != NULL)
        EnumChildWindows(root, &FindOriginProc, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool CKof_Plugin::hideAutoScrollOrigin(HWND window, POINT point)
{
    if (!isThreadAttached(window))
        return false;
    HWND h = window != NULL ? window : m_attachedWindow;
    // The marker lies beside the window: among the children of its parent, at the point
    // in the parent's coordinates.
    HWND parent = GetAncestor(h, GA_PARENT);
    if (parent == NULL)
        return false;
    ScreenToClient(parent, &point);
    // Invisible children are skipped, so a marker already hidden is not found again on later
    // steps.
    HWND child = ChildWindowFromPointEx(parent, point, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
    if (child == NULL || child == h || !IsWindowVisible(child) || !CKofHWND(child).IsWindowClass(L"Origin"))
        return false;
    ShowWindowAsync(child, SW_HIDE);
    return true;
}

// Waits until some window has the capture or, with NULL, until none has it; which window holds it
// is not compared. The result is 0 on success, else kWaitTimeout.
DWORD CKof_Plugin::waitForMouseCapture(HWND window, DWORD milliseconds)
{
    bool wantCapture = window != NULL;
    auto arrived = [&] { return (CaptureWindow() != NULL) == wantCapture; };
    if (arrived())
        return 0;
    // The wait is capped at 1000 ms; the extra 1 lets a time-out of 0 look once more.
    LONGLONG budget = (milliseconds < kCaptureTimeout ? milliseconds : kCaptureTimeout) + 1;
    while (budget > 0) {
        LONGLONG before = getMilliSeconds();
        MsgWaitForMultipleObjects(0, NULL, FALSE, 1, 255);
        // Messages can end a wait early, so the time really passed is taken off, not 1 ms a round.
        budget -= getMilliSeconds() - before;
        if (arrived())
            return 0;
    }
    return kWaitTimeout;
}

// Moves the cursor outwards from the centre along both diagonals until the window shows the arrow,
// and leaves it there. With no match it stays at the last place tried and the result is false;
// startMode clicks there either way.
bool CKof_Plugin::findSafeIEPos(HWND window)
{
    uiseams::UiSeams& ui = uiseams::Ui();
    HCURSOR arrow = (HCURSOR)LoadImageW(NULL, MAKEINTRESOURCEW(32512), IMAGE_CURSOR, 0, 0, LR_SHARED | LR_DEFAULTSIZE);
    if (arrow == NULL)
        arrow = (HCURSOR)(UINT_PTR)65553;
    RECT client = {};
    GetClientRect(window, &client);
    MapWindowPoints(window, NULL, reinterpret_cast<POINT*>(&client), 2);
    POINT centre = RectCentre(client);
    ui.SetCursorPos(centre.x, centre.y);
    LONG width = client.right - client.left, height = client.bottom - client.top;
    LONG radius = (width < height ? width : height) / 2;
    if (radius < 1)
        return false;
    // The pause gives the window time to set its cursor. GetCursor can see that cursor because
    // attachThread has joined the two threads' input states.
    auto probe = [&](LONG x, LONG y) {
        kof::SendRecord(AbsoluteMove(POINT{x, y}, 65535));
        Sleep(1);
        return ui.GetCursor() == arrow;
    };
    for (LONG r = 0; r < radius; r += 4) {
        // For r = 8 this is sqrt(32), cut to 5, so d runs through -8, -3, 2 and 7. For r = 0 it is
        // 0, which would keep the inner loop from ending, hence the minimum of 1.
        LONG step = (LONG)sqrt((double)(r * r / 2));
        if (step < 1)
            step = 1;
        for (LONG d = -r; d <= r; d += step) {
            if (probe(centre.x + d, centre.y - d) || (d != 0 && probe(centre.x + d, centre.y + d)))
                return true;
        }
    }
    return false;
}
