/*
 * Creates a tree of real windows, logs the messages that reach them and answers a few. The window
 * procedures are free functions and reach the current Host through g_host. A field's focus
 * notification sets focused; a Return key at the main window then reads that field, stores the
 * zoom and has Show write it to the fields, while the showing flag keeps those writes out of the
 * log. Apart from the windows, ReadPropertyList parses a module's resource, and PlugIn::Load uses
 * the result to find the entry that Call invokes until Free.
 */
#include "fakephotoshop.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <map>

namespace fakeps {
namespace {

Host* g_host = nullptr;
// The procedure each field had before Field replaced it; FieldProc passes messages on to it.
std::map<HWND, WNDPROC> g_fieldProcs;
const char kFrameClass[] = "PSDocC";
const char kInnerClass[] = "PSDocInnerC";
const int kInfoFieldId = 1001, kViewFieldId = 1002, kPaletteFieldId = 1003;

// Cutting to 32 bits drops the sign extension of a 64-bit LPARAM: 0xFFFFFFFFC0010001 is logged as
// 0xC0010001.
std::string Hex(LPARAM v) {
    char text[32];
    snprintf(text, sizeof text, "0x%08lX", (unsigned long)(uint32_t)v);
    return text;
}

std::string FieldText(HWND field) {
    char text[256] = {};
    GetWindowTextA(field, text, sizeof text);
    return text;
}

// The fields' own procedure: the text others set is logged.
LRESULT CALLBACK FieldProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    // Logged before the edit control applies the text. Texts written by Show are left out through
    // the showing flag.
    if (m == WM_SETTEXT && g_host && !g_host->showing)
        g_host->Log("text " + g_host->Name(hwnd) + " " + (l ? (const char*)l : ""));
    auto at = g_fieldProcs.find(hwnd);
    return at == g_fieldProcs.end() ? DefWindowProcA(hwnd, m, w, l) : CallWindowProcA(at->second, hwnd, m, w, l);
}

// A field's parent: its focus notifications.
void OnCommand(WPARAM w, LPARAM l) {
    if (!g_host) return;
    const WORD code = HIWORD(w);
    if (code != EN_SETFOCUS && code != EN_KILLFOCUS) return;
    g_host->Log("command " + g_host->Name((HWND)l) + (code == EN_SETFOCUS ? " setfocus" : " killfocus"));
    // Losing the focus does not clear focused, so Enter still applies a field that has been left.
    if (code == EN_SETFOCUS) g_host->focused = (HWND)l;
}

void Enter() {
    Host* h = g_host;
    if (!h || !h->focused) return;
    std::string text = FieldText(h->focused);
    // strtod expects a point in the default C locale and stops at the percent sign, so "66,7%" is
    // read as 66.7.
    for (char& c : text)
        if (c == ',') c = '.';
    const double value = strtod(text.c_str(), nullptr);
    // Empty or non-numeric text is read as 0, so it ends here with the zoom unchanged and nothing
    // logged.
    if (value <= 0) return;
    h->zoom = value;
    char line[64];
    snprintf(line, sizeof line, "zoom %g", value);
    h->Log(line);
    h->Show(value);
    // This only marks the view for painting; "paint" is logged once messages are pumped, after the
    // "zoom" line.
    if (h->options.repaint) InvalidateRect(h->view, nullptr, TRUE);
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    // The system gives the same number to every process that registers this string, so a sender
    // needs only the name.
    static const UINT zoomDone = RegisterWindowMessageA("TactimoPhotoshopEvent");
    Host* h = g_host;
    // main is assigned after CreateWindowExA returns, so messages sent during creation take the
    // default path below.
    if (h && hwnd == h->main) {
        if (m == WM_KEYDOWN || m == WM_KEYUP) {
            h->Log(std::string(m == WM_KEYDOWN ? "keydown " : "keyup ") + std::to_string(w) + " " + Hex(l));
            if (m == WM_KEYDOWN && w == VK_RETURN) Enter();
            return 0;
        }
        if (m == zoomDone) {
            h->Log("zoomdone");
            return 0;
        }
    }
    HWND client = h ? h->mdiClient : nullptr;
    return DefFrameProcA(hwnd, client, m, w, l);
}

LRESULT CALLBACK InfoBarProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND) OnCommand(w, l);
    return DefWindowProcA(hwnd, m, w, l);
}

LRESULT CALLBACK ViewProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND) OnCommand(w, l);
    if (m == WM_PAINT) {
        // Validates the update region; without this pair WM_PAINT would keep coming back.
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        // The palette's view shares this procedure, and its paints are not logged.
        if (g_host && hwnd == g_host->view) g_host->Log("paint");
        return 0;
    }
    return DefWindowProcA(hwnd, m, w, l);
}

// The document frame: a thumb-track message moves the bar's thumb.
bool OnScroll(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    Host* h = g_host;
    if (!h || hwnd != h->frame || (m != WM_HSCROLL && m != WM_VSCROLL)) return false;
    // The position is a signed 16-bit value: a high word of 0xFFFF is logged as -1.
    h->Log(std::string(m == WM_HSCROLL ? "hscroll " : "vscroll ") + std::to_string(LOWORD(w)) + " " +
           std::to_string((short)HIWORD(w)) + " " + h->Name((HWND)l));
    // A scroll bar control does not move its thumb by itself; its owner has to set the position.
    if (LOWORD(w) == SB_THUMBTRACK && l) SetScrollPos((HWND)l, SB_CTL, (short)HIWORD(w), TRUE);
    return true;
}

LRESULT CALLBACK DocumentProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (OnScroll(hwnd, m, w, l)) return 0;
    return DefMDIChildProcA(hwnd, m, w, l);
}

LRESULT CALLBACK InnerProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (OnScroll(hwnd, m, w, l)) return 0;
    return DefWindowProcA(hwnd, m, w, l);
}

void Register(const char* name, WNDPROC proc, int extra) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = extra;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = name;
    RegisterClassA(&wc);
}

HWND Child(const char* cls, HWND parent, int id, DWORD style = 0, int w = 100, int h = 20) {
    return CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, 0, 0, w, h, parent, (HMENU)(INT_PTR)id,
                           GetModuleHandleA(nullptr), nullptr);
}

HWND Field(HWND parent, int id) {
    HWND field = Child("Edit", parent, id, ES_AUTOHSCROLL, 60, 20);
    g_fieldProcs[field] = (WNDPROC)SetWindowLongPtrA(field, GWLP_WNDPROC, (LONG_PTR)&FieldProc);
    return field;
}

// The first byte is widened to unsigned so that shifting it into the top bit is well defined.
// Bytes 12 34 56 78 give 0x12345678 here and 0x78563412 from Little.
int32_t BigEndian(const uint8_t* p) { return (int32_t)((uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]); }
int32_t Little(const uint8_t* p) { int32_t v; memcpy(&v, p, 4); return v; }

}  // namespace

Host::Host(const Options& o) : options(o), zoom(o.zoom) {
    // Must come before any window is created, since the procedures look for the host from their
    // first message on.
    g_host = this;
    Register("Photoshop", MainProc, 0);
    Register("InfoBar", InfoBarProc, 0);
    Register("PSViewC", ViewProc, 0);
    Register(kFrameClass, DocumentProc, 8);
    Register(kInnerClass, InnerProc, 0);
    Register("PSFloatC", DefWindowProcA, 0);
    HINSTANCE instance = GetModuleHandleA(nullptr);
    main = CreateWindowExA(0, "Photoshop", "Fake Photoshop", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40, 700, 500,
                           nullptr, nullptr, instance, nullptr);
    if (o.infoBar) {
        infoBar = Child("InfoBar", main, 0, 0, 300, 24);
        infoField = Field(infoBar, kInfoFieldId);
    }
    CLIENTCREATESTRUCT ccs = {nullptr, 50000};
    mdiClient = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 30, 680, 420, main,
                                nullptr, instance, &ccs);
    MDICREATESTRUCTA mcs = {kFrameClass, "Untitled-1", instance, 0, 0, 500, 380, WS_VISIBLE, 0};
    document = (HWND)SendMessageA(mdiClient, WM_MDICREATE, 0, (LPARAM)&mcs);
    frame = document;
    if (o.inner) {
        frame = CreateWindowExA(0, kInnerClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 480, 360, document, nullptr, instance,
                                nullptr);
        // The class reserves 8 extra bytes, so 4 bytes at offset 4 fit. Window handles have 32
        // significant bits, so the cast loses nothing on x64.
        SetWindowLongA(document, 4, (LONG)(LONG_PTR)frame);
    }
    view = Child("PSViewC", frame, 0, WS_CLIPCHILDREN, 460, 340);
    if (o.scrollBars) {
        horizontal = Child("ScrollBar", view, 0, SBS_HORZ, 400, 16);
        vertical = Child("ScrollBar", view, 0, SBS_VERT, 16, 300);
        // With a maximum of 1000 and a page of 100 the thumb reaches at most 1000 - 100 + 1 = 901.
        SetScroll(horizontal, 0, 1000, 100, 500);
        SetScroll(vertical, 0, 1000, 100, 500);
    }
    if (o.viewField) viewField = Field(view, kViewFieldId);
    if (o.palette) {
        palette = CreateWindowExA(WS_EX_TOOLWINDOW, "PSFloatC", "Navigator", WS_POPUP, 600, 40, 200, 120, main, nullptr,
                                  instance, nullptr);
        paletteView = Child("PSViewC", palette, 0, 0, 180, 100);
        paletteField = Field(paletteView, kPaletteFieldId);
    }
    Show(zoom);
    ShowWindow(main, SW_SHOW);
    SetForegroundWindow(main);
    SetActiveWindow(main);
    UpdateWindow(main);
}

Host::~Host() {
    if (palette) DestroyWindow(palette);
    DestroyWindow(main);
    // Runs after the windows are destroyed: entries of dead fields go, those of fields still alive
    // stay.
    for (auto it = g_fieldProcs.begin(); it != g_fieldProcs.end();)
        it = IsWindow(it->first) ? std::next(it) : g_fieldProcs.erase(it);
    if (g_host == this) g_host = nullptr;
}

void Host::SetScroll(HWND bar, int min, int max, int page, int position) {
    SCROLLINFO si = {sizeof si, SIF_ALL, min, max, (UINT)page, position, 0};
    SetScrollInfo(bar, SB_CTL, &si, TRUE);
}

int Host::Position(HWND bar) const { return GetScrollPos(bar, SB_CTL); }

void Host::Show(double value) {
    char text[64];
    // %g drops trailing zeros: 100 becomes "100%" and 66.67 becomes "66.67%", or "66,67%" with the
    // decimal comma.
    snprintf(text, sizeof text, "%g%%", value);
    if (options.decimalComma)
        if (char* point = strchr(text, '.')) *point = ',';
    // SetWindowTextA reaches FieldProc before it returns, so the flag covers exactly these writes.
    showing = true;
    for (HWND field : {infoField, viewField, paletteField})
        if (field) SetWindowTextA(field, text);
    showing = false;
}

void Host::Log(const std::string& line) {
    log.push_back(line);
    if (sink_) sink_(line);
}

std::string Host::Name(HWND w) const {
    // Fields that were not created are null, so without the test a null window would be named
    // after one of them.
    if (w && w == infoField) return "info";
    if (w && w == viewField) return "view";
    if (w && w == paletteField) return "palette";
    if (w && w == horizontal) return "h";
    if (w && w == vertical) return "v";
    return "other";
}

// Expects 8 leading bytes with the entry count at offset 4. Each entry has a 16-byte header, with
// vendor at 0, key at 4 and length at 12, followed by its value. Entries of other vendors and
// unknown keys are skipped.
bool ReadPropertyList(HMODULE module, PropertyList* out) {
    *out = PropertyList();
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(PS_PROPERTY_LIST_ID), PS_PROPERTY_LIST_TYPE);
    if (!found) return false;
    const DWORD size = SizeofResource(module, found);
    const uint8_t* data = (const uint8_t*)LockResource(LoadResource(module, found));
    if (!data || size < 8) return false;
    const int32_t count = Little(data + 4);
    const int32_t entryKey = sizeof(void*) == 8 ? PS_KEY_ENTRY_X64 : PS_KEY_ENTRY_X86;
    size_t at = 8;
    for (int32_t i = 0; i < count; ++i) {
        if (at + 16 > size) return false;
        const int32_t vendor = BigEndian(data + at), key = BigEndian(data + at + 4), length = Little(data + at + 12);
        at += 16;
        // A negative length is refused before the cast, which would turn it into a huge size.
        if (length < 0 || at + (size_t)length > size) return false;
        const uint8_t* value = data + at;
        if (vendor == PS_VENDOR) {
            if (key == PS_KEY_KIND && length == 4) out->kind = BigEndian(value);
            else if (key == PS_KEY_PERSISTENT && length == 4) out->persistent = Little(value);
            else if (key == PS_KEY_VERSION && length == 4) out->version = Little(value);
            else if (key == entryKey) out->entry = std::string((const char*)value, strnlen((const char*)value, length));
            else if (key == PS_KEY_CATEGORY) out->category = std::string((const char*)value, strnlen((const char*)value, length));
        }
        // Values are padded to four bytes: a length of 5 advances by 8, a length of 8 by 8.
        at += ((size_t)length + 3) & ~(size_t)3;
    }
    out->terminology = FindResourceA(module, MAKEINTRESOURCEA(PS_PROPERTY_LIST_ID), PS_TERMINOLOGY_TYPE) != nullptr;
    return true;
}

PlugIn::~PlugIn() { Free(); }

// A failure after LoadLibraryW leaves the module loaded until Free, the next Load or the
// destructor; entry_ stays null, so Call returns PS_BAD_PARAMETER.
bool PlugIn::Load(const std::wstring& path) {
    Free();
    module_ = LoadLibraryW(path.c_str());
    if (!module_ || !ReadPropertyList(module_, &properties)) return false;
    if (properties.kind != PS_KIND_AUTOMATION || !properties.terminology || properties.entry.empty()) return false;
    entry_ = (PsPluginMainProc)GetProcAddress(module_, properties.entry.c_str());
    return entry_ != nullptr;
}

PsErr PlugIn::Call(const char* selector, const char* caller) {
    return entry_ ? entry_(caller, selector, nullptr) : PS_BAD_PARAMETER;
}

void PlugIn::Free() {
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
    entry_ = nullptr;
}

}  // namespace fakeps
