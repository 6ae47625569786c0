// The view operations the navigation objects share.
#include "viewbase.h"
#include <math.h>

namespace {

// Pairs a view type with the host command that shows it, for example type 2 with command 138.
// Types 7, 8 and 10 are absent, so SetViewType ignores them.
const struct {
    int type, command;
} kViewCommands[] = {{0, 120}, {1, 130}, {2, 138}, {3, 107}, {4, 113}, {5, 119},
                     {6, 118}, {9, 114}, {11, 106}, {12, 110}, {13, 28}};

bool NearZeroOrOne(float v)
{
    // The sign is dropped, so an axis pointing the opposite way counts as aligned too. A turn of
    // 45 degrees gives 0.707 and fails.
    const float a = fabsf(v);
    return a < 0.00001f || a > 0.99999f;
}

}  // namespace

void CKvoViewBase::GetReferenceMatrix(Matrix3& out, HWND window)
{
    // Set before anything can return, so each early exit below leaves the identity.
    out.IdentityMatrix();
    if (m_pCore == NULL)
        return;
    const int system = m_pCore->GetRefCoordSys();
    const bool selected = m_pCore->GetSelNodeCount() > 0;
    if ((system == 4 || system == 5) && selected) {
        out = m_pCore->GetTransformAxis(m_pCore->GetSelNode(0), 0);
        return;
    }
    if (system != 1 && system != 4 && system != 5)
        return;
    ViewExp* view = m_pCore->GetViewport(window);
    if (view == NULL)
        return;
    INode* camera = view->GetViewCamera();
    if (camera != NULL) {
        out = camera->GetObjectTM(m_pCore->GetTime());
    } else {
        Matrix3 affine;
        view->GetAffineTM(affine);
        // The affine matrix leads from world to view; its inverse holds the view's axes in the
        // world, the same form as the camera's transform above.
        out = Inverse(affine);
    }
    m_pCore->ReleaseViewport(view);
}

float CKvoViewBase::GetViewScale(HWND window, const Point3& point)
{
    float width = 1.0f;
    ViewExp* view = m_pCore != NULL ? m_pCore->GetViewport(window) : NULL;
    if (view != NULL) {
        width = view->GetVPWorldWidth(point);
        m_pCore->ReleaseViewport(view);
    }
    // Keeps a tiny or zero width from becoming the scale: 0.3 gives 1, while 250 passes unchanged.
    return fabsf(width) < 1.0f ? 1.0f : width;
}

void CKvoViewBase::SetViewType(HWND window, int type)
{
    int command = -1;
    for (const auto& c : kViewCommands)
        if (c.type == type)
            command = c.command;
    if (command < 0 || m_pCore == NULL)
        return;
    // The command acts on the active viewport, so the window is made active for it and the
    // previous one is put back at the end.
    HWND previous = NULL;
    ViewExp* active = m_pCore->GetActiveViewport();
    if (active != NULL) {
        previous = active->GetHWnd();
        m_pCore->ReleaseViewport(active);
    }
    if (previous != window)
        m_pCore->SetActiveViewport(window);
    // With the layout locked, the parent's painting, the scene redraw and editing are off while
    // the command runs. They come back in reverse order, so painting resumes last.
    const bool held = m_pCore->IsViewportLayoutLocked() != FALSE;
    HWND parent = held ? ::GetParent(window) : NULL;
    if (held) {
        if (parent != NULL)
            ::SendMessageW(parent, WM_SETREDRAW, FALSE, 0);
        m_pCore->DisableSceneRedraw();
        m_pCore->SuspendEditing();
    }
    m_pCore->ExecuteMAXCommand(command);
    if (held) {
        m_pCore->ResumeEditing();
        m_pCore->EnableSceneRedraw();
        if (parent != NULL)
            ::SendMessageW(parent, WM_SETREDRAW, TRUE, 0);
    }
    if (previous != NULL && previous != window)
        m_pCore->SetActiveViewport(previous);
}

void CKvoViewBase::Redraw(DWORD flags)
{
    if (m_pCore != NULL)
        m_pCore->RedrawViews(m_pCore->GetTime(), flags);
}

bool CKvoViewBase::Is3DView(ViewExp* view)
{
    if (view == NULL)
        return false;
    const int type = view->GetViewType();
    return type == VIEW_PERSP_USER || type == VIEW_ISO_USER || type == VIEW_CAMERA || type == VIEW_SPOT ||
           view->IsPerspView();
}

bool CKvoViewBase::IsAxisAligned(const Matrix3& m)
{
    // Works on a copy, because NoScale changes the matrix in place. Without scale the rows have
    // length 1, which gives the comparison with 0 and 1 its meaning.
    Matrix3 r = m;
    r.NoScale();
    return NearZeroOrOne(r.m[0][0]) && NearZeroOrOne(r.m[1][1]);
}
