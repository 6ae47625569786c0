// The application box of the button page (control 1353): one entry per configuration
// that applies to the application in front, drawn with the application's icon and
// name; disabled entries stay listed and are drawn in the gray-text colour.
//
// Lifecycle and threads: bound to the page's control when the page is made, its
// records freed by ResetContent and FreeItems (never on WM_DELETEITEM); the image list
// goes with the object. Every call on the server's thread.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <functional>
#include "uiwin.h"

// What the box's menu needs of the panel: the device row (only the display model's row
// offers the menu), the executable whose disabled list is stored, the entry's state
// kept in step with the layer, and the next enabled entry loaded.
class AppBoxOwner {
public:
    virtual ~AppBoxOwner() = default;
    virtual int DeviceRow() const = 0;
    virtual const wchar_t* ExecutableName() const = 0;
    virtual void EntryEnabled(int index, bool enabled) = 0;   // box entry index
    virtual void SelectNextApplication() = 0;
};

// The item data of one entry, owned by the box.
struct AppBoxItem {
    int image;
    wchar_t* text;   // the application name shown
    wchar_t* file;   // the configuration file's name (the path after its last backslash)
    int enabled;
    int IsEnabled() const { return enabled; }
};

class CLgComboBoxImage : public UiControl {
public:
    ~CLgComboBoxImage() override;
    // Binds the page's control; `resources` holds the icon of entries without one, `log`
    // hears of failures.
    bool Bind(HWND page, int id, HINSTANCE resources, std::function<void(const wchar_t*)> log);
    // Inserts an entry; a negative position puts it in front of the last entry (appends
    // in an empty box). The new index, -1 when its record could not be made.
    int AddItem(int position, const wchar_t* text, const wchar_t* path, HICON icon, bool enabled);
    void ResetContent();   // frees every record, then empties the box
    int FreeItems();       // frees every record, keeps the entries; the entry count
    int CountEnabled() const;
    int Count() const;
    const AppBoxItem* Item(int index) const;   // null outside the box or without a record
    // Selects the entry whose text equals `name` exactly (case-sensitive), searching after
    // `start` (the whole box when start is -1); its index or -1 with nothing changed.
    int SelectApplicationInBox(int start, const wchar_t* name);
    bool OnDrawItem(const DRAWITEMSTRUCT* item) override;

    // The right-click menu (482) on the display model's row: disable the selected entry
    // (the list is stored, then the next enabled one is loaded; not the last enabled
    // one) or enable it; the disabled entries' file names are stored for the
    // executable, ";"-separated, as many as fit in 511 characters.
    void SetOwner(AppBoxOwner* owner) { owner_ = owner; }
    void OnMenuCommand(int command);
    void SaveDisabledList();

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) override;

private:
    void SetSelectedEnabled(bool enabled);
    AppBoxOwner* owner_ = nullptr;
    HIMAGELIST images_ = nullptr;
    HINSTANCE resources_ = nullptr;
    std::function<void(const wchar_t*)> log_;
};
