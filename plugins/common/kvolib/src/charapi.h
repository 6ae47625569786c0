// The build's character width of the Windows calls (KAPI), for the library's sources.
#pragma once
#include "kvolib/kvocharapi.h"
