// CMapping: the modeless button-mapping panel. A tree of the catalog's commands, one
// field per device button beside the device's picture and, for device type 29, the
// configurations in a combo box with New and Delete. A command dragged from the tree
// onto a field is assigned to that button; a double click on a field clears it. Every
// change goes to CCommands, which stores it and tells the driver.
//
// Lifecycle: CSwtestApp::OpenMapping makes it (Create: modeless, no parent, template 161,
// or 162 for device type 29); it shows at once, and every show reloads it (caption,
// tree, configurations, the current one selected). OK, Cancel, Esc and the close box
// save all tables and destroy the window; once the window is gone the panel has the add-in
// object delete it (CSwtestApp::CloseMappingPanel). Deleting the panel while its window
// exists destroys the window without saving.
//
// Threads: the host's user-interface thread only.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <string>
#include "cadkit/configcombo.h"

namespace vlnsw {

class CSwtestApp;
class CCommands;

class CMapping {
public:
    // The panel from dialog template templateId; null when its window cannot be made.
    static CMapping* Create(CSwtestApp* app, CCommands* commands, int deviceType, int deviceData, UINT templateId);
    virtual ~CMapping();
    CMapping(const CMapping&) = delete;
    CMapping& operator=(const CMapping&) = delete;

    // Shows or hides the panel: its previous visibility.
    int Show(int show);
    // Selects the configuration of that number in the combo box and switches to it.
    void SelectConfigurationNumber(int number);
    // The fields show the assignments of the document type.
    void ShowButtonTexts(int docType);

private:
    CMapping(CSwtestApp* app, CCommands* commands, int deviceType, int deviceData);
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnInit();
    void OnCommand(UINT id, UINT code);
    // The handlers of the window's messages (points in the panel's client coordinates).
    void SetDevice(int deviceType, int deviceData);
    void Reload();
    void BeginDrag(HTREEITEM item, POINT treePoint);
    void MoveDrag(POINT point);
    void Drop(POINT point);
    void ClearButton(int button);
    void OnConfigurationSelected();
    void NewConfiguration();
    void DeleteConfiguration();
    void RenameConfiguration();
    void Close();
    int DocType() const;
    HWND Item(int id) const { return GetDlgItem(window_, id); }
    void EndDrag();
    // A client point relative to the window's frame, as the image list's drag takes it.
    POINT InWindow(POINT client) const;

    CSwtestApp* app_;
    CCommands* commands_;
    int deviceType_;
    int deviceData_;
    HWND window_ = nullptr;
    bool dragging_ = false;
    std::wstring dragGroup_;
    std::wstring dragCommand_;
    DWORD dragId_ = 0;
    LPARAM dragGroupData_ = 0;
    HBITMAP picture_ = nullptr;
    HIMAGELIST images_ = nullptr;
    cadkit::CConfigComboBox combo_;
    HWND tree_ = nullptr;
    HIMAGELIST dragImage_ = nullptr;
};

}  // namespace vlnsw
