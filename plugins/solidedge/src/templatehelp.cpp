/*
 * Walks the raw bytes of an extended dialog template in step with the dialog's child windows,
 * giving a child without a help id the one its template item carries. TemplateReader keeps the
 * position, so fields must be consumed in the exact order of the format, including those that are
 * not needed. A header that cannot be read gives false before a child is touched. Trouble in an
 * item only ends the walk: ids already set stay, and the result is still true.
 */
#include "templatehelp.h"
#include <stdint.h>
#include <string.h>

namespace {

// Reads the template's fields in order; any read past its end fails the walk.
class TemplateReader {
public:
    TemplateReader(const BYTE* data, size_t size) : at_(data), begin_(data), end_(data + size) {}

    template <class T>
    bool Read(T* value) {
        if (static_cast<size_t>(end_ - at_) < sizeof(T)) return false;
        // Copied rather than dereferenced, since at_ need not be aligned for T.
        memcpy(value, at_, sizeof(T));
        at_ += sizeof(T);
        return true;
    }
    bool Skip(size_t bytes) {
        if (static_cast<size_t>(end_ - at_) < bytes) return false;
        at_ += bytes;
        return true;
    }
    // A null-terminated text.
    bool SkipText() {
        WORD c = 0;
        do {
            if (!Read(&c)) return false;
        } while (c);
        return true;
    }
    // An ordinal (0xFFFF and a number) or a text.
    bool SkipNameOrOrdinal() {
        WORD first = 0;
        if (!Read(&first)) return false;
        if (first == 0xFFFF) return Skip(sizeof(WORD));
        // This zero was the terminator of an empty text; calling SkipText here would swallow the
        // field after it.
        if (first == 0) return true;
        return SkipText();
    }
    // Counted from the template's start, not from the memory address: offset 30 skips 2 bytes, and
    // the outer % 4 makes offset 32 skip none.
    bool AlignDword() { return Skip((4 - static_cast<size_t>(at_ - begin_) % 4) % 4); }

private:
    const BYTE* at_;
    const BYTE* begin_;
    const BYTE* end_;
};

}  // namespace

bool ApplyTemplateHelpIds(HWND dialog, HINSTANCE instance, const wchar_t* templateName) {
    HRSRC found = FindResourceW(instance, templateName, MAKEINTRESOURCEW(5));   // RT_DIALOG
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (!data) return false;
    TemplateReader reader(data, SizeofResource(instance, found));
    WORD version = 0, signature = 0, count = 0;
    DWORD helpId = 0, exStyle = 0, style = 0;
    // A plain template begins with its style instead of this pair and is turned away here.
    if (!reader.Read(&version) || !reader.Read(&signature) || version != 1 || signature != 0xFFFF) return false;
    if (!reader.Read(&helpId) || !reader.Read(&exStyle) || !reader.Read(&style) || !reader.Read(&count)) return false;
    // Position and size, then menu, window class and title.
    if (!reader.Skip(4 * sizeof(short)) || !reader.SkipNameOrOrdinal() || !reader.SkipNameOrOrdinal() || !reader.SkipText())
        return false;
    // The font block: point size and weight, one byte each for italic and character set, then the
    // typeface name.
    if ((style & (DS_SETFONT | DS_SHELLFONT)) && !(reader.Skip(2 * sizeof(WORD) + 2) && reader.SkipText())) return false;

    HWND child = GetWindow(dialog, GW_CHILD);
    for (WORD i = 0; i < count && child; ++i, child = GetWindow(child, GW_HWNDNEXT)) {
        DWORD itemHelp = 0, itemExStyle = 0, itemStyle = 0, id = 0;
        WORD extra = 0;
        // Each item starts on a DWORD boundary and ends with creation data of extra bytes, which
        // must be skipped to reach the next item.
        if (!reader.AlignDword() || !reader.Read(&itemHelp) || !reader.Read(&itemExStyle) || !reader.Read(&itemStyle) ||
            !reader.Skip(4 * sizeof(short)) || !reader.Read(&id) || !reader.SkipNameOrOrdinal() || !reader.SkipNameOrOrdinal() ||
            !reader.Read(&extra) || !reader.Skip(extra))
            break;
        // Only the low 16 bits are compared, so an id of -1 matches whether it is held as 0xFFFF
        // or 0xFFFFFFFF. After a mismatch, later pairs could not be relied on.
        if (static_cast<WORD>(GetDlgCtrlID(child)) != static_cast<WORD>(id)) break;
        if (itemHelp && !GetWindowContextHelpId(child)) SetWindowContextHelpId(child, itemHelp);
    }
    return true;
}
