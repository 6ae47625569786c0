// What the Acrobat plug-in uses of its host: the entry the host calls, the handshake
// record, and the host's table of calls (atoms, window wrapping, the active document
// view and its page view). Only these; the host's own plug-in interfaces hold more.
//
// Lifecycle, all on the host's user-interface thread:
// 1. The host loads the module and calls PlugInMain with its handshake version, the
//    address of the version the plug-in speaks, the address of the plug-in's setup
//    procedure, and its AcroWindowsData (the host's main window and the module instance).
// 2. The host calls the setup procedure with the version and an AcroHandshake whose
//    version and host table it has filled. The plug-in refuses (false) a version it does
//    not speak; else it fills in its name atom and its four callbacks and answers true.
// 3. The host calls exportTables, importTables, then init; the plug-in works from then on
//    on the host's thread; unload is the last call.
#pragma once
#include <windows.h>
#include <stdint.h>

#define ACRO_HANDSHAKE_VERSION 0x20000u

typedef int32_t AcroFixed;   // 16.16 fixed point
typedef struct {
    AcroFixed h, v;
} AcroFixedPoint;
typedef int16_t AcroDevCoord;   // device coordinates: pixels of the view
typedef struct {
    AcroDevCoord left, top, right, bottom;
} AcroDevRect;
typedef uint32_t AcroAtom;
typedef int32_t AcroBool;

typedef struct AcroWindowRec* AcroWindow;
typedef struct AcroDocViewRec* AcroDocView;
typedef struct AcroPageViewRec* AcroPageView;

// The zoom type of a fixed zoom factor.
#define ACRO_ZOOM_NO_VARY 0

// The host's calls the plug-in uses.
typedef struct AcroHostTable {
    uint32_t size;   // bytes of this record
    AcroAtom (*AtomFromString)(const char* name);
    // Windows: a window of the plug-in announced to the host, and its release.
    AcroWindow (*WindowFromPlatform)(HWND window);
    void (*WindowRelease)(AcroWindow window);
    // The active document view (null: none), and whether the host is in a state that
    // must not be disturbed (a modal operation).
    AcroDocView (*ActiveDocView)(void);
    AcroBool (*IsBlocked)(void);
    // The page view of a document view (null: none), and its operations.
    AcroPageView (*PageViewOf)(AcroDocView view);
    void (*PageViewPrepare)(AcroPageView page);
    void (*PageViewAperture)(AcroPageView page, AcroDevRect* aperture);
    void (*PageViewDeviceToPage)(AcroPageView page, AcroDevCoord x, AcroDevCoord y, AcroFixedPoint* point);
    void (*PageViewPageToDevice)(AcroPageView page, const AcroFixedPoint* point, AcroDevCoord* x, AcroDevCoord* y);
    AcroFixed (*PageViewGetZoom)(AcroPageView page);
    void (*PageViewZoomTo)(AcroPageView page, int32_t zoomType, AcroFixed zoom);
    // Scrolls the view so that the device point (x, y) comes to the aperture's top left.
    void (*PageViewScrollTo)(AcroPageView page, AcroDevCoord x, AcroDevCoord y);
    void (*PageViewDraw)(AcroPageView page);
    // Refreshes the host's window after a change of zoom.
    void (*RefreshAfterZoom)(void);
} AcroHostTable;

typedef AcroBool (*AcroCallback)(void);

typedef struct AcroHandshake {
    uint32_t version;              // by the host: the handshake version
    const AcroHostTable* host;     // by the host: its table of calls
    AcroAtom name;                 // by the plug-in: its name
    AcroCallback exportTables;     // by the plug-in: export its own tables
    AcroCallback importTables;     // by the plug-in: import the tables it needs
    AcroCallback init;             // by the plug-in: start
    AcroCallback unload;           // by the plug-in: the end
} AcroHandshake;

typedef AcroBool (*AcroSetupProc)(uint32_t version, AcroHandshake* handshake);

typedef struct AcroWindowsData {
    HWND mainWindow;      // the host's main window
    HINSTANCE instance;   // the plug-in module
} AcroWindowsData;

// The plug-in's entry, exported as "PlugInMain".
typedef AcroBool (*AcroPlugInMainProc)(uint32_t appHandshakeVersion, uint32_t* handshakeVersion,
                                       AcroSetupProc* setup, const AcroWindowsData* windowsData);
