// The host's command-line calls: system variables in result buffers, printing on the
// command line, and prompts that wait for the user's answer. Results are the RT codes
// below.
//
// Points travel as ads_point (three doubles): acedGetPoint asks the user for one in the
// UCS; acedTrans converts one between coordinate systems named by result buffers of type
// RTSHORT (0 world, 1 UCS, 2 display).
//
// A result buffer made with acutNewRb is released with acutRelRb, which also releases a
// text the host put into it; acedGetVar fills the buffer's type and value (a text of the
// host's own allocation).
#pragma once
#include <stddef.h>
#include "acbase.h"

// Results.
#define RTNONE 5000
#define RTNORM 5100
#define RTERROR (-5001)
#define RTCAN (-5002)
#define RTREJ (-5003)
// Value types of a result buffer.
#define RTREAL 5001
#define RTPOINT 5002
#define RTSHORT 5003
#define RTSTR 5005
#define RT3DPOINT 5009
#define RTLONG 5010

typedef double ads_real;
// A point of three coordinates (a 2D point leaves the third alone).
typedef ads_real ads_point[3];
// The host's name of an entity or a selection set.
typedef INT_PTR ads_name[2];

union ads_u_val {
    double rreal;
    double rpoint[3];
    short rint;
    ACHAR* rstring;
    int32_t rlong;
};

struct resbuf {
    resbuf* rbnext;
    short restype;
    ads_u_val resval;
};

extern "C" {
// A zeroed result buffer of the type.
resbuf* acutNewRb(int type);
// Releases the chain and the texts in it.
int acutRelRb(resbuf* chain);
// The value of a system variable: RTNORM, or RTERROR for an unknown name.
int acedGetVar(const ACHAR* name, resbuf* result);
int acedSetVar(const ACHAR* name, const resbuf* value);
// printf on the command line, with the Windows meaning of the conversions (%s: a wide text).
int acutPrintf(const ACHAR* format, ...);
// Shows the prompt and waits for a text: RTNORM with the answer (at most size - 1
// characters, terminated), RTCAN when cancelled. allowSpaces 0: a space ends the answer.
int acedGetString(int allowSpaces, const ACHAR* prompt, ACHAR* result, size_t size);
// Shows the prompt and waits for a point (basePoint null: no rubber band): RTNORM with
// the point, RTNONE when the user pressed Enter, RTCAN when cancelled.
int acedGetPoint(const ads_point basePoint, const ACHAR* prompt, ads_point result);
// point from the system `from` to the system `to`; displacement 1: a vector (no origin).
int acedTrans(const ads_point point, const resbuf* from, const resbuf* to, int displacement, ads_point result);
// The function code the running command was registered with.
int acedGetFunCode();
// Runs a command at once: its words as (RTSTR, text) pairs, the list ended by RTNONE.
int acedCommand(int type, ...);
// The first file of the name on AutoCAD's support search path: RTNORM with its full path
// (at most size - 1 characters, terminated), RTERROR when there is none.
int acedFindFile(const ACHAR* name, ACHAR* result, size_t size);
// Whether a menu group of the name is loaded (any case).
bool acedIsMenuGroupLoaded(const ACHAR* group);
// The viewports of the screen written to the viewport table.
int acedVports2VportTableRecords();
// The host's heap.
void* acad_malloc(size_t bytes);
void acad_free(void* memory);
}
