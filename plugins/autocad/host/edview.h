// The host's drawing views (the windows that show a drawing) and what the application
// asks of the current one: its window, the id of the current viewport entity, and a
// view record made the current view.
#pragma once
#include <windows.h>
#include "acbase.h"
#include "dbobjects.h"

// A window of the host that shows a drawing; the host owns it.
class CView {
public:
    HWND GetSafeHwnd() const { return m_hWnd; }
    HWND m_hWnd;
};

extern "C" {
// The drawing view the user works in, or null.
CView* acedGetAcadDwgView();
// The viewport entity of the current viewport; the null id when there is none.
AcDbObjectId acedGetCurViewportObjectId();
// The view record becomes the view of the viewport (null: the current one).
Acad::ErrorStatus acedSetCurrentView(AcDbViewTableRecord* view, AcDbViewport* viewport);
}
