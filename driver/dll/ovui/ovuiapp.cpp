// Start-up, shut-down and the small services of the UI layer.
#define STRSAFE_NO_DEPRECATE
#include "ovuiapp.h"
#include <shellapi.h>
#include <strsafe.h>
#include <wctype.h>
#include <new>
#include <string>
#include "hvtini.h"
#include "layerservices.h"
#include "tltext.h"
#include "uiprompt.h"
#include "hvtsrvres.h"

namespace {

void ConfigLog(const wchar_t* text) { TheApp().LogText(text); }
// The CAD host family's automation reports to the layer of the library.
void CatiaLog(const wchar_t* text) { TheApp().LogText(text); }
void CatiaDisplay(const wchar_t* text) { TheApp().ShowDeviceMessage(text); }

// The first occurrence of "-NAME" or "/NAME" in an upper-cased command line.
const wchar_t* FindSwitch(const wchar_t* text, const wchar_t* name) {
    size_t n = wcslen(name);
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
    OvInitGetDeadBand(&deadBand);
    flags.eventsPerSecond = 0;
    flags.beepsDisabled = 1;
    TlSetLogSink(ConfigLog);
}

COvuiApp::~COvuiApp() {
    // An explicit unload shuts the layer down from DllMain; at process end nothing of
    // other libraries may be touched any more.
    TlSetLogSink(nullptr);
}

void COvuiApp::SetServices(UiServices* services) { services_.reset(services ? services : CreateLayerServices(*this)); }

void COvuiApp::LogText(const wchar_t* text) { server_.Log(text); }

void COvuiApp::LogFormat(const wchar_t* format, const wchar_t* text) { server_.LogFormat(format, text); }

HvtErrorCode COvuiApp::Init(const OvCtlFunctionTable* given, const wchar_t* const* commandLine) {
    if (initialised) {
        if (given && given->OvCtlLog) given->OvCtlLog(L"OvUi->OvUiInit: UI already initialized.");
        return HVT_FAILED;
    }
    if (!given) return HVT_FAILED;
    table = *given;
    tableReceived = 1;
    if (!table.OvCtlGetDeviceInfo || table.OvCtlGetDeviceInfo(&device) != 0) {
        if (given->OvCtlLog) given->OvCtlLog(L"OvUi->OvUiInit: Unable to get device information");
        return HVT_FAILED;
    }
    deviceRow = OvDeviceRowFromType(device.type);
    orientation = device.orientation;

    // The switches are found anywhere in an upper-cased copy of the server's command line.
    std::wstring upper = commandLine && *commandLine ? *commandLine : L"";
    for (wchar_t& c : upper) c = (wchar_t)towupper(c);
    orientationFixed = 0;
    if (FindSwitch(upper.c_str(), L"RIGHT")) {
        orientation = 1;
        orientationFixed = 1;
        LogText(L"OvUi->OvUiInit: UI Will remain in RIGHT orientation by command line -right\n");
    }
    if (FindSwitch(upper.c_str(), L"LEFT")) {
        orientation = 0;
        orientationFixed = 1;
        LogText(L"OvUi->OvUiInit: UI Will remain in LEFT orientation by command line -left\n");
    }
    if (FindSwitch(upper.c_str(), L"NOBEEP")) {
        beepsDisabled = 1;
        LogText(L"OvUi->OvUiInit: Beeping disabled by command line -nobeep\n");
    }
    if (const wchar_t* eps = FindSwitch(upper.c_str(), L"EPS")) {
        const wchar_t* p = eps;
        while (*p && !iswspace(*p)) ++p;
        while (*p && iswspace(*p)) ++p;
        const wchar_t* end = p;
        while (*end && iswdigit(*end)) ++end;
        if (end > p && (!*end || iswspace(*end))) {
            long long value = 0;
            for (const wchar_t* q = p; q < end && value < 1000; ++q) value = value * 10 + (*q - L'0');
            if (value < 10) value = 10;
            if (value > 60) value = 60;
            epsGiven = 1;
            eventsPerSecond = (int)value;
            if (table.OvCtlGetFlags && table.OvCtlSetFlags) {
                table.OvCtlGetFlags(&flags);
                flags.eventsPerSecond = eventsPerSecond;
                table.OvCtlSetFlags(&flags);
            }
        }
    }
    return InitDLL() == 0 ? HVT_OK : HVT_FAILED;
}

int COvuiApp::InitDLL() {
    if (initialised) return 1;
    LogText(L"OvUi->InitDLL: UI DLL Initializing\n");
    initialised = 1;
    resources = LoadResourceDll();
    if (!resources) {
        LogText(L"OvUi->InitDLL: Unable to load resource DLL.\n");
        return 1;
    }
    StringCchCopyW(markerText, ARRAYSIZE(markerText), LoadText(IDS_MARKER));
    StringCchCopyW(onText, ARRAYSIZE(onText), LoadText(IDS_SUFFIX_ON));
    StringCchCopyW(offText, ARRAYSIZE(offText), LoadText(IDS_SUFFIX_OFF));
    catalogue_.FindLocaleFolder();
    catalogue_.GetAppDataDir();
    catalogue_.FindUserName();
    if (!shell_.CreateTray()) {
        LogText(L"OvUi->InitDLL: Unable to create system tray window.\n");
        return 1;
    }
    panelShown = 0;

    if (!catalogue_.BuildAppNameLists()) {
        TermDLL();
        LogText(L"OvUi->InitDLL: Unable to build application name list.\n");
        return 1;
    }
    if (!config) config = new (std::nothrow) TlConfig;
    if (!savedConfig) savedConfig = new (std::nothrow) TlConfig;
    if (!config || !savedConfig) {
        TermDLL();
        LogText(L"OvUi->InitDLL: Not enough memory.\n");
        return 1;
    }
    TlInitConfig(config);
    TlInitConfig(savedConfig);

    configFileName[0] = 0;
    if (KnownApplication() && OvInitGetCurrentConfigExW(currentApp, configFileName, MAX_PATH) != 0)
        catalogue_.FindDefaultConfig();
    configFileName[MAX_PATH - 1] = 0;
    if (!configFileName[0]) catalogue_.FindDefaultConfig();
    catalogue_.ReadCurrentConfigFile();
    catalogue_.ResetAppNameBox();
    SetOrientation();   // the panel windows exist from here on
    if (!windowsCreated) {
        LogText(L"OvUi->InitDLL: Unable to create the windows.\n");
        return 1;
    }
    if (config->showInstructions == TL_SHOW_TRUE) presenter_.ShowInstructions(config->instructions);
    return 0;
}

void COvuiApp::TermDLL() {
    if (!initialised) return;
    initialised = 0;
    LogText(L"OvUi->TermDLL: TermDLL About to uninitialize.\n");
    catalogue_.OfferToSaveChanges(messageOwner, true);
    if (panelShown) HidePanel();
    if (windowsCreated) {
        presenter_.DestroyFrame();
        windowsCreated = 0;
    }
    shell_.DestroyTray();
    if (resources) {
        FreeLibrary(resources);
        resources = nullptr;
    }
    catalogue_.Clear();
    for (TlConfig** record : {&config, &savedConfig}) {
        if (*record) {
            TlFreeConfig(*record);
            delete *record;
            *record = nullptr;
        }
    }
    LogText(L"OvUi->TermDLL: TermDLL Complete\n");
}

void COvuiApp::ShowPanel() {
    if (windowsCreated) {
        messageOwner = presenter_.FrameWindow();
        presenter_.ShowFrame();
        BringPanelToFront();
    }
    panelShown = 1;
}

void COvuiApp::HidePanel() {
    if (windowsCreated) presenter_.HideFrame();
    presenter_.HideSettingsDialogs();
    panelShown = 0;
    messageOwner = nullptr;
}

int COvuiApp::RunSaveDialog() {
    BringPanelToFront();
    if (windowsCreated && presenter_.FrameWindow()) SetFocus(presenter_.FrameWindow());
    return presenter_.RunSaveDialog();
}

HvtErrorCode COvuiApp::FilterEvent(ZiHvtEvent* e) {
    if (!initialised || !e) return HVT_OK;
    switch (e->type) {
    case ZI_EVENT_MOTION:
        return motion_.FilterMotion(e);
    case ZI_EVENT_ORIENTATION:
        if (orientationFixed) return HVT_EVENT_SKIP;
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
    if ((value != 0 && value != 1) || value == orientation) return;
    orientation = value;
    SetOrientation();
    BringPanelToFront();
}

void COvuiApp::SetFilter(int filter, int on) {
    if (filter == ZI_SYNC_FILTER_TRANSLATIONS) buttons_.SetTranslations(on);
    else if (filter == ZI_SYNC_FILTER_ROTATIONS) buttons_.SetRotations(on);
    else buttons_.SetDominant(on);
}

void COvuiApp::TogglePanel() {
    if (panelShown) {
        HidePanel();
    } else {
        ShowPanel();
        BringPanelToFront();
    }
}

void COvuiApp::BringPanelToFront() {
    if (windowsCreated) presenter_.BringFrameToFront();
}

bool COvuiApp::IsForeground() const {
    return initialised && windowsCreated && presenter_.FrameWindow() &&
           GetForegroundWindow() == presenter_.FrameWindow();
}

void COvuiApp::BuildPanelTitle() {
    if (!windowsCreated) return;
    StringCchCopyW(panelTitle, ARRAYSIZE(panelTitle), LoadText(IDS_TITLE_PREFIX));
    if (config) StringCchCatW(panelTitle, ARRAYSIZE(panelTitle), config->applicationName);
}

HMODULE COvuiApp::LoadResourceDll() {
    wchar_t code[16] = {};
    OvCurrentLocaleCode(code, ARRAYSIZE(code));
    wchar_t server[MAX_PATH], file[MAX_PATH];
    if (!server_.ExecutableFolder(server, file)) return nullptr;
    if (wchar_t* dot = wcsrchr(file, L'.')) *dot = 0;
    StringCchCatW(file, MAX_PATH, L".dll");

    // Resources only: nothing of the library runs.
    const DWORD kFlags = LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE;
    HMODULE module = nullptr;
    auto tryFolder = [&](const wchar_t* folder) {
        wchar_t path[MAX_PATH];
        if (SUCCEEDED(StringCchPrintfW(path, MAX_PATH, L"%s\\%s\\%s", server, folder, file)))
            module = LoadLibraryExW(path, nullptr, kFlags);
        return module != nullptr;
    };
    if (tryFolder(code) || OvForEachLanguageFolder(server, code, tryFolder)) return module;
    tryFolder(L"en_us");
    return module;
}
