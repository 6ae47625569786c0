// The panel frame alone: the frame dialog of the resource library (a plain window when
// the library has no such template), hidden until the panel is shown.
#include "hvtini.h"
#include "ovuiapp.h"
#include "panel.h"
#include "uiwin.h"

namespace {

const int kFrameTemplate = 105;

class FrameWindow : public UiWindow {
protected:
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) override {
        // Closing the frame hides the panel; the layer destroys it at shut-down.
        if (message == WM_CLOSE || (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL)) {
            ShowWindow(Hwnd(), SW_HIDE);
            *handled = true;
            return TRUE;
        }
        return UiWindow::OnMessage(message, wParam, lParam, handled);
    }
};

class BasicPanel : public OvPanel {
public:
    bool CreateWindows(HINSTANCE resources, HWND trayWindow, int) override {
        if (frame_.Exists()) return true;
        if (!frame_.CreateDialogFrom(resources, kFrameTemplate, trayWindow) &&
            !frame_.CreatePlain(L"Tarnvik", WS_OVERLAPPEDWINDOW, trayWindow))
            return false;
        // The user's beep and auto-save preferences, as the frame reads them when it opens
        // (a value that cannot be read keeps the layer's default).
        int32_t value = 0;
        if (owner_ && OvInitGetDisableBeeps(&value) == 0) owner_->Model().beepsDisabled = value;
        if (owner_ && OvInitGetAutoSave(&value) == 0) owner_->Model().autoSave = value;
        return true;
    }
    HWND FrameWindow() const override { return frame_.Hwnd(); }
    void ShowFrame() override { frame_.Show(SW_SHOWNORMAL); }
    void HideFrame() override { frame_.Show(SW_HIDE); }
    void BringFrameToFront() override { if (frame_.Exists()) SetForegroundWindow(frame_.Hwnd()); }
    void DestroyFrame() override { frame_.Destroy(); }
    void HideSettingsDialogs() override {}
    void ShowInstructions(const TlStringList&, bool) override {}
private:
    ::FrameWindow frame_;
};

}  // namespace

OvPanel* CreateBasicPanel() { return new BasicPanel; }
