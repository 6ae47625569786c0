/*
 * Connects one function list with the page that owns it: hovering lights up its pair of pictures,
 * and a menu command changes the button's assignment. Attach must run first, since the handlers go
 * through the page and the list's id; the button index comes later, and until then the unassign
 * and reset commands do nothing. Macro commands are passed to the page, while unassign and reset
 * write the user button map of the current device row directly.
 */
#include "lgcombo.h"
#include "hvtsrvres.h"
#include "largebut.h"
#include "uiprompt.h"

namespace {

// Function list, label picture, highlight picture. Lists 1066 to 1068 share the pictures
// of 1072 to 1074 (no device family has both).
const int kButtonHighlightTable[][3] = {
    {1057, 1301, 1286}, {1058, 1302, 1287}, {1059, 1303, 1288}, {1060, 1304, 1289}, {1061, 1305, 1290},
    {1062, 1306, 1291}, {1063, 1307, 1292}, {1064, 1308, 1293}, {1065, 1309, 1294}, {1072, 1310, 1295},
    {1073, 1311, 1296}, {1074, 1312, 1297}, {1075, 1316, 1325}, {1076, 1317, 1326}, {1077, 1318, 1327},
    {1078, 1319, 1328}, {1079, 1320, 1329}, {1080, 1321, 1334}, {1081, 1322, 1330}, {1082, 1323, 1331},
    {1083, 1324, 1333}, {1066, 1310, 1295}, {1067, 1311, 1296}, {1068, 1312, 1297}, {1069, 1313, 1298},
    {1070, 1314, 1299},
};

}  // namespace

// Searches the table from the top and leaves both outputs untouched when it returns false, so
// callers may read them only after true. List 1066, for example, gives 1310 and 1295, the same
// pair as 1072.
bool OvButtonHighlightPictures(int comboId, int* label, int* highlight) {
    for (const auto& row : kButtonHighlightTable)
        if (row[0] == comboId) {
            *label = row[1];
            *highlight = row[2];
            return true;
        }
    return false;
}

bool CLgComboBox::Attach(LargeBut* page, int comboId) {
    page_ = page;
    comboId_ = comboId;
    buttonIndex = -1;
    hwnd_ = GetDlgItem(page->Hwnd(), comboId);
    int label, highlight;
    if (OvButtonHighlightPictures(comboId, &label, &highlight)) {
        labelPicture.SubclassDlgItem(page->Hwnd(), label);
        highlightPicture.SubclassDlgItem(page->Hwnd(), highlight);
    }
    // A list without pictures still attaches; only a missing control makes this fail.
    return hwnd_ != nullptr;
}

void CLgComboBox::OnMouseOver() {
    int label, highlight;
    if (OvButtonHighlightPictures(comboId_, &label, &highlight)) page_->ShowHighlight(label, highlight);
}

void CLgComboBox::OnContextMenu(LPARAM point) {
    HMENU menu = LoadMenuW(page_->Host().Resources(), MAKEINTRESOURCEW(IDM_FUNCTION_BOX));
    if (!menu) return;
    // The casts to short keep the sign: on a monitor left of the primary one, a low word of 0xFFF6
    // means x = -10, not 65526.
    int x = (short)LOWORD(point), y = (short)HIWORD(point);
    if (x == -1 && y == -1) {   // from the keyboard: at the list
        RECT r;
        GetWindowRect(Hwnd(), &r);
        x = r.left;
        y = r.bottom;
    }
    UINT command = OvTrackPopup(GetSubMenu(menu, 0), TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, Hwnd());
    DestroyMenu(menu);
    OnMenuCommand((int)command);
}

void CLgComboBox::OnMenuCommand(int command) {
    switch (command) {
    case IDM_FUNCTION_NEW: OnNewCommand(); break;
    case IDM_FUNCTION_EDIT: page_->EditMacro(SelectedData()); break;
    case IDM_FUNCTION_DELETE: OnDeleteCommand(); break;
    case IDM_FUNCTION_UNASSIGNED: OnUnassigned(); break;
    case IDM_FUNCTION_RESET: OnResetDefault(); break;
    default: break;
    }
}

int CLgComboBox::SelectedData() const {
    int selection = (int)SendMessageW(Hwnd(), CB_GETCURSEL, 0, 0);
    return selection < 0 ? -1 : (int)SendMessageW(Hwnd(), CB_GETITEMDATA, selection, 0);
}

// The macro number is 1-based, so n = 3 reads macros[2]. The configuration is fetched only after
// NewMacro because the modal editor can let another one be loaded; n is then checked against that
// one's count.
void CLgComboBox::OnNewCommand() {
    int n = page_->NewMacro();
    TlConfig* c = page_->Host().Model().Config().Get();
    if (n <= 0 || !c || n > c->macroCount) return;
    LargeBut::SelectExactString(Hwnd(), -1, c->macros[n - 1].label);
    if (c->appControlsButtons) page_->Host().SyncNumberOfFunctions();
    page_->AssignFromCombo(comboId_);
}

// Nothing changes unless the page reports the macro deleted. The button then falls back to its
// factory assignment, so it doesn't keep pointing at the removed macro.
void CLgComboBox::OnDeleteCommand() {
    if (!page_->DeleteMacro(SelectedData())) return;
    OnResetDefault();
    TlConfig* c = page_->Host().Model().Config().Get();
    if (c && c->appControlsButtons) page_->Host().SyncNumberOfFunctions();
}

void CLgComboBox::OnUnassigned() {
    OvModel& model = page_->Host().Model();
    if (!model.RowValid() || buttonIndex < 0 || buttonIndex >= TL_BUTTONS) return;
    // Only the type is overwritten; the entry's other fields keep their values, whereas
    // OnResetDefault copies the whole factory entry.
    model.Config().Get()->buttonMapUser[model.DeviceRow()][buttonIndex].type = TL_UNDEFINED;
    page_->Host().ConfigToGUI();
}

void CLgComboBox::OnResetDefault() {
    OvModel& model = page_->Host().Model();
    if (!model.RowValid() || buttonIndex < 0 || buttonIndex >= TL_BUTTONS) return;
    TlConfig* c = model.Config().Get();
    c->buttonMapUser[model.DeviceRow()][buttonIndex] = c->buttonMapDflt[model.DeviceRow()][buttonIndex];
    page_->Host().Model().RebuildButtonList();
}
