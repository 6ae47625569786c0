/*
 * Routes message boxes and popup menus through two replaceable process-wide pointers, which start
 * at the system versions and return to them when null is set.
 */
#include "uiprompt.h"

namespace {
class SystemPrompt : public UiPrompt {
public:
    int Message(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) override {
        return MessageBoxW(owner, text, caption, style);
    }
};
SystemPrompt g_system;
UiPrompt* g_prompt = &g_system;

UINT SystemTrackPopup(HMENU menu, UINT flags, int x, int y, HWND owner) {
    // TPM_RETURNCMD makes the call return the chosen command instead of posting WM_COMMAND to the
    // owner.
    return (UINT)TrackPopupMenu(menu, flags | TPM_RETURNCMD, x, y, 0, owner, nullptr);
}
OvTrackPopupFn g_trackPopup = SystemTrackPopup;
}  // namespace

UiPrompt& UiCurrentPrompt() { return *g_prompt; }
void UiSetPrompt(UiPrompt* prompt) { g_prompt = prompt ? prompt : &g_system; }
void OvSetTrackPopup(OvTrackPopupFn fn) { g_trackPopup = fn ? fn : SystemTrackPopup; }
UINT OvTrackPopup(HMENU menu, UINT flags, int x, int y, HWND owner) { return g_trackPopup(menu, flags, x, y, owner); }
