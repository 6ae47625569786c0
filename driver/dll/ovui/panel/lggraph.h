// The response-curve graph `LgGraph` of the large Motion settings form: it takes the
// place of the form's picture control and draws the curve of the layer's current
// precision and overall speed with the zero zone hatched around the origin. It keeps
// nothing of its own and reads the layer's values at every paint.
//
// Lifecycle and threads: a member of the large form, bound when the form opens and
// unbound when the control's window goes. Painted on the form's thread (the server's).
#pragma once
#include <windows.h>
#include "panelhost.h"
#include "uiwin.h"

class LgGraph : public UiControl {
public:
    explicit LgGraph(OvPanelHost& host) : host_(host) {}
    // Draws the graph into `dc` over `area` (the control's client rectangle when painted).
    void Draw(HDC dc, const RECT& area);

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) override;

private:
    OvPanelHost& host_;
};
