// The add-in's main object while the host is connected: the host application and
// add-in object (kept process-wide), the sinks on three host event interfaces, the
// active environment, document type and window, the per-window records, the options,
// the documents whose events it follows, the driver link and the start-up banner.
//
// Lifecycle: CSEAddin creates it on the host's connect (reference count 1) and calls
// AttachApplication, then AttachInstance (which checks the host's version); the host's
// first command runs the deferred start-up (help paths, settings model, driver link,
// banner); the driver's device type loads the button assignments; the
// host's disconnect calls DetachSinks and releases it. Every method runs on the host's
// user-interface thread: host events arrive there, and the driver link reports through
// window messages of a window of that thread. State is plain data without locks.
//
// Modal runs (the settings files' dialogs, message boxes, the property sheet, the mapping
// dialog's rename box) dispatch messages, and the host may disconnect the add-in meanwhile.
// Each holds a reference to this object until its loop returns, and stops there when
// Detached() says the host has disconnected: nothing after it is saved or sent to the
// host. Their dialogs and message boxes are owned by the host's main window
// (HostOwnerWindow), which they disable meanwhile.
#pragma once
#include <windows.h>
#include <oaidl.h>
#include <stdint.h>
#include <map>
#include <memory>
#include <string>
#include "comkit/comptr.h"
#include "comkit/object.h"
#include "commands.h"
#include "commandsowner.h"
#include "datase.h"
#include "hivebackend.h"
#include "options.h"
#include "stepaccumulator.h"
#include "vlnowner.h"
#include "vlnrpc.h"

class CDlgInit;
class CMapping;
class CSEAppEvents;
class CSEAppWindowEvents;
class CSEDocument;
class CSEInstanceEvents;
class CVlnObj;

class CSEApp : public comkit::Object<IUnknown>, public CVlnOwner, public CCommandsOwner {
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
    // Deletes the driver link and the mapping dialog and unadvises and releases the three
    // sinks; the result of the last unadvise (S_OK when none).
    HRESULT DetachSinks();
    // DetachSinks has run: the host has disconnected the add-in.
    bool Detached() const { return detached_; }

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
    // Runs the command of the registration index: S_OK, or S_FALSE for one it does not run.
    HRESULT OnCommand(LONG id);
    // WinHelp on the context help file: S_OK when it was shown.
    HRESULT OnCommandHelp(LONG_PTR window, LONG helpCommand, LONG id);
    // The command's state flags (1 enabled, 2 checked), from what the host passed.
    HRESULT OnCommandUpdateUI(LONG id, LONG* flags);
    // The driver's overall scale doubled (at least 0.03, not past 64), halved (not below
    // 1/64) or set to 1; each with a beep request when there is a link.
    void IncreaseSensitivity();
    void DecreaseSensitivity();
    void ResetSensitivity();

    // --- the deferred start-up: run once, by the host's first command
    void RunStartup();

    // --- reports of the driver link
    void OnDeviceType(int type, int extra) override;
    void OnButtonPress(int button) override;
    void OnButtonRelease(int button) override;
    void OnFunctionCount(int count) override;
    void OnFunctionEntry(const wchar_t* name, int index, int identifier) override;
    void OnDriverButtonAssignment(int button, int function) override;
    // The motion sample under the entry guard: a failed host call drops the sample.
    void HandleMotion(const MotionSample& sample) override;
    bool BeepEnabled() const override { return options.Beep != 0; }

    // --- motion (all on the host's user-interface thread; a host call that fails where
    // no guard is stated raises a comkit::ComError, which drops the sample)
    // One sample Tx, Ty, Tz, Rx, Ry, Rz to the list under the cursor, the Draft motion,
    // the 3D window drag, the part moving or the active view; may clear it in place.
    void HandleMotion(int16_t sample[6]);
    // A Draft document's sample: moves and scales the grabbed drawing view, or pans and
    // zooms the sheet window. May swap Ty and Tz in place.
    void HandleDraftMotion(int16_t sample[6]);
    // Moves the selected occurrence by scaled motion (Tz is cleared in place) in the
    // view's frame (rows: right, up, backward). 0: nothing to move, the view moves.
    int MovePart(IDispatch* application, double motion[6], const double frame[9]);
    // 1 when the cursor is over a tree view, list view or list box of the host's main
    // window (which scrolls by the sample), else 0.
    int ScrollListUnderCursor(const int16_t sample[6], bool zero);
    // 0 when it posted a right-button drag into the host's "OpenGL-Display" window under
    // the cursor, else 1.
    int DragGLWindow(const int16_t sample[6]);
    // Whether the active environment lets the view turn.
    int IsRotationAllowed() const;
    // A point by the in-place placement of the current record (only while InPlace), and back.
    void ApplyPickTransform(double p[3]) const;
    void RevertPickTransform(double p[3]) const;
    // The mean origin of the active assembly's occurrences: 1, or 0 with out unchanged.
    int GetAssemblyCentroid(double out[3]);
    // 1 when the current record has a rotation axis or a rotation point off its origin.
    int HasCustomCentre() const;

    // --- requests to the driver link (each answers 0 without a link)
    int SendButtonAssignment(int button, int function) override;
    int SendInfoLine(const std::wstring& text);
    int SendButtonName(int button, const std::wstring& text) override;
    double GetScaleOverall() const;
    int SendScaleOverall(DWORD floatBits);
    // The configuration title and the button labels; 0 without a link or settings.
    int RefreshDriverLabels() override;

    // --- button assignments: the device commands, configurations and the mapping dialog
    // Device commands 1 to 4 start host view commands, 5 and 6 step the configuration,
    // 7 fits the view; others do nothing.
    void RunDeviceCommand(int command) override;
    // 1 when a fit was asked of the active window or view.
    int FitView() override;
    // In the open mapping dialog, or saved, switched and published.
    void SelectConfiguration(int type, int number);
    void NextConfiguration() override;
    void PreviousConfiguration();
    // Nothing without a document window; closes the dialog when open, else opens it.
    void ShowMapping() override;
    // The dialog's create result; 0 when it exists or there is no settings model.
    int OpenMapping();
    // The dialog's OK: it saves, destroys itself and calls DeleteMapping.
    void CloseMapping();
    void DeleteMapping();
    void ShowMappingWindow(int show);
    double HostVersionNumber() const override { return hostVersion; }

    // --- the property sheet (modal): the options go in, and come back, are saved and the
    // menu placement applied only when it closes with OK
    void ShowProperties();

    // --- settings files (file dialogs through the seams; errors shown in message boxes)
    // Saves the buttons and options, then writes the settings tree to the chosen file
    // (replaced only by a complete export).
    void ExportSettings();
    // Restores the settings tree from the chosen file, then reloads and republishes the
    // buttons and reloads the options; a failure keeps the settings.
    void ImportSettings();
    HiveBackend* hive = &SystemHive();

    // --- settings outside the options
    // A line feed in front of the add-in's display name (value "409" of its class key)
    // while on; nothing changes without that value. Always 1.
    static int SetMenuOnTop(int on);
    // "Version:\t<file version>\r\n\r\nDate:\t<build date>\r\n\r\nCopyright:\t<copyright>":
    // 1, or 0 when the version resource or its copyright is missing (text: what was built).
    static int GetVersionText(std::wstring* text);
    // A FileVersion with its commas as dots, cut before its last comma ("2, 9, 1, 207"
    // gives "2. 9. 1").
    static std::wstring FormatFileVersion(const std::wstring& version);

    CCommands* Commands() const { return commands_.get(); }
    CMapping* Mapping() const { return mapping_; }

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

    struct Camera;
    // The view change of one non-zero sample (scaled values) on the active window's view.
    void ChangeView(IDispatch* application, IDispatch* window, IDispatch* view, const int16_t sample[6]);
    // Zoom about the model point under the cursor; false when the window handle, its
    // rectangle or the cursor is not to be had (the usual change goes on).
    bool ZoomToCursor(IDispatch* window, IDispatch* view, const Camera& camera, double t2, double distance);
    // Moves eye and target so that the centre is inside the window.
    void KeepInView(IDispatch* window, IDispatch* view, const double centre[3], double eye[3], double target[3]);

    // The driver link for the start-up: made and connected, the failure shown.
    void StartDriverLink(HWND mainWindow);

    bool detached_ = false;
    std::map<IDispatch*, comkit::ComPtr<CSEDocument>> documents_;
    std::unique_ptr<CVlnObj> link_;
    std::unique_ptr<CDlgInit> banner_;
    std::unique_ptr<CCommands> commands_;
    CMapping* mapping_ = nullptr;   // owned; deleted by DeleteMapping
    comkit::ComPtr<CSEAppEvents> appEvents_;
    comkit::ComPtr<CSEAppWindowEvents> windowEvents_;
    comkit::ComPtr<CSEInstanceEvents> instanceEvents_;
    comkit::ComPtr<IUnknown> instanceEventsSource_;   // where the add-in events sink is advised
};
