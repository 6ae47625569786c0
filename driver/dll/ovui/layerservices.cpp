#include "layerservices.h"
#include "catiasupport.h"
#include "macroout.h"
#include "sync.h"
#include "ovuiapp.h"

namespace {

void SupportLog(const wchar_t* text) { TheApp().LogText(text); }
void SupportDisplay(const wchar_t* text) { TheApp().ShowDeviceMessage(text); }

class LayerServices : public UiServices {
public:
    explicit LayerServices(COvuiApp& app) : app_(app), catia_(SupportLog) { catia_.showDeviceMessage = SupportDisplay; }

    void SendSyncFilterTranslations(int state) override { OvSyncSendFilter(app_, ZI_SYNC_FILTER_TRANSLATIONS, state); }
    void SendSyncFilterRotations(int state) override { OvSyncSendFilter(app_, ZI_SYNC_FILTER_ROTATIONS, state); }
    void SendSyncFilterDominant(int state) override { OvSyncSendFilter(app_, ZI_SYNC_FILTER_DOMINANT, state); }
    void SendSyncAxesState() override { OvSyncSendAxesState(app_); }
    void SyncScaleOverall(float) override { OvSyncSendScale(app_, ZI_SYNC_ITEM_SCALE_OVERALL); }
    void SyncScaleAxis(int axis, float) override { OvSyncSendScale(app_, ZI_SYNC_ITEM_SCALE_TX + axis); }
    void SendMacroEvent(const TlConfig&, const TlMacro& macro) override { OvSendMacro(app_, macro); }

    void ExecuteCatiaCommand(int command) override {
        if (command < 0 || command >= CATIA_COMMANDS) {
            wchar_t line[64];
            wsprintfW(line, L"ExecuteCatiaCommand:  Invalid index: %d\n", command);
            app_.LogText(line);
            return;
        }
        // The titles are read from the running host the first time they are needed.
        if (catia_.LoadCommands(app_.currentApp) == 1) catia_.StartCommandIndex(app_.currentApp, command);
    }

    bool CatiaPreR15ButtonFilter(ZiHvtEvent* event) override {
        const OvAppHdl* target = app_.table.OvCtlGetCurrentApp ? app_.table.OvCtlGetCurrentApp() : nullptr;
        return ::CatiaPreR15ButtonFilter(target, &catia_, app_.currentApp, event, SupportLog) == HVT_EVENT_SKIP;
    }

    // The device display: a status text of one second on the text line.
    void ShowDeviceMessage(const wchar_t* text) override {
        app_.ShowDeviceText(10, text);
        app_.RefreshDeviceDisplay(64);
    }
    void ShowLevelBar(int position, int count, int tenths) override { app_.ShowLevelBar(position, count, tenths); }
    void ShowDeviceText(int duration, const wchar_t* text) override {
        app_.ShowDeviceText(duration, text);
        app_.RefreshDeviceDisplay(64);
    }

    void LaunchKvoHelp() override { app_.LaunchKvoHelp(); }
    void AutoSave() override { app_.AutoSave(); }
    int SaveAs() override { return app_.SaveAs(); }
    void ReloadConfiguration() override { app_.ReloadConfiguration(); }

private:
    COvuiApp& app_;
    CCatiaPreR15Support catia_;
};

}  // namespace

UiServices* CreateLayerServices(COvuiApp& app) { return new LayerServices(app); }
