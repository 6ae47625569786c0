// Common definitions of the plug-in class library _Kvo.
//
// The character width is a build setting: wide (UTF-16) by default, the ANSI code page
// when KVO_ANSI is defined (the 32-bit plug-in builds). The carrier of the library exports
// the synchronisation, thread and timer-queue classes; a module that links against a
// carrier's exports defines KVO_IMPORT, one that wants no exports defines KVO_NO_EXPORT.
#pragma once
#include <windows.h>

#if defined(KVO_IMPORT)
#define KVO_CLASS __declspec(dllimport)
#elif defined(KVO_NO_EXPORT)
#define KVO_CLASS
#else
#define KVO_CLASS __declspec(dllexport)
#endif

#ifdef KVO_ANSI
#define KVO_T(s) s
#else
#define KVO_T(s) L##s
#endif

namespace _Kvo {
#ifdef KVO_ANSI
typedef char KCHAR;          // characters of the build's width
typedef wchar_t KOTHERCHAR;  // characters of the other width
#else
typedef wchar_t KCHAR;
typedef char KOTHERCHAR;
#endif
typedef const KCHAR* LPCKSTR;
typedef KCHAR* LPKSTR;
}  // namespace _Kvo

// Supplied by every deliverable that links the library: the instance handle of its own
// module, which holds its dialogs, menus, strings and pictures.
HINSTANCE GetModuleInstance();
