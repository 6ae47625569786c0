// The application object: the parts wired together, the start-up and shut-down, the
// event filter's routing and the panel shown and hidden.
#define STRSAFE_NO_DEPRECATE
#include "ovuiapp.h"
#include "functions.h"
#include <shellapi.h>
#include <strsafe.h>
#include <wctype.h>
#include <string>
#include "hvtini.h"
#include "layerservices.h"
#include "localefolders.h"
#include "tltext.h"
#include "uiprompt.h"
#include "hvtsrvres.h"

namespace {

// Wires the application's parts around one shared model and server table, and carries the layer
// from start-up to shut-down. Init takes the server's functions, the device and the command line
// switches, then InitDLL loads the texts, creates the tray, reads the configuration and creates
// the windows; TermDLL undoes this. In between, FilterEvent routes device events to the motion and
// button parts, while the panel methods keep the frame and the panelShown flag in step. The
// model's initialised and windowsCreated flags guard most entry points, so calls that come too
// early or too late do nothing.
void ConfigLog(const wchar_t* text) { TheApp().LogText(text); }
// The CAD host family's automation reports to the layer of the library.
void CatiaLog(const wchar_t* text) { TheApp().LogText(text); }
void CatiaDisplay(const wchar_t* text) { TheApp().ShowDeviceMessage(text); }

// The first occurrence of "-NAME" or "/NAME" in an upper-cased command line.
const wchar_t* FindSwitch(const wchar_t* text, const wchar_t* name) {
    size_t n = wcslen(name);
    // Only the length of the name is compared, so a longer word that begins with it matches as
    // well. Reading p + 1 stays inside the string because *p is not the terminator.
    for (const wchar_t* p = text; *p; ++p)
        if ((*p == L'-' || *p == L'/') && wcsncmp(p + 1, name, n) == 0) return p;
    return nullptr;
}

}  // namespace

COvuiApp& TheApp() {
    static COvuiApp app;
    return app;
}

COvuiApp::COvuiApp()
    : presenter_(model_, server_, texts_, *this),
      catalogue_(model_, server_, texts_, *this),
      shell_(model_, server_, texts_, *this, CatiaLog, CatiaDisplay),
      buttons_(model_, server_, texts_, *this),
      motion_(model_, server_, *this),
      sync_(model_, server_, *this),
      services_(CreateLayerServices(*this)) {
    model_.SetLog([this](const wchar_t* text) { server_.Log(text); });
    model_.AddListener(&presenter_);
    model_.AddListener(&shell_);
    OvInitGetDeadBand(&model_.deadBand);
    server_.flags.eventsPerSecond = 0;
    server_.flags.beepsDisabled = 1;
    // Comes last because ConfigLog calls TheApp(), and entering that function again while its
    // static object is still being constructed is undefined.
    TlSetLogSink(ConfigLog);
}

COvuiApp::~COvuiApp() {
    // An explicit unload shuts the layer down from DllMain; at process end nothing of
    // other libraries may be touched any more.
    TlSetLogSink(nullptr);
}

// The application owns the object passed in and releases the previous one; null brings back the
// layer's own services.
void COvuiApp::SetServices(UiServices* services) { services_.reset(services ? services : CreateLayerServices(*this)); }

HvtErrorCode COvuiApp::Init(const OvCtlFunctionTable* given, const wchar_t* const* commandLine) {
    if (model_.initialised) {
        if (given && given->OvCtlLog) given->OvCtlLog(L"OvUi->OvUiInit: UI already initialized.");
        return HVT_FAILED;
    }
    if (!given) return HVT_FAILED;
    server_.table = *given;
    server_.tableReceived = 1;
    // A failure up to here leaves initialised at 0, so Init can be tried again.
    if (!server_.table.OvCtlGetDeviceInfo || server_.table.OvCtlGetDeviceInfo(&model_.device) != 0) {
        if (given->OvCtlLog) given->OvCtlLog(L"OvUi->OvUiInit: Unable to get device information");
        return HVT_FAILED;
    }
    model_.deviceRow = OvDeviceRowFromType(model_.device.type);
    model_.orientation = model_.device.orientation;

    // The switches are found anywhere in an upper-cased copy of the server's command line.
    std::wstring upper = commandLine && *commandLine ? *commandLine : L"";
    for (wchar_t& c : upper) c = (wchar_t)towupper(c);
    model_.orientationFixed = 0;
    if (FindSwitch(upper.c_str(), L"RIGHT")) {
        model_.orientation = 1;
        model_.orientationFixed = 1;
        LogText(L"OvUi->OvUiInit: UI Will remain in RIGHT orientation by command line -right\n");
    }
    // Tested after RIGHT, so LEFT wins when both switches are present. Either one makes
    // FilterEvent skip the device's orientation events.
    if (FindSwitch(upper.c_str(), L"LEFT")) {
        model_.orientation = 0;
        model_.orientationFixed = 1;
        LogText(L"OvUi->OvUiInit: UI Will remain in LEFT orientation by command line -left\n");
    }
    if (FindSwitch(upper.c_str(), L"NOBEEP")) {
        model_.beepsDisabled = 1;
        LogText(L"OvUi->OvUiInit: Beeping disabled by command line -nobeep\n");
    }
    if (const wchar_t* eps = FindSwitch(upper.c_str(), L"EPS")) {
        // The number is the next word after the switch and must be digits only: "-EPS 30" gives
        // 30, while "-EPS=30" and "-EPS 30X" are ignored.
        const wchar_t* p = eps;
        while (*p && !iswspace(*p)) ++p;
        while (*p && iswspace(*p)) ++p;
        const wchar_t* end = p;
        while (*end && iswdigit(*end)) ++end;
        if (end > p && (!*end || iswspace(*end))) {
            long long value = 0;
            // Stopping once the value reaches 1000 prevents overflow on long numbers without
            // changing the result: 99999 stops at 9999 and is then cut to 60. A 5 is raised to 10.
            for (const wchar_t* q = p; q < end && value < 1000; ++q) value = value * 10 + (*q - L'0');
            if (value < 10) value = 10;
            if (value > 60) value = 60;
            epsGiven = 1;
            eventsPerSecond = (int)value;
            if (server_.table.OvCtlGetFlags && server_.table.OvCtlSetFlags) {
                // The flags are read first so that writing them back changes only the event rate
                // and keeps the driver's other settings.
                server_.table.OvCtlGetFlags(&server_.flags);
                server_.flags.eventsPerSecond = eventsPerSecond;
                server_.table.OvCtlSetFlags(&server_.flags);
            }
        }
    }
    return InitDLL() == 0 ? HVT_OK : HVT_FAILED;
}

int COvuiApp::InitDLL() {
    if (model_.initialised) return 1;
    LogText(L"OvUi->InitDLL: UI DLL Initializing\n");
    // Set before the work starts because TermDLL does nothing while this is 0, and the failure
    // exits below that call it rely on it to release what already exists.
    model_.initialised = 1;
    texts_.resources = LoadResourceDll();
    if (!texts_.resources) {
        LogText(L"OvUi->InitDLL: Unable to load resource DLL.\n");
        return 1;
    }
    StringCchCopyW(texts_.markerText, ARRAYSIZE(texts_.markerText), LoadText(IDS_MARKER));
    StringCchCopyW(texts_.onText, ARRAYSIZE(texts_.onText), LoadText(IDS_SUFFIX_ON));
    StringCchCopyW(texts_.offText, ARRAYSIZE(texts_.offText), LoadText(IDS_SUFFIX_OFF));
    catalogue_.FindLocaleFolder();
    catalogue_.GetAppDataDir();
    catalogue_.FindUserName();
    if (!shell_.CreateTray()) {
        LogText(L"OvUi->InitDLL: Unable to create system tray window.\n");
        return 1;
    }
    model_.panelShown = 0;

    if (!catalogue_.BuildAppNameLists()) {
        TermDLL();
        LogText(L"OvUi->InitDLL: Unable to build application name list.\n");
        return 1;
    }
    if (!model_.config) model_.config = TlNewConfig();
    if (!model_.savedConfig) model_.savedConfig = TlNewConfig();
    // Either allocation may have failed; TermDLL then releases whichever record exists.
    if (!model_.config || !model_.savedConfig) {
        TermDLL();
        LogText(L"OvUi->InitDLL: Not enough memory.\n");
        return 1;
    }
    TlInitConfig(model_.config);
    TlInitConfig(model_.savedConfig);

    model_.configFileName[0] = 0;
    // A nonzero result means that no configuration was obtained for the application, so the
    // default is looked up.
    if (model_.KnownApplication() && OvInitGetCurrentConfigExW(model_.currentApp, model_.configFileName, MAX_PATH) != 0)
        catalogue_.FindDefaultConfig();
    model_.configFileName[MAX_PATH - 1] = 0;
    // Covers the remaining cases, an unknown application or a name left empty, so that the default
    // is tried before the file is read.
    if (!model_.configFileName[0]) catalogue_.FindDefaultConfig();
    catalogue_.ReadCurrentConfigFile();
    catalogue_.ResetAppNameBox();
    SetOrientation();   // the panel windows exist from here on
    // SetOrientation returns nothing; this flag is the only sign that the windows were created.
    if (!model_.windowsCreated) {
        LogText(L"OvUi->InitDLL: Unable to create the windows.\n");
        return 1;
    }
    if (model_.config->showInstructions == TL_SHOW_TRUE) presenter_.ShowInstructions(model_.config->instructions);
    return 0;
}

void COvuiApp::TermDLL() {
    if (!model_.initialised) return;
    // Cleared first, so a nested call returns at once and FilterEvent lets events through
    // untouched during the shut-down.
    model_.initialised = 0;
    LogText(L"OvUi->TermDLL: TermDLL About to uninitialize.\n");
    // Must precede the steps below: the records still exist, and messageOwner_ is still the frame
    // if the panel is shown, since HidePanel clears it.
    catalogue_.OfferToSaveChanges(messageOwner_, true);
    if (model_.panelShown) HidePanel();
    if (model_.windowsCreated) {
        presenter_.DestroyFrame();
        model_.windowsCreated = 0;
    }
    shell_.DestroyTray();
    if (texts_.resources) {
        FreeLibrary(texts_.resources);
        texts_.resources = nullptr;
    }
    catalogue_.Clear();
    // The loop runs over the addresses of the members, so the members themselves become null and a
    // later InitDLL allocates new records.
    for (TlConfig** record : {&model_.config, &model_.savedConfig}) {
        TlDeleteConfig(*record);
        *record = nullptr;
    }
    LogText(L"OvUi->TermDLL: TermDLL Complete\n");
}

void COvuiApp::ShowPanel() {
    if (model_.windowsCreated) {
        messageOwner_ = presenter_.FrameWindow();
        presenter_.ShowFrame();
        BringPanelToFront();
    }
    // Set even when there are no windows yet: SetOrientation reads it after creating them and
    // shows the panel then.
    model_.panelShown = 1;
}

void COvuiApp::HidePanel() {
    if (model_.windowsCreated) presenter_.HideFrame();
    presenter_.HideSettingsDialogs();
    model_.panelShown = 0;
    messageOwner_ = nullptr;
}

int COvuiApp::RunSaveDialog() {
    BringPanelToFront();
    if (model_.windowsCreated && presenter_.FrameWindow()) SetFocus(presenter_.FrameWindow());
    return presenter_.RunSaveDialog();
}

HvtErrorCode COvuiApp::FilterEvent(ZiHvtEvent* e) {
    if (!model_.initialised || !e) return HVT_OK;
    switch (e->type) {
    case ZI_EVENT_MOTION:
        return motion_.FilterMotion(e);
    case ZI_EVENT_ORIENTATION:
        if (model_.orientationFixed) return HVT_EVENT_SKIP;
        if (e->u.orientation != 0 && e->u.orientation != 1) return HVT_UNSUPPORTED;
        OnOrientationChange((int)e->u.orientation);
        LogText(L"OvUi->OvUiFilter: Orientation change\n");
        return HVT_EVENT_SKIP;
    case ZI_EVENT_BUTTON:
        return buttons_.FilterButtons(e);
    case ZI_EVENT_OUT_OF_BAND:
        if (e->u.outOfBand.subCommand != OV_OOB_FILTER_STATE) return HVT_OK;
        buttons_.ApplyFilterState(e->u.outOfBand.args[0]);
        return HVT_EVENT_SKIP;
    case ZI_EVENT_ZERO:
        motion_.HandleMotionMacros(e);
        return HVT_OK;
    default:
        return HVT_OK;
    }
}

void COvuiApp::OnOrientationChange(int value) {
    if ((value != 0 && value != 1) || value == model_.orientation) return;
    model_.orientation = value;
    SetOrientation();
    BringPanelToFront();
}

// The model's boxes of both forms already show the application's value: the large
// form's handler does the rest.
void COvuiApp::SetFilter(int filter, int) {
    // Any filter other than the two groups is handled as the dominant one.
    if (filter == ZI_SYNC_FILTER_TRANSLATIONS) buttons_.OnFilterGroupChanged(true, false);
    else if (filter == ZI_SYNC_FILTER_ROTATIONS) buttons_.OnFilterGroupChanged(false, false);
    else buttons_.OnDominantChanged(false);
}

void COvuiApp::TogglePanel() {
    if (model_.panelShown) {
        HidePanel();
    } else {
        ShowPanel();
        BringPanelToFront();
    }
}

void COvuiApp::BringPanelToFront() {
    if (model_.windowsCreated) presenter_.BringFrameToFront();
}

bool COvuiApp::IsForeground() const {
    // The frame is tested for null first because GetForegroundWindow can return null too, and two
    // nulls would compare as equal.
    return model_.initialised && model_.windowsCreated && presenter_.FrameWindow() &&
           GetForegroundWindow() == presenter_.FrameWindow();
}

void COvuiApp::BuildPanelTitle() {
    if (!model_.windowsCreated) return;
    StringCchCopyW(panelTitle, ARRAYSIZE(panelTitle), LoadText(IDS_TITLE_PREFIX));
    if (model_.config) StringCchCatW(panelTitle, ARRAYSIZE(panelTitle), model_.config->applicationName);
}

HMODULE COvuiApp::LoadResourceDll() {
    wchar_t code[16] = {};
    OvCurrentLocaleCode(code, ARRAYSIZE(code));
    wchar_t server[MAX_PATH], file[MAX_PATH];
    if (!server_.ExecutableFolder(server, file)) return nullptr;
    // Only the last extension is replaced: a file name "tool.exe" becomes "tool.dll", looked for
    // as "en_us\tool.dll" below the server's folder.
    if (wchar_t* dot = wcsrchr(file, L'.')) *dot = 0;
    StringCchCatW(file, MAX_PATH, L".dll");

    // Resources only: nothing of the library runs.
    const DWORD kFlags = LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE;
    HMODULE module = nullptr;
    auto tryFolder = [&](const wchar_t* folder) {
        wchar_t path[MAX_PATH];
        // A path too long for the buffer makes the print fail, so a cut-off path is never loaded.
        if (SUCCEEDED(StringCchPrintfW(path, MAX_PATH, L"%s\\%s\\%s", server, folder, file)))
            module = LoadLibraryExW(path, nullptr, kFlags);
        return module != nullptr;
    };
    // The exact locale comes first, then the folders offered for its language, and en_us as the
    // last resort. The result is null if that fails too.
    if (tryFolder(code) || OvForEachLanguageFolder(server, code, tryFolder)) return module;
    tryFolder(L"en_us");
    return module;
}

void COvuiApp::AssignFromCombo(int b, int v) {
    // An entry the model refuses is not sent. The panel's button number is translated for the
    // device type before it goes out.
    if (!model_.AssignListEntry(b, v)) return;
    sync_.SendButtonAssignment(OvPanelToApplicationButton(model_.device.type, b));
    model_.UpdateButtonSelections();
}
