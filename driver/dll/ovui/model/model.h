// The UI layer's model: the current configuration with its saved copy and its names,
// the device, the user's switches and what the control panel shows -- the Motion
// settings boxes and sliders, the application box, the button page's function lists and
// the menu's check marks -- with what follows from them (the function numbering of
// settings sync, the button assignments, the filter bits the boxes stand for). State
// only: no windows, no calls to the server.
//
// Lifecycle and threads: one model per layer object, built with it and living as long.
// Every call on the server's thread (the layer's entry points, the panel's and the
// tray's window procedures run there). A change of what the panel or the device display
// shows goes out before the call returns, to every listener in the order they were
// added (the presenter, then the device display); a listener reads the model and never
// changes it from inside a notice. Fields without a notice (the configuration records,
// names, device, switches) are read and written directly; after changing a
// configuration the caller has the panel filled again (COvuiApp::ConfigToGUI).
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "hvtdata.h"
#include "tlconfig.h"

// Check boxes of the Motion settings dialogs: 0 unchecked, 1 checked, 2 partly checked.
enum OvCheck {
    OV_CHECK_TX, OV_CHECK_TY, OV_CHECK_TZ, OV_CHECK_RX, OV_CHECK_RY, OV_CHECK_RZ,
    OV_CHECK_TRANSLATIONS, OV_CHECK_ROTATIONS, OV_CHECK_DOMINANT,                   // large dialog
    OV_CHECK_SMALL_TRANSLATIONS, OV_CHECK_SMALL_ROTATIONS, OV_CHECK_SMALL_DOMINANT, // small dialog
    OV_CHECKS
};

// Sliders: the six axis scale sliders (Tx..Rz), the speed sliders of both dialogs.
// A position is a step index of the speed table.
enum OvSlider {
    OV_SLIDER_TX, OV_SLIDER_TY, OV_SLIDER_TZ, OV_SLIDER_RX, OV_SLIDER_RY, OV_SLIDER_RZ,
    OV_SLIDER_SPEED, OV_SLIDER_SMALL_SPEED, OV_SLIDERS
};

// The dialogs of the panel, in the order their reset hooks run.
enum OvDialog {
    OV_DIALOG_FRAME, OV_DIALOG_BUTTONS, OV_DIALOG_MOTION_LARGE, OV_DIALOG_MOTION_SMALL, OV_DIALOG_ORIENTATION,
    OV_DIALOG_REMOVE, OV_DIALOG_INSTRUCTIONS, OV_DIALOGS
};

// What changed; each notice is called after the model holds the new state.
class OvModelListener {
public:
    virtual ~OvModelListener() = default;
    virtual void OnCheckChanged(int id) { (void)id; }
    virtual void OnSliderChanged(int id) { (void)id; }
    virtual void OnMenuMarkChanged(int item) { (void)item; }
    // The application box was filled anew and the current configuration selected by name.
    virtual void OnApplicationBoxChanged() {}
    // One entry was selected: by the name asked for (byName) or by its position.
    virtual void OnApplicationSelected(bool byName) { (void)byName; }
    // Function lists filled anew: every list, or one.
    virtual void OnButtonListsChanged() {}
    virtual void OnButtonListChanged(int list) { (void)list; }
    // A list's selection, or every list's, follows its button's assignment again.
    virtual void OnButtonSelectionChanged(int list) { (void)list; }
    virtual void OnButtonSelectionsChanged() {}
    // The configuration's axis labels, its orientation, or the zero zone and precision
    // (back to their defaults) are to be shown again.
    virtual void OnAxisLabelsChanged() {}
    virtual void OnOrientationChanged() {}
    virtual void OnZeroZoneAndPrecisionReset() {}
};

// An entry of the application box: a configuration the current application can use
// (`listed`) and/or one the remove dialog offers (`removable`).
struct OvApplicationEntry {
    std::wstring name, path;
    std::wstring iconPath;   // the ICON file beside the server; empty for none
    bool enabled = true;
    bool listed = false;
    bool removable = false;
};

// One function list of the button page: the button (map index) it belongs to, its
// entries with the item values the page decodes, and its selection.
struct OvFunctionList {
    struct Entry { std::wstring text; int value; };
    int mapIndex = -1;
    std::vector<Entry> entries;
    bool shown = false;         // the assignment is of a kind the lists show
    std::wstring selection;     // the entry text of the assignment ("--" unassigned)
    std::wstring label;         // the device display's label (" " for none)
};

int OvDeviceRowFromType(int deviceType);

// The configuration an operation opened: the record and how many files had been read
// into the model by then.
struct OvConfigStamp {
    const TlConfig* record;
    unsigned reads;
};

class OvModel {
public:
    OvModel();
    OvModel(const OvModel&) = delete;
    OvModel& operator=(const OvModel&) = delete;

    void AddListener(OvModelListener* listener);
    void RemoveListener(OvModelListener* listener);
    // Where the model's own log lines go (the server's log).
    void SetLog(std::function<void(const wchar_t*)> log) { log_ = std::move(log); }

    // The layer's state: started (OvUiInit succeeded), the panel's windows exist, the
    // panel is shown.
    int initialised = 0;
    int windowsCreated = 0;
    int panelShown = 0;

    // The current configuration and the copy read from the same file (none before the
    // first file is read); its full path, file name and application name; the target
    // application's executable name ("unknown" or empty for none).
    TlConfig* config = nullptr;
    TlConfig* savedConfig = nullptr;
    wchar_t displayName[MAX_PATH] = {};
    wchar_t configFileName[MAX_PATH] = {};
    wchar_t configPath[MAX_PATH] = {};
    wchar_t currentApp[MAX_PATH] = {};
    bool KnownApplication() const;
    bool RowValid() const { return config && deviceRow >= 0 && deviceRow < TL_ROWS; }
    // A modal loop or a prompt dispatches the server's messages, and these can read
    // another file into the model (an application connecting, the focus hook, an
    // auto-save, an application's "reload") or end the layer, freeing the record. What
    // keeps working on the configuration afterwards takes a stamp before and goes on
    // only while it is still current, taking `config` again.
    unsigned configReads = 0;   // files read into `config`
    OvConfigStamp ConfigStamp() const { return {config, configReads}; }
    bool StillCurrent(const OvConfigStamp& s) const { return s.record && s.record == config && s.reads == configReads; }
    // Whether the configuration differs from its saved copy in what the panel edits.
    int IsConfigModified() const;

    // The device: the server's information, the configuration row of its family, its
    // orientation (0 left, 1 right) and whether the command line fixed it.
    OvDeviceInfo device = {};
    int deviceRow = 0;
    int orientation = 0;
    int orientationFixed = 0;
    int firmwareMode = 0;

    // The user's switches and motion settings outside the configuration.
    int32_t deadBand = 0;
    float nonlinearFactor = 1.7f;
    int linear = 0;
    int autoSave = 1;
    int beepsDisabled = 1;
    int ledsDisabled = 0;
    float factorySpeeds[TL_SPEED_STEPS];
    float speeds[TL_SPEED_STEPS];       // the configuration's, else the factory steps
    float precisions[TL_SPEED_STEPS];
    int singleAxisMode = 0;             // 0 none
    int savedAxisChecks[TL_AXES] = {};  // the axis boxes before a single-axis mode

    // Motion settings: the boxes and sliders of both forms.
    int Check(int id) const;
    void SetCheck(int id, int state);
    int SliderPosition(int id) const;
    void SetSliderPosition(int id, int position);   // kept inside the range
    static void SliderRange(int id, int* lowest, int* highest);
    // The reset hook's part of a dialog: sliders to the middle and the boxes checked
    // for the Motion settings forms (the dominant boxes keep theirs), no lists on the
    // button page.
    void ResetControls(int dialog);
    // The axis boxes from the filter bits; the speed table and every slider from the
    // configuration's speeds (the step at or below each).
    void AxisChecksFromConfig();
    void SlidersFromConfig();
    // The group boxes from the axis boxes and the dominant boxes from the filter bits;
    // the filter bits from the axis boxes. The device's filter state (1 translations,
    // 2 rotations, 4 dominant), -1 without a configuration.
    int ChecksToConfig();
    // The speeds from the sliders; `changed` hears of each that changed: -1 the overall
    // speed, 0..5 the scale of axis Tx..Rz.
    void SlidersToConfig(const std::function<void(int axis)>& changed);
    // The output position whose source is `axis` (0 when none); the source of a position.
    int GetAxisMapPosition(int axis) const;
    int GetAxisMapEntry(int position) const;
    void ShowAxisLabels();
    void ShowOrientation();
    void ShowZeroZoneAndPrecisionReset();

    // Menu check marks (items of the panel menu).
    bool MenuMark(int item) const;
    void SetMenuMark(int item, bool checked);

    // The application box. Positions count the listed entries only.
    void SetApplicationBox(std::vector<OvApplicationEntry> entries, const wchar_t* selectName);
    const std::vector<OvApplicationEntry>& ApplicationEntries() const { return entries_; }
    const wchar_t* ApplicationSelectedName() const { return selectedName_.c_str(); }
    int ApplicationCount() const;
    int ApplicationSelection() const { return selection_; }   // -1 none
    bool ApplicationEnabled(int index) const;
    const wchar_t* ApplicationPath(int index) const;          // null outside the box
    const wchar_t* ApplicationName(int index) const;          // null outside the box
    void SelectApplicationAt(int index);
    void SetApplicationEnabled(int index, bool enabled);      // the box's menu changed it
    int SelectApplicationNamed(const wchar_t* name);          // -1 when not in the box

    // The button page's function lists, one per placed button (`list` is a placement
    // position): placed when the page is made, filled from the configuration.
    void PlaceButtonLists(const std::vector<int>& mapIndexes);
    int ButtonListCount() const { return (int)lists_.size(); }
    int ButtonListMapIndex(int list) const;                   // -1 outside the lists
    const OvFunctionList* ButtonList(int list) const;
    void EmptyButtonLists();
    void RebuildButtonList();
    void RebuildOneButtonList(int list);
    void UpdateButtonSelection(int list);
    void UpdateButtonSelections();
    void UpdateButtonSelectionOfMapIndex(int m);
    // The list that shows map index m (its position differs from m on some models), -1
    // when no list does; the list of an application's button number n.
    int ButtonListOfMapIndex(int m) const;
    int ButtonListOfApplicationButton(int n) const;
    int IsOfferedFunction(int function) const;
    int IsReservedButtonList(int list) const;
    static int IsReservedListFunction(int function);

    // The function list of the configuration as settings sync numbers it: driver
    // functions 1..d, then the user macros; the assignments of application buttons.
    int CountDriverFunctions() const;
    int GetDriverFunctionIndex(int number) const;
    int CountSyncFunctions() const;
    int SyncIndexToListIndex(int k) const;
    int GetOwnApplicationFunctionIndex(int n) const;
    int FindFunctionListIndex(int number) const;       // -1 when no entry holds it
    int GetSyncButtonAssignment(int n) const;
    void ChangeButtonAssignment(int n, int k);
    void ChangeButtonAssignmentAbsolute(int n, int number);
    // The user picked the entry with item value v in the list of panel button b
    // (1-based): a function-list entry, a mask entry or a macro by the lists' numbering,
    // any other value unassigned (index and action kept). False without a configuration
    // or outside the row. Selections are not updated.
    bool AssignListEntry(int b, int v);

private:
    template <typename F> void Notify(F notice) {
        for (OvModelListener* l : listeners_) notice(l);
    }
    void Log(const wchar_t* text) const {
        if (log_) log_(text);
    }
    bool SelectAssignment(int list);

    std::vector<OvModelListener*> listeners_;
    std::function<void(const wchar_t*)> log_;
    int checks_[OV_CHECKS] = {1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0};
    int sliders_[OV_SLIDERS] = {6, 6, 6, 6, 6, 6, 6, 6};
    std::vector<std::pair<int, bool>> menuMarks_;
    std::vector<OvApplicationEntry> entries_;
    std::wstring selectedName_;
    int selection_ = -1;
    std::vector<OvFunctionList> lists_;
};
