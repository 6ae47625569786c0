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

private:
    IDispatch* p_;
};

class View {
public:
    explicit View(IDispatch* view) : p_(view) {}
    HRESULT Window(HWND* window);

private:
    IDispatch* p_;
};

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
