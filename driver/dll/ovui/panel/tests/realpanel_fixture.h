// A layer object of its own with the real control panel over the en_us locale library:
// the tray, the button page, the dialogs and the frame are real hidden windows of this
// thread, driven by WM_COMMAND and BM_CLICK. The server's table records what the panel
// hands to the device display and the driver flags; the shell's open command records
// what it would open; the settings live in a registry sandbox.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "dispatch_fixture.h"

namespace ovt {

extern std::vector<std::vector<int>> g_layouts;   // display layouts sent: nine values
extern std::vector<std::wstring> g_layoutFaces;
extern std::vector<std::wstring> g_opened;        // what the shell was asked to open
extern OvCtlFlags g_flags;                        // the server's flags
// Popup menus tracked (the owner, the first item's command) and the command each returns.
struct Popup { HWND owner; UINT firstItem; };
extern std::vector<Popup> g_popups;
extern UINT g_popupAnswer;

class RealPanelTest : public DispatchTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The panel's windows for a device type (its configuration row), as the layer's
    // start-up makes them.
    void Build(int deviceType);
    // The layer's end (the windows go, the frame stores its preferences), then the
    // locale library and the tray again for the next Build; the configuration stays.
    void EndAndReload();
    HWND Frame() const { return app->PanelFrame(); }
    HWND Page() const;   // the button page inside the frame
    void Command(int id) const { SendMessageW(Frame(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    UINT MenuState(int item) const { return GetMenuState(GetMenu(Frame()), item, MF_BYCOMMAND); }
    bool Checked(int item) const { return (MenuState(item) & MF_CHECKED) != 0; }
    bool Grayed(int item) const { return (MenuState(item) & MF_GRAYED) != 0; }
    // The size of a picture of the locale library.
    SIZE PictureSize(int id) const;
    HMODULE resources = nullptr;
    OvPanel* real = nullptr;
};

// Every top-level window of this thread whose class is the dialog class and that has a
// control `id`.
HWND FindThreadDialogWith(int id);
// A script played inside a modal dialog of this thread: a timer of the thread finds the
// dialog with control `id` and runs one step per tick inside the dialog's own loop.
typedef std::function<void(HWND dialog)> DialogStep;
extern bool g_scriptOpened;   // a step ran
void StartDialogScript(int id, std::vector<DialogStep> steps);
void StopDialogScript();
template <typename F>
auto PlayInDialog(int id, std::vector<DialogStep> steps, F operation) -> decltype(operation()) {
    StartDialogScript(id, std::move(steps));
    struct Stop { ~Stop() { StopDialogScript(); } } stop;
    return operation();
}
// Steps: a control's text set; a button clicked (posted).
DialogStep SetText(int control, std::wstring text);
DialogStep Click(int id);

// A bitmap of 32-bit pixels to draw into, filled with one colour, and its pixels.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr, old = nullptr;
    uint32_t* bits = nullptr;
    int width, height;
    Canvas(int w, int h, COLORREF fill);
    explicit Canvas(HBITMAP picture);   // a copy of the picture's pixels (0 by 0 for none)
    ~Canvas();
    COLORREF Pixel(int x, int y) const;   // as a COLORREF
};

}  // namespace ovt
