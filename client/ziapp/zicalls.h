// Every entry point of the client library in the order the shim binds them (after the
// result-code variable HvtErrorVal). One line per call:
//   ZI_CALL(kind, result type, name, (parameters), (arguments), check)
// kind says what the shim's stub returns when the library cannot be loaded:
//   CODE  16, HvtErrorVal unchanged          MINUS1  -1, HvtErrorVal set to 16
//   NULLH null, HvtErrorVal set to 16        NOTHING nothing happens (no result)
//   ZERO  0                                  TEXT    null; HvtErrorVal is never copied
//   OWN   the shim writes this stub by hand
// check is what the shim tests before it calls the library (failing: result 4).
#pragma once

// Serves as the single list from which the shim generates its code: the caller passes the name of
// a macro, and that macro is expanded once per row. The shim does this three times, for the table
// of function pointers, for the binding by name and for the forwarding stubs, so the three cannot
// drift apart. Each expansion picks the columns it needs and ignores the rest. A new row therefore
// adds a pointer, a lookup and a stub at once, and the library must export that name, since one
// missing export makes the whole load fail.
#define ZI_CALLS(ZI_CALL)                                                                                       \
    ZI_CALL(CODE, int32_t, ZiBeep, (ZiHandle h, const char* pattern), (h, pattern), 1)                          \
    ZI_CALL(OWN, int32_t, ZiInitialize, (void), (), 1)                                                          \
    ZI_CALL(OWN, void, ZiTerminate, (void), (), 1)                                                              \
    ZI_CALL(MINUS1, int32_t, ZiGetNumDevices, (void), (), 1)                                                    \
    ZI_CALL(MINUS1, int32_t, ZiGetDeviceID, (ZiHandle h), (h), 1)                                               \
    ZI_CALL(MINUS1, int32_t, ZiDeviceIndex, (int32_t index), (index), 1)                                        \
    ZI_CALL(ZERO, int32_t, ZiDispatch, (ZiHandle h, void* a, void* b, void* c), (h, a, b, c), 1)                \
    ZI_CALL(NOTHING, void, ZiOpenWinInit, (ZiOpenData* open, HWND window), (open, window), 1)                      \
    ZI_CALL(NULLH, ZiHandle, ZiOpen, (const char* name, int32_t device, void* mask, int32_t mode, ZiOpenData* open), \
            (name, device, mask, mode, open), 1)                                                                \
    ZI_CALL(CODE, int32_t, ZiClose, (ZiHandle h), (h), 1)                                                       \
    ZI_CALL(NOTHING, void, ZiGetEventWinInit, (ZiEventData* data, UINT message, WPARAM wParam, LPARAM lParam),     \
            (data, message, wParam, lParam), 1)                                                                 \
    ZI_CALL(ZERO, int32_t, ZiIsHovantaEvent, (const MSG* message, ZiEventData* data), (message, data), 1)       \
    ZI_CALL(CODE, int32_t, ZiGetEvent, (ZiHandle h, int32_t flags, ZiEventData* data, struct ZiHvtEvent* event), \
            (h, flags, data, event), 1)                                                                         \
    ZI_CALL(CODE, int32_t, ZiPeekEvent, (ZiHandle h, int32_t flags, ZiEventData* data, struct ZiHvtEvent* event), \
            (h, flags, data, event), 1)                                                                         \
    ZI_CALL(CODE, int32_t, ZiRezero, (ZiHandle h), (h), 1)                                                      \
    ZI_CALL(CODE, int32_t, ZiGrabDevice, (ZiHandle h, int32_t exclusive), (h, exclusive), 1)                    \
    ZI_CALL(CODE, int32_t, ZiReleaseDevice, (ZiHandle h), (h), 1)                                               \
    ZI_CALL(MINUS1, int32_t, ZiButtonPressed, (const struct ZiHvtEvent* event), (event), 1)                     \
    ZI_CALL(MINUS1, int32_t, ZiButtonReleased, (const struct ZiHvtEvent* event), (event), 1)                    \
    ZI_CALL(CODE, int32_t, ZiSetUiMode, (ZiHandle h, int32_t mode), (h, mode), 1)                               \
    ZI_CALL(CODE, int32_t, ZiGetDevicePort, (int32_t device, void* port), (device, port), 1)                    \
    ZI_CALL(CODE, int32_t, ZiGetDriverInfo, (ZiVersionInfo* info), (info), 1)                                   \
    ZI_CALL(NOTHING, void, ZiGetLibraryInfo, (ZiVersionInfo* info), (info), 1)                                     \
    ZI_CALL(CODE, int32_t, ZiGetDeviceInfo, (ZiHandle h, ZiDeviceData* info), (h, info), 1)                     \
    ZI_CALL(TEXT, const char*, HvtErrorString, (int32_t code), (code), 1)                                       \
    ZI_CALL(CODE, int32_t, ZiSyncSendQuery, (ZiHandle h), (h), 1)                                               \
    ZI_CALL(CODE, int32_t, ZiSyncGetVersion, (ZiHandle h, int32_t* major, int32_t* minor), (h, major, minor),   \
            major && minor)                                                                                     \
    ZI_CALL(CODE, int32_t, ZiSyncGetNumberOfFunctions, (ZiHandle h, int32_t* count), (h, count), count)         \
    ZI_CALL(CODE, int32_t, ZiSyncGetFunction,                                                                   \
            (ZiHandle h, int32_t index, int32_t* function, wchar_t* name, int32_t* length),                     \
            (h, index, function, name, length), name && length && *length > 0)                                  \
    ZI_CALL(CODE, int32_t, ZiSyncGetButtonAssignment, (ZiHandle h, int32_t button, int32_t* index),             \
            (h, button, index), button != 0 && index)                                                           \
    ZI_CALL(CODE, int32_t, ZiSyncSetButtonAssignment, (ZiHandle h, int32_t button, int32_t index),              \
            (h, button, index), button != 0 && index >= -2)                                                     \
    ZI_CALL(CODE, int32_t, ZiSyncSetButtonAssignmentAbsolute, (ZiHandle h, int32_t button, int32_t function),   \
            (h, button, function), button != 0)                                                                 \
    ZI_CALL(CODE, int32_t, ZiSyncSetButtonName, (ZiHandle h, int32_t button, const wchar_t* name),              \
            (h, button, name), button != 0 && name)                                                             \
    ZI_CALL(CODE, int32_t, ZiSyncGetAxisLabel, (ZiHandle h, int32_t axis, wchar_t* label, int32_t* length),     \
            (h, axis, label, length), axis >= 1 && axis <= 6 && label && length && *length > 0)                 \
    ZI_CALL(CODE, int32_t, ZiSyncSetAxisLabel, (ZiHandle h, int32_t axis, const wchar_t* label),                \
            (h, axis, label), axis >= 1 && axis <= 6 && label)                                                  \
    ZI_CALL(CODE, int32_t, ZiSyncGetFilter, (ZiHandle h, int32_t filter, int32_t* value), (h, filter, value),   \
            filter >= 1 && filter <= 3 && value)                                                                \
    ZI_CALL(CODE, int32_t, ZiSyncSetFilter, (ZiHandle h, int32_t filter, int32_t value), (h, filter, value),    \
            filter >= 1 && filter <= 3 && value >= 0 && value <= 2)                                             \
    ZI_CALL(CODE, int32_t, ZiSyncGetOrientation, (ZiHandle h, int32_t* axes), (h, axes), axes)                  \
    ZI_CALL(CODE, int32_t, ZiSyncSetOrientation, (ZiHandle h, const int32_t* axes), (h, axes), axes)            \
    ZI_CALL(CODE, int32_t, ZiSyncGetAxesState, (ZiHandle h, int32_t* state), (h, state), state)                 \
    ZI_CALL(CODE, int32_t, ZiSyncSetAxesState, (ZiHandle h, int32_t state), (h, state), 1)                      \
    ZI_CALL(CODE, int32_t, ZiSyncSetInfoLine, (ZiHandle h, int32_t duration, const wchar_t* text),              \
            (h, duration, text), text)                                                                          \
    ZI_CALL(CODE, int32_t, ZiSyncGetScaleOverall, (ZiHandle h, float* value), (h, value), value)                \
    ZI_CALL(CODE, int32_t, ZiSyncSetScaleOverall, (ZiHandle h, float value), (h, value), 1)                     \
    ZI_CALL(CODE, int32_t, ZiSyncGetScaleTx, (ZiHandle h, float* value), (h, value), value)                     \
    ZI_CALL(CODE, int32_t, ZiSyncSetScaleTx, (ZiHandle h, float value), (h, value), 1)                          \
    ZI_CALL(CODE, int32_t, ZiSyncGetScaleTy, (ZiHandle h, float* value), (h, value), value)                     \
    ZI_CALL(CODE, int32_t, ZiSyncSetScaleTy, (ZiHandle h, float value), (h, value), 1)                          \
    ZI_CALL(CODE, int32_t, ZiSyncGetScaleTz, (ZiHandle h, float* value), (h, value), value)                     \
    ZI_CALL(CODE, int32_t, ZiSyncSetScaleTz, (ZiHandle h, float value), (h, value), 1)                          \
    ZI_CALL(CODE, int32_t, ZiSyncGetScaleRx, (ZiHandle h, float* value), (h, value), value)                     \
    ZI_CALL(CODE, int32_t, ZiSyncSetScaleRx, (ZiHandle h, float value), (h, value), 1)                          \
    ZI_CALL(CODE, int32_t, ZiSyncGetScaleRy, (ZiHandle h, float* value), (h, value), value)                     \
    ZI_CALL(CODE, int32_t, ZiSyncSetScaleRy, (ZiHandle h, float value), (h, value), 1)                          \
    ZI_CALL(CODE, int32_t, ZiSyncGetScaleRz, (ZiHandle h, float* value), (h, value), value)                     \
    ZI_CALL(CODE, int32_t, ZiSyncSetScaleRz, (ZiHandle h, float value), (h, value), 1)                          \
    ZI_CALL(CODE, int32_t, ZiSyncInvokeAbsoluteFunction, (ZiHandle h, int32_t function), (h, function),         \
            function >= 0)                                                                                      \
    ZI_CALL(CODE, int32_t, ZiSyncSetButtonState, (ZiHandle h, int32_t button, int32_t state),                   \
            (h, button, state), button != 0)                                                                    \
    ZI_CALL(CODE, int32_t, ZiGetDeviceName, (ZiHandle h, char* name), (h, name), name)                          \
    ZI_CALL(CODE, int32_t, ZiGetButtonName, (ZiHandle h, int32_t button, char* name), (h, button, name),        \
            button != 0 && name)                                                                                \
    ZI_CALL(CODE, int32_t, ZiGetDeviceImageFileName, (ZiHandle h, char* path, int32_t* length),                 \
            (h, path, length), path && length && *length > 0)                                                   \
    ZI_CALL(OWN, HICON, ZiGetCompanyIcon, (void), (), 1)                                                        \
    ZI_CALL(OWN, int32_t, ZiGetCompanyLogoFileName, (char* path, int32_t* length), (path, length),              \
            path && length && *length > 0)

// 63 entry points and the result-code variable.
#define ZI_BOUND_NAMES 64
