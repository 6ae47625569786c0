// Strings of the build's character width, string lists, the resource language and paths.
#pragma once
#include <vector>
#include "kvodefs.h"

namespace _Kvo {

// A string that never fails on a missing buffer: without one it reads as "".
class CString {
public:
    CString();
    CString(const KCHAR* text);
    CString(const KOTHERCHAR* text);
    CString(const CString& other);
    CString(HINSTANCE module, UINT id);
    virtual ~CString();

    CString& operator=(const CString& other);
    CString& operator=(const KCHAR* text);
    CString& operator=(const KOTHERCHAR* text);
    CString& operator+=(const KCHAR* text);
    CString& operator+=(const CString& other);
    friend CString operator+(const CString& a, const KCHAR* b);
    friend CString operator+(const CString& a, const CString& b);

    void Empty();
    BOOL IsEmpty() const;
    int GetLength() const;
    operator const KCHAR*() const;
    KCHAR* GetData() const { return m_pBuffer; }  // NULL without a buffer

    int Find(KCHAR ch) const;
    int Find(const KCHAR* sub) const;
    int Compare(const KCHAR* other) const;
    int CompareNoCase(const KCHAR* other) const;
    CString Mid(int start) const;
    CString Mid(int start, int count) const;
    CString Left(int count) const;
    void TrimRight();
    void TrimLeft();
    void Format(const KCHAR* format, ...);

    KCHAR* GetBufferSetLength(int length);
    KCHAR* GetBuffer(int length);
    void ReleaseBuffer(int length = -1);

    void AppendPath(const KCHAR* part);
#pragma push_macro("LoadString")
#undef LoadString
    BOOL LoadString(HINSTANCE module, UINT id);
    BOOL LoadString(UINT id) { return LoadString(GetModuleInstance(), id); }
    BOOL LoadStringW(HINSTANCE module, UINT id) { return LoadString(module, id); }
    BOOL LoadStringA(HINSTANCE module, UINT id) { return LoadString(module, id); }
    BOOL LoadStringW(UINT id) { return LoadString(id); }
    BOOL LoadStringA(UINT id) { return LoadString(id); }
#pragma pop_macro("LoadString")

    KCHAR* m_pBuffer;
    int m_nCapacity;     // characters, terminator included; 0 without a buffer
    KCHAR* m_pTemp;      // the previous buffer while an assignment runs

private:
    BOOL Allocate(int length);   // fresh buffer of length + 1, old one parked in m_pTemp
    void DropTemp();
    void Assign(const KCHAR* text, int length);
};

// A list of strings with a cursor.
class CStringList {
public:
    CStringList() : m_nCurrent(-1) {}
    virtual ~CStringList() {}
    CStringList(const CStringList& other) : m_elements(other.m_elements), m_nCurrent(-1) {}
    CStringList& operator=(const CStringList& other);

    BOOL Add(const CString& s);
    BOOL IsEmpty() const { return m_elements.empty(); }
    int GetCount() const { return (int)m_elements.size(); }
    CString& ElementAt(INT_PTR index);
    CString& operator[](INT_PTR index) { return ElementAt(index); }
    BOOL RemoveAt(INT_PTR index);
    BOOL RemoveAll();
    BOOL Find(const KCHAR* s);
    INT_PTR GetCurrentIndex() const;
    BOOL GetCurrent(CString& out) const;
    BOOL GetFirst(CString& out);
    BOOL GetNext(CString& out);

    std::vector<CString> m_elements;
    INT_PTR m_nCurrent;
};

}  // namespace _Kvo

// The library-wide language of string, menu and other resources.
LANGID GetResourceLanguage();
BOOL SetResourceLanguage(const _Kvo::CString& name);
_Kvo::CString CombinePath(const _Kvo::CString& a, const _Kvo::KCHAR* b);
_Kvo::CString CombinePath(const _Kvo::CString& a, const _Kvo::CString& b);
BOOL FileExists(const _Kvo::CString& path);
BOOL CopyDirectory(const _Kvo::CString& source, const _Kvo::CString& destination);
