/*
 * Asks for the options on the command line and keeps them in the current drawing record. A command
 * shows the stored value in its prompt, reads an answer, stores it only if it is recognised, then
 * prints the record's value again and brings the dialog into step. Auto Fire exists twice, in the
 * record and in the application state, and both must change together. The view command asks
 * nothing: it turns a code into command text and queues that for the drawing.
 */
#include "options.h"
#include <wchar.h>
#include "appstate.h"
#include "buttonactions.h"
#include "configdialog.h"
#include "resource.h"
#include <strsafe.h>

namespace acadkvo {

namespace {

const wchar_t* OnOff(int on) { return on ? L"ON" : L"OFF"; }

const wchar_t* ModeWord(int mode) { return mode == 1 ? L"DESKTOP" : L"SCREEN"; }

// Prompts and reads an answer without spaces, upper-cased; false unless RTNORM.
bool AskUpper(const wchar_t* prompt, wchar_t* answer, size_t size) {
    // Enter alone counts as RTNORM with an empty answer, which matches no keyword, so the commands
    // then change nothing and print the present value.
    answer[0] = 0;
    if (acedGetString(0, prompt, answer, size) != RTNORM) return false;
    answer[size - 1] = 0;
    CharUpperW(answer);
    return true;
}

bool StartsWith(const wchar_t* text, const wchar_t* start) { return wcsncmp(text, start, wcslen(start)) == 0; }

// ON or OFF at the start of the answer; -1 for anything else.
int OnOffAnswer(const wchar_t* answer) {
    // Only the beginning counts and case matters, so the answer must already be upper-cased: ONE
    // gives 1, a lone O gives -1.
    if (StartsWith(answer, L"ON")) return 1;
    if (StartsWith(answer, L"OFF")) return 0;
    return -1;
}

void CheckBox(int id, int on) {
    if (HWND dialog = App().configDialog) CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// Indexed by the view code, 0 to 4; ViewCommand's range check depends on this length. The closing
// line feed acts as Enter.
const wchar_t* const kViewTexts[] = {L"'_zoom _ext _all\n", L"-view _top\n", L"-view _front\n", L"-view _left\n",
                                     L"-view _right\n"};

}  // namespace

void SetAutoFire(bool on) {
    App().current->autoFire = on ? 1 : 0;
    App().autoFire = on ? 1 : 0;
    PrintAutoFire();
}

void PrintAutoFire() { acutPrintf(L"\n[%s] Auto Fire set to %s\n", kMaker, OnOff(App().current->autoFire)); }

void PrintAutoRegen() { acutPrintf(L"\n[%s] Auto Regen set to %s\n", kMaker, OnOff(App().current->autoRegen)); }

void PrintMotionMode() { acutPrintf(L"\n[%s] Motion mode set to %s\n", kMaker, ModeWord(App().current->motionMode)); }

void SetMotionMode(int mode, bool switchDimension) {
    App().current->motionMode = mode ? 1 : 0;
    if (switchDimension) {
        if (mode) ThreeDMotionCommand();
        else TwoDMotionCommand();
    }
    PrintMotionMode();
}

bool AskOnOff(const wchar_t* subject, bool* on) {
    acutPrintf(L"\n[%s] %s ON or OFF.\n", kMaker, subject);
    wchar_t answer[132] = {};
    // The case is kept here, so both letter cases are tested below. Any answer not beginning with
    // "on", even an empty one, gives false in *on but still returns true; a cancel leaves *on
    // untouched.
    if (acedGetString(0, L"ON/OFF]", answer, 132) != RTNORM) return false;
    *on = (answer[0] == L'o' || answer[0] == L'O') && (answer[1] == L'n' || answer[1] == L'N');
    return true;
}

void MotionModeCommand() {
    wchar_t prompt[128], answer[132];
    StringCchPrintfW(prompt, 128, L"\n[Marovin] Set a new motion mode DESKTOP/SCREEN (%s): ", ModeWord(App().current->motionMode));
    if (!AskUpper(prompt, answer, 132)) return;
    if (answer[0] == L'D') SetMotionMode(1, true);
    else if (answer[0] == L'S') SetMotionMode(0, true);
    else PrintMotionMode();
    ShowMotionMode();
}

void AutoFireCommand() {
    wchar_t prompt[64], answer[132];
    StringCchPrintfW(prompt, 64, L"\n[Marovin] Auto Fire ON/OFF (%s): ", OnOff(App().current->autoFire));
    if (!AskUpper(prompt, answer, 132)) return;
    const int on = OnOffAnswer(answer);
    if (on >= 0) SetAutoFire(on == 1);
    else PrintAutoFire();
    // Read back from the record, so the box is right after a rejected answer too.
    CheckBox(IDC_AUTO_FIRE, App().current->autoFire);
}

void AutoRegenCommand() {
    wchar_t prompt[64], answer[132];
    StringCchPrintfW(prompt, 64, L"\n[Marovin] Auto Regen ON/OFF (%s): ", OnOff(App().current->autoRegen));
    if (!AskUpper(prompt, answer, 132)) return;
    const int on = OnOffAnswer(answer);
    if (on >= 0) App().current->autoRegen = (uint8_t)on;
    PrintAutoRegen();
    CheckBox(IDC_AUTO_REGEN, App().current->autoRegen);
}

void ToggleMotionMode() {
    SetMotionMode(!App().current->motionMode, false);
    ShowMotionMode();
}

void ViewCommand() {
    AppState& app = App();
    int code = app.pendingViewCode;
    // A pending code other than -1 goes first; otherwise the code the command was registered under
    // decides.
    if (code == -1) code = acedGetFunCode();
    acedVports2VportTableRecords();
    AcApDocManager* manager = acDocManagerPtr();
    AcApDocument* document = manager ? manager->curDocument() : nullptr;
    // With input already waiting the view is not sent, and the request is dropped, since the
    // pending code is cleared either way.
    if (document && !manager->inputPending(document) && code >= 0 && code <= 4)
        manager->sendStringToExecute(document, kViewTexts[code], false, true, true);
    app.pendingViewCode = -1;
}

}  // namespace acadkvo
