// The registered message identifiers the link uses inside the host process: the
// protocol's seven, their legacy synonyms that the hook gives messages belonging to the
// plug-in, and the link's own timer message. Registered once, on first use.
#pragma once
#include <windows.h>

struct WireIds {
    UINT motion, press, release, command, syncCommand, syncGet, syncSet;
    UINT vlnMotion, vlnPress, vlnRelease, vlnCommand, vlnSyncCommand, vlnSyncGet, vlnSyncSet;
    UINT timer;
};

const WireIds& KvoWireIds();
