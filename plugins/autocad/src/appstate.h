// The application's process-wide state: one record, created with the module, used only
// on AutoCAD's main thread (entry messages, command functions, reactor notifications,
// the message filter and the event window all run there), so nothing is locked.
//
// Each group of fields belongs to the code that sets it; the others read it.
#pragma once
#include <windows.h>
#include <stdint.h>
#include <vector>
#include "acadhost.h"

namespace acadkvo {

struct LinkRecord;
struct ViewContext;

// The settings of one drawing file and viewport. A value-initialised record is all zero
// with the rotation centre at the origin.
struct DrawingRecord {
    wchar_t name[1024];       // the drawing's file name, cut to 1023 characters
    int viewport;             // "CVPORT" when the record was made
    int navigationMode;       // 2 paper space (viewport 1), 1 model space
    int tileMode;             // "TILEMODE" when the record was made
    uint8_t automaticCentre;  // 1: the rotation centre is the extents' centre
    uint8_t motionMode;       // 1 DESKTOP (3D motion), 0 SCREEN (2D motion)
    uint8_t scalesPending;    // 1: the six axis scales are still to be sent to the driver
    uint8_t autoFire;
    uint8_t autoRegen;
    float scales[6];          // Tx, Ty, Tz, Rx, Ry, Rz
    AcGePoint3d rotationCentre;  // world coordinates
    uint8_t spare[2];
};

// The translation-only command list: entries each followed by '|', upper case, in a
// buffer whose size is its room in characters. `length` counts the characters with the
// terminator as last built; it stays when an entry is removed; below 1 the list counts
// as empty.
struct CommandList {
    std::vector<wchar_t> buffer;
    int length;
    const wchar_t* Text() const { return buffer.empty() ? L"" : buffer.data(); }
};

// A window message as remembered by the event window.
struct StoredMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct AppState {
    AppState();
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    // Start-up and shutdown.
    HWND hostMainWindow;
    HWND eventWindow;
    wchar_t appFolder[1024];   // the module's folder
    AcEditorReactor* velCmdReactor;
    AcEditorReactor* commandReactor;
    AcApDocManagerReactor* docReactor;
    uint8_t quitHandled;

    // Driver link and device identity.
    LinkRecord* linkRecord;    // null while not attached
    int deviceType;
    int attachDeviceType;
    wchar_t deviceName[64];
    int deviceButtonCount;

    // Event window.
    uint16_t driverSyncCode;   // 0 until the driver's first query
    uint8_t dialogDragging;
    int pendingViewCode;       // -1: none
    HWND helpWindow;
    int foregroundDialog;
    float scaleMirror[6];

    // Settings.
    int autoFire;
    int orbitMode;
    int orbitUp;
    int onlyVolumeModel;
    double flatnessRatio;
    int panZoom;
    CommandList commandList;

    // Drawing records: `current` is never null; before the first selection (and after
    // the records are freed) it is the start-up record, which is in no list.
    DrawingRecord startupRecord;
    DrawingRecord* current;
    std::vector<DrawingRecord*> records;

    // Motion command and loop.
    int commandActive;
    int commandStarting;
    StoredMessage storedMessage;
    int pendingButton;         // -1: none
    int filterDepth;
    int zeroMotionSeen;
    int buttonBusy;
    uint8_t motionDimension;   // 1 3D, 0 2D
    int translationOnly;
    int viewRotated;

    // View navigation.
    int rotationEnabled;       // the current record's motion mode: rotations apply
    std::vector<ViewContext*> viewContexts;   // one per drawing view, in creation order

    // Navigation hold.
    int holdKind;              // 0 none, 1 model space, 2 paper space
    int holdViewport;          // CVPORT at the begin; -1: none
    AcApDocument* holdDocument;
    AcDbObjectId holdViewportId;
    AcGsView* holdGsView;
    CView* drawingView;        // the drawing view found last
    AcDbViewport* openViewport;   // paper space: open for write during the hold
    int volumeNavigation;      // 1: through the graphics view; 0: the flat view record

    // Part moving.
    double partMoveFactor;

    // Configuration dialog.
    HWND configDialog;
    HWND sliders[6];           // Tx ... Rz, kept when the dialog is made

    // The banner's product texts, which the dialog shows, and its icon (null when missing).
    wchar_t versionText[64];
    wchar_t productName[128];
    wchar_t companyLine[256];
    wchar_t rightsLine[128];
    HICON bannerIcon;

    // Menus: the runs of velarion_toolbar.
    int toolbarRuns;
};

AppState& App();

// The maker's and the suite's names in the command-line messages.
extern const wchar_t* const kMaker;
extern const wchar_t* const kProduct;

// The module that holds the application's code and resources.
HINSTANCE ModuleInstance();

}  // namespace acadkvo
