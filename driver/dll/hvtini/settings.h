// Internal helpers of the settings library: the per-process key path and the
// setter and getter patterns that every export follows.
#pragma once
#include <windows.h>
#include <stdint.h>
#include "hvtini.h"

namespace hvtini {

enum : uint32_t { kOk = 0, kFailed = 1, kBadArgument = 4 };

// The key every export works below; set at attach, extended by OvInitSetCurrentApp.
extern wchar_t g_keyPath[HVT_KEY_PATH_CHARS];
void ResetKeyPath();

// Opens g_keyPath (and subkey, when given) below the hive for all access, creating
// what is missing. Returns false when neither works. The caller closes *key.
bool OpenOrCreate(HKEY hive, const wchar_t* subkey, HKEY* key);
// Opens g_keyPath (and subkey) below the hive for reading.
bool OpenForRead(HKEY hive, const wchar_t* subkey, HKEY* key);

// Setter pattern: 0 written, 1 failure.
uint32_t WriteText(HKEY hive, const wchar_t* subkey, const wchar_t* name, const wchar_t* text);
uint32_t WriteInt(HKEY hive, const wchar_t* subkey, const wchar_t* name, int32_t value);
uint32_t WriteHex(HKEY hive, const wchar_t* name, uint32_t value);
uint32_t WriteFloat(HKEY hive, const wchar_t* name, float value);

// Getter pattern: 0 read, 1 key or value missing. A text is cut to fit and always
// terminated (length in characters, at least 1).
uint32_t ReadText(HKEY hive, const wchar_t* subkey, const wchar_t* name, wchar_t* buffer, int32_t length);
uint32_t ReadInt(HKEY hive, const wchar_t* subkey, const wchar_t* name, int32_t* value);
uint32_t ReadHex(HKEY hive, const wchar_t* name, uint32_t* value);
uint32_t ReadFloat(HKEY hive, const wchar_t* name, float* value);
// The value from the key below an open key; false when missing or not a text.
bool QueryText(HKEY key, const wchar_t* name, wchar_t* buffer, int32_t length);

// Values kept by an administrator in HKLM with a private fall-back in HKCU.
uint32_t WriteIntMachineFirst(const wchar_t* name, int32_t value);
uint32_t ReadIntUserFirst(const wchar_t* name, int32_t* value);

// Copies at most length-1 characters and terminates (length >= 1).
void CopyText(wchar_t* dst, int32_t length, const wchar_t* src);
// Upper-cases every letter in place.
void UpperCase(wchar_t* text);

}  // namespace hvtini
