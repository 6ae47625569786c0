// The button page `LargeBut` (one template per device family, a child dialog): the
// device's picture as its background, sized to the picture; the frame takes its size
// from it. The application box sits right of the caption picture, the Motion settings
// button centred under the cap; the mouse near a placed button (or over its function
// list) lights up its label and picture, near the cap the cap; a function list whose
// text does not fit shows it as a tip. Enter does nothing on the page, Esc hides the
// panel.
//
// Lifecycle and threads: one per panel, created once under the tray window before the
// frame and then moved into the frame, destroyed with it. Every call on the server's
// thread; the macro operations run the macro editor modally on it.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "appbox.h"
#include "kbdevents.h"
#include "lgcombo.h"
#include "panel.h"
#include "pictures.h"
#include "uiwin.h"
#include "hvtsrvres.h"

class COvuiApp;

class LargeBut : public UiWindow {
public:
    explicit LargeBut(COvuiApp& app) : app_(app) {}
    ~LargeBut() override { Destroy(); }
    // Loads the family's picture, keeps the cap and caption positions and creates the
    // page from its template under `parent`; false when not created.
    bool CreatePage(HINSTANCE resources, int pictureId, int templateId, const int values[4], HWND parent);
    // Empties all 27 function lists (placed or not) and enables the tips; the page's
    // reset and the first step of rebuilding the lists.
    void ResetControls();

    // The function lists: each placed button's list (combo `comboId`) sits 150 pixels
    // wide beside its number picture, which moves with the button's picture to the
    // layout's positions; its position in the placed lists is its placement index.
    void PlaceForButton(int comboId, const OvButtonPlacement& placement);
    // Control `control`, `width` pixels wide and one text line high, right (side 0) or
    // left (side 1) of `anchor`, centred on it vertically, moved by (dx, dy), shown.
    void PlaceBeside(int anchor, int control, int width, int side, int dx, int dy);
    HWND PlacedCombo(int list) const;   // null outside the placed lists
    int PlacedCount() const { return (int)placed_.size(); }
    CLgComboBox* Combo(int comboId);    // null outside 1057 to 1083

    // The highlight shown: controls a and b shown, the pair shown before hidden; (0, 0)
    // hides it. Nothing changes when (a, b) is already shown.
    void ShowHighlight(int a, int b);
    static void ShownHighlight(int* a, int* b);
    // The cursor at a point of the page: the cap's or the nearest placed button's
    // highlight within 50 pixels of its centre, else none.
    void OnMouseMove(POINT point);
    // The function list `comboId` picked its selected entry: the button runs it.
    void AssignFromCombo(int comboId);
    // The small Motion settings form the page's button shows (it enables the page again).
    void SetMotionForm(UiWindow* form) { motionForm_ = form; }
    COvuiApp& App() { return app_; }
    // Selects the first entry from `start` on (start included) whose text equals `text`
    // exactly; -1 (selection unchanged) when start is below -1 or past the entries or
    // when no entry matches.
    static int SelectExactString(HWND combo, int start, const wchar_t* text);

    // User macros of the current configuration, through the macro editor. An entry is
    // the item value of a function list (macro i follows the function-list and mask
    // entries). NewMacro: the number of macros after the addition, 0 when cancelled, out
    // of memory or without a configuration; the new macro's token is the first
    // "USER_nnn" no macro has. EditMacro: a macro from a file with more events than the editor
    // holds is not opened (message 63). DeleteMacro asks first; 1 when deleted.
    // Each change rebuilds the function lists. A change is dropped when the editor's or
    // the question's loop replaced the configuration (see OvModel::ConfigStamp).
    int NewMacro();
    void EditMacro(int entry);
    int DeleteMacro(int entry);

    CLgBitmap devicePicture;
    CLgComboBoxImage applicationBox;
    // The user picked an entry of the application box.
    std::function<void()> onApplicationChosen;
    int capX = 0, capY = 0, captionX = 0, captionY = 0;

protected:
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) override;
    void OnOK() override {}
    void OnCancel() override;

private:
    void OnInitDialog();
    void CreateToolTips();
    BOOL OnToolTipNeedText(NMHDR* header);
    int MacroNumber(int entry) const;   // -1 when the entry is not a macro
    TlConfig* StillOpen(const OvConfigStamp& opened, int number, const wchar_t* what);
    INT_PTR RunEditor(int macroNumber);

    COvuiApp& app_;
    // The placed lists in placement order: the list and its button's highlight picture.
    struct Placed { int comboId, highlightId, labelId; };
    std::vector<Placed> placed_;
    CLgComboBox combos_[IDC_BUTTON_COMBO_LAST - IDC_BUTTON_COMBO_FIRST + 1];
    HWND toolTips_ = nullptr;
    UiWindow* motionForm_ = nullptr;
    HINSTANCE resources_ = nullptr;
    // What the editor hands back on Save.
    std::wstring macroName_;
    TlMacroEvent macroEvents_[KBD_LIST_ELEMENTS] = {};
};
