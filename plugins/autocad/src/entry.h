// The module's export: AutoCAD calls it with every application message (rxapp.h).
#pragma once
#include "acadhost.h"

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet);
