// The start-up banner with the product texts the configuration dialog shows, the option
// commands (motion mode, Auto Fire, Auto Regen) and the view commands. Main thread only.
#pragma once
#include <stddef.h>
#include <stdio.h>
#include <string>

namespace acadkvo {

// Start-up: the banner; makes the start-up drawing record current and sets the
// application's folder.
bool ShowBanner();
// The module's own version record: its product version "%d.%d.%d" and the product name,
// company name and copyright of its first translation, each cut to its buffer's size.
// A failure shows its message box and answers false.
bool ReadVersionInfo(wchar_t* version, size_t versionSize, wchar_t* product, size_t productSize,
                     wchar_t* company, size_t companySize, wchar_t* legal, size_t legalSize);
// The same of any file.
bool ReadVersionInfoOf(const wchar_t* path, wchar_t* version, size_t versionSize, wchar_t* product,
                       size_t productSize, wchar_t* company, size_t companySize, wchar_t* legal, size_t legalSize);

void MotionModeCommand();   // KVO_MOTIONMODE
void AutoFireCommand();     // KVO_AUTOFIRE
void AutoRegenCommand();    // KVO_AUTOREGEN
// A device button switches the current record's motion mode.
void ToggleMotionMode();
// KVO_FITVIEW, KVO_TOPVIEW, KVO_FRONTVIEW, KVO_LEFTVIEW, KVO_RIGHTVIEW.
void ViewCommand();

// What the commands and the configuration dialog share: Auto Fire of the record and the
// application, printed; the record's Auto Regen printed; a new motion mode of the record
// (1 DESKTOP, 0 SCREEN), with the motion dimension when asked, printed.
void SetAutoFire(bool on);
void PrintAutoFire();
void PrintAutoRegen();
void SetMotionMode(int mode, bool switchDimension);
void PrintMotionMode();
// Prints "\n[Marovin] <subject> ON or OFF.\n" and asks "ON/OFF]": false unless answered;
// on: the answer begins with "on" in any case.
bool AskOnOff(const wchar_t* subject, bool* on);

// The readme dialog (modal): the text of readme.txt beside the module.
int ShowReadme();
// The readme's path (the module's folder and "readme.txt").
std::wstring ReadmePath();
// The readme opened for reading (text mode); null, after a message box, when it cannot be.
FILE* OpenReadme();

}  // namespace acadkvo
