// What the Photoshop plug-in uses of its host: the automation plug-in's entry with its
// caller and selectors, the result codes, and the layout of the plug-in property list by
// which the host finds the entry.
//
// Lifecycle, on the host's user-interface thread: the host reads the property list
// (resource PS_PROPERTY_LIST_TYPE, id PS_PROPERTY_LIST_ID) of every module in its
// plug-in folder; for an automation plug-in it loads the module and calls the entry named
// there with the caller PS_CALLER and the selector "Startup" (a persistent plug-in then
// stays loaded), "About" when the user asks, and "Shutdown" before the host exits.
#pragma once
#include <stdint.h>

#define PS_CALLER "SP Interface"
#define PS_SELECTOR_STARTUP "Startup"
#define PS_SELECTOR_SHUTDOWN "Shutdown"
#define PS_SELECTOR_ABOUT "About"

typedef int32_t PsErr;
#define PS_NO_ERROR 0
#define PS_BAD_PARAMETER ((PsErr)0x5061726D)   // 'Parm'

// The entry: caller, selector, the selector's message (not used by this plug-in).
typedef PsErr (*PsPluginMainProc)(const char* caller, const char* selector, void* message);

// The property list: int32 version (0), int32 count, then `count` properties, each an
// int32 vendor code, an int32 key, int32 id (0), int32 length of the data, and the data
// padded to a multiple of 4 bytes. Codes are four characters read as a big-endian int32.
#define PS_PROPERTY_LIST_TYPE "PiPL"
#define PS_TERMINOLOGY_TYPE "aete"   // the scripting terminology, same id
#define PS_PROPERTY_LIST_ID 18500

#define PS_CODE(a, b, c, d) ((int32_t)(((uint32_t)(a) << 24) | ((uint32_t)(b) << 16) | ((uint32_t)(c) << 8) | (uint32_t)(d)))
#define PS_VENDOR PS_CODE('8', 'B', 'I', 'M')
#define PS_KEY_KIND PS_CODE('k', 'i', 'n', 'd')          // int32: the plug-in kind
#define PS_KEY_ENTRY_X86 PS_CODE('w', 'x', '8', '6')     // the entry's name, 32-bit Windows
#define PS_KEY_ENTRY_X64 PS_CODE('w', 'x', '6', '4')     // the entry's name, 64-bit Windows
#define PS_KEY_PERSISTENT PS_CODE('p', 'e', 'r', 's')    // int32: 1 stays loaded
#define PS_KEY_VERSION PS_CODE('v', 'e', 'r', 's')       // int32: major << 16 | minor
#define PS_KEY_CATEGORY PS_CODE('c', 'a', 't', 'g')      // the category's name
#define PS_KIND_AUTOMATION PS_CODE('8', 'L', 'I', 'Z')
