// A fake SolidWorks for the tests of the add-in vlnsw20u: the host's automation objects
// as the add-in's layer declares them (plugins/solidworks/host/swhost.idl) on the kit's
// fake objects, a frame window with a menu bar per document type, the add-in's toolbar as
// a real ToolbarWindow32 with tooltips, and one child window per document view.
//
// It loads the add-in by path, calls InitUserDLL3 with its application object, adds the
// menus and toolbar the add-in asks for, resolves each callback text's export names with
// GetProcAddress (records keep what resolved) and calls them on request, fires the
// application's and documents' events by DISPID, and writes every call it receives (and
// every event it fires) to its call log.
//
// Lifecycle, all on one thread (the host's user-interface thread, a single-threaded
// apartment the caller sets up): construct (the frame exists, no document) -> Load ->
// Init -> documents, events, menu and toolbar calls, message pumping -> Exit -> Unload or
// the destructor (which closes what is still open without firing events).
#pragma once
#include <windows.h>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "calllog.h"
#include "comkit/comptr.h"
#include "fakedispatch.h"

namespace fakesw {

// One menu item the add-in added ("module@Handler@Update, hint"); a separator has no text.
struct MenuItemRecord {
    long docType;
    std::wstring menu, text, callback;
    long position;
    UINT command;                     // the frame's command id (0 for a separator)
    std::string handlerName, updateName;
    std::wstring hint;
    FARPROC handler = nullptr, update = nullptr;   // what resolved
};

// One toolbar button ("Handler@Update,tip\nhint" of the module).
struct ToolbarButtonRecord {
    long index;
    std::wstring command;
    std::string handlerName, updateName;
    std::wstring tip, hint;
    FARPROC handler = nullptr, update = nullptr;
};

// One added menu of a menu bar.
struct MenuRecord {
    long docType;
    std::wstring text;
    long position;   // as asked
    int placed;      // where it landed in the menu bar
};

struct Document {
    comkit::ComPtr<comhost::FakeDispatch> object;
    long type = 0;
    std::wstring name;
    struct View {
        comkit::ComPtr<comhost::FakeDispatch> object;
        HWND window;
    };
    std::vector<View> views;
    size_t activeView = 0;
    long editState = 0;
    HWND ActiveWindow() const { return views.empty() ? nullptr : views[activeView].window; }
};

class FakeSolidWorks {
public:
    explicit FakeSolidWorks(const std::wstring& revision = L"15.0.0", comhost::CallLog* log = nullptr);
    ~FakeSolidWorks();
    FakeSolidWorks(const FakeSolidWorks&) = delete;
    FakeSolidWorks& operator=(const FakeSolidWorks&) = delete;

    comhost::CallLog& Log() { return *log_; }
    IDispatch* App();
    comhost::FakeDispatch& AppFake() { return *app_.Get(); }
    HWND Frame() const { return frame_; }

    // The add-in.
    bool Load(const std::wstring& path);
    HMODULE Module() const { return module_; }
    FARPROC Export(const char* name) const;
    int Init();
    int Exit();
    void Unload();
    // An export without arguments: its int result (void exports answer 0); -9999 when
    // the module lacks it.
    int Call(const char* name);

    // Documents: open (DocumentOpened with its name), new (DocumentNew with the object
    // and type); either becomes the active document (ActiveDocChanged, ActiveModelChanged).
    Document* OpenDocument(long type, const std::wstring& name);
    Document* NewDocument(long type, const std::wstring& name);
    // A further view of the document, which becomes its active view and is activated.
    HWND AddView(Document* doc);
    void Activate(Document* doc, size_t view = 0);
    // The document's DestroyNotify (while it is still listed), then it goes; the last
    // document left becomes active.
    void CloseDocument(Document* doc);
    void CloseApplication();
    Document* Active() const { return active_; }
    const std::vector<std::unique_ptr<Document>>& Documents() const { return docs_; }
    size_t DocumentSinks(const Document* doc) const;
    size_t AppSinks() const;
    // Fires an event of a document's events interface; one result per sink.
    std::vector<HRESULT> FireDocument(Document* doc, DISPID id, comkit::Args args = {});

    // Menus and toolbar as the add-in built them.
    const std::vector<MenuRecord>& Menus() const { return menus_; }
    const std::vector<MenuItemRecord>& MenuItems() const { return menuItems_; }
    // The menu bar of a document type (types beyond 3 have that of no document).
    HMENU Bar(long docType) const;
    // The position of a pop-up of a menu bar by its text; -1 when absent.
    int MenuPosition(long docType, const std::wstring& text) const;
    // The handler of an item of the add-in's menu of the active type; false when absent.
    bool ClickMenu(const std::wstring& item);
    // The update handler's answer (-1: no item or none), applied to the item's state.
    int UpdateMenu(const std::wstring& item);
    const std::vector<ToolbarButtonRecord>& ToolbarButtons() const { return buttons_; }
    HWND Toolbar() const { return toolbar_; }
    long ToolbarId() const { return toolbarId_; }
    bool ClickToolbar(long index);
    int UpdateToolbar(long index);
    // Bitmaps handed to AddToolbar (small, large).
    HBITMAP ToolbarBitmap(bool large) const { return large ? largeBitmap_ : smallBitmap_; }

    // What the host answers.
    std::wstring revision;
    bool failRevision = false;
    bool failAddToolbar = false;
    std::map<long, bool> preferences;   // toggles by number
    long modeActive[5] = {0, 0, 0, 0, 0};

private:
    void Build();
    Document* Add(long type, const std::wstring& name);
    void SetActive(Document* doc);
    void FireApp(DISPID id, comkit::Args args = {});
    HMENU FindPopup(long docType, const std::wstring& text) const;
    const MenuItemRecord* FindItem(const std::wstring& text) const;
    static LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    comhost::CallLog ownLog_;
    comhost::CallLog* log_;
    comkit::ComPtr<comhost::FakeDispatch> app_;
    comkit::ComPtr<comhost::FakeDispatch> frameObject_;
    HWND frame_ = nullptr;
    HMENU bars_[4] = {};
    HMODULE module_ = nullptr;
    std::vector<std::unique_ptr<Document>> docs_;
    Document* active_ = nullptr;
    std::vector<MenuRecord> menus_;
    std::vector<MenuItemRecord> menuItems_;
    UINT nextCommand_ = 40000;
    HWND toolbar_ = nullptr;
    long toolbarId_ = -1;
    long nextToolbarId_ = 7;
    HBITMAP smallBitmap_ = nullptr, largeBitmap_ = nullptr;
    std::vector<ToolbarButtonRecord> buttons_;
};

// The document type's events interface.
const IID& DocumentEvents(long type);

}  // namespace fakesw
