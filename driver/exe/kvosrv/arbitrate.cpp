// Arbitration: which connected application receives the device events. With no
// application list yet there is never a target.
#include "srv.h"

OvAppHdl* g_currentApp;

void OvArbitrate() { g_rearbitrate = 0; }
