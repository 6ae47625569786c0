// The navigation objects: what one device motion moves in the host and how.
//
// CKvoStudio::OnMotion starts one on the first event of a motion (Begin with the
// viewport's window), feeds it every further event (Motion with the event's translation
// T and rotation R, already filtered and scaled by the framework) and ends it (End, then
// delete) at the next zero event, a change of viewport or of the kind of navigation, or
// StopNavigation. A running one follows the user's settings through its setters.
//
//   CKvoViewMover        a viewport's camera, spot light or (through a temporary camera)
//                        view; it picks and owns one of the camera movers
//   CKvoObjectMover      the selected nodes (kind 1)
//   CKvoFreeCameraMover  a free camera (kind 4); CKvoAlignedCameraMover an orthographic
//                        axis-aligned one (kind 3, no rotation); CKvoTargetCameraMover a
//                        target camera (kind 5)
//   CKvoSpotMover        a spot light (kind 4); CKvoTargetSpotMover a target spot (kind 5)
//
// Each step: sign by camera mode, alignment to the reference coordinate system, the
// dominant-axis filter, scaling, the centre of rotation, roll removal, then the class's
// own application to the node, and the animation step. Undo: see restore.h, holdguard.h.
// Threads: the host's user-interface thread only.
#pragma once
#include "restore.h"
#include "settings.h"

class CKvoViewCamera;

// Steps the host's time while it animates: one frame each time 20 ms of motion events
// exceed the length of a frame.
class CKvoAnimationStepper {
public:
    explicit CKvoAnimationStepper(Interface* core = NULL);
    virtual ~CKvoAnimationStepper() {}
    void Step(Interface* core, TimeValue t);

protected:
    double m_dStepsPerSecond = 50.0;
    TimeValue m_tLast = 0;
    double m_dAccumulated = 0.0;
};

class CKvoMover : public CKvoViewBase {
public:
    CKvoMover(Interface* core, const KvoStudioSettings& settings) : CKvoViewBase(core), m_settings(settings) {}

    virtual int GetKind() { return m_nKind; }
    virtual void SetAutoKey(int value) { m_settings.SetAutoKey(value); }
    virtual void SetCameraMode(int value) { m_settings.SetCameraMode(value); }
    virtual void SetDominant(int value) { m_settings.SetDominant(value); }
    virtual void SetDisableRolling(int value) { m_settings.SetDisableRolling(value); }
    virtual void SetMoveObjects(int value) { m_settings.SetMoveObjects(value); }
    virtual void SetPivot(int value) { m_settings.SetPivot(value); }
    virtual void SetAlignAxes(int value) { m_settings.SetAlignAxes(value); }
    virtual void End() = 0;
    virtual bool Begin(HWND window) = 0;
    virtual int Motion(Point3 T, Point3 R) = 0;
    virtual bool IsValid() = 0;
    virtual int GetAutoKey() { return m_settings.AutoKey; }
    virtual int GetCameraMode() { return m_settings.CameraMode; }
    virtual int GetDominant() { return m_settings.Dominant; }
    virtual int GetDisableRolling() { return m_settings.DisableRolling; }
    virtual int GetMoveObjects() { return m_settings.MoveObjects; }
    virtual int GetAlignAxes() { return m_settings.AlignAxes; }

    const KvoStudioSettings& Settings() const { return m_settings; }

protected:
    int m_nKind = -1;
    KvoStudioSettings m_settings;
};

class CKvoObjectMover : public CKvoMover, public virtual CKvoAnimationStepper {
public:
    CKvoObjectMover(Interface* core, const KvoStudioSettings& settings);
    ~CKvoObjectMover() override;

    void SetDominant(int value) override;
    void End() override;
    bool Begin(HWND window) override;
    int Motion(Point3 T, Point3 R) override;
    bool IsValid() override { return true; }
    virtual double GetRotationScale() { return m_dRotationFactor; }
    // max(view scale at the point, 10) x the translation factor.
    virtual double GetTranslationScale(const Point3& point);
    // T and R turned from the reference frame A into the node's frame N.
    virtual void AlignToReference(Point3& T, Point3& R, const Matrix3& N, const Matrix3& A);
    // Keeps the largest of the six components in N's frame seen from A, the others zero.
    virtual void DominantFilter(Point3& T, Point3& R, const Matrix3& N, const Matrix3& A);
    // The world origin without selection; else by the transform centre the average or the
    // first of the selected nodes' axis origins.
    virtual Point3 GetSceneCentre();
    // Keeps only the rotation about the frame's view axis.
    virtual void RemoveRoll(const Matrix3& frame, Point3& R);
    virtual bool EnsureNode() { return true; }

protected:
    // One step of the selected nodes; the camera movers use it when objects move.
    int MoveObjects(Point3 T, Point3 R);
    void SwitchNodeAxisModeOff();

    HWND m_hWnd = NULL;
    double m_dTranslationFactor;
    double m_dRotationFactor;
    bool m_bNodeAxisMode = false;   // the plug-in switched the host's node axis mode on
    bool m_bHolding = false;        // Begin opened a hold that End accepts
};

class CKvoCameraMover : public CKvoObjectMover {
public:
    CKvoCameraMover(Interface* core, const KvoStudioSettings& settings) : CKvoObjectMover(core, settings) {}

    void End() override;
    bool Begin(HWND window) override;
    int Motion(Point3 T, Point3 R) override;
    bool IsValid() override;
    void RemoveRoll(const Matrix3& frame, Point3& R) override;
    bool EnsureNode() override;
    virtual void ApplyTransform(TimeValue t, const Matrix3& P, Point3 R, Point3 T);
    // Turns the node to the standard orientation of a view type about its reference
    // frame, keeping its distance; 1 done (or no viewport), 0 no such type.
    virtual int ShowStandardView(int type);
    virtual bool GetTarget(Matrix3& out);
    virtual float GetFocalDistance();
    virtual Point3 GetPivot();
    virtual void OnCameraHook() {}
    virtual void ScaleTargetDistance(float x);
    virtual void ZoomFieldOfView(float x);

    INode* GetNode() const { return m_pNode; }

protected:
    // The node the mover navigates in the viewport: its camera (spot movers: its spot).
    virtual INode* FindNode(ViewExp* view);
    // Makes the viewport look through the node again.
    virtual void LookThrough(ViewExp* view);
    virtual RestoreObj* MakeRecord();
    virtual const MCHAR* UndoName();
    CameraObject* Camera();
    void MoveNode(TimeValue t, const Matrix3& axis, const Point3& T);
    void RotateNode(TimeValue t, const Matrix3& axis, const Point3& R);

    INode* m_pNode = NULL;
};

class CKvoFreeCameraMover : public CKvoCameraMover {
public:
    CKvoFreeCameraMover(Interface* core, const KvoStudioSettings& settings) : CKvoCameraMover(core, settings)
    {
        m_nKind = 4;
    }
    void ApplyTransform(TimeValue t, const Matrix3& P, Point3 R, Point3 T) override;
};

class CKvoAlignedCameraMover : public CKvoFreeCameraMover {
public:
    CKvoAlignedCameraMover(Interface* core, const KvoStudioSettings& settings) : CKvoFreeCameraMover(core, settings)
    {
        m_nKind = 3;
    }
    void ApplyTransform(TimeValue t, const Matrix3& P, Point3 R, Point3 T) override;
};

class CKvoSpotMover : public CKvoCameraMover {
public:
    CKvoSpotMover(Interface* core, const KvoStudioSettings& settings) : CKvoCameraMover(core, settings)
    {
        m_nKind = 4;
    }
    float GetFocalDistance() override;

protected:
    INode* FindNode(ViewExp* view) override;
    void LookThrough(ViewExp* view) override;
    RestoreObj* MakeRecord() override;
    const MCHAR* UndoName() override;
};

// A target camera or target spot: only T.z moves the node towards its target (never
// closer than 1), the rotation turns it about the target, which is the pivot.
bool BeginTargetMotion(CKvoCameraMover& mover, KvoStudioSettings& settings);
void ApplyTargetMotion(CKvoCameraMover& mover, TimeValue t, const Matrix3& P, const Point3& R, const Point3& T);

template <class Base>
class CKvoTargetMover : public Base {
public:
    CKvoTargetMover(Interface* core, const KvoStudioSettings& settings) : Base(core, settings) { this->m_nKind = 5; }
    bool Begin(HWND window) override { return Base::Begin(window) && BeginTargetMotion(*this, this->m_settings); }
    void ApplyTransform(TimeValue t, const Matrix3& P, Point3 R, Point3 T) override
    {
        ApplyTargetMotion(*this, t, P, R, T);
    }
    Point3 GetPivot() override
    {
        Matrix3 target;
        return this->GetTarget(target) ? target.GetTrans() : Base::GetPivot();
    }
};

class CKvoTargetCameraMover : public CKvoTargetMover<CKvoFreeCameraMover> {
public:
    using CKvoTargetMover<CKvoFreeCameraMover>::CKvoTargetMover;
};

class CKvoTargetSpotMover : public CKvoTargetMover<CKvoSpotMover> {
public:
    using CKvoTargetMover<CKvoSpotMover>::CKvoTargetMover;
};

class CKvoViewMover : public CKvoMover {
public:
    CKvoViewMover(Interface* core, const KvoStudioSettings& settings) : CKvoMover(core, settings) {}
    ~CKvoViewMover() override;

    void SetAutoKey(int value) override;
    void SetCameraMode(int value) override;
    void SetDominant(int value) override;
    void SetDisableRolling(int value) override;
    void SetMoveObjects(int value) override;
    void SetPivot(int value) override;
    void SetAlignAxes(int value) override;
    void End() override;
    bool Begin(HWND window) override;
    int Motion(Point3 T, Point3 R) override;
    bool IsValid() override { return m_pMover != NULL && m_pMover->IsValid(); }
    // Turns the window's view to the standard orientation of the type.
    virtual int ShowStandardView(HWND window, int type);

    CKvoCameraMover* GetSubMover() const { return m_pMover; }
    HWND GetWindow() const { return m_hWnd; }

private:
    // Stores into the copy and tells the sub-mover.
    void Apply(void (KvoStudioSettings::*store)(int), void (CKvoMover::*forward)(int), int value);

    CKvoCameraMover* m_pMover = NULL;
    CKvoViewCamera* m_pCamera = NULL;
    bool m_bEntered = false;   // the guard was entered for a temporary camera
    bool m_bSuper = false;     // a SuperBegin waits for its SuperAccept
    HWND m_hWnd = NULL;
};
