// The layer's own services: each call goes to the part that carries it out.
#include "layerservices.h"
#include "ovuiapp.h"

namespace {

// Implements UiServices on top of the sync, button, shell and catalogue parts of a COvuiApp. Each
// part is fetched from the application object at the time of the call; the adapter keeps nothing
// but the reference, which it does not own. Scale changes pass on which item changed but not the
// new value, and text for the device is followed by a display refresh.
class LayerServices : public UiServices {
public:
    explicit LayerServices(COvuiApp& app) : app_(app) {}

    void SendSyncFilterTranslations(int state) override { app_.Sync().SendFilter(ZI_SYNC_FILTER_TRANSLATIONS, state); }
    void SendSyncFilterRotations(int state) override { app_.Sync().SendFilter(ZI_SYNC_FILTER_ROTATIONS, state); }
    void SendSyncFilterDominant(int state) override { app_.Sync().SendFilter(ZI_SYNC_FILTER_DOMINANT, state); }
    void SendSyncAxesState() override { app_.Sync().SendAxesState(); }
    void SyncScaleOverall(float) override { app_.Sync().SendScale(ZI_SYNC_ITEM_SCALE_OVERALL); }
    // Relies on the scale items being numbered in axis order: axis 0 gives the Tx item itself,
    // axis 3 the item three above it.
    void SyncScaleAxis(int axis, float) override { app_.Sync().SendScale(ZI_SYNC_ITEM_SCALE_TX + axis); }
    void SendMacroEvent(const TlConfig&, const TlMacro& macro) override { app_.Buttons().SendMacro(macro); }

    void ExecuteCatiaCommand(int command) override { app_.Shell().ExecuteCatiaCommand(command); }
    bool CatiaPreR15ButtonFilter(ZiHvtEvent* event) override { return app_.Shell().CatiaPreR15ButtonFilter(event); }

    // The device display: a status text of one second on the text line.
    void ShowDeviceMessage(const wchar_t* text) override {
        app_.Shell().ShowDeviceText(10, text);
        app_.Shell().RefreshDeviceDisplay(64);
    }
    void ShowLevelBar(int position, int count, int tenths) override { app_.Shell().ShowLevelBar(position, count, tenths); }
    void ShowDeviceText(int duration, const wchar_t* text) override {
        app_.Shell().ShowDeviceText(duration, text);
        app_.Shell().RefreshDeviceDisplay(64);
    }

    void LaunchKvoHelp() override { app_.Shell().LaunchKvoHelp(); }
    void AutoSave() override { app_.Catalogue().AutoSave(); }
    int SaveAs() override { return app_.Catalogue().SaveAs(); }
    void ReloadConfiguration() override { app_.Catalogue().ReloadConfiguration(); }

private:
    COvuiApp& app_;
};

}  // namespace

// The caller receives ownership; app must outlive the result, which refers to it on every call.
UiServices* CreateLayerServices(COvuiApp& app) { return new LayerServices(app); }
