/*
 * Turns the text of the host's configuration file into a list of button commands. Reload drives
 * it: HasChanged compares the file's last-write time and size with those remembered, Open gets the
 * handle, and ReadMapkeys splits the text into tokens and passes each finished mapkey to Store.
 * Store and the list share the list's current index: Find sets it, and the replacing or removing
 * that follows acts on it. ReadMapkeys needs an open file, and the time and size it remembers are
 * what the next HasChanged judges by.
 */
#include "mapkeys.h"
#include <string>
#include "filetext.h"
#include "proekinds.h"

using _Kvo::CString;
using _Kvo::KCHAR;

namespace {

typedef std::basic_string<KCHAR> Text;

// The trailing blank matters: without it a search would also hit "mapkey(continued)" and take a
// continuation for a new mapkey.
const KCHAR kMapkey[] = KVO_T("mapkey ");
const KCHAR kContinued[] = KVO_T("mapkey(continued)");
const KCHAR kName[] = KVO_T("@MAPKEY_NAME");
const KCHAR kLabel[] = KVO_T("@MAPKEY_LABEL");
const size_t kNameSkip = 12;

size_t Length(const KCHAR* s) { return Text(s).size(); }

// The file's 8-bit text in the build's characters, up to its first zero byte.
Text BuildText(const std::string& bytes)
{
    const std::string text(bytes.c_str());
#ifdef KVO_ANSI
    return text;
#else
    if (text.empty())
        return Text();
    // The length is passed explicitly, so n counts no terminator and the string gets exactly n
    // characters. A failed conversion gives an empty text, in which no mapkey is found.
    const int n = ::MultiByteToWideChar(CP_ACP, 0, text.data(), (int)text.size(), NULL, 0);
    if (n <= 0)
        return Text();
    Text wide((size_t)n, 0);
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), (int)text.size(), &wide[0], n);
    return wide;
#endif
}

// Line ends and backslashes separate the tokens (a backslash continues a line of
// "config.pro").
const KCHAR kLineSeparators[] = KVO_T("\n\r\\");

Text Trim(const Text& s)
{
    static const KCHAR kBlanks[] = KVO_T(" \t");
    const size_t begin = s.find_first_not_of(kBlanks);
    if (begin == Text::npos)
        return Text();
    return s.substr(begin, s.find_last_not_of(kBlanks) - begin + 1);
}

// One mapkey into the list: a new name is appended, a known one replaced, an empty
// macro removes it.
void Store(CMapkeyList& list, const Text& name, const Text* label, const Text& macro)
{
    CProECommand entry;
    entry.m_strCommand = name.c_str();
    // Label "Front" and name "vv" show as "Front (vv)"; without a label it is "(vv)".
    Text shown = label != NULL ? *label + KVO_T(" ") : Text();
    shown += KVO_T("(") + name + KVO_T(")");
    entry.m_strName = shown.c_str();
    entry.m_nKind = KVO_KIND_MACRO;
    entry.m_strMacro = macro.c_str();
    // Find must run before the branches, since it makes the matching entry current for
    // RemoveCurrent and SetAt. An empty macro under an unknown name changes nothing.
    const bool known = list.Find(entry) != FALSE;
    if (macro.empty()) {
        if (known)
            list.RemoveCurrent();
    } else if (known) {
        list.SetAt(list.GetCurrentIndex(), entry);
    } else {
        list.Append(entry);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------
// CMapkeyList

BOOL CMapkeyList::Find(const CKvoCommand& command)
{
    if (command.m_strCommand.IsEmpty())
        return FALSE;
    return SelectFirst([&](const CProECommand& e) { return e.m_strCommand.CompareNoCase(command.m_strCommand) == 0; });
}

BOOL CMapkeyList::GetCurrentName(CString& out) const
{
    if (GetCurrentIndex() < 0)
        return FALSE;
    out = m_elements[(size_t)m_nCurrent].m_strName;
    return TRUE;
}

BOOL CMapkeyList::CopyCurrent(CProECommand& out) const
{
    if (GetCurrentIndex() < 0)
        return FALSE;
    out = m_elements[(size_t)m_nCurrent];
    return TRUE;
}

BOOL CMapkeyList::RemoveCurrent()
{
    if (GetCurrentIndex() < 0)
        return FALSE;
    m_elements.erase(m_elements.begin() + m_nCurrent);
    // Removing entry 3 leaves 2 current; removing entry 0 leaves -1, so no entry is current.
    --m_nCurrent;
    return TRUE;
}

// ---------------------------------------------------------------------------------
// CHostConfigFile

BOOL CHostConfigFile::Open(const KCHAR* path)
{
    if (path != NULL)
        m_strPath = path;
    Close();
    m_file = OpenTextFile(m_strPath);
    return m_file.IsValid();
}

void CHostConfigFile::Close()
{
    if (m_file.IsValid())
        m_file.Close();
    m_file = INVALID_HANDLE_VALUE;
}

BOOL CHostConfigFile::HasChanged()
{
    // Both halves are zero from the constructor until a reading stores the file's time.
    if (m_writeTime.dwLowDateTime == 0 && m_writeTime.dwHighDateTime == 0)
        return TRUE;
    // An open file is examined through its own handle; otherwise one is opened just for this
    // check.
    HANDLE file = m_file.IsValid() ? (HANDLE)m_file : OpenTextFile(m_strPath);
    if (file == INVALID_HANDLE_VALUE)
        return TRUE;
    BOOL changed = TRUE;
    FILETIME written;
    LARGE_INTEGER size;
    if (::GetFileTime(file, NULL, NULL, &written)) {
        // The size is compared only when the times are equal; a size that cannot be read counts as
        // a change.
        if (::CompareFileTime(&written, &m_writeTime) != 0)
            changed = TRUE;
        else
            changed = !::GetFileSizeEx(file, &size) || (ULONGLONG)size.QuadPart != m_nSize;
    }
    // Closes only the handle opened here; m_file's handle stays with its owner.
    if (file != (HANDLE)m_file)
        ::CloseHandle(file);
    return changed;
}

BOOL CHostConfigFile::ReadMapkeys(CMapkeyList& list)
{
    BOOL labelSeen = FALSE;
    LARGE_INTEGER size = {};
    if (!m_file.IsValid() || !::GetFileTime(m_file, NULL, NULL, &m_writeTime) || !::GetFileSizeEx(m_file, &size))
        return labelSeen;
    m_nSize = (ULONGLONG)size.QuadPart;
    std::string bytes;
    if (!ReadWholeFile(m_file, bytes))
        return labelSeen;
    const Text text = BuildText(bytes);
    TextTokens<KCHAR> tokens(text);
    Text token;
    bool have = tokens.Next(kLineSeparators, token);
    while (have) {
        const size_t at = token.find(kMapkey);
        if (at == Text::npos) {
            have = tokens.Next(kLineSeparators, token);
            continue;
        }
        // The name runs up to the first blank, "@" or ";"; the rest follows that character.
        const Text after = token.substr(at + Length(kMapkey));
        // For "mapkey vv @MAPKEY_LABELFront;~ Close;" the cut is at 2, the name is "vv" and the
        // rest starts at "@MAPKEY_LABEL".
        const size_t cut = after.find_first_of(KVO_T(" @;"));
        const Text name = after.substr(0, cut);
        if (name.empty()) {
            have = tokens.Next(kLineSeparators, token);
            continue;
        }
        // A bare "mapkey vv" has no rest, so its macro stays empty and Store removes an earlier
        // "vv".
        bool hasRest = cut != Text::npos;
        Text rest = hasRest ? after.substr(cut + 1) : Text();
        Text macro, label;
        bool hasLabel = false, moved = false;
        while (hasRest) {
            const size_t next = rest.find(kMapkey);
            if (next != Text::npos) {
                // The next mapkey starts within this line.
                token = rest.substr(next);
                // The token now holds text not yet examined, so the outer loop must take it
                // without fetching another.
                moved = true;
                break;
            }
            if (rest.find(kName) != Text::npos)
                rest = rest.substr(rest.size() < kNameSkip ? rest.size() : kNameSkip);
            const size_t marker = rest.find(kLabel);
            if (marker != Text::npos) {
                labelSeen = TRUE;
                // With the marker at 0, from is 13; in "@MAPKEY_LABELFront;~ Close;" the semicolon
                // is at 18, which gives the label "Front" and leaves "~ Close;". Anything before
                // the label is dropped with it.
                const size_t from = marker + Length(kLabel);
                const size_t semicolon = rest.find(';', from);
                if (semicolon != Text::npos) {
                    label = rest.substr(from, semicolon - from);
                    hasLabel = true;
                    rest = rest.substr(semicolon + 1);
                }
            }
            // Pieces are joined without a separator after trimming: " ~ A;" and "~ B;" become "~
            // A;~ B;". A lone ";" adds nothing, so a mapkey consisting of just that counts as
            // empty.
            const Text piece = Trim(rest);
            if (piece != KVO_T(";"))
                macro += piece;
            moved = true;
            if (!tokens.Next(kLineSeparators, token)) {
                have = false;
                break;
            }
            // A token that is no continuation ends this mapkey and stays in token for the outer
            // loop, which may find the next mapkey in it.
            const size_t continued = token.find(kContinued);
            if (continued == Text::npos)
                break;
            rest = token.substr(continued + Length(kContinued));
        }
        Store(list, name, hasLabel ? &label : NULL, macro);
        // Needed when the inner loop did not run; without it the same token would be examined
        // forever.
        if (!moved)
            have = tokens.Next(kLineSeparators, token);
    }
    return labelSeen;
}

BOOL CHostConfigFile::Reload(CMapkeyList& list, BOOL onlyWhenChanged)
{
    if (onlyWhenChanged && !HasChanged())
        return FALSE;
    if (!Open())
        return FALSE;
    // Cleared only after the open succeeded, so a failed open keeps the old entries. Starting
    // empty also drops mapkeys that are gone from the file.
    list.Clear();
    const BOOL result = ReadMapkeys(list);
    Close();
    // FALSE here does not mean an unchanged list: mapkeys without any label are stored too, yet
    // give FALSE.
    return result;
}
