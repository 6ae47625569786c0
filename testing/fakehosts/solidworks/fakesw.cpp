/*
 * Plays the SolidWorks host for an add-in under test, with real Win32 windows, menus and toolbars
 * behind scripted dispatch objects. Construction runs Build, which makes the frame and registers
 * the handlers the add-in calls; a test then loads the add-in's DLL, calls its init export with
 * the application object and opens documents. Toolbar and menu registrations become records
 * holding resolved export addresses, which clicks and updates later call. Menus hang on the active
 * document's type, so that state decides which bar a registration or a lookup reaches. Calls into
 * the add-in and fired events are logged before they run.
 */
#include "fakesw.h"
#include <commctrl.h>
#include "comkit/guard.h"
#include "swhostlayer.h"

namespace fakesw {

using comhost::Invocation;
using comhost::Kind;

namespace {

const wchar_t kFrameClass[] = L"FakeSolidWorksFrame";
const wchar_t kViewClass[] = L"FakeSolidWorksView";
// The ampersands are part of the names: MenuPosition compares whole texts, so "&Tools" finds the
// pop-up and "Tools" does not.
const wchar_t* const kPopups[] = {L"&File", L"&Edit", L"&View", L"&Insert", L"&Tools", L"&Window", L"&Help"};
// First command identifier of the add-in's toolbar. A button's identifier is this plus its index,
// so index 3 sends WM_COMMAND 1003, and OnCommand takes 1000 to 1007 back to indexes 0 to 7.
const UINT kToolbarCommand = 1000;

// The host's own toolbars: title, whether a tooltip control of its own gives the texts
// (else the toolbar answers TTN_GETDISPINFOW itself), and the buttons.
struct HostButton {
    int id;
    const wchar_t* text;
    bool enabled;
};
struct HostToolbar {
    const wchar_t* title;
    bool tooltips;
    std::vector<HostButton> buttons;
};
// The order matters: AnswerTooltips reads its texts from entry 1, so that entry has to stay the
// toolbar without a tooltip control.
const HostToolbar kHostToolbars[] = {
    {L"Standard", true, {{32771, L"Zoom to Fit", true}, {32775, L"Zoom to Area", false}, {32773, L"Rotate View", true}}},
    {L"View", false, {{32842, L"Front", true}, {32807, L"Top", true}}},
    {L"", true, {{33008, L"Untitled Command", true}}},
    {L"Selection Filter", true,
     {{38281, L"Toggle Selection Filter", true}, {38295, L"Clear All Filters", true}, {33594, L"Filter Faces", true}}},
};

// The texts the "View" toolbar gives for its buttons: 32842 in the caller's buffer, any
// other in the request's own text.
LRESULT CALLBACK AnswerTooltips(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TTN_GETDISPINFOW) {
        NMTTDISPINFOW* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        for (const HostButton& b : kHostToolbars[1].buttons) {
            if (static_cast<UINT_PTR>(b.id) != info->hdr.idFrom) continue;
            // The limit of 80 counts the terminating null, so at most 79 characters are copied;
            // szText holds exactly 80.
            if (b.id == 32842 && info->lpszText) lstrcpynW(info->lpszText, b.text, 80);
            else lstrcpynW(info->szText, b.text, 80);
        }
        // A button identifier that is not in the table also ends here, with the request left as it
        // came.
        return 0;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// A toolbar in the frame, with a tooltip control of its own when asked for.
HWND MakeToolbar(HWND frame, const wchar_t* title, int y, bool tooltips) {
    // CCS_NOPARENTALIGN and CCS_NORESIZE keep the bar at the given y and size; without them the
    // control would align itself to the frame and the bars would lie over one another.
    HWND bar = CreateWindowExW(0, TOOLBARCLASSNAMEW, title, WS_CHILD | WS_VISIBLE | CCS_NOPARENTALIGN | CCS_NORESIZE, 0,
                               y, 400, 30, frame, nullptr, GetModuleHandleW(nullptr), nullptr);
    // A toolbar made with CreateWindowExW has to be told the size of TBBUTTON before the first
    // button is added.
    SendMessageW(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    if (tooltips) {
        HWND tips = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, 0, 0, 0, 0, 0, frame, nullptr, GetModuleHandleW(nullptr),
                                    nullptr);
        SendMessageW(bar, TB_SETTOOLTIPS, reinterpret_cast<WPARAM>(tips), 0);
    }
    return bar;
}

// A button; its tooltip (when the toolbar has a control for them) is tool index + 1.
void AddButton(HWND bar, int id, int image, const wchar_t* text, bool enabled) {
    TBBUTTON button = {};
    button.iBitmap = image;
    button.idCommand = id;
    button.fsState = enabled ? TBSTATE_ENABLED : 0;
    button.fsStyle = BTNS_BUTTON;
    SendMessageW(bar, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
    HWND tips = reinterpret_cast<HWND>(SendMessageW(bar, TB_GETTOOLTIPS, 0, 0));
    // A bar without a tooltip control drops the text here; for the host's "View" toolbar
    // AnswerTooltips supplies it instead.
    if (!tips) return;
    TTTOOLINFOW info = {};
    info.cbSize = sizeof info;
    info.hwnd = bar;
    // Counted after the button was added, so the first button gets tool 1. uFlags stays 0, which
    // makes uId a plain number and not a window handle.
    info.uId = static_cast<UINT_PTR>(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0));
    info.lpszText = const_cast<wchar_t*>(text);
    SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

std::string Narrow(const std::wstring& text) { return comkit::Utf8(text); }

// Hands a value back to the caller, who may have asked for none; the answer is S_OK either way.
// VariantCopy makes the result independent of the temporary most handlers pass.
HRESULT Return(Invocation& call, const comkit::Variant& value) {
    if (call.result) VariantCopy(call.result, const_cast<VARIANT*>(&value.Raw()));
    return S_OK;
}

HRESULT ReturnObject(Invocation& call, IDispatch* object) { return Return(call, comkit::Variant(object)); }

// Handlers check this before they use Text or Number, which index the arguments without a check of
// their own.
bool Enough(const Invocation& call, size_t n) { return call.args.size() >= n; }

// Converts a copy, so the caller's argument keeps its type. An argument that cannot become a
// string reads as empty.
std::wstring Text(const Invocation& call, size_t i) {
    comkit::Variant v(*call.args[i]);
    if (FAILED(v.ChangeType(VT_BSTR))) return std::wstring();
    std::wstring out;
    v.ToString(&out);
    return out;
}

// An argument that cannot become a VT_I4 reads as 0, which the handlers cannot tell from a real 0.
long Number(const Invocation& call, size_t i) {
    comkit::Variant v(*call.args[i]);
    if (FAILED(v.ChangeType(VT_I4))) return 0;
    return V_I4(&v.Raw());
}

// "module@Handler[@Update]" into its parts.
void SplitNames(const std::wstring& names, std::wstring* module, std::string* handler, std::string* update) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    // Cuts at every separator and leaves the rest for the line after the loop: "a@b" gives "a" and
    // then "b", and an empty text gives one empty part.
    for (size_t at; (at = names.find(L'@', start)) != std::wstring::npos; start = at + 1)
        parts.push_back(names.substr(start, at - start));
    parts.push_back(names.substr(start));
    // The index moves past the module only when the caller wants one. With a module,
    // "m.dll@Run@Upd" gives "m.dll", "Run" and "Upd"; without, "Run@Upd" gives "Run" and "Upd".
    // Missing parts come out empty.
    size_t i = 0;
    if (module) *module = parts.size() > i ? parts[i++] : L"";
    *handler = parts.size() > i ? Narrow(parts[i++]) : "";
    *update = parts.size() > i ? Narrow(parts[i++]) : "";
}

// Finds an export in a module that is already loaded; GetModuleHandleW neither loads it nor adds a
// reference, so the address is good only while the module stays loaded. An empty module name is
// caught first, and any failure gives null.
FARPROC Resolve(const std::wstring& module, const std::string& name) {
    HMODULE m = module.empty() ? nullptr : GetModuleHandleW(module.c_str());
    return m && !name.empty() ? GetProcAddress(m, name.c_str()) : nullptr;
}

// Runs a handler or update export, which must be a __cdecl function without arguments that returns
// an int. A null address gives -1, the same value handed to GuardOr as its fallback.
int CallExport(FARPROC f) {
    if (!f) return -1;
    return comkit::GuardOr(-1, [&] { return reinterpret_cast<int(__cdecl*)()>(f)(); });
}

LRESULT CALLBACK ViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

// Adding the event source, firing and counting sinks all ask here, so they agree on the interface
// for a type. Any type other than assembly or drawing counts as a part.
const IID& DocumentEvents(long type) {
    switch (type) {
    case SW_DOC_ASSEMBLY: return DIID_DSwAssemblyEvents;
    case SW_DOC_DRAWING: return DIID_DSwDrawingEvents;
    default: return DIID_DSwPartEvents;
    }
}

// A log passed in stays the caller's and has to outlive the fake. Build hands log_ on to the
// objects it makes, so it must be set by then.
FakeSolidWorks::FakeSolidWorks(const std::wstring& revisionText, comhost::CallLog* log)
    : revision(revisionText), log_(log ? log : &ownLog_) {
    Build();
}

FakeSolidWorks::~FakeSolidWorks() {
    // The add-in goes first, while the application object, the windows and the documents still
    // exist for whatever it does as it unloads.
    Unload();
    while (!docs_.empty()) {
        // A Document's views hold bare window handles, so the windows are destroyed here before
        // the document is dropped.
        for (Document::View& v : docs_.back()->views) DestroyWindow(v.window);
        docs_.pop_back();
    }
    active_ = nullptr;
    if (toolbar_) DestroyWindow(toolbar_);
    for (HWND bar : hostToolbars_) DestroyWindow(bar);
    if (tree_) DestroyWindow(tree_);
    if (frame_) {
        // Destroying a window also destroys the menu set on it. Taking the bar off first leaves
        // all of bars_ to the loop below, so no handle is destroyed twice.
        SetMenu(frame_, nullptr);
        DestroyWindow(frame_);
    }
    for (HMENU bar : bars_)
        if (bar) DestroyMenu(bar);
}

IDispatch* FakeSolidWorks::App() { return app_.Get(); }

LRESULT CALLBACK FakeSolidWorks::FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The last argument of CreateWindowExW in Build arrives here. Messages sent before WM_NCCREATE
    // find no object and get the default treatment.
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    FakeSolidWorks* self = reinterpret_cast<FakeSolidWorks*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_COMMAND && self) {
        // The low word is the command identifier; what the handler returns is not passed on to the
        // sender of the message.
        comkit::GuardOr(0, [&] { return self->OnCommand(LOWORD(wParam)); });
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Routes a command of the frame and returns 1 when a handler ran, else 0. The identifier is
// recorded and logged first, so commands of the host's own menus and toolbars are kept too
// although nothing runs for them.
int FakeSolidWorks::OnCommand(UINT id) {
    commands_.push_back(id);
    log_->Add("frame command " + std::to_string(id));
    // The add-in's toolbar buttons and menu items run their handlers, as the host's do.
    if (id >= kToolbarCommand && id < kToolbarCommand + 8) return ClickToolbar(static_cast<long>(id - kToolbarCommand));
    for (const MenuItemRecord& item : menuItems_) {
        if (item.command != id || !item.handler) continue;
        CallExport(item.handler);
        return 1;
    }
    return 0;
}

// Makes the host in the order its parts need: common controls and window classes, menu bars, the
// frame that takes the first bar, the children of the frame, then the dispatch objects. The
// handlers capture this, so the application object must not be called once the fake is gone.
void FakeSolidWorks::Build() {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES | ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kFrameClass;
    // With a second fake in the same process this fails because the class exists, which does no
    // harm: the class already has the same window procedure.
    RegisterClassW(&wc);
    wc.lpfnWndProc = ViewProc;
    wc.lpszClassName = kViewClass;
    RegisterClassW(&wc);
    // One bar for each document type from 0 to 3; bar 0 also serves when no document is active.
    for (long t = 0; t < 4; ++t) {
        bars_[t] = CreateMenu();
        for (const wchar_t* popup : kPopups) AppendMenuW(bars_[t], MF_POPUP | MF_STRING, (UINT_PTR)CreatePopupMenu(), popup);
    }
    // Each pop-up holds commands with shortcuts, a separator and a pop-up of its own.
    for (long t = 0; t < 4; ++t) {
        for (int p = 0; p < GetMenuItemCount(bars_[t]); ++p) {
            HMENU popup = GetSubMenu(bars_[t], p);
            // Each pop-up has a block of 100 identifiers, repeated on all four bars: "&Edit" at
            // position 1 has 50101 to 50103. The highest, 50603, still fits the 16 bits FrameProc
            // takes from WM_COMMAND.
            const UINT base = 50000 + 100 * static_cast<UINT>(p);
            AppendMenuW(popup, MF_STRING, base + 1, L"&Open...\tCtrl+O");
            AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
            HMENU sub = CreatePopupMenu();
            AppendMenuW(sub, MF_STRING, base + 2, L"&First\tAlt+1");
            AppendMenuW(sub, MF_STRING, base + 3, L"Second");
            AppendMenuW(popup, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub), L"&More");
        }
    }
    // Created without WS_VISIBLE, so the frame and its children stay off the screen even though
    // the children carry that style.
    frame_ = CreateWindowExW(0, kFrameClass, L"Fake SolidWorks", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40, 800, 600,
                             nullptr, bars_[0], GetModuleHandleW(nullptr), this);
    // The host's toolbars are stacked 30 pixels apart, at 460, 490, 520 and 550.
    int y = 460;
    for (const HostToolbar& t : kHostToolbars) {
        HWND bar = MakeToolbar(frame_, t.title, y, t.tooltips);
        y += 30;
        for (const HostButton& b : t.buttons) AddButton(bar, b.id, I_IMAGENONE, b.text, b.enabled);
        // The tooltip request comes to the toolbar itself as WM_NOTIFY, so its own window
        // procedure has to be subclassed to answer it.
        if (!t.tooltips) SetWindowSubclass(bar, AnswerTooltips, 1, 0);
        hostToolbars_.push_back(bar);
    }

    tree_ = CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | TVS_HASLINES,
                            620, 40, 150, 200, frame_, nullptr, GetModuleHandleW(nullptr), nullptr);
    // 200 rows with long texts exceed the control's 150 by 200 pixels in both directions, so there
    // is something to scroll each way.
    for (int i = 0; i < 200; ++i) {
        const std::wstring text = L"Feature " + std::to_wstring(i) + L" with a name longer than the tree is wide";
        TVINSERTSTRUCTW item = {};
        item.hParent = TVI_ROOT;
        item.hInsertAfter = TVI_LAST;
        item.item.mask = TVIF_TEXT;
        item.item.pszText = const_cast<wchar_t*>(text.c_str());
        SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }

    app_ = comkit::Make<comhost::FakeDispatch>("app", log_);
    AddTransformFactory(*app_.Get(), log_);
    app_->AddEvents(DIID_DSwApplicationEvents, "appevents");
    frameObject_ = comkit::Make<comhost::FakeDispatch>("frame", log_);
    comhost::FakeDispatch& app = *app_.Get();
    // The flag and the text are read when the call comes, so a test can change either after
    // construction.
    app.Add(SWAPP_REVISION_NUMBER, Kind::Call, [this](Invocation& c) {
        return failRevision ? E_FAIL : Return(c, revision);
    });
    app.Add(SWAPP_ACTIVE_DOC, Kind::Call,
            [this](Invocation& c) { return ReturnObject(c, active_ ? active_->object.Get() : nullptr); });
    app.Add(SWAPP_FRAME, Kind::Call, [this](Invocation& c) { return ReturnObject(c, frameObject_.Get()); });
    app.Add(SWAPP_FIRST_DOCUMENT, Kind::Call,
            [this](Invocation& c) { return ReturnObject(c, docs_.empty() ? nullptr : docs_[0]->object.Get()); });
    // The name has to match exactly, including case; an unknown one gives S_OK with a null object.
    app.Add(SWAPP_DOCUMENT_BY_NAME, Kind::Call, [this](Invocation& c) {
        if (!Enough(c, 1)) return DISP_E_BADPARAMCOUNT;
        for (auto& d : docs_)
            if (d->name == Text(c, 0)) return ReturnObject(c, d->object.Get());
        return ReturnObject(c, nullptr);
    });
    app.Add(SWAPP_ADD_TOOLBAR, Kind::Call, [this](Invocation& c) {
        if (!Enough(c, 6)) return DISP_E_BADPARAMCOUNT;
        // One add-in toolbar can exist at a time: a second request answers -1 until
        // SWAPP_REMOVE_TOOLBAR has run.
        if (failAddToolbar || toolbar_) return Return(c, -1L);
        // The bitmap handles come as 32-bit numbers. LongToHandle extends the sign, which restores
        // a handle in a 64-bit process as well.
        smallBitmap_ = static_cast<HBITMAP>(LongToHandle(Number(c, 2)));
        largeBitmap_ = static_cast<HBITMAP>(LongToHandle(Number(c, 3)));
        toolbar_ = MakeToolbar(frame_, Text(c, 1).c_str(), 0, true);
        // With a null instance the second member is taken as a bitmap handle rather than a
        // resource identifier; the strip is added as 8 images.
        TBADDBITMAP bitmap = {nullptr, reinterpret_cast<UINT_PTR>(smallBitmap_)};
        SendMessageW(toolbar_, TB_ADDBITMAP, 8, reinterpret_cast<LPARAM>(&bitmap));
        // Numbers are not handed out twice, so the identifier of a removed toolbar does not match
        // a later one.
        toolbarId_ = nextToolbarId_++;
        return Return(c, toolbarId_);
    });
    app.Add(SWAPP_ADD_TOOLBAR_COMMAND, Kind::Call, [this](Invocation& c) {
        if (!Enough(c, 4)) return DISP_E_BADPARAMCOUNT;
        if (!toolbar_ || Number(c, 1) != toolbarId_) return Return(c, false);
        ToolbarButtonRecord b;
        b.index = Number(c, 2);
        b.command = Text(c, 3);
        // The fourth argument is "Handler@Update,tip" with an optional line feed and hint.
        // "Run@Upd,Go" followed by a line feed and "Starts" gives handler "Run", update "Upd", tip
        // "Go" and hint "Starts". Without a comma the whole text is names; without a line feed the
        // hint is empty.
        const size_t comma = b.command.find(L',');
        SplitNames(b.command.substr(0, comma), nullptr, &b.handlerName, &b.updateName);
        const std::wstring texts = comma == std::wstring::npos ? L"" : b.command.substr(comma + 1);
        const size_t line = texts.find(L'\n');
        b.tip = texts.substr(0, line);
        b.hint = line == std::wstring::npos ? L"" : texts.substr(line + 1);
        b.handler = Resolve(Text(c, 0), b.handlerName);
        b.update = Resolve(Text(c, 0), b.updateName);
        buttons_.push_back(b);
        // The index serves twice, as the image in the strip and as the offset of the command
        // identifier.
        AddButton(toolbar_, static_cast<int>(kToolbarCommand + b.index), b.index, buttons_.back().hint.c_str(), true);
        return Return(c, true);
    });
    app.Add(SWAPP_TOOLBAR_STATE, Kind::Call, [this](Invocation& c) {
        if (!Enough(c, 3)) return DISP_E_BADPARAMCOUNT;
        if (!toolbar_ || Number(c, 1) != toolbarId_) return E_INVALIDARG;
        // Reads the bar's own style bit. IsWindowVisible would also ask the frame, which is
        // created hidden, and so would report a shown bar as not visible.
        return Return(c, (GetWindowLongW(toolbar_, GWL_STYLE) & WS_VISIBLE) ? 1L : 0L);
    });
    app.Add(SWAPP_SHOW_TOOLBAR, Kind::Call, [this](Invocation& c) {
        // The order of the tests matters: Number reads argument 1 only after Enough has confirmed
        // it. Too few arguments therefore answer false here, not an error.
        bool ok = toolbar_ && Enough(c, 2) && Number(c, 1) == toolbarId_;
        if (ok) ShowWindow(toolbar_, SW_SHOW);
        return Return(c, ok);
    });
    app.Add(SWAPP_HIDE_TOOLBAR, Kind::Call, [this](Invocation& c) {
        bool ok = toolbar_ && Enough(c, 2) && Number(c, 1) == toolbarId_;
        if (ok) ShowWindow(toolbar_, SW_HIDE);
        return Return(c, ok);
    });
    app.Add(SWAPP_REMOVE_TOOLBAR, Kind::Call, [this](Invocation& c) {
        bool ok = toolbar_ && Enough(c, 2) && Number(c, 1) == toolbarId_;
        // The window, the identifier and the button records go together. Cleared records stop
        // clicks from reaching old handlers, and the null toolbar_ lets the add-in add a new one.
        if (ok) {
            DestroyWindow(toolbar_);
            toolbar_ = nullptr;
            toolbarId_ = -1;
            buttons_.clear();
        }
        return Return(c, ok);
    });
    app.Add(SWAPP_REMOVE_MENU, Kind::Call, [this](Invocation& c) {
        if (!Enough(c, 3)) return DISP_E_BADPARAMCOUNT;
        const long type = Number(c, 0);
        // The type is checked here because Bar turns one out of range into bar 0, and the menu
        // would then be deleted from the wrong bar.
        int at = type >= 0 && type < 4 ? MenuPosition(type, Text(c, 1)) : -1;
        // DeleteMenu destroys the pop-up with its items as well; the entries in menus_ and
        // menuItems_ remain.
        if (at >= 0) DeleteMenu(Bar(type), static_cast<UINT>(at), MF_BYPOSITION);
        if (at >= 0 && active_ && active_->type == type) DrawMenuBar(frame_);
        return Return(c, at >= 0);
    });
    app.Add(SWAPP_PREFERENCE_TOGGLE, Kind::Call, [this](Invocation& c) {
        if (!Enough(c, 1)) return DISP_E_BADPARAMCOUNT;
        return Return(c, preferences[Number(c, 0)]);
    });
    app.Add(SWAPP_SET_PREFERENCE_TOGGLE, Kind::Call, [this](Invocation& c) {
        if (!Enough(c, 2)) return DISP_E_BADPARAMCOUNT;
        // Works on a copy of the argument; a value that does not convert to a boolean leaves the
        // preference unchanged.
        comkit::Variant on(*c.args[1]);
        bool value = false;
        if (FAILED(on.ChangeType(VT_BOOL)) || FAILED(on.ToBool(&value))) return DISP_E_TYPEMISMATCH;
        preferences[Number(c, 0)] = value;
        return S_OK;
    });
    app.Add(SWAPP_MODE_ACTIVE, Kind::Call, [this](Invocation& c) {
        if (!Enough(c, 1)) return DISP_E_BADPARAMCOUNT;
        const long mode = Number(c, 0);
        // The range test keeps the index inside the modes 1 to 4; any other mode counts as not
        // active.
        return Return(c, mode >= 1 && mode <= 4 ? modeActive[mode] : 0L);
    });

    // Keeps the text and answers 2 at once. No message box opens, so the test is not held up.
    app.Add(SWAPP_SEND_MSG_TO_USER, Kind::Call, [this](Invocation& c) {
        if (!Enough(c, 3)) return DISP_E_BADPARAMCOUNT;
        userMessages_.push_back(Text(c, 0));
        return Return(c, 2L);
    });

    frameObject_->Add(SWFRAME_ADD_MENU, Kind::Call, [this](Invocation& c) {
        if (!Enough(c, 2)) return DISP_E_BADPARAMCOUNT;
        // The menu goes to the bar of the document type that is active now, so an add-in that
        // wants it for several types has to add it under each.
        const long type = active_ ? active_->type : 0;
        const long position = Number(c, 1);
        // Later menus move right: on the bar as built, position 5 puts the new menu before
        // "&Window", which becomes 6. A position of -1 appends.
        InsertMenuW(Bar(type), static_cast<UINT>(position), MF_BYPOSITION | MF_POPUP | MF_STRING,
                    reinterpret_cast<UINT_PTR>(CreatePopupMenu()), Text(c, 0).c_str());
        DrawMenuBar(frame_);
        // Keeps the position asked for beside the one where the text is found afterwards, which
        // differ when the request lies past the end.
        menus_.push_back({type, Text(c, 0), position, MenuPosition(type, Text(c, 0))});
        return Return(c, true);
    });
    frameObject_->Add(SWFRAME_ADD_MENU_ITEM, Kind::Call, [this](Invocation& c) {
        if (!Enough(c, 4)) return DISP_E_BADPARAMCOUNT;
        MenuItemRecord item;
        item.docType = active_ ? active_->type : 0;
        item.menu = Text(c, 0);
        item.text = Text(c, 1);
        item.position = Number(c, 2);
        item.callback = Text(c, 3);
        item.command = 0;
        HMENU popup = FindPopup(item.docType, item.menu);
        // The pop-up must already be on the active type's bar; otherwise the answer is false and
        // no record is kept.
        if (!popup) return Return(c, false);
        // An empty text makes a separator, recorded with command 0 and without looking up any
        // handler.
        if (item.text.empty()) {
            InsertMenuW(popup, static_cast<UINT>(item.position), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
        } else {
            // Each item gets a command identifier of its own, by which OnCommand finds its record
            // again.
            item.command = nextCommand_++;
            InsertMenuW(popup, static_cast<UINT>(item.position), MF_BYPOSITION | MF_STRING, item.command,
                        item.text.c_str());
            // Here the names come with their module and the hint follows a comma and a space:
            // "m.dll@Run@Upd, Starts" gives module "m.dll", handler "Run", update "Upd" and hint
            // "Starts".
            const size_t comma = item.callback.find(L", ");
            std::wstring module;
            SplitNames(item.callback.substr(0, comma), &module, &item.handlerName, &item.updateName);
            item.hint = comma == std::wstring::npos ? L"" : item.callback.substr(comma + 2);
            item.handler = Resolve(module, item.handlerName);
            item.update = Resolve(module, item.updateName);
        }
        menuItems_.push_back(item);
        return Return(c, true);
    });
}

// ---------------------------------------------------------------------------------
// The add-in

bool FakeSolidWorks::Load(const std::wstring& path) {
    // Loading runs none of the add-in's exports; Init is a separate step and needs the module in
    // place.
    module_ = LoadLibraryW(path.c_str());
    return module_ != nullptr;
}

FARPROC FakeSolidWorks::Export(const char* name) const { return module_ ? GetProcAddress(module_, name) : nullptr; }

int FakeSolidWorks::Init() {
    FARPROC f = Export("InitUserDLL3");
    // -9999 stands for a module that is not loaded or an export it lacks, apart from what the
    // add-in itself returns.
    if (!f) return -9999;
    log_->Add("host InitUserDLL3");
    // The application object is lent for the call; by COM's rules an add-in that keeps it takes
    // its own reference.
    return reinterpret_cast<int(__cdecl*)(IDispatch*)>(f)(app_.Get());
}

int FakeSolidWorks::Exit() { return Call("ExitUserDLL"); }

int FakeSolidWorks::Call(const char* name) {
    FARPROC f = Export(name);
    if (!f) return -9999;
    log_->Add(std::string("host ") + name);
    return reinterpret_cast<int(__cdecl*)()>(f)();
}

// Releases the DLL without calling its exit export, so a test that wants that calls Exit before.
// Handler addresses in the menu and button records point into the module and must not be run
// afterwards.
void FakeSolidWorks::Unload() {
    if (!module_) return;
    wchar_t path[MAX_PATH] = {};
    // The path has to be read while the handle is valid; the loop below looks the module up by it,
    // for at most 500 times 10 ms, about 5 seconds.
    GetModuleFileNameW(module_, path, MAX_PATH);
    FreeLibrary(module_);
    module_ = nullptr;
    // A thread of the add-in that is still ending holds the module a moment longer.
    for (int i = 0; i < 500 && GetModuleHandleW(path); ++i) Sleep(10);
}

// ---------------------------------------------------------------------------------
// Documents

Document* FakeSolidWorks::Add(long type, const std::wstring& name) {
    // Builds a document with one view but neither activates it nor fires events; the callers do
    // that. The Document lives on the heap, so the pointer d captured by the handlers holds when
    // docs_ grows, and ends when the document is closed.
    auto doc = std::make_unique<Document>();
    Document* d = doc.get();
    d->type = type;
    d->name = name;
    d->object = comkit::Make<comhost::FakeDispatch>("doc " + Narrow(name), log_);
    d->object->AddEvents(DocumentEvents(type), "docevents " + Narrow(name));
    d->object->Add(SWDOC_GET_TYPE, Kind::Call, [d](Invocation& c) { return Return(c, d->type); });
    d->object->Add(SWDOC_ACTIVE_VIEW, Kind::Call, [d](Invocation& c) {
        return ReturnObject(c, d->views.empty() ? nullptr : d->views[d->activeView].object.Get());
    });
    // Looks up its own place at every call, because closing a document moves the later ones
    // forward. The last one answers null, which ends a walk begun with SWAPP_FIRST_DOCUMENT.
    d->object->Add(SWDOC_GET_NEXT, Kind::Call, [this, d](Invocation& c) {
        for (size_t i = 0; i < docs_.size(); ++i)
            if (docs_[i].get() == d) return ReturnObject(c, i + 1 < docs_.size() ? docs_[i + 1]->object.Get() : nullptr);
        return ReturnObject(c, nullptr);
    });
    d->object->Add(SWDOC_EDIT_STATE, Kind::Call, [d](Invocation& c) { return Return(c, d->editState); });
    // The selection manager and the document's members get the same model, so both work on one
    // state.
    d->selection = MakeSelectionManager("sel " + Narrow(name), log_, d->model);
    AddModelMembers(*d->object.Get(), Narrow(name), log_, d->model, d->selection);
    docs_.push_back(std::move(doc));
    AddView(d);
    return d;
}

// Adds a child window with its view object and makes it the document's active view, without firing
// an event. Names count from 1: the second view of "A" is "view A 2".
HWND FakeSolidWorks::AddView(Document* doc) {
    Document::View view;
    view.window = CreateWindowExW(0, kViewClass, doc->name.c_str(), WS_CHILD | WS_VISIBLE, 0, 40, 600, 400, frame_,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    view.state = std::make_shared<ViewState>();
    view.object = MakeView("view " + Narrow(doc->name) + " " + std::to_string(doc->views.size() + 1), log_, view.state,
                           view.window);
    doc->views.push_back(view);
    doc->activeView = doc->views.size() - 1;
    return view.window;
}

// A type outside 0 to 3 falls back to bar 0, so the result is a bar for any input.
HMENU FakeSolidWorks::Bar(long docType) const { return bars_[docType >= 0 && docType < 4 ? docType : 0]; }

// Changes the state and fires nothing; callers send the events afterwards, so a sink that asks for
// the active document gets the new one. SetMenu does not destroy the bar it replaces, which can
// therefore be shown again later.
void FakeSolidWorks::SetActive(Document* doc) {
    active_ = doc;
    SetMenu(frame_, Bar(doc ? doc->type : 0));
    if (doc && doc->ActiveWindow()) BringWindowToTop(doc->ActiveWindow());
}

void FakeSolidWorks::FireApp(DISPID id, comkit::Args args) {
    log_->Add("fire app " + std::to_string(id));
    app_->FireDispatch(DIID_DSwApplicationEvents, id, args);
}

Document* FakeSolidWorks::OpenDocument(long type, const std::wstring& name) {
    Document* d = Add(type, name);
    SetActive(d);
    // The opened event carries the name, whereas NewDocument sends the document object and its
    // type; the two change events follow in the same order for both.
    FireApp(SWAPP_EVENT_DOCUMENT_OPENED, {name});
    FireApp(SWAPP_EVENT_ACTIVE_DOC_CHANGED);
    FireApp(SWAPP_EVENT_ACTIVE_MODEL_CHANGED);
    return d;
}

Document* FakeSolidWorks::NewDocument(long type, const std::wstring& name) {
    Document* d = Add(type, name);
    SetActive(d);
    FireApp(SWAPP_EVENT_DOCUMENT_NEW, {static_cast<IDispatch*>(d->object.Get()), type});
    FireApp(SWAPP_EVENT_ACTIVE_DOC_CHANGED);
    FireApp(SWAPP_EVENT_ACTIVE_MODEL_CHANGED);
    return d;
}

void FakeSolidWorks::Activate(Document* doc, size_t view) {
    // A view index out of range leaves the document's active view as it was. A null document is
    // allowed and means that none is active.
    if (doc && view < doc->views.size()) doc->activeView = view;
    SetActive(doc);
    FireApp(SWAPP_EVENT_ACTIVE_DOC_CHANGED);
    FireApp(SWAPP_EVENT_ACTIVE_MODEL_CHANGED);
}

std::vector<HRESULT> FakeSolidWorks::FireDocument(Document* doc, DISPID id, comkit::Args args) {
    log_->Add("fire doc " + Narrow(doc->name) + " " + std::to_string(id));
    return doc->object->FireDispatch(DocumentEvents(doc->type), id, args);
}

// Fires the destroy event while the document is still listed and its windows exist. Afterwards the
// caller's pointer is no longer valid.
void FakeSolidWorks::CloseDocument(Document* doc) {
    FireDocument(doc, SWDOC_EVENT_DESTROY);
    for (size_t i = 0; i < docs_.size(); ++i) {
        if (docs_[i].get() != doc) continue;
        // Taken out of the list before the events below, so a sink that walks the documents does
        // not meet it; the object itself lasts until the return.
        std::unique_ptr<Document> gone = std::move(docs_[i]);
        docs_.erase(docs_.begin() + static_cast<std::ptrdiff_t>(i));
        for (Document::View& v : gone->views) DestroyWindow(v.window);
        if (active_ == doc) {
            // The last document in the list takes over: with A, B and C open, closing the active A
            // activates C. Closing a document that is not active changes nothing here and fires no
            // further event.
            SetActive(docs_.empty() ? nullptr : docs_.back().get());
            FireApp(SWAPP_EVENT_ACTIVE_DOC_CHANGED);
            FireApp(SWAPP_EVENT_ACTIVE_MODEL_CHANGED);
        }
        return;
    }
}

// Only announces the closing: documents stay open and the DLL stays loaded until the test calls
// Exit and Unload or destroys the fake.
void FakeSolidWorks::CloseApplication() { FireApp(SWAPP_EVENT_CLOSING); }

size_t FakeSolidWorks::DocumentSinks(const Document* doc) const {
    return doc->object->SinkCount(DocumentEvents(doc->type));
}

size_t FakeSolidWorks::AppSinks() const { return app_->SinkCount(DIID_DSwApplicationEvents); }

// ---------------------------------------------------------------------------------
// Menus and toolbar

int FakeSolidWorks::MenuPosition(long docType, const std::wstring& text) const {
    const int n = GetMenuItemCount(Bar(docType));
    for (int i = 0; i < n; ++i) {
        wchar_t name[128] = {};
        GetMenuStringW(Bar(docType), static_cast<UINT>(i), name, 128, MF_BYPOSITION);
        if (text == name) return i;
    }
    return -1;
}

HMENU FakeSolidWorks::FindPopup(long docType, const std::wstring& text) const {
    const int at = MenuPosition(docType, text);
    return at < 0 ? nullptr : GetSubMenu(Bar(docType), at);
}

// Searches the items added for the active document's type, or type 0 with none active, so the same
// text under another type is passed over.
const MenuItemRecord* FakeSolidWorks::FindItem(const std::wstring& text) const {
    const long type = active_ ? active_->type : 0;
    for (const MenuItemRecord& item : menuItems_)
        if (item.docType == type && item.text == text) return &item;
    return nullptr;
}

// Calls the handler directly, not through WM_COMMAND, so commands_ gets no entry. True means that
// a handler was there, whatever it returned.
bool FakeSolidWorks::ClickMenu(const std::wstring& text) {
    const MenuItemRecord* item = FindItem(text);
    if (!item || !item->handler) return false;
    log_->Add("host menu " + Narrow(text));
    CallExport(item->handler);
    return true;
}

// Asks the update export for the item's state and shows it in the menu: 0 grays the item, 3
// enables and checks it, any other value enables it unchecked. Without an item or update export
// the answer is -1 and the menu is left alone.
int FakeSolidWorks::UpdateMenu(const std::wstring& text) {
    const MenuItemRecord* item = FindItem(text);
    if (!item || !item->update) return -1;
    const int state = CallExport(item->update);
    HMENU popup = FindPopup(item->docType, item->menu);
    // The pop-up can be gone by now, since removing a menu keeps the item records; the state is
    // still returned.
    if (popup) {
        EnableMenuItem(popup, item->command, MF_BYCOMMAND | (state == 0 ? MF_GRAYED : MF_ENABLED));
        CheckMenuItem(popup, item->command, MF_BYCOMMAND | (state == 3 ? MF_CHECKED : MF_UNCHECKED));
    }
    return state;
}

// Also reached from OnCommand with the index taken from the command identifier. A record without a
// handler is skipped, so a later one with the same index can still answer.
bool FakeSolidWorks::ClickToolbar(long index) {
    for (const ToolbarButtonRecord& b : buttons_) {
        if (b.index != index || !b.handler) continue;
        log_->Add("host toolbar " + std::to_string(index));
        CallExport(b.handler);
        return true;
    }
    return false;
}

int FakeSolidWorks::UpdateToolbar(long index) {
    for (const ToolbarButtonRecord& b : buttons_) {
        if (b.index != index || !b.update) continue;
        const int state = CallExport(b.update);
        const WPARAM id = kToolbarCommand + static_cast<WPARAM>(index);
        // The same reading of the state as in UpdateMenu: 0 disables the button and 3 checks it.
        // toolbar_ is set here because the button records are cleared when the toolbar goes.
        SendMessageW(toolbar_, TB_ENABLEBUTTON, id, MAKELPARAM(state != 0, 0));
        SendMessageW(toolbar_, TB_CHECKBUTTON, id, MAKELPARAM(state == 3, 0));
        return state;
    }
    return -1;
}

}  // namespace fakesw
