// Every layer contract at once, for the server and for test hosts that play all of them:
// the server's callbacks (ovctl.h), the device layer (ovdevlayer.h), the transport layer
// (ovtranslayer.h) and the UI layer (ovuilayer.h). A layer includes its own contract.
#pragma once
#include "ovctl.h"
#include "ovdevlayer.h"
#include "ovtranslayer.h"
#include "ovuilayer.h"
