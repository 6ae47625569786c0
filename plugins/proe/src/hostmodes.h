// The host's modes (what ProModeCurrentGet reports: 0 Sketcher, 1 Part ... 21 NC model)
// as the button mappings see them: each has a name (its registry sub key, and the base
// of its two built-in mappings' names, "Part 1" and "Part 2"), a display name (a string
// resource) and its default tables. Every other value, and a failed query, is "Default".
// The command categories: host command identifiers grouped by what follows "ProCmd".
//
// Lifecycle: constant tables. Threads: any.
#pragma once
#include "defaulttables.h"
#include "kvolib/kvostring.h"

struct ProEModeRow {
    const _Kvo::KCHAR* name;
    UINT displayId;
    ProETable first;    // the table of "<name> 1"
    ProETable second;   // that of "<name> 2"; PROE_TABLE_COUNT: none (the base table)
};

// The row of a mode; "Default" for a value without one.
const ProEModeRow& ProEModeNames(int mode);

// The categories in their order (longer prefixes before the shorter ones they begin
// with): the prefix after "ProCmd" and the string resource of the category's name.
struct ProECategoryPrefix {
    const _Kvo::KCHAR* prefix;
    UINT textId;
};
extern const ProECategoryPrefix ProECategoryPrefixes[];
extern const int ProECategoryPrefixCount;

// The string resource of the category of a host command identifier: that of the first
// prefix that the identifier begins with after "ProCmd" (any case); 0 for none.
UINT ProECategoryOf(const _Kvo::CString& identifier);
