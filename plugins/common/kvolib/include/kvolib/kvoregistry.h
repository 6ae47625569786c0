// One registry root, an optional registry view and at most one open key.
#pragma once
#include <string.h>
#include "kvostring.h"

namespace _Kvo {

// Typed access to registry values: strings, string lists, DWORDs and binary data passed as a
// DWORD. The root, flags and current key live in the object, so successive calls share them and
// their order matters. Queries report success as a BOOL and hand the data back through a reference
// parameter.
class CRegistry {
public:
    CRegistry(HKEY root, DWORD flags);
    virtual ~CRegistry() {}  // leaves the open key open: the owner calls Close

    BOOL SetRootKey(HKEY root, DWORD flags);
    BOOL Close();
    BOOL CreateKey(const KCHAR* subkey, DWORD options, REGSAM access, LPSECURITY_ATTRIBUTES sa);
    BOOL CreateKey(const KCHAR* subkey);
    BOOL OpenKey(const KCHAR* subkey, REGSAM access);
    BOOL KeyExists(const KCHAR* subkey);
    BOOL QueryString(const KCHAR* name, CString& out);
    BOOL QueryString(const KCHAR* subkey, const KCHAR* name, CString& out);
    BOOL QueryDWORD(const KCHAR* name, DWORD& out);
    // The 4 bytes of a REG_DWORD value into a 4-byte variable of another type.
    template <class T>
    BOOL QueryDWORD(const KCHAR* name, T& out)
    {
        // Any other size stops the build, since the copy below would overrun a smaller variable or
        // leave part of a larger one unset.
        static_assert(sizeof(T) == sizeof(DWORD), "a 4-byte variable");
        DWORD raw;
        // raw is a DWORD, so the non-template overload is chosen and this does not recurse. On
        // failure out keeps its previous value.
        if (!QueryDWORD(name, raw))
            return FALSE;
        // Copies the bits without converting: for a float, 0x3F800000 reads back as 1.0, where a
        // cast would give 1065353216.
        memcpy(&out, &raw, sizeof(raw));
        return TRUE;
    }
    BOOL QueryStringList(const KCHAR* name, CStringList& list);
    BOOL QueryBinary(const KCHAR* name, DWORD& out);
    BOOL SetString(const KCHAR* name, const CString& value);
    BOOL SetDWORD(const KCHAR* name, DWORD value);
    BOOL SetDWORD(const KCHAR* subkey, const KCHAR* name, DWORD value);
    BOOL SetBinary(const KCHAR* name, DWORD value);
    BOOL SetBinary(const KCHAR* subkey, const KCHAR* name, DWORD value);
    BOOL SetStringList(const KCHAR* name, const CStringList& list);
    BOOL DeleteValue(const KCHAR* name);
    BOOL DeleteKeyTree(HKEY parent, const KCHAR* subkey);
    BOOL DeleteSubKey(const KCHAR* subkey);
    BOOL DeleteKey(const KCHAR* subkey, const KCHAR* child);

    HKEY GetRootKey() const { return m_hRoot; }
    HKEY GetKey() const { return m_hKey; }
    DWORD GetFlags() const { return m_dwFlags; }

    HKEY m_hRoot;
    HKEY m_hKey;
    DWORD m_dwFlags;

private:
    BOOL ReadValue(HKEY key, const KCHAR* name, DWORD* type, std::vector<BYTE>& data);
    BOOL WriteFourBytes(const KCHAR* subkey, const KCHAR* name, DWORD type, DWORD value);
};

}  // namespace _Kvo
