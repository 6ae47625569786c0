/*
 * Keeps the settings in step with the registry through one table of value names, members and
 * defaults. Setting defaults, loading and saving are loops over that table, so a further setting
 * needs a row here as well as its field in the class. The constructor ties them together: it
 * loads, and if any value is missing it rebuilds the key from the defaults.
 */
#include "options.h"
#include "settingskey.h"

const wchar_t COptions::kOptionsKey[] = L"Software\\Marovin\\Marovin Add-In for Solid Edge\\Options";

namespace {

struct Field {
    const wchar_t* name;
    int32_t COptions::*member;
    int32_t fallback;
};

// In the order they are read and written.
const Field kFields[] = {
    {L"AutoRot", &COptions::AutoRot, 0},
    {L"Beep", &COptions::Beep, 1},
    {L"Change", &COptions::Change, 0},
    {L"ZoomToCursor", &COptions::ZoomToCursor, 1},
    {L"MoveDrawingViewsOnSelect", &COptions::MoveDrawingViewsOnSelect, 1},
    {L"ScaleConstant", &COptions::ScaleConstant, 1},
    {L"DraftRefresh", &COptions::DraftRefresh, 1},
    {L"OptionReverse", &COptions::OptionReverse, 0},
    {L"KeepInView", &COptions::KeepInView, 0},
    {L"PartMoving", &COptions::PartMoving, 0},
    {L"Banner", &COptions::Banner, 1},
    {L"ScrollTreeViews", &COptions::ScrollTreeViews, 1},
    {L"CheckCollision", &COptions::CheckCollision, 0},
    {L"MoreAccurate", &COptions::MoreAccurate, 0},
    {L"StopOnCollision", &COptions::StopOnCollision, 0},
    {L"MenuOnTop", &COptions::MenuOnTop, 0},
};

}  // namespace

COptions::COptions() {
    SetDefaults();
    if (Load()) return;
    // Load may have overwritten some fields before it met a missing value, so the defaults are set
    // once more. The key must be created before Save, which only opens an existing one.
    SetDefaults();
    CSettingsKey::DeleteKey(HKEY_CURRENT_USER, kOptionsKey);
    CSettingsKey key;
    key.Create(HKEY_CURRENT_USER, kOptionsKey);
    key.Close();
    Save();
}

void COptions::SetDefaults() {
    for (const Field& f : kFields) this->*f.member = f.fallback;
}

bool COptions::Load() {
    CSettingsKey key;
    if (!key.Open(HKEY_CURRENT_USER, kOptionsKey)) return false;
    for (const Field& f : kFields) {
        DWORD value = 0;
        if (!key.QueryDword(f.name, &value)) return false;
        this->*f.member = static_cast<int32_t>(value);
    }
    return true;
}

bool COptions::Save() const {
    CSettingsKey key;
    if (!key.Open(HKEY_CURRENT_USER, kOptionsKey)) return false;
    for (const Field& f : kFields) key.SetDword(f.name, static_cast<DWORD>(this->*f.member));
    return true;
}
