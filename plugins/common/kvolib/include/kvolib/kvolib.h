// The plug-in class library _Kvo.
#pragma once
#include "kvodefs.h"
#include "kvosync.h"
#include "kvothread.h"
#include "kvohandle.h"
#include "kvomsgthread.h"
#include "kvostring.h"
#include "kvoregistry.h"
#include "kvownd.h"
#include "kvodragdrop.h"
