// The UI layer's model: the current configuration with its saved copy and its names,
// the device, the user's switches and what the control panel shows -- the Motion
// settings boxes and sliders, the application box, the button page's function lists and
// the menu's check marks -- with what follows from them (the function numbering of
// settings sync, the button assignments, the filter bits the boxes stand for). State
// only: no windows, no calls to the server.
//
// Lifecycle and threads: one model per layer object, built with it and living as long.
// Every call on the server's thread (the layer's entry points, the panel's and the
// tray's window procedures run there). Its state changes only through the operations
// below. A change of what the panel or the device display shows goes out before the
// call returns, to every listener in the order they were added (the presenter, then the
// device display); a listener reads the model and never changes it from inside a
// notice. The configuration is handed out as a handle (OvConfigHandle) that goes stale
// when the model replaces or releases the record; the records, names, device and
// switches carry no notice of their own: after changing a configuration the caller has
// the panel filled again (the layer's ConfigToGUI). The model releases its records when
// told (ReleaseConfiguration), not when it goes: at process end nothing may be freed.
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

class OvModel;

// The current configuration as the model hands it out. A handle names the record that
// was current when it was taken; once the model replaces or releases that record the
// handle is stale and yields nothing, so what keeps a handle across a modal loop or a
// prompt finds out whether its configuration is still there instead of reaching a freed
// or another one. Take a handle for each use (OvModel::Config) and the record from it
// (Get) after anything that can dispatch messages; keep no TlConfig pointer across
// such a call. A handle does not outlive its model.
class OvConfigHandle {
public:
    OvConfigHandle() = default;
    // The record while it is still the model's current one; null once it was replaced
    // or released, and for a handle of a model without a configuration.
    TlConfig* Get() const;
    bool Valid() const { return Get() != nullptr; }

private:
    friend class OvModel;
    OvConfigHandle(const OvModel* model, TlConfig* record, unsigned generation)
        : model_(model), record_(record), generation_(generation) {}
    const OvModel* model_ = nullptr;
    TlConfig* record_ = nullptr;
    unsigned generation_ = 0;
};

// What a change of a filter box of the Motion settings forms led to, for those who tell
// the device and the application: the filter state for the device (1 translations, 2
// rotations, 4 dominant; -1 without a configuration), the box's state as the application
// hears it, whether the box was turned on (the click of a switch), and whether the other
// group was turned on so that some axes stay on.
struct OvFilterChange {
    int deviceState = -1;
    int state = 0;
    bool turnedOn = false;
    bool otherGroupOn = false;
};

// What a request for a single-axis mode did (OvModel::SelectSingleAxisMode).
enum OvAxisModeChange {
    OV_AXIS_MODE_REFUSED,    // a mode outside 0..8: nothing changed
    OV_AXIS_MODE_OFF,        // mode 0: no mode any more, the boxes as they are
    OV_AXIS_MODE_RESTORED,   // the mode in force asked again: the boxes from before it
    OV_AXIS_MODE_STARTED,    // a new mode: its axes alone checked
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
    bool Initialised() const { return initialised_; }
    void SetInitialised(bool on) { initialised_ = on; }
    bool WindowsCreated() const { return windowsCreated_; }
    void SetWindowsCreated(bool on) { windowsCreated_ = on; }
    bool PanelShown() const { return panelShown_; }
    void SetPanelShown(bool on) { panelShown_ = on; }

    // The current configuration and the copy read from the same file (none before the
    // first file is read). The model owns both records from the moment it is given
    // them; every operation that replaces or releases them makes the handles on the
    // current one stale. Its content is changed through the handle (the configuration
    // functions of tlconfig.h); after such a change the caller has the panel filled
    // again.
    OvConfigHandle Config() const { return OvConfigHandle(this, config_, generation_); }
    const TlConfig* SavedConfig() const { return savedConfig_; }
    // Takes both records (either may be null) in place of the ones it held, which it
    // releases.
    void ReplaceConfiguration(TlConfig* current, TlConfig* saved);
    // Both records in their factory state, made where missing; false (and no
    // configuration) when there is no memory for them.
    bool ResetConfiguration();
    void ReleaseConfiguration();
    // The current record handed back to the caller, who owns it from here on (the saved
    // copy is released): what keeps a configuration across the layer's end.
    TlConfig* TakeConfiguration();
    // The saved copy read again from the file just written from the current one
    // (emptied when the file cannot be read); forgotten, so that nothing counts as
    // modified any more.
    void ReadSavedCopy(const wchar_t* path);
    void ForgetSavedCopy();
    bool RowValid() const { return config_ && deviceRow_ >= 0 && deviceRow_ < TL_ROWS; }
    // Whether the configuration differs from its saved copy in what the panel edits.
    int IsConfigModified() const;

    // The configuration's names: its full path, file name and application name (shown
    // in the application box); the target application's executable name ("unknown" or
    // empty for none). Texts are cut to MAX_PATH - 1 characters; null is empty.
    const wchar_t* ConfigPath() const { return configPath_; }
    const wchar_t* ConfigFileName() const { return configFileName_; }
    const wchar_t* DisplayName() const { return displayName_; }
    const wchar_t* CurrentApp() const { return currentApp_; }
    void SetConfigPath(const wchar_t* path);
    void SetConfigFileName(const wchar_t* name);
    void SetDisplayName(const wchar_t* name);
    void SetCurrentApp(const wchar_t* name);
    bool KnownApplication() const;

    // The device: the server's information and the configuration row the layer uses for
    // it (OvDeviceRowFromType of its type); its orientation (0 left, 1 right) and
    // whether the command line fixed it; the firmware mode of the families that have one.
    const OvDeviceInfo& Device() const { return device_; }
    int DeviceRow() const { return deviceRow_; }
    void SetDevice(const OvDeviceInfo& device, int row);
    // The buttons tell some models of a family apart: the type becomes the model's, the
    // row stays.
    void SetDeviceType(int type) { device_.type = type; }
    int Orientation() const { return orientation_; }
    void SetOrientation(int orientation) { orientation_ = orientation; }
    bool OrientationFixed() const { return orientationFixed_; }
    void SetOrientationFixed(bool fixed) { orientationFixed_ = fixed; }
    bool FirmwareMode() const { return firmwareMode_; }
    void SetFirmwareMode(bool on) { firmwareMode_ = on; }

    // The user's switches and motion settings outside the configuration.
    int32_t DeadBand() const { return deadBand_; }
    void SetDeadBand(int32_t value) { deadBand_ = value; }
    float NonlinearFactor() const { return nonlinearFactor_; }
    void SetNonlinearFactor(float factor) { nonlinearFactor_ = factor; }
    // The switches keep the value as stored (0 off, another value on).
    int Linear() const { return linear_; }
    void SetLinear(int value) { linear_ = value; }
    int AutoSave() const { return autoSave_; }
    void SetAutoSave(int value) { autoSave_ = value; }
    int BeepsDisabled() const { return beepsDisabled_; }
    void SetBeepsDisabled(int value) { beepsDisabled_ = value; }
    int LedsDisabled() const { return ledsDisabled_; }
    void SetLedsDisabled(int value) { ledsDisabled_ = value; }
    // The speed table of the sliders (the configuration's steps, else the factory
    // steps) and the precision steps, TL_SPEED_STEPS each.
    const float* Speeds() const { return speeds_; }
    const float* FactorySpeeds() const { return factorySpeeds_; }
    const float* Precisions() const { return precisions_; }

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
    // The three axis boxes of the translations or the rotations; the dominant filter
    // (bit 0 of the filter bits) with the dominant boxes of both forms.
    void SetAxisGroup(bool translations, int state);
    void SetDominant(bool on);
    // A filter box of either form changed (SetCheck gave it its new state), applied as
    // the large form applies it: a translations or rotations box checked turns its
    // group's three axes on, unchecked or partly checked turns them off -- and the other
    // group on when its box reads unchecked, so that some axes stay on; a dominant box
    // takes the other form's box and filter bit 0 along. The filter bits follow the
    // boxes; a group change ends a single-axis mode.
    OvFilterChange ApplyFilterGroup(bool translations, bool smallForm);
    OvFilterChange ApplyDominant(bool smallForm);
    // A single-axis mode: 1..6 keeps one axis box checked (Tx..Rz), 7 Tx and Ty, 8 Tz;
    // the boxes from before the first mode come back when the mode in force is asked
    // again; 0 ends the mode and keeps the boxes. The filter bits are the caller's to
    // derive (ChecksToConfig). SingleAxisMode: 0 none.
    OvAxisModeChange SelectSingleAxisMode(int mode);
    int SingleAxisMode() const { return singleAxisMode_; }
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
    friend class OvConfigHandle;

    bool initialised_ = false;
    bool windowsCreated_ = false;
    bool panelShown_ = false;
    TlConfig* config_ = nullptr;
    TlConfig* savedConfig_ = nullptr;
    unsigned generation_ = 0;   // one more at each replacement or release of `config_`
    wchar_t configPath_[MAX_PATH] = {};
    wchar_t configFileName_[MAX_PATH] = {};
    wchar_t displayName_[MAX_PATH] = {};
    wchar_t currentApp_[MAX_PATH] = {};
    OvDeviceInfo device_ = {};
    int deviceRow_ = 0;
    int orientation_ = 0;
    bool orientationFixed_ = false;
    bool firmwareMode_ = false;
    int32_t deadBand_ = 0;
    float nonlinearFactor_ = 1.7f;
    int linear_ = 0;
    int autoSave_ = 1;
    int beepsDisabled_ = 1;
    int ledsDisabled_ = 0;
    float factorySpeeds_[TL_SPEED_STEPS];
    float speeds_[TL_SPEED_STEPS];
    float precisions_[TL_SPEED_STEPS];
    int singleAxisMode_ = 0;
    int savedAxisChecks_[TL_AXES] = {};   // the axis boxes before a single-axis mode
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
