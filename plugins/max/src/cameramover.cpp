// The camera and spot movers: a viewport's camera or spot light follows the device.
#include <math.h>
#include "holdguard.h"
#include "movers.h"
#include "plugin.h"
#include "resource.h"

namespace {

// Single precision, like the matrix and angle arithmetic it feeds.
const float kPi = 3.14159265358979f;

// The change of the field of view or the target distance per unit of travel.
float Growth(float x) { return expf(0.00025f * x); }

}  // namespace

// --- the camera mover

INode* CKvoCameraMover::FindNode(ViewExp* view)
{
    // A camera wins over a spot light; the result is NULL when the viewport looks through neither,
    // which makes Begin fail.
    INode* camera = view->GetViewCamera();
    return camera != NULL ? camera : view->GetViewSpot();
}

void CKvoCameraMover::LookThrough(ViewExp* view) { view->SetViewCamera(m_pNode); }

RestoreObj* CKvoCameraMover::MakeRecord() { return new CKvoRestoreCamera(m_pCore, m_pNode); }

const MCHAR* CKvoCameraMover::UndoName() { return LoadResourceText(IDS_KVO_UNDO_CAMERA); }

CameraObject* CKvoCameraMover::Camera()
{
    Object* object = m_pNode != NULL ? m_pNode->EvalWorldState(m_pCore->GetTime()) : NULL;
    // The node may be a spot light, since FindNode falls back to one, so the super class is
    // checked before the cast. Callers take NULL as no camera and leave the lens and target
    // distance alone.
    return object != NULL && object->SuperClassID() == CAMERA_CLASS_ID ? static_cast<CameraObject*>(object) : NULL;
}

bool CKvoCameraMover::Begin(HWND window)
{
    ViewExp* view = m_pCore != NULL ? m_pCore->GetViewport(window) : NULL;
    if (view == NULL)
        return false;
    m_pNode = FindNode(view);
    // Each viewport obtained from GetViewport is given back on the same path; only the window
    // handle is kept, and later calls look the viewport up again.
    m_pCore->ReleaseViewport(view);
    if (m_pNode == NULL)
        return false;
    m_hWnd = window;
    KvoHoldGuard& guard = KvoHoldGuard::Instance();
    // The undo entry is opened, filled with one record and closed before anything moves.
    // ApplyTransform then works with theHold suspended, so a long motion undoes as one step. While
    // the guard is suspended no entry is opened, Put deletes the record and Accept does nothing.
    if (!guard.IsSuspended())
        theHold.Begin();
    guard.Put(MakeRecord());
    guard.Accept(UndoName());
    return true;
}

void CKvoCameraMover::End()
{
    KvoHoldGuard::Instance().Accept(UndoName());
    SwitchNodeAxisModeOff();
}

bool CKvoCameraMover::IsValid()
{
    if (m_pNode == NULL || m_pCore == NULL)
        return false;
    // The lookup is only a probe: the mover stays valid as long as the window it began in still
    // yields a viewport.
    ViewExp* view = m_pCore->GetViewport(m_hWnd);
    if (view == NULL)
        return false;
    m_pCore->ReleaseViewport(view);
    return true;
}

bool CKvoCameraMover::EnsureNode()
{
    ViewExp* view = m_pCore != NULL ? m_pCore->GetViewport(m_hWnd) : NULL;
    if (view == NULL)
        return false;
    // The viewport may have been switched to another view since Begin. It is turned back to the
    // mover's node, with theHold suspended so that the switch leaves no undo record.
    if (FindNode(view) != m_pNode) {
        theHold.Suspend();
        LookThrough(view);
        theHold.Resume();
    }
    m_pCore->ReleaseViewport(view);
    return true;
}

int CKvoCameraMover::Motion(Point3 T, Point3 R)
{
    // Moving the selection needs no camera in the viewport, so this comes before EnsureNode. With
    // nothing selected the motion falls through to the camera.
    if (m_settings.MoveObjects && m_pCore->GetSelNodeCount() > 0)
        return MoveObjects(T, R);
    if (!EnsureNode())
        return 0;
    const TimeValue t = m_pCore->GetTime();
    // In mode 0 the scene seems to follow the device, so the camera has to go the opposite way in
    // both travel and turn.
    if (m_settings.CameraMode == 0) {
        T = -T;
        R = -R;
    }
    const Matrix3 N = m_pNode->GetObjectTM(t);
    // A remains the node's own frame unless the axes are aligned to a reference; the dominant
    // filter gets whichever of the two is in force.
    Matrix3 A = N;
    if (m_settings.AlignAxes) {
        GetReferenceMatrix(A, m_hWnd);
        AlignToReference(T, R, N, A);
    }
    if (m_settings.Dominant)
        DominantFilter(T, R, N, A);
    // Scaling follows the filters. The free camera's ApplyTransform divides this same translation
    // scale out again, so the two must stay in step.
    T = T * (float)GetTranslationScale(Point3());
    R = R * (float)GetRotationScale();
    // P has the node's axes but the pivot's position: T and R are read along the camera's own axes
    // while the turn goes round the pivot.
    Matrix3 P = N;
    P.SetTrans(GetPivot());
    if (m_settings.DisableRolling)
        RemoveRoll(P, R);
    ApplyTransform(t, P, R, T);
    if (m_settings.AutoKey)
        Step(m_pCore, t);
    return 1;
}

// Yaw about the world's vertical and pitch about the horizontal, without roll.
void CKvoCameraMover::RemoveRoll(const Matrix3& frame, Point3& R)
{
    // With row vectors, the third row of the inverse is the world's vertical seen in the frame's
    // axes. The cross product with the frame's z gives a horizontal axis square to the line of
    // sight; when u has no x part, the frame's own x axis already is that axis. R is then rebuilt
    // from its shares along these two axes, which drops the roll.
    const Point3 u = Normalize(Inverse(frame).GetRow(2));
    Point3 h(1.0f, 0.0f, 0.0f);
    if (fabsf(u.x) > 0.00001f)
        h = CrossProd(u, Point3(0.0f, 0.0f, 1.0f));
    h = Normalize(h);
    R = (Quat(u, DotProd(R, u)) * Quat(h, DotProd(R, h))).AngleAxisVector();
}

void CKvoCameraMover::MoveNode(TimeValue t, const Matrix3& axis, const Point3& T)
{
    m_pNode->Move(t, axis, T, FALSE, TRUE, 0, FALSE);
}

// A zero rotation turns nothing: the host gets no call with an axis of no direction.
void CKvoCameraMover::RotateNode(TimeValue t, const Matrix3& axis, const Point3& R)
{
    const float angle = R.Length();
    if (angle > 0.0f)
        m_pNode->Rotate(t, axis, AngAxis(Normalize(R), -angle), FALSE, TRUE, 0, FALSE);
}

void CKvoCameraMover::ApplyTransform(TimeValue t, const Matrix3& P, Point3 R, Point3 T)
{
    // Begin has already put the record that undoes the whole motion, so single steps must not add
    // their own. The turn comes before the move, and both use the axes of P as they were before
    // the turn.
    theHold.Suspend();
    RotateNode(t, P, R);
    MoveNode(t, P, T);
    theHold.Resume();
}

bool CKvoCameraMover::GetTarget(Matrix3& out)
{
    INode* target = m_pNode != NULL ? m_pNode->GetTarget() : NULL;
    if (target == NULL)
        return false;
    out = target->GetObjectTM(m_pCore->GetTime());
    return true;
}

float CKvoCameraMover::GetFocalDistance()
{
    CameraObject* camera = Camera();
    return camera != NULL ? camera->GetTDist(m_pCore->GetTime()) : 0.0f;
}

Point3 CKvoCameraMover::GetPivot()
{
    const Matrix3 N = m_pNode->GetObjectTM(m_pCore->GetTime());
    switch (m_settings.Pivot) {
    case 0: return N.GetTrans();
    // The camera looks along its negative z axis, so the pivot lies ahead of it. At (0, 0, 100)
    // with z pointing up and a focal distance of 40, the pivot is (0, 0, 60). A focal distance of
    // 0 leaves the pivot at the node.
    case 2: return N.GetTrans() + Normalize(-N.GetRow(2)) * GetFocalDistance();
    default: return GetSceneCentre();
    }
}

void CKvoCameraMover::ScaleTargetDistance(float x)
{
    CameraObject* camera = Camera();
    if (x == 0.0f || camera == NULL)
        return;
    const TimeValue t = m_pCore->GetTime();
    // Growth is exponential, so the distance keeps its sign and equal travel back restores it:
    // 1000 units give a factor of about 1.284, and -1000 units about 0.779.
    camera->SetTDist(t, camera->GetTDist(t) * Growth(x));
}

void CKvoCameraMover::ZoomFieldOfView(float x)
{
    CameraObject* camera = Camera();
    if (x == 0.0f || camera == NULL)
        return;
    const TimeValue t = m_pCore->GetTime();
    float fov = camera->GetFOV(t);
    if (camera->IsOrtho()) {
        ViewExp* view = m_pCore->GetViewport(m_hWnd);
        if (view != NULL) {
            fov = 2.0f * atanf(200.0f * view->GetFOV() / view->GetFocalDist());
            m_pCore->ReleaseViewport(view);
        }
    }
    // Growth scales the tangent of the half angle, not the angle, so the result stays below 180
    // degrees. From 90 degrees, travel of 1000 gives 2 * atan(1 * 1.284), about 104 degrees.
    camera->SetFOV(t, 2.0f * atanf(tanf(fov / 2.0f) * Growth(x)));
}

int CKvoCameraMover::ShowStandardView(int type)
{
    if (!EnsureNode())
        return 1;
    Point3 axis;
    float angle = 0.0f;
    switch (type) {
    case 0: axis = Point3(0.0f, 1.0f, 0.0f); angle = kPi / 2; break;
    case 1: axis = Point3(0.0f, 1.0f, 0.0f); angle = -kPi / 2; break;
    case 2: axis = Point3(1.0f, 0.0f, 0.0f); angle = kPi / 2; break;
    case 3: axis = Point3(1.0f, 0.0f, 0.0f); angle = -kPi / 2; break;
    case 4: axis = Point3(1.0f, 0.0f, 0.0f); angle = 0.0f; break;
    case 5: axis = Point3(0.0f, 1.0f, 0.0f); angle = kPi; break;
    default: return 0;
    }
    const TimeValue t = m_pCore->GetTime();
    Matrix3 F;
    if (GetTarget(F)) {
        // Scale is stripped here and from the node below, so that r is a plain distance and D
        // holds only a turn and a shift.
        F.NoScale();
    } else {
        F = RotationMatrix(Point3(1.0f, 0.0f, 0.0f), kPi / 2);
        F.SetTrans(GetSceneCentre());
    }
    Matrix3 node = m_pNode->GetObjectTM(t);
    node.NoScale();
    const Matrix3 relative = node * Inverse(F);
    const float r = relative.GetTrans().Length();
    // D is the step from the present placement to the wanted one, in the axes of F: relative * D
    // equals the shift by r followed by the view's turn. For type 4 with r = 50 the camera ends at
    // (0, 0, 50) in F, looking back at its origin, so the distance is kept.
    const Matrix3 D = Inverse(relative) * TransMatrix(Point3(0.0f, 0.0f, r)) * RotationMatrix(axis, -angle);
    const AngAxis turn = MatrixAngAxis(D);
    ApplyTransform(t, F, turn.axis * -turn.angle, D.GetTrans());
    return 1;
}

// --- the free and the aligned camera

void CKvoFreeCameraMover::ApplyTransform(TimeValue t, const Matrix3& P, Point3 R, Point3 T)
{
    bool perspective = true;
    ViewExp* view = m_pCore->GetViewport(m_hWnd);
    if (view != NULL) {
        perspective = view->IsPerspView() != FALSE;
        m_pCore->ReleaseViewport(view);
    }
    float zoom = 0.0f;
    if (!perspective) {
        // Without perspective, moving along the line of sight would not change the picture's size,
        // so that travel becomes a zoom. Dividing by the scale undoes Motion's factor, because
        // Growth expects unscaled travel. In a perspective view zoom stays 0 and ZoomFieldOfView
        // returns at once.
        zoom = (float)(T.z / GetTranslationScale(Point3()));
        T.z = 0.0f;
    }
    CKvoCameraMover::ApplyTransform(t, P, R, T);
    theHold.Suspend();
    ZoomFieldOfView(zoom);
    theHold.Resume();
}

void CKvoAlignedCameraMover::ApplyTransform(TimeValue t, const Matrix3& P, Point3, Point3 T)
{
    // The turn is dropped, so an aligned camera keeps its direction and can only pan and zoom.
    CKvoFreeCameraMover::ApplyTransform(t, P, Point3(), T);
}

// --- the target movers

bool BeginTargetMotion(CKvoCameraMover& mover, KvoStudioSettings& settings)
{
    Matrix3 target;
    if (!mover.GetTarget(target)) {
        mover.End();
        return false;
    }
    settings.Pivot = 2;
    return true;
}

void ApplyTargetMotion(CKvoCameraMover& mover, TimeValue t, const Matrix3& P, const Point3& R, const Point3& T)
{
    INode* node = mover.GetNode();
    Matrix3 target;
    if (node == NULL || !mover.GetTarget(target))
        return;
    const Matrix3 N = node->GetObjectTM(t);
    float dz = T.z;
    const float distance = (target.GetTrans() - N.GetTrans()).Length();
    // The camera may not come nearer to the target than 1 unit or pass through it. At distance 10
    // with T.z = -12 the sum is -2, so dz becomes -9 and 1 unit remains. The x and y parts of T
    // are not used.
    if (distance + dz < 1.0f)
        dz = 1.0f - distance;
    const Matrix3 next =
        TransMatrix(Point3(0.0f, 0.0f, dz)) * N * Inverse(P) * RotationMatrix(Normalize(R), R.Length()) * P;
    theHold.Suspend();
    node->Move(t, Matrix3(), next.GetTrans() - N.GetTrans(), FALSE, TRUE, 0, FALSE);
    // The turn that leads from the old orientation to the new one in world axes. It is applied
    // about the position just reached, so it does not shift the node again.
    const AngAxis turn = MatrixAngAxis(Inverse(RotationPart(N)) * RotationPart(next));
    if (turn.angle != 0.0f)
        node->Rotate(t, TransMatrix(next.GetTrans()), AngAxis(turn.axis, -turn.angle), FALSE, TRUE, 0, FALSE);
    theHold.Resume();
}

// --- the spot movers

INode* CKvoSpotMover::FindNode(ViewExp* view) { return view->GetViewSpot(); }

void CKvoSpotMover::LookThrough(ViewExp* view) { view->SetViewSpot(m_pNode); }

RestoreObj* CKvoSpotMover::MakeRecord() { return new CKvoRestoreSpot(m_pCore, m_pNode); }

const MCHAR* CKvoSpotMover::UndoName() { return LoadResourceText(IDS_KVO_UNDO_SPOT); }

float CKvoSpotMover::GetFocalDistance()
{
    Object* object = m_pNode != NULL ? m_pNode->EvalWorldState(m_pCore->GetTime()) : NULL;
    if (object == NULL || object->SuperClassID() != LIGHT_CLASS_ID)
        return 0.0f;
    // The cast relies on the super class check above; a node that is no light reports 0, as the
    // camera version does.
    return static_cast<GenLight*>(object)->GetTDist(m_pCore->GetTime());
}
