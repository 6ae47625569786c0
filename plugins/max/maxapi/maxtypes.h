// The host's basic types as the plug-in uses them: its character width, its string,
// class and interface identifiers, times, and the call to the host's custom controls.
// Plain values; no host code runs here except where a line says "host library".
#pragma once
#include <windows.h>
#include <string>

#ifdef KVO_ANSI
typedef char MCHAR;
#else
typedef wchar_t MCHAR;
#endif

// The host's string of its character width.
class TSTR {
public:
    TSTR() {}
    TSTR(const MCHAR* text) : m_text(text != NULL ? text : std::basic_string<MCHAR>()) {}
    const MCHAR* data() const { return m_text.c_str(); }
    operator const MCHAR*() const { return m_text.c_str(); }
    int Length() const { return (int)m_text.size(); }
    TSTR& operator=(const MCHAR* text)
    {
        m_text = text != NULL ? text : std::basic_string<MCHAR>();
        return *this;
    }

private:
    std::basic_string<MCHAR> m_text;
};
typedef TSTR MSTR;

class Class_ID {
public:
    Class_ID() : a(0), b(0) {}
    Class_ID(ULONG first, ULONG second) : a(first), b(second) {}
    ULONG PartA() const { return a; }
    ULONG PartB() const { return b; }
    bool operator==(const Class_ID& other) const { return a == other.a && b == other.b; }

private:
    ULONG a, b;
};

typedef ULONG SClass_ID;
typedef ULONG ActionTableId;
typedef ULONG ActionContextId;
typedef int TimeValue;
typedef ULONG Interface_ID;

const SClass_ID UTILITY_CLASS_ID = 0x1020;

class BaseInterface;

// The host's list of extension interfaces that action callbacks and tables carry; the
// plug-in's list is empty.
class BaseInterfaceServer {
public:
    virtual BaseInterface* GetInterface(Interface_ID) { return NULL; }
    virtual int NumInterfaces() const { return 0; }
    virtual BaseInterface* GetInterfaceAt(int) const { return NULL; }
    virtual ~BaseInterfaceServer() {}
};

// Host library: registers the host's custom window classes for a module.
void InitCustomControls(HINSTANCE instance);

// A resource number as a resource name of the host's width.
#define MAKEINTRESOURCE_M(i) ((const MCHAR*)(ULONG_PTR)(WORD)(i))
