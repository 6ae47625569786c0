// The entry and the handshake with the host, its four callbacks, and the host's side of
// the client message window.
#include <string.h>
#include "acrohost.h"
#include "acroviewmover.h"

namespace {

// Null until Setup accepts the handshake; the window functions below test for that. Only the
// address is kept, so the host's table must outlive the last window's release.
const AcroHostTable* g_host = NULL;
AcroWindowsData g_windows = {NULL, NULL};
CAcroViewMover* g_mover = NULL;

AcroBool ExportTables() { return 1; }
AcroBool ImportTables() { return 1; }

AcroBool Init()
{
    try {
        // A repeated call makes no second mover; it reports the state of the first.
        if (g_mover != NULL)
            return g_mover->IsConnected();
        g_mover = new CAcroViewMover(g_host);
        // A mover whose Open failed stays in g_mover, so Unload still tears it down.
        return g_mover->Open(g_windows.instance, g_windows.mainWindow);
    } catch (...) {
        return 0;
    }
}

AcroBool Unload()
{
    try {
        if (g_mover != NULL) {
            // Stop goes first because its last zero event runs through the mover's OnMotion, which
            // needs the object whole.
            g_mover->Stop();
            g_mover->Destroy();
            delete g_mover;
            g_mover = NULL;
        }
    } catch (...) {
        g_mover = NULL;
    }
    return 1;
}

AcroBool Setup(uint32_t version, AcroHandshake* handshake)
{
    try {
        if (version != ACRO_HANDSHAKE_VERSION || handshake == NULL || handshake->host == NULL)
            return 0;
        g_host = handshake->host;
        handshake->name = g_host->AtomFromString("KvoAcrobat");
        handshake->exportTables = &ExportTables;
        handshake->importTables = &ImportTables;
        handshake->init = &Init;
        handshake->unload = &Unload;
        return 1;
    } catch (...) {
        // Exceptions end here, as in the other entries, because the host calls through plain C
        // function pointers; 0 tells it that the setup failed.
        return 0;
    }
}

}  // namespace

void* KvoHostWrapWindow(HWND window)
{
    return g_host != NULL ? g_host->WindowFromPlatform(window) : NULL;
}

void KvoHostReleaseWindow(HWND, void* wrapper)
{
    if (g_host != NULL)
        g_host->WindowRelease(static_cast<AcroWindow>(wrapper));
}

extern "C" AcroBool PlugInMain(uint32_t, uint32_t* handshakeVersion, AcroSetupProc* setup,
                               const AcroWindowsData* windowsData)
{
    try {
        if (handshakeVersion == NULL || setup == NULL)
            return 0;
        // Copied, because Init reads the window and the instance only later, after this call has
        // returned.
        if (windowsData != NULL)
            g_windows = *windowsData;
        *handshakeVersion = ACRO_HANDSHAKE_VERSION;
        *setup = &Setup;
        return 1;
    } catch (...) {
        return 0;
    }
}
