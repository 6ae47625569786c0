/*
 * Fills the instructions dialog and passes its clicks on: the box writes to the current
 * configuration, and the two buttons call the panel host. Clicks without a case of their own go on
 * to UiWindow.
 */
#include "instructions.h"
#include <string>
#include "hvtsrvres.h"

namespace {
const int kStandardHelp = 57670;   // the help command every dialog may receive
}

bool CInstructions::Create(HINSTANCE resources) { return CreateDialogFrom(resources, IDD_INSTRUCTIONS, nullptr); }

void CInstructions::SetInstructionsText(const TlStringList& pieces, bool dontShowAgain) {
    std::wstring text;
    // A null list or null pieces add nothing, so the text may end up empty.
    for (int i = 0; i < pieces.count && pieces.items; ++i)
        if (pieces.items[i]) text += pieces.items[i];
    SetDlgItemTextW(Hwnd(), IDC_INSTRUCTIONS_TEXT, text.c_str());
    CheckDlgButton(Hwnd(), IDC_INSTRUCTIONS_DONT_SHOW, dontShowAgain ? BST_CHECKED : BST_UNCHECKED);
}

INT_PTR CInstructions::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        *handled = true;
        switch (LOWORD(wParam)) {
        case IDC_INSTRUCTIONS_DONT_SHOW: OnDontShowAgain(); return TRUE;
        case IDC_INSTRUCTIONS_HELP:
        case kStandardHelp: OnHelp(); return TRUE;
        case IDC_INSTRUCTIONS_OPEN_PANEL: OnOpenPanel(); return TRUE;
        default: break;
        }
    }
    return UiWindow::OnMessage(message, wParam, lParam, handled);
}

void CInstructions::OnDontShowAgain() {
    // Without a current configuration the click changes nothing. Otherwise a checked box stores
    // TL_SHOW_NEVER and a cleared one TL_SHOW_TRUE, directly in the configuration the model holds.
    TlConfig* config = host_.Model().Config().Get();
    if (!config) return;
    config->showInstructions =
        IsDlgButtonChecked(Hwnd(), IDC_INSTRUCTIONS_DONT_SHOW) == BST_CHECKED ? TL_SHOW_NEVER : TL_SHOW_TRUE;
}

void CInstructions::OnHelp() { host_.LaunchKvoHelp(); }

void CInstructions::OnOpenPanel() { host_.ShowPanel(); }
