// What the UI layer core calls on the control panel. The panel's dialogs implement this
// interface; the core never reaches past it, so the real dialogs replace the basic
// frame below (and tests put a recording stand-in in its place) without changes to it.
#pragma once
#include <windows.h>
#include <string>
#include <utility>
#include <vector>
#include "tlconfig.h"

class COvuiApp;

// Check boxes of the Motion settings dialogs: 0 unchecked, 1 checked, 2 partly checked.
enum OvCheck {
    OV_CHECK_TX, OV_CHECK_TY, OV_CHECK_TZ, OV_CHECK_RX, OV_CHECK_RY, OV_CHECK_RZ,
    OV_CHECK_TRANSLATIONS, OV_CHECK_ROTATIONS, OV_CHECK_DOMINANT,                   // large dialog
    OV_CHECK_SMALL_TRANSLATIONS, OV_CHECK_SMALL_ROTATIONS, OV_CHECK_SMALL_DOMINANT, // small dialog
    OV_CHECKS
};

// Sliders: the six axis scale sliders (Tx..Rz), the speed sliders of both dialogs.
// A position is a step index of the scale table.
enum OvSlider {
    OV_SLIDER_TX, OV_SLIDER_TY, OV_SLIDER_TZ, OV_SLIDER_RX, OV_SLIDER_RY, OV_SLIDER_RZ,
    OV_SLIDER_SPEED, OV_SLIDER_SMALL_SPEED, OV_SLIDERS
};

// One button of a device layout on the button page: the button's map index, its number
// picture (control, x, y) and its picture on the device image (control, x, y), in page
// pixels; the function list sits right (side 0) or left (side 1) of the number picture,
// shifted by (dx, dy).
struct OvButtonPlacement {
    int mapIndex;
    int numberId, numberX, numberY;
    int pictureId, pictureX, pictureY;
    int side;
    int dx, dy;
};

// The dialogs of the panel, in the order their reset hooks run.
enum OvDialog {
    OV_DIALOG_FRAME, OV_DIALOG_BUTTONS, OV_DIALOG_MOTION_LARGE, OV_DIALOG_MOTION_SMALL, OV_DIALOG_ORIENTATION,
    OV_DIALOG_REMOVE, OV_DIALOG_INSTRUCTIONS, OV_DIALOGS
};

class OvPanel {
public:
    virtual ~OvPanel() = default;
    // Lays the panel out for the device and creates its windows (frame, button page,
    // Motion settings, Orientation, remove and instructions dialogs) with the tray
    // window as parent; true when the windows exist.
    virtual bool CreateWindows(HINSTANCE resources, HWND trayWindow, int deviceRow) = 0;
    virtual HWND FrameWindow() const = 0;      // null before the windows exist
    virtual void ShowFrame() = 0;              // normal size
    virtual void HideFrame() = 0;
    virtual void BringFrameToFront() = 0;
    virtual void DestroyFrame() = 0;
    // Hides the large and the small Motion settings dialogs and the Orientation dialog.
    virtual void HideSettingsDialogs() = 0;
    // Instructions dialog: the configuration's lines, then shown.
    virtual void ShowInstructions(const TlStringList& lines, bool dontShowAgain) = 0;

    // The layer the panel's handlers report to; set by the layer when it takes the panel.
    void SetOwner(COvuiApp* owner) { owner_ = owner; }

    // Application box of the button page and the remove dialog's list. The base keeps
    // the items, so a panel without real controls still cycles through them.
    virtual void ResetApplicationBox();
    virtual int AddApplication(const wchar_t* name, const wchar_t* path, HICON icon, bool enabled);
    virtual void AddRemovableConfiguration(const wchar_t* name);
    virtual int SelectApplication(const wchar_t* name);    // -1 when not in the box
    virtual int ApplicationSelection() const;              // -1 when none is selected
    virtual int ApplicationCount() const;
    virtual bool ApplicationEnabled(int index) const;
    virtual const wchar_t* ApplicationPath(int index) const;   // null outside the box
    virtual void SelectApplicationAt(int index);
    // The box's selection-change handler: the layer loads the selected configuration.
    virtual void OnSelchangeApplication();

    // Check boxes and sliders of the Motion settings dialogs (state kept by the base).
    virtual int Check(int id) const;
    virtual void SetCheck(int id, int state);
    virtual int SliderPosition(int id) const;
    virtual void SetSliderPosition(int id, int position);
    virtual void SliderRange(int id, int* lowest, int* highest) const;   // 0..12

    // The button page: created from its template with the device picture and four
    // placement values, without a parent (false when it was not created; the thread's
    // last error tells why); then one function list placed per button of the layout
    // (combo box `comboId`), in placement order; later made a child of the frame.
    virtual bool CreateButtonPage(HINSTANCE resources, int pictureId, int templateId, const int values[4]);
    virtual void PlaceForButton(int comboId, const OvButtonPlacement& placement);
    virtual void AttachButtonPage(HWND frame) { (void)frame; }
    // The placed function lists, by position: entries with their item values and the
    // selection, kept by the base.
    virtual void ResetButtonLists();               // empties every list
    virtual void EmptyButtonList(int list);
    virtual void SetButtonListsRedraw(bool on);
    virtual void AddButtonEntry(int list, const wchar_t* text, int value);
    // Selects the entry whose text equals `text` exactly, searching from the top; -1 and
    // the selection unchanged when there is none.
    virtual int SelectButtonEntry(int list, const wchar_t* text);
    int ButtonListCount() const { return (int)lists_.size(); }
    int ButtonListMapIndex(int list) const;        // -1 outside the placed lists

    // Check marks of the panel menu.
    virtual void CheckMenuItem(int item, bool checked);
    bool MenuItemChecked(int item) const;

    // The reset hook of one dialog, run before a configuration fills the panel.
    virtual void ResetControls(int dialog);
    // The Motion settings dialog's axis labels and the Orientation dialog's choices from
    // the layer's current configuration.
    virtual void SetAxisLabels() {}
    virtual void OrientationToControls() {}
    // The zero-zone and precision controls after their settings went back to defaults.
    virtual void ResetZeroZoneAndPrecision() {}
    // The modal Save dialog: the typed name becomes the configuration's name, the file is
    // written into the user profiles folder and read again. Its result; -2 cancelled.
    virtual int RunSaveDialog() { return -2; }

protected:
    struct AppItem { std::wstring name, path; bool enabled; };
    std::vector<AppItem> apps_;
    std::vector<std::wstring> removable_;
    int selection_ = -1;
    int checks_[OV_CHECKS] = {1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0};
    int sliders_[OV_SLIDERS] = {6, 6, 6, 6, 6, 6, 6, 6};
    COvuiApp* owner_ = nullptr;

public:
    // What the base keeps of the button page and the menu (tests read it).
    struct ButtonEntry { std::wstring text; int value; };
    struct ButtonList {
        int comboId;
        OvButtonPlacement placement;
        std::vector<ButtonEntry> entries;
        int selection = -1;
    };
    struct ButtonPage {
        bool created = false;
        int pictureId = 0, templateId = 0;
        int values[4] = {};
    };
    const ButtonPage& Page() const { return page_; }
    const ButtonList* ButtonListAt(int list) const;
    bool ButtonListsRedraw() const { return listsRedraw_; }

protected:
    ButtonPage page_;
    std::vector<ButtonList> lists_;
    bool listsRedraw_ = true;
    std::vector<std::pair<int, bool>> menuChecks_;
};

// A panel of the frame window alone (template 105 of the resource library, or a plain
// window when the library has none), used until the full control panel is built.
OvPanel* CreateBasicPanel();
