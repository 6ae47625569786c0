// The control panel's frame `Large`: the top-level window (template 105) with the panel
// menu (258) and the Close button, holding the button page. It keeps the panel's
// position, reads the user's beep and auto-save preferences when it opens and stores
// every preference when it goes (the auto-save mark follows the flag, also when nothing
// was stored, and is set again whenever a menu opens), grays the device menu items a device lacks, and keeps,
// stores and sends the layout of the display-equipped model's text display. Its menu
// commands change the model and call the layer's operations.
//
// Lifecycle and threads: one per panel, built when the panel's windows are made (it
// reads the stored display layout then) and created once under the tray window after
// the button page exists (it takes its size from the page). Destroying it (the layer's
// end) stores the preferences and clears the layer's panel-exists flag. Every call on
// the server's thread, which runs its window procedure; About runs modally on it.
#pragma once
#include <windows.h>
#include <stdint.h>
#include <string>
#include "uiwin.h"

class COvuiApp;
class LargeBut;

// The layout of the device's text display and its one stored value.
struct LcdLayout {
    int columns = 2;       // of button labels, 2 or 3
    int rows = 3;          // 2 or 3
    int lines = 1;         // text lines per label, 1 or 2
    int level = 39;        // display level, 0 to 63
    int infoLine = 1;      // the info line shown
    int inverse = 0;       // black text on white
    int switch1 = 1;
    int switch2 = 1;
    int spare = 0;         // never stored

    void Clamp();                        // every field into its range
    uint32_t Pack() const;               // the stored value of the clamped fields
    void Unpack(uint32_t value);         // a stored value, clamped; level 0 reads 39
    bool ShortStrings() const { return rows == 2 && columns == 3; }
};

class Large : public UiWindow {
public:
    // Reads the stored display layout (a failed read keeps the defaults).
    explicit Large(COvuiApp& app);
    ~Large() override;

    // The frame under the tray window, sized to the page (none: the template's size).
    bool Create(HINSTANCE resources, HWND tray, HWND page);
    // The remove-configuration dialog that command 40016 shows.
    void SetRemoveDialog(UiWindow* dialog) { removeDialog_ = dialog; }
    // The button page whose macro operations command 40037 runs.
    void SetButtonPage(LargeBut* page) { buttonPage_ = page; }
    // The check mark of a menu item (nothing before the menu exists).
    void CheckMenuItem(int item, bool checked);
    HMENU Menu() const { return menu_; }
    void ResetControls() {}

    LcdLayout layout;
    std::wstring fontFace = L"MS Shell Dlg";   // of the device display; never stored
    void ReadLcdLayout();
    void SaveLcdLayout();
    void SendLcdLayout();

protected:
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) override;
    void OnCancel() override;

private:
    BOOL OnInitDialog();
    void SizeToPage();
    void RestorePosition();
    void SetMenuForDevice();
    void OnDestroy();
    bool OnCommand(int id);
    bool MenuChecked(int item) const;
    // A switch item chosen: `flag` becomes `onValue` when the item was unchecked (then
    // a click sounds), the other value when it was checked.
    void Toggle(int item, int* flag, int onValue);
    void OnSaveAs();
    // The auto-save item's mark from the layer's flag, as it is now.
    void ShowAutoSaveMark();
    void OnAutoSave();
    void OnLeds();
    void OnBeeps();
    void OnLcdStrings(int rows, int columns);
    void OnLcdInverse();
    void OnWriteLogFile();
    void OnSupport();
    void OnAbout();
    void OnNewCommand();

    COvuiApp& app_;
    HINSTANCE resources_ = nullptr;
    HWND page_ = nullptr;
    HMENU menu_ = nullptr;
    UiWindow* removeDialog_ = nullptr;
    LargeBut* buttonPage_ = nullptr;
};

// A dialog that hands its window to a caller's record when it opens: the record's
// second word is a callback taking the window, its third word the window. Nothing of
// the layer creates one.
class LargeQfoAxisFunc : public UiWindow {
public:
    struct Record {
        void* reserved;
        void (*callback)(HWND window);
        HWND window;
    };
    Record* record = nullptr;
    ~LargeQfoAxisFunc() override;

protected:
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) override;
};
