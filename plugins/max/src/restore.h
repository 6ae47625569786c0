// The undo side of a view navigation: the captured states of a camera and of a spot
// light, the undo records that put them back (CKvoRestoreCamera, CKvoRestoreSpot), and
// CKvoViewCamera, the temporary camera through which a viewport without one is navigated.
//
// Lifecycle: a camera or spot mover puts one record for its node when it begins; theHold
// owns it from then on and calls Restore and Redo when the user undoes and redoes. A view
// mover creates a CKvoViewCamera when it begins over a viewport without camera and
// removes it when it ends; the camera node lives only meanwhile.
// Threads: the host's user-interface thread only.
#pragma once
#include "viewbase.h"

// A camera node's state: its transform and the camera's parameters.
class CKvoCameraState : public CKvoViewBase {
public:
    explicit CKvoCameraState(Interface* core = NULL) : CKvoViewBase(core) {}
    // From a camera node at the current time; false when the node carries no camera.
    bool Capture(INode* node);
    // From what the viewport shows.
    void Capture(ViewExp* view);
    // Puts the state on a camera node, with theHold suspended.
    void Apply(INode* node);

    Matrix3 m_tm;
    int m_nPerspective = 1;
    float m_fFov = 0.0f;
    float m_fTargetDistance = 0.0f;
    float m_fNear = 0.0f;
    float m_fFar = 0.0f;
    float m_fViewWidth = 0.0f;   // tan(fov / 2) x target distance x 0.005
};

// A spot light node's state: its transform, the light's hotspot and its distance.
class CKvoSpotState : public CKvoViewBase {
public:
    explicit CKvoSpotState(Interface* core = NULL) : CKvoViewBase(core) {}
    bool Capture(INode* node);
    void Apply(INode* node);

    Matrix3 m_tm;
    float m_fValue = 0.0f;
    float m_fDistance = 0.0f;
};

// A record that puts a node back into its state from before a navigation.
template <class State>
class CKvoRestoreNode : public RestoreObj, public CKvoViewBase {
public:
    CKvoRestoreNode(Interface* core, INode* node, const MCHAR* description)
        : CKvoViewBase(core), m_pNode(node), m_undo(core), m_redo(core), m_strDescription(description)
    {
        m_undo.Capture(node);
    }
    void Restore(int isUndo) override
    {
        m_redo.Capture(m_pNode);
        if (isUndo) {
            m_undo.Apply(m_pNode);
            Redraw(REDRAW_INTERACTIVE);
        }
    }
    void Redo() override
    {
        m_redo.Apply(m_pNode);
        Redraw(REDRAW_INTERACTIVE);
    }
    void EndHold() override { Restore(0); }
    TSTR Description() override { return TSTR(m_strDescription); }

private:
    INode* m_pNode;
    State m_undo, m_redo;
    const MCHAR* m_strDescription;
};

class CKvoRestoreCamera : public CKvoRestoreNode<CKvoCameraState> {
public:
    CKvoRestoreCamera(Interface* core, INode* node);
};

class CKvoRestoreSpot : public CKvoRestoreNode<CKvoSpotState> {
public:
    CKvoRestoreSpot(Interface* core, INode* node);
};

// The temporary camera of a viewport that has none.
class CKvoViewCamera : public CKvoViewBase {
public:
    explicit CKvoViewCamera(Interface* core) : CKvoViewBase(core) {}
    ~CKvoViewCamera() override { Remove(); }

    // Gives the window's viewport a camera showing what it showed; false when the window
    // has no viewport or the host made no camera.
    bool Create(HWND window, int flag);
    // The viewport goes back to its view type without camera; the camera node and its
    // target are deleted, also when the viewport is gone.
    void Remove();
    INode* GetNode() const { return m_pNode; }

private:
    void EndMouseDrag(HWND window);

    INode* m_pNode = NULL;
    HWND m_hWnd = NULL;
    int m_nViewType = 0;
    int m_nFlag = 0;
};

// The node name of a temporary camera for a view type.
const MCHAR* TemporaryCameraName(int viewType);
