// The strings of a module's version resource, as the add-ins' About texts show them.
//
// Lifecycle: construct over a loaded module (any thread), then Get each string; the
// object keeps its own copy of the resource, so the module may go after construction.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace comkit {

class VersionStrings {
public:
    explicit VersionStrings(HMODULE module);

    // A string of block 040904b0 ("FileVersion", "LegalCopyright", ...); false when the
    // module has no version resource or the block lacks the string.
    bool Get(const wchar_t* name, std::wstring* text) const;

private:
    std::vector<BYTE> block_;   // VerQueryValueW works on a writable copy
};

}  // namespace comkit
