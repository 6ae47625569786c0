// The in-process test programs are the module that links the add-in's sources: they
// supply the instance that holds the class library's resources.
#include <windows.h>

HINSTANCE GetModuleInstance() { return GetModuleHandleW(nullptr); }
