// The office core's entry points and the records that cross them, as the office
// connection module calls them.
//
// Order: OvPxyInit once (a stored copy of the callbacks is taken); then OvPxyIsValidHdl
// for candidate windows and OvPxySendEvent for every device event, in any interleaving;
// OvPxyCloseHdl with the core's hidden window (which the host learned through
// registerWindow) and/or OvPxyTerm at the end. All on one thread, the host's: it owns the
// core's hidden window, whose registered messages arrive there too.
//
// Words that hold a handle or a callback are pointer-sized: 32 bits in the x86 build (the
// records' historic layout), 64 bits in the x64 build. The event and the two records the
// host fills keep their 32-bit fields in both builds.
#pragma once
#include <windows.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef UINT_PTR OvPxyHostHandle;

typedef struct OvPxyDeviceInfo {
    BYTE leading[128];
    INT32 deviceType;
    BYTE trailing[20];
} OvPxyDeviceInfo;

typedef struct OvPxyHostVersion {
    INT32 major;
    INT32 minor;
    INT32 build;
    BYTE rest[256];
} OvPxyHostVersion;

// Every callback uses the standard Windows calling convention; any slot may be null.
typedef void(WINAPI* OvPxyLogFn)(const wchar_t* text);
// Stores 0 in *error on success; its own result is not used.
typedef int(WINAPI* OvPxyRegisterWindowFn)(OvPxyHostHandle host, const wchar_t* application, HWND window,
                                          INT32* error);
typedef int(WINAPI* OvPxyGetDeviceInfoFn)(HWND window, OvPxyDeviceInfo* info);  // 0: success
typedef int(WINAPI* OvPxyGetHostVersionFn)(OvPxyHostVersion* version);        // 0: success

// size: of the whole record in bytes (the full record: six words). A size below that
// leaves the later slots null; a first word of 0x10000 or more is the older form of the
// record, without a size word: it starts with the log callback.
typedef struct OvPxyHostCallbacks {
    UINT_PTR size;
    OvPxyLogFn log;
    OvPxyRegisterWindowFn registerWindow;
    OvPxyGetDeviceInfoFn getDeviceInfo;
    void* reserved;
    OvPxyGetHostVersionFn getHostVersion;
} OvPxyHostCallbacks;

typedef struct OvPxyEvent {
    INT32 type;  // 1 buttons, 2 motion, 4 motion stopped; others are ignored
    INT32 unused[2];
    INT32 pressed;   // bit n: button n went down
    INT32 released;  // bit n: button n went up
    INT32 axes[6];   // Tx, Ty, Tz, Rx, Ry, Rz
} OvPxyEvent;

// Attaches the axis-mapping page to a window created from dialog template 176; 1.
typedef int(WINAPI* OvPxyDialogFactory)(HWND window);

typedef struct OvPxyProxyInfo {
    UINT_PTR size;
    UINT_PTR version;  // 1
    OvPxyDialogFactory createDialog;
    UINT_PTR zero;
    HWND window;  // the hidden window
} OvPxyProxyInfo;

typedef struct OvPxyNonlinearInfo {
    INT32 size;  // 12
    INT32 linear;
    float exponent;
} OvPxyNonlinearInfo;

#ifdef __cplusplus
#ifndef _WIN64
static_assert(sizeof(OvPxyHostCallbacks) == 24, "callbacks record: six 32-bit words");
static_assert(sizeof(OvPxyProxyInfo) == 20, "proxy information: five 32-bit words");
#else
static_assert(sizeof(OvPxyHostCallbacks) == 48, "callbacks record: six pointer-sized words");
static_assert(sizeof(OvPxyProxyInfo) == 40, "proxy information: five pointer-sized words");
#endif
static_assert(sizeof(OvPxyEvent) == 44, "event: eleven 32-bit ints");
static_assert(sizeof(OvPxyDeviceInfo) == 152 && offsetof(OvPxyDeviceInfo, deviceType) == 128, "device information");
static_assert(sizeof(OvPxyHostVersion) == 268, "host version");
static_assert(sizeof(OvPxyNonlinearInfo) == 12, "nonlinear information");
#endif

// Exports, by name and at these ordinals.
void WINAPI OvPxyInit(OvPxyHostHandle host, const OvPxyHostCallbacks* callbacks);  // @1
int __cdecl OvPxyTerm(void);                                                         // @2: 1
int WINAPI OvPxySendEvent(HWND target, const OvPxyEvent* event);                     // @3: 0
int WINAPI OvPxyIsValidHdl(HWND window);                                             // @4: 1 when served
const wchar_t** WINAPI OvPxyGetInfo(const wchar_t** text);                           // @5
int WINAPI OvPxyCloseHdl(HWND window);                                               // @6: 1 when closed
void __cdecl OvPxyServiceRequest(void);                                              // @7

#ifdef __cplusplus
}
#endif
