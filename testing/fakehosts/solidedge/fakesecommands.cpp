// The fake host's side of the command catalogue: the environments collection, command
// bars with their controls, and a real main window with a menu bar that answers
// tooltip requests and keeps the commands it receives.
#include "fakesolidedge.h"
#include <commctrl.h>
#include "sehost.h"

using comhost::FakeDispatch;
using comhost::Invocation;
using comhost::Kind;
using comkit::ComPtr;

namespace {
const wchar_t kMainClass[] = L"FakeSolidEdgeMain";
}

// Both handlers hold the shared vector, so it lives as long as the list does, and items added
// later are counted and found too.
ComPtr<FakeDispatch> FakeSolidEdge::MakeList(const std::string& name, const std::shared_ptr<FakeItems>& items,
                                             DISPID countId, comhost::Handler byName) {
    ComPtr<FakeDispatch> list = Make(name);
    list->Add(countId, Kind::Get, [items](Invocation& call) {
        if (call.result) V_VT(call.result) = VT_I4, V_I4(call.result) = static_cast<LONG>(items->size());
        return S_OK;
    });
    list->Add(sehost::collection::kItem, Kind::Call, [items, byName](Invocation& call) {
        // Anything but a single VT_I4 argument goes to byName; a list without such a handler
        // answers with a type mismatch.
        if (call.args.size() != 1 || V_VT(call.args[0]) != VT_I4) return byName ? byName(call) : DISP_E_TYPEMISMATCH;
        const LONG index = V_I4(call.args[0]);
        // Indexes start at 1: with three items 1 to 3 are valid, while 0 and 4 give
        // DISP_E_BADINDEX.
        if (index < 1 || static_cast<size_t>(index) > items->size()) return DISP_E_BADINDEX;
        if (call.result) {
            V_VT(call.result) = VT_DISPATCH;
            V_DISPATCH(call.result) = (*items)[index - 1].Get();
            // The caller releases the result under COM's rules, so it needs a reference of its own
            // beside the one in the vector.
            V_DISPATCH(call.result)->AddRef();
        }
        return S_OK;
    });
    return list;
}

// Calls itself for the entries of a popup, so menus can nest to any depth. Names carry the path:
// the first entry of a bar's second control ends in ".2.1", with the numbers matching the
// one-based item index.
ComPtr<FakeDispatch> FakeSolidEdge::MakeControl(const std::string& name, const FakeControl& control) {
    ComPtr<FakeDispatch> c = Make("control." + name);
    c->Property(sehost::control::kId, comkit::Variant(static_cast<long>(control.id)));
    c->Property(sehost::control::kType, comkit::Variant(static_cast<long>(control.type)));
    c->Property(sehost::control::kCaption, comkit::Variant(L"caption"));
    c->Property(sehost::control::kText, comkit::Variant(control.text));
    if (control.type == sehost::control::kPopup) {
        ComPtr<FakeDispatch> bar = Make("popupbar." + name);
        auto items = std::make_shared<FakeItems>();
        for (size_t i = 0; i < control.popup.size(); ++i)
            items->push_back(ComPtr<IDispatch>(MakeControl(name + "." + std::to_string(i + 1), control.popup[i]).Get()));
        ComPtr<FakeDispatch> controls = MakeList("controls." + name, items, sehost::collection::kItemCount);
        bar->Property(sehost::bar::kControls, comkit::Variant(static_cast<IDispatch*>(controls.Get())));
        c->Property(sehost::control::kPopupBar, comkit::Variant(static_cast<IDispatch*>(bar.Get())));
    }
    return c;
}

// The environment must already have its list in bars_, because the entry is dereferenced to append
// the bar. That list keeps the bar alive after the local pointer is gone, which is what the
// returned reference relies on.
FakeDispatch& FakeSolidEdge::AddCommandBar(const std::wstring& environment, const std::wstring& name,
                                           const std::vector<FakeControl>& controls) {
    const std::string barName = comkit::Utf8(environment) + "." + comkit::Utf8(name);
    ComPtr<FakeDispatch> bar = Make("cmdbar." + barName);
    bar->Property(sehost::bar::kName, comkit::Variant(name));
    auto items = std::make_shared<FakeItems>();
    for (size_t i = 0; i < controls.size(); ++i)
        items->push_back(ComPtr<IDispatch>(MakeControl(barName + "." + std::to_string(i + 1), controls[i]).Get()));
    ComPtr<FakeDispatch> list = MakeList("controls." + barName, items, sehost::collection::kItemCount);
    bar->Property(sehost::bar::kControls, comkit::Variant(static_cast<IDispatch*>(list.Get())));
    bars_[environment]->push_back(ComPtr<IDispatch>(bar.Get()));
    return *bar.Get();
}

LRESULT CALLBACK FakeSolidEdge::MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until CreateMainWindow stores the pointer, so messages sent during creation get default
    // handling.
    auto* self = reinterpret_cast<FakeSolidEdge*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && message == WM_COMMAND) {
        self->mainCommands.push_back({wParam, lParam});
        return 0;
    }
    if (self && (message == WM_KEYDOWN || message == WM_KEYUP)) {
        self->mainKeys.push_back((message == WM_KEYDOWN ? "down " : "up ") + std::to_string(wParam));
        return 0;
    }
    if (self && message == WM_NOTIFY) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        // The cast above is meaningful only for this code; other notifications are answered with 0
        // before any further field is read.
        if (info->hdr.code != TTN_GETDISPINFOW) return 0;
        auto found = self->tooltips.find(info->hdr.idFrom);
        const std::wstring text = found == self->tooltips.end() ? std::wstring() : found->second;
        // szText holds 80 characters, so at most 79 are copied, plus the terminator. An id without
        // a tooltip gets an empty text.
        lstrcpynW(info->szText, text.c_str(), 80);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// May be called again: registering the class a second time merely fails, and the former window is
// destroyed first. A menu attached to a window is destroyed with it, so each call needs a menu of
// its own.
HWND FakeSolidEdge::CreateMainWindow(HMENU menu) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = MainProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kMainClass;
    RegisterClassW(&wc);
    if (mainWindow_) DestroyWindow(mainWindow_);
    mainWindow_ = CreateWindowExW(0, kMainClass, L"Solid Edge", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, menu,
                                  GetModuleHandleW(nullptr), nullptr);
    // From here on MainProc records commands and keys, so this has to happen before the window is
    // handed out.
    SetWindowLongPtrW(mainWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetMainWindow(mainWindow_);
    return mainWindow_;
}
