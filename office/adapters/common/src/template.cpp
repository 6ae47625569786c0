/*
 * Holds the helpers the adapters share: axis tables, module pinning, pan-focus dispatch, zoom
 * posting and window queries. KofClassDispatched settles the pan focus first and then asks the
 * chooser which member gets the event, so the choice follows the window's class at each event.
 */
#include "kofadapters/kofadapter.h"
#include "uiseams/uiseams.h"

const int KOF_AXIS_TX[KOF_AXES] = {0}, KOF_AXIS_TY[KOF_AXES] = {1}, KOF_AXIS_TZ[KOF_AXES] = {2},
          KOF_AXIS_RX[KOF_AXES] = {3}, KOF_AXIS_RZ[KOF_AXES] = {5};
const int KOF_POSITIVE[KOF_AXES] = {1}, KOF_NEGATIVE[KOF_AXES] = {-1};
// Slots not listed are 0, which is also the number of Tx, so the table alone does not tell how
// many axes are meant.
const int KOF_AXES_TX_TZ[KOF_AXES] = {0, 2}, KOF_AXES_RZ_RX[KOF_AXES] = {5, 3};
const int KOF_POSITIVE_POSITIVE[KOF_AXES] = {1, 1}, KOF_NEGATIVE_POSITIVE[KOF_AXES] = {-1, 1};

void KofPinModuleOf(const void* address)
{
    HMODULE module = NULL;
    // With the from-address flag the name parameter is taken as an address inside the module; the
    // pin flag keeps it loaded whatever FreeLibrary calls follow.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       static_cast<const wchar_t*>(address), &module);
}

const wchar_t KOF_PAGE_CLASS[] = L"Internet Explorer_Server";

void KofClassDispatched(CKof_Plugin& plugin, const CKof_Event& event, DWORD flags, const KofChooser& choose,
                        bool keepPage)
{
    if (event.isMotionEvent()) {
        CKofWindow candidate;
        plugin.getMouseCursorPanFocus(candidate, flags);
        const CKofWindow& old = plugin.getPanFocus();
        if (keepPage && old.HasWindow() && candidate.HasWindow() && old.IsWindowClass(KOF_PAGE_CLASS) &&
            candidate.IsChild(old.m_hWnd))
            candidate = old;  // moving into a part of the page keeps the page
        // Runs before setPanFocus, while the old window is still the pan focus. When the page was
        // kept above, the handles are equal and no zero event goes out.
        if (old.HasWindow() && old.m_hWnd != candidate.m_hWnd) {
            CKofWindow ending(old);
            (plugin.*choose(ending))(CKof_Event());  // the old window ends its scrolling
        }
        plugin.setPanFocus(candidate);
    }
    if (!plugin.getPanFocus().HasWindow())
        return;
    CKofWindow focus(plugin.getPanFocus());
    (plugin.*choose(focus))(event);
    if (event.isZeroEvent() || event.isButtonEvent())
        plugin.setPanFocus(CKofWindow());
}

KofChooser KofPageOrLines(DWORD flags)
{
    // Vertical wins when both flags are given. The lambda holds its own copy of the choice, so it
    // can outlive this call.
    bool vertical = (flags & KOF_VSCROLL) != 0;
    return [vertical](const CKofWindow& window) -> KofOperation {
        if (window.IsWindowClass(KOF_PAGE_CLASS))
            return vertical ? &CKof_Plugin::autoScrollUpDown : &CKof_Plugin::autoScrollLeftRight;
        return vertical ? &CKof_Plugin::lineUpDown : &CKof_Plugin::lineLeftRight;
    };
}

void KofPostZoom(CKof_Plugin& plugin, CKof_AutomationWorker& worker, const CKof_Event& event)
{
    // The curve is applied to a copy, so the caller's event keeps its raw axis value.
    CKof_Event copy(event);
    plugin.nonLinearTransformationExp(copy, 0, 1.0);
    worker.post(copy.getAxis(0));
}

void KofCursorNudge()
{
    uiseams::UiSeams& ui = uiseams::Ui();
    POINT at = {};
    ui.GetCursorPos(&at);
    ui.SetCursorPos(at.x + 1, at.y + 1);
    // Read again, so that a movement by the user in between is not undone.
    ui.GetCursorPos(&at);
    ui.SetCursorPos(at.x - 1, at.y - 1);
}

GUITHREADINFO KofForegroundGui()
{
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof gui;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(GetForegroundWindow(), NULL), &gui)) {
        // Clears whatever a failed call may have left, so callers can test the handles for null.
        gui = GUITHREADINFO();
        gui.cbSize = sizeof gui;
    }
    return gui;
}

HWND KofActiveMdiChild(HWND client)
{
    DWORD_PTR active = 0;
    if (client == NULL || !SendMessageTimeoutW(client, WM_MDIGETACTIVE, 0, 0, SMTO_ABORTIFHUNG, KOF_ANSWER_MS, &active))
        return NULL;
    return reinterpret_cast<HWND>(active);
}
