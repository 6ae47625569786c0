// The model side of the fake SolidWorks: what a view shows and how (orientation,
// translation, scale, its screen transform), a document's selection, assembly
// components with transforms and boxes, the drag operator, the host's transforms,
// drawing views and selected geometry (sketch points, segments and lines, edges with
// curves and vertices, reference axes), each answering the interface identifiers of
// what it is.
//
// Every object is a fake of comhost (calls logged by name, members by DISPID as
// swhost.idl declares them); the test sets their state directly and reads it back.
// Everything on the host's thread.
#pragma once
#include <windows.h>
#include <deque>
#include <memory>
#include <string>
#include <vector>
#include "calllog.h"
#include "comkit/comptr.h"
#include "fakedispatch.h"

namespace fakesw {

// A host object that also answers the identifiers iids with its IDispatch, as the
// host's objects answer those of their dispatch interfaces.
class SwObject : public comhost::FakeDispatch {
public:
    SwObject(std::string name, comhost::CallLog* log, std::vector<IID> iids = {})
        : FakeDispatch(std::move(name), log), iids_(std::move(iids)) {}

protected:
    HRESULT QueryOther(REFIID iid, void** out) override;

private:
    std::vector<IID> iids_;
};

// The host's transform layout: a 3 x 3 rotation row by row (row vectors: p . R + t),
// the translation, a scale and three more values.
struct Xform {
    double d[16];
    static Xform Identity();
    // This, then b.
    Xform Then(const Xform& b) const;
    Xform Inverse() const;
};

// What one view shows: a model point p appears at the window pixel
// ((p . orientation) * scale + translation) * pixelsPerUnit + the window's centre.
struct ViewState {
    double orientation[16];
    double translation[3] = {0, 0, 0};
    double scale = 1.0;
    double pixelsPerUnit = 1000.0;
    bool flag2 = false;
    bool rotationLocked = false;
    bool panMode = false;
    bool failScreenTransform = false;
    bool failOrientation = false;   // GetOrientation fails
    bool screenScaleZero = false;   // the screen transform's scale reads 0
    int changesBegun = 0, changesEnded = 0;
    ViewState();
    // The screen transform of the view in its window.
    void ScreenTransform(HWND window, double st[16]) const;
    // Where a model point shows in the window (pixels; z as the transform gives it).
    void Pixel(HWND window, const double p[3], double out[3]) const;
};

// Makes the view object of a state.
comkit::ComPtr<SwObject> MakeView(const std::string& name, comhost::CallLog* log, std::shared_ptr<ViewState> state,
                                  HWND window);

class FakeComponent : public SwObject {
public:
    FakeComponent(std::string name, comhost::CallLog* log);
    Xform transform;
    std::vector<double> box;   // six values, or none
    comkit::ComPtr<IDispatch> subObject;
    long state = 0;
    bool fixed = false;
};

// One selected item of a document.
struct Selected {
    long type = 0;
    bool valid = true;
    comkit::ComPtr<IDispatch> object, component;
    double point[3] = {0, 0, 0}, point2[3] = {0, 0, 0};
};

// A document's model: its selection, its components and what the operations answer.
struct ModelState {
    std::vector<Selected> selection;
    bool flag2 = false;
    std::vector<double> rotationCentre;   // none: empty
    bool failRotationCentre = false;
    std::vector<double> partBox;
    long partBoxStatus = 0;
    bool failPartBox = false;
    std::vector<comkit::ComPtr<FakeComponent>> components;
    bool failComponents = false;
    // The drag operator: what BeginDrag, AddComponent and each Drag answer (a drag
    // beyond the script answers true); the components it moves.
    bool noDragOperator = false;
    bool beginAnswer = true, addAnswer = true;
    std::deque<bool> dragAnswers;
    std::vector<comkit::ComPtr<FakeComponent>> dragged;
    int dragOperators = 0;
};

// Adds the selection manager, model and drag members to a document object (name for
// the log).
comkit::ComPtr<SwObject> MakeSelectionManager(const std::string& name, comhost::CallLog* log,
                                              std::shared_ptr<ModelState> model);
void AddModelMembers(comhost::FakeDispatch& doc, const std::string& name, comhost::CallLog* log,
                     std::shared_ptr<ModelState> model, comkit::ComPtr<SwObject> selection);
// The application's transform factory (CreateTransform).
void AddTransformFactory(comhost::FakeDispatch& app, comhost::CallLog* log);
// The transform behind an object the factory made (false for another object).
bool TransformOf(IDispatch* object, Xform* out);

// Selected geometry. A sketch's transform is 12 doubles (rotation, translation).
comkit::ComPtr<FakeComponent> MakeComponent(const std::string& name, comhost::CallLog* log, const Xform& transform,
                                            std::vector<double> box = {});
comkit::ComPtr<SwObject> MakeSketchPoint(const std::string& name, comhost::CallLog* log, const double coords[3],
                                         const double sketch[12]);
comkit::ComPtr<SwObject> MakeSketchSegment(const std::string& name, comhost::CallLog* log, long kind,
                                           const double start[3], const double end[3], const double sketch[12]);
// An edge on a curve of that kind; a null start leaves it without a start vertex.
comkit::ComPtr<SwObject> MakeEdge(const std::string& name, comhost::CallLog* log, long curveKind, const double* start,
                                  const double end[3]);
comkit::ComPtr<SwObject> MakeReferenceAxis(const std::string& name, comhost::CallLog* log, const double p1[3],
                                           const double p2[3]);
// A drawing view at (x, y, z); SetXYZPosition and SetPosition move it.
struct DrawingViewState {
    double position[3] = {0, 0, 0};
    std::vector<std::vector<double>> sets;   // every position set, as given
};
comkit::ComPtr<SwObject> MakeDrawingView(const std::string& name, comhost::CallLog* log,
                                         std::shared_ptr<DrawingViewState> state);

}  // namespace fakesw
