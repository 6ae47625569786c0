// The in-process tests carry the core's texts in their own module.
#include <windows.h>

HINSTANCE GetModuleInstance() { return GetModuleHandleW(nullptr); }
