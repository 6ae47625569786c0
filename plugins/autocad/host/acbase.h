// What every part of the host layer shares: the host's character type, its result
// codes, the root of its objects and the system registry that names the host's
// process-wide objects.
#pragma once
#include <windows.h>
#include <stdint.h>

typedef wchar_t ACHAR;

namespace Adesk {
typedef int32_t Int32;
typedef int16_t Int16;
typedef bool Boolean;
}  // namespace Adesk

namespace Acad {
// The results of the host's object operations that this layer uses.
enum ErrorStatus {
    eOk = 0,
    eInvalidInput = 3,
    eKeyNotFound = 21,
    eDuplicateKey = 22,
    eNullObjectPointer = 24,
    eNotThatKindOfClass = 26,
    eNotOpenForWrite = 80,
};
}  // namespace Acad

// The root of the host's objects; the application also derives its reactors from it.
class AcRxObject {
public:
    virtual ~AcRxObject() {}
};

// A table of named objects owned by the host.
class AcRxDictionary : public AcRxObject {
public:
    // The object under the key, or null.
    virtual AcRxObject* at(const ACHAR* key) const = 0;
};

// The host's names for its process-wide objects in the system registry.
#define ACAD_REGISTERED_COMMANDS_ENTRY L"ACAD_REGISTERED_COMMANDS"
#define ACAD_EDITOR_ENTRY L"AcEditor"

extern "C" {
// The system registry: the host's process-wide objects by name.
AcRxDictionary* acrxSysRegistry();
}
