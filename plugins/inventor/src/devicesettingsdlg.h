// The device settings dialog: the overall sensitivity on a 13-step trackbar and the
// translation, rotation and dominant filters, each change sent to the driver at once
// through the add-in object (which forwards only changed values).
//
// Lifecycle: construct (takes a reference on the add-in) -> DoModal on the host's
// thread -> ShowSettings whenever the driver reports new settings -> End (the add-in's
// command again, OK, Cancel or Escape) -> destroyed after the modal loop.
#pragma once
#include "comkit/comptr.h"
#include "kvoframework/kvodialog.h"

class CKvoInventor;
struct CKvoInvDeviceSettings;

// The trackbar's 13 sensitivities, position 0 to 12.
extern const float KvoSensitivitySteps[13];
// The position whose step lies nearest to the sensitivity (the lower one on a tie).
int KvoNearestSensitivityStep(float sensitivity);

class CKvoDeviceSettingsDlg : public CKvoDialog {
public:
    explicit CKvoDeviceSettingsDlg(CKvoInventor* owner);
    ~CKvoDeviceSettingsDlg() override;

    INT_PTR DoModal(HWND parent);
    void End() { Close(0); }
    void ShowSettings(const CKvoInvDeviceSettings& settings);
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void Initialise();
    void OnCheck(int id);
    void OnTrackbar();

    comkit::ComPtr<CKvoInventor> m_owner;
    HWND m_trackbar = nullptr;
};
