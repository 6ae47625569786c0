// What the UI layer core calls on the control panel. The panel's dialogs implement this
// interface; the core never reaches past it, so the real dialogs replace the basic
// frame below (and tests put a recording stand-in in its place) without changes to it.
#pragma once
#include <windows.h>
#include "tlconfig.h"

class OvPanel {
public:
    virtual ~OvPanel() = default;
    // Lays the panel out for the device and creates its windows (frame, button page,
    // Motion settings, Orientation, remove and instructions dialogs) with the tray
    // window as parent; true when the windows exist.
    virtual bool CreateWindows(HINSTANCE resources, HWND trayWindow, int deviceRow) = 0;
    virtual HWND FrameWindow() const = 0;      // null before the windows exist
    virtual void ShowFrame() = 0;              // normal size
    virtual void HideFrame() = 0;
    virtual void BringFrameToFront() = 0;
    virtual void DestroyFrame() = 0;
    // Hides the large and the small Motion settings dialogs and the Orientation dialog.
    virtual void HideSettingsDialogs() = 0;
    // Instructions dialog: the configuration's lines, then shown.
    virtual void ShowInstructions(const TlStringList& lines, bool dontShowAgain) = 0;
    // Application box of the button page and the remove dialog's list.
    virtual void ResetApplicationBox() = 0;
    virtual int AddApplication(const wchar_t* name, const wchar_t* path, HICON icon, bool enabled) = 0;
    virtual void AddRemovableConfiguration(const wchar_t* name) = 0;
    virtual int SelectApplication(const wchar_t* name) = 0;    // -1 when not in the box
};

// A panel of the frame window alone (template 105 of the resource library, or a plain
// window when the library has none), used until the full control panel is built.
OvPanel* CreateBasicPanel();
