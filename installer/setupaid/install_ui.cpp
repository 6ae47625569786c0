// Silent installation of a package with its progress shown in the caller's dialog.
#include "setupaid_internal.h"
#include <commctrl.h>
#include <string.h>
#include <string>

namespace {

// Runs a package installation with the installer's own interface off and turns its messages into
// changes of the caller's dialog. The exported call stores the dialog's window handles in the
// variables below, registers the handler and starts the installer, which calls the handler while
// it works. Progress and common-data records are parsed from a copy and then applied to the bar or
// the cancel button. The variables and the registration outlive the call, so a later installation
// begins with the state the last records left.
const int kActionTextItem = 1450;
const int kProgressBarItem = 1500;
const int kCancelButtonItem = IDCANCEL;
// Every message up to show-dialog except files-in-use, which the installer handles itself.
const DWORD kMessageFilter = 0x7FDF;
// The handler receives this as its first argument and ignores it.
char kHandlerContext[] = "SETUPAID";

// State of the installation in progress (one at a time).
HWND dialogWindow = nullptr;
HWND progressBar = nullptr;
HWND cancelButton = nullptr;
int actionTextItem = 0;
// Upper end of the bar's range. While it is 0, reports, steps and action texts are ignored.
int progressTotal = 0;
int progressForward = 1;
int stepOnActionData = 0;
// Field 4 of the latest reset equals 1; the next reset reads it to place the bar.
int scriptPhase = 0;
WORD messageLanguage = 0;
setupaid::ProgressFields progressFields;
setupaid::CommonFields commonFields;

enum Kind {
    kFatalExit = 0, kError = 1, kWarning = 2, kUser = 3, kInfo = 4, kFilesInUse = 5,
    kResolveSource = 6, kOutOfDisk = 7, kActionStart = 8, kActionData = 9, kProgress = 10,
    kCommonData = 11, kInitialize = 12, kTerminate = 13, kShowDialog = 14,
};

enum ProgressType { kReset = 0, kActionInfo = 1, kReport = 2, kAddToTotal = 3 };
enum CommonType { kLanguage = 0, kCaption = 1, kCancelShow = 2 };

LRESULT Bar(UINT msg, WPARAM wp, LPARAM lp) { return SendMessageA(progressBar, msg, wp, lp); }
// Ticks with the sign of the current direction: 10 stays 10 forward and becomes -10 backward.
int Directed(int ticks) { return progressForward ? ticks : -ticks; }

void OnProgress(const char* text) {
    std::string copy(text);  // the installer's text is read-only; parsing splits it
    setupaid::ProgressFields f;
    if (!setupaid::ParseProgressFields(&copy[0], &f)) return;
    progressFields = f;
    switch (f.type) {
    case kReset: {
        progressForward = (f.field3 == 0);
        stepOnActionData = 0;
        progressTotal = f.field2;
        Bar(PBM_SETRANGE32, 0, progressTotal);
        // Uses the phase set by the previous reset, so it must come before the update below. After
        // a reset with field 4 = 1, a reset to 800 puts the bar at 800; one more reset to 800 puts
        // it at 0.
        int position = scriptPhase ? progressTotal : (progressForward ? 0 : progressTotal);
        Bar(PBM_SETPOS, position, 0);
        scriptPhase = (f.field4 == 1);
        break;
    }
    case kActionInfo:
        if (f.field3 != 0) {
            // The direction is fixed into the step here; later action-data messages only send
            // PBM_STEPIT.
            Bar(PBM_SETSTEP, Directed(f.field2), 0);
            stepOnActionData = 1;
        } else {
            stepOnActionData = 0;
        }
        break;
    case kReport:
        if (progressTotal != 0) Bar(PBM_DELTAPOS, Directed(f.field2), 0);
        break;
    case kAddToTotal:
        progressTotal += f.field2;
        Bar(PBM_SETRANGE32, 0, progressTotal);
        break;
    default:
        break;
    }
}

void OnCommonData(const char* text) {
    std::string copy(text);
    setupaid::CommonFields f;
    if (!setupaid::ParseCommonDataFields(&copy[0], &f)) return;
    commonFields = f;
    if (f.type == kLanguage) {
        messageLanguage = static_cast<WORD>(f.field2);
    } else if (f.type == kCancelShow) {
        ShowWindow(cancelButton, f.field2 ? SW_SHOW : SW_HIDE);
    }
}

int WINAPI InstallUiHandler(LPVOID, UINT messageType, LPCSTR text) {
    if (!text) return 0;
    // The top byte is the kind, the rest message box flags: 0x01000031 gives kind 1 and style
    // 0x31.
    const int kind = static_cast<int>(messageType >> 24);
    const UINT style = messageType & 0x00FFFFFF;
    switch (kind) {
    case kFatalExit:
        return MessageBoxA(dialogWindow, text, "FatalError", style);
    case kError:
        MessageBeep(style & 0xF0);
        return MessageBoxExA(dialogWindow, text, "Error", style, messageLanguage);
    case kWarning:
        return MessageBoxA(dialogWindow, text, "Warning", style);
    case kUser: case kInfo: case kOutOfDisk: case kInitialize: case kTerminate: case kShowDialog:
        return IDOK;
    case kActionStart:
        if (progressTotal != 0) {
            // Shows what follows the first dot, leading blank included; a text without a dot
            // leaves the item as it is.
            if (const char* dot = strchr(text, '.')) SetDlgItemTextA(dialogWindow, actionTextItem, dot + 1);
        }
        return IDOK;
    case kActionData:
        if (progressTotal != 0 && stepOnActionData == 1) Bar(PBM_STEPIT, 0, 0);
        return IDOK;
    case kProgress:
        OnProgress(text);
        return IDOK;  // the installation is never cancelled from here
    case kCommonData:
        OnCommonData(text);
        return IDOK;
    default:
        return 0;  // files in use, resolve source and unknown kinds: the installer decides
    }
}

}  // namespace

extern "C" UINT WINAPI HelperMsiInstallProduct(HWND dialog, LPCSTR packagePath, LPCSTR commandLine) {
    dialogWindow = dialog;
    actionTextItem = kActionTextItem;
    progressBar = GetDlgItem(dialog, kProgressBarItem);
    cancelButton = GetDlgItem(dialog, kCancelButtonItem);
    MsiSetInternalUI(static_cast<INSTALLUILEVEL>(INSTALLUILEVEL_NONE | INSTALLUILEVEL_SOURCERESONLY), nullptr);
    // Handles and handler must be in place before the install call, which sends messages until it
    // returns.
    MsiSetExternalUIA(InstallUiHandler, kMessageFilter, kHandlerContext);
    UINT result = MsiInstallProductA(packagePath, commandLine);
    Bar(PBM_SETRANGE32, 0, 100);
    return result;
}
