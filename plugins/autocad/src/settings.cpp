/*
 * Reads and writes single registry values and fills the application state from them at start-up.
 * LoadSettings puts a default into a field first and then lets the read replace it, which relies
 * on the read methods leaving their output alone on failure. A double is stored as text, so its
 * two methods go through ReadString and WriteString.
 */
#include "settings.h"
#include <stdlib.h>
#include <strsafe.h>
#include <string.h>
#include <vector>
#include "appstate.h"
#include "cmdstate.h"

namespace acadkvo {

namespace {

// The greatest stored length of the translation-only list taken as it stands; a larger
// one counts as missing.
const DWORD kLongestCommandList = 65535;

// Reads a DWORD setting into `field`; a missing one is written with the field's value.
void ReadOrWrite(const wchar_t* name, int* field) {
    // A stored value of another type or size also counts as missing and is replaced by a DWORD.
    DWORD value = (DWORD)*field;
    if (Settings().ReadDword(name, &value)) *field = (int)value;
    else Settings().WriteDword(name, value);
}

}  // namespace

const SettingsKey& Settings() {
    static const SettingsKey key(ACADKVO_SETTINGS_KEY);
    return key;
}

HKEY SettingsKey::Open() const {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path_, 0, const_cast<wchar_t*>(L""), 0, KEY_READ | KEY_WRITE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

int SettingsKey::ReadDword(const wchar_t* name, DWORD* value) const {
    HKEY key = Open();
    if (!key) return 0;
    // The query fills a local variable, so the caller's value changes only after type and size
    // have been checked.
    DWORD type = 0, data = 0, size = sizeof data;
    LONG r = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS || type != REG_DWORD || size != sizeof data) return 0;
    *value = data;
    return 1;
}

int SettingsKey::WriteDword(const wchar_t* name, DWORD value) const {
    HKEY key = Open();
    if (!key) return 0;
    LONG r = RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

int SettingsKey::ReadString(const wchar_t* name, wchar_t* text, size_t size) const {
    if (!text || size == 0) return 0;
    HKEY key = Open();
    if (!key) return 0;
    // The first query offers 255 bytes; a larger value is read again whole.
    std::vector<BYTE> data(512, 0);
    DWORD type = 0, bytes = 255;
    LONG r = RegQueryValueExW(key, name, nullptr, &type, data.data(), &bytes);
    if (r == ERROR_MORE_DATA) {
        // bytes now holds the size the value needs; 300 gives a zeroed buffer of 602 bytes, with
        // room for a terminator the stored value may lack.
        data.assign(((size_t)bytes + 1) * 2, 0);
        bytes = (DWORD)data.size();
        r = RegQueryValueExW(key, name, nullptr, &type, data.data(), &bytes);
    }
    RegCloseKey(key);
    if (r != ERROR_SUCCESS || type != REG_SZ) return 0;
    const wchar_t* value = reinterpret_cast<const wchar_t*>(data.data());
    const size_t stored = bytes / sizeof(wchar_t);
    // The copy ends at the stored length, at size - 1 or at a zero, whichever comes first: 100
    // stored characters read into 64 places give 63 and a terminator.
    size_t n = 0;
    while (n < stored && n + 1 < size && value[n]) ++n;
    memcpy(text, value, n * sizeof(wchar_t));
    text[n] = 0;
    return 1;
}

int SettingsKey::WriteString(const wchar_t* name, const wchar_t* text) const {
    HKEY key = Open();
    if (!key) return 0;
    // The size is in bytes and counts the terminator: three letters give 8.
    LONG r = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                            (DWORD)((wcslen(text) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

int SettingsKey::ReadDouble(const wchar_t* name, double* value) const {
    wchar_t text[64];
    if (!ReadString(name, text, 64)) return 0;
    *value = _wtof(text);
    return 1;
}

int SettingsKey::WriteDouble(const wchar_t* name, double value) const {
    wchar_t text[512] = {};
    // The text has a sign and six decimals, so 100.0 becomes +100.000000 and finer fractions are
    // rounded away.
    StringCchPrintfW(text, 512, L"%+lf", value);
    return WriteString(name, text);
}

int SettingsKey::Create() const {
    HKEY key = Open();
    if (!key) return 0;
    RegCloseKey(key);
    return 1;
}

void InitSettingsKey() { Settings().Create(); }

void LoadSettings() {
    AppState& app = App();
    app.autoFire = 1;
    ReadOrWrite(L"AutoFire", &app.autoFire);
    int autoRegen = app.current->autoRegen;   // read, and written when missing; not kept
    ReadOrWrite(L"AutoRegen", &autoRegen);
    app.orbitMode = 0;
    ReadOrWrite(L"OrbitMode", &app.orbitMode);
    app.orbitUp = 0;
    // Orbit Up starts switched off whatever the last session stored.
    Settings().WriteDword(L"OrbitUp", 0);
    app.onlyVolumeModel = 1;
    ReadOrWrite(L"OnlyVolumeModel", &app.onlyVolumeModel);
    app.flatnessRatio = 100.0;
    if (!Settings().ReadDouble(L"OnlyVolumeModelParameter", &app.flatnessRatio))
        Settings().WriteDouble(L"OnlyVolumeModelParameter", app.flatnessRatio);
    app.panZoom = 0;
    ReadOrWrite(L"UseAcadPanZoom", &app.panZoom);
    app.panZoom = 0;

    // The default list comes first because its length is what gets written when no usable length
    // is stored.
    SetDefaultCommandList();
    DWORD length = 0;
    if (Settings().ReadDword(kCommandListLengthValue, &length) && length <= kLongestCommandList) {
        // A stored length of 1000 gives 1256 zeroed characters.
        app.commandList.buffer.assign((size_t)length + 256, 0);
        app.commandList.length = (int)length;
    } else {
        Settings().WriteDword(kCommandListLengthValue, (DWORD)app.commandList.length);
    }
}

void FreeCommandList() {
    CommandList& list = App().commandList;
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<wchar_t>().swap(list.buffer);
    list.length = 0;
}

}  // namespace acadkvo
