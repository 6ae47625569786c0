// CSwtestApp: the add-in object. One instance, made by InitUserDLL3 and kept in a
// module-wide pointer until ExitUserDLL; it holds the host application, the driver link,
// the host event sinks, the per-view records, the options, the toolbar and the menus,
// the banner and the mouse hook, the catalog and the mapping panel, and the callbacks of
// the service exports.
//
// Threads: everything runs on the host's user-interface thread (exports, host events,
// link messages, the mouse hook); the link's send thread never calls in here.
//
// Lifecycle: construction (options loaded) -> Start (false: start-up failed, the object
// stays until ExitUserDLL) -> host events and link messages -> Terminate (also from the
// library's detach) -> destruction. After the host reports that it closes, the object
// no longer calls it: Terminate then releases only the add-in's own parts.
#pragma once
#include <windows.h>
#include <stdint.h>
#include <string>
#include <vector>
#include "comkit/comptr.h"
#include "hvtdata.h"
#include "datasw.h"
#include "options.h"
#include "vlnobj.h"

namespace vlnsw {

class CCommands;
class CMapping;
class CControlItem;
class CDlgInit;

// A device sample in model units and radians (tx, ty, tz, rx, ry, rz).
struct ScaledMotion {
    double t[3];
    double r[3];
};

// The callbacks another module registers through the service exports.
typedef void(__cdecl* MotionCallback)(void* addin, const int16_t* axes);
typedef void(__cdecl* ButtonCallback)(void* addin, int button, int pressed);

class CSwtestApp : public LinkOwner {
public:
    CSwtestApp(IDispatch* host, HMODULE module);
    virtual ~CSwtestApp();
    CSwtestApp(const CSwtestApp&) = delete;
    CSwtestApp& operator=(const CSwtestApp&) = delete;

    bool Start();
    void Terminate();
    void CreateToolbar();

    // The host application (null once it reported closing) and its user-interface pieces.
    IDispatch* Host() const { return host_.Get(); }
    void ForgetHost() { host_.Reset(); }
    HMODULE Module() const { return module_; }
    HWND HostMainWindow() const;
    CVlnObj* Link() const { return link_; }
    CDataSW* DocData() const { return docData_; }
    COptions& Options() { return options_; }
    CCommands* Commands() const { return commands_; }
    double HostVersion() const { return hostVersion_; }
    const std::wstring& ChmPath() const { return chmPath_; }
    const std::wstring& HlpPath() const { return hlpPath_; }
    long ToolbarId() const { return toolbarId_; }
    int DeviceType() const { return deviceType_; }
    int DeviceData() const { return deviceData_; }
    // The document type the add-in's settings follow: that of the active view's record.
    DWORD CurrentDocType() const;
    void SetCurrentDocType(DWORD type);
    // A message of the string table in a plain OK message box owned by the host.
    void ShowMessage(UINT id) const;

    // The gesture state of the motion handler.
    bool MotionActive() const { return motionActive_ != 0; }
    // Ends a gesture at once (preference 119 back as it was).
    void EndGesture();

    // Device, catalog and mapping panel.
    void OnDeviceNotification(int deviceType, int deviceData) override;
    void ToggleMapping();
    void OpenMapping();
    void CloseMappingPanel();
    // The panel's previous visibility; 0 without a panel.
    int ShowMappingPanel(int show);
    bool IsMappingOpen() const { return mapping_ != nullptr; }
    // Hides and shows the open panel, which reloads it.
    void ReloadMappingPanel();
    void SelectConfiguration(int type, int number);
    void OnButtonFunction(int button, int function) override;
    int SendButtonLabels();
    void RefreshConfiguration();
    void SetConfigurationTitle(const std::wstring& text);
    int OnButtonPress(int button) override;
    int OnButtonRelease(int button) override;
    void SetFunctionCount(int count) override;
    void AddDriverFunction(const std::wstring& name, int number, int code) override;

    // Motion and the service callbacks.
    int HandleMotion(CVlnObj* link, MotionSample* sample) override;
    bool HasMotionCallback() const override { return motionCallback_ != nullptr; }
    bool HasButtonCallback() const override { return buttonCallback_ != nullptr; }
    void CallMotionCallback(const MotionSample& sample) override;
    void CallButtonCallback(int button, int pressed) override;
    void SetMotionCallback(MotionCallback callback) { motionCallback_ = callback; }
    void SetButtonCallback(ButtonCallback callback) { buttonCallback_ = callback; }

    // Menus and toolbar.
    void AddMenu();
    void RemoveMenu(int docType);
    void UpdateDocumentMenus();
    void RemoveDocumentMenus();
    bool MenuAdded(int docType) const { return docType >= 1 && docType <= 3 && menus_[docType - 1]; }
    void ShowToolbar();
    void HideToolbar();
    void RemoveToolbar();
    bool GetToolbarState(long* state);
    bool GetActiveDocType(long* type);
    bool IsDeviceType29() const { return deviceType_ == OV_DEVICE_HELMORA; }
    float GetScale() const { return link_ ? link_->GetScale() : 0.0f; }
    void SetScale(float scale) {
        if (link_) link_->SetScale(scale);
    }
    int GetTranslations() const { return link_ ? link_->GetTranslations() : 0; }
    int GetRotations() const { return link_ ? link_->GetRotations() : 0; }
    int GetDominant() const { return link_ ? link_->GetDominant() : 0; }
    void SetTranslations(bool on) {
        if (link_) link_->SetTranslations(on);
    }
    void SetRotations(bool on) {
        if (link_) link_->SetRotations(on);
    }
    void SetDominant(bool on) {
        if (link_) link_->SetDominant(on);
    }
    bool IsMovingSubPart() const { return link_ && link_->drag.dragger; }
    int ToggleSubPartMovement();
    bool MayNavigate();

    // Host events.
    void RegisterSink(CControlItem* sink);
    void UnregisterSink(CControlItem* sink);
    void OnDocumentClosed();
    // Ends a running part drag on the document.
    int EndPartDrag(IDispatch* document);
    bool MouseHookInstalled() const { return mouseHook_ != nullptr; }

    // The rotation-centre tools and the property sheet.
    int SetCenterPoint();
    int SetCenterAxis();
    void ShowProperties();
    // Runs one of the add-in's eight tools (its toolbar's buttons 0 to 7).
    void RunTool(int tool);

    void SetBanner(CDlgInit* banner) { banner_ = banner; }

private:
    static LRESULT CALLBACK MouseHookProc(int code, WPARAM message, LPARAM data);

    // The motion handler's services (swdrag.cpp, swtree.cpp): the drag of the selected
    // component of an assembly, the automatic centre of rotation, the selected drawing
    // view moved, a tree view of the host scrolled.
    int StartPartDrag(CVlnObj* link, IDispatch* document);
    int DragPart(CVlnObj* link, IDispatch* document, const ScaledMotion& motion, const double view[16]);
    int ComputeAutoCentre(IDispatch* document, long type, double centre[3]);
    int MoveDrawingView(IDispatch* document, const ScaledMotion& motion);
    int ScrollTreeView(CVlnObj* link, MotionSample* sample, bool allZero);

    comkit::ComPtr<IDispatch> host_;
    bool menus_[3] = {false, false, false};
    std::vector<CControlItem*> sinks_;
    HMODULE module_;
    int deviceType_ = 0;
    int deviceData_ = 0;
    CVlnObj* link_ = nullptr;
    CDlgInit* banner_ = nullptr;
    HHOOK mouseHook_ = nullptr;
    long toolbarId_ = -1;
    HBITMAP largeBitmap_ = nullptr;
    HBITMAP smallBitmap_ = nullptr;
    CCommands* commands_ = nullptr;
    CMapping* mapping_ = nullptr;
    COptions options_;
    double hostVersion_ = 0.0;
    std::wstring hlpPath_, chmPath_;
    CDataSW* docData_ = nullptr;
    DWORD motionActive_ = 0;
    short savedPreference_ = 0;
    MotionCallback motionCallback_ = nullptr;
    ButtonCallback buttonCallback_ = nullptr;
};

// The add-in object while it exists, else null.
CSwtestApp* TheApp();

}  // namespace vlnsw
