// The host's scene as the plug-in's navigation uses it: nodes with their transforms,
// targets and transform locks, the objects they carry (cameras and lights with their
// evaluated states and parameters), time intervals, and the host's undo system theHold
// with the restore objects that undo entries are made of.
//
// Lifecycle: the host owns every node and object; the plug-in holds pointers only while
// a navigation runs. Restore objects handed to theHold.Put belong to the host from then
// on. All calls come on the host's user-interface thread.
//
// theHold: records put between Begin and Accept (or SuperBegin and SuperAccept, which
// may enclose several Begin/Accept pairs) become one undo entry with the name of the
// outermost accept. While the hold is suspended (Suspend/Resume nest) nothing is
// recorded: Holding answers false and Put records nothing.
#pragma once
#include "geom.h"
#include "maxtypes.h"

const SClass_ID CAMERA_CLASS_ID = 0x20;
const SClass_ID LIGHT_CLASS_ID = 0x30;
// The host's free camera object, made by Interface::CreateInstance.
const ULONG FREE_CAMERA_CLASS_ID = 0x1001;

// Camera types (CameraObject::Type) and light types (GenLight::Type) the plug-in tells apart.
const int FREE_CAMERA = 0;
const int TARGETED_CAMERA = 1;
const int OMNI_LIGHT = 0;
const int TSPOT_LIGHT = 1;
const int DIR_LIGHT = 2;
const int FSPOT_LIGHT = 3;
const int TDIR_LIGHT = 4;

// Transform locks of INode::GetTransformLock.
const int INODE_LOCKPOS = 0;
const int INODE_LOCKROT = 1;
const int INODE_LOCKSCL = 2;

// Which clip distance (CameraObject::SetClipDist).
const int CAM_HITHER_CLIP = 1;
const int CAM_YON_CLIP = 2;

class Interval {
public:
    Interval() : s(0), e(0) {}
    Interval(TimeValue start, TimeValue end) : s(start), e(end) {}
    TimeValue Start() const { return s; }
    TimeValue End() const { return e; }

private:
    TimeValue s, e;
};

// What a camera evaluates to at a time.
struct CameraState {
    BOOL isOrtho;
    float fov;        // radians
    float tdist;      // target distance
    float hither;     // near clip
    float yon;        // far clip
};

// What a light evaluates to at a time: its hotspot first.
struct LightState {
    float hotsize;
    float tdist;
};

class Object {
public:
    virtual ~Object() {}
    virtual SClass_ID SuperClassID() = 0;
    virtual Class_ID ClassID() = 0;
};

class INode;

class CameraObject : public Object {
public:
    // The evaluated state; valid narrows the interval it holds for.
    virtual int EvalCameraState(TimeValue t, Interval& valid, CameraState* state) = 0;
    virtual void SetOrtho(BOOL on) = 0;
    virtual BOOL IsOrtho() = 0;
    virtual void SetFOV(TimeValue t, float fov) = 0;
    virtual float GetFOV(TimeValue t) = 0;
    virtual void SetTDist(TimeValue t, float distance) = 0;
    virtual float GetTDist(TimeValue t) = 0;
    virtual void SetClipDist(TimeValue t, int which, float distance) = 0;
    virtual float GetClipDist(TimeValue t, int which) = 0;
    // FREE_CAMERA or TARGETED_CAMERA.
    virtual int Type() = 0;
    // A target camera takes its target distance from where its target is.
    virtual void UpdateTargDistance(TimeValue t, INode* node) = 0;
};

class GenLight : public Object {
public:
    virtual int EvalLightState(TimeValue t, Interval& valid, LightState* state) = 0;
    virtual int Type() = 0;
    virtual void SetHotspot(TimeValue t, float size) = 0;
    virtual void SetTDist(TimeValue t, float distance) = 0;
    virtual float GetTDist(TimeValue t) = 0;
};

class INode {
public:
    virtual const MCHAR* GetName() = 0;
    virtual void SetName(const MCHAR* name) = 0;
    // The object's world transform at t.
    virtual Matrix3 GetObjectTM(TimeValue t) = 0;
    // The object the node carries, evaluated at t.
    virtual Object* EvalWorldState(TimeValue t) = 0;
    // The target node of a target camera or light; null otherwise.
    virtual INode* GetTarget() = 0;
    // Moves by val given in tmAxis's axes.
    virtual void Move(TimeValue t, const Matrix3& tmAxis, const Point3& val, BOOL localOrigin = FALSE,
                      BOOL affectKids = TRUE, int pivMode = 0, BOOL ignoreLocks = FALSE) = 0;
    // Rotates about tmAxis's origin, the axis in tmAxis's axes. A node without target takes
    // the host's convention (AngAxis(a, -x) turns it by RotationMatrix(a, x)); a node with a
    // target, which looks at it, takes the angle as it is (AngAxis(a, x) turns it by
    // RotationMatrix(a, x)).
    virtual void Rotate(TimeValue t, const Matrix3& tmAxis, const AngAxis& val, BOOL localOrigin = FALSE,
                        BOOL affectKids = TRUE, int pivMode = 0, BOOL ignoreLocks = FALSE) = 0;
    // type INODE_LOCKPOS/ROT/SCL, axis 0 to 2.
    virtual BOOL GetTransformLock(int type, int axis) = 0;

protected:
    virtual ~INode() {}
};

// One change the host can undo and redo.
class RestoreObj {
public:
    virtual void* GetInterface(ULONG) { return NULL; }
    virtual ~RestoreObj() {}
    // isUndo nonzero: the user undoes; zero: the hold ends and the record may note the state.
    virtual void Restore(int isUndo) = 0;
    virtual void Redo() = 0;
    virtual int Size() { return 1; }
    virtual void EndHold() {}
    virtual TSTR Description() { return TSTR(); }
    virtual INT_PTR Execute(int, ULONG_PTR = 0, ULONG_PTR = 0, ULONG_PTR = 0) { return -1; }
};

// The host's undo system (host library).
class Hold {
public:
    void Begin();
    void Cancel();
    void SuperBegin();
#ifdef FAKEMAX_BUILD
    // The test host serves the plug-in's builds of both widths.
    void Accept(const wchar_t* name);
    void Accept(const char* name);
    void SuperAccept(const wchar_t* name);
    void SuperAccept(const char* name);
#else
    void Accept(const MCHAR* name);
    void SuperAccept(const MCHAR* name);
#endif
    void SuperCancel();
    void Put(RestoreObj* record);
    void Suspend();
    void Resume();
    int IsSuspended();
    // A Begin is open and the hold is not suspended.
    int Holding();
};

#ifdef FAKEMAX_BUILD
extern Hold theHold;
#else
extern __declspec(dllimport) Hold theHold;
#endif
