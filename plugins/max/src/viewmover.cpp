// The view mover: picks the mover for what the viewport looks through, gives a viewport
// without camera a temporary one, and brackets the navigation's undo.
#include "holdguard.h"
#include "movers.h"
#include "plugin.h"
#include "resource.h"

CKvoViewMover::~CKvoViewMover()
{
    // Calls End only when something is still open, so an abandoned navigation gives back its
    // camera, its undo group and its entry in the guard.
    if (m_pMover != NULL || m_pCamera != NULL || m_bSuper || m_bEntered)
        End();
}

void CKvoViewMover::Apply(void (KvoStudioSettings::*store)(int), void (CKvoMover::*forward)(int), int value)
{
    (m_settings.*store)(value);
    // The value is stored even without a mover; Begin hands m_settings to the next one it creates.
    if (m_pMover != NULL)
        (m_pMover->*forward)(value);
}

// Auto-key stays off in a temporary camera's navigation.
void CKvoViewMover::SetAutoKey(int value)
{
    // Stored in either case, so a later navigation of a real camera uses it.
    m_settings.SetAutoKey(value);
    if (m_pMover != NULL && m_pCamera == NULL)
        m_pMover->SetAutoKey(value);
}

void CKvoViewMover::SetCameraMode(int value)
{
    Apply(&KvoStudioSettings::SetCameraMode, &CKvoMover::SetCameraMode, value);
}

void CKvoViewMover::SetDominant(int value) { Apply(&KvoStudioSettings::SetDominant, &CKvoMover::SetDominant, value); }

void CKvoViewMover::SetDisableRolling(int value)
{
    Apply(&KvoStudioSettings::SetDisableRolling, &CKvoMover::SetDisableRolling, value);
}

void CKvoViewMover::SetMoveObjects(int value)
{
    Apply(&KvoStudioSettings::SetMoveObjects, &CKvoMover::SetMoveObjects, value);
}

void CKvoViewMover::SetPivot(int value) { Apply(&KvoStudioSettings::SetPivot, &CKvoMover::SetPivot, value); }

void CKvoViewMover::SetAlignAxes(int value)
{
    Apply(&KvoStudioSettings::SetAlignAxes, &CKvoMover::SetAlignAxes, value);
}

bool CKvoViewMover::Begin(HWND window)
{
    m_hWnd = window;
    ViewExp* view = m_pCore != NULL ? m_pCore->GetViewport(window) : NULL;
    if (view == NULL)
        return false;
    KvoHoldGuard& guard = KvoHoldGuard::Instance();
    const TimeValue t = m_pCore->GetTime();
    INode* spot = view->GetViewSpot();
    INode* camera = view->GetViewCamera();
    bool ok = true;
    // With nothing to look through, a temporary camera is made under a suspended guard, which
    // keeps its creation apart from the user's undo. Otherwise one undo group is opened for the
    // navigation, unless the guard already counts an active one.
    if (spot == NULL && camera == NULL) {
        guard.Enter();
        m_bEntered = true;
        guard.Suspend();
        m_pCamera = new CKvoViewCamera(m_pCore);
        ok = m_pCamera->Create(window, 0);
        camera = m_pCamera->GetNode();
    } else if (guard.ActiveCount() == 0) {
        theHold.SuperBegin();
        m_bSuper = true;
    }
    // When ok holds without a spot, camera is not null: it is either the viewport's own or the one
    // Create reported as made.
    if (ok && spot == NULL) {
        Object* object = camera->EvalWorldState(t);
        CameraObject* cam =
            object != NULL && object->SuperClassID() == CAMERA_CLASS_ID ? static_cast<CameraObject*>(object) : NULL;
        CameraState state = {};
        Interval valid;
        if (cam != NULL)
            cam->EvalCameraState(t, valid, &state);
        // The order decides: an orthographic camera looking along an axis gets the aligned mover
        // even when it has a target. A node whose object is no camera falls through to the free
        // camera mover.
        if (cam != NULL && state.isOrtho && IsAxisAligned(camera->GetObjectTM(t)))
            m_pMover = new CKvoAlignedCameraMover(m_pCore, m_settings);
        else if (cam != NULL && cam->Type() == TARGETED_CAMERA)
            m_pMover = new CKvoTargetCameraMover(m_pCore, m_settings);
        else
            m_pMover = new CKvoFreeCameraMover(m_pCore, m_settings);
    } else if (ok) {
        Object* object = spot->EvalWorldState(t);
        // An object that is no light gives -1 and thereby the mover for spots without a target.
        const int type = object != NULL && object->SuperClassID() == LIGHT_CLASS_ID
                             ? static_cast<GenLight*>(object)->Type()
                             : -1;
        if (type == TSPOT_LIGHT || type == TDIR_LIGHT)
            m_pMover = new CKvoTargetSpotMover(m_pCore, m_settings);
        else
            m_pMover = new CKvoSpotMover(m_pCore, m_settings);
    }
    m_pCore->ReleaseViewport(view);
    if (ok) {
        // Has to come before the mover begins, so that no keys are set for a camera that is soon
        // deleted.
        if (m_pCamera != NULL)
            m_pMover->SetAutoKey(0);
        ok = m_pMover->Begin(window);
    }
    // Pairs with the Suspend made for the temporary camera. The entry itself stays until End
    // leaves the guard.
    if (m_bEntered)
        guard.Resume();
    // Takes back whatever was set up before the failure, so a failed Begin leaves no camera or
    // group behind.
    if (!ok)
        End();
    return ok;
}

int CKvoViewMover::Motion(Point3 T, Point3 R)
{
    if (!IsValid())
        return 0;
    KvoHoldGuard& guard = KvoHoldGuard::Instance();
    guard.Suspend();
    const int result = m_pMover->Motion(T, R);
    guard.Resume();
    return result;
}

void CKvoViewMover::End()
{
    KvoHoldGuard& guard = KvoHoldGuard::Instance();
    guard.Suspend();
    // The mover ends while its camera node still exists; only then is the temporary camera
    // removed.
    if (m_pMover != NULL)
        m_pMover->End();
    if (m_pCamera != NULL) {
        m_pCamera->Remove();
        delete m_pCamera;
        m_pCamera = NULL;
    }
    delete m_pMover;
    m_pMover = NULL;
    if (m_bSuper && !guard.IsSuspended())
        theHold.SuperAccept(LoadResourceText(IDS_KVO_UNDO_CAMERA));
    m_bSuper = false;
    guard.Resume();
    // Leaves only what Begin entered. With the flags and pointers cleared, a repeated End finds
    // nothing more to close.
    if (m_bEntered)
        guard.Leave();
    m_bEntered = false;
}

int CKvoViewMover::ShowStandardView(HWND window, int type)
{
    // Copied because Begin overwrites m_hWnd, and the navigation has to return to this window.
    const HWND own = m_hWnd;
    const bool other = window != own;
    if (other) {
        End();
        Begin(window);
    }
    KvoHoldGuard& guard = KvoHoldGuard::Instance();
    guard.Suspend();
    // A Begin that failed on the other window leaves no mover; the result is then 0.
    const int result = m_pMover != NULL ? m_pMover->ShowStandardView(type) : 0;
    guard.Resume();
    // The visit to the other window is closed and the navigation starts afresh on its own.
    if (other) {
        End();
        Begin(own);
    }
    return result;
}
