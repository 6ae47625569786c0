// The control panel as the presenter sees it. Only the presenter (presenter.h) calls
// this interface: it creates and shows the windows when the layer asks, and shows
// the model's state in them when the model tells of a change. The panel's own handlers
// report what the user did to the layer (SetHost): they change the model and call the
// layer's operations (panelhost.h), and the presenter then shows the result. The control panel
// (CreateControlPanel) is made of the dialogs of this folder, one file each; tests put
// a recording stand-in in its place.
//
// Lifecycle and threads: created with the layer object (the control panel) or handed to
// it by a test, owned by the presenter until replaced or the layer goes. The layer's
// start-up creates the windows once (CreateButtonPage, CreateWindows), its end destroys
// them (DestroyFrame). Every call on the server's thread, which runs the windows'
// procedures.
#pragma once
#include <windows.h>
#include <string>
#include <utility>
#include <vector>
#include "model.h"
#include "panelhost.h"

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
    // The frame with the page, and every other window of the panel.
    virtual void DestroyFrame() = 0;
    // Hides the large and the small Motion settings dialogs and the Orientation dialog.
    virtual void HideSettingsDialogs() = 0;
    // Instructions dialog: the configuration's lines and whether the configuration asks
    // not to show them, then shown.
    virtual void ShowInstructions(const TlStringList& lines, bool dontShowAgain) = 0;

    // The layer the panel's handlers report to; set by the presenter when it takes the panel.
    void SetHost(OvPanelHost* host) { host_ = host; }

    // Application box of the button page and the remove dialog's list. The base keeps
    // what it was shown, so a panel without real controls still has a selection.
    virtual void ResetApplicationBox();
    virtual int AddApplication(const wchar_t* name, const wchar_t* path, HICON icon, bool enabled);
    virtual void AddRemovableConfiguration(const wchar_t* name);
    virtual int SelectApplication(const wchar_t* name);    // -1 when not in the box
    virtual int ApplicationSelection() const;              // -1 when none is selected
    virtual int ApplicationCount() const;
    virtual bool ApplicationEnabled(int index) const;
    virtual const wchar_t* ApplicationPath(int index) const;   // null outside the box
    virtual void SelectApplicationAt(int index);
    // The box's selection-change handler: the layer switches to the configuration of the
    // selected name.
    virtual void OnSelchangeApplication();

    // Check boxes and sliders of the Motion settings dialogs, shown as the model holds
    // them (the base keeps what it was shown).
    virtual int Check(int id) const;
    virtual void SetCheck(int id, int state);
    virtual int SliderPosition(int id) const;
    virtual void SetSliderPosition(int id, int position);

    // The button page: created from its template with the device picture and four
    // placement values under `parent` (the tray window; false when it was not created,
    // the thread's last error tells why); then one function list placed per button of
    // the layout (combo box `comboId`), in placement order; later made a child of the
    // frame.
    virtual bool CreateButtonPage(HINSTANCE resources, HWND parent, int pictureId, int templateId, const int values[4]);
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

    // The reset hook of one dialog, run before a configuration fills the panel (the
    // model's part of the reset is shown through the notices before it).
    virtual void ResetControls(int dialog) { (void)dialog; }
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
    OvPanelHost* host_ = nullptr;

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

// The control panel: the frame, the button page and the panel's dialogs, from the
// templates of the locale library.
OvPanel* CreateControlPanel();
