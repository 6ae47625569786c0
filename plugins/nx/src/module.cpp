// The plug-in module: the class library and the framework take its resources from it.
#include <windows.h>
#include "kvolib/kvodefs.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

HINSTANCE GetModuleInstance() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }
