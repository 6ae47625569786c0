// A fake SolidWorks for the tests of the add-in vlnsw20u: the host's automation objects
// as the add-in's layer declares them (plugins/solidworks/host/swhost.idl) on the kit's
// fake objects, a frame window with a menu bar per document type, the add-in's toolbar as
// a real ToolbarWindow32 with tooltips, a tree view, and one child window per document
// view; the views, selections and models of fakeswmodel.h.
//
// The frame's menu bars and toolbars are what the add-in's command catalog reads: every
// pop-up holds "&Open...\tCtrl+O" (50001 + 100 x its position), a separator and a
// pop-up "&More" with "&First\tAlt+1" and "Second" (+2, +3). The host's toolbars:
// "Standard" (32771 "Zoom to Fit", 32775 "Zoom to Area" disabled, 32773 "Rotate View"),
// "View" (32842 "Front", 32807 "Top"; no tooltip control, the toolbar answers
// TTN_GETDISPINFOW itself), an untitled one (33008) and "Selection Filter" (38281,
// 38295, 33594 "Filter Faces"). The others keep their texts in a tooltip control of
// their own, tool index + 1 for button index; the add-in's toolbar's tooltips are its
// buttons' hints. A WM_COMMAND to the frame is recorded (FrameCommands); one of the
// add-in's toolbar buttons or menu items runs its handler, as in the host.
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
#include "fakeswmodel.h"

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
        comkit::ComPtr<SwObject> object;
        HWND window;
        std::shared_ptr<ViewState> state;
    };
    std::vector<View> views;
    size_t activeView = 0;
    long editState = 0;
    // The selection, the components and what the model's operations answer.
    std::shared_ptr<ModelState> model = std::make_shared<ModelState>();
    comkit::ComPtr<SwObject> selection;
    HWND ActiveWindow() const { return views.empty() ? nullptr : views[activeView].window; }
    ViewState& ActiveView() const { return *views[activeView].state; }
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

    // The host's own toolbars, in the order above, and the commands the frame got.
    const std::vector<HWND>& HostToolbars() const { return hostToolbars_; }
    const std::vector<UINT>& FrameCommands() const { return commands_; }

    // The tree view in the frame (as beside the host's documents), with 200 long items.
    HWND Tree() const { return tree_; }
    // The texts of the message-to-user calls.
    const std::vector<std::wstring>& UserMessages() const { return userMessages_; }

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
    int OnCommand(UINT id);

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
    std::vector<HWND> hostToolbars_;
    std::vector<UINT> commands_;
    HWND tree_ = nullptr;
    std::vector<std::wstring> userMessages_;
};

// The document type's events interface.
const IID& DocumentEvents(long type);

}  // namespace fakesw
