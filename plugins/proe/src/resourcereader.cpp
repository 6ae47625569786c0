/*
 * Reads a host command's resource file and replaces the text keys in it by lines of a message
 * file. Parsing loads the message file first, then walks the tokens of the resource list and looks
 * up each label, help text and description as it is met. A message file that cannot be loaded is
 * no error, since a failed lookup gives back the key. Both classes refuse a second Load while
 * their file is open.
 */
#include "resourcereader.h"
#include <ctype.h>
#include <shlwapi.h>
#include <string.h>
#include "filetext.h"

using _Kvo::CString;

namespace {

// What separates the tokens of a resource file.
const char kSeparators[] = "\a\b\f\n\r\t\v \"";
const char kQuote[] = "\"";

// Once a character other than white space is found, the search from the end cannot fail, so the
// length needs no check of its own.
std::string TrimSpace(const std::string& s)
{
    static const char kSpace[] = " \t\r\n\v\f";
    const size_t begin = s.find_first_not_of(kSpace);
    if (begin == std::string::npos)
        return std::string();
    return s.substr(begin, s.find_last_not_of(kSpace) - begin + 1);
}

bool SameKey(const std::string& token, const char* key) { return _stricmp(token.c_str(), key) == 0; }

// The message file of a resource file: <folder>\<LANG>\<base name>.txt; empty without LANG.
CString MessagePath(const CString& resourcePath)
{
    const CString language = EnvironmentText(KVO_T("LANG"));
    if (language.IsEmpty() || resourcePath.IsEmpty())
        return CString();
    CString folder(resourcePath);
#ifdef KVO_ANSI
    ::PathRemoveFileSpecA(folder.GetData());
    CString name(::PathFindFileNameA(resourcePath));
#else
    ::PathRemoveFileSpecW(folder.GetData());
    CString name(::PathFindFileNameW(resourcePath));
#endif
    // With LANG set to french, C:\r\fit.res leads to C:\r\french\fit.txt.
    folder.AppendPath(language);
    folder.AppendPath(name);
    CString path;
    // The 8 spare characters leave room for ".txt" and the terminator even when the file name has
    // no extension to replace.
    _Kvo::KCHAR* buffer = path.GetBuffer(folder.GetLength() + 8);
    memcpy(buffer, (const _Kvo::KCHAR*)folder, (folder.GetLength() + 1) * sizeof(_Kvo::KCHAR));
#ifdef KVO_ANSI
    ::PathRenameExtensionA(buffer, ".txt");
#else
    ::PathRenameExtensionW(buffer, L".txt");
#endif
    path.ReleaseBuffer(-1);
    return path;
}

}  // namespace

// ---------------------------------------------------------------------------------
// CFileBuffer

BOOL CFileBuffer::Load(const CString& path)
{
    if (m_file.IsValid())
        return FALSE;
    m_strPath = path;
    m_file = OpenTextFile(path);
    std::string text;
    if (!m_file.IsValid() || !ReadWholeFile(m_file, text)) {
        Unload();
        return FALSE;
    }
    // The text ends at its first zero byte.
    m_text.assign(text.c_str());
    return TRUE;
}

BOOL CFileBuffer::Unload()
{
    m_text.clear();
    if (m_file.IsValid())
        m_file.Close();
    m_file = INVALID_HANDLE_VALUE;
    return TRUE;
}

BOOL CFileBuffer::GetLineAfter(CString& out, const char* key) const
{
    // Set first, so that every early return below leaves the key as the text.
    out = key != NULL ? key : "";
    if (key == NULL || *key == 0 || m_text.empty())
        return FALSE;
    const size_t at = m_text.find(key);
    if (at == std::string::npos)
        return FALSE;
    const size_t lineEnd = m_text.find('\n', at);
    if (lineEnd == std::string::npos)
        return FALSE;
    const size_t next = m_text.find('\n', lineEnd + 1);
    // A key in the last line has no following line and has failed above; a following line without
    // a line feed runs to the end of the text. Trimming also removes the carriage return: "KEY\r\n
    // Refit \r\n" gives "Refit".
    const std::string line =
        TrimSpace(m_text.substr(lineEnd + 1, next == std::string::npos ? std::string::npos : next - lineEnd - 1));
    if (line.empty())
        return FALSE;
    out = line.c_str();
    return TRUE;
}

// ---------------------------------------------------------------------------------
// CProEResourceReader

BOOL CProEResourceReader::Load(const CString& path)
{
    if (m_file.IsValid())
        return FALSE;
    m_strPath = path;
    m_file = OpenTextFile(path);
    if (!m_file.IsValid())
        return FALSE;
    if (Parse())
        return TRUE;
    Close();
    return FALSE;
}

// The parsed texts stay, but IsCheckButton reports FALSE from here on, so it has to be asked
// before.
void CProEResourceReader::Close()
{
    if (m_file.IsValid())
        m_file.Close();
    m_file = INVALID_HANDLE_VALUE;
}

BOOL CProEResourceReader::Parse()
{
    std::string bytes;
    if (!ReadWholeFile(m_file, bytes))
        return FALSE;
    const std::string text(bytes.c_str());
    CFileBuffer messages;
    const CString messagePath = MessagePath(m_strPath);
    if (!messagePath.IsEmpty())
        messages.Load(messagePath);

    // Searched in the whole text, so its place relative to the resource list does not matter.
    m_bCheckButton = text.find("(CheckButton") != std::string::npos;
    const size_t resources = text.find("(Resources");
    // A file without a resource list still loads, with an empty name; callers detect it by
    // comparing the name with the one they expect.
    if (resources == std::string::npos)
        return TRUE;
    const std::string body = text.substr(resources + 1);
    TextTokens<char> tokens(body);
    std::string token;
    // The body starts behind the list's opening parenthesis, so that one is counted here.
    // Parentheses are no separators and stay attached to the tokens: "(command.Label" raises the
    // depth to 2, the ")" after its value brings it back to 1, and the list's own ")" gives 0 and
    // ends the loop.
    int depth = 1;
    while (tokens.Next(kSeparators, token)) {
        if (token[0] == '(') {
            ++depth;
            token.erase(0, 1);
        } else if (token[0] == ')') {
            token.erase(0, 1);
            if (--depth == 0)
                break;
        } else if (token[token.size() - 1] == ')') {
            if (--depth == 0)
                break;
        }
        const bool activate = SameKey(token, "command.ActivateCommand");
        const bool help = SameKey(token, "command.HelpText");
        const bool label = SameKey(token, "command.Label");
        const bool description = SameKey(token, "description.Label");
        if (!activate && !help && !label && !description)
            continue;
        // The value is the next piece up to a double quote; blanks before its opening
        // quote make a piece of their own.
        std::string value;
        if (!tokens.Next(kQuote, value))
            break;
        if (isspace((unsigned char)value[0]) && !tokens.Next(kQuote, value))
            break;
        CString line;
        if (activate) {
            // The first command named in the list wins, whereas a later label, help text or
            // description replaces an earlier one.
            if (m_strName.IsEmpty())
                m_strName = value.c_str();
        } else if (help) {
            messages.GetLineAfter(m_strHelp, value.c_str());
        } else if (label) {
            messages.GetLineAfter(line, value.c_str());
            const int amp = line.Find('&');
            // Only the first ampersand goes, the menu's mnemonic mark: "&Fit" becomes "Fit" and "A
            // && B" becomes "A & B".
            if (amp >= 0)
                line = line.Left(amp) + line.Mid(amp + 1);
            m_strLabel = line;
        } else {
            messages.GetLineAfter(m_strDescription, value.c_str());
        }
    }
    return TRUE;
}
