/*
 * Runs the large motion form: it fills the sliders from stored settings when the dialog is
 * created, then turns each scroll or box click into changes of the model. Scroll and click
 * handlers first write control positions into the model, then call the app object, which carries
 * them into the configuration. Handlers rely on the model being current before that call. Zero
 * zone and precision take a shorter path, from slider to model and straight to their stored
 * setting. Closing by any route ends in one function that hides the form, so its controls keep
 * their state for the next showing.
 */
#include "largeflt.h"
#include <commctrl.h>
#include <string.h>
#include <string>
#include "hvtini.h"
#include "hvtsrvres.h"
#include "ovuiapp.h"
#include "uiprompt.h"

namespace {

// Parallel to the check table below: index a must mean the same axis in both, since the handlers
// use one index for the box and for its model check.
const int kAxisBoxes[TL_AXES] = {IDC_AXIS_CHECK_TX, IDC_AXIS_CHECK_TY, IDC_AXIS_CHECK_TZ,
                                 IDC_AXIS_CHECK_RX, IDC_AXIS_CHECK_RY, IDC_AXIS_CHECK_RZ};
const int kAxisChecks[TL_AXES] = {OV_CHECK_TX, OV_CHECK_TY, OV_CHECK_TZ, OV_CHECK_RX, OV_CHECK_RY, OV_CHECK_RZ};
const int kZeroZoneHighest = 200;
const int kMiddleStep = TL_SPEED_STEPS / 2;
const float kDefaultFactor = 1.7f;

// The form's pictures: control and picture.
const OvFormPicture kPictures[15] = {
    {IDC_FILTER_TRANS_PICTURE, IDB_FILTER_TRANSLATIONS}, {IDC_FILTER_ROT_PICTURE, IDB_FILTER_ROTATIONS},
    {IDC_FILTER_DOM_PICTURE, IDB_FILTER_DOMINANT},       {IDC_AXIS_PICTURE_TX, IDB_AXIS_TX},
    {IDC_AXIS_PICTURE_TX + 1, IDB_AXIS_TY},              {IDC_AXIS_PICTURE_TX + 2, IDB_AXIS_TZ},
    {IDC_AXIS_PICTURE_TX + 3, IDB_AXIS_RX},              {IDC_AXIS_PICTURE_TX + 4, IDB_AXIS_RY},
    {IDC_AXIS_PICTURE_RZ, IDB_AXIS_RZ},                  {IDC_AXIS_ARROW_TX, IDB_AXIS_ARROW},
    {IDC_AXIS_ARROW_TX + 1, IDB_AXIS_ARROW},             {IDC_AXIS_ARROW_TX + 2, IDB_AXIS_ARROW},
    {IDC_AXIS_ARROW_TX + 3, IDB_AXIS_ARROW},             {IDC_AXIS_ARROW_TX + 4, IDB_AXIS_ARROW},
    {IDC_AXIS_ARROW_RZ, IDB_AXIS_ARROW}};

// Shared by every large form: the slider clicks and their drag.
OvSliderClicks g_clicks;

// Exact float comparison is enough here, because one side is a copy taken earlier of the same
// values.
bool Differs(const float* a, const float* b, int count) {
    for (int i = 0; i < count; ++i)
        if (a[i] != b[i]) return true;
    return false;
}

int TrackbarPosition(HWND dialog, int id) { return (int)SendDlgItemMessageW(dialog, id, TBM_GETPOS, 0, 0); }
// TBM_SETPOS sends no WM_HSCROLL, so moving a slider from code doesn't run the scroll handler or
// store anything.
void SetTrackbarPosition(HWND dialog, int id, int position) {
    SendDlgItemMessageW(dialog, id, TBM_SETPOS, TRUE, position);
}

}  // namespace

// The range goes in before the position because a trackbar limits the position to its current
// range: with the default 0 to 100, a zero zone of 150 would end up at 100.
void OvSetUpTrackbar(HWND dialog, int id, int highest, int ticks, int position) {
    SendDlgItemMessageW(dialog, id, TBM_SETRANGE, TRUE, MAKELPARAM(0, highest));
    SendDlgItemMessageW(dialog, id, TBM_SETTICFREQ, ticks, 0);
    SendDlgItemMessageW(dialog, id, TBM_SETPAGESIZE, 0, 1);
    SendDlgItemMessageW(dialog, id, TBM_SETLINESIZE, 0, 1);
    SetTrackbarPosition(dialog, id, position);
}

int OvSliderClicks::Step(int code, const float* earlier, const float* now, int count) {
    // Keeps the copy into saved_ within its bounds.
    if (count > kMostValues) count = kMostValues;
    if (code == TB_THUMBTRACK) {
        // The values are saved after the drag's first step, so a drag that goes no further adds no
        // click at its end.
        if (!dragging_) {
            dragging_ = true;
            for (int i = 0; i < count; ++i) saved_[i] = now[i];
        }
        return 0;
    }
    // Example: a drag moves a scale from 1.0 to 1.2, then to 1.5, and ends. 1.2 is saved, the end
    // finds 1.5 and gives one click; the second test adds another only if the ending notification
    // itself changed a value.
    int clicks = 0;
    if (dragging_) {
        if (Differs(now, saved_, count)) ++clicks;
        dragging_ = false;
    }
    if (Differs(now, earlier, count)) ++clicks;
    return clicks;
}

// Takes the first match, so the steps have to ascend. With steps 1.0, 1.5, 2.0 and a factor of
// 1.7, the result is position 2.
int LargeFlt::PrecisionPosition(const float* precisions, float factor) {
    for (int p = 0; p < TL_SPEED_STEPS; ++p)
        if (precisions[p] >= factor) return p;
    return 4;
}

LargeFlt::LargeFlt(COvuiApp& app) : OvSettingsForm(app, IDD_MOTION_LARGE), graph(app) {}

INT_PTR LargeFlt::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    *handled = true;
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog();
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam));
        return TRUE;
    case WM_CLOSE:
        OnClose();
        return TRUE;
    case WM_COMMAND: {
        // Other notifications of the controls go on to the base class.
        if (HIWORD(wParam) != BN_CLICKED) break;
        int id = LOWORD(wParam);
        for (int a = 0; a < TL_AXES; ++a)
            if (id == kAxisBoxes[a]) {
                OnAxisBox(a);
                return TRUE;
            }
        switch (id) {
        case IDC_TRANSLATIONS: case IDC_ROTATIONS: case IDC_DOMINANT: OnFilterBox(id); return TRUE;
        case IDC_REZERO: OnRezero(); return TRUE;
        case IDC_ORIENTATION:
            if (orientation_) orientation_->Show(SW_SHOWNORMAL);
            return TRUE;
        case IDC_RESET_DEFAULTS: app_.RestoreMotionDefaults(); return TRUE;
        default: break;
        }
        break;
    }
    default:
        break;
    }
    return UiWindow::OnMessage(message, wParam, lParam, handled);
}

BOOL LargeFlt::OnInitDialog() {
    HWND dialog = Hwnd();
    OvModel& model = app_.Model();
    OvSetUpTrackbar(dialog, IDC_SPEED_SLIDER, TL_SPEED_STEPS - 1, 1, kMiddleStep);
    for (int a = 0; a < TL_AXES; ++a) OvSetUpTrackbar(dialog, IDC_AXIS_SLIDER_TX + a, TL_SPEED_STEPS - 1, 1, kMiddleStep);
    // Starts at 0 so that the slider has a defined position if the read delivers nothing.
    int32_t deadBand = 0;
    OvInitGetDeadBand(&deadBand);
    OvSetUpTrackbar(dialog, IDC_ZEROZONE_SLIDER, kZeroZoneHighest, 20, deadBand);

    float factor = kDefaultFactor;
    // A result of 0 means the factor was read. Otherwise the default is stored at once and the
    // slider shows it.
    bool stored = OvInitGetNonlinearFactor(&factor) == 0;
    if (!stored) OvInitSetNonlinearFactor(kDefaultFactor);
    OvSetUpTrackbar(dialog, IDC_PRECISION_SLIDER, TL_SPEED_STEPS - 1, 1, PrecisionPosition(model.precisions, factor));

    int32_t value = 0;
    if (OvInitGetDisableLEDs(&value) == 0) {
        model.ledsDisabled = value;
        app_.UpdateLedsMenu();
    }
    if (OvInitGetLinear(&value) == 0) {
        model.linear = value;
        // A stored 1 is turned into the factor 1.0 with the linear flag cleared, so the curve is
        // then described by the factor alone.
        if (value == 1) {
            model.nonlinearFactor = 1.0f;
            model.linear = 0;
        }
    } else if (model.device.type == OV_DEVICE_ORB5) {
        model.linear = 0;
    }
    // Comes after the linear setting so that a stored factor replaces the 1.0 set there.
    if (stored) model.nonlinearFactor = factor;

    // The first group clears the linear flag whatever was stored; the second keeps the value
    // reached above.
    switch (model.device.type) {
    case OV_DEVICE_ORB2: case OV_DEVICE_ORB3: case OV_DEVICE_ORB2A: case OV_DEVICE_ORB2B: case OV_DEVICE_ORB2C:
    case OV_DEVICE_ORB3A: case OV_DEVICE_ORB3B: case OV_DEVICE_ORB3C: case OV_DEVICE_ORB4000: case OV_DEVICE_ORB5A:
        model.linear = 0;
        break;
    case OV_DEVICE_TACTIMO_CLASSIC: case OV_DEVICE_TACTIMO_PLUS: case OV_DEVICE_TACTIMO_XT: case OV_DEVICE_JOLTRAM:
    case OV_DEVICE_DRAFTEL: case OV_DEVICE_TACTIMO_CLASSIC_PROMO: case OV_DEVICE_SERIAL_DRAFTEL: case OV_DEVICE_ORB5:
    case OV_DEVICE_ROAMETT: case OV_DEVICE_KESTROW: case OV_DEVICE_HELMORA:
        break;
    default:
        app_.LogText(L"LargeFlt.OnInitDialog: Unknown device type.\n");
        break;
    }

    graph.SubclassDlgItem(dialog, IDC_CURVE_PICTURE);
    BindPicturesOnTop(pictures, kPictures, 15);
    return TRUE;
}

// The notification doesn't say here which slider moved, so every slider is read each time.
void LargeFlt::OnHScroll(int code) {
    HWND dialog = Hwnd();
    OvModel& model = app_.Model();
    // The model takes what the sliders show.
    model.SetSliderPosition(OV_SLIDER_SPEED, TrackbarPosition(dialog, IDC_SPEED_SLIDER));
    for (int a = 0; a < TL_AXES; ++a) model.SetSliderPosition(OV_SLIDER_TX + a, TrackbarPosition(dialog, IDC_AXIS_SLIDER_TX + a));

    float earlier[TL_SENS_VALUES] = {};
    // Null without a valid device row; clicks and scale syncs are then skipped, while zero zone
    // and precision are still handled.
    float* sens = model.RowValid() ? model.config->sensBegUser[model.deviceRow] : nullptr;
    // The copy must precede GuiSlidersToConfig, since the differences found afterwards decide the
    // clicks and what is sent.
    if (sens) memcpy(earlier, sens, sizeof(earlier));
    model.SetSliderPosition(OV_SLIDER_SMALL_SPEED, model.SliderPosition(OV_SLIDER_SPEED));
    app_.GuiSlidersToConfig();
    if (sens) {
        for (int clicks = g_clicks.Step(code, earlier, sens, TL_AXES); clicks > 0; --clicks) app_.BeepClick();
        // Every scale that changed goes out once more.
        UiServices& sync = app_.Services();
        for (int p = 0; p < TL_AXES; ++p)
            if (sens[p] != earlier[p]) sync.SyncScaleAxis(p, sens[app_.GetAxisMapPosition(p)]);
        if (sens[TL_SENS_VALUES - 1] != earlier[TL_SENS_VALUES - 1]) sync.SyncScaleOverall(sens[TL_SENS_VALUES - 1]);
    }

    int zeroZone = TrackbarPosition(dialog, IDC_ZEROZONE_SLIDER);
    if (zeroZone != model.deadBand) {
        model.deadBand = zeroZone;
        OvInitSetDeadBand(zeroZone);
        InvalidateGraph();
    }
    int precision = TrackbarPosition(dialog, IDC_PRECISION_SLIDER);
    // The position indexes the precisions table, so it is held within 0 to TL_SPEED_STEPS - 1.
    if (precision < 0) precision = 0;
    if (precision >= TL_SPEED_STEPS) precision = TL_SPEED_STEPS - 1;
    model.nonlinearFactor = model.precisions[precision];
    OvInitSetNonlinearFactor(model.nonlinearFactor);
    InvalidateGraph();
}

void LargeFlt::OnAxisBox(int axis) {
    OvModel& model = app_.Model();
    int state = (int)SendDlgItemMessageW(Hwnd(), kAxisBoxes[axis], BM_GETCHECK, 0, 0);
    model.SetCheck(kAxisChecks[axis], state);
    if (state == BST_CHECKED) app_.BeepClick();
    // Tested after the new state is in the model. Clearing TX while it is the only axis on finds
    // none, so TX is set again, the configuration is left alone and a message is shown.
    bool anyOn = false;
    for (int a = 0; a < TL_AXES; ++a) anyOn = anyOn || model.Check(kAxisChecks[a]) == 1;
    if (anyOn) {
        app_.GuiChecksToConfig();
        app_.SetSingleAxisMode(0);
    } else {
        // The last axis stays on.
        model.SetCheck(kAxisChecks[axis], 1);
        std::wstring caption = app_.LoadText(IDS_UI_CAPTION);
        std::wstring text = app_.LoadText(IDS_MOTION_NEEDS_AXES);
        UiCurrentPrompt().Message(app_.PanelFrame(), text.c_str(), caption.c_str(),
                                  MB_OK | MB_TOPMOST | MB_TASKMODAL | MB_ICONWARNING);
    }
    app_.Services().SendSyncAxesState();
}

void LargeFlt::OnFilterBox(int id) {
    // The mask keeps the check state and drops the pushed and focus bits: a checked box with the
    // focus reads 9 and gives 1.
    int state = (int)SendDlgItemMessageW(Hwnd(), id, BM_GETSTATE, 0, 0) & 3;
    OvModel& model = app_.Model();
    if (id == IDC_DOMINANT) {
        model.SetCheck(OV_CHECK_DOMINANT, state);
        app_.OnDominantChanged(false);
        return;
    }
    bool translations = id == IDC_TRANSLATIONS;
    model.SetCheck(translations ? OV_CHECK_TRANSLATIONS : OV_CHECK_ROTATIONS, state);
    app_.OnFilterGroupChanged(translations, false);
}

void LargeFlt::OnRezero() {
    OvServerLink& server = app_.Server();
    // The entry can be null; the click sounds either way.
    if (server.table.OvCtlRezero) server.table.OvCtlRezero();
    app_.BeepClick();
}

void LargeFlt::OnClose() {
    // Undoes the page's disabling; without it the page would stay dead to input after the form is
    // hidden.
    if (page_ && page_->Exists()) EnableWindow(page_->Hwnd(), TRUE);
    Show(SW_HIDE);
    if (orientation_) orientation_->Show(SW_HIDE);
}

void LargeFlt::ResetControls() {
    if (!Exists()) return;
    int32_t deadBand = 0;
    OvInitGetDeadBand(&deadBand);
    SetTrackbarPosition(Hwnd(), IDC_ZEROZONE_SLIDER, deadBand);
}

void LargeFlt::SetAxisLabels() {
    const OvModel& model = app_.Model();
    if (!Exists() || !model.config) return;
    // Each label follows the axis map, so it names the output position its slider currently
    // drives.
    for (int a = 0; a < TL_AXES; ++a)
        SetDlgItemTextW(Hwnd(), IDC_MOTION_LABEL_TX + a, model.config->motionLabelPos[app_.GetAxisMapPosition(a)]);
}

// Moves the sliders only; neither the model nor the stored settings change here.
void LargeFlt::ResetZeroZoneAndPrecision() {
    if (!Exists()) return;
    SetTrackbarPosition(Hwnd(), IDC_ZEROZONE_SLIDER, 0);
    SetTrackbarPosition(Hwnd(), IDC_PRECISION_SLIDER, PrecisionPosition(app_.Model().precisions, kDefaultFactor));
    InvalidateGraph();
}

// Does nothing until the graph is attached to its control, so it can be called before the dialog
// exists.
void LargeFlt::InvalidateGraph() {
    if (graph.Hwnd()) InvalidateRect(graph.Hwnd(), nullptr, TRUE);
}
