// The function list of one device button on the button page (`CLgComboBox`): the
// configuration's functions and macros; the mouse over it lights up the button's label
// and picture on the page; its right-click menu (192) makes, edits and deletes macros
// and sets the button to unassigned or to the factory's assignment.
//
// Lifecycle and threads: 27 per page, attached to the page's controls 1057 to 1083 when
// the page is made (the lists are not subclassed: the page hears of the mouse and the
// right click through the messages a control hands on to its parent; only their pictures
// are, so that they never erase to the class background); placing gives one
// its button. Every call on the server's thread; the macro commands run the macro editor
// modally on it.
#pragma once
#include <windows.h>
#include "pictures.h"
#include "uiwin.h"

class LargeBut;

// The label and highlight pictures that light up for a function list; false for a list
// without pictures (1071).
bool OvButtonHighlightPictures(int comboId, int* label, int* highlight);

class CLgComboBox {
public:
    bool Attach(LargeBut* page, int comboId);
    HWND Hwnd() const { return hwnd_; }
    int ComboId() const { return comboId_; }
    int buttonIndex = -1;   // the button's map index once placed
    // The button's label and highlight pictures on the page, bound when the list is
    // attached (a picture two lists share is bound by the first; 1071 has none).
    CLgBitmap labelPicture, highlightPicture;

    // The mouse is over the list: its button's label and picture light up.
    void OnMouseOver();
    // The right click: menu 192 at the screen point (from the keyboard: -1, -1).
    void OnContextMenu(LPARAM point);
    // The menu's commands, by their menu ids (nothing for another id).
    void OnMenuCommand(int command);

private:
    void OnNewCommand();
    void OnDeleteCommand();
    void OnUnassigned();
    void OnResetDefault();
    int SelectedData() const;   // the selected entry's item value; -1 none

    LargeBut* page_ = nullptr;
    HWND hwnd_ = nullptr;
    int comboId_ = 0;
};
