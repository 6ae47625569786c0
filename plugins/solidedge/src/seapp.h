// The add-in's main object while the host is connected: the host application and
// add-in object (kept process-wide), the sinks on three host event interfaces, the
// active environment, document type and window, the per-window records, the options,
// the documents whose events it follows, the driver link and the start-up banner.
//
// Lifecycle: CSEAddin creates it on the host's connect (reference count 1) and calls
// AttachApplication, then AttachInstance (which checks the host's version); the host's
// first command runs the deferred start-up (help paths, driver link, banner); the
// host's disconnect calls DetachSinks and releases it. Every method runs on the host's
// user-interface thread: host events arrive there, and the driver link reports through
// window messages of a window of that thread. State is plain data without locks.
#pragma once
#include <windows.h>
#include <oaidl.h>
#include <map>
#include <memory>
#include <string>
#include "comkit/comptr.h"
#include "comkit/object.h"
#include "datase.h"
#include "options.h"
#include "stepaccumulator.h"
#include "vlnowner.h"
#include "vlnrpc.h"

class CDlgInit;
class CSEAppEvents;
class CSEAppWindowEvents;
class CSEDocument;
class CSEInstanceEvents;
class CVlnObj;

class CSEApp : public comkit::Object<IUnknown>, public CVlnOwner {
public:
    CSEApp();
    ~CSEApp() override;

    // --- connection (called by CSEAddin)
    // Keeps the application process-wide (null clears it); with advise, the
    // application events and the application window events sinks are advised on it.
    // The second advise's result.
    HRESULT AttachApplication(IUnknown* application, bool advise);
    // Keeps the add-in object process-wide; with advise, the add-in events sink is
    // advised on the object of its position 4. Then the version check: below 9.0 the
    // user is told, the add-in object is asked to disconnect the add-in and the answer
    // is E_FAIL.
    HRESULT AttachInstance(IUnknown* instance, bool advise);
    // Deletes the driver link and unadvises and releases the three sinks; the result of
    // the last unadvise (S_OK when none).
    HRESULT DetachSinks();

    // --- host queries
    // major.minor of the host's version text (its part before the second dot); 0 on
    // any failure.
    static double GetHostVersion();
    // The SE environment code of an environment name (0 for a name not known).
    static int EnvironmentCode(const std::wstring& name);

    // --- documents whose events are followed
    // The document's CSEDocument, made (and advised when asked) when it has none; out,
    // when given, receives a reference.
    HRESULT AddDocument(IDispatch* document, bool advise, CSEDocument** out);
    // E_INVALIDARG for a document not in the map.
    HRESULT RemoveDocument(IDispatch* document);
    size_t DocumentCount() const { return documents_.size(); }

    // --- the host's main window messages
    HRESULT OnMenuLoop(LONG window, LONG message, LONG_PTR wParam, LONG_PTR lParam);

    // --- the add-in's commands (the add-in events sink)
    HRESULT OnCommand(LONG id);
    HRESULT OnCommandHelp(LONG_PTR window, LONG helpCommand, LONG id);
    HRESULT OnCommandUpdateUI(LONG id, LONG* flags);

    // --- the deferred start-up: run once, by the host's first command
    void RunStartup();

    // --- reports of the driver link
    void OnDeviceType(int type, int extra) override;
    void OnButtonPress(int button) override;
    void OnButtonRelease(int button) override;
    void OnFunctionCount(int count) override;
    void OnFunctionEntry(const wchar_t* name, int index, int identifier) override;
    void OnDriverButtonAssignment(int button, int function) override;
    void HandleMotion(const MotionSample& sample) override;
    bool BeepEnabled() const override { return options.Beep != 0; }

    // --- requests to the driver link (each answers 0 without a link)
    int SendButtonAssignment(int button, int function);
    int SendInfoLine(const std::wstring& text);
    int SendButtonName(int button, const std::wstring& text);
    double GetScaleOverall() const;
    int SendScaleOverall(DWORD floatBits);
    // The configuration title and the button labels; 0 without a link or settings.
    int RefreshDriverLabels();

    CVlnObj* DriverLink() const { return link_.get(); }
    CDlgInit* Banner() const { return banner_.get(); }

    // --- state read and written by the event handlers and the later parts of the add-in
    int seEnvironment = 0;          // SE environment code; -1 while none is active
    int seDocumentType = 5;         // the active window's document type; 5: none
    CDataSEList records;            // per-window records and the current record
    COptions options;
    int deviceType = 0;             // reported by the driver
    int deviceExtra = 0;
    int InMenuLoop = 0;
    double hostVersion = 0;
    int started = 0;                // the deferred start-up has run
    int ActiveDocumentUnavailable = 1;
    int InPlacePending = 0;         // host command 57872 ran; the next new record is in place
    CStepAccumulator verticalSteps;
    CStepAccumulator horizontalSteps;
    std::wstring compiledHelpPath;
    std::wstring contextHelpPath;

    // What the start-up uses; a test may change them before the first command.
    VlnRpc* driverRpc = &DefaultRpc();
    UINT bannerCheckPeriod = 300;
    UINT bannerShowPeriod = 3000;

private:
    friend class CSEAppEvents;

    // The driver link for the start-up: made and connected, the failure shown.
    void StartDriverLink(HWND mainWindow);

    std::map<IDispatch*, comkit::ComPtr<CSEDocument>> documents_;
    std::unique_ptr<CVlnObj> link_;
    std::unique_ptr<CDlgInit> banner_;
    comkit::ComPtr<CSEAppEvents> appEvents_;
    comkit::ComPtr<CSEAppWindowEvents> windowEvents_;
    comkit::ComPtr<CSEInstanceEvents> instanceEvents_;
    comkit::ComPtr<IUnknown> instanceEventsSource_;   // where the add-in events sink is advised
};
