// What the office core exports to its adapters.
//
// The core (kof_core_proxy.dll) exports the classes of these headers and its build of the
// class library's synchronisation and thread classes (_Kvo). An adapter includes these
// headers, defines KVO_IMPORT (the kof_adapter_sdk target does both) and links the
// core's import library. The core's own sources and its in-process tests define
// KOF_CORE_BUILD.
#pragma once
#include <windows.h>

#if defined(KOF_CORE_BUILD)
#define KOF_API __declspec(dllexport)
#else
#define KOF_API __declspec(dllimport)
#endif

class CQfoProxy;
