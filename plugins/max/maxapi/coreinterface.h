// The host's core interface as the plug-in uses it: its main window, the command panel's
// rollup pages, view redraws and view commands, the active viewport, the action manager,
// dialog registration, and the colour manager. The host owns every object here; all
// calls come on the host's user-interface thread.
#pragma once
#include "actiontable.h"

// The redraw flags of an interactive change: its start, a step and its end.
const DWORD REDRAW_BEGIN = 1;
const DWORD REDRAW_INTERACTIVE = 2;
const DWORD REDRAW_END = 4;

// View types of a viewport.
enum ViewType {
    VIEW_LEFT = 0, VIEW_RIGHT, VIEW_TOP, VIEW_BOTTOM, VIEW_FRONT, VIEW_BACK,
    VIEW_PERSP_USER, VIEW_ISO_USER, VIEW_CAMERA, VIEW_GRID, VIEW_NONE, VIEW_TRACK,
    VIEW_SPOT, VIEW_SHAPE, VIEW_SCHEMATIC, VIEW_RENDER
};

class ViewExp {
public:
    virtual int GetViewType() = 0;
    virtual BOOL IsPerspView() = 0;
    virtual HWND GetHWnd() = 0;

protected:
    virtual ~ViewExp() {}
};

// The utility panel's interface handed to BeginEditParams; opaque to the plug-in.
class IUtil;

class Interface {
public:
    virtual HWND GetMAXHWnd() = 0;
    virtual IActionManager* GetActionManager() = 0;
    // A rollup page made from the dialog template in the command panel; its window.
    virtual HWND AddRollupPage(HINSTANCE instance, const MCHAR* dialog, DLGPROC proc, const MCHAR* title,
                               LPARAM param, DWORD flags, int category) = 0;
    virtual void DeleteRollupPage(HWND page) = 0;
    virtual TimeValue GetTime() = 0;
    virtual void RedrawViews(TimeValue time, DWORD flags) = 0;
    // Runs one of the host's numbered commands.
    virtual void ExecuteMAXCommand(int id) = 0;
    // The active viewport; release it with ReleaseViewport.
    virtual ViewExp* GetActiveViewport() = 0;
    virtual void ReleaseViewport(ViewExp* view) = 0;
    // A modeless dialog gets the host's dialog handling (keys) while registered.
    virtual void RegisterDlgWnd(HWND window) = 0;
    virtual int UnRegisterDlgWnd(HWND window) = 0;

protected:
    virtual ~Interface() {}
};

// The host's user-interface colours by number.
class IColorManager {
public:
    virtual COLORREF GetColor(int id) = 0;

protected:
    virtual ~IColorManager() {}
};

// Host library: the core interface and the colour manager.
Interface* GetCOREInterface();
IColorManager* ColorMan();
