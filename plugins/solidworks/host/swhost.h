// Typed calls of the host's automation interfaces (swhost.idl): thin views of one host
// object each, calling its members late-bound by DISPID as methods.
//
// Every call answers an HRESULT and writes its output only on success; a result of
// another type than declared converts (a number, a boolean) or fails with
// DISP_E_TYPEMISMATCH (an object, a text). An object result may be null (VT_EMPTY, VT_NULL
// or a null VT_DISPATCH) where the host has none. A view holds no reference of its own;
// the calls run on the host's user-interface thread, where its objects live.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "comkit/comptr.h"
#include "comkit/dispatch.h"
#include "swhostlayer.h"

namespace swhost {

using comkit::ComPtr;

// The module name the add-in gives the host for its callbacks and toolbar.
extern const wchar_t kModuleName[];

// One call and its result, for the typed views.
HRESULT CallLong(IDispatch* object, DISPID id, comkit::Args args, long* value);
HRESULT CallBool(IDispatch* object, DISPID id, comkit::Args args, bool* value);
HRESULT CallString(IDispatch* object, DISPID id, comkit::Args args, std::wstring* value);
HRESULT CallObject(IDispatch* object, DISPID id, comkit::Args args, ComPtr<IDispatch>* value);
HRESULT CallVoid(IDispatch* object, DISPID id, comkit::Args args);
// An array result: doubles (VT_ARRAY | VT_R8) with at least min of them, objects (VT_ARRAY
// | VT_DISPATCH). An empty result (VT_EMPTY, VT_NULL) gives an empty list; fewer values
// than min or another type fails with DISP_E_TYPEMISMATCH.
HRESULT CallDoubles(IDispatch* object, DISPID id, comkit::Args args, std::vector<double>* values, size_t min = 0);
HRESULT CallObjects(IDispatch* object, DISPID id, comkit::Args args, std::vector<ComPtr<IDispatch>>* objects);
// Doubles as an argument (a VT_ARRAY | VT_R8 copy).
comkit::Variant Doubles(const double* values, size_t count);
// The object's interface iid as a dispatch interface (the host's objects answer the
// identifiers of what they are); null when it has none.
ComPtr<IDispatch> As(IDispatch* object, REFIID iid);

class App {
public:
    explicit App(IDispatch* app) : p_(app) {}
    HRESULT RevisionNumber(std::wstring* text) { return CallString(p_, SWAPP_REVISION_NUMBER, {}, text); }
    HRESULT ActiveDoc(ComPtr<IDispatch>* doc) { return CallObject(p_, SWAPP_ACTIVE_DOC, {}, doc); }
    HRESULT Frame(ComPtr<IDispatch>* frame) { return CallObject(p_, SWAPP_FRAME, {}, frame); }
    HRESULT FirstDocument(ComPtr<IDispatch>* doc) { return CallObject(p_, SWAPP_FIRST_DOCUMENT, {}, doc); }
    HRESULT DocumentByName(const std::wstring& name, ComPtr<IDispatch>* doc) {
        return CallObject(p_, SWAPP_DOCUMENT_BY_NAME, {name}, doc);
    }
    HRESULT AddToolbar(const std::wstring& title, HBITMAP small, HBITMAP large, long position, long docTypes,
                       long* toolbarId);
    HRESULT AddToolbarCommand(long toolbarId, long index, const std::wstring& command, bool* ok) {
        return CallBool(p_, SWAPP_ADD_TOOLBAR_COMMAND, {kModuleName, toolbarId, index, command}, ok);
    }
    HRESULT ToolbarState(long toolbarId, long which, long* state) {
        return CallLong(p_, SWAPP_TOOLBAR_STATE, {kModuleName, toolbarId, which}, state);
    }
    HRESULT ShowToolbar(long toolbarId, bool* ok) { return CallBool(p_, SWAPP_SHOW_TOOLBAR, {kModuleName, toolbarId}, ok); }
    HRESULT HideToolbar(long toolbarId, bool* ok) { return CallBool(p_, SWAPP_HIDE_TOOLBAR, {kModuleName, toolbarId}, ok); }
    HRESULT RemoveToolbar(long toolbarId, bool* ok) {
        return CallBool(p_, SWAPP_REMOVE_TOOLBAR, {kModuleName, toolbarId}, ok);
    }
    HRESULT RemoveMenu(long docType, const std::wstring& menu, bool* ok) {
        return CallBool(p_, SWAPP_REMOVE_MENU, {docType, menu, kModuleName}, ok);
    }
    HRESULT PreferenceToggle(long preference, bool* on) { return CallBool(p_, SWAPP_PREFERENCE_TOGGLE, {preference}, on); }
    HRESULT SetPreferenceToggle(long preference, bool on) {
        return CallVoid(p_, SWAPP_SET_PREFERENCE_TOGGLE, {preference, on});
    }
    HRESULT ModeActive(long mode, long* active) { return CallLong(p_, SWAPP_MODE_ACTIVE, {mode}, active); }
    HRESULT SendMsgToUser(const std::wstring& message, long icon, long buttons, long* pressed) {
        return CallLong(p_, SWAPP_SEND_MSG_TO_USER, {message, icon, buttons}, pressed);
    }
    HRESULT CreateTransform(const double data[16], ComPtr<IDispatch>* transform) {
        return CallObject(p_, SWAPP_CREATE_TRANSFORM, {Doubles(data, 16)}, transform);
    }

private:
    IDispatch* p_;
};

class Frame {
public:
    explicit Frame(IDispatch* frame) : p_(frame) {}
    HRESULT AddMenu(const std::wstring& menu, long position, bool* ok) {
        return CallBool(p_, SWFRAME_ADD_MENU, {menu, position}, ok);
    }
    HRESULT AddMenuItem(const std::wstring& menu, const std::wstring& item, long position,
                        const std::wstring& callback, bool* ok) {
        return CallBool(p_, SWFRAME_ADD_MENU_ITEM, {menu, item, position, callback}, ok);
    }

private:
    IDispatch* p_;
};

class Doc {
public:
    explicit Doc(IDispatch* doc) : p_(doc) {}
    HRESULT Type(long* type) { return CallLong(p_, SWDOC_GET_TYPE, {}, type); }
    HRESULT ActiveView(ComPtr<IDispatch>* view) { return CallObject(p_, SWDOC_ACTIVE_VIEW, {}, view); }
    HRESULT Next(ComPtr<IDispatch>* doc) { return CallObject(p_, SWDOC_GET_NEXT, {}, doc); }
    HRESULT EditState(long* state) { return CallLong(p_, SWDOC_EDIT_STATE, {}, state); }
    HRESULT SelectionManager(ComPtr<IDispatch>* manager) { return CallObject(p_, SWDOC_SELECTION_MANAGER, {}, manager); }
    HRESULT Flag(long flag, bool* on) { return CallBool(p_, SWDOC_GET_FLAG, {flag}, on); }
    HRESULT Redraw() { return CallVoid(p_, SWDOC_GRAPHICS_REDRAW, {}); }
    HRESULT RotationCentre(std::vector<double>* point) { return CallDoubles(p_, SWDOC_ROTATION_CENTRE, {}, point, 3); }
    HRESULT PartBox(long options, std::vector<double>* box, long* status);
    HRESULT Components(bool topLevelOnly, std::vector<ComPtr<IDispatch>>* components) {
        return CallObjects(p_, SWDOC_COMPONENTS, {topLevelOnly}, components);
    }
    HRESULT DragOperator(ComPtr<IDispatch>* dragger) { return CallObject(p_, SWDOC_DRAG_OPERATOR, {}, dragger); }
    HRESULT Update(long how, bool* ok) { return CallBool(p_, SWDOC_UPDATE, {how}, ok); }

private:
    IDispatch* p_;
};

class View {
public:
    explicit View(IDispatch* view) : p_(view) {}
    HRESULT Window(HWND* window);
    HRESULT Scale(double* scale);
    HRESULT SetScale(double scale) { return CallVoid(p_, SWVIEW_SET_SCALE, {scale}); }
    HRESULT Orientation(double m[16]);
    HRESULT SetOrientation(const double m[16]) { return CallVoid(p_, SWVIEW_SET_ORIENTATION, {Doubles(m, 16)}); }
    HRESULT Translation(double t[3]);
    HRESULT SetTranslation(const double t[3]) { return CallVoid(p_, SWVIEW_SET_TRANSLATION, {Doubles(t, 3)}); }
    HRESULT ScreenTransform(double st[16]);
    HRESULT StartChange() { return CallVoid(p_, SWVIEW_START_CHANGE, {}); }
    HRESULT EndChange() { return CallVoid(p_, SWVIEW_END_CHANGE, {}); }
    HRESULT Flag(long flag, bool* on) { return CallBool(p_, SWVIEW_GET_FLAG, {flag}, on); }
    HRESULT RotationLocked(bool* on) { return CallBool(p_, SWVIEW_ROTATION_LOCKED, {}, on); }
    HRESULT PanMode(bool* on) { return CallBool(p_, SWVIEW_PAN_MODE, {}, on); }

private:
    IDispatch* p_;
};

class Selection {
public:
    explicit Selection(IDispatch* manager) : p_(manager) {}
    HRESULT Count(long* count) { return CallLong(p_, SWSEL_COUNT, {}, count); }
    HRESULT Valid(long index, bool* valid) { return CallBool(p_, SWSEL_ITEM_VALID, {index}, valid); }
    HRESULT Type(long index, long* type) { return CallLong(p_, SWSEL_ITEM_TYPE, {index}, type); }
    HRESULT Object(long index, ComPtr<IDispatch>* object) { return CallObject(p_, SWSEL_ITEM_OBJECT, {index}, object); }
    HRESULT Component(long index, ComPtr<IDispatch>* component) {
        return CallObject(p_, SWSEL_ITEM_COMPONENT, {index}, component);
    }
    HRESULT Point(long index, double p[3]) { return Read3(SWSEL_ITEM_POINT, index, p); }
    HRESULT Point2(long index, double p[3]) { return Read3(SWSEL_ITEM_POINT2, index, p); }
    HRESULT HoldItem(long index) { return CallVoid(p_, SWSEL_HOLD_ITEM, {index}); }
    HRESULT MarkPoint(long mark, const double p[3]) { return CallVoid(p_, SWSEL_MARK_POINT, {mark, p[0], p[1], p[2]}); }

private:
    HRESULT Read3(DISPID id, long index, double p[3]);
    IDispatch* p_;
};

class Component {
public:
    explicit Component(IDispatch* component) : p_(component) {}
    HRESULT Transform(double x[16]);
    // False without a box.
    HRESULT Box(double box[6], bool* has);
    HRESULT SubObject(ComPtr<IDispatch>* object) { return CallObject(p_, SWCOMP_SUB_OBJECT, {}, object); }
    HRESULT State(long* state) { return CallLong(p_, SWCOMP_STATE, {}, state); }
    HRESULT IsFixed(bool* fixed) { return CallBool(p_, SWCOMP_IS_FIXED, {}, fixed); }
    HRESULT SetHighlight(long on) { return CallVoid(p_, SWCOMP_SET_HIGHLIGHT, {on}); }

private:
    IDispatch* p_;
};

class Dragger {
public:
    explicit Dragger(IDispatch* dragger) : p_(dragger) {}
    HRESULT SetCollisionDetection(bool on) { return CallVoid(p_, SWDRAG_COLLISION_DETECTION, {on}); }
    HRESULT SetCollisionSound(bool on) { return CallVoid(p_, SWDRAG_COLLISION_SOUND, {on}); }
    HRESULT SetSmartMates(bool on) { return CallVoid(p_, SWDRAG_SMART_MATES, {on}); }
    HRESULT SetCollisionSet(const std::vector<ComPtr<IDispatch>>& components, bool on, bool stop);
    HRESULT SetCheckCollisionSet(bool on) { return CallVoid(p_, SWDRAG_CHECK_COLLISION_SET, {on}); }
    HRESULT AddComponent(IDispatch* component, bool* ok) { return CallBool(p_, SWDRAG_ADD_COMPONENT, {component}, ok); }
    HRESULT BeginDrag(bool* ok) { return CallBool(p_, SWDRAG_BEGIN, {}, ok); }
    HRESULT Drag(IDispatch* delta, bool* ok) { return CallBool(p_, SWDRAG_DRAG, {delta}, ok); }
    HRESULT EndDrag(bool* ok) { return CallBool(p_, SWDRAG_END, {}, ok); }

private:
    IDispatch* p_;
};

class Transform {
public:
    explicit Transform(IDispatch* transform) : p_(transform) {}
    HRESULT Inverse(ComPtr<IDispatch>* inverse) { return CallObject(p_, SWXFORM_INVERSE, {}, inverse); }
    HRESULT Multiply(IDispatch* other, ComPtr<IDispatch>* product) {
        return CallObject(p_, SWXFORM_MULTIPLY, {other}, product);
    }

private:
    IDispatch* p_;
};

class DrawingView {
public:
    explicit DrawingView(IDispatch* view) : p_(view) {}
    HRESULT Position3(double p[3]);
    HRESULT SetPosition3(const double p[3], bool* ok) { return CallBool(p_, SWDVIEW_SET_XYZ, {Doubles(p, 3)}, ok); }
    HRESULT Position2(double p[2]);
    HRESULT SetPosition2(const double p[2], bool* ok) { return CallBool(p_, SWDVIEW_SET_XY, {Doubles(p, 2)}, ok); }

private:
    IDispatch* p_;
};

// Three or more doubles of a call into p (fails with DISP_E_TYPEMISMATCH for fewer).
HRESULT CallPoint(IDispatch* object, DISPID id, double p[3]);
// The model-to-sketch transform of a sketch: rotation (nine doubles) and translation.
HRESULT SketchTransform(IDispatch* sketch, double rotation[9], double translation[3]);

// The active document's type (SW_DOC_*), its active view and that view's window, as far
// as the host gives them: the first failing call's result; a missing document or view
// is no failure (its outputs stay null).
struct ActiveViewInfo {
    ComPtr<IDispatch> doc;
    long type = SW_DOC_NONE;
    ComPtr<IDispatch> view;
    HWND window = nullptr;
};
HRESULT ReadActiveView(IDispatch* app, ActiveViewInfo* info);

}  // namespace swhost
