// Reads dialog templates (standard and extended form) of a resource module.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>

struct DlgItem {
    DWORD style = 0, exStyle = 0;
    int id = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::wstring className;      // predefined classes by name: Button, Edit, Static, ...
    std::wstring title;          // text caption
    int titleOrdinal = -1;       // a resource number as caption (pictures), else -1
};

struct DlgTemplate {
    bool extended = false;
    DWORD style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::wstring title;
    WORD pointSize = 0;
    std::wstring typeface;
    std::vector<DlgItem> items;
    std::vector<BYTE> raw;       // the template bytes as stored

    const DlgItem* Find(int id) const;
};

// False when the module has no such template or it cannot be read.
bool ReadDlgTemplate(HMODULE module, int id, DlgTemplate* out);

// Creates each template of `ids` in turn, hidden, as a child of a message-only window
// (nothing of a test reaches the desktop, the foreground or other processes'
// broadcasts) with a dialog procedure that does nothing, hands it to `visit` and
// destroys it. A template that cannot be read or created is a test failure.
typedef std::function<void(int id, const DlgTemplate& t, HWND dialog)> DialogVisit;
void ForEachHiddenDialog(HMODULE module, const std::vector<int>& ids, const DialogVisit& visit);
