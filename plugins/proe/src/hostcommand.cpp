/*
 * Turns a button's command into macro text for the host's interpreter. A host command has its
 * identifier looked up first and is then wrapped into a macro, while a mapkey's text goes on
 * unchanged. Both end in LoadHostMacro, which refuses what the fixed buffer cannot hold.
 */
#include "hostcommand.h"
#include <string>
#include "protoolkit.h"
#include "proekinds.h"

using _Kvo::CString;
using _Kvo::KCHAR;

namespace {
const int kMacroChars = 256;   // the host's macro buffer, terminator included
const KCHAR kGraveAccent = '`';
}  // namespace

BOOL LoadHostMacro(const KCHAR* macro)
{
    if (macro == NULL)
        return FALSE;
    wchar_t wide[kMacroChars] = {};
#ifdef KVO_ANSI
    if (::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, macro, -1, wide, kMacroChars) <= 0)
        return FALSE;
#else
    const size_t n = wcsnlen(macro, kMacroChars);
    // 255 characters pass and their terminator fills the last place; at 256 none was found in
    // range, and copying n + 1 would overrun the buffer.
    if (n >= (size_t)kMacroChars)
        return FALSE;
    wmemcpy(wide, macro, n + 1);
#endif
    return ProMacroLoad(wide) == PRO_TK_NO_ERROR;
}

BOOL NarrowHostText(const CString& text, std::string& out)
{
#ifdef KVO_ANSI
    out.assign((const char*)text);
    return TRUE;
#else
    out.clear();
    if (text.IsEmpty())
        return TRUE;
    BOOL lossy = FALSE;
    const int n = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, NULL, 0, NULL, &lossy);
    if (n <= 0 || lossy)
        return FALSE;
    out.resize((size_t)n);
    if (::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, &out[0], n, NULL, &lossy) != n || lossy)
        return FALSE;
    // n counted the terminator, which the string keeps by itself: for "abc" the size goes from 4
    // to 3.
    out.resize((size_t)n - 1);
    return TRUE;
#endif
}

BOOL ExecuteHostCommand(const CProECommand& command)
{
    try {
        if (command.m_nKind == KVO_KIND_MACRO)
            return LoadHostMacro(command.m_strMacro);
        std::string name;
        ProCmdId id = NULL;
        if (!NarrowHostText(command.m_strCommand, name) || ProCmdCmdIdFind(name.c_str(), &id) != PRO_TK_NO_ERROR)
            return FALSE;
        const KCHAR accent[2] = {kGraveAccent, 0};
        CString macro(KVO_T("~ Command "));
        macro += accent;
        macro += command.m_strCommand;
        macro += accent;
        if (command.m_nData != 0)
            macro += KVO_T(" 1");
        return LoadHostMacro(macro);
    } catch (...) {
        return FALSE;
    }
}
