/* The calls the NX plug-in makes into NX, declared by the plug-in itself: NX's C calls by
   their names, and C entry points of the plug-in's own for what it takes from NX's C++
   libraries (the object library's session and information window, the fit of the work
   view). The plug-in finds every call by name among the exports of the host process's
   program when `ufsta` runs; a call the host lacks fails like a refused one.

   Results: NX's C calls answer 0 on success. The plug-in's own entry points answer 0 on
   success and otherwise a nonzero host error with its text in the NXHostError record
   (NX reports these as exceptions, which this plug-in cannot catch across the host's
   frames). Texts are 8-bit, in the ANSI code page.

   Threads: NX's user-interface thread only. Plain C, usable from C and C++. */
#ifndef NXCALLS_H
#define NXCALLS_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A menubar action: NX calls it when the user picks a button bound to its name. The
   arguments are NX's and not used; the result is 0. */
typedef int (*NXActionCallback)(void* widget, void* clientData, void* callData);

/* One entry of a table of menubar actions; a record with all three members null ends it. */
typedef struct NXActionRecord {
    const char* name;
    NXActionCallback callback;
    void* clientData;
} NXActionRecord;

struct NXApplicationRecord;

/* What the plug-in hands NX's 3D-device support. */
typedef void (*NXApplicationCallbackFn)(struct NXApplicationRecord* application);
typedef int (*NXButtonCallbackFn)(int button, int pressed, char* buffer); /* buffer: 1024 bytes */
typedef void (*NXEmptyCallbackFn)(void);

typedef struct NXActionInterface {
    int version;                          /* 1 */
    int reserved;                         /* 0 */
    NXApplicationCallbackFn application;
    NXButtonCallbackFn button;
    NXEmptyCallbackFn unused;
} NXActionInterface;

/* The size of the button callback's buffer. */
#define NX_BUTTON_BUFFER_SIZE 1024

/* A host error's text. */
typedef struct NXHostError {
    char text[512];
} NXHostError;

/* What a fit of the work view came to. */
enum {
    NX_FIT_NO_SESSION = 0,
    NX_FIT_NO_WORK_PART = 1,
    NX_FIT_NO_WORK_VIEW = 2,
    NX_FIT_DONE = 3
};

/* NX's calls, by these names. */
typedef int (*UF_MB_add_actions_fn)(const NXActionRecord* table);
typedef int (*UF_MB_ask_button_id_fn)(const char* name, int* id);
typedef int (*UF_MB_set_button_sensitivity_fn)(int id, int sensitive);
typedef int (*UF_UI_display_url_fn)(const char* url);
typedef int (*UF_ask_application_module_fn)(int* module);

/* The plug-in's own entry points, by these names. */
typedef int (*KvoNXSessionIsInitialized_fn)(int* initialized, NXHostError* error);
typedef int (*KvoNXSessionInitialize_fn)(NXHostError* error);
typedef int (*KvoNXSessionTerminate_fn)(NXHostError* error);
/* Opens the information window, then writes the text into it. */
typedef int (*KvoNXInfoWindowWrite_fn)(const char* text, NXHostError* error);
/* Fits the session's work part's work view; *outcome gets NX_FIT_*. */
typedef int (*KvoNXFitWorkView_fn)(int* outcome, NXHostError* error);

#ifdef __cplusplus
}
#endif

#if defined(__cplusplus) && defined(_WIN64)
static_assert(offsetof(NXActionInterface, application) == 8 && offsetof(NXActionInterface, button) == 16 &&
                  offsetof(NXActionInterface, unused) == 24,
              "NX's 64-bit action interface");
#endif

#endif
