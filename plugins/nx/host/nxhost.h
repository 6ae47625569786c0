/* What the NX plug-in reads of NX's own records, declared by the plug-in itself: only
   the members it uses, at the places NX puts them. NX hands these records to the
   plug-in's callbacks; they belong to NX and live at least until the callback returns.
   Texts are 8-bit, in the ANSI code page.

   The 64-bit layout is NX's; the 32-bit build has the natural layout of the same
   declarations. Both are checked below. Plain C, usable from C and C++. */
#ifndef NXHOST_H
#define NXHOST_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Kinds of menu nodes. */
enum {
    NX_MENU_GROUP = 0,   /* its children belong to the level it sits in */
    NX_MENU_CASCADE = 1, /* a submenu */
    NX_MENU_BUTTON = 2   /* a push button: a command */
};

/* One node of an application's menu tree. */
typedef struct NXMenuNode {
    struct NXMenuNode* next;        /* next sibling; null ends the level */
    void* reserved;                 /* not read */
    struct NXMenuNode* firstChild;  /* null: none */
    const char* name;               /* the menubar button name, e.g. "UG_FILE_OPEN" */
    const char* label;              /* may be null */
    int kind;                       /* NX_MENU_* */
} NXMenuNode;

/* The record of the application NX switched to. */
typedef struct NXApplicationRecord {
    void* reserved[2];              /* not read */
    NXMenuNode* menuRoot;           /* the application's menu tree; may be null */
    const char* name;               /* e.g. "UG_APP_MODELING" */
    const char* label;              /* may be null */
} NXApplicationRecord;

#ifdef __cplusplus
}
#endif

#if defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L)
#ifdef __cplusplus
#define NXHOST_ASSERT static_assert
#else
#define NXHOST_ASSERT _Static_assert
#endif
#ifdef _WIN64
NXHOST_ASSERT(offsetof(NXMenuNode, firstChild) == 16 && offsetof(NXMenuNode, name) == 24 &&
                  offsetof(NXMenuNode, label) == 32 && offsetof(NXMenuNode, kind) == 40,
              "NX's 64-bit menu node");
NXHOST_ASSERT(offsetof(NXApplicationRecord, menuRoot) == 16 && offsetof(NXApplicationRecord, name) == 24 &&
                  offsetof(NXApplicationRecord, label) == 32,
              "NX's 64-bit application record");
#else
NXHOST_ASSERT(offsetof(NXMenuNode, firstChild) == 8 && offsetof(NXMenuNode, name) == 12 &&
                  offsetof(NXMenuNode, label) == 16 && offsetof(NXMenuNode, kind) == 20,
              "the 32-bit menu node");
NXHOST_ASSERT(offsetof(NXApplicationRecord, menuRoot) == 8 && offsetof(NXApplicationRecord, name) == 12 &&
                  offsetof(NXApplicationRecord, label) == 16,
              "the 32-bit application record");
#endif
#undef NXHOST_ASSERT
#endif

#endif
