// What the parts hand to one another through the application object: settings sync
// with the application, the device display, keyboard macros, the CAD host commands,
// help and the saving of configurations. The layer's own object (layerservices.cpp)
// hands each call to the part that carries it out; the defaults below do nothing.
// Tests put a recording object in its place.
//
// Lifecycle and threads: the application object owns the one in use (SetServices
// replaces it); parts ask their host for it at each call and keep no reference. Every
// call on the server's thread.
#pragma once
#include <windows.h>
#include "tlconfig.h"
#include "hvtdata.h"

class UiServices {
public:
    virtual ~UiServices() = default;

    // Settings sync: what changed on the panel, told to the application.
    virtual void SendSyncFilterTranslations(int state) { (void)state; }
    virtual void SendSyncFilterRotations(int state) { (void)state; }
    virtual void SendSyncFilterDominant(int state) { (void)state; }
    virtual void SendSyncAxesState() {}
    virtual void SyncScaleOverall(float value) { (void)value; }
    virtual void SyncScaleAxis(int axis, float value) { (void)axis; (void)value; }   // axis 0 Tx .. 5 Rz

    // Device display: a timed text of one second; a level bar (position of count
    // steps) shown for the given tenths of a second.
    virtual void ShowDeviceMessage(const wchar_t* text) { (void)text; }
    virtual void ShowLevelBar(int position, int count, int tenths) { (void)position; (void)count; (void)tenths; }
    // A text an application asked for, shown for `duration` (then the display refreshed).
    virtual void ShowDeviceText(int duration, const wchar_t* text) { (void)duration; (void)text; }

    // Keyboard macros: sends user macro `macro` to the application as a keyboard-macro
    // event carrying the configuration's macro mechanism.
    virtual void SendMacroEvent(const TlConfig& config, const TlMacro& macro) { (void)config; (void)macro; }

    // The CAD host family: runs host command n; the button filter for its older
    // releases answers true when it took the event.
    virtual void ExecuteCatiaCommand(int command) { (void)command; }
    virtual bool CatiaPreR15ButtonFilter(ZiHvtEvent* event) { (void)event; return false; }

    // The help page of the current application.
    virtual void LaunchKvoHelp() {}

    // Saving: without asking; through the Save dialog (its result, -1 without a
    // configuration); discarding the changes after asking.
    virtual void AutoSave() {}
    virtual int SaveAs() { return IDCANCEL; }
    virtual void ReloadConfiguration() {}
};
