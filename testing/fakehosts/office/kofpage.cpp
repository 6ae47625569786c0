// kofhost's commands for the core's axis-mapping page: the host creates a window from
// the core's template 176 and calls the dialog factory it finds in the proxy's
// information record; then it reads what the page shows.
#include "kofpage.h"
#include <commctrl.h>
#include <vector>
#include "kofcore/ovpxy.h"

namespace {

// Set by "page" and cleared by "unpage"; the other commands find their controls through it, so
// they need a page first.
HWND g_page = nullptr;
const COLORREF kHighlightRed = RGB(208, 0, 0);

// Answering FALSE to every message leaves all handling to the dialog manager, so the host adds no
// behaviour of its own to the page.
INT_PTR CALLBACK HostDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The proxy's information record inside the core's image: size, version 1, the factory,
// a zero word and the hidden window.
const OvPxyProxyInfo* FindProxyInfo(HMODULE core, HWND hidden)
{
    // A loaded module's handle is its base address, so the headers can be read from there;
    // SizeOfImage then limits the search to this module's mapping.
    auto base = reinterpret_cast<const BYTE*>(core);
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const BYTE* end = base + nt->OptionalHeader.SizeOfImage;
    // Goes region by region because protection is uniform within one; a failed query ends the
    // search, and the caller gets nullptr.
    for (const BYTE* at = base; at < end;) {
        MEMORY_BASIC_INFORMATION info;
        if (!VirtualQuery(at, &info, sizeof info))
            break;
        const BYTE* next = static_cast<const BYTE*>(info.BaseAddress) + info.RegionSize;
        // A record with a window handle can only be completed at run time, so it lies in writable
        // data. Skipping other regions also keeps the scan off pages that would fault when read.
        bool readable = info.State == MEM_COMMIT && (info.Protect & (PAGE_READWRITE | PAGE_WRITECOPY)) != 0;
        // The record holds pointers and is therefore pointer-aligned, so steps of 8 bytes on x64
        // and 4 on x86 cannot pass over it. The bound keeps the whole record inside the region
        // just checked.
        for (const BYTE* p = at; readable && p + sizeof(OvPxyProxyInfo) <= next; p += sizeof(UINT_PTR)) {
            auto record = reinterpret_cast<const OvPxyProxyInfo*>(p);
            // Size and version alone could match by chance; the hidden window ties the record to
            // the running proxy.
            if (record->size == sizeof(OvPxyProxyInfo) && record->version == 1 && record->createDialog != nullptr &&
                record->zero == 0 && record->window == hidden)
                return record;
        }
        at = next;
    }
    return nullptr;
}

std::wstring Text(HWND window)
{
    wchar_t text[256] = L"";
    GetWindowTextW(window, text, 256);
    return text;
}

// Siblings are taken by the loop and children by recursion, so each item's line comes before those
// of its subtree. A null item ends the walk, which is why leaves need no test.
void TreeItems(HWND tree, HTREEITEM item, int depth, const std::function<void(const std::wstring&)>& record)
{
    for (; item != nullptr; item = TreeView_GetNextSibling(tree, item)) {
        wchar_t text[256] = L"";
        TVITEMW data = {};
        data.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_STATE;
        data.hItem = item;
        data.pszText = text;
        data.cchTextMax = 256;
        data.stateMask = TVIS_BOLD | TVIS_CUT;
        TreeView_GetItem(tree, &data);
        std::wstring line = L"tree " + std::to_wstring(depth) + L" " + text + L" image=" + std::to_wstring(data.iImage);
        if (data.state & TVIS_BOLD)
            line += L" bold";
        if (data.state & TVIS_CUT)
            line += L" grey";
        record(line);
        TreeItems(tree, TreeView_GetChild(tree, item), depth + 1, record);
    }
}

bool HasRed(HBITMAP bitmap)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    HDC dc = GetDC(nullptr);
    // With no buffer and a zero bit count this call only fills in the header, which gives the
    // bitmap's size.
    GetDIBits(dc, bitmap, 0, 0, nullptr, &info, DIB_RGB_COLORS);
    int w = info.bmiHeader.biWidth, h = abs(info.bmiHeader.biHeight);
    std::vector<DWORD> pixels((size_t)w * h);
    // The first call left the bitmap's own format in the header. Asking for 32 uncompressed bits
    // makes a pixel one DWORD and rows free of padding, so w * h elements hold the whole picture.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biHeight = -h;
    GetDIBits(dc, bitmap, 0, h, pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    // A pixel here is 0x00RRGGBB while a COLORREF is 0x00BBGGRR, so the channels are reordered
    // first: 0x00D00000 becomes RGB(208, 0, 0). The match is exact; a shade of 207 does not count.
    for (DWORD p : pixels)
        if (RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) == kHighlightRed)
            return true;
    return false;
}

// A direction picture where the page shows it: left or right of the mapping control, and
// its row counted from the top of that column.
struct Picture {
    HWND window;
    std::wstring place;
};

// The page's bitmap statics by their place on the page, as its template lays them out.
std::vector<Picture> Pictures(HWND page)
{
    RECT mapping = {};
    GetWindowRect(GetDlgItem(page, 1236), &mapping);
    // false sorts before true, so sorting puts the left column first and orders each column from
    // top to bottom.
    std::vector<std::pair<std::pair<bool, LONG>, HWND>> found;  // (right column, top), window
    for (HWND child = GetWindow(page, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t cls[32] = L"";
        GetClassNameW(child, cls, 32);
        // The whole type field is compared because static types are numbers, not flags; testing
        // single bits would let other types through.
        if (lstrcmpiW(cls, L"Static") != 0 || (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_BITMAP)
            continue;
        RECT rect;
        GetWindowRect(child, &rect);
        // Both rectangles are in screen coordinates. With the mapping's right edge at 300, a
        // picture starting at 300 or beyond is "right" and one starting at 299 is "left".
        found.push_back({{rect.left >= mapping.right, rect.top}, child});
    }
    std::sort(found.begin(), found.end());
    std::vector<Picture> pictures;
    int row = 0;
    for (size_t i = 0; i < found.size(); ++i) {
        // The row restarts when the column changes: left tops 10 and 40 and a right top 10 give
        // "left 0", "left 1", "right 0". It counts pictures, so a missing one shifts those below
        // it up.
        row = i > 0 && found[i].first.first == found[i - 1].first.first ? row + 1 : 0;
        pictures.push_back({found[i].second, (found[i].first.first ? L"right " : L"left ") + std::to_wstring(row)});
    }
    return pictures;
}

}  // namespace

HWND PageWindow() { return g_page; }

// Needs at least one word in a. A page that cannot be made still returns true, since the failure
// is recorded; false means an unknown word or "treeadd" without its text.
bool PageCommand(const std::vector<std::wstring>& a, HMODULE core, HWND hidden,
                 const std::function<void(const std::wstring&)>& record)
{
    const std::wstring& c = a[0];
    if (c == L"page") {
        // The tree view class has to be registered before the dialog is created, as a template
        // naming an unknown class normally yields no window.
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TREEVIEW_CLASSES};
        InitCommonControlsEx(&controls);
        const OvPxyProxyInfo* info = FindProxyInfo(core, hidden);
        if (info == nullptr) {
            record(L"page no record");
            return true;
        }
        g_page = CreateDialogParamW(core, MAKEINTRESOURCEW(176), nullptr, &HostDialogProc, 0);
        if (g_page == nullptr) {
            record(L"page no window " + std::to_wstring(GetLastError()));
            return true;
        }
        // Separate variables fix the order of the two calls, which operands of one expression
        // would not guarantee.
        int first = info->createDialog(g_page);
        int again = info->createDialog(g_page);
        // Shows the page without activating it. "cells" depends on this, because IsWindowVisible
        // is false for children of a hidden window.
        ShowWindow(g_page, SW_SHOWNA);
        record(L"page factory=" + std::to_wstring(first) + L" again=" + std::to_wstring(again) + L" caption=" +
               Text(g_page));
    } else if (c == L"unpage") {
        DestroyWindow(g_page);
        g_page = nullptr;
    } else if (c == L"tree") {
        HWND tree = GetDlgItem(g_page, 1233);
        record(L"tree items=" + std::to_wstring(TreeView_GetCount(tree)));
        TreeItems(tree, TreeView_GetRoot(tree), 0, record);
    } else if (c == L"treeadd" && a.size() > 1) {
        TVINSERTSTRUCTW insert = {};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT;
        insert.item.pszText = const_cast<wchar_t*>(a[1].c_str());
        TreeView_InsertItem(GetDlgItem(g_page, 1233), &insert);
    } else if (c == L"cells") {
        // Per row the visible cells from left to right.
        HWND mapping = GetDlgItem(g_page, 1236);
        // A cell's control id is its row, so the cells of a row share one id. GetDlgItem would
        // find just the first, hence the walk over all children.
        for (int row = 0; row < 6; ++row) {
            std::vector<std::pair<LONG, std::wstring>> shown;
            for (HWND cell = GetWindow(mapping, GW_CHILD); cell != nullptr; cell = GetWindow(cell, GW_HWNDNEXT)) {
                RECT rect;
                GetWindowRect(cell, &rect);
                if (GetDlgCtrlID(cell) == row && IsWindowVisible(cell))
                    shown.push_back({rect.left, L"[" + Text(cell) + L"]"});
            }
            // Children come in z-order, so the left edges decide the order on the line.
            std::sort(shown.begin(), shown.end());
            std::wstring line = L"row " + std::to_wstring(row);
            for (auto& s : shown)
                line += L" " + s.second;
            record(line);
        }
    } else if (c == L"highlight") {
        std::vector<Picture> pictures = Pictures(g_page);
        std::wstring line = L"highlight";
        for (const Picture& picture : pictures) {
            // The handle still belongs to the static control, so it is not deleted here.
            HBITMAP image = (HBITMAP)SendMessageW(picture.window, STM_GETIMAGE, IMAGE_BITMAP, 0);
            if (image == nullptr)
                line += L" missing " + picture.place;
            else if (HasRed(image))
                line += L" " + picture.place;
        }
        // An unexpected count is added to the line, which also keeps it from being recorded as
        // "none".
        if (pictures.size() != 12)
            line += L" pictures=" + std::to_wstring(pictures.size());
        record(line == L"highlight" ? L"highlight none" : line);
    } else if (c == L"shadow") {
        // The black pixels inside the preview's frame: the shadow's box.
        HWND preview = GetDlgItem(g_page, 1237);
        // Forces a pending paint now, so that the pixels read below are current.
        UpdateWindow(preview);
        RECT client;
        GetClientRect(preview, &client);
        HDC dc = GetDC(preview);
        // The limits start reversed so that the first black pixel sets all four; right stays -1 if
        // there is none.
        LONG left = LONG_MAX, top = LONG_MAX, right = -1, bottom = -1;
        for (LONG y = 1; y < client.bottom - 1; ++y)
            for (LONG x = 1; x < client.right - 1; ++x)
                if (GetPixel(dc, x, y) == RGB(0, 0, 0)) {
                    // The limits are inclusive: a single black pixel at (5, 7) gives "shadow 5 7 5
                    // 7".
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        ReleaseDC(preview, dc);
        record(right < 0 ? std::wstring(L"shadow none")
                         : L"shadow " + std::to_wstring(left) + L" " + std::to_wstring(top) + L" " +
                               std::to_wstring(right) + L" " + std::to_wstring(bottom));
    } else {
        return false;
    }
    return true;
}
