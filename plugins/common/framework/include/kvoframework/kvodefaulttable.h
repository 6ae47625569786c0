// Building a plug-in's factory button tables (the default tables its mappings start from,
// kvobuttonmapping.h) from short descriptions: each default names a driver function, a
// host command identifier, a built-in command of the plug-in (kind tag and item id), or
// nothing. No default carries a name: the plug-in's catalogue or the driver names it when
// a mapping loads the table.
//
// Lifecycle: plain functions; a plug-in builds its tables once at module load. Any thread.
#pragma once
#include "kvorecords.h"

// A driver function (fn not 0), a host command (command not null), a built-in (kind and
// item), or nothing (all 0).
struct KvoDefault {
    int fn;
    const char* command;
    int kind;
    int item;
};

inline CKvoCommand KvoDefaultCommand(const KvoDefault& d)
{
    if (d.fn != 0)
        return CKvoCommand(CKvoFunction(d.fn, _Kvo::CString()));
    if (d.command != nullptr) {
        const _Kvo::CString command(d.command);
        return CKvoCommand(command, KVO_T(""));
    }
    return CKvoCommand(d.item, d.kind, KVO_T(""));
}

// Fills table[0 .. count]: the first own defaults, the rest from shared (shared[0] is the
// default of element own), then the end element.
inline void KvoFillDefaultTable(CKvoCommand* table, const KvoDefault* own, int ownCount, const KvoDefault* shared,
                                int count)
{
    for (int b = 0; b < count; ++b)
        table[b] = KvoDefaultCommand(b < ownCount ? own[b] : shared[b - ownCount]);
    table[count] = CKvoCommand(-1, -1, KVO_T(""));
}
