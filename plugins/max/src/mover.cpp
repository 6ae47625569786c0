// The animation stepper and the object mover with the steps every mover shares.
#include <math.h>
#include "holdguard.h"
#include "movers.h"
#include "plugin.h"
#include "resource.h"

namespace {

// The factor of the translation and the rotation: a single-precision value, widened.
const double kFactor = (double)0.000512f;

}  // namespace

// --- the animation stepper

CKvoAnimationStepper::CKvoAnimationStepper(Interface* core) : m_tLast(core != NULL ? core->GetTime() : 0) {}

void CKvoAnimationStepper::Step(Interface* core, TimeValue t)
{
    // The last step stored the time it set, so a different t means the host's time was changed
    // elsewhere, and the part of a frame gathered so far is dropped.
    if (t != m_tLast) {
        m_dAccumulated = 0.0;
        m_tLast = t;
    }
    if (!core->InAnimateMode())
        return;
    m_dAccumulated += 1000.0 / m_dStepsPerSecond;
    const int ticks = core->GetTicksPerFrame();
    // At 4800 ticks per second a tick lasts 0.2083 ms. With 160 ticks a frame is 33.3 ms: the
    // first call gathers 20 ms and returns, the second reaches 40, steps and keeps 6.7.
    const double frame = ticks * 0.20833333333333334;
    if (m_dAccumulated <= frame)
        return;
    do
        m_dAccumulated -= frame;
    while (m_dAccumulated > frame);
    if (m_tLast < core->GetAnimRange().End()) {
        m_tLast += ticks;
        core->SetTime(m_tLast);
    } else {
        core->SetAnimateButtonState(FALSE);
    }
}

// --- the object mover

CKvoObjectMover::CKvoObjectMover(Interface* core, const KvoStudioSettings& settings)
    : CKvoMover(core, settings), m_dTranslationFactor(kFactor), m_dRotationFactor(kFactor)
{
    m_nKind = 1;
    // The stepper is a virtual base, built here with its default null core and so with time 0.
    // Without this line the first Step would take any other host time for a change.
    m_tLast = core != NULL ? core->GetTime() : 0;
}

CKvoObjectMover::~CKvoObjectMover() { SwitchNodeAxisModeOff(); }

void CKvoObjectMover::SetDominant(int value)
{
    CKvoMover::SetDominant(value);
    if (!value)
        SwitchNodeAxisModeOff();
}

void CKvoObjectMover::SwitchNodeAxisModeOff()
{
    if (m_bNodeAxisMode && m_pCore != NULL)
        m_pCore->SetNodeAxisMode(FALSE);
    m_bNodeAxisMode = false;
}

bool CKvoObjectMover::Begin(HWND window)
{
    m_hWnd = window;
    // While the guard is suspended no hold is opened; m_bHolding records this, so that End accepts
    // only a hold begun here.
    if (!KvoHoldGuard::Instance().IsSuspended()) {
        theHold.Begin();
        m_bHolding = true;
    }
    return true;
}

void CKvoObjectMover::End()
{
    if (m_bHolding && theHold.Holding())
        theHold.Accept(LoadResourceText(IDS_KVO_UNDO_OBJECT));
    m_bHolding = false;
    SwitchNodeAxisModeOff();
}

int CKvoObjectMover::Motion(Point3 T, Point3 R) { return MoveObjects(T, R); }

double CKvoObjectMover::GetTranslationScale(const Point3& point)
{
    const float scale = GetViewScale(m_hWnd, point);
    // The floor of 10 keeps motion from dying out at small scales: 4 counts as 10 and gives
    // 0.00512, while 250 gives 0.128.
    return (scale > 10.0f ? scale : 10.0f) * m_dTranslationFactor;
}

// The device's axes are the reference frame's: from A's axes into N's (applied to row
// vectors, A's rotation first, then the inverse of N's).
void CKvoObjectMover::AlignToReference(Point3& T, Point3& R, const Matrix3& N, const Matrix3& A)
{
    const Matrix3 M = RotationPart(A) * Inverse(RotationPart(N));
    T = VectorTransform(T, M);
    R = VectorTransform(R, M);
}

// The components compare in A's axes: from N's axes into A's and back.
void CKvoObjectMover::DominantFilter(Point3& T, Point3& R, const Matrix3& N, const Matrix3& A)
{
    const Matrix3 M = RotationPart(N) * Inverse(RotationPart(A));
    Point3 t = VectorTransform(T, M), r = VectorTransform(R, M);
    float* components[6] = {&t.x, &t.y, &t.z, &r.x, &r.y, &r.z};
    // Translation and rotation compete by absolute value, and a tie keeps the earlier component:
    // of t (3, -8, 1) and r (2, 8, 0) only t.y = -8 stays.
    int keep = 0;
    for (int i = 1; i < 6; ++i)
        if (fabsf(*components[i]) > fabsf(*components[keep]))
            keep = i;
    for (int i = 0; i < 6; ++i)
        if (i != keep)
            *components[i] = 0.0f;
    const Matrix3 back = Inverse(M);
    T = VectorTransform(t, back);
    R = VectorTransform(r, back);
}

Point3 CKvoObjectMover::GetSceneCentre()
{
    const int count = m_pCore->GetSelNodeCount();
    if (count <= 0)
        return Point3();
    if (m_pCore->GetCoordCenter() == 1)
        return m_pCore->GetTransformAxis(m_pCore->GetSelNode(0), 0).GetTrans();
    Point3 sum;
    for (int i = 0; i < count; ++i)
        sum += m_pCore->GetTransformAxis(m_pCore->GetSelNode(i), 0).GetTrans();
    return sum * (1.0f / (float)count);
}

// The view axis of the frame, in the frame's own axes.
static Point3 ViewAxis(const Matrix3& frame) { return Inverse(frame).GetRow(2); }

void CKvoObjectMover::RemoveRoll(const Matrix3& frame, Point3& R)
{
    // Row 2 of the inverse is the world's Z axis written in the frame's axes, and R is projected
    // onto it. In an unturned frame R (2, 3, 4) becomes (0, 0, 4).
    const Point3 u = ViewAxis(frame);
    R = u * DotProd(R, u);
}

int CKvoObjectMover::MoveObjects(Point3 T, Point3 R)
{
    if (!EnsureNode())
        return 0;
    const TimeValue t = m_pCore->GetTime();
    Matrix3 V;
    ViewExp* view = m_pCore->GetViewport(m_hWnd);
    if (view != NULL) {
        view->GetAffineTM(V);
        m_pCore->ReleaseViewport(view);
    }
    const Matrix3 W = Inverse(V);
    const int count = m_pCore->GetSelNodeCount();
    if (count <= 0)
        return 0;
    const bool shared = m_pCore->GetCoordCenter() == 1;
    Matrix3 axis = m_pCore->GetTransformAxis(m_pCore->GetSelNode(0), 0);
    if (m_settings.AlignAxes) {
        // from the axis matrix's axes into the view's, in which the nodes move
        const Matrix3 M = RotationPart(axis) * RotationPart(V);
        T = VectorTransform(T, M);
        R = VectorTransform(R, M);
    }
    for (int i = 0; i < count; ++i) {
        INode* node = m_pCore->GetSelNode(i);
        if (node == NULL)
            continue;
        if (!shared)
            axis = m_pCore->GetTransformAxis(node, 0);
        // Each node works on its own copies, so its locks and filter do not reach the next one.
        // Locked components go first and add nothing to the dominant choice.
        Point3 t1 = T, r1 = R;
        for (int a = 0; a < 3; ++a) {
            if (node->GetTransformLock(INODE_LOCKPOS, a))
                t1[a] = 0.0f;
            if (node->GetTransformLock(INODE_LOCKROT, a))
                r1[a] = 0.0f;
        }
        if (m_settings.Dominant) {
            if (m_pCore->GetRefCoordSys() == 4 && !m_pCore->GetNodeAxisMode()) {
                m_pCore->SetNodeAxisMode(TRUE);
                m_bNodeAxisMode = true;
            }
            DominantFilter(t1, r1, W, axis);
        }
        // Scaling follows the filter, which compares the unscaled values. The view scale is taken
        // at one point for all nodes, so equal input moves them equally far.
        t1 = t1 * (float)GetTranslationScale(Point3());
        r1 = r1 * (float)GetRotationScale();
        // The axis is read again because node axis mode may have been switched on just above,
        // after the first reading.
        if (m_pCore->GetNodeAxisMode())
            axis = m_pCore->GetTransformAxis(node, 0);
        Matrix3 P = W;
        P.SetTrans(axis.GetTrans());
        if (m_settings.DisableRolling)
            RemoveRoll(P, r1);
        // The length of r1 is the angle; a zero vector has no direction to normalise, so the
        // rotation is skipped.
        const float angle = r1.Length();
        if (angle > 0.0f)
            node->Rotate(t, P, AngAxis(Normalize(r1), -angle), FALSE, TRUE, 0, FALSE);
        node->Move(t, P, t1, FALSE, TRUE, 0, FALSE);
    }
    // Runs once per motion event, after the loop, so that all nodes are moved at the same time t.
    if (m_settings.AutoKey)
        Step(m_pCore, t);
    return 1;
}
