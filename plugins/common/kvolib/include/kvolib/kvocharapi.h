// Picks the Windows call of the build's character width.
#pragma once
#include "kvodefs.h"

#ifdef KVO_ANSI
#define KAPI(name) name##A
#else
#define KAPI(name) name##W
#endif
