// The device list below HKLM: "NumDevices" and the keys "Device 1" to "Device 4".
#include "settings.h"
#include <cwchar>
#include <cstdio>

using namespace hvtini;

namespace {

// Bounds the search for a free number in OvInitAddDevice.
const int kMaxDevices = 4;

// The array reference fixes the buffer at 32 characters, enough for the prefix and any 32-bit
// number; 3 gives "Device 3".
void DeviceKeyName(int32_t n, wchar_t (&name)[32]) {
    swprintf(name, 32, L"Device %ld", static_cast<long>(n));
}

bool SetText(HKEY key, const wchar_t* name, const wchar_t* text) {
    return OvInitSetValue(key, name, text) == kOk;
}

// Numbers are stored as decimal text, which OvInitGetDevInfoW turns back with wcstol. The longest,
// -2147483648, takes 12 characters with its terminator.
bool SetNumber(HKEY key, const wchar_t* name, int32_t value) {
    wchar_t text[16];
    swprintf(text, 16, L"%ld", static_cast<long>(value));
    return SetText(key, name, text);
}

}  // namespace

// Takes the lowest number whose key cannot be opened: with only "Device 1" present the new device
// becomes 2. When all four keys open, n stays 0 and the result is -1.
extern "C" int32_t OVAPI OvInitAddDevice(const wchar_t* commPort, const wchar_t* deviceString, int32_t deviceType) {
    if (!commPort || !*commPort || !deviceString) return kBadArgument;
    HKEY key;
    if (!OpenOrCreate(HKEY_LOCAL_MACHINE, nullptr, &key)) return -1;
    int32_t n = 0;
    for (int32_t i = 1; i <= kMaxDevices && !n; ++i) {
        wchar_t name[32];
        DeviceKeyName(i, name);
        HKEY existing;
        // The key is opened only to learn that it exists, so the handle is closed at once.
        if (RegOpenKeyExW(key, name, 0, KEY_READ, &existing) == ERROR_SUCCESS) RegCloseKey(existing);
        else n = i;
    }
    if (!n || !SetNumber(key, L"NumDevices", n)) { RegCloseKey(key); return -1; }
    wchar_t name[32];
    DeviceKeyName(n, name);
    HKEY device;
    if (RegCreateKeyExW(key, name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &device, nullptr) !=
        ERROR_SUCCESS) {
        RegCloseKey(key);
        return -1;
    }
    bool ok = SetNumber(key, L"NumDevices", n) && SetText(device, L"Comm Port", commPort) &&
              SetText(device, L"Device String", deviceString) && SetNumber(device, L"Device Type", deviceType);
    RegCloseKey(device);
    RegCloseKey(key);
    return ok ? n : -1;
}

// A count that cannot be read is reported as 0, the same as an empty list.
extern "C" int32_t OVAPI OvInitGetNumDevices(void) {
    int32_t n = 0;
    return ReadInt(HKEY_LOCAL_MACHINE, nullptr, L"NumDevices", &n) == kOk ? n : 0;
}

// Creates the device key when it is missing, and leaves "NumDevices" alone. The chain stops at the
// first failed write; values stored before it remain.
extern "C" uint32_t OVAPI OvInitSetDevInfo(int32_t n, const wchar_t* commPort, const wchar_t* deviceString,
                                           int32_t deviceType) {
    if (n < 1 || !commPort || !*commPort || !deviceString) return kBadArgument;
    wchar_t name[32];
    DeviceKeyName(n, name);
    HKEY device;
    if (!OpenOrCreate(HKEY_LOCAL_MACHINE, name, &device)) return kFailed;
    bool ok = SetText(device, L"Comm Port", commPort) && SetText(device, L"Device String", deviceString) &&
              SetNumber(device, L"Device Type", deviceType);
    RegCloseKey(device);
    return ok ? kOk : kFailed;
}

// The port is cut to HVT_COMM_PORT_CHARS characters: the callers hand the port field
// of their device description.
extern "C" uint32_t OVAPI OvInitGetDevInfoW(int32_t n, wchar_t* commPort, wchar_t* deviceString, int32_t stringLen,
                                            int32_t* type) {
    if (n < 1 || !commPort || !deviceString || !type || stringLen < 1) return kBadArgument;
    *type = 0;
    // Type and name get their defaults before the key is opened, so they are set even when the
    // device is missing. The port is not touched in that case.
    CopyText(deviceString, stringLen, L"Unknown");
    wchar_t name[32];
    DeviceKeyName(n, name);
    HKEY device;
    if (!OpenForRead(HKEY_LOCAL_MACHINE, name, &device)) return kFailed;
    bool ok = QueryText(device, L"Comm Port", commPort, HVT_COMM_PORT_CHARS);
    // The query stands before "&& ok" so that the name is read even when the port was not.
    ok = QueryText(device, L"Device String", deviceString, stringLen) && ok;
    wchar_t typeText[512];
    // Text that does not start with a number gives type 0 and still counts as read.
    if (QueryText(device, L"Device Type", typeText, 512)) *type = static_cast<int32_t>(wcstol(typeText, nullptr, 10));
    else ok = false;
    RegCloseKey(device);
    return ok ? kOk : kFailed;
}
