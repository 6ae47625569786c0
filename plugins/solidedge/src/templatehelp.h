// The help context ids that the controls of an extended dialog template carry, given to
// the controls of a dialog made from it. The system's dialog manager does this itself;
// some do not (Wine 8 leaves every control's id 0), and the "?" button and F1 then
// ask for the wrong topic. Controls that already have an id keep it.
//
// Called from the dialog's WM_INITDIALOG, on its thread, before it adds controls of its own.
#pragma once
#include <windows.h>

// Matches the template's items to the dialog's children in creation order; stops at the
// first child that does not match. False when the template is not an extended one.
bool ApplyTemplateHelpIds(HWND dialog, HINSTANCE instance, const wchar_t* templateName);
