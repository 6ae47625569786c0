// The fake 3ds max's scene, which the tests build as fixtures: viewports (the host's
// viewport windows and their views), nodes with transforms, targets and locks, the
// cameras and lights they carry, the selection and transform settings, time and
// animation, the creation flag word, and theHold's undo list that tests undo and redo.
//
// Lifecycle: Host::Open resets the scene with one viewport for each host viewport window
// (a perspective view without camera, the first active). Everything runs on the host's
// thread. Nodes live until the scene is reset: DeleteNode only marks them deleted, so
// pointers a test holds stay valid.
//
// The host's own undo records: a node's Move and Rotate and a camera's or light's
// parameter changes put one record each while theHold is holding (see scene.h).
// Calls logged (Host::Log): "command N" (ExecuteMAXCommand, fakemax.cpp), "animate 0|1",
// "nodeaxis 0|1", "scene redraw off|on", "editing off|on", "command mode N", "create node",
// "delete NAME", "deleted node used NAME", and when reporting, the scene after each redraw (Describe).
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "fakemax.h"

namespace fakemax {

class FAKEMAX_API FakeCamera : public CameraObject {
public:
    SClass_ID SuperClassID() override { return CAMERA_CLASS_ID; }
    Class_ID ClassID() override { return Class_ID(FREE_CAMERA_CLASS_ID, 0); }
    int EvalCameraState(TimeValue t, Interval& valid, CameraState* state) override;
    void SetOrtho(BOOL on) override;
    BOOL IsOrtho() override { return ortho; }
    void SetFOV(TimeValue t, float value) override;
    float GetFOV(TimeValue) override { return fov; }
    void SetTDist(TimeValue t, float value) override;
    float GetTDist(TimeValue) override { return tdist; }
    void SetClipDist(TimeValue t, int which, float value) override;
    float GetClipDist(TimeValue, int which) override { return which == CAM_HITHER_CLIP ? hither : yon; }
    int Type() override { return type; }
    void UpdateTargDistance(TimeValue t, INode* node) override;

    BOOL ortho = FALSE;
    float fov = 0.785398f;
    float tdist = 160.0f;
    float hither = 1.0f;
    float yon = 1000.0f;
    int type = FREE_CAMERA;
};

class FAKEMAX_API FakeLight : public GenLight {
public:
    SClass_ID SuperClassID() override { return LIGHT_CLASS_ID; }
    Class_ID ClassID() override { return Class_ID(0x1011, 0); }
    int EvalLightState(TimeValue t, Interval& valid, LightState* state) override;
    int Type() override { return type; }
    void SetHotspot(TimeValue t, float value) override;
    void SetTDist(TimeValue t, float value) override;
    float GetTDist(TimeValue) override { return tdist; }

    int type = FSPOT_LIGHT;
    float hotsize = 43.0f;
    float tdist = 240.0f;
};

// One call of Move or Rotate as the node received it.
struct NodeCall {
    bool rotate;
    Matrix3 axis;
    Point3 value;     // the move, or the rotation's axis
    float angle;      // the rotation's angle
    BOOL localOrigin, affectKids, ignoreLocks;
    int pivMode;
};

// A node's host calls on a deleted node are counted by the scene (the host would have
// freed it): Scene::deletedNodeCalls.
class FAKEMAX_API FakeNode : public INode {
public:
    const MCHAR* GetName() override
    {
        Used();
        hostName.assign(name.begin(), name.end());   // the host's width (test names are ASCII)
        return hostName.c_str();
    }
    void SetName(const MCHAR* value) override
    {
        Used();
        name = value != NULL ? std::wstring(value, value + std::char_traits<MCHAR>::length(value)) : std::wstring();
    }
    Matrix3 GetObjectTM(TimeValue) override { return Used(), tm; }
    Object* EvalWorldState(TimeValue) override { return Used(), object; }
    INode* GetTarget() override { return Used(), target; }
    void Move(TimeValue t, const Matrix3& tmAxis, const Point3& val, BOOL localOrigin, BOOL affectKids, int pivMode,
              BOOL ignoreLocks) override;
    void Rotate(TimeValue t, const Matrix3& tmAxis, const AngAxis& val, BOOL localOrigin, BOOL affectKids,
                int pivMode, BOOL ignoreLocks) override;
    BOOL GetTransformLock(int type, int axis) override;

    // The transform, with the change recorded for undo while theHold is holding.
    void SetTM(const Matrix3& value);
    FakeCamera* Camera();
    FakeLight* Light();

    std::wstring name;
    std::basic_string<MCHAR> hostName;
    Matrix3 tm;
    Object* object = nullptr;
    FakeNode* target = nullptr;
    bool locks[3][3] = {};   // [INODE_LOCKPOS/ROT/SCL][axis]
    bool deleted = false;
    std::vector<NodeCall> calls;

private:
    void Used();
};

class FAKEMAX_API FakeViewport : public ViewExp, public GraphicsWindow {
public:
    int GetViewType() override { return type; }
    BOOL IsPerspView() override;
    HWND GetHWnd() override { return window; }
    INode* GetViewCamera() override { return camera; }
    void SetViewCamera(INode* node) override;
    INode* GetViewSpot() override { return spot; }
    void SetViewSpot(INode* node) override;
    void GetAffineTM(Matrix3& out) override;
    float GetFOV() override;
    float GetFocalDist() override { return focal; }
    float GetVPWorldWidth(const Point3&) override { return worldWidth; }
    GraphicsWindow* getGW() override { return this; }
    void getCameraMatrix(float mat[4][4], Matrix3* invTM, int* persp, float* hither, float* yon) override;

    HWND window = nullptr;
    int type = VIEW_ISO_USER;   // 7: perspective
    bool perspective = true;
    Matrix3 view;               // world to view, when looking through no node
    float fov = 0.785398f;      // perspective: field of view; orthographic: zoom
    float focal = 200.0f;
    float worldWidth = 400.0f;
    FakeNode* camera = nullptr;
    FakeNode* spot = nullptr;
    bool gone = false;          // the window has no viewport any more
};

class FAKEMAX_API Scene {
public:
    static Scene& Get();

    // No nodes, an empty undo list, time 0 of 0..100 frames at 160 ticks per frame, not
    // animating, world reference system, pivot centre, and one perspective viewport for
    // each window (the first active).
    void Reset(const std::vector<HWND>& windows);
    void Reset();

    FakeViewport* View(int index);
    FakeViewport* ViewOf(HWND window);
    int ActiveIndex() const { return active; }
    void SetActive(int index) { active = index; }

    // A node carrying nothing, a camera or a spot light; a target node comes with it
    // when withTarget, placed at the given point.
    FakeNode* AddNode(const std::wstring& name, const Matrix3& tm);
    FakeNode* AddCamera(const std::wstring& name, const Matrix3& tm, bool withTarget = false,
                        const Point3& targetAt = Point3());
    FakeNode* AddSpot(const std::wstring& name, const Matrix3& tm, int lightType, const Point3& targetAt = Point3());
    // The nodes not deleted, in creation order.
    std::vector<FakeNode*> Nodes() const;
    FakeNode* Find(const std::wstring& name) const;

    // theHold's entries, oldest first, by name; undo and redo the last.
    std::vector<std::wstring> UndoEntries() const;
    int RedoCount() const;
    bool Undo();
    bool Redo();
    // theHold's state: open Begin levels, SuperBegin levels, suspensions.
    // "scene NAME X Y Z undo N": the first node's position and the undo entries.
    std::string Describe() const;
    // Each redraw writes Describe to the log after its own line.
    bool report = false;
    int HoldLevel() const;
    int SuperLevel() const;
    int Suspensions() const;

    std::vector<FakeNode*> selection;
    int refCoordSys = 2;
    int coordCenter = 0;
    BOOL nodeAxisMode = FALSE;
    BOOL layoutLocked = FALSE;
    TimeValue time = 0;
    Interval range = Interval(0, 16000);
    int ticksPerFrame = 160;
    BOOL animating = FALSE;
    DWORD creationFlags = 0;
    // Every flag word written, in order.
    std::vector<DWORD> flagWrites;
    // The times the host was set to, in order.
    std::vector<TimeValue> timeSets;
    // Host calls on nodes after DeleteNode, each also logged as "deleted node used NAME".
    int deletedNodeCalls = 0;

    std::vector<std::unique_ptr<FakeViewport>> views;
    std::vector<std::unique_ptr<FakeNode>> nodes;
    std::vector<std::unique_ptr<Object>> objects;
    int active = 0;
};

}  // namespace fakemax
