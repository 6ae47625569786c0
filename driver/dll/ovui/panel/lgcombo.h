// The function list of one device button on the button page (`CLgComboBox`): the
// configuration's functions and macros; the mouse over it lights up the button's label
// and picture on the page; its right-click menu (192) makes, edits and deletes macros
// and sets the button to unassigned or to the factory's assignment.
//
// Lifecycle and threads: 27 per page, bound to the page's controls 1057 to 1083 when the
// page is made; placing gives one its button. Every call on the server's thread; the
// macro commands run the macro editor modally on it.
#pragma once
#include <windows.h>
#include "uiwin.h"

class LargeBut;

// The label and highlight pictures that light up for a function list; false for a list
// without pictures (1071).
bool OvButtonHighlightPictures(int comboId, int* label, int* highlight);

class CLgComboBox : public UiControl {
public:
    bool Bind(LargeBut* page, int comboId);
    int ComboId() const { return comboId_; }
    int buttonIndex = -1;   // the button's map index once placed

    // The menu's commands, by their menu ids (nothing for another id).
    void OnMenuCommand(int command);

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) override;

private:
    void OnContextMenu(LPARAM point);
    void OnNewCommand();
    void OnDeleteCommand();
    void OnUnassigned();
    void OnResetDefault();
    int SelectedData() const;   // the selected entry's item value; -1 none

    LargeBut* page_ = nullptr;
    int comboId_ = 0;
};
