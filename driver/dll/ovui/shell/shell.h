// The shell side of the UI layer: the notification-area icon with its tooltip and menu
// (the hidden tray window, parent of the panel's frame), the help commands, the device
// display (the texts, labels, level bar and layout the layer hands to a
// display-equipped device; the labels follow the model's button selections), and the
// automation of the older releases of one CAD host family.
//
// Lifecycle and threads: one per layer object, added to the model's listeners after the
// presenter. The layer's start-up loads the icons and creates the tray (CreateTray)
// once the locale library is loaded; its end removes them (DestroyTray). The device
// display and the CAD commands work whenever the server's table is present. Every call
// on the server's thread, which runs the tray window's procedure; the popup menu and
// message boxes block it until they close.
#pragma once
#include <windows.h>
#include <shellapi.h>
#include "catiasupport.h"
#include "model.h"
#include "serverlink.h"
#include "texts.h"
#include "uiprompt.h"
#include "uiservices.h"
#include "uiwin.h"

enum { OV_TRAY_ICON_ID = 123, OV_TRAY_MESSAGE = 0x401 };

class OvShell;

// What the shell needs of the rest of the layer.
class OvShellHost {
public:
    virtual ~OvShellHost() = default;
    virtual void ShowPanel() = 0;
    virtual void HidePanel() = 0;
    virtual HWND PanelFrame() const = 0;     // null before the panel's windows exist
    virtual HWND MessageOwner() const = 0;   // of the message boxes
    virtual UiServices& Services() = 0;      // saving and the CAD button filter
};

// The hidden notification-area window (dialog template 121), parent of the panel frame.
// Its icon's menu (menu 122) offers help, opening or closing the panel and exit.
class SysTray : public UiWindow {
public:
    // Adds the notification-area icon; 0 added, 1 not.
    int AddIcon(HICON icon, const wchar_t* tip);
    int RemoveIcon();
    void UpdateTooltip();           // current application and configuration file
    void LoadTrayMenu(HINSTANCE resources);
    int OnTrayNotify(UINT id, UINT mouseMessage);
    void OnHelp();
    void OnOpenPanel();
    void OnClosePanel();
    void OnExit();
    void OnDestroy();
    bool iconShown = false;
    OvShell* owner = nullptr;

protected:
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) override;

private:
    HICON icon_ = nullptr;
    HMENU menu_ = nullptr;
};

// The notification-area call, replaceable by tests (the notification area is not
// usable without a desktop).
typedef BOOL (WINAPI* OvShellNotifyFn)(DWORD message, PNOTIFYICONDATAW data);
void OvSetShellNotify(OvShellNotifyFn fn);
// Opening a help file, a page or a web address with the shell ("open", shown
// normally): replaceable by tests.
typedef void (*OvShellOpenFn)(const wchar_t* path);
void OvSetShellOpen(OvShellOpenFn fn);     // null restores the shell's open command
// Whether a text is a web address the panel may open: http:// or https:// followed by
// something, in any letter case.
bool OvIsWebAddress(const wchar_t* text);

class OvShell : public OvModelListener {
public:
    // The CAD host family's automation logs through `catiaLog` and shows a started
    // command's title through `catiaDisplay`.
    OvShell(OvModel& model, OvServerLink& server, OvTexts& texts, OvShellHost& host, CCatiaPreR15Support::LogFn catiaLog,
            void (*catiaDisplay)(const wchar_t* text));
    OvShell(const OvShell&) = delete;
    OvShell& operator=(const OvShell&) = delete;

    // The notification area: the layer's icons, the tray window with its menu and icon.
    SysTray tray;
    int trayCreated = 0;
    HICON largeIcon = nullptr, smallIcon = nullptr;
    bool CreateTray();   // false when the window could not be created
    void DestroyTray();

    // Help: the driver's help file, the current application's help page.
    void Help();
    void LaunchKvoHelp();
    // The panel's web commands: a web address (anything else is logged and nothing
    // opens; false then), the current configuration's tips and tricks, the suite's home
    // page (the user's "Home Page" setting, else the suite's own), and a page or file.
    bool OpenAddress(const wchar_t* address);
    void OpenTipsAndTricks();
    void OpenHomePage();
    void OpenDocument(const wchar_t* path);

    // The device display; values travel as single bytes.
    void SendButtonLabel(int button, int value, const wchar_t* text);
    void ShowDeviceText(int tenths, const wchar_t* text);
    void RefreshDeviceDisplay(int flags);
    void SendDisplayLayout(const int values[9], const wchar_t* face);
    void ShowLevelBar(int position, int steps, int tenths);

    // Applications that run their own panel.
    int IsAppControllingButtons() const;
    int HasPanelFunctionButton() const;
    void SendPanelFunctionButton();

    // The CAD host family: runs host command n; the button filter for its older
    // releases answers true when it took the event.
    void ExecuteCatiaCommand(int command);
    bool CatiaPreR15ButtonFilter(ZiHvtEvent* event);

    // OvModelListener: the device display's labels follow the button selections.
    void OnButtonSelectionChanged(int list) override;
    void OnButtonSelectionsChanged() override;

private:
    friend class SysTray;
    OvModel& model_;
    OvServerLink& server_;
    OvTexts& texts_;
    OvShellHost& host_;
    CCatiaPreR15Support::LogFn catiaLog_;
    CCatiaPreR15Support catia_;
};
