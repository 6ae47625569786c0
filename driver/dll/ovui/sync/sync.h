// Settings sync with the application in front: the packets an application sends
// (commands, gets and sets of every item) and the packets the layer sends when the user
// changes something the application keeps in step. Sync reads and changes the model
// (the configuration, the Motion settings boxes and sliders, the function lists) and
// never the panel, which shows the model's changes through the presenter. What a set
// led to (a filter's group rules, say) goes back to the application from here, not
// through the services.
//
// Lifecycle and threads: one per layer object. The server's transports hand packets to
// the layer's sync entry points (after checking the application's hash); the layer's
// parts send through the services (uiservices.h), which end here. Every call on the
// server's thread. Packets are the caller's for the call.
#pragma once
#include "model.h"
#include "serverlink.h"
#include "uiservices.h"
#include "zi.h"

// What sync needs of the rest of the layer.
class OvSyncHost {
public:
    virtual ~OvSyncHost() = default;
    virtual void GuiChecksToConfig() = 0;                  // after the model's axis boxes changed
    // What a filter the application set led to: the click of a switch turned on, the
    // device's filter state (OvFilterChange; -1 none).
    virtual void BeepClick() = 0;
    virtual void ShowDeviceFilterState(int state) = 0;
    virtual void InvokeAbsoluteFunction(int number) = 0;   // a driver function by its number
    virtual UiServices& Services() = 0;                    // the device display's text line
};

class OvSync {
public:
    OvSync(OvModel& model, OvServerLink& server, OvSyncHost& host);
    OvSync(const OvSync&) = delete;
    OvSync& operator=(const OvSync&) = delete;

    // A packet of the application in front. With `replyLength` null an answer to a get
    // goes out through the server; otherwise it replaces the request in the caller's
    // buffer of *replyLength bytes (HVT_BUFFER_TOO_SMALL and the needed length when it
    // does not fit). Malformed packets and out-of-range buttons, indexes and codes get
    // HVT_INVALID_ARGUMENT and change nothing.
    HvtErrorCode HandlePacket(ZiSyncPacket* packet, uint32_t* replyLength);

    // Packets the layer starts (nothing is sent unless the configuration's application
    // takes part in settings sync, except the number of functions).
    void QueryApp();
    void SendFilter(int filter, int state);   // ZI_SYNC_FILTER_*
    void SendAxesState();
    void SendOrientation();
    // The assignment of application button n as the application numbers functions.
    void SendButtonAssignment(int n);
    void SendScale(int item);                 // ZI_SYNC_ITEM_SCALE_*
    int SendNumberOfFunctions();              // the server's result

private:
    OvModel& model_;
    OvServerLink& server_;
    OvSyncHost& host_;
};
