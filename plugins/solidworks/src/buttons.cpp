// Button records matched to the catalog, assignments from the panel and the driver, and
// what a press and a release do.
#include <windows.h>
#include <commctrl.h>
#include "commands.h"
#include "swapp.h"
#include "uiseams/uiseams.h"

namespace vlnsw {

namespace {

// Keeps the button records in step with the command catalog and turns presses into host actions.
// Resolve matches a record by text or driver code and fills in the id and kind that ExecuteButton
// later switches on. SetDriverAssignment stores through SetButtonAssignment, which also informs
// the driver link. A press and its release are separate calls, and a key stays down between them.
const DWORD kHelpCommand = 34100;

// Only the part behind the last backslash becomes the name: group "Menu", a newline and
// "File\Open" give "Menu" and "Open". Text without a newline becomes the name whole, with an empty
// group.
void SplitText(const std::wstring& text, std::wstring* group, std::wstring* name) {
    const size_t newline = text.find(L'\n');
    if (newline == std::wstring::npos) {
        group->clear();
        *name = text;
        return;
    }
    *group = text.substr(0, newline);
    const std::wstring rest = text.substr(newline + 1);
    const size_t level = rest.rfind(L'\\');
    *name = level == std::wstring::npos ? rest : rest.substr(level + 1);
}

void SendKey(DWORD key, bool up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = static_cast<WORD>(key);
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    input.ki.dwExtraInfo = static_cast<ULONG_PTR>(GetMessageExtraInfo());
    uiseams::Ui().SendInput(1, &input, sizeof input);
}

}  // namespace

// Walks the catalog in group order, so a later match can overwrite an earlier one. A record with
// code 0 is compared by its full text; one with a driver code is compared by code alone and so
// picks up a renamed function's new text. Records that match nothing keep what they hold.
void CCommands::Resolve(bool notify) {
    for (const CToolsList& group : groups_) {
        for (const CToolCommand& command : group.commands) {
            const std::wstring text = group.name + L"\n" + command.name;
            for (int t = 1; t <= 3; ++t) {
                ButtonRecord* table = Table(t);
                for (int b = 1; b <= kButtons; ++b) {
                    ButtonRecord& record = table[b];
                    if (record.code == 0) {
                        if (record.text == text) {
                            record.id = command.id;
                            record.kind = group.kind;
                            record.code = command.code;
                        } else if (record.id == command.id && IsToolbarKind(group.kind)) {
                            record.text = text;
                            record.kind = group.kind;
                            record.code = command.code;
                        }
                    } else if (command.code == record.code) {
                        record.text = text;
                        record.id = command.id;
                        record.kind = group.kind;
                    }
                }
            }
        }
    }
    if (notify && owner_) owner_->SendButtonLabels();
}

void CCommands::SetButtonAssignment(int docType, int button, DWORD id, const std::wstring& group,
                                    const std::wstring& name, CommandKind kind) {
    ButtonRecord* table = Table(docType);
    // Only buttons 1 to 15 are stored here, although the tables run to 21.
    if (!table || button < 1 || button >= 16 || !owner_) return;
    ButtonRecord& record = table[button];
    record.id = id;
    record.text = group + L"\n" + name;
    record.kind = kind;
    record.code = kind == kKindDriver ? DriverCodeOf(id) : 0;
    if (CVlnObj* link = owner_->Link()) {
        // The name is read back from the record, so the record has to be written first. A driver
        // function goes to the link as an empty name plus its id.
        link->SetButtonName(button, kind == kKindDriver ? std::wstring() : GetButtonAssignment(docType, button).name);
        link->SetButtonAssignment(button, kind == kKindDriver ? id : 0);
    }
}

ButtonAssignment CCommands::GetButtonAssignment(int docType, int button) {
    ButtonAssignment out;
    ButtonRecord* table = Table(docType);
    if (!table || button < 0 || button > kButtons) return out;
    const ButtonRecord& record = table[button];
    SplitText(record.text, &out.group, &out.name);
    out.kind = record.kind;
    out.id = record.id;
    out.function = record.kind == kKindDriver ? record.id : 0;
    // A driver-group text that still has no kind has not been matched to a function in the
    // catalog.
    if (out.group == kDriverGroup && record.kind == kKindNone) out.name = L"<Unavailable: " + out.name + L">";
    return out;
}

// The call for button 21 has to come last, since it resolves the tables and sends the labels.
// Function 0 resets a record only if the driver had assigned one before: 12 followed by 0 does,
// while 0 after 0 leaves a panel choice alone.
int CCommands::SetDriverAssignment(int docType, int button, int function) {
    if (button < 1 || button > kButtons) return 0;
    const DWORD previous = driverAssignments_[button];
    driverAssignments_[button] = static_cast<DWORD>(function);
    if (function != 0) {
        for (const CToolCommand& command : functions_.commands) {
            if (command.id == static_cast<DWORD>(function)) {
                SetButtonAssignment(docType, button, command.id, kDriverGroup, command.name, kKindDriver);
                break;
            }
        }
    } else if (previous != 0) {
        SetButtonAssignment(docType, button, 0, std::wstring(), std::wstring(), 1);
    }
    if (button != kButtons) return 0;
    Resolve(true);
    return 1;
}

int CCommands::ExecuteButton(int docType, int button) {
    HWND main = owner_ ? owner_->HostMainWindow() : nullptr;
    if (!owner_ || !main || !IsWindowEnabled(main)) return 0;
    // Buttons 30 and 31 lie outside the tables, so they are handled before the range check below.
    if (button == 30) {
        owner_->ToggleMapping();
        return 1;
    }
    if (button == 31) {
        PostMessageW(main, WM_COMMAND, kHelpCommand, 0);
        return 1;
    }
    ButtonRecord* table = Table(docType);
    if (!table || button < 1 || button >= 22) return 0;
    const ButtonRecord& record = table[button];
    switch (record.kind) {
    case kKindNone: return 0;
    case kKindKey: SendKey(record.id, false); break;
    case kKindMenu: PostMessageW(main, WM_COMMAND, record.id, 0); break;
    case kKindTool: owner_->RunTool(static_cast<int>(record.id)); break;
    case kKindDriver: break;
    default:
        if (IsToolbarKind(record.kind)) {
            HWND toolbar = reinterpret_cast<HWND>(static_cast<intptr_t>(record.kind));
            // The handle may outlive its toolbar, so window and button state are checked before
            // posting. The press answers 1 even when nothing is posted.
            if (IsWindow(toolbar) && SendMessageW(toolbar, TB_ISBUTTONENABLED, record.id, 0))
                PostMessageW(main, WM_COMMAND, record.id, 0);
        }
        break;
    }
    return 1;
}

// Unlike a press, a release does not look at the main window, so a key pressed before a dialog
// disabled it still comes up.
int CCommands::ReleaseButton(int docType, int button) {
    ButtonRecord* table = Table(docType);
    if (!table || button < 1 || button >= 22) return 0;
    if (table[button].kind == kKindKey) SendKey(table[button].id, true);
    return 1;
}

}  // namespace vlnsw
