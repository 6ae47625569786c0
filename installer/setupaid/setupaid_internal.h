// Declarations shared by the library's own sources; nothing here is exported.
#pragma once
#include "setupaid.h"

namespace setupaid {

using Wow64QueryFn = BOOL(WINAPI*)(HANDLE, PBOOL);
extern Wow64QueryFn wow64Query;

struct Version {
    unsigned long major = 0;
    unsigned long minor = 0;
    unsigned long build = 0;
};
// Reads "major.minor.build"; any single character separates the parts and parts
// missing at the end of the text are 0. Never fails.
Version ParseVersionTriple(const char* text);
// True when installed >= wanted, major first, then minor, then build.
bool AtLeast(const Version& installed, const Version& wanted);

// Fields of an installer progress record ("1: t 2: n 3: n 4: n").
struct ProgressFields {
    int type = 0;
    int field2 = 0;
    int field3 = 0;
    int field4 = 0;
};
// Fields of an installer common-data record ("1: t 2: n ...").
struct CommonFields {
    int type = 0;
    int field2 = 0;
};
// Both parsers split the text in place: give them a writable copy.
bool ParseProgressFields(char* text, ProgressFields* out);
bool ParseCommonDataFields(char* text, CommonFields* out);

}  // namespace setupaid
