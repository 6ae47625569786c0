// The add-in's own commands as the host runs them through the add-in events sink: the
// command dispatch, the enabled and checked state the host asks for before it draws a
// menu or a bar button, context help, and the sensitivity commands.
#include <string.h>
#include "uiseams/uiseams.h"
#include "processwide.h"
#include "rotationcommands.h"
#include "seapp.h"
#include "sehost.h"
#include "vlnobj.h"

namespace {

// The add-in's command ids, in the order the host registration gives them.
enum AddInCommand {
    kCmdRotationPoint = 0,
    kCmdRotationAxis = 1,
    kCmdIncreaseSensitivity = 2,
    kCmdDecreaseSensitivity = 3,
    kCmdResetSensitivity = 4,
    kCmdShowMapping = 5,
    kCmdPartMove = 6,
    kCmdHelp = 7,
    kCmdNextConfiguration = 8,
    kCmdPreviousConfiguration = 9,
    kCmdImportSettings = 10,
    kCmdExportSettings = 11,
    kCmdProperties = 12,
};

// The state flags the host exchanges.
const LONG kEnabled = 1;
const LONG kChecked = 2;

const UINT kHelpDisplayTopic = 0;  // HH_DISPLAY_TOPIC
const int kSensitivityBeep = 40;

const float kMaxScale = 64.0f;
const float kMinScale = 1.0f / 64.0f;
const float kLowestIncrease = 0.03f;

DWORD FloatBits(float value) {
    DWORD bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Environments in which no rotation point or axis can be picked: none, unknown,
// Profile, Detail, and the sketching and layout environments.
bool PicksAllowedIn(int environment) {
    switch (environment) {
    case -1: case 0: case 3: case 5: case 21:
        return false;
    default:
        return !(environment >= 13 && environment <= 19);
    }
}

}  // namespace

HRESULT CSEApp::OnCommand(LONG id) {
    switch (id) {
    case kCmdRotationPoint: return PickRotationPoint(*this);
    case kCmdRotationAxis: return PickRotationAxis(*this);
    case kCmdIncreaseSensitivity: IncreaseSensitivity(); break;
    case kCmdDecreaseSensitivity: DecreaseSensitivity(); break;
    case kCmdResetSensitivity: ResetSensitivity(); break;
    case kCmdShowMapping: ShowMapping(); break;
    case kCmdPartMove: PartMoveToggle = !PartMoveToggle; break;
    case kCmdHelp:
        if (!compiledHelpPath.empty()) uiseams::Ui().HtmlHelpW(nullptr, compiledHelpPath.c_str(), kHelpDisplayTopic, 0);
        break;
    case kCmdNextConfiguration: NextConfiguration(); break;
    case kCmdPreviousConfiguration: PreviousConfiguration(); break;
    case kCmdImportSettings: ImportSettings(); break;
    case kCmdExportSettings: ExportSettings(); break;
    case kCmdProperties: ShowProperties(); break;
    default:
        // No command of the add-in.
        return S_FALSE;
    }
    return S_OK;
}

HRESULT CSEApp::OnCommandHelp(LONG_PTR window, LONG helpCommand, LONG id) {
    if (contextHelpPath.empty() || id == -1) return S_FALSE;
    const BOOL shown = uiseams::Ui().WinHelpW(reinterpret_cast<HWND>(window), contextHelpPath.c_str(),
                                              static_cast<UINT>(helpCommand), static_cast<ULONG_PTR>(id));
    return shown ? S_OK : S_FALSE;
}

HRESULT CSEApp::OnCommandUpdateUI(LONG id, LONG* flags) {
    if (!flags) return E_POINTER;
    if (id != kCmdHelp && (seDocumentType == sehost::kNoDocument || deviceType <= 0)) {
        *flags = 0;
        return S_OK;
    }
    switch (id) {
    case kCmdRotationPoint:
    case kCmdRotationAxis: {
        const CDataSE& record = records.Current();
        if ((ActiveDocumentUnavailable && record.InPlace) || !PicksAllowedIn(seEnvironment)) {
            *flags = 0;
        } else {
            const int set = id == kCmdRotationPoint ? record.RotationPointSet : record.RotationAxisSet;
            *flags = set ? kEnabled | kChecked : kEnabled;
        }
        break;
    }
    case kCmdShowMapping:
        if ((seDocumentType >= sehost::kPart && seDocumentType <= sehost::kSheetMetal) || seDocumentType == sehost::kWeldment) {
            if (mapping_) *flags |= kChecked;
        } else {
            *flags = 0;
        }
        break;
    case kCmdPartMove:
        if (seDocumentType == sehost::kDraft || seDocumentType == sehost::kAssembly) {
            if (PartMoveToggle) *flags |= kChecked;
        } else {
            *flags = 0;
        }
        break;
    case kCmdHelp:
        if (compiledHelpPath.empty()) *flags = 0;
        break;
    case kCmdNextConfiguration:
    case kCmdPreviousConfiguration:
        if (deviceType != CCommands::kConfigDevice) *flags = 0;
        break;
    default:
        break;
    }
    return S_OK;
}

// ---------------------------------------------------------------------------------
// Sensitivity: the driver's overall scale, doubled, halved or reset. The link's cache
// takes the new value only when the driver reports it back.

void CSEApp::IncreaseSensitivity() {
    const double scale = GetScaleOverall();
    if (scale < kMaxScale) {
        float next = static_cast<float>(2.0 * scale);
        if (next < kLowestIncrease) next = kLowestIncrease;
        SendScaleOverall(FloatBits(next));
    }
    if (link_) link_->Beep(kSensitivityBeep);
}

void CSEApp::DecreaseSensitivity() {
    const double scale = GetScaleOverall();
    if (scale > kMinScale) SendScaleOverall(FloatBits(static_cast<float>(scale * 0.5)));
    if (link_) link_->Beep(kSensitivityBeep);
}

void CSEApp::ResetSensitivity() {
    if (GetScaleOverall() != 1.0) SendScaleOverall(FloatBits(1.0f));
    if (link_) link_->Beep(kSensitivityBeep);
}
