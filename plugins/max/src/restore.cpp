// Captured camera and spot states, their undo records and the temporary camera.
#include "restore.h"
#include <math.h>
#include "holdguard.h"
#include "uiseams/uiseams.h"

namespace {

// The field of view given to the temporary camera of an orthographic view zoomed out
// beyond 2 radians: a quarter turn, halved.
const float kTemporaryFov = (float)(asin(1.0) / 2.0);

// Puts a node at the saved transform: moved to the saved position, then turned about it;
// a node that looks at a target takes the angle negated.
void PlaceNode(Interface* core, INode* node, const Matrix3& saved, bool targeted)
{
    // Reads the transform before the move. The move changes only the position, so the rotation
    // part of current is still right for the turn computed after it.
    const TimeValue t = core->GetTime();
    const Matrix3 current = node->GetObjectTM(t);
    // The identity axis makes the difference of the two positions a world-space offset. The node
    // has to arrive first, because the turn below pivots on the saved position and would swing a
    // node standing elsewhere around it.
    node->Move(t, Matrix3(), saved.GetTrans() - current.GetTrans(), FALSE, TRUE, 0, FALSE);
    // Transforms multiply row vectors from the left, so current times Inverse(current) times saved
    // gives saved: this product is the turn still missing.
    const AngAxis turn = MatrixAngAxis(Inverse(RotationPart(current)) * RotationPart(saved));
    if (turn.angle != 0.0f)
        node->Rotate(t, TransMatrix(saved.GetTrans()), AngAxis(turn.axis, targeted ? -turn.angle : turn.angle), FALSE,
                     TRUE, 0, FALSE);
}

// Evaluates the node at the current time, so the object tested is the result of its whole stack. A
// null node and a node of another kind both give NULL, which the callers take as nothing to do;
// the superclass test is what makes the cast valid.
CameraObject* CameraOf(Interface* core, INode* node)
{
    Object* object = node != NULL ? node->EvalWorldState(core->GetTime()) : NULL;
    return object != NULL && object->SuperClassID() == CAMERA_CLASS_ID ? static_cast<CameraObject*>(object) : NULL;
}

GenLight* LightOf(Interface* core, INode* node)
{
    Object* object = node != NULL ? node->EvalWorldState(core->GetTime()) : NULL;
    return object != NULL && object->SuperClassID() == LIGHT_CLASS_ID ? static_cast<GenLight*>(object) : NULL;
}

}  // namespace

// --- the camera's state

bool CKvoCameraState::Capture(INode* node)
{
    CameraObject* camera = CameraOf(m_pCore, node);
    if (camera == NULL)
        return false;
    const TimeValue t = m_pCore->GetTime();
    // Must precede the evaluation, which supplies m_fTargetDistance: the distance has to be
    // brought up to date with the node first.
    camera->UpdateTargDistance(t, node);
    CameraState state = {};
    Interval valid;
    camera->EvalCameraState(t, valid, &state);
    m_nPerspective = !state.isOrtho;
    m_fFov = state.fov;
    m_fTargetDistance = state.tdist;
    m_fNear = state.hither;
    m_fFar = state.yon;
    // For example a field of view of a quarter turn at distance 200 gives 1 x 200 x 0.005 = 1.
    m_fViewWidth = tanf(m_fFov / 2.0f) * m_fTargetDistance * 0.005f;
    m_tm = node->GetObjectTM(t);
    return true;
}

void CKvoCameraState::Capture(ViewExp* view)
{
    // Read first, because the orthographic field of view below divides by it.
    m_fTargetDistance = view->GetFocalDist();
    m_nPerspective = view->IsPerspView() ? 1 : 0;
    // An orthographic view reports a zoom scale rather than an angle, so the angle that spans the
    // same width at the focal distance is computed. With scale 1 and distance 200 it is 2 x
    // atan(1), about 1.57, and the view width in the next line comes out as the scale again, 1.
    m_fFov = m_nPerspective ? view->GetFOV() : 2.0f * atanf(200.0f * view->GetFOV() / m_fTargetDistance);
    m_fViewWidth = tanf(m_fFov / 2.0f) * m_fTargetDistance * 0.005f;
    int perspective = 0;
    // The local flag only receives the graphics window's answer; m_nPerspective keeps the one from
    // which the field of view was computed. The matrix goes to m_tm, which Apply uses as the
    // node's transform.
    view->getGW()->getCameraMatrix(NULL, &m_tm, &perspective, &m_fNear, &m_fFar);
}

void CKvoCameraState::Apply(INode* node)
{
    CameraObject* camera = CameraOf(m_pCore, node);
    if (camera == NULL)
        return;
    const TimeValue t = m_pCore->GetTime();
    // Keeps the changes below from recording undo steps of their own, as Apply also runs from
    // within Restore and Redo. The early return lies before this line, so Suspend and Resume stay
    // paired.
    theHold.Suspend();
    camera->SetOrtho(!m_nPerspective);
    camera->SetFOV(t, m_fFov);
    camera->SetClipDist(t, CAM_HITHER_CLIP, m_fNear);
    camera->SetClipDist(t, CAM_YON_CLIP, m_fFar);
    // A targeted camera's distance follows from where its target node stands, so only the other
    // types get the saved one.
    if (camera->Type() != TARGETED_CAMERA)
        camera->SetTDist(t, m_fTargetDistance);
    PlaceNode(m_pCore, node, m_tm, camera->Type() == TARGETED_CAMERA);
    theHold.Resume();
}

// --- the spot light's state

bool CKvoSpotState::Capture(INode* node)
{
    GenLight* light = LightOf(m_pCore, node);
    if (light == NULL)
        return false;
    const TimeValue t = m_pCore->GetTime();
    LightState state = {};
    Interval valid;
    light->EvalLightState(t, valid, &state);
    // Of the cone only the hotspot is kept; the falloff is neither captured nor put back by Apply.
    m_fValue = state.hotsize;
    m_fDistance = light->GetTDist(t);
    m_tm = node->GetObjectTM(t);
    return true;
}

void CKvoSpotState::Apply(INode* node)
{
    GenLight* light = LightOf(m_pCore, node);
    if (light == NULL)
        return;
    const TimeValue t = m_pCore->GetTime();
    theHold.Suspend();
    light->SetHotspot(t, m_fValue);
    // Spot and directional lights with a target are treated alike: their distance is left to the
    // target node, and PlaceNode negates the angle.
    const bool targeted = light->Type() == TSPOT_LIGHT || light->Type() == TDIR_LIGHT;
    if (!targeted)
        light->SetTDist(t, m_fDistance);
    PlaceNode(m_pCore, node, m_tm, targeted);
    theHold.Resume();
}

// The base class captures the node while it is constructed, so the record has to be made before
// the navigation first moves the node. The state to redo is taken later, by EndHold and again by
// Restore.
CKvoRestoreCamera::CKvoRestoreCamera(Interface* core, INode* node)
    : CKvoRestoreNode<CKvoCameraState>(core, node, KVO_M("KvoStudio Restore Camera"))
{
}

CKvoRestoreSpot::CKvoRestoreSpot(Interface* core, INode* node)
    : CKvoRestoreNode<CKvoSpotState>(core, node, KVO_M("KvoStudio Restore Spot"))
{
}

// --- the temporary camera

const MCHAR* TemporaryCameraName(int viewType)
{
    // Indexed by the view type: 0 gives "KvoStudio Left", 6 gives "KvoStudio User". Types 10 and
    // 11 have no entry and, like those outside 0 to 13, get the bare prefix below.
    static const MCHAR* const names[] = {
        KVO_M("KvoStudio Left"),   KVO_M("KvoStudio Right"),  KVO_M("KvoStudio Top"),
        KVO_M("KvoStudio Bottom"), KVO_M("KvoStudio Front"),  KVO_M("KvoStudio Back"),
        KVO_M("KvoStudio User"),   KVO_M("KvoStudio Perspective"), KVO_M("KvoStudio Camera"),
        KVO_M("KvoStudio Grid"),   NULL, NULL, KVO_M("KvoStudio Spot"), KVO_M("KvoStudio Shape")};
    if (viewType >= 0 && viewType < (int)(sizeof(names) / sizeof(names[0])) && names[viewType] != NULL)
        return names[viewType];
    return KVO_M("KvoStudio ");
}

bool CKvoViewCamera::Create(HWND window, int flag)
{
    m_hWnd = window;
    m_nFlag = flag;
    ViewExp* view = m_pCore != NULL ? m_pCore->GetViewport(window) : NULL;
    if (view == NULL)
        return false;
    // Remembered before the camera takes over, since Remove returns the viewport to this type.
    m_nViewType = view->GetViewType();
    CKvoCameraState state(m_pCore);
    state.Capture(view);
    // Narrows the angle and moves the target distance so that the view width stays. With scale 1
    // at distance 100 the angle is 2 x atan(2), about 2.21; at the new angle the distance becomes
    // 200 / 0.414, about 483, and the width is 1 as before.
    if (!state.m_nPerspective && state.m_fFov > 2.0f) {
        state.m_fFov = kTemporaryFov;
        state.m_fTargetDistance = state.m_fViewWidth * 200.0f / tanf(state.m_fFov / 2.0f);
    }
    if (m_pNode == NULL) {
        EndMouseDrag(window);
        const DWORD flags = m_pCore->GetCreationFlags();
        // Bit 0x8 is off only while the node is created; it is put back below even when no camera
        // was made.
        if (flags & 0x8)
            m_pCore->SetCreationFlags(flags & ~(DWORD)0x8);
        Object* camera = m_pCore->CreateInstance(CAMERA_CLASS_ID, Class_ID(FREE_CAMERA_CLASS_ID, 0));
        m_pNode = camera != NULL ? m_pCore->CreateObjectNode(camera) : NULL;
        if (m_pNode != NULL) {
            m_pNode->SetName(TemporaryCameraName(m_nViewType));
            // The camera gets the view's state before the viewport looks through it, so the
            // picture does not jump when it is attached.
            state.Apply(m_pNode);
            theHold.Suspend();
            view->SetViewCamera(m_pNode);
            theHold.Resume();
            Redraw(REDRAW_INTERACTIVE);
        }
        if (flags & 0x8)
            m_pCore->SetCreationFlags(flags);
    }
    m_pCore->ReleaseViewport(view);
    return m_pNode != NULL;
}

// A drag the user had begun in the viewport ends before the camera takes the view over.
void CKvoViewCamera::EndMouseDrag(HWND window)
{
    uiseams::UiSeams& ui = uiseams::Ui();
    POINT point = {0, 0};
    // Button messages carry client coordinates, so the screen position is converted before it is
    // packed.
    ui.GetCursorPos(&point);
    ::ScreenToClient(window, &point);
    WPARAM keys = 0;
    if (ui.GetKeyState(VK_SHIFT) & 0x8000)
        keys |= MK_SHIFT;
    if (ui.GetKeyState(VK_CONTROL) & 0x8000)
        keys |= MK_CONTROL;
    // Only the first button found held is released, in the order left, middle, X1, X2. With none
    // held the message stays 0, WM_NULL, which does nothing when sent.
    UINT message = 0;
    if (ui.GetKeyState(VK_LBUTTON) & 0x8000) {
        message = WM_LBUTTONUP;
    } else if (ui.GetKeyState(VK_MBUTTON) & 0x8000) {
        message = WM_MBUTTONUP;
    } else if (ui.GetKeyState(VK_XBUTTON1) & 0x8000) {
        message = WM_XBUTTONUP;
        // The X button's number belongs in the high word, above the key flags: button 1 with Shift
        // gives 0x10004.
        keys |= MAKEWPARAM(0, XBUTTON1);
    } else if (ui.GetKeyState(VK_XBUTTON2) & 0x8000) {
        message = WM_XBUTTONUP;
        keys |= MAKEWPARAM(0, XBUTTON2);
    }
    KvoHoldGuard& guard = KvoHoldGuard::Instance();
    // The caller has the guard suspended, as CKvoViewMover::Begin does. It is lifted for this one
    // message, which is handled before SendMessageW returns, and suspended again afterwards.
    guard.Resume();
    ::SendMessageW(window, message, keys, MAKELPARAM(point.x, point.y));
    guard.Suspend();
}

void CKvoViewCamera::Remove()
{
    // Makes a second call harmless: the destructor calls Remove again after an explicit one.
    if (m_pNode == NULL || m_pCore == NULL)
        return;
    ViewExp* view = m_pCore->GetViewport(m_hWnd);
    if (view != NULL) {
        // The viewport is reset only while it still looks through this camera; a view switched
        // meanwhile is left as it is.
        if (view->GetViewCamera() == m_pNode) {
            theHold.Suspend();
            SetViewType(m_hWnd, m_nViewType);
            // Needed besides the type switch, because SetViewType does nothing for types without a
            // command.
            view->SetViewCamera(NULL);
            theHold.Resume();
        }
        m_pCore->ReleaseViewport(view);
    }
    // Asked for while the camera node still exists.
    INode* target = m_pNode->GetTarget();
    if (target != NULL)
        m_pCore->DeleteNode(target, FALSE);
    m_pCore->DeleteNode(m_pNode, FALSE);
    m_pNode = NULL;
    Redraw(REDRAW_INTERACTIVE);
}
