// The fake 3ds max's scene, its part of the core interface and theHold.
#include "scenecore.h"
#include <stdio.h>
#include <functional>

namespace {

using fakemax::FakeNode;
using fakemax::Scene;

// One undo step. The records are owning raw pointers, so copying an Entry does not copy them:
// after a copy, just one holder may pass them to Free, or they are deleted twice.
struct Entry {
    std::wstring name;
    std::vector<RestoreObj*> records;
};

// Deletes the records without calling Restore or Redo, so the scene stays as it is. The vector is
// emptied so that a second call finds nothing to delete.
void Free(std::vector<RestoreObj*>& records)
{
    for (RestoreObj* r : records)
        delete r;
    records.clear();
}

// theHold's state.
struct HoldState {
    // A hold is open while level is above 0. superLevel only delays the commit, so that several
    // holds become one entry, and suspended stops recording without closing anything.
    int level = 0, superLevel = 0, suspended = 0;
    std::vector<RestoreObj*> pending;
    std::vector<Entry> undo, redo;

    // Turns the pending records into one undo entry. With nothing recorded it returns early, so an
    // empty hold adds no entry and leaves the redo list intact.
    void Commit(const wchar_t* name)
    {
        if (pending.empty())
            return;
        for (RestoreObj* r : pending)
            r->EndHold();
        // The pointers now belong to the entry; clearing pending drops them without deleting. A
        // NULL name is stored as an empty one.
        undo.push_back({name != NULL ? name : L"", pending});
        pending.clear();
        // A new change makes the undone steps unreachable, so their records are deleted before the
        // list is cleared.
        for (Entry& e : redo)
            Free(e.records);
        redo.clear();
    }
    void Clear()
    {
        Free(pending);
        for (Entry& e : undo)
            Free(e.records);
        for (Entry& e : redo)
            Free(e.records);
        undo.clear();
        redo.clear();
        level = superLevel = suspended = 0;
    }
};

// The function-local static is built on first use, so theHold works whatever the order in which
// the program's globals are initialised.
HoldState& State()
{
    static HoldState state;
    return state;
}

// A host record: a change as two actions.
class HostRecord : public RestoreObj {
public:
    HostRecord(std::function<void()> undo, std::function<void()> redo) : m_undo(undo), m_redo(redo) {}
    void Restore(int isUndo) override
    {
        // Restore(0) does nothing here; Cancel and Scene::Undo both pass 1.
        if (isUndo)
            m_undo();
    }
    void Redo() override { m_redo(); }

private:
    std::function<void()> m_undo, m_redo;
};

// Writes the field and, inside an open hold, records both values. The record keeps the field's
// address, so the owning object must outlive it; Scene::Reset therefore clears the hold state
// before it drops the objects.
template <class T>
void Change(T& field, T value)
{
    const T before = field;
    field = value;
    if (theHold.Holding()) {
        T* where = &field;
        theHold.Put(new HostRecord([=] { *where = before; }, [=] { *where = value; }));
    }
}

// An unchecked cast: each INode passed in must be a FakeNode. NULL stays NULL, so callers can test
// the result.
FakeNode* AsNode(INode* node) { return static_cast<FakeNode*>(node); }

// A node name for the log (test names are ASCII).
std::string Ascii(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out += (char)(c < 128 ? c : '?');
    return out;
}

std::wstring Wide(const char* text)
{
    // Each byte becomes one character through unsigned char, so 0xE9 gives 0x00E9 and not a
    // sign-extended value. NULL gives an empty string.
    std::wstring out;
    for (; text != NULL && *text; ++text)
        out += (wchar_t)(unsigned char)*text;
    return out;
}

// Pairs a viewport type with the command that selects it, for SceneCore::ViewCommand: command 113,
// for example, sets type 4.
const struct {
    int type, command;
} kViewCommands[] = {{0, 120}, {1, 130}, {2, 138}, {3, 107}, {4, 113}, {5, 119},
                     {6, 118}, {9, 114}, {11, 106}, {12, 110}, {13, 28}};

}  // namespace

Hold theHold;

void Hold::Begin() { ++State().level; }

// Closes one hold. Only when no hold and no super hold remains open are the records committed: for
// Begin, Begin, Accept("a"), Accept("b") there is one entry, "b". Inside a super hold the name
// given here is dropped and SuperAccept's is used.
void Hold::Accept(const wchar_t* name)
{
    HoldState& s = State();
    if (s.level > 0)
        --s.level;
    if (s.level == 0 && s.superLevel == 0)
        s.Commit(name);
}

void Hold::Accept(const char* name) { Accept(Wide(name).c_str()); }

void Hold::Cancel()
{
    HoldState& s = State();
    // The count stops at 0, so an unmatched call cannot make it negative and upset later holds.
    if (s.level > 0)
        --s.level;
    if (s.level == 0 && s.superLevel == 0) {
        // Newest first, so that the oldest value wins: for a field changed 1 to 2 to 3, the
        // records set 2 and then 1. In an inner hold this step is skipped and the records stay
        // pending for the outer one.
        for (auto it = s.pending.rbegin(); it != s.pending.rend(); ++it)
            (*it)->Restore(1);
        Free(s.pending);
    }
}

void Hold::SuperBegin() { ++State().superLevel; }

void Hold::SuperAccept(const wchar_t* name)
{
    HoldState& s = State();
    if (s.superLevel > 0)
        --s.superLevel;
    if (s.level == 0 && s.superLevel == 0)
        s.Commit(name);
}

void Hold::SuperAccept(const char* name) { SuperAccept(Wide(name).c_str()); }

void Hold::SuperCancel()
{
    HoldState& s = State();
    if (s.superLevel > 0)
        --s.superLevel;
    if (s.level == 0 && s.superLevel == 0)
        Free(s.pending);
}

// Takes ownership of the record in both cases: it is queued while holding and deleted at once
// otherwise, so the caller must not use it after the call unless it knows a hold is open.
void Hold::Put(RestoreObj* record)
{
    if (record == NULL)
        return;
    if (Holding())
        State().pending.push_back(record);
    else
        delete record;
}

void Hold::Suspend() { ++State().suspended; }

void Hold::Resume()
{
    if (State().suspended > 0)
        --State().suspended;
}

int Hold::IsSuspended() { return State().suspended > 0; }

// A super hold by itself does not record; a Begin inside it is needed, with no suspension in
// force.
int Hold::Holding() { return State().level > 0 && State().suspended == 0; }

namespace fakemax {

// --- cameras and lights

int FakeCamera::EvalCameraState(TimeValue, Interval&, CameraState* state)
{
    // The state is filled from the current fields whatever the time, and the validity interval is
    // left untouched.
    if (state != NULL)
        *state = {ortho, fov, tdist, hither, yon};
    return 1;
}

void FakeCamera::SetOrtho(BOOL on) { Change(ortho, on); }
void FakeCamera::SetFOV(TimeValue, float value) { Change(fov, value); }
void FakeCamera::SetTDist(TimeValue, float value) { Change(tdist, value); }
// The conditional yields the field itself, not a copy, so Change writes to the chosen one and
// records its address. Any value of which other than CAM_HITHER_CLIP means the far distance.
void FakeCamera::SetClipDist(TimeValue, int which, float value) { Change(which == CAM_HITHER_CLIP ? hither : yon, value); }

// Recomputes the distance from the two node positions, for targeted cameras only. A camera at (0,
// -100, 0) with its target at the origin gets 100. The write is direct and leaves no undo record.
void FakeCamera::UpdateTargDistance(TimeValue, INode* node)
{
    FakeNode* n = AsNode(node);
    if (type == TARGETED_CAMERA && n != NULL && n->target != NULL)
        tdist = (n->target->tm.GetTrans() - n->tm.GetTrans()).Length();
}

int FakeLight::EvalLightState(TimeValue, Interval&, LightState* state)
{
    if (state != NULL)
        *state = {hotsize, tdist};
    return 1;
}

void FakeLight::SetHotspot(TimeValue, float value) { Change(hotsize, value); }
void FakeLight::SetTDist(TimeValue, float value) { Change(tdist, value); }

// --- nodes

void FakeNode::SetTM(const Matrix3& value)
{
    const Matrix3 before = tm;
    tm = value;
    // The record keeps a pointer to the node. That stays valid after SceneCore::DeleteNode, which
    // only marks the node; nodes are freed in Scene::Reset, after the records.
    if (theHold.Holding()) {
        FakeNode* self = this;
        theHold.Put(new HostRecord([=] { self->tm = before; }, [=] { self->tm = value; }));
    }
}

// Counts and logs a call on a deleted node but does not stop it: the caller goes on and changes
// the node as usual.
void FakeNode::Used()
{
    if (!deleted)
        return;
    ++Scene::Get().deletedNodeCalls;
    LogLine("deleted node used " + Ascii(name));
}

void FakeNode::Move(TimeValue, const Matrix3& tmAxis, const Point3& val, BOOL localOrigin, BOOL affectKids,
                    int pivMode, BOOL ignoreLocks)
{
    Used();
    // The arguments are stored as received, before locks are applied, so tests see what was asked
    // for. localOrigin, affectKids and pivMode are recorded but have no effect on the result.
    calls.push_back({false, tmAxis, val, 0.0f, localOrigin, affectKids, ignoreLocks, pivMode});
    Point3 v = val;
    for (int i = 0; i < 3; ++i)
        if (!ignoreLocks && locks[INODE_LOCKPOS][i])
            v[i] = 0.0f;
    // The offset is given along the axes of tmAxis, so the locks act on those components before it
    // is turned into the scene's directions. With an unrotated tmAxis, (0, 10, 0) moves a node
    // from (0, -100, 0) to (0, -90, 0); a lock on index 1 would leave it in place.
    Matrix3 next = tm;
    next.SetTrans(tm.GetTrans() + VectorTransform(v, RotationPart(tmAxis)));
    SetTM(next);
}

void FakeNode::Rotate(TimeValue, const Matrix3& tmAxis, const AngAxis& val, BOOL localOrigin, BOOL affectKids,
                      int pivMode, BOOL ignoreLocks)
{
    Used();
    calls.push_back({true, tmAxis, val.axis, val.angle, localOrigin, affectKids, ignoreLocks, pivMode});
    Point3 a = val.axis;
    for (int i = 0; i < 3; ++i)
        if (!ignoreLocks && locks[INODE_LOCKROT][i])
            a[i] = 0.0f;
    // Scale is removed so that going into the frame and back cannot stretch or skew the node.
    Matrix3 frame = tmAxis;
    frame.NoScale();
    // The axis as given: a NaN axis makes a NaN transform, as the host's would.
    Matrix3 turn = RotationMatrix(a, target != nullptr ? val.angle : -val.angle);
    // Only a NaN differs from itself, so these comparisons detect one in the axis or the angle.
    if (a.x != a.x || a.y != a.y || a.z != a.z || val.angle != val.angle)
        for (int i = 0; i < 3; ++i)
            turn.m[i][0] = turn.m[i][1] = turn.m[i][2] = NAN;
    // Read from left to right: into the frame, turn, and back out. The turn is therefore about the
    // origin of tmAxis, and a node placed away from it changes position as well as direction.
    SetTM(tm * Inverse(frame) * turn * frame);
}

BOOL FakeNode::GetTransformLock(int type, int axis)
{
    Used();
    // Indices outside 0 to 2 answer FALSE and never reach the array.
    return type >= 0 && type < 3 && axis >= 0 && axis < 3 && locks[type][axis];
}

FakeCamera* FakeNode::Camera()
{
    // The class id is checked before the cast, so a light or a node without an object gives NULL.
    return object != NULL && object->SuperClassID() == CAMERA_CLASS_ID ? static_cast<FakeCamera*>(object) : NULL;
}

FakeLight* FakeNode::Light()
{
    return object != NULL && object->SuperClassID() == LIGHT_CLASS_ID ? static_cast<FakeLight*>(object) : NULL;
}

// --- viewports

BOOL FakeViewport::IsPerspView()
{
    // The camera decides while the view looks through one; the view's own flag counts only without
    // it.
    if (camera != NULL && camera->Camera() != NULL)
        return !camera->Camera()->ortho;
    return perspective;
}

void FakeViewport::SetViewCamera(INode* node)
{
    if (node == NULL) {
        if (camera != NULL) {
            // The view keeps what the camera showed.
            Matrix3 m = camera->tm;
            m.NoScale();
            // A view matrix maps the scene into the view, so it is the inverse of the camera's
            // placement.
            view = Inverse(m);
            if (camera->Camera() != NULL) {
                perspective = !camera->Camera()->ortho;
                if (perspective)
                    fov = camera->Camera()->fov;
            }
        }
        camera = NULL;
        if (type == VIEW_CAMERA)
            type = perspective ? VIEW_ISO_USER : VIEW_PERSP_USER;
        return;
    }
    // Setting a camera drops the spot, and SetViewSpot with a node drops the camera, so these
    // setters leave at most one of the two set.
    camera = AsNode(node);
    spot = NULL;
    type = VIEW_CAMERA;
}

void FakeViewport::SetViewSpot(INode* node)
{
    spot = AsNode(node);
    if (node != NULL) {
        camera = NULL;
        type = VIEW_SPOT;
    }
}

// Gives the scene-to-view transform: the inverse of the node looked through, without its scale, or
// else the view's stored matrix. An unrotated camera at (0, -100, 0) gives a translation of (0,
// 100, 0).
void FakeViewport::GetAffineTM(Matrix3& out)
{
    FakeNode* through = camera != NULL ? camera : spot;
    if (through != NULL) {
        Matrix3 m = through->tm;
        m.NoScale();
        out = Inverse(m);
    } else {
        out = view;
    }
}

float FakeViewport::GetFOV()
{
    if (camera != NULL && camera->Camera() != NULL)
        return camera->Camera()->fov;
    return fov;
}

// Each output is optional. Only invTM and persp follow the view; the projection is a plain
// identity and the clip distances are fixed at 1 and 1000, so nothing should be computed from
// those.
void FakeViewport::getCameraMatrix(float mat[4][4], Matrix3* invTM, int* persp, float* near_, float* far_)
{
    Matrix3 affine;
    GetAffineTM(affine);
    if (mat != NULL)
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                mat[i][j] = i == j ? 1.0f : 0.0f;
    if (invTM != NULL)
        *invTM = Inverse(affine);
    if (persp != NULL)
        *persp = IsPerspView();
    if (near_ != NULL)
        *near_ = 1.0f;
    if (far_ != NULL)
        *far_ = 1000.0f;
}

// --- the scene

Scene& Scene::Get()
{
    static Scene scene;
    return scene;
}

void Scene::Reset(const std::vector<HWND>& windows)
{
    // This has to come first: the records hold addresses of nodes and object fields that are freed
    // further down.
    State().Clear();
    selection.clear();
    refCoordSys = 2;
    coordCenter = 0;
    nodeAxisMode = FALSE;
    layoutLocked = FALSE;
    time = 0;
    // At 160 ticks per frame this range covers frames 0 to 100.
    range = Interval(0, 16000);
    ticksPerFrame = 160;
    animating = FALSE;
    creationFlags = 0;
    flagWrites.clear();
    timeSets.clear();
    deletedNodeCalls = 0;
    views.clear();
    nodes.clear();
    objects.clear();
    for (HWND w : windows) {
        views.emplace_back(new FakeViewport());
        views.back()->window = w;
    }
    active = 0;
}

void Scene::Reset()
{
    // The window handles are copied out first, because the other Reset destroys the views they are
    // read from.
    std::vector<HWND> windows;
    for (auto& v : views)
        windows.push_back(v->window);
    Reset(windows);
}

// An index out of range gives NULL. The pointer is good until the next Reset, which rebuilds the
// views.
FakeViewport* Scene::View(int index)
{
    return index >= 0 && index < (int)views.size() ? views[(size_t)index].get() : NULL;
}

FakeViewport* Scene::ViewOf(HWND window)
{
    // A view marked gone is no longer found by its window, though View still returns it by index.
    for (auto& v : views)
        if (v->window == window && window != NULL && !v->gone)
            return v.get();
    return NULL;
}

FakeNode* Scene::AddNode(const std::wstring& name, const Matrix3& tm)
{
    // The vector holds pointers to the nodes, so a returned FakeNode* stays valid when later
    // additions make it grow.
    nodes.emplace_back(new FakeNode());
    FakeNode* n = nodes.back().get();
    n->name = name;
    n->tm = tm;
    return n;
}

FakeNode* Scene::AddCamera(const std::wstring& name, const Matrix3& tm, bool withTarget, const Point3& targetAt)
{
    FakeNode* n = AddNode(name, tm);
    FakeCamera* camera = new FakeCamera();
    objects.emplace_back(camera);
    n->object = camera;
    if (withTarget) {
        // The target is a scene node of its own, listed by Nodes and found by Find. It is added
        // after the camera, so the camera keeps the earlier place.
        n->target = AddNode(name + L".Target", TransMatrix(targetAt));
        camera->type = TARGETED_CAMERA;
        camera->tdist = (targetAt - tm.GetTrans()).Length();
    }
    return n;
}

FakeNode* Scene::AddSpot(const std::wstring& name, const Matrix3& tm, int lightType, const Point3& targetAt)
{
    FakeNode* n = AddNode(name, tm);
    FakeLight* light = new FakeLight();
    objects.emplace_back(light);
    light->type = lightType;
    n->object = light;
    // Only these two light types get a target node; for others targetAt is ignored and tdist keeps
    // its default.
    if (lightType == TSPOT_LIGHT || lightType == TDIR_LIGHT) {
        n->target = AddNode(name + L".Target", TransMatrix(targetAt));
        light->tdist = (targetAt - tm.GetTrans()).Length();
    }
    return n;
}

std::vector<FakeNode*> Scene::Nodes() const
{
    std::vector<FakeNode*> out;
    for (auto& n : nodes)
        if (!n->deleted)
            out.push_back(n.get());
    return out;
}

FakeNode* Scene::Find(const std::wstring& name) const
{
    // Names need not be unique: the live node added first wins.
    for (auto& n : nodes)
        if (!n->deleted && n->name == name)
            return n.get();
    return NULL;
}

std::vector<std::wstring> Scene::UndoEntries() const
{
    std::vector<std::wstring> out;
    for (const Entry& e : State().undo)
        out.push_back(e.name);
    return out;
}

int Scene::RedoCount() const { return (int)State().redo.size(); }

// Moves the newest entry to the redo list after restoring its records in reverse order. Returns
// false when there is nothing to undo.
bool Scene::Undo()
{
    HoldState& s = State();
    if (s.undo.empty())
        return false;
    Entry e = s.undo.back();
    s.undo.pop_back();
    // Recording is suspended while records run, so a restore that calls a setter cannot add new
    // records to an open hold.
    ++s.suspended;
    for (auto it = e.records.rbegin(); it != e.records.rend(); ++it)
        (*it)->Restore(1);
    --s.suspended;
    // The copy hands the record pointers on to the redo list; popping the undo entry did not
    // delete them.
    s.redo.push_back(e);
    return true;
}

bool Scene::Redo()
{
    HoldState& s = State();
    if (s.redo.empty())
        return false;
    Entry e = s.redo.back();
    s.redo.pop_back();
    ++s.suspended;
    // Forward order, the opposite of Undo, so that the last change made to a field is again the
    // one that remains.
    for (RestoreObj* r : e.records)
        r->Redo();
    --s.suspended;
    s.undo.push_back(e);
    return true;
}

// Reports the first live node in order of addition, then the number of undo entries, for example
// "scene Camera01 0.000 -100.000 0.000 undo 0". Without live nodes the name and position are left
// out.
std::string Scene::Describe() const
{
    std::string out = "scene";
    std::vector<FakeNode*> live = Nodes();
    if (!live.empty()) {
        out += " " + Ascii(live[0]->name);
        char position[96];
        const Point3 p = live[0]->tm.GetTrans();
        snprintf(position, sizeof(position), " %.3f %.3f %.3f", p.x, p.y, p.z);
        out += position;
    }
    return out + " undo " + std::to_string(State().undo.size());
}

int Scene::HoldLevel() const { return State().level; }
int Scene::SuperLevel() const { return State().superLevel; }
int Scene::Suspensions() const { return State().suspended; }

// --- the core interface's scene part

ViewExp* SceneCore::GetActiveViewport() { return Scene::Get().View(Scene::Get().active); }

ViewExp* SceneCore::GetViewport(HWND window) { return Scene::Get().ViewOf(window); }

// A window that matches no live view leaves the active index unchanged.
void SceneCore::SetActiveViewport(HWND window)
{
    Scene& s = Scene::Get();
    for (size_t i = 0; i < s.views.size(); ++i)
        if (s.views[i]->window == window && !s.views[i]->gone)
            s.active = (int)i;
}

void SceneCore::DisableSceneRedraw() { LogLine("scene redraw off"); }
void SceneCore::EnableSceneRedraw() { LogLine("scene redraw on"); }
void SceneCore::SuspendEditing() { LogLine("editing off"); }
void SceneCore::ResumeEditing() { LogLine("editing on"); }
void SceneCore::PushStdCommandMode(int mode) { LogLine("command mode " + std::to_string(mode)); }

INode* SceneCore::GetSelNode(int index)
{
    Scene& s = Scene::Get();
    return index >= 0 && index < (int)s.selection.size() ? s.selection[(size_t)index] : NULL;
}

// The node's own axes at its position; the selection's centre shares them in centre mode 1.
Matrix3 SceneCore::GetTransformAxis(INode* node, int)
{
    FakeNode* n = AsNode(node);
    if (n == NULL)
        return Matrix3();
    Scene& s = Scene::Get();
    Matrix3 axis;
    // In these two modes the node's rotation is kept without scale; in the others only its
    // position is taken.
    if (s.refCoordSys == 4 || s.refCoordSys == 5) {
        axis = n->tm;
        axis.NoScale();
    } else {
        axis.SetTrans(n->tm.GetTrans());
    }
    return axis;
}

void SceneCore::SetNodeAxisMode(BOOL on)
{
    LogLine(std::string("nodeaxis ") + (on ? "1" : "0"));
    Scene::Get().nodeAxisMode = on;
}

void SceneCore::SetTime(TimeValue t, BOOL)
{
    Scene::Get().time = t;
    Scene::Get().timeSets.push_back(t);
}

void SceneCore::SetAnimateButtonState(BOOL on)
{
    LogLine(std::string("animate ") + (on ? "1" : "0"));
    Scene::Get().animating = on;
}

// Makes free cameras only and returns NULL for any other class. The scene owns the new object from
// the start, even if no node is ever made for it, so the caller must not delete it.
Object* SceneCore::CreateInstance(SClass_ID superClass, Class_ID id)
{
    if (superClass != CAMERA_CLASS_ID || !(id == Class_ID(FREE_CAMERA_CLASS_ID, 0)))
        return NULL;
    FakeCamera* camera = new FakeCamera();
    Scene::Get().objects.emplace_back(camera);
    return camera;
}

INode* SceneCore::CreateObjectNode(Object* object)
{
    FakeNode* n = Scene::Get().AddNode(L"Camera01", Matrix3());
    n->object = object;
    LogLine("create node");
    return n;
}

void SceneCore::DeleteNode(INode* node, BOOL)
{
    FakeNode* n = AsNode(node);
    if (n == NULL || n->deleted)
        return;
    LogLine("delete " + Ascii(n->name));
    // The node is marked, not freed, so undo records and pointers held by the plug-in stay valid
    // and Used can report later calls. A second delete returns early and logs nothing.
    n->deleted = true;
    Scene& s = Scene::Get();
    // Views looking through the node let go of it, or they would go on showing a deleted camera or
    // light.
    for (auto& v : s.views) {
        if (v->camera == n)
            v->camera = NULL;
        if (v->spot == n)
            v->spot = NULL;
    }
}

void SceneCore::SetCreationFlags(DWORD flags)
{
    Scene::Get().creationFlags = flags;
    // The history keeps each write, so a test can see a temporary value that was later put back.
    Scene::Get().flagWrites.push_back(flags);
}

void SceneCore::ViewCommand(int id)
{
    FakeViewport* v = Scene::Get().View(Scene::Get().active);
    // schematic and render windows take no view commands
    if (v == NULL || v->type == VIEW_SCHEMATIC || v->type == VIEW_RENDER)
        return;
    for (const auto& c : kViewCommands)
        if (c.command == id) {
            // The camera is released first, so the view takes over its transform. The type has to
            // be set afterwards, since SetViewCamera(NULL) may itself change it. A command that is
            // not in the table changes nothing.
            v->SetViewCamera(NULL);
            v->spot = NULL;
            v->type = c.type;
            if (c.type <= VIEW_BACK)
                v->perspective = false;
        }
}

}  // namespace fakemax
