// The application's settings: values under one per-user registry key, read (or written
// with their defaults) once at start-up into the application state; the commands that
// change a value write it at once. Every operation opens the key (creating it when
// missing), makes one value access and closes it again; a failure answers 0 and leaves
// the outputs as they were. Main thread only.
#pragma once
#include <windows.h>
#include <stddef.h>

namespace acadkvo {

#define ACADKVO_SETTINGS_KEY L"Software\\Marovin\\AutoCAD261\\Velarion"

class SettingsKey {
public:
    explicit SettingsKey(const wchar_t* path) : path_(path) {}

    // Creates the key when it is missing.
    int Create() const;

    int ReadDword(const wchar_t* name, DWORD* value) const;
    int WriteDword(const wchar_t* name, DWORD value) const;
    // A REG_SZ value into text: at most size - 1 characters, cut there and terminated.
    int ReadString(const wchar_t* name, wchar_t* text, size_t size) const;
    int WriteString(const wchar_t* name, const wchar_t* text) const;
    int ReadDouble(const wchar_t* name, double* value) const;
    // The value as "%+lf" text.
    int WriteDouble(const wchar_t* name, double value) const;

private:
    HKEY Open() const;
    const wchar_t* path_;
};

// The application's key.
const SettingsKey& Settings();

// Creates the key once (the module does it when it is loaded).
void InitSettingsKey();
// Start-up: every value into the application state, a missing one written with its default.
void LoadSettings();
// Shutdown: releases the translation-only command list.
void FreeCommandList();

}  // namespace acadkvo
