// The host's core interface as the plug-in uses it: its main window, the command panel's
// rollup pages, view redraws and view commands, the viewports, the action manager,
// dialog registration, the colour manager, and for navigation the selection, the
// transform settings, time and animation, and node creation. The host owns every object
// here; all calls come on the host's user-interface thread.
#pragma once
#include "actiontable.h"
#include "scene.h"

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

// A viewport's graphics window.
class GraphicsWindow {
public:
    // The projection, the camera's world transform (invTM), perspective, near and far planes.
    virtual void getCameraMatrix(float mat[4][4], Matrix3* invTM, int* perspective, float* hither, float* yon) = 0;

protected:
    virtual ~GraphicsWindow() {}
};

class ViewExp {
public:
    virtual int GetViewType() = 0;
    virtual BOOL IsPerspView() = 0;
    virtual HWND GetHWnd() = 0;
    // The camera or spot light node the viewport looks through; null when none.
    virtual INode* GetViewCamera() = 0;
    virtual void SetViewCamera(INode* camera) = 0;
    virtual INode* GetViewSpot() = 0;
    virtual void SetViewSpot(INode* spot) = 0;
    // The view matrix: world to view.
    virtual void GetAffineTM(Matrix3& tm) = 0;
    // Perspective views: the field of view (radians); orthographic ones: the zoom.
    virtual float GetFOV() = 0;
    virtual float GetFocalDist() = 0;
    // The width of the view in world units at a world point's depth.
    virtual float GetVPWorldWidth(const Point3& point) = 0;
    virtual GraphicsWindow* getGW() = 0;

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

    // --- the viewports
    // The viewport of a window (null when the window is none); release it with ReleaseViewport.
    virtual ViewExp* GetViewport(HWND window) = 0;
    virtual void SetActiveViewport(HWND window) = 0;
    // Nonzero while view commands must come with the viewports' layout held (the calls below).
    virtual BOOL IsViewportLayoutLocked() = 0;
    virtual void DisableSceneRedraw() = 0;
    virtual void EnableSceneRedraw() = 0;
    virtual void SuspendEditing() = 0;
    virtual void ResumeEditing() = 0;

    // Puts the host into one of its standard command modes (202 the view's own orbit).
    virtual void PushStdCommandMode(int mode) = 0;

    // --- the selection and the transform settings
    virtual int GetSelNodeCount() = 0;
    virtual INode* GetSelNode(int index) = 0;
    // The reference coordinate system: 0 view, 1 screen, 2 world, 3 parent, 4 local, 5 grid ...
    virtual int GetRefCoordSys() = 0;
    // The transform centre: 0 pivots, 1 the selection's, 2 the coordinate system's.
    virtual int GetCoordCenter() = 0;
    // The transform axis of a node: where and how it turns under the current settings.
    virtual Matrix3 GetTransformAxis(INode* node, int subIndex) = 0;
    // Transforms of several nodes go about each node's own axes.
    virtual BOOL GetNodeAxisMode() = 0;
    virtual void SetNodeAxisMode(BOOL on) = 0;

    // --- time and animation
    virtual void SetTime(TimeValue t, BOOL redraw = TRUE) = 0;
    virtual Interval GetAnimRange() = 0;
    virtual int GetTicksPerFrame() = 0;
    // Auto-key animation is on.
    virtual BOOL InAnimateMode() = 0;
    virtual void SetAnimateButtonState(BOOL on) = 0;

    // --- nodes
    virtual Object* CreateInstance(SClass_ID superClass, Class_ID id) = 0;
    virtual INode* CreateObjectNode(Object* object) = 0;
    virtual void DeleteNode(INode* node, BOOL redraw = TRUE) = 0;
    // The host's flag word of node creation.
    virtual DWORD GetCreationFlags() = 0;
    virtual void SetCreationFlags(DWORD flags) = 0;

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
