// CKvoStudio's motion: which navigation each device event drives, its start and end,
// and mouse emulation where no 3D view can be navigated.
#include "kvostudio.h"
#include "movers.h"
#include "uiseams/uiseams.h"

// The last 3D window wins only while LockTo3DView is set; when the tracker has none, the active
// window is used as it is without the lock.
HWND CKvoStudio::MotionWindow()
{
    HWND window = m_settings.LockTo3DView ? m_tracker.Last3D() : NULL;
    return window != NULL ? window : m_tracker.Active();
}

// Works in two steps: the first switch-free part decides which state the event calls for, the
// switch then starts, continues or ends a navigation to match. The result is 1 on every path, also
// after an exception.
int CKvoStudio::OnMotion(CKvoEvent& event)
{
    try {
        if (m_pCore == NULL)
            return 1;
        const Point3 T(event.GetAxis(0), event.GetAxis(1), event.GetAxis(2));
        const Point3 R(event.GetAxis(3), event.GetAxis(4), event.GetAxis(5));
        int action = STATE_IDLE;
        // A ZERO event keeps STATE_IDLE and so falls through to EndNavigation.
        if (event.m_nType != CKvoEvent::ZERO) {
            const HWND window = MotionWindow();
            // A mover that is no longer valid gets no more motion: this event ends it, and the
            // next one can start afresh.
            if (m_pNavigation != NULL && !m_pNavigation->IsValid()) {
                action = STATE_IDLE;
            } else {
                // With MoveObjects on, a selection takes precedence and the viewport's type is not
                // examined.
                if (m_settings.MoveObjects && m_pCore->GetSelNodeCount() > 0) {
                    action = STATE_OBJECT;
                } else {
                    ViewExp* view = m_pCore->GetViewport(window);
                    bool threeD = CKvoViewBase::Is3DView(view);
                    if (view != NULL)
                        m_pCore->ReleaseViewport(view);
                    // A view that is not 3D is first switched to VIEW_PERSP_USER and asked again.
                    // Mouse emulation is the fallback when it still does not count as 3D.
                    if (!threeD) {
                        SetViewType(window, VIEW_PERSP_USER);
                        view = m_pCore->GetViewport(window);
                        threeD = CKvoViewBase::Is3DView(view);
                        if (view != NULL)
                            m_pCore->ReleaseViewport(view);
                    }
                    action = threeD ? STATE_VIEW : STATE_MOUSE;
                }
                // A running navigation never changes its kind or window midway. If objects get
                // selected during STATE_VIEW, this event ends the view navigation and the next
                // starts STATE_OBJECT. The test must precede the assignment of m_hLastViewport, or
                // a change of window would go unnoticed.
                if (m_nState != STATE_IDLE && (action != m_nState || window != m_hLastViewport))
                    action = STATE_IDLE;
                m_hLastViewport = window;
            }
        }
        switch (action) {
        case STATE_VIEW:
        case STATE_OBJECT:
            // The event that starts a navigation moves nothing; its T and R are dropped and motion
            // begins with the following event.
            if (m_pNavigation != NULL) {
                m_pNavigation->Motion(T, R);
                Redraw(REDRAW_INTERACTIVE);
            } else {
                Redraw(REDRAW_BEGIN);
                // On failure REDRAW_END balances the REDRAW_BEGIN above, and the state stays idle
                // so that the next event tries again.
                if (StartNavigation(action, m_hLastViewport))
                    m_nState = action;
                else
                    Redraw(REDRAW_END);
            }
            break;
        case STATE_MOUSE:
            if (m_nState == STATE_IDLE) {
                if (StartMouseEmulation(2))
                    m_nState = STATE_MOUSE;
            } else if (m_nState == STATE_MOUSE) {
                MouseEmulationMove(T, R);
                Redraw(REDRAW_INTERACTIVE);
            }
            break;
        default:
            EndNavigation(true);
            break;
        }
    } catch (...) {
    }
    return 1;
}

// Expects m_pNavigation to be null, since it is overwritten. The mover becomes the studio's only
// once Begin succeeds; EndNavigation deletes it later.
bool CKvoStudio::StartNavigation(int action, HWND window)
{
    CKvoMover* mover = NULL;
    if (action == STATE_VIEW)
        mover = new CKvoViewMover(m_pCore, m_settings);
    else
        mover = new CKvoObjectMover(m_pCore, m_settings);
    if (!mover->Begin(window)) {
        delete mover;
        return false;
    }
    m_pNavigation = mover;
    return true;
}

// Usable in any state: with nothing running it only sets STATE_IDLE. A mover gets End before it is
// deleted, and mouse emulation is wound up without a redraw.
void CKvoStudio::EndNavigation(bool redraw)
{
    if (m_pNavigation != NULL) {
        m_pNavigation->End();
        delete m_pNavigation;
        m_pNavigation = NULL;
        if (redraw)
            Redraw(REDRAW_END);
    } else if (m_nState == STATE_MOUSE) {
        StopMouseEmulation();
    }
    m_nState = STATE_IDLE;
}

int CKvoStudio::StopNavigation()
{
    // While the last notification is 20 the navigation keeps running. Otherwise it ends without
    // REDRAW_END.
    if (m_nLastNotification != 20)
        EndNavigation(false);
    return 1;
}

// --- mouse emulation

bool CKvoStudio::StartMouseEmulation(int selector)
{
    ViewExp* view = m_pCore != NULL ? m_pCore->GetActiveViewport() : NULL;
    if (view == NULL)
        return false;
    RECT rect = {0, 0, 0, 0};
    ::GetWindowRect(view->GetHWnd(), &rect);
    m_pCore->ReleaseViewport(view);
    POINT cursor = {0, 0};
    uiseams::Ui().GetCursorPos(&cursor);
    // The button press goes to whatever lies under the cursor, so emulation starts only with the
    // cursor inside the active viewport's window rectangle.
    if (cursor.x < rect.left || cursor.x > rect.right || cursor.y < rect.top || cursor.y > rect.bottom)
        return false;
    // The command mode has to be in place before the left button goes down, so that the drag is
    // handled by that mode.
    m_pCore->PushStdCommandMode(selector == 2 ? 202 : 200);
    m_ptMouseStart = cursor;
    EmulateMouse(1, true);
    return true;
}

void CKvoStudio::MouseEmulationMove(const Point3& T, const Point3& R)
{
    EmulateMouseMove((int)T.x, (int)T.y, (int)R.x, (int)R.y);
}

// Releases the left button, then makes a right click, the usual way to leave a viewport mode in
// 3ds Max. The cursor is put back first so that the click lands where the drag began, and once
// more at the end.
void CKvoStudio::StopMouseEmulation()
{
    uiseams::UiSeams& ui = uiseams::Ui();
    EmulateMouse(1, false);
    ui.SetCursorPos(m_ptMouseStart.x, m_ptMouseStart.y);
    EmulateMouse(4, true);
    EmulateMouseMove(0, 0, 0, 0);
    EmulateMouse(4, false);
    ui.SetCursorPos(m_ptMouseStart.x, m_ptMouseStart.y);
}

namespace {

// Without MOUSEEVENTF_ABSOLUTE, dx and dy are relative to the current cursor position. A time of 0
// lets the system supply the time stamp.
void SendMouse(DWORD flags, LONG dx, LONG dy)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = dx;
    input.mi.dy = dy;
    input.mi.mouseData = 0;
    input.mi.dwFlags = flags;
    input.mi.time = 0;
    input.mi.dwExtraInfo = (ULONG_PTR)::GetMessageExtraInfo();
    uiseams::Ui().SendInput(1, &input, sizeof(INPUT));
}

}  // namespace

void CKvoStudio::EmulateMouseMove(int x, int y, int rx, int ry)
{
    // Each term is divided and cut towards zero before they are combined: x = 95 and ry = -27 give
    // 9 + 2 = 11, while x = 9 and ry = -9 give 0.
    const int dx = x / 10 - ry / 10;
    // Positive dy moves the cursor down the screen, hence the minus signs: y = 40 with rx = 0
    // gives -4, which is upwards.
    const int dy = -(rx / 10) - y / 10;
    SendMouse(MOUSEEVENTF_MOVE, dx, dy);
}

// Button 1 is the left one and 4 the right one; other values send nothing.
void CKvoStudio::EmulateMouse(int button, bool down)
{
    DWORD flags = 0;
    if (button == 1)
        flags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    else if (button == 4)
        flags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
    else
        return;
    SendMouse(flags, 0, 0);
}
