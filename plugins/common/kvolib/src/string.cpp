/*
 * Implements a null-terminated string that owns its buffer, and a list of such strings with a
 * cursor. The length is not stored: GetLength scans for the terminator within m_nCapacity, so
 * writing a 0 into the buffer shortens the text. Assignment and growth run Allocate, then the
 * copy, then DropTemp, which lets a string take part of its own text as source. Text of the other
 * character width is converted first and then assigned the same way.
 */
#include <new>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>
#include <ctype.h>
#include <type_traits>
#include <wctype.h>
#include "kvolib/kvostring.h"
#include "charapi.h"

namespace _Kvo {

namespace {
// One below INT_MAX, so length + 1 in Allocate cannot overflow an int.
const int kMaxCapacity = 2147483646;  // characters, terminator included
const KCHAR kEmpty[1] = {0};

// The scan stops at capacity, so a buffer that a caller filled without a terminator is not read
// past its end.
int BoundedLength(const KCHAR* buffer, int capacity)
{
    if (buffer == NULL)
        return 0;
    for (int i = 0; i < capacity; ++i)
        if (buffer[i] == 0)
            return i;
    return 0;  // no terminator inside the buffer: reads as empty
}

int TextLength(const KCHAR* text)
{
    if (text == NULL)
        return 0;
    size_t n = 0;
    while (text[n])
        ++n;
    // Clamped to a value that Allocate refuses, so an overlong text is rejected instead of
    // wrapping to a negative length.
    return n > (size_t)kMaxCapacity ? kMaxCapacity : (int)n;
}

bool IsSpace(KCHAR c)
{
#ifdef KVO_ANSI
    // The cast keeps characters above 127 from reaching isspace as negative values, which it does
    // not accept.
    return isspace((unsigned char)c) != 0;
#else
    return iswspace(c) != 0;
#endif
}

// Converts text of the other width into the build's width; false when it cannot.
bool Convert(const KOTHERCHAR* text, KCHAR*& out, int& length)
{
    out = NULL;
    length = 0;
#ifdef KVO_ANSI
    int n = ::WideCharToMultiByte(CP_ACP, 0, text, -1, NULL, 0, NULL, NULL);
#else
    int n = ::MultiByteToWideChar(CP_ACP, 0, text, -1, NULL, 0);
#endif
    // Both calls pass -1 as source length, so n counts the terminator: three single-width
    // characters give n = 4 and a length of 3. On success the caller must delete[] out.
    if (n <= 0)
        return false;
    out = new (std::nothrow) KCHAR[n];
    if (out == NULL)
        return false;
#ifdef KVO_ANSI
    ::WideCharToMultiByte(CP_ACP, 0, text, -1, out, n, NULL, NULL);
#else
    ::MultiByteToWideChar(CP_ACP, 0, text, -1, out, n);
#endif
    out[n - 1] = 0;
    length = n - 1;
    return true;
}
}  // namespace

CString::CString() : m_pBuffer(NULL), m_nCapacity(0), m_pTemp(NULL) {}

CString::CString(const KCHAR* text) : CString()
{
    if (text != NULL)
        Assign(text, TextLength(text));
}

CString::CString(const KOTHERCHAR* text) : CString()
{
    *this = text;
}

CString::CString(const CString& other) : CString()
{
    if (other.m_pBuffer != NULL)
        Assign(other.m_pBuffer, other.GetLength());
}

CString::CString(HINSTANCE module, UINT id) : CString()
{
    LoadString(module, id);
}

CString::~CString()
{
    delete[] m_pBuffer;
    delete[] m_pTemp;
}

// A fresh buffer for length characters; the old one waits in m_pTemp, so a source that
// lies inside it stays readable until DropTemp.
BOOL CString::Allocate(int length)
{
    DropTemp();
    if (length < 0 || length >= kMaxCapacity)
        return FALSE;
    // Nothing has been changed yet, so on failure the string keeps its old text and capacity.
    KCHAR* buffer = new (std::nothrow) KCHAR[length + 1];
    if (buffer == NULL)
        return FALSE;
    buffer[0] = 0;
    m_pTemp = m_pBuffer;
    m_pBuffer = buffer;
    m_nCapacity = length + 1;
    return TRUE;
}

void CString::DropTemp()
{
    delete[] m_pTemp;
    m_pTemp = NULL;
}

// The source needs no terminator and may point into m_pBuffer, as it does in ReleaseBuffer,
// because the old buffer is freed only after the copy.
void CString::Assign(const KCHAR* text, int length)
{
    if (!Allocate(length))
        return;
    if (length > 0)
        memmove(m_pBuffer, text, length * sizeof(KCHAR));
    m_pBuffer[length] = 0;
    DropTemp();
}

CString& CString::operator=(const CString& other)
{
    if (this != &other)
        *this = other.m_pBuffer;
    return *this;
}

CString& CString::operator=(const KCHAR* text)
{
    if (text == NULL) {
        Empty();
        return *this;
    }
    Assign(text, TextLength(text));
    return *this;
}

CString& CString::operator=(const KOTHERCHAR* text)
{
    if (text == NULL) {
        Empty();
        return *this;
    }
    KCHAR* converted;
    int length;
    if (Convert(text, converted, length)) {
        Assign(converted, length);
        delete[] converted;
    } else {
        Empty();
    }
    return *this;
}

CString& CString::operator+=(const KCHAR* text)
{
    int add = TextLength(text);
    if (add == 0)
        return *this;
    int have = GetLength();
    // Summed in 64 bits so that it cannot overflow; a result that is too long leaves the text
    // unchanged.
    if ((long long)have + add >= kMaxCapacity)
        return *this;
    if (!Allocate(have + add))
        return *this;
    // The old text and the appended text may both lie in the parked buffer.
    if (have)
        memcpy(m_pBuffer, m_pTemp, have * sizeof(KCHAR));
    memcpy(m_pBuffer + have, text, add * sizeof(KCHAR));
    m_pBuffer[have + add] = 0;
    DropTemp();
    return *this;
}

CString& CString::operator+=(const CString& other)
{
    if (this == &other) {
        CString copy(other);
        return *this += copy.m_pBuffer;
    }
    return *this += other.m_pBuffer;
}

CString operator+(const CString& a, const KCHAR* b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

void CString::Empty()
{
    if (m_pBuffer != NULL && m_nCapacity > 0)
        m_pBuffer[0] = 0;
}

BOOL CString::IsEmpty() const { return GetLength() == 0; }

int CString::GetLength() const { return BoundedLength(m_pBuffer, m_nCapacity); }

// Does not return NULL: a missing buffer, an empty text and a buffer without a terminator all give
// kEmpty.
CString::operator const KCHAR*() const
{
    if (m_pBuffer == NULL)
        return kEmpty;
    return GetLength() == 0 ? kEmpty : m_pBuffer;
}

int CString::Find(KCHAR ch) const
{
    int n = GetLength();
    for (int i = 0; i < n; ++i)
        if (m_pBuffer[i] == ch)
            return i;
    return -1;
}

int CString::Find(const KCHAR* sub) const
{
    int n = GetLength();
    if (m_pBuffer == NULL || sub == NULL)
        return -1;
    int m = TextLength(sub);
    // The bound keeps memcmp inside the text: with n = 5 and m = 3, i runs from 0 to 2. An empty
    // sub matches at 0.
    for (int i = 0; i + m <= n; ++i)
        if (memcmp(m_pBuffer + i, sub, m * sizeof(KCHAR)) == 0)
            return i;
    return -1;
}

int CString::Compare(const KCHAR* other) const
{
    const KCHAR* a = *this;
    const KCHAR* b = other ? other : kEmpty;
    for (;; ++a, ++b) {
        // Unsigned comparison sorts characters above 127 after ASCII even where KCHAR is a signed
        // char.
        typedef typename std::make_unsigned<KCHAR>::type U;
        U x = (U)*a, y = (U)*b;
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}

int CString::CompareNoCase(const KCHAR* other) const
{
    const KCHAR* b = other ? other : kEmpty;
#ifdef KVO_ANSI
    int r = _stricmp(*this, b);
#else
    int r = _wcsicmp(*this, b);
#endif
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

CString CString::Mid(int start) const
{
    int n = GetLength();
    if (start < 0)
        start = 0;
    CString r;
    if (start < n)
        r.Assign(m_pBuffer + start, n - start);
    return r;
}

CString CString::Mid(int start, int count) const
{
    int n = GetLength();
    if (start < 0)
        start = 0;
    CString r;
    // A range that runs past the end gives an empty string, not a shortened one: with n = 5,
    // Mid(3, 2) returns two characters and Mid(3, 3) none.
    if (count >= 0 && start < n && (long long)start + count <= n)
        r.Assign(m_pBuffer + start, count);
    return r;
}

CString CString::Left(int count) const
{
    int n = GetLength();
    CString r;
    // Unlike Mid with a count, too large a count is cut to the whole text.
    if (count > n)
        count = n;
    if (count >= 1)
        r.Assign(m_pBuffer, count);
    return r;
}

void CString::TrimRight()
{
    int n = GetLength();
    while (n > 0 && IsSpace(m_pBuffer[n - 1]))
        m_pBuffer[--n] = 0;
}

void CString::TrimLeft()
{
    int n = GetLength();
    int i = 0;
    while (i < n && IsSpace(m_pBuffer[i]))
        ++i;
    // The extra 1 moves the terminator too: two spaces before "abc" give n = 5 and i = 2, so 4
    // characters move.
    if (i > 0)
        memmove(m_pBuffer, m_pBuffer + i, (n - i + 1) * sizeof(KCHAR));
}

void CString::Format(const KCHAR* format, ...)
{
    // Formatting into a local buffer lets the arguments point at this string's own text, which is
    // replaced only afterwards.
    KCHAR buffer[1024];
    buffer[0] = 0;
    if (format != NULL) {
        va_list args;
        va_start(args, format);
        // The run time's own formatter keeps the Windows meaning of %s; output that does
        // not fit is cut to 1023 characters and terminated here.
#ifdef KVO_ANSI
        _vsnprintf(buffer, 1023, format, args);
#else
        _vsnwprintf(buffer, 1023, format, args);
#endif
        va_end(args);
    }
    buffer[1023] = 0;
    *this = buffer;
}

// Drops the old text instead of copying it. A negative length returns the current buffer
// untouched, and that may be NULL.
KCHAR* CString::GetBufferSetLength(int length)
{
    if (length < 0)
        return m_pBuffer;
    if (length > kMaxCapacity - 1)
        length = kMaxCapacity - 1;
    if (Allocate(length))
        DropTemp();
    return m_pBuffer;
}

KCHAR* CString::GetBuffer(int length)
{
    // Capacity includes the terminator: with a capacity of 10, lengths up to 9 keep the buffer and
    // its text, while 10 brings a new, empty buffer.
    if (length >= 0 && length >= m_nCapacity)
        return GetBufferSetLength(length);
    return m_pBuffer;
}

void CString::ReleaseBuffer(int length)
{
    if (m_pBuffer == NULL)
        return;
    if (length == -1) {
        int n = GetLength();
        // Shrinks the buffer to the text plus its terminator; one that already fits exactly is
        // left alone.
        if (m_nCapacity > n + 1)
            Assign(m_pBuffer, n);
    } else if (length >= 0 && length < m_nCapacity - 1) {
        Assign(m_pBuffer, length);
    }
}

// Joins with a single backslash, whatever separators either side had: "a\" and "/b" give "a\b".
// Trailing separators are removed even when part is NULL or holds nothing else. An empty string
// gets a leading backslash.
void CString::AppendPath(const KCHAR* part)
{
    int n = GetLength();
    while (n > 0 && (m_pBuffer[n - 1] == '\\' || m_pBuffer[n - 1] == '/'))
        m_pBuffer[--n] = 0;
    if (part == NULL)
        return;
    while (*part == '\\' || *part == '/')
        ++part;
    if (*part == 0)
        return;
    int add = TextLength(part);
    if ((long long)n + add + 1 >= kMaxCapacity)
        return;
    if (!Allocate(n + add + 1))
        return;
    if (n)
        memcpy(m_pBuffer, m_pTemp, n * sizeof(KCHAR));
    m_pBuffer[n] = '\\';
    memcpy(m_pBuffer + n + 1, part, add * sizeof(KCHAR));
    m_pBuffer[n + 1 + add] = 0;
    DropTemp();
}

#pragma push_macro("LoadString")
#undef LoadString
BOOL CString::LoadString(HINSTANCE module, UINT id)
{
    // The old text goes first, so a failed load leaves the string empty.
    delete[] m_pBuffer;
    m_pBuffer = NULL;
    m_nCapacity = 0;

    // String resources are stored in blocks of 16: id 1000 is entry 8 of block 63.
    HRSRC found = ::FindResourceExW(module, (LPCWSTR)RT_STRING,
                                    MAKEINTRESOURCEW((WORD)(id / 16 + 1)), GetResourceLanguage());
    HGLOBAL loaded = found ? ::LoadResource(module, found) : NULL;
    const WCHAR* p = loaded ? static_cast<const WCHAR*>(::LockResource(loaded)) : NULL;
    if (p != NULL) {
        const WCHAR* end = p + ::SizeofResource(module, found) / sizeof(WCHAR);
        // Each entry is a length word followed by that many characters without a terminator, so an
        // unused entry moves p by just 1.
        for (UINT i = 0; i < id % 16 && p < end; ++i)
            p += 1 + *p;
        if (p < end && *p != 0) {
            int count = *p++;
            // A length that points beyond the resource is cut to what is really there.
            if (p + count > end)
                count = (int)(end - p);
            int length = 0;
            while (length < count && p[length] != 0)
                ++length;
#ifdef KVO_ANSI
            int bytes = length * 2 + 1;
            char* out = GetBufferSetLength(bytes);
            if (out != NULL) {
                int n = ::WideCharToMultiByte(CP_ACP, 0, p, length, out, bytes, NULL, NULL);
                out[n > 0 ? n : 0] = 0;
                ReleaseBuffer(-1);
            }
#else
            if (GetBufferSetLength(length) != NULL) {
                memcpy(m_pBuffer, p, length * sizeof(WCHAR));
                m_pBuffer[length] = 0;
                ReleaseBuffer(-1);
            }
#endif
        }
    }
    // If the chosen language has no such text, the system's own language search is tried, with the
    // result limited to 259 characters.
    if (IsEmpty()) {
        KCHAR local[260];
        int n = ::KAPI(LoadString)(module, id, local, 260);
        if (n > 0) {
            local[n < 260 ? n : 259] = 0;
            *this = local;
        }
    }
    return !IsEmpty();
}
#pragma pop_macro("LoadString")

// The cursor is not copied; this list keeps its own m_nCurrent.
CStringList& CStringList::operator=(const CStringList& other)
{
    if (this != &other)
        m_elements = other.m_elements;
    return *this;
}

BOOL CStringList::Add(const CString& s)
{
    m_elements.push_back(s);
    return TRUE;
}

CString& CStringList::ElementAt(INT_PTR index)
{
    if (index < 0)
        index = 0;
    // Grows the list to reach the index: asking for index 5 of two elements adds four empty
    // strings.
    if ((size_t)index >= m_elements.size())
        m_elements.resize((size_t)index + 1);
    return m_elements[(size_t)index];
}

BOOL CStringList::RemoveAt(INT_PTR index)
{
    if (index >= 0 && (size_t)index < m_elements.size()) {
        m_elements.erase(m_elements.begin() + index);
        // Pulls back a cursor that now stands just past the end: with three elements and the
        // cursor on 2, a removal leaves it on 1. Otherwise the index stays, even if its element
        // has changed.
        if (m_nCurrent == (INT_PTR)m_elements.size())
            --m_nCurrent;
    }
    return TRUE;
}

BOOL CStringList::RemoveAll()
{
    m_elements.clear();
    m_nCurrent = -1;
    return TRUE;
}

// Ignores case and moves the cursor to the first match; without a match the cursor stays.
BOOL CStringList::Find(const KCHAR* s)
{
    for (size_t i = 0; i < m_elements.size(); ++i) {
        if (m_elements[i].CompareNoCase(s) == 0) {
            m_nCurrent = (INT_PTR)i;
            return TRUE;
        }
    }
    return FALSE;
}

INT_PTR CStringList::GetCurrentIndex() const
{
    return m_nCurrent >= 0 && (size_t)m_nCurrent < m_elements.size() ? m_nCurrent : -1;
}

BOOL CStringList::GetCurrent(CString& out) const
{
    INT_PTR i = GetCurrentIndex();
    if (i < 0)
        return FALSE;
    out = m_elements[(size_t)i];
    return TRUE;
}

BOOL CStringList::GetFirst(CString& out)
{
    if (m_elements.empty())
        return FALSE;
    m_nCurrent = 0;
    out = m_elements[0];
    return TRUE;
}

// Needs a cursor placed by GetFirst or Find. After the last element it rests one past the end, so
// further calls return FALSE instead of starting again.
BOOL CStringList::GetNext(CString& out)
{
    if (m_nCurrent < 0 || (size_t)m_nCurrent >= m_elements.size())
        return FALSE;
    ++m_nCurrent;
    if ((size_t)m_nCurrent >= m_elements.size())
        return FALSE;
    out = m_elements[(size_t)m_nCurrent];
    return TRUE;
}

}  // namespace _Kvo
