// The button configurations: registry storage, configuration operations and defaults.
#include <stdio.h>
#include <algorithm>
#include <vector>
#include "commands.h"
#include "cadkit/devicelayout.h"
#include "hvtdata.h"
#include "regkey.h"

namespace vlnsw {

namespace {

const wchar_t kPartKey[] = L"Software\\Marovin\\Marovin Add-In for SolidWorks\\Part";
const wchar_t kAssemblyKey[] = L"Software\\Marovin\\Marovin Add-In for SolidWorks\\Assembly";
const wchar_t kDrawingKey[] = L"Software\\Marovin\\Marovin Add-In for SolidWorks\\Drawing";
// Stored as the default value of each document type's key. LoadTable refuses a key with another
// number, which makes OnDeviceType delete and rebuild the keys of all three types.
const DWORD kFormat = 8;

std::wstring ConfigPath(const wchar_t* path, int number) { return std::wstring(path) + L"\\" + std::to_wstring(number); }

// Button 7 gives "Button07" for its text and "Button07.ID" for its code.
std::wstring ValueName(int button, bool id) {
    wchar_t name[16];
    swprintf(name, 16, id ? L"Button%02d.ID" : L"Button%02d", button);
    return name;
}

const wchar_t* TitleBase(int docType) {
    return docType == 1 ? L"SolidWorks Part" : docType == 2 ? L"SolidWorks Assembly" : L"SolidWorks Drawing";
}

// The numbers of all configurations of a document type.
std::vector<DWORD> ConfigurationNumbers(const wchar_t* path) {
    std::vector<DWORD> numbers;
    CRegKeyHandle key;
    if (!key.Open(HKEY_CURRENT_USER, path)) return numbers;
    std::wstring name;
    for (DWORD i = 0; key.EnumKey(i, &name); ++i) {
        CRegKeyHandle sub;
        DWORD number = 0;
        // The number comes from the subkey's default value, not from its name, and a subkey
        // without one is skipped. The list is in enumeration order, so callers search it for the
        // highest or nearest number themselves.
        if (sub.Open(key.Get(), name.c_str()) && sub.QueryDword(nullptr, &number)) numbers.push_back(number);
    }
    return numbers;
}

void DeleteTree(HKEY root, const wchar_t* path) {
    CRegKeyHandle key;
    if (key.Open(root, path)) {
        std::wstring name;
        std::vector<std::wstring> names;
        // The names are collected first because deleting a subkey during the enumeration would
        // shift the indexes and skip others.
        for (DWORD i = 0; key.EnumKey(i, &name); ++i) names.push_back(name);
        for (const std::wstring& sub : names) DeleteTree(key.Get(), sub.c_str());
    }
    // The handle is closed first because Windows removes a deleted key only once its last handle
    // is closed.
    key.Close();
    CRegKeyHandle::DeleteKey(root, path);
}

void SetText(ButtonRecord* table, int button, const wchar_t* text) { table[button].text = text; }
// Drops any text, so a button that had a text default is left with the id alone. SetText does not
// clear the id in turn, so it counts on a cleared table.
void SetId(ButtonRecord* table, int button, DWORD id) {
    table[button].id = id;
    table[button].text.clear();
}
void SetCode(ButtonRecord* table, int button, DWORD code) { table[button].code = code; }

const wchar_t kShowPanel[] = L"Steerline\nShow Mapping Panel";
const wchar_t kCentreAxis[] = L"Steerline\nSets Center Axis";
const wchar_t kCentrePoint[] = L"Steerline\nSets Center Point";
const wchar_t kIncrease[] = L"Steerline\nIncrease Sensitivity";
const wchar_t kDecrease[] = L"Steerline\nDecrease Sensitivity";
const wchar_t kReset[] = L"Steerline\nReset Sensitivity";

}  // namespace

const wchar_t* DocTypeKey(int docType) {
    switch (docType) {
    case 1: return kPartKey;
    case 2: return kAssemblyKey;
    case 3: return kDrawingKey;
    default: return nullptr;
    }
}

// Tables are indexed by button number from 1 to kButtons, so each needs kButtons + 1 entries. The
// result is null for a type other than 1 to 3.
ButtonRecord* CCommands::Table(int docType) {
    switch (docType) {
    case 1: return part_;
    case 2: return assembly_;
    case 3: return drawing_;
    default: return nullptr;
    }
}

// Loads the configuration that CurrentConfiguration names. On false the table may be partly
// filled, since the buttons read before the failing one stay in it.
bool CCommands::LoadTable(const wchar_t* path, ButtonRecord* table) {
    CRegKeyHandle key;
    DWORD format = 0, current = 0;
    if (!key.Open(HKEY_CURRENT_USER, path) || !key.QueryDword(nullptr, &format) ||
        !key.QueryDword(L"CurrentConfiguration", &current) || format != kFormat)
        return false;
    CRegKeyHandle config;
    DWORD number = 0;
    std::wstring title;
    // A configuration repeats its own number as its default value; one whose number differs from
    // the current one is refused.
    if (!config.Open(HKEY_CURRENT_USER, ConfigPath(path, current).c_str()) || !config.QueryDword(nullptr, &number) ||
        !config.QueryString(L"Title", &title) || number != current)
        return false;
    for (int b = 1; b <= kButtons; ++b) {
        if (!config.QueryString(ValueName(b, false).c_str(), &table[b].text)) return false;
        // The value with the ".ID" suffix holds the record's code. The id field is never stored,
        // which is why Resolve runs between setting defaults and saving.
        if (!config.QueryDword(ValueName(b, true).c_str(), &table[b].code)) return false;
    }
    return true;
}

bool CCommands::LoadAll() {
    for (int t = 1; t <= 3; ++t) ClearTable(t);
    // Stops at the first table that fails, so the ones after it stay cleared.
    return LoadTable(kDrawingKey, drawing_) && LoadTable(kPartKey, part_) && LoadTable(kAssemblyKey, assembly_);
}

// Writes to the configuration that CurrentConfiguration names, so that must be set and its subkey
// created beforehand. CreateConfiguration does both.
bool CCommands::SaveTable(const wchar_t* path, const ButtonRecord* table) {
    CRegKeyHandle key;
    DWORD current = 0;
    if (!key.Open(HKEY_CURRENT_USER, path)) return false;
    key.SetDword(nullptr, kFormat);
    if (!key.QueryDword(L"CurrentConfiguration", &current)) return false;
    CRegKeyHandle config;
    if (!config.Open(HKEY_CURRENT_USER, ConfigPath(path, current).c_str())) return false;
    config.SetDword(nullptr, current);
    for (int b = 1; b <= kButtons; ++b) {
        config.SetString(ValueName(b, false).c_str(), table[b].text);
        config.SetDword(ValueName(b, true).c_str(), table[b].code);
    }
    return true;
}

bool CCommands::SaveAll() {
    return SaveTable(kDrawingKey, drawing_) && SaveTable(kPartKey, part_) && SaveTable(kAssemblyKey, assembly_);
}

void CCommands::ClearTable(int docType) {
    ButtonRecord* table = Table(docType);
    if (!table) return;
    for (int b = 1; b <= kButtons; ++b) table[b] = ButtonRecord();
}

// Answers 0 for an unknown type or a missing value, but also when configuration 0 is the current
// one.
int CCommands::GetCurrentConfiguration(int docType) {
    const wchar_t* path = DocTypeKey(docType);
    CRegKeyHandle key;
    DWORD current = 0;
    if (!path || !key.Open(HKEY_CURRENT_USER, path) || !key.QueryDword(L"CurrentConfiguration", &current)) return 0;
    return static_cast<int>(current);
}

bool CCommands::CreateConfiguration(const wchar_t* path, int number, const std::wstring& title) {
    CRegKeyHandle config;
    if (!config.Create(nullptr, HKEY_CURRENT_USER, ConfigPath(path, number).c_str(), nullptr)) return false;
    config.SetDword(nullptr, static_cast<DWORD>(number));
    config.SetString(L"Title", title);
    CRegKeyHandle key;
    // Making the new configuration current directs the save that follows to it.
    if (key.Open(HKEY_CURRENT_USER, path)) key.SetDword(L"CurrentConfiguration", static_cast<DWORD>(number));
    return true;
}

int CCommands::NewConfiguration(int docType, std::wstring* title) {
    const wchar_t* path = DocTypeKey(docType);
    if (!path) return 0;
    CRegKeyHandle key;
    if (!key.Create(nullptr, HKEY_CURRENT_USER, path, nullptr)) return 0;
    key.Close();
    const std::vector<DWORD> numbers = ConfigurationNumbers(path);
    // One above the highest number, so gaps are not filled: 0, 1 and 4 give 5. With no
    // configuration yet it starts at 1.
    const int number = numbers.empty() ? 1 : static_cast<int>(*std::max_element(numbers.begin(), numbers.end())) + 1;
    *title = std::wstring(TitleBase(docType)) + L" " + std::to_wstring(number);
    if (!CreateConfiguration(path, number, *title)) return 0;
    // From number 2 on, neither numbered default set applies and the table gets only the common
    // defaults.
    ApplyDefaults(docType, number);
    Resolve(true);
    SaveTable(path, Table(docType));
    return number;
}

bool CCommands::SelectConfiguration(int docType, int number) {
    const wchar_t* path = DocTypeKey(docType);
    CRegKeyHandle key;
    // The number is stored before loading because LoadTable reads it back to find the
    // configuration.
    if (!path || !key.Open(HKEY_CURRENT_USER, path) || !key.SetDword(L"CurrentConfiguration", static_cast<DWORD>(number)))
        return false;
    key.Close();
    ClearTable(docType);
    return LoadTable(path, Table(docType));
}

int CCommands::NextConfiguration(int docType) {
    const wchar_t* path = DocTypeKey(docType);
    CRegKeyHandle key;
    DWORD current = 0;
    if (!path || !key.Open(HKEY_CURRENT_USER, path) || !key.QueryDword(L"CurrentConfiguration", &current)) return 0;
    DWORD next = 0;
    bool found = false;
    for (DWORD n : ConfigurationNumbers(path)) {
        // Finds the smallest number above the current one: with 0, 1 and 3 stored, 1 leads to 3,
        // and 3 leads to 0 for none. The found flag is needed because next starts at 0, and no
        // number is below that.
        if (n > current && (!found || n < next)) {
            next = n;
            found = true;
        }
    }
    return found ? static_cast<int>(next) : 0;
}

int CCommands::PreviousConfiguration(int docType) {
    const wchar_t* path = DocTypeKey(docType);
    CRegKeyHandle key;
    DWORD current = 0;
    if (!path || !key.Open(HKEY_CURRENT_USER, path) || !key.QueryDword(L"CurrentConfiguration", &current)) return 0;
    DWORD previous = 0;
    for (DWORD n : ConfigurationNumbers(path)) {
        // Finds the largest number below the current one, or the largest of all when the current
        // one is 0. With 0, 1 and 3 stored, 3 leads to 1, 1 to 0, and 0 to 3.
        if ((current == 0 || n < current) && n > previous) previous = n;
    }
    return static_cast<int>(previous);
}

bool CCommands::DeleteConfiguration(int docType, int number) {
    const wchar_t* path = DocTypeKey(docType);
    // Configurations 0 and 1, the pair OnDeviceType creates, cannot be deleted.
    if (!path || number < 2) return false;
    return CRegKeyHandle::DeleteKey(HKEY_CURRENT_USER, ConfigPath(path, number).c_str()) != FALSE;
}

// The index is a position in the registry's enumeration, not a configuration number. False means
// the end of the list, but also a subkey without a number.
bool CCommands::EnumConfiguration(int docType, int index, int* number, std::wstring* title) {
    *number = 0;
    title->clear();
    const wchar_t* path = DocTypeKey(docType);
    CRegKeyHandle key;
    std::wstring name;
    if (!path || index < 0 || !key.Open(HKEY_CURRENT_USER, path) || !key.EnumKey(static_cast<DWORD>(index), &name))
        return false;
    CRegKeyHandle config;
    DWORD value = 0;
    if (!config.Open(key.Get(), name.c_str()) || !config.QueryDword(nullptr, &value)) return false;
    *number = static_cast<int>(value);
    config.QueryString(L"Title", title);
    return true;
}

std::wstring CCommands::GetTitle(int docType) {
    std::wstring title;
    const wchar_t* path = DocTypeKey(docType);
    CRegKeyHandle config;
    if (path && config.Open(HKEY_CURRENT_USER, ConfigPath(path, GetCurrentConfiguration(docType)).c_str()))
        config.QueryString(L"Title", &title);
    return title;
}

void CCommands::SetTitle(int docType, const std::wstring& title) {
    const wchar_t* path = DocTypeKey(docType);
    CRegKeyHandle config;
    if (path && config.Open(HKEY_CURRENT_USER, ConfigPath(path, GetCurrentConfiguration(docType)).c_str()))
        config.SetString(L"Title", title);
}

int CCommands::OnDeviceType(int deviceType) {
    deviceType_ = static_cast<DWORD>(deviceType);
    Rebuild();
    // Stored configurations win. If even one of the three tables fails to load, all three keys are
    // deleted below, with every configuration in them, and built anew.
    if (LoadAll()) return 1;
    const wchar_t* keys[3] = {kDrawingKey, kPartKey, kAssemblyKey};
    const int types[3] = {3, 1, 2};
    for (const wchar_t* key : keys) DeleteTree(HKEY_CURRENT_USER, key);
    // Counts down so that configuration 0 is created last: it ends up as the current one, and its
    // defaults stay in the tables in memory.
    for (int number = 1; number >= 0; --number) {
        for (int i = 0; i < 3; ++i) {
            CRegKeyHandle created;
            created.Create(nullptr, HKEY_CURRENT_USER, keys[i], nullptr);
            created.Close();
            CreateConfiguration(keys[i], number, std::wstring(TitleBase(types[i])) + L" " + std::to_wstring(number));
            ApplyDefaults(types[i], number);
        }
        // Both calls work on all three tables, so they wait until each type has its configuration
        // and defaults for this number.
        Resolve(false);
        SaveAll();
    }
    return 1;
}

void CCommands::ApplyDefaults(int docType, int number) {
    ButtonRecord* table = Table(docType);
    if (!table) return;
    // Clearing first matters because the sets leave some buttons unset, and those would otherwise
    // keep their old commands.
    ClearTable(docType);
    if (number == 0) DefaultSet0(docType, table);
    else if (number == 1) DefaultSet1(docType, table);
    CommonDefaults(docType, table);
}

// Changes only the table in memory; nothing is resolved or saved here.
void CCommands::ResetToDefaults(int docType) { ApplyDefaults(docType, GetCurrentConfiguration(docType)); }

void CCommands::DefaultSet0(int t, ButtonRecord* table) {
    const bool t29 = deviceType_ == OV_DEVICE_HELMORA;
    const int part = 0, assembly = 1, drawing = 2;
    const int column = t == 1 ? part : t == 2 ? assembly : drawing;
    if (t29) {
        // Rows are buttons 1 to 5 and columns are part, assembly and drawing: button 2 in an
        // assembly gets ids[1][1], 33065.
        const DWORD ids[5][3] = {{32771, 32798, 32973}, {32775, 33065, 32836}, {32773, 32810, 32847},
                                 {32842, 32811, 32849}, {32807, 33149, 32848}};
        for (int b = 1; b <= 5; ++b) SetId(table, b, ids[b - 1][column]);
        SetCode(table, 6, 94);
    } else {
        SetText(table, 1, kShowPanel);
        // In drawings buttons 3 and 4 stay empty here.
        if (column != drawing) {
            SetText(table, 3, kCentreAxis);
            SetText(table, 4, kCentrePoint);
        }
        SetText(table, 5, kDecrease);
        SetText(table, 6, kIncrease);
        SetText(table, 7, kReset);
    }
    // Comes last so that the device's fit button, if it has one, replaces what the set gave that
    // button; 0 means there is none.
    if (const int fit = cadkit::FitViewButton(deviceType_)) SetId(table, fit, 34100);
}

void CCommands::DefaultSet1(int t, ButtonRecord* table) {
    const int column = t == 1 ? 0 : t == 2 ? 1 : 2;
    // Same layout as in DefaultSet0: button 3 in a drawing gets ids[2][2], 33934.
    const DWORD ids[3][3] = {{33008, 571, 32871}, {32867, 34126, 34049}, {32884, 32884, 33934}};
    for (int b = 1; b <= 3; ++b) SetId(table, b, ids[b - 1][column]);
    if (column == 2) {
        SetId(table, 4, 37425);
        SetId(table, 5, 38194);
        SetId(table, 6, 32862);
    } else {
        SetText(table, 4, kCentrePoint);
        SetText(table, 5, kCentreAxis);
        SetId(table, 6, 33594);
    }
}

// Runs after the numbered set, so on a button both assign, its command wins.
void CCommands::CommonDefaults(int t, ButtonRecord* table) {
    if (deviceType_ == OV_DEVICE_HELMORA) {
        // In drawings buttons 7 to 10 keep what the numbered set left there.
        if (t != 3) {
            const DWORD ids[4] = {33581, 33582, 33583, 33579};
            for (int b = 7; b <= 10; ++b) SetId(table, b, ids[b - 7]);
        }
        // These buttons get their code directly, without an id: button 11 gets 78 and button 14
        // gets 61.
        const DWORD codes[4] = {78, 62, 60, 61};
        for (int b = 11; b <= 14; ++b) SetCode(table, b, codes[b - 11]);
    }
    SetId(table, 15, 34100);
    SetText(table, 16, kShowPanel);
    SetText(table, 17, kIncrease);
    SetText(table, 18, kDecrease);
    SetText(table, 19, L"Menu\nSteerline\\Dominant");
    // Drawings leave button 20 empty rather than moving the next command up, so button 21 is the
    // same in all types.
    if (t != 3) SetText(table, 20, L"Menu\nSteerline\\Rotation");
    SetText(table, 21, L"Menu\nSteerline\\Next configuration");
}

}  // namespace vlnsw
