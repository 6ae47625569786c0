// The add-in's sixteen on/off settings, kept per user in the registry below
// kOptionsKey (HKEY_CURRENT_USER), one REG_DWORD per field under the field's name.
//
// Lifecycle: built with the main add-in object, which loads them (a missing key or value
// rewrites the whole key with the defaults); saved by the property sheet's OK and the
// settings export, reloaded by the import. Host user-interface thread only.
#pragma once
#include <windows.h>
#include <stdint.h>

class COptions {
public:
    static const wchar_t kOptionsKey[];

    // Loads; when that fails, the defaults are set and written to a fresh key.
    COptions();
    virtual ~COptions() = default;

    // True when all sixteen values were read; fields read before a missing value keep
    // what was read, the others their previous values.
    bool Load();
    // Writes all sixteen values to the existing key; false when it cannot be opened.
    bool Save() const;
    // Every field to its default (nothing is written).
    void SetDefaults();

    int32_t AutoRot;
    int32_t Beep;
    int32_t Change;
    int32_t ZoomToCursor;
    int32_t MoveDrawingViewsOnSelect;
    int32_t ScaleConstant;
    int32_t DraftRefresh;
    int32_t OptionReverse;
    int32_t KeepInView;
    int32_t PartMoving;
    int32_t Banner;
    int32_t ScrollTreeViews;
    int32_t CheckCollision;
    int32_t MoreAccurate;
    int32_t StopOnCollision;
    int32_t MenuOnTop;
};
