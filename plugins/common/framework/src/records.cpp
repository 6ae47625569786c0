/*
 * Turns functions and commands into lists of strings and back, and keeps the current element of
 * the lists that hold them. Writing appends the fields in a fixed order; reading takes them off
 * the front in the same order, so both sides must change together. The searches go through
 * SelectFirst, and the current-element getters check m_nCurrent before they use it.
 */
#include "kvoframework/kvorecords.h"

using _Kvo::CString;
using _Kvo::CStringList;
using _Kvo::KCHAR;

namespace {

CString Decimal(int value)
{
    CString s;
    s.Format(KVO_T("%d"), value);
    return s;
}

// Decimal text with an optional sign after leading blanks; 0 without digits.
int ParseDecimal(const CString& text)
{
    const KCHAR* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Capping at each digit keeps long input from overflowing. The cap is one above the
        // largest int so that -2147483648 still parses; a positive 2147483648 is lowered to
        // 2147483647 below.
        if (value > 2147483648LL)
            value = 2147483648LL;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        value = 2147483647LL;
    return (int)value;
}

// Takes the first string off the list; false (and an empty string) when there is none.
bool TakeFront(CStringList& in, CString& out)
{
    if (in.IsEmpty()) {
        out.Empty();
        return false;
    }
    out = in.ElementAt(0);
    in.RemoveAt(0);
    return true;
}

int TakeNumber(CStringList& in)
{
    CString s;
    TakeFront(in, s);
    return ParseDecimal(s);
}

}  // namespace

BOOL CKvoFunction::Write(CStringList& out) const
{
    return out.Add(m_strName) && out.Add(Decimal(m_nId));
}

// Missing strings are no error: the name becomes empty and the id 0.
BOOL CKvoFunction::Read(CStringList& in)
{
    TakeFront(in, m_strName);
    m_nId = TakeNumber(in);
    return TRUE;
}

CKvoCommand::CKvoCommand(const CKvoFunction& function) : CKvoFunction(function), m_nKind(0), m_nItem(0), m_nData(0)
{
}

CKvoCommand::CKvoCommand(const KCHAR* command, const KCHAR* name, const KCHAR* text)
    : m_strCommand(command), m_nKind(0), m_nItem(0), m_nData(0)
{
    m_strName = name;
    if (text != NULL)
        m_strText = text;
}

CKvoCommand::CKvoCommand(int item, int kind, const KCHAR* name, const KCHAR* text)
    : m_nKind(kind), m_nItem(item), m_nData(0)
{
    m_strName = name;
    if (text != NULL)
        m_strText = text;
}

BOOL CKvoCommand::Write(CStringList& out) const
{
    // A failed Add stops the chain, and the strings added before it stay in the list.
    if (!(out.Add(m_strName) && out.Add(Decimal(m_nId)) && out.Add(Decimal(m_nItem)) && out.Add(Decimal(m_nKind))))
        return FALSE;
    // An empty identifier stays out: a stored multi-string value could not keep it either,
    // and Read then gives a command without id and item its name back.
    return m_strCommand.IsEmpty() || out.Add(m_strCommand);
}

BOOL CKvoCommand::Read(CStringList& in)
{
    TakeFront(in, m_strName);
    m_nId = TakeNumber(in);
    m_nItem = TakeNumber(in);
    m_nKind = TakeNumber(in);
    // The list must hold one command only, since any fifth string is taken as the identifier.
    // Example: "Copy", "0", "0", "0" gives the identifier "Copy", but with id 7 it stays empty.
    if (!TakeFront(in, m_strCommand) && m_nId == 0 && m_nItem == 0)
        m_strCommand = m_strName;
    m_nData = 0;
    return TRUE;
}

BOOL CKvoCommandList::Find(const CKvoCommand& command)
{
    // Without this check, an empty identifier would match the first command that has none.
    if (command.m_strCommand.IsEmpty())
        return FALSE;
    return SelectFirst([&](const CKvoCommand& c) { return c.m_strCommand.CompareNoCase(command.m_strCommand) == 0; });
}

BOOL CKvoCommandList::FindByName(const KCHAR* name)
{
    return SelectFirst([&](const CKvoCommand& c) { return c.m_strName.CompareNoCase(name) == 0; });
}

BOOL CKvoCommandList::GetCurrentName(CString& out) const
{
    if (!IsIndex(m_nCurrent))
        return FALSE;
    out = m_elements[(size_t)m_nCurrent].m_strName;
    return TRUE;
}

BOOL CKvoCommandList::LoadTable(const CKvoCommand* table)
{
    RemoveAll();
    if (table == NULL)
        return TRUE;
    // The table needs an end entry, as nothing else stops the loop.
    for (const CKvoCommand* c = table; !IsTableEnd(*c); ++c) {
        if (!Add(*c))
            return FALSE;
    }
    return TRUE;
}

BOOL CKvoFunctionList::Find(const CKvoFunction& function)
{
    return SelectFirst([&](const CKvoFunction& f) { return f.m_nId == function.m_nId; });
}

BOOL CKvoFunctionList::GetCurrentIndex(UINT& out) const
{
    if (!IsIndex(m_nCurrent))
        return FALSE;
    out = (UINT)m_nCurrent;
    return TRUE;
}

BOOL CKvoFunctionList::SetSize(int n)
{
    if (n < 0)
        n = 0;
    // Keeps the selection inside the new size: index 5 with n = 3 becomes 2, while -1 stays -1.
    if (n == 0)
        m_nCurrent = -1;
    else if (m_nCurrent > n - 1)
        m_nCurrent = n - 1;
    try {
        m_elements.resize((size_t)n);
    } catch (...) {
        return FALSE;
    }
    return TRUE;
}
