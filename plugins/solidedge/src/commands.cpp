// The settings tree of the button assignments: loading, saving, rebuilding, the
// built-in defaults and the configuration operations.
#include "commands.h"
#include <shlwapi.h>
#include <wchar.h>
#include "cadkit/devicelayout.h"
#include "commandsowner.h"
#include "settingskey.h"

// Keeps one array of button assignments per document type and mirrors its current configuration in
// the registry under HKEY_CURRENT_USER. Each type key holds a marker as default value, the current
// configuration's number, and one subkey per configuration with its number, title and buttons.
// Init loads this tree or rebuilds it from the defaults. Defaults and loaded values are incomplete
// until PublishAll matches them to the catalogue, as the kind is never stored. Loading and saving
// work on the configuration marked current, so that number must be set first.
const wchar_t CCommands::kRootKey[] = L"Software\\Marovin\\Marovin Add-In for Solid Edge";
// Group name of the driver functions. It is also part of the saved button names, and GetButton
// compares against it to recognise a function that is no longer there.
const wchar_t CCommands::kDriverGroup[] = L"Tarnvik Functions";

namespace {

// Default value of each type key, written by SaveCurrent. LoadCurrent rejects a type key with
// another value, so changing this number makes Init discard the saved trees and write the
// defaults.
const DWORD kMarker = 15;
const wchar_t kCurrent[] = L"CurrentConfiguration";
const wchar_t kTitle[] = L"Title";

// One supported document type. Its position in kTypes also indexes buttons_, kConfigDefaults and
// kSecondDefaults, so these must keep the same order.
struct TypeInfo {
    int code;
    const wchar_t* key;
    const wchar_t* prefix;
};
// In the order the tree is loaded, saved and rebuilt.
const TypeInfo kTypes[] = {
    {1, L"Part", L"Solid Edge Part"},
    {2, L"Draft", L"Solid Edge Draft"},
    {3, L"Assembly", L"Solid Edge Assembly"},
    {4, L"SheetMetal", L"Solid Edge SheetMetal"},
    {6, L"Weldment", L"Solid Edge Weldment"},
};

// Turns a document type code into its position in kTypes: 6 gives 4, while 5 has no entry and
// gives -1.
int TypeIndex(int type) {
    for (int i = 0; i < 5; ++i)
        if (kTypes[i].code == type) return i;
    return -1;
}

std::wstring Number(int n) { return std::to_wstring(n); }

// Builds the registry value name of a button: 7 with the suffix .CmdID gives Button07.CmdID. The
// empty suffix names the value that holds the assignment's text.
std::wstring ButtonValue(int button, const wchar_t* suffix) {
    wchar_t name[32];
    swprintf(name, 32, L"Button%02d", button);
    return std::wstring(name) + suffix;
}

std::wstring ConfigurationTitle(int index, int number) { return std::wstring(kTypes[index].prefix) + L" " + Number(number); }

// Every configuration number of a document type (the subkeys' default values).
bool ConfigurationNumbers(const std::wstring& typeKey, std::vector<int>* numbers) {
    CSettingsKey key;
    if (!key.Open(HKEY_CURRENT_USER, typeKey)) return false;
    std::wstring name;
    // The registry's order need not be numeric, so callers compare the numbers instead of relying
    // on their position. Subkeys without a number are passed over, and the results are appended to
    // what the vector already holds.
    for (DWORD i = 0; key.EnumSubkey(i, &name); ++i) {
        CSettingsKey sub;
        DWORD value = 0;
        if (sub.Open(HKEY_CURRENT_USER, typeKey + L"\\" + name) && sub.QueryDword(nullptr, &value))
            numbers->push_back(static_cast<int>(value));
    }
    return true;
}

// Host command identifiers of configuration 0 for the device with configurations,
// buttons 1 to 5 (0: none).
const int kConfigDefaults[5][5] = {
    {45002, 45001, 45010, 45008, 45003},
    {25101, 32871, 32784, 32922, 32921},
    {33091, 57667, 32807, 32808, 40256},
    {57700, 57701, 57710, 57729, 57702},
    {0, 0, 0, 0, 0},
};
// Host command identifiers of configuration 1, buttons 1 to 4.
const int kSecondDefaults[5][4] = {
    {45018, 45009, 45026, 45050},
    {57083, 32788, 10914, 32803},
    {25068, 25069, 33073, 45000},
    {57724, 57725, 45001, 45003},
    {0, 0, 0, 0},
};

// These texts have the form group, line feed, command. A default that uses one has no command id
// yet and is resolved only if a catalogue entry has exactly the same full name.
const wchar_t kShowMapping[] = L"Steerline\nShow Button Mapping";
const wchar_t kRotationAxis[] = L"Steerline\nSelect Rotation Axis";
const wchar_t kRotationPoint[] = L"Steerline\nSelect Rotation Point";
const wchar_t kDecrease[] = L"Steerline\nDecrease Sensitivity";
const wchar_t kIncrease[] = L"Steerline\nIncrease Sensitivity";
const wchar_t kReset[] = L"Steerline\nReset Sensitivity";

}  // namespace

// The empty function group already has its name and kind, so lookups and rebuilds work before the
// driver reports anything. The owner is called without a null check and must outlive this object.
CCommands::CCommands(CCommandsOwner* owner) : owner_(owner) { functions_ = {kDriverGroup, ToolKindDriverFunction, {}}; }

// An unknown type gives an empty string, so callers check the type before they append a subkey to
// the result.
std::wstring CCommands::TypeKey(int type) {
    int i = TypeIndex(type);
    return i < 0 ? std::wstring() : std::wstring(kRootKey) + L"\\" + kTypes[i].key;
}

// Returns the live array for the type, or null for an unknown one. Buttons are numbered from 1, so
// element 0 is not used as a button.
SEButtonAssignment* CCommands::Buttons(int type) {
    int i = TypeIndex(type);
    return i < 0 ? nullptr : buttons_[i];
}

const SEButtonAssignment* CCommands::Buttons(int type) const {
    int i = TypeIndex(type);
    return i < 0 ? nullptr : buttons_[i];
}

// The catalogue is built first because publishing the defaults needs it. After a successful load
// nothing is published here, so the loaded assignments still lack their kinds.
bool CCommands::Init(int deviceType) {
    deviceType_ = deviceType;
    Rebuild();
    if (LoadAll()) return true;
    // If the load fails for one type, the keys of all types are deleted and written anew.
    for (const TypeInfo& t : kTypes) SHDeleteKeyW(HKEY_CURRENT_USER, TypeKey(t.code).c_str());
    // Configuration 0 is created last because CreateConfiguration makes its number current and
    // ApplyDefaults leaves its buttons in memory. Each pass has to save before the next one
    // replaces both.
    for (int pass = 1; pass >= 0; --pass) {
        for (int i = 0; i < 5; ++i) {
            CreateConfiguration(TypeKey(kTypes[i].code), pass, ConfigurationTitle(i, pass));
            ApplyDefaults(kTypes[i].code, pass);
        }
        // Publishing comes before saving so that defaults given only by name are stored with the
        // command ids and identifiers found for them.
        PublishAll(false);
        SaveAll();
    }
    return true;
}

// Stops at the first type that cannot be read, leaving the remaining types cleared.
bool CCommands::LoadAll() {
    for (const TypeInfo& t : kTypes) ClearButtons(t.code);
    for (int i = 0; i < 5; ++i)
        if (!LoadCurrent(TypeKey(kTypes[i].code), buttons_[i])) return false;
    return true;
}

// Reads the configuration marked current into the array. False means a missing or foreign marker,
// a missing configuration key, or a missing value. The kind is not stored, so PublishAll has to
// supply it afterwards.
bool CCommands::LoadCurrent(const std::wstring& typeKey, SEButtonAssignment* array) {
    CSettingsKey key;
    DWORD marker = 0, current = 0;
    if (key.Open(HKEY_CURRENT_USER, typeKey)) {
        key.QueryDword(nullptr, &marker);
        key.QueryDword(kCurrent, &current);
    }
    key.Close();
    if (marker != kMarker) return false;
    if (!key.Open(HKEY_CURRENT_USER, typeKey + L"\\" + Number(static_cast<int>(current)))) return false;
    DWORD number = 0;
    std::wstring title;
    if (!key.QueryDword(nullptr, &number) || !key.QueryString(kTitle, &title)) return false;
    // This exit reports success without touching the array, so callers clear it first, as LoadAll
    // and SwitchConfiguration do.
    if (number != current) return true;
    for (int b = 1; b <= kButtons; ++b) {
        SEButtonAssignment& a = array[b];
        DWORD id = 0, cmdId = 0;
        if (!key.QueryString(ButtonValue(b, L"").c_str(), &a.name)) return false;
        if (!key.QueryDword(ButtonValue(b, L".ID").c_str(), &id)) return false;
        a.id = static_cast<int32_t>(id);
        if (!key.QueryDword(ButtonValue(b, L".CmdID").c_str(), &cmdId)) return false;
        a.cmdId = static_cast<int32_t>(cmdId);
    }
    return true;
}

// Stops at the first type that fails; types after it keep what the registry held before.
void CCommands::SaveAll() {
    for (int i = 0; i < 5; ++i)
        if (!SaveCurrent(TypeKey(kTypes[i].code), buttons_[i])) return;
}

// Writes the array to the configuration marked current. The keys are opened, not created, so
// CreateConfiguration must have run before. A failure partway leaves the values already written.
bool CCommands::SaveCurrent(const std::wstring& typeKey, const SEButtonAssignment* array) {
    CSettingsKey key;
    DWORD current = 0;
    if (!key.Open(HKEY_CURRENT_USER, typeKey) || !key.SetDword(nullptr, kMarker) || !key.QueryDword(kCurrent, &current))
        return false;
    if (!key.Open(HKEY_CURRENT_USER, typeKey + L"\\" + Number(static_cast<int>(current))) || !key.SetDword(nullptr, current))
        return false;
    for (int b = 1; b <= kButtons; ++b) {
        const SEButtonAssignment& a = array[b];
        // A command id whose kind is negative is stored as 0. After the next load such an
        // assignment, if it has no identifier either, is found again by its name.
        if (!key.SetString(ButtonValue(b, L"").c_str(), a.name) ||
            !key.SetDword(ButtonValue(b, L".ID").c_str(), static_cast<DWORD>(a.id)) ||
            !key.SetDword(ButtonValue(b, L".CmdID").c_str(), a.kind >= 0 ? static_cast<DWORD>(a.cmdId) : 0))
            return false;
    }
    return true;
}

void CCommands::ClearButtons(int type) {
    SEButtonAssignment* array = Buttons(type);
    if (!array) return;
    for (int b = 1; b <= kButtons; ++b) array[b] = SEButtonAssignment();
}

// Replaces the type's buttons in memory with the built-in set; publishing and saving are left to
// the caller. Configurations above 1 get only the common entries further down. Draft documents get
// no rotation point, rotation axis or standard view buttons.
void CCommands::ApplyDefaults(int type, int configuration) {
    const int index = TypeIndex(type);
    if (index < 0) return;
    ClearButtons(type);
    SEButtonAssignment* a = buttons_[index];
    const bool draft = type == 2;
    const bool helmora = deviceType_ == kConfigDevice;
    if (configuration == 0 && helmora) {
        // The tables count from 0 and the buttons from 1: button 3 of the first type gets the
        // third entry, 45010. Name and kind stay unset until the command id is matched on
        // publishing.
        for (int b = 1; b <= 5; ++b) a[b].cmdId = kConfigDefaults[index][b - 1];
        // Only the driver identifier is set; publishing fills in the rest once the driver has
        // reported a function with that identifier.
        a[6].id = 94;
    } else if (configuration == 0) {
        a[1].name = kShowMapping;
        if (!draft) {
            a[3].name = kRotationAxis;
            a[4].name = kRotationPoint;
        }
        a[5].name = kDecrease;
        a[6].name = kIncrease;
        a[7].name = kReset;
        // A result of 0 means that the device has no such button. The line follows the fixed
        // entries so that the device's own fit button replaces whatever was set for it.
        if (const int fit = cadkit::FitViewButton(deviceType_)) a[fit].name = L"Steerline Device\nFit View";
    } else if (configuration == 1) {
        for (int b = 1; b <= 4; ++b) a[b].cmdId = kSecondDefaults[index][b - 1];
        if (!draft) {
            a[5].name = kRotationPoint;
            a[6].name = kRotationAxis;
        }
    }
    // Applies to each configuration of this device, so it starts at button 7, above the highest
    // button the branches before it use.
    if (helmora) {
        if (!draft) {
            a[7].name = L"Helmora Commands\nTop";
            a[8].name = L"Helmora Commands\nLeft";
            a[9].name = L"Helmora Commands\nRight";
            a[10].name = L"Helmora Commands\nFront";
        }
        a[11].name = L"Keyboard\nEsc";
        a[12].name = L"Keyboard\nAlt Left";
        a[13].name = L"Keyboard\nShift Left";
        a[14].name = L"Keyboard\nControl Left";
    }
    // Buttons 15 to 18 are set last, for each type, device and configuration, and override earlier
    // entries there.
    a[15].name = L"Helmora Commands\nFit View";
    a[16].name = L"Steerline\nShow Mapping Panel";
    a[17].name = kIncrease;
    a[18].name = kDecrease;
}

// Creates the configuration's subkey and makes it the type's current one, which the following
// SaveCurrent relies on. The type key's marker is not written here but by SaveCurrent; without it
// the tree would not load.
bool CCommands::CreateConfiguration(const std::wstring& typeKey, int number, const std::wstring& title) {
    CSettingsKey key;
    if (!key.Create(HKEY_CURRENT_USER, typeKey + L"\\" + Number(number))) return false;
    key.SetDword(nullptr, static_cast<DWORD>(number));
    key.SetString(kTitle, title);
    if (key.Open(HKEY_CURRENT_USER, typeKey)) key.SetDword(kCurrent, static_cast<DWORD>(number));
    return true;
}

// Creates a configuration with the built-in defaults, makes it current and returns its number; 0
// reports failure.
int CCommands::NewConfiguration(int type, std::wstring* title) {
    const int index = TypeIndex(type);
    if (index < 0) return 0;
    const std::wstring typeKey = TypeKey(type);
    std::vector<int> numbers;
    if (!ConfigurationNumbers(typeKey, &numbers)) return 0;
    // The new number is one above the largest, so gaps are not filled: 0, 1 and 4 lead to 5.
    int largest = -1;
    for (int n : numbers) largest = n > largest ? n : largest;
    const int number = largest + 1;
    *title = ConfigurationTitle(index, number);
    if (!CreateConfiguration(typeKey, number, *title)) return 0;
    ApplyDefaults(type, number);
    // Has to run before the save, which stores the command ids and identifiers that publishing
    // finds.
    PublishAll(true);
    SaveCurrent(typeKey, buttons_[index]);
    return number;
}

// Configurations 0 and 1 are the built-in pair that Init creates and cannot be deleted.
bool CCommands::DeleteConfiguration(int type, int number) {
    if (TypeIndex(type) < 0 || number == 0 || number == 1) return false;
    return CSettingsKey::DeleteKey(HKEY_CURRENT_USER, TypeKey(type) + L"\\" + Number(number));
}

// Marks the configuration as current, then loads it. Unsaved changes to the type's buttons are
// lost, so save them first, and publish afterwards to restore the kinds. The number must belong to
// an existing configuration, because it is recorded before the load is tried.
bool CCommands::SwitchConfiguration(int type, int number) {
    if (TypeIndex(type) < 0) return false;
    CSettingsKey key;
    if (!key.Open(HKEY_CURRENT_USER, TypeKey(type)) || !key.SetDword(kCurrent, static_cast<DWORD>(number))) return false;
    // LoadCurrent opens the type key itself and reads back the number just written.
    key.Close();
    ClearButtons(type);
    return LoadCurrent(TypeKey(type), Buttons(type));
}

// Only the device with configurations has a choice; for others the answer is 0 whatever the
// registry says. An unknown type or an unreadable key also gives 0.
int CCommands::GetCurrentConfiguration(int type) const {
    if (TypeIndex(type) < 0 || deviceType_ != kConfigDevice) return 0;
    CSettingsKey key;
    DWORD current = 0;
    if (!key.Open(HKEY_CURRENT_USER, TypeKey(type)) || !key.QueryDword(kCurrent, &current)) return 0;
    return static_cast<int>(current);
}

bool CCommands::Configurations(int type, int* current, std::vector<int>* numbers) const {
    if (TypeIndex(type) < 0) return false;
    *current = GetCurrentConfiguration(type);
    return ConfigurationNumbers(TypeKey(type), numbers);
}

// Finds the smallest number above the current one and wraps to 0 after the last. With 0, 1 and 4,
// configuration 1 leads to 4 and 4 leads to 0.
int CCommands::GetNextConfiguration(int type) const {
    int current = 0;
    std::vector<int> numbers;
    if (!Configurations(type, &current, &numbers)) return 0;
    int next = 0;
    bool found = false;
    for (int n : numbers)
        if (n > current && (!found || n < next)) next = n, found = true;
    return found ? next : 0;
}

// Finds the largest number below the current one; from 0 it wraps to the largest of all. With 0, 1
// and 4, configuration 0 leads to 4, 4 to 1 and 1 to 0.
int CCommands::GetPreviousConfiguration(int type) const {
    int current = 0;
    std::vector<int> numbers;
    if (!Configurations(type, &current, &numbers)) return 0;
    int previous = 0;
    for (int n : numbers)
        if ((current == 0 || n < current) && n > previous) previous = n;
    return previous;
}

// Empty for an unknown type or when the current configuration has no readable title.
std::wstring CCommands::GetTitle(int type) const {
    std::wstring title;
    if (TypeIndex(type) < 0) return title;
    CSettingsKey key;
    if (key.Open(HKEY_CURRENT_USER, TypeKey(type) + L"\\" + Number(GetCurrentConfiguration(type))))
        key.QueryString(kTitle, &title);
    return title;
}

bool CCommands::SetTitle(int type, const std::wstring& text) {
    if (TypeIndex(type) < 0) return false;
    CSettingsKey key;
    return key.Open(HKEY_CURRENT_USER, TypeKey(type) + L"\\" + Number(GetCurrentConfiguration(type))) &&
           key.SetString(kTitle, text);
}

// The index is the subkey's position in the registry, not the configuration's number, which is
// returned separately. False marks the end of the list, but also a subkey without a number or
// title.
bool CCommands::EnumConfiguration(int type, DWORD index, int* number, std::wstring* title) const {
    if (TypeIndex(type) < 0) return false;
    CSettingsKey key;
    std::wstring name;
    if (!key.Open(HKEY_CURRENT_USER, TypeKey(type)) || !key.EnumSubkey(index, &name)) return false;
    DWORD value = 0;
    if (!key.Open(HKEY_CURRENT_USER, TypeKey(type) + L"\\" + name) || !key.QueryDword(nullptr, &value) ||
        !key.QueryString(kTitle, title))
        return false;
    *number = static_cast<int>(value);
    return true;
}

// Changes only the buttons in memory; they still need publishing and saving.
void CCommands::ResetToDefaults(int type) { ApplyDefaults(type, GetCurrentConfiguration(type)); }

// Stores an assignment without telling the driver, which AssignButton does in addition.
void CCommands::SetButton(int type, int button, int cmdId, const std::wstring& group, const std::wstring& command,
                          int kind, int id) {
    SEButtonAssignment* array = Buttons(type);
    if (!array || button < 1 || button > kButtons) return;
    array[button].cmdId = cmdId;
    array[button].name = group + L"\n" + command;
    array[button].kind = kind;
    array[button].id = id;
}

// Stores the assignment and passes it on to the driver. Buttons above kAssignable are ignored,
// although SetButton accepts numbers up to kButtons.
void CCommands::AssignButton(int type, int button, int cmdId, const std::wstring& group, const std::wstring& command,
                             int kind) {
    if (button < 1 || button > kAssignable || !Buttons(type)) return;
    int id = 0, function = 0;
    // Storing the driver's identifier lets publishing find the function again even if its index in
    // the list has changed.
    if (kind == ToolKindDriverFunction) {
        id = FindDriverFunctionId(cmdId);
        function = cmdId;
    }
    SetButton(type, button, cmdId, group, command, kind, id);
    std::wstring splitGroup, display;
    SplitName(group + L"\n" + command, &splitGroup, &display);
    // For a driver function the driver gets an empty name and the function's index. For other
    // commands it gets the display name and function 0, since the add-in runs them itself on a
    // press.
    owner_->SendButtonName(button, function != 0 ? std::wstring() : display);
    owner_->SendButtonAssignment(button, function);
}

// The outputs are reset first, so an unknown type or button yields empty texts and zeros.
void CCommands::GetButton(int type, int button, std::wstring* group, std::wstring* display, int* kind, int* cmdId,
                          int* function) const {
    group->clear();
    display->clear();
    *kind = *cmdId = *function = 0;
    const SEButtonAssignment* array = Buttons(type);
    if (!array || button < 1 || button > kButtons) return;
    const SEButtonAssignment& a = array[button];
    SplitName(a.name, group, display);
    // Kind 0 on an entry of the driver group means that no current function was matched to it; a
    // saved Zoom then reads <Unavailable: Zoom>.
    if (a.kind == 0 && *group == kDriverGroup) *display = L"<Unavailable: " + *display + L">";
    *kind = a.kind;
    *cmdId = a.cmdId;
    *function = a.kind == ToolKindDriverFunction ? a.cmdId : 0;
}

// Splits at the first line feed; a name without one is all display text with an empty group. The
// result is always true.
bool CCommands::SplitName(const std::wstring& name, std::wstring* group, std::wstring* display) {
    size_t feed = name.find(L'\n');
    if (feed == std::wstring::npos) {
        group->clear();
        *display = name;
    } else {
        *group = name.substr(0, feed);
        *display = name.substr(feed + 1);
    }
    // Drops the menu path from the display text, so File\Sheet\New is shown as New. The group
    // keeps its backslashes.
    size_t slash = display->rfind(L'\\');
    if (slash != std::wstring::npos) display->erase(0, slash + 1);
    return true;
}
