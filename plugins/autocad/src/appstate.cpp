/*
 * Builds the one process-wide state record with neutral starting values and finds the module that
 * contains this code. The record is made on the first call of App(), and later calls return that
 * same object, so a change made through one reference is seen by the rest.
 */
#include "appstate.h"

namespace acadkvo {

const wchar_t* const kMaker = L"Marovin";
const wchar_t* const kProduct = L"Tarnvik";

// The value -1 marks "none" where 0 would be a valid value, as with pendingButton. The pointer
// current starts at this object's own startupRecord, so it can be followed before any drawing is
// selected.
AppState::AppState()
    : hostMainWindow(nullptr), eventWindow(nullptr), appFolder(), velCmdReactor(nullptr), commandReactor(nullptr),
      docReactor(nullptr), quitHandled(0), linkRecord(nullptr), deviceType(0), attachDeviceType(0), deviceName(),
      deviceButtonCount(0), driverSyncCode(0), dialogDragging(0), pendingViewCode(-1), helpWindow(nullptr),
      foregroundDialog(0), scaleMirror{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}, autoFire(0), orbitMode(0), orbitUp(0),
      onlyVolumeModel(0), flatnessRatio(0.0), panZoom(0), commandList{{}, 0}, startupRecord(),
      current(&startupRecord), records(), commandActive(0), commandStarting(0), storedMessage{0, 0, 0},
      pendingButton(-1), filterDepth(0), zeroMotionSeen(0), buttonBusy(0), motionDimension(0), translationOnly(0),
      viewRotated(0), rotationEnabled(1), viewContexts(), holdKind(0), holdViewport(-1), holdDocument(nullptr),
      holdViewportId(), holdGsView(nullptr), drawingView(nullptr), openViewport(nullptr), volumeNavigation(1),
      partMoveFactor(1.0), configDialog(nullptr), sliders(), versionText(), productName(),
      companyLine(), rightsLine(), bannerIcon(nullptr), toolbarRuns(0) {}

AppState& App() {
    static AppState state;
    return state;
}

HINSTANCE ModuleInstance() {
    static HMODULE module = [] {
        HMODULE m = nullptr;
        // This function's own address picks the module, which gives the plug-in and not the host's
        // executable. The reference count stays unchanged, so the kept handle does not hold the
        // module in memory.
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&ModuleInstance), &m);
        return m;
    }();
    return module;
}

}  // namespace acadkvo
