// Result codes shared by the device layers, the transports, the UI layer and the client side.
#pragma once
#include <stdint.h>

typedef uint32_t HvtErrorCode;

enum {
    HVT_OK = 0,                      // "No error."
    HVT_FAILED = 1,                  // "Error -- function failed."
    HVT_INVALID_HANDLE = 2,          // "Invalid Tarnvik handle."
    HVT_INVALID_DEVICE = 3,          // "Invalid device ID."
    HVT_INVALID_ARGUMENT = 4,        // "Invalid argument value."
    HVT_EVENT = 5,                   // "Event is a Tarnvik event."
    HVT_EVENT_SKIP = 6,              // "Event is a Tarnvik event but it should be skipped."
    HVT_NOT_AN_EVENT = 7,            // "Event is not a Tarnvik event."
    HVT_DRIVER_NOT_RUNNING = 8,      // "Tarnvik driver is not running or has been restarted."
    HVT_DRIVER_NOT_RESPONDING = 9,   // "Tarnvik driver is not responding."
    HVT_UNSUPPORTED = 10,            // "The function is unsupported by this version of the library."
    HVT_NOT_INITIALIZED = 11,        // "Tarnvik input library has not been initialized."
    HVT_WRONG_DRIVER = 12,           // "Tarnvik driver is incorrect for this Tarnvik version."
    HVT_INTERNAL = 13,               // "Internal Tarnvik error."
    HVT_UNKNOWN_PROTOCOL = 14,       // "The transport protocol is unknown."
    HVT_NO_MEMORY = 15,              // "Unable to allocate enough memory."
    HVT_LIBRARY_MISSING = 16,        // a library that must be loaded is missing
    HVT_DEVICE_NOT_OPEN = 17,        // the device is not open or could not be opened
    HVT_NOT_FOUND = 18,
    HVT_DEVICE_UNSUPPORTED = 19,     // the device model is no longer supported
    HVT_BUFFER_TOO_SMALL = 20,
    HVT_BAD_SYNC_HASH = 21,
    HVT_ALREADY_CONNECTED = 22,      // already connected on a preferred protocol
};

// Answers of the shared-memory transport beyond the shared codes.
enum {
    HVT_SHM_SHORT_REQUEST = -13,     // request shorter than its fields
    HVT_SHM_BAD_REQUEST = -14,       // request code outside the protocol
    HVT_SHM_NO_ANSWER = -16,         // no answer produced, or the application's ring full
};

// Text id of a code's text in the server's own string table (codes 0 to 15).
#define HVT_ERROR_TEXT_ID(code) (70 + (code))
