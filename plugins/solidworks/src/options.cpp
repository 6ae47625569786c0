/*
 * Moves the options between their fields and the registry by walking one table. Construction sets
 * the defaults and then loads; if that fails, the key is deleted, created afresh and filled with
 * the defaults. The key has to be created before Save, which only opens it.
 */
#include "options.h"
#include "regkey.h"

namespace vlnsw {

const wchar_t kSettingsKey[] = L"Software\\Marovin\\Marovin Add-In for SolidWorks";
const wchar_t kOptionsKey[] = L"Software\\Marovin\\Marovin Add-In for SolidWorks\\Options";

// Pointers to members let the same loops set, read and write every field. A new option needs a
// field, a row here and a larger size in both declarations.
const OptionRow kOptionRows[16] = {
    {L"AutoRot", 0, &COptions::AutoRot},
    {L"KeepInView", 0, &COptions::KeepInView},
    {L"Beep", 1, &COptions::Beep},
    {L"Change", 0, &COptions::Change},
    {L"ZoomToCursor", 1, &COptions::ZoomToCursor},
    {L"ScaleConstant", 1, &COptions::ScaleConstant},
    {L"MoveDrawingViewsOnSelect", 1, &COptions::MoveDrawingViewsOnSelect},
    {L"StopPartDetach", 0, &COptions::StopPartDetach},
    {L"PartMoving", 0, &COptions::PartMoving},
    {L"Banner", 1, &COptions::Banner},
    {L"ScrollTreeViews", 1, &COptions::ScrollTreeViews},
    {L"CheckCollision", 0, &COptions::CheckCollision},
    {L"MoreAccurate", 0, &COptions::MoreAccurate},
    {L"StopOnCollision", 1, &COptions::StopOnCollision},
    {L"HearClashes", 1, &COptions::HearClashes},
    {L"SmartMates", 0, &COptions::SmartMates},
};

COptions::COptions() {
    SetDefaults();
    if (Load()) return;
    // Load may have stored some values before it met the missing one: if the fifth is missing, the
    // first four are already overwritten. Setting the defaults again removes that mixture.
    SetDefaults();
    CRegKeyHandle::DeleteKey(HKEY_CURRENT_USER, kOptionsKey);
    CRegKeyHandle key;
    key.Create(nullptr, HKEY_CURRENT_USER, kOptionsKey, nullptr);
    key.Close();
    Save();
}

COptions::~COptions() { Save(); }

void COptions::SetDefaults() {
    for (const OptionRow& row : kOptionRows) this->*row.field = row.defaultValue;
}

BOOL COptions::Load() {
    CRegKeyHandle key;
    if (!key.Open(HKEY_CURRENT_USER, kOptionsKey)) return FALSE;
    for (const OptionRow& row : kOptionRows) {
        DWORD value = 0;
        if (!key.QueryDword(row.name, &value)) return FALSE;
        this->*row.field = value;
    }
    return TRUE;
}

BOOL COptions::Save() {
    CRegKeyHandle key;
    if (!key.Open(HKEY_CURRENT_USER, kOptionsKey)) return FALSE;
    for (const OptionRow& row : kOptionRows) key.SetDword(row.name, this->*row.field);
    return TRUE;
}

}  // namespace vlnsw
