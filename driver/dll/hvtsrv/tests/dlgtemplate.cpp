/*
 * Decodes dialog templates from a module's resources and creates them as hidden windows for tests.
 * ReadDlgTemplate walks the raw bytes with a Reader, strictly in storage order, since the strings
 * have variable length and each field's place depends on those before it. The two template forms
 * differ in header, field order and id width, and both end up in the same DlgTemplate.
 * ForEachHiddenDialog reads each template this way, then builds a window from a changed copy of
 * the kept bytes.
 */
#include "dlgtemplate.h"
#include <gtest/gtest.h>

namespace {

// A read that finds too few bytes returns 0 and clears ok_, which is never set again, so callers
// may test once after several reads.
class Reader {
public:
    Reader(const BYTE* data, size_t size) : p_(data), begin_(data), end_(data + size) {}
    bool ok() const { return ok_; }
    WORD Word() { return Take<WORD>(); }
    DWORD Dword() { return Take<DWORD>(); }
    short Short() { return (short)Take<WORD>(); }
    // Rounds the offset from the start up to a multiple of 4: 5 becomes 8, and 8 stays 8.
    void AlignDword() {
        size_t at = (size_t)(p_ - begin_);
        p_ = begin_ + ((at + 3) & ~(size_t)3);
    }
    // sz_Or_Ord: 0 = empty, 0xFFFF then a number, else a zero-terminated string.
    void StringOrOrdinal(std::wstring* text, int* ordinal) {
        WORD first = Word();
        if (first == 0xFFFF) {
            WORD n = Word();
            if (ordinal) *ordinal = n;
            return;
        }
        if (first == 0) return;
        text->push_back((wchar_t)first);
        for (WORD c; ok_ && (c = Word()) != 0;) text->push_back((wchar_t)c);
    }
    std::wstring String() {
        std::wstring s;
        for (WORD c; ok_ && (c = Word()) != 0;) s.push_back((wchar_t)c);
        return s;
    }
    void Skip(size_t n) {
        if ((size_t)(end_ - p_) < n) ok_ = false; else p_ += n;
    }

private:
    // Copies the bytes out, because a DWORD in a template may lie at an address that is not a
    // multiple of 4.
    template <class T> T Take() {
        T v{};
        if ((size_t)(end_ - p_) < sizeof(T)) { ok_ = false; return v; }
        memcpy(&v, p_, sizeof(T));
        p_ += sizeof(T);
        return v;
    }
    const BYTE* p_;
    const BYTE* begin_;
    const BYTE* end_;
    bool ok_ = true;
};

// Templates store the common classes as these numbers. Giving them names lets callers compare one
// string; another number becomes text such as #134.
std::wstring PredefinedClass(int atom) {
    switch (atom) {
    case 0x0080: return L"Button";
    case 0x0081: return L"Edit";
    case 0x0082: return L"Static";
    case 0x0083: return L"ListBox";
    case 0x0084: return L"ScrollBar";
    case 0x0085: return L"ComboBox";
    default: return L"#" + std::to_wstring(atom);
    }
}

}  // namespace

const DlgItem* DlgTemplate::Find(int id) const {
    for (const DlgItem& item : items)
        if (item.id == id) return &item;
    return nullptr;
}

bool ReadDlgTemplate(HMODULE module, int id, DlgTemplate* out) {
    HRSRC res = FindResourceW(module, MAKEINTRESOURCEW(id), (LPCWSTR)RT_DIALOG);
    if (!res) return false;
    HGLOBAL loaded = LoadResource(module, res);
    const BYTE* data = loaded ? (const BYTE*)LockResource(loaded) : nullptr;
    DWORD size = SizeofResource(module, res);
    // 18 bytes are the fixed fields of the standard header: two DWORDs, the item count and four
    // shorts, 4 + 4 + 2 + 8.
    if (!data || size < 18) return false;
    *out = DlgTemplate();
    out->raw.assign(data, data + size);
    Reader r(data, size);
    WORD items = 0;
    // In the standard form this word is the upper half of the style; 0xFFFF there marks the
    // extended form.
    if (((const WORD*)data)[1] == 0xFFFF) {
        out->extended = true;
        r.Word();          // version
        r.Word();          // signature
        r.Dword();         // help id
        out->exStyle = r.Dword();
        out->style = r.Dword();
    } else {
        out->style = r.Dword();
        out->exStyle = r.Dword();
    }
    items = r.Word();
    out->x = r.Short(); out->y = r.Short(); out->cx = r.Short(); out->cy = r.Short();
    std::wstring menu, cls;
    r.StringOrOrdinal(&menu, nullptr);
    r.StringOrOrdinal(&cls, nullptr);
    out->title = r.String();
    if (out->style & (DS_SETFONT | DS_SHELLFONT)) {
        out->pointSize = r.Word();
        if (out->extended) { r.Word(); r.Skip(2); }   // weight, italic and character set
        out->typeface = r.String();
    }
    for (WORD i = 0; i < items && r.ok(); ++i) {
        // Items start on a DWORD boundary, while the strings before them can end at any even
        // offset.
        r.AlignDword();
        DlgItem item;
        if (out->extended) {
            r.Dword();     // help id
            item.exStyle = r.Dword();
            item.style = r.Dword();
        } else {
            item.style = r.Dword();
            item.exStyle = r.Dword();
        }
        item.x = r.Short(); item.y = r.Short(); item.cx = r.Short(); item.cy = r.Short();
        // The cast through short turns a stored 0xFFFF into -1, the same value the extended form's
        // DWORD gives.
        item.id = out->extended ? (int)r.Dword() : (int)(short)r.Word();
        int atom = -1;
        r.StringOrOrdinal(&item.className, &atom);
        if (atom >= 0) item.className = PredefinedClass(atom);
        r.StringOrOrdinal(&item.title, &item.titleOrdinal);
        WORD extra = r.Word();
        r.Skip(extra);
        out->items.push_back(item);
    }
    return r.ok();
}

namespace {

// TRUE for WM_INITDIALOG lets the system set the default focus; other messages get the default
// handling.
INT_PTR CALLBACK QuietProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

void DrainMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

}  // namespace

void ForEachHiddenDialog(HMODULE module, const std::vector<int>& ids, const DialogVisit& visit) {
    HWND host = CreateWindowExW(0, L"Static", L"host", 0, 0, 0, 1200, 900, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, host);
    for (int id : ids) {
        SCOPED_TRACE("template " + std::to_string(id));
        DlgTemplate t;
        if (!ReadDlgTemplate(module, id, &t)) {
            ADD_FAILURE() << "not read";
            continue;
        }
        // Changing a copy leaves t as stored for the visit.
        std::vector<BYTE> copy = t.raw;
        // The extended style field follows two words, the help id and the extended style: 2 + 2 +
        // 4 + 4 = 12.
        DWORD* style = (DWORD*)(copy.data() + (t.extended ? 12 : 0));
        *style = (*style & ~(WS_VISIBLE | WS_POPUP | DS_SETFOREGROUND)) | WS_CHILD;
        HWND dialog = CreateDialogIndirectParamW(module, (LPCDLGTEMPLATEW)copy.data(), host, QuietProc, 0);
        if (!dialog) {
            ADD_FAILURE() << "not created: " << GetLastError();
            continue;
        }
        visit(id, t, dialog);
        DestroyWindow(dialog);
        // Clears posted messages before the next dialog is created.
        DrainMessages();
    }
    DestroyWindow(host);
    DrainMessages();
}
