// Settings sync with the application: the packets an application sends (commands,
// gets and sets of every item) and the packets the layer sends when the user changes
// something the application keeps in step.
#pragma once
#include "ovuiapp.h"
#include "zi.h"

// A packet of the application in front. With `replyLength` null an answer to a get
// goes out through the server; otherwise it replaces the request in the caller's
// buffer of *replyLength bytes (HVT_BUFFER_TOO_SMALL and the needed length when it
// does not fit). Malformed packets and out-of-range buttons, indexes and codes get
// HVT_INVALID_ARGUMENT and change nothing.
HvtErrorCode OvSyncHandlePacket(COvuiApp& app, ZiSyncPacket* packet, uint32_t* replyLength);

// Packets the layer starts (nothing is sent unless the configuration's application
// takes part in settings sync, except the number of functions).
void OvSyncQueryApp(COvuiApp& app);
void OvSyncSendFilter(COvuiApp& app, int filter, int state);   // ZI_SYNC_FILTER_*
void OvSyncSendAxesState(COvuiApp& app);
void OvSyncSendOrientation(COvuiApp& app);
void OvSyncSendScale(COvuiApp& app, int item);                 // ZI_SYNC_ITEM_SCALE_*
int OvSyncSendNumberOfFunctions(COvuiApp& app);

