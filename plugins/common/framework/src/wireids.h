// The registered message identifiers the link uses inside the host process: the
// protocol's seven (the client core's, vwmclientlink.h), their legacy synonyms that the
// hook gives messages belonging to the plug-in, and the link's own timer message.
// Registered once, on first use.
#pragma once
#include <windows.h>
#include "vwmclientlink.h"

struct WireIds {
    VwmClientMessages protocol;
    VwmClientMessages legacy;
    UINT timer;
};

const WireIds& KvoWireIds();
