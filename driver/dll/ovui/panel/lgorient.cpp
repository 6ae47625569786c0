/*
 * Turns clicks on two pairs of buttons into changes of the configuration's orientation and axis
 * map, and sets the buttons from that configuration. A click goes through OnZoom or OnScroll,
 * which edit the map of the current device row and end in Changed. The two scroll flags remember
 * the direction between clicks: OnScroll uses them to ignore a repeated choice, and OnZoom to give
 * the newly chosen map the same direction.
 */
#include "lgorient.h"
#include "hvtsrvres.h"

namespace {

const OvFormPicture kPictures[4] = {{IDC_ZOOM_HORIZONTAL_PICTURE, IDB_ZOOM_HORIZONTAL},
                                    {IDC_ZOOM_VERTICAL_PICTURE, IDB_ZOOM_VERTICAL},
                                    {IDC_SCROLL_INVERTED_PICTURE, IDB_SCROLL_INVERTED},
                                    {IDC_SCROLL_STANDARD_PICTURE, IDB_SCROLL_STANDARD}};

}  // namespace

LgOrient::LgOrient(OvPanelHost& host) : OvSettingsForm(host, IDD_ORIENTATION) {}

INT_PTR LgOrient::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    *handled = true;
    switch (message) {
    case WM_INITDIALOG:
        BindPicturesOnTop(pictures, kPictures, 4);
        ConfigToControls();
        return TRUE;
    case WM_CLOSE:
        Show(SW_HIDE);
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(wParam) != BN_CLICKED) break;
        switch (LOWORD(wParam)) {
        case IDC_ZOOM_HORIZONTAL: OnZoomHorizontal(); return TRUE;
        case IDC_ZOOM_VERTICAL: OnZoomVertical(); return TRUE;
        case IDC_SCROLL_INVERTED: OnScrollInverted(); return TRUE;
        case IDC_SCROLL_STANDARD: OnScrollStandard(); return TRUE;
        default: break;
        }
        break;
    default:
        break;
    }
    return UiWindow::OnMessage(message, wParam, lParam, handled);
}

void LgOrient::ConfigToControls() {
    const OvModel& model = host_.Model();
    if (!Exists() || !model.RowValid()) return;
    const TlConfig* c = model.Config().Get();
    HWND dialog = Hwnd();
    CheckDlgButton(dialog, IDC_ZOOM_VERTICAL, c->orientation != 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_ZOOM_HORIZONTAL, c->orientation != 0 ? BST_UNCHECKED : BST_CHECKED);
    bool twoD = c->twoDOnly != 0;
    // The flags are derived again only for 2D-only configurations; otherwise they keep their last
    // values while both scroll buttons are shown unchecked and disabled.
    if (twoD) {
        const TlAxisMap* map = c->currentAxisMap[model.DeviceRow()];
        // The sign of the first axis stands for the whole map, and a missing map counts as
        // standard.
        bool inverted = map && map->negate[0] != 0;
        scrollInverted = inverted ? 1 : 0;
        scrollStandard = inverted ? 0 : 1;
    }
    CheckDlgButton(dialog, IDC_SCROLL_STANDARD, twoD && scrollStandard ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_SCROLL_INVERTED, twoD && scrollInverted ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(dialog, IDC_SCROLL_STANDARD), twoD);
    EnableWindow(GetDlgItem(dialog, IDC_SCROLL_INVERTED), twoD);
}

void LgOrient::OnZoom(int orientation) {
    OvModel& model = host_.Model();
    if (!model.RowValid()) return;
    TlConfig* c = model.Config().Get();
    // Any nonzero orientation counts as vertical, so only a real switch between the two goes on.
    // Clicking the choice already active leaves the map alone and sends nothing.
    if ((c->orientation != 0) == (orientation != 0)) return;
    int row = model.DeviceRow();
    c->orientation = orientation;
    TlAxisMap* user = orientation ? &c->axisMapVrtUser[row] : &c->axisMapHrzUser[row];
    const TlAxisMap& factory = orientation ? c->axisMapVrtDflt[row] : c->axisMapHrzDflt[row];
    // The current map is a pointer to the user map inside the configuration, not a copy, so later
    // sign changes made through it alter the stored user map.
    c->currentAxisMap[row] = user;
    if (c->twoDOnly) {
        // The factory map with the signs of the scroll direction chosen.
        for (int p = 0; p < TL_AXES; ++p) {
            user->source[p] = factory.source[p];
            // With the standard direction the factory signs are taken as they are; otherwise each
            // is flipped, so factory signs 0, 1, 0 become 1, 0, 1. This overwrites what the user
            // map held before. Configurations that are not 2D-only skip the loop and use their
            // user map unchanged.
            user->negate[p] = scrollStandard ? factory.negate[p] : !factory.negate[p];
        }
    }
    Changed();
}

void LgOrient::OnScroll(bool inverted) {
    OvModel& model = host_.Model();
    // The signs are toggled rather than set, so a second click on the active direction has to stop
    // here; otherwise it would turn the scrolling back.
    if ((inverted ? scrollInverted : scrollStandard) || !model.RowValid()) return;
    scrollInverted = inverted ? 1 : 0;
    scrollStandard = inverted ? 0 : 1;
    if (TlAxisMap* map = model.Config().Get()->currentAxisMap[model.DeviceRow()])
        for (int p = 0; p < TL_AXES; ++p) map->negate[p] = !map->negate[p];
    Changed();
}

void LgOrient::Changed() {
    host_.ConfigToGUI();
    host_.SendSyncOrientation();
}
