/*
 * Runs a form with a speed slider and three filter boxes whose changes go to the model first and
 * then to the host. A slider move also rewrites the configuration through the host, and the values
 * before and after decide the clicks to sound and whether the overall scale is passed on.
 */
#include "smallflt.h"
#include <commctrl.h>
#include <string.h>
#include "hvtsrvres.h"
#include "largeflt.h"

namespace {

// Entry i belongs to `pictures[i]`, so the order and the count of 3 must match that array.
const OvFormPicture kPictures[3] = {{IDC_FILTER_TRANS_PICTURE, IDB_FILTER_TRANSLATIONS},
                                    {IDC_FILTER_ROT_PICTURE, IDB_FILTER_ROTATIONS},
                                    {IDC_FILTER_DOM_PICTURE, IDB_FILTER_DOMINANT}};
// The output positions whose scales the small form's clicks watch.
const int kWatched[3] = {0, 3, 2};

// Shared by every small form, apart from the large form's.
OvSliderClicks g_clicks;

}  // namespace

SmallFlt::SmallFlt(OvPanelHost& host) : OvSettingsForm(host, IDD_MOTION_SMALL) {}

INT_PTR SmallFlt::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    *handled = true;
    switch (message) {
    case WM_INITDIALOG:
        OvSetUpTrackbar(Hwnd(), IDC_SPEED_SLIDER, TL_SPEED_STEPS - 1, 1, TL_SPEED_STEPS / 2);
        BindPicturesOnTop(pictures, kPictures, 3);
        return TRUE;
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam));
        return TRUE;
    case WM_CLOSE:
        OnClose();
        return TRUE;
    case WM_COMMAND: {
        if (HIWORD(wParam) != BN_CLICKED) break;
        int id = LOWORD(wParam);
        OvModel& model = host_.Model();
        // BM_GETSTATE also reports focus and pushed bits; the mask keeps the check state, so a
        // checked box with focus, 9, gives 1.
        int state = (int)SendDlgItemMessageW(Hwnd(), id, BM_GETSTATE, 0, 0) & 3;
        switch (id) {
        case IDC_TRANSLATIONS:
        case IDC_ROTATIONS:
            model.SetCheck(id == IDC_TRANSLATIONS ? OV_CHECK_SMALL_TRANSLATIONS : OV_CHECK_SMALL_ROTATIONS, state);
            host_.OnFilterGroupChanged(id == IDC_TRANSLATIONS, true);
            return TRUE;
        case IDC_DOMINANT:
            model.SetCheck(OV_CHECK_SMALL_DOMINANT, state);
            host_.OnDominantChanged(true);
            return TRUE;
        case IDC_ADVANCED:
            // The page stays disabled.
            Show(SW_HIDE);
            // `large_` is null until SetPanelParts is called; then Advanced only hides this form.
            if (large_) large_->Show(SW_SHOWNORMAL);
            return TRUE;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    return UiWindow::OnMessage(message, wParam, lParam, handled);
}

void SmallFlt::OnHScroll(int code) {
    OvModel& model = host_.Model();
    model.SetSliderPosition(OV_SLIDER_SMALL_SPEED, (int)SendDlgItemMessageW(Hwnd(), IDC_SPEED_SLIDER, TBM_GETPOS, 0, 0));
    // Points into the configuration itself, so the earlier values must be copied before
    // GuiSlidersToConfig runs; null without a valid device row.
    float* sens = model.RowValid() ? model.Config().Get()->sensBegUser[model.DeviceRow()] : nullptr;
    float earlier[3] = {}, overall = 0;
    if (sens) {
        for (int i = 0; i < 3; ++i) earlier[i] = sens[kWatched[i]];
        overall = sens[TL_SENS_VALUES - 1];
    }
    // The main speed slider takes over the small one's position before the sliders are turned into
    // configuration values.
    model.SetSliderPosition(OV_SLIDER_SPEED, model.SliderPosition(OV_SLIDER_SMALL_SPEED));
    host_.GuiSlidersToConfig();
    // Without a row the sliders still move, but there is nothing to compare, click for or pass on.
    if (!sens) return;
    float now[3];
    for (int i = 0; i < 3; ++i) now[i] = sens[kWatched[i]];
    for (int clicks = g_clicks.Step(code, earlier, now, 3); clicks > 0; --clicks) host_.BeepClick();
    if (sens[TL_SENS_VALUES - 1] != overall) host_.SyncScaleOverall(sens[TL_SENS_VALUES - 1]);
}

// Reached by the close box, OnOK and OnCancel, but not by Advanced. The form is hidden rather than
// destroyed, so it can be shown again.
void SmallFlt::OnClose() {
    if (page_ && page_->Exists()) EnableWindow(page_->Hwnd(), TRUE);
    Show(SW_HIDE);
}
