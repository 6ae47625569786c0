// The settings library: installation, device and user settings of the suite in the
// registry below "software\Marovin\Tarnvik" (HKLM and HKCU). Callers bind the exports
// by ordinal (the number after each name). Results: 0 success, 1 failure, 4 bad argument,
// unless a comment says otherwise.
#pragma once
#include <windows.h>
#include <stdint.h>
#include "hvtcall.h"

// The path carries no root, so the same string serves under HKLM and HKCU, and the root is passed
// separately, as in OvInitOpenHvtKey. On 64-bit Windows a 32-bit process is redirected to a
// separate view of HKLM\software unless it asks for the 64-bit view, so the two builds can see
// different machine-wide values.
#define HVT_SETTINGS_KEY L"software\\Marovin\\Tarnvik"
// Parent of HVT_SETTINGS_KEY. Neither string is built from the other, so a change to the shared
// prefix has to be made in both.
#define HVT_MAKER_KEY L"software\\Marovin"
// The settings path takes 24 characters plus the terminator, which leaves 235 of the 260 for a
// separator and subkey.
#define HVT_KEY_PATH_CHARS 260
// The comm-port getters copy at most this many characters, terminator included: the
// port field of the device description.
#define HVT_COMM_PORT_CHARS 128

// Wide twin of OvLocaleInfo, used by ordinal 51. The fields have the same order but not the same
// offsets: code starts at byte 1024 here and at 512 in the narrow record, so one can't be cast to
// the other.
typedef struct OvLocaleInfoW {
    wchar_t name[512];   // English name of the language
    // Holds at most seven characters and the terminator. The default has a lower-case country
    // part, so an exact comparison with "en_US" doesn't match it.
    wchar_t code[8];     // "ll_CC", default "en_us"
    int32_t localeId;    // -1 when unknown
} OvLocaleInfoW;

typedef struct OvLocaleInfo {
    char name[512];
    char code[8];
    int32_t localeId;
} OvLocaleInfo;

// 512 * 2 + 8 * 2 + 4 = 1044 bytes, and 512 + 8 + 4 = 524 for the narrow record. Neither holds a
// pointer or padding, so the sizes agree on both targets.
static_assert(sizeof(OvLocaleInfoW) == 1044, "OvLocaleInfoW layout");
static_assert(sizeof(OvLocaleInfo) == 524, "OvLocaleInfo layout");

#ifdef __cplusplus
extern "C" {
#endif

// Failure is negative here, and a result of 1 is a device number, not the general failure code.
int32_t OVAPI OvInitAddDevice(const wchar_t* commPort, const wchar_t* deviceString, int32_t deviceType);  // 1: new number 1..4, -1 failure
uint32_t OVAPI OvInitGetHomeDir(char* home, int32_t homeLen, char* version, int32_t versionLen);          // 2
// Returns a count, not a result code: 1 means one device. A result of 0 doesn't tell a missing
// value from a stored zero.
int32_t OVAPI OvInitGetNumDevices(void);                                                                 // 3: the number, 0 when missing
// stringLen covers deviceString only. commPort has no length of its own, so its buffer must have
// room for HVT_COMM_PORT_CHARS characters.
uint32_t OVAPI OvInitGetDevInfo(int32_t n, char* commPort, char* deviceString, int32_t stringLen, int32_t* type);  // 4
uint32_t OVAPI OvInitGetCurrentLocale(OvLocaleInfo* info);                                               // 5
uint32_t OVAPI OvInitSetHomeDir(const wchar_t* path);                                                    // 6
uint32_t OVAPI OvInitSetVersion(const wchar_t* text);                                                    // 7
uint32_t OVAPI OvInitSetDevInfo(int32_t n, const wchar_t* commPort, const wchar_t* deviceString, int32_t deviceType);  // 8
// Takes the narrow record, although the string setters around it take wide text; there is no wide
// counterpart.
uint32_t OVAPI OvInitSetCurrentLocale(const OvLocaleInfo* info);                                         // 9
uint32_t OVAPI OvInitClean(void);                                                                        // 10
uint32_t OVAPI OvInitGetCurrentUser(char* buffer, int32_t length);                                       // 11
uint32_t OVAPI OvInitGetCurrentConfig(char* buffer, int32_t length);                                     // 12
uint32_t OVAPI OvInitSetCurrentConfig(const wchar_t* fileName, int32_t length);                          // 13
// Coordinates can be negative on a monitor left of or above the primary one, so judge failure by
// the result, not by the values.
uint32_t OVAPI OvInitGetWndCoordinate(int32_t window, int32_t* x, int32_t* y);                           // 14
uint32_t OVAPI OvInitSetWndCoordinate(int32_t window, int32_t x, int32_t y);                             // 15
uint32_t OVAPI OvInitGetCurrentApp(char* buffer, int32_t length);                                        // 16
uint32_t OVAPI OvInitSetCurrentApp(const wchar_t* suffix);                                               // 17
// exeName isn't const, so the library is free to write to it: pass a writable array, not a string
// literal. The same holds for ordinals 19, 55, 60 and 61.
uint32_t OVAPI OvInitGetCurrentConfigEx(char* exeName, char* buffer, int32_t length);                    // 18
uint32_t OVAPI OvInitSetCurrentConfigEx(wchar_t* exeName, const wchar_t* fileName, int32_t length);      // 19
uint32_t OVAPI OvInitOpenHvtKey(HKEY root, HKEY* key, uint32_t readOnly);                                // 20
uint32_t OVAPI OvInitCreateHvtKey(HKEY root, HKEY* key);                                                 // 21
uint32_t OVAPI OvInitSetValue(HKEY key, const wchar_t* name, const wchar_t* text);                       // 22
uint32_t OVAPI OvInitSetKeepOnTop(int32_t value);                                                        // 23
// The result reports success as 0 and the setting arrives through value, so testing the result as
// a boolean tests for failure.
uint32_t OVAPI OvInitGetKeepOnTop(int32_t* value);                                                       // 24
uint32_t OVAPI OvInitSetDisplayAtStartup(int32_t value);                                                 // 25
uint32_t OVAPI OvInitGetDisplayAtStartup(int32_t* value);                                                // 26
uint32_t OVAPI OvInitSetQuickTipEnabled(int32_t value);                                                  // 27
uint32_t OVAPI OvInitGetQuickTipEnabled(int32_t* value);                                                 // 28
uint32_t OVAPI OvInitSetLinear(int32_t value);                                                           // 29
uint32_t OVAPI OvInitGetLinear(int32_t* value);                                                          // 30
// Here the getter has the lower ordinal, while pairs 23 to 30 put the setter first. Binding by
// ordinal checks no types, so a swapped pair would pass an integer where a pointer is expected.
uint32_t OVAPI OvInitGetDisableBeeps(int32_t* value);                                                    // 31
uint32_t OVAPI OvInitSetDisableBeeps(int32_t value);                                                     // 32
uint32_t OVAPI OvInitGetDisableLEDs(int32_t* value);                                                     // 33
uint32_t OVAPI OvInitSetDisableLEDs(int32_t value);                                                      // 34
// WINAPI, unlike the OVAPI exports: in the 32-bit build the callee removes the 12 bytes of
// arguments, so calling it through a cdecl pointer unbalances the stack.
int32_t WINAPI UninstInitialize(HWND window, HANDLE instance, LONG reserved);                            // 35: 0, or -1 without KvoSrv.exe
int32_t WINAPI UninstUnInitialize(HWND window, HANDLE instance, LONG reserved);                          // 36
uint32_t OVAPI OvInitSetSearchWarnOpt(int32_t value);                                                    // 37
uint32_t OVAPI OvInitGetSearchWarnOpt(int32_t* value);                                                   // 38
uint32_t OVAPI OvInitSetDeadBand(int32_t value);                                                         // 39
uint32_t OVAPI OvInitGetDeadBand(int32_t* value);                                                        // 40
uint32_t OVAPI OvInitSetCapturedKeysEnabled(int32_t value);                                              // 41
uint32_t OVAPI OvInitGetCapturedKeysEnabled(int32_t* value);                                             // 42
// The pointer type used for the call must say float: x64 passes it in a floating-point register,
// where an integer prototype would not put it.
uint32_t OVAPI OvInitSetNonlinearFactor(float value);                                                    // 43
uint32_t OVAPI OvInitGetNonlinearFactor(float* value);                                                   // 44
uint32_t OVAPI OvInitSetUSBDataRate(int32_t value);                                                      // 45
uint32_t OVAPI OvInitGetUSBDataRate(int32_t* value);                                                     // 46
uint32_t OVAPI OvInitSetAutoSave(int32_t value);                                                         // 47
uint32_t OVAPI OvInitGetAutoSave(int32_t* value);                                                        // 48
// The wide getters don't sit beside their narrow twins: 2 pairs with 49, 4 with 50, 5 with 51, 11
// with 52, 12 with 53, 16 with 54 and 18 with 55.
uint32_t OVAPI OvInitGetHomeDirW(wchar_t* home, int32_t homeLen, wchar_t* version, int32_t versionLen);  // 49
uint32_t OVAPI OvInitGetDevInfoW(int32_t n, wchar_t* commPort, wchar_t* deviceString, int32_t stringLen, int32_t* type);  // 50
uint32_t OVAPI OvInitGetCurrentLocaleW(OvLocaleInfoW* info);                                             // 51
uint32_t OVAPI OvInitGetCurrentUserW(wchar_t* buffer, int32_t length);                                   // 52
uint32_t OVAPI OvInitGetCurrentConfigW(wchar_t* buffer, int32_t length);                                 // 53
uint32_t OVAPI OvInitGetCurrentAppW(wchar_t* buffer, int32_t length);                                    // 54
uint32_t OVAPI OvInitGetCurrentConfigExW(wchar_t* exeName, wchar_t* buffer, int32_t length);             // 55
uint32_t OVAPI OvInitSetLogLevel(uint32_t mask);                                                         // 56
uint32_t OVAPI OvInitGetLogLevel(uint32_t* mask);                                                        // 57
uint32_t OVAPI OvInitSetLogFileW(const wchar_t* path);                                                   // 58
// No length is passed, so a shorter buffer can't be detected. 260 wide characters are 520 bytes,
// the size of logFile in OvCtlFlags.
uint32_t OVAPI OvInitGetLogFileW(wchar_t* buffer);                                                       // 59: buffer of 260 characters
uint32_t OVAPI OvInitSetDisabledConfigsW(wchar_t* name, const wchar_t* text);                            // 60
uint32_t OVAPI OvInitGetDisabledConfigsW(wchar_t* name, wchar_t* buffer, int32_t length);                // 61
uint32_t OVAPI OvInitSetLCDLayout(uint32_t layout);                                                      // 62
uint32_t OVAPI OvInitGetLCDLayout(uint32_t* layout);                                                     // 63
// Ordinal 64 is not declared here, so take ordinals from the trailing numbers, not by counting
// declarations.
uint32_t OVAPI OvInitGetCatiaLocaleNumber(int32_t* value);                                               // 65

#ifdef __cplusplus
}
#endif
