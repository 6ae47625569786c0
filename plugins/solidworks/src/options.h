// COptions: the add-in's 16 on/off options, each a REG_DWORD of its own name under
// HKEY_CURRENT_USER\Software\Marovin\Marovin Add-In for SolidWorks\Options.
//
// Lifecycle: construction loads them (a key missing any value is reset to the defaults
// and written again); Save writes them; destruction saves. The add-in object holds one,
// on the host's user-interface thread.
#pragma once
#include <windows.h>

namespace vlnsw {

// The add-in's settings tree under HKEY_CURRENT_USER and its options key.
extern const wchar_t kSettingsKey[];
extern const wchar_t kOptionsKey[];

class COptions {
public:
    COptions();
    virtual ~COptions();
    COptions(const COptions&) = delete;
    COptions& operator=(const COptions&) = delete;

    // TRUE when the key opened and all 16 values were read, in table order; each value
    // is kept as soon as it is read, the first one missing ends the load with FALSE.
    BOOL Load();
    // TRUE when the key opened; writes all 16 values in table order.
    BOOL Save();
    void SetDefaults();

    DWORD AutoRot;
    DWORD KeepInView;
    DWORD Beep;
    DWORD Change;
    DWORD ZoomToCursor;
    DWORD ScaleConstant;
    DWORD MoveDrawingViewsOnSelect;
    DWORD StopPartDetach;
    DWORD PartMoving;
    DWORD Banner;
    DWORD ScrollTreeViews;
    DWORD CheckCollision;
    DWORD MoreAccurate;
    DWORD StopOnCollision;
    DWORD HearClashes;
    DWORD SmartMates;
};

// One option: its value name, its default and its field.
struct OptionRow {
    const wchar_t* name;
    DWORD defaultValue;
    DWORD COptions::*field;
};
extern const OptionRow kOptionRows[16];

}  // namespace vlnsw
