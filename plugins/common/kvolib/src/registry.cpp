/*
 * Reads, writes and deletes registry values and key trees below one predefined root. SetRootKey
 * chooses the root and the WOW64 view; CreateKey or OpenKey then opens the current key, on which
 * the methods without a subkey argument work. Most methods that take a subkey open it under the
 * root for a single operation and close it again, leaving the current key alone. Variable-length
 * values are read through ReadValue, whose appended zeros the text and list readers depend on.
 */
#include <string.h>
#include "kvolib/kvoregistry.h"
#include "charapi.h"

namespace _Kvo {

namespace {
const DWORD kViewMask = KEY_WOW64_64KEY | KEY_WOW64_32KEY;
// The two masks differ by 0x10000, the DELETE right.
const REGSAM kTreeAccess = 0x3001F;   // read, write and delete
const REGSAM kWriteAccess = 0x2001F;  // read, set value, create subkey

// The predefined roots are fixed handle values in one run, so a range test recognises them and
// rejects NULL and ordinary opened keys.
bool IsPredefinedRoot(HKEY root)
{
    ULONG_PTR v = (ULONG_PTR)root;
    return v >= (ULONG_PTR)HKEY_CLASSES_ROOT && v <= (ULONG_PTR)HKEY_DYN_DATA;
}
}  // namespace

CRegistry::CRegistry(HKEY root, DWORD flags) : m_hRoot(NULL), m_hKey(NULL), m_dwFlags(0)
{
    // If the root is refused, m_hRoot stays NULL and the methods that open keys under it return
    // FALSE.
    SetRootKey(root, flags);
}

BOOL CRegistry::SetRootKey(HKEY root, DWORD flags)
{
    if (!IsPredefinedRoot(root))
        return FALSE;
    m_hRoot = root;
    // Only the view bits are kept, since the flags are later combined with access rights and must
    // not widen them.
    m_dwFlags = flags & kViewMask;
    return TRUE;
}

BOOL CRegistry::Close()
{
    if (m_hKey != NULL)
        ::RegCloseKey(m_hKey);
    m_hKey = NULL;
    return TRUE;
}

BOOL CRegistry::CreateKey(const KCHAR* subkey, DWORD options, REGSAM access, LPSECURITY_ATTRIBUTES sa)
{
    // The current key is closed even if the new one then cannot be created, so after a failure no
    // key is open.
    Close();
    if (m_hRoot == NULL)
        return FALSE;
    HKEY key = NULL;
    if (::KAPI(RegCreateKeyEx)(m_hRoot, subkey, 0, NULL, options, access, sa, &key, NULL) != ERROR_SUCCESS)
        return FALSE;
    m_hKey = key;
    return TRUE;
}

BOOL CRegistry::CreateKey(const KCHAR* subkey)
{
    return CreateKey(subkey, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS | m_dwFlags, NULL);
}

// The access mask is used as given; a caller that wants a particular WOW64 view includes its flag.
BOOL CRegistry::OpenKey(const KCHAR* subkey, REGSAM access)
{
    Close();
    if (m_hRoot == NULL)
        return FALSE;
    HKEY key = NULL;
    if (::KAPI(RegOpenKeyEx)(m_hRoot, subkey, 0, access, &key) != ERROR_SUCCESS)
        return FALSE;
    m_hKey = key;
    return TRUE;
}

BOOL CRegistry::KeyExists(const KCHAR* subkey)
{
    if (m_hRoot == NULL)
        return FALSE;
    HKEY key = NULL;
    if (::KAPI(RegOpenKeyEx)(m_hRoot, subkey, 0, KEY_READ | m_dwFlags, &key) != ERROR_SUCCESS)
        return FALSE;
    ::RegCloseKey(key);
    return TRUE;
}

// Reads a value whole. Two zero characters follow the data in the buffer, so a string
// that the writer left unterminated still ends inside it.
BOOL CRegistry::ReadValue(HKEY key, const KCHAR* name, DWORD* type, std::vector<BYTE>& data)
{
    if (key == NULL)
        return FALSE;
    // The size is asked for first and the data read second, and another process may enlarge the
    // value in between. After three such rounds the read gives up.
    for (int attempt = 0; attempt < 3; ++attempt) {
        DWORD size = 0;
        if (::KAPI(RegQueryValueEx)(key, name, NULL, type, NULL, &size) != ERROR_SUCCESS)
            return FALSE;
        data.assign(size + 2 * sizeof(KCHAR), 0);
        // Offers only the size asked for, not the spare room, so the extra characters stay outside
        // the data.
        DWORD got = size;
        LONG r = ::KAPI(RegQueryValueEx)(key, name, NULL, type, data.data(), &got);
        if (r == ERROR_MORE_DATA)
            continue;  // the value grew in between
        if (r != ERROR_SUCCESS)
            return FALSE;
        // Cuts to the bytes really read before adding the zeros, so they follow the data directly
        // even if the value shrank.
        data.resize(got);
        data.insert(data.end(), 2 * sizeof(KCHAR), 0);
        return TRUE;
    }
    return FALSE;
}

namespace {
// The text of string data: up to its first zero or its end.
void TextOf(const std::vector<BYTE>& data, CString& out)
{
    const KCHAR* text = reinterpret_cast<const KCHAR*>(data.data());
    out = text;
}
}  // namespace

BOOL CRegistry::QueryString(const KCHAR* name, CString& out)
{
    DWORD type = 0;
    std::vector<BYTE> data;
    // Expandable strings are accepted too, but variables such as %PATH% in them are returned
    // unexpanded.
    if (!ReadValue(m_hKey, name, &type, data) || (type != REG_SZ && type != REG_EXPAND_SZ))
        return FALSE;
    TextOf(data, out);
    return TRUE;
}

BOOL CRegistry::QueryString(const KCHAR* subkey, const KCHAR* name, CString& out)
{
    if (m_hRoot == NULL)
        return FALSE;
    HKEY key = NULL;
    if (::KAPI(RegOpenKeyEx)(m_hRoot, subkey, 0, KEY_READ | m_dwFlags, &key) != ERROR_SUCCESS)
        return FALSE;
    DWORD type = 0;
    std::vector<BYTE> data;
    BOOL ok = ReadValue(key, name, &type, data) && (type == REG_SZ || type == REG_EXPAND_SZ);
    ::RegCloseKey(key);
    if (ok)
        TextOf(data, out);
    return ok;
}

BOOL CRegistry::QueryDWORD(const KCHAR* name, DWORD& out)
{
    if (m_hKey == NULL)
        return FALSE;
    DWORD type = 0, value = 0, size = sizeof(value);
    // The type and size are checked as well, and out is written only on success, so a caller can
    // preset a default.
    if (::KAPI(RegQueryValueEx)(m_hKey, name, NULL, &type, (BYTE*)&value, &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(value))
        return FALSE;
    out = value;
    return TRUE;
}

BOOL CRegistry::QueryBinary(const KCHAR* name, DWORD& out)
{
    DWORD type = 0;
    std::vector<BYTE> data;
    // Data plus the two appended zero characters.
    if (!ReadValue(m_hKey, name, &type, data) || type != REG_BINARY ||
        data.size() < sizeof(DWORD) + 2 * sizeof(KCHAR))
        return FALSE;
    // Takes the first four bytes; longer data is accepted and its rest ignored.
    memcpy(&out, data.data(), sizeof(DWORD));
    return TRUE;
}

BOOL CRegistry::QueryStringList(const KCHAR* name, CStringList& list)
{
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!ReadValue(m_hKey, name, &type, data))
        return FALSE;
    // A single string counts as a list of one. Entries are added to what the list already holds.
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        CString s;
        TextOf(data, s);
        list.Add(s);
        return TRUE;
    }
    if (type != REG_MULTI_SZ)
        return FALSE;
    // Characters of the stored data, without the two zero characters added after it.
    const KCHAR* chars = reinterpret_cast<const KCHAR*>(data.data());
    size_t count = (data.size() - 2 * sizeof(KCHAR)) / sizeof(KCHAR);
    // Each string ends with a zero and an empty string closes the list; data that the
    // writer left unterminated still yields its last string.
    size_t pos = 0;
    // The five characters a,0,b,0,0 give "a" at 0 and "b" at 2; at 4 the length is 0 with nothing
    // after it, so the loop ends. With a,0,b the last string ends at the appended zeros.
    while (pos < count) {
        size_t len = 0;
        while (pos + len < count && chars[pos + len] != 0)
            ++len;
        if (len == 0 && pos + 1 >= count)
            break;
        list.Add(CString(chars + pos));
        pos += len + 1;
    }
    return TRUE;
}

BOOL CRegistry::SetString(const KCHAR* name, const CString& value)
{
    if (m_hKey == NULL)
        return FALSE;
    const KCHAR* text = value;
    // The size is in bytes and includes the closing zero, as REG_SZ expects: "abc" takes 8 bytes
    // with two-byte characters.
    DWORD size = (DWORD)((value.GetLength() + 1) * sizeof(KCHAR));
    return ::KAPI(RegSetValueEx)(m_hKey, name, 0, REG_SZ, (const BYTE*)text, size) == ERROR_SUCCESS;
}

BOOL CRegistry::SetDWORD(const KCHAR* name, DWORD value)
{
    if (m_hKey == NULL)
        return FALSE;
    return ::KAPI(RegSetValueEx)(m_hKey, name, 0, REG_DWORD, (const BYTE*)&value, sizeof(value)) ==
           ERROR_SUCCESS;
}

BOOL CRegistry::SetBinary(const KCHAR* name, DWORD value)
{
    if (m_hKey == NULL)
        return FALSE;
    return ::KAPI(RegSetValueEx)(m_hKey, name, 0, REG_BINARY, (const BYTE*)&value, sizeof(value)) ==
           ERROR_SUCCESS;
}

// Opens an existing key only, so a missing subkey gives FALSE and is not created.
BOOL CRegistry::WriteFourBytes(const KCHAR* subkey, const KCHAR* name, DWORD type, DWORD value)
{
    if (m_hRoot == NULL)
        return FALSE;
    HKEY key = NULL;
    if (::KAPI(RegOpenKeyEx)(m_hRoot, subkey, 0, kWriteAccess | m_dwFlags, &key) != ERROR_SUCCESS)
        return FALSE;
    BOOL ok = ::KAPI(RegSetValueEx)(key, name, 0, type, (const BYTE*)&value, sizeof(value)) == ERROR_SUCCESS;
    ::RegCloseKey(key);
    return ok;
}

BOOL CRegistry::SetDWORD(const KCHAR* subkey, const KCHAR* name, DWORD value)
{
    return WriteFourBytes(subkey, name, REG_DWORD, value);
}

BOOL CRegistry::SetBinary(const KCHAR* subkey, const KCHAR* name, DWORD value)
{
    return WriteFourBytes(subkey, name, REG_BINARY, value);
}

BOOL CRegistry::SetStringList(const KCHAR* name, const CStringList& list)
{
    // An empty list is refused and the stored value stays as it was.
    if (m_hKey == NULL || list.IsEmpty())
        return FALSE;
    std::vector<KCHAR> block;
    for (const CString& s : list.m_elements) {
        const KCHAR* text = s;
        block.insert(block.end(), text, text + s.GetLength());
        block.push_back(0);
    }
    // The second zero in a row closes the list: "a" and "b" are stored as a,0,b,0,0.
    block.push_back(0);
    return ::KAPI(RegSetValueEx)(m_hKey, name, 0, REG_MULTI_SZ, (const BYTE*)block.data(),
                                 (DWORD)(block.size() * sizeof(KCHAR))) == ERROR_SUCCESS;
}

BOOL CRegistry::DeleteValue(const KCHAR* name)
{
    if (m_hKey == NULL)
        return FALSE;
    return ::KAPI(RegDeleteValue)(m_hKey, name) == ERROR_SUCCESS;
}

// Deletes the children first, because RegDeleteKey refuses a key that still has subkeys.
BOOL CRegistry::DeleteKeyTree(HKEY parent, const KCHAR* subkey)
{
    // An empty name would open the parent itself and delete every child of it.
    if (parent == NULL || subkey == NULL || subkey[0] == 0)
        return FALSE;
    HKEY key = NULL;
    if (::KAPI(RegOpenKeyEx)(parent, subkey, 0, kTreeAccess | m_dwFlags, &key) != ERROR_SUCCESS)
        return FALSE;
    DWORD index = 0;
    for (;;) {
        KCHAR name[260];
        DWORD length = 260;
        if (::KAPI(RegEnumKeyEx)(key, index, name, &length, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        // A deleted child makes the next one move up to the same index, so the index advances only
        // past a child that could not be deleted. Advancing every time would skip keys.
        if (!DeleteKeyTree(key, name))
            ++index;
    }
    ::RegCloseKey(key);
    return ::KAPI(RegDeleteKey)(parent, subkey) == ERROR_SUCCESS;
}

BOOL CRegistry::DeleteSubKey(const KCHAR* subkey)
{
    if (m_hKey == NULL)
        return FALSE;
    return DeleteKeyTree(m_hKey, subkey);
}

// Deletes the child below the subkey with all its contents; the subkey itself remains. An empty
// child name is refused by DeleteKeyTree.
BOOL CRegistry::DeleteKey(const KCHAR* subkey, const KCHAR* child)
{
    if (m_hRoot == NULL)
        return FALSE;
    HKEY key = NULL;
    if (::KAPI(RegOpenKeyEx)(m_hRoot, subkey, 0, kTreeAccess | m_dwFlags, &key) != ERROR_SUCCESS)
        return FALSE;
    BOOL ok = DeleteKeyTree(key, child);
    ::RegCloseKey(key);
    return ok;
}

}  // namespace _Kvo
