// The driver server's entry: start-up in order, single instance, the main loop, and
// the shutdown sequence.
#include "srv.h"

// Zero can't mean "not given" for com, dev and eps, so they start at -1. The parser writes a field
// only when it finds the option, so this has to run before OvParseCommandLine.
static void InitOptions(OvSrvOptions* o) {
    memset(o, 0, sizeof *o);
    o->com = -1;
    o->dev = -1;
    o->eps = -1;
}

static void LogClock(UINT id) {
    SYSTEMTIME t;
    GetLocalTime(&t);
    OvLogId(id, t.wMonth, t.wDay, t.wYear, t.wHour, t.wMinute, t.wSecond);
}

static void OvCtlInit() {
    LogClock(16);
    OvLogId(17, L"Tarnvik Driver", L"5.9.2", L"July 21, 2006");
    OvLogOptions();
    OvLogResourceLibrary();
    // On failure the box comes before the library is freed, because its text is read from that
    // library.
    if (!OvCreateDriverWindow()) {
        OvLocaleBox(8);
        OvLogId(27);
        OvFreeResourceLibrary();
        OvExit(-2);
    }
    if (!OvRegisterMessages()) {
        OvLocaleBox(8);
        OvLogId(24);
        OvFreeResourceLibrary();
        OvExit(-3);
    }
    OvCtlFillFunctionTable(&g_ctlFnTable);
    g_transCount = 0;
    g_trans = nullptr;
    // The layer tables are cleared here, so this must run before the USB probe and the scans in
    // wWinMain bind anything.
    memset(g_transWaitIndex, 0, sizeof g_transWaitIndex);
    memset(&g_ui, 0, sizeof g_ui);
    memset(&g_dev, 0, sizeof g_dev);
    memset(&g_devInfo, 0, sizeof g_devInfo);
    OvLogId(25);
}

// Applications are closed while the UI and transport layers are still bound, because closing a
// connection can call back into both. The resource library goes last of the modules, and OvExit
// does not return.
static void ShutdownAndExit() {
    LogClock(140);
    OvTermFocusHook();
    OvCloseAllApps();
    OvUiLayerTerm();
    OvTransLayerTerm();
    OvDevLayerTerm();
    OvFreeExeNameFinder();
    OvDestroyDriverWindow();
    OvFreeResourceLibrary();
    OvLogId(35);
    OvExit(0);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    SetUnhandledExceptionFilter(OvExceptionHandler);
    g_instance = instance;
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);

    g_cmdLine = GetCommandLineW();
    InitOptions(&g_opt);
    OvParseCommandLine(g_cmdLine, &g_opt, true);

    // The command line is parsed first because the loader reads g_opt.quiet, and the title comes
    // after because text 56 is in the library.
    if (int verdict = OvLoadResourceLibrary()) OvExit(verdict);
    if (!OvLocaleText(56, g_title, OV_PATH_CHARS)) wcscpy(g_title, L"KvoSrv");

    // A second start only passes its request on and ends. Shutdown wins over showGUI, and showGUI
    // over hideGUI; with none of them a box is shown and the exit code is 0.
    if (OvIsDriverRunning()) {
        int verdict = 0;
        if (g_opt.shutdown) {
            verdict = OvSendShutdown();
            if (!verdict) OvLocaleBox(1);
        } else if (g_opt.showGUI) {
            verdict = OvSendGuiState(true);
        } else if (g_opt.hideGUI) {
            verdict = OvSendGuiState(false);
        } else {
            OvLocaleBox(57);
        }
        OvExit(verdict);
    }
    if (g_opt.shutdown) {
        OvLocaleBox(9);
        OvExit(-1);
    }

    OvCtlInit();
    if (OvDevLayerProbeUsb() == HVT_LIBRARY_MISSING) OvExit(-15);

    if (!g_quitFlag) {
        int found = 1;
        // A given -com skips the search and leaves found at 1, so the device scan is told to read
        // the registry.
        if (g_opt.com == -1) {
            int verdict = 0;
            found = OvDiscoverDevice(&verdict);
            if (verdict) OvExit(verdict);
            if (found < 0) {
                OvLocaleBox(50);
                OvExit(-15);
            }
        }
        if (int verdict = OvDevLayerScan(found == 1)) OvExit(verdict);
        OvPrimeSerialWait();
        if (int verdict = OvUiLayerScan()) OvExit(verdict);
        if (g_opt.showGUI) OvUiSetModeIfBound(-1);
        // With both options given, this later call decides and the GUI is hidden.
        if (g_opt.hideGUI) OvUiSetModeIfBound(0);
        if (int verdict = OvTransLayerScan()) OvExit(verdict);
        if (g_opt.watchFocus && OvInitFocusHook() != 0) {
            OvLogWrite(L"Error installing focus hook, reverting to polling\n");
            g_opt.watchFocus = 0;
        }
        OvLogId(28, g_numWaitHdls, g_numTransHdls, g_numDevHdls);
        OvMainLoop();
    }
    ShutdownAndExit();
    return 0;
}
