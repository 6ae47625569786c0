/*
 * Turns the model's notifications into calls on the one panel it owns, fetching the current values
 * from the model each time. Window requests mostly pass straight through, but creating the button
 * page also finds the device's layout, places the lists and tells the model which buttons they
 * serve. The page is made first under the caller's parent, and CreateWindows then attaches it to
 * the frame. Filling a function list and selecting in it are separate steps, each with its own
 * notification.
 */
#define STRSAFE_NO_DEPRECATE
#include "presenter.h"
#include <shellapi.h>
#include <strsafe.h>
#include <string>
#include "devicelayouts.h"
#include "hvtsrvres.h"
#include "panel.h"
#include "uiprompt.h"

namespace {

// The first icon of an entry's icon file; null when there is none (the box then shows
// its default icon).
HICON EntryIcon(const std::wstring& path) {
    // A path that is empty or names no existing file is settled here, without trying to extract.
    if (path.empty() || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return nullptr;
    HICON icon = ExtractIconW(GetModuleHandleW(nullptr), path.c_str(), 0);
    // ExtractIconW returns 1 for a file that is no program, library or icon file, and null when it
    // holds no icon. A real icon belongs to the caller, who must destroy it.
    return (INT_PTR)icon > 1 ? icon : nullptr;
}

}  // namespace

OvPresenter::OvPresenter(OvModel& model, OvPanelHost& host) : model_(model), host_(host) {
    // Null makes the control panel, so the other methods use `panel_` without checking it.
    SetPanel(nullptr);
}

// Defined here because the header only declares OvPanel, and unique_ptr needs the full type to
// delete it.
OvPresenter::~OvPresenter() = default;

void OvPresenter::SetPanel(OvPanel* panel) {
    // The former panel is deleted here. The new one gets its host, then the checks and sliders;
    // menu marks, the application box and the button lists are not copied and wait for their own
    // notifications.
    panel_.reset(panel ? panel : CreateControlPanel());
    panel_->SetHost(&host_);
    for (int id = 0; id < OV_CHECKS; ++id) panel_->SetCheck(id, model_.Check(id));
    for (int id = 0; id < OV_SLIDERS; ++id) panel_->SetSliderPosition(id, model_.SliderPosition(id));
}

bool OvPresenter::CreateButtonPage(int deviceType, HWND parent) {
    const OvDeviceLayout* layout = OvFindDeviceLayout(deviceType);
    if (!layout) {
        host_.LogText(L"OvUi->SetOrientation: Unknown device type.\n");
        return false;
    }
    // Cleared so that the message below cannot show an error left by an earlier call.
    SetLastError(0);
    bool created = panel_->CreateButtonPage(host_.Resources(), parent, layout->pictureId, layout->templateId, layout->values);
    if (!created) {
        // Read at once, since the calls that follow may change it.
        DWORD error = GetLastError();
        wchar_t text[256];
        StringCchPrintfW(text, ARRAYSIZE(text), L"Error creating %s dialog box.  Error=0x%x\n", layout->caption, error);
        std::wstring caption = host_.LoadText(IDS_UI_CAPTION);
        UiCurrentPrompt().Message(nullptr, text, caption.c_str(), MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
    }
    // The lists are placed also when the page could not be created.
    std::vector<int> mapIndexes;
    for (int k = 0; k < layout->placementCount; ++k) {
        const OvButtonPlacement& placement = layout->placements[k];
        // The combo box follows the placement's `mapIndex`, not its position `k`: a first
        // placement with index 4 uses the combo box of button 4.
        panel_->PlaceForButton(OvButtonComboId(placement.mapIndex), placement);
        mapIndexes.push_back(placement.mapIndex);
    }
    model_.PlaceButtonLists(mapIndexes);
    return created;
}

bool OvPresenter::CreateWindows(HWND trayWindow, int deviceRow) {
    if (!panel_->CreateWindows(host_.Resources(), trayWindow, deviceRow)) return false;
    // The frame exists only after CreateWindows, so a failure there leaves the page where it was.
    panel_->AttachButtonPage(panel_->FrameWindow());
    return true;
}

HWND OvPresenter::FrameWindow() const { return panel_->FrameWindow(); }
void OvPresenter::ShowFrame() { panel_->ShowFrame(); }
void OvPresenter::HideFrame() { panel_->HideFrame(); }
void OvPresenter::BringFrameToFront() { panel_->BringFrameToFront(); }
void OvPresenter::DestroyFrame() { panel_->DestroyFrame(); }
void OvPresenter::HideSettingsDialogs() { panel_->HideSettingsDialogs(); }
void OvPresenter::ShowInstructions(const TlStringList& lines) {
    const TlConfig* config = model_.Config().Get();
    // False while there is no configuration; otherwise true for any value but TL_SHOW_TRUE.
    panel_->ShowInstructions(lines, config && config->showInstructions != TL_SHOW_TRUE);
}
int OvPresenter::RunSaveDialog() { return panel_->RunSaveDialog(); }
void OvPresenter::ResetControls(int dialog) { panel_->ResetControls(dialog); }

void OvPresenter::OnCheckChanged(int id) { panel_->SetCheck(id, model_.Check(id)); }
void OvPresenter::OnSliderChanged(int id) { panel_->SetSliderPosition(id, model_.SliderPosition(id)); }
void OvPresenter::OnMenuMarkChanged(int item) { panel_->CheckMenuItem(item, model_.MenuMark(item)); }

void OvPresenter::OnApplicationBoxChanged() {
    panel_->ResetApplicationBox();
    for (const OvApplicationEntry& e : model_.ApplicationEntries()) {
        // `listed` and `removable` are independent: an entry can go into the box, the removable
        // configurations, both or neither.
        if (e.listed) {
            HICON icon = EntryIcon(e.iconPath);
            panel_->AddApplication(e.name.c_str(), e.path.c_str(), icon, e.enabled);
            // The icon lives only for this pass, so the panel may not rely on the handle after
            // AddApplication returns.
            if (icon) DestroyIcon(icon);
        }
        if (e.removable) panel_->AddRemovableConfiguration(e.name.c_str());
    }
    // Selected last, because the reset emptied the box and the name can be found only once its
    // entry is back.
    panel_->SelectApplication(model_.ApplicationSelectedName());
}

void OvPresenter::OnApplicationSelected(bool byName) {
    if (byName) panel_->SelectApplication(model_.ApplicationSelectedName());
    else panel_->SelectApplicationAt(model_.ApplicationSelection());
}

// Only appends, so callers empty the list first; a list the model does not have gets nothing.
void OvPresenter::FillList(int list) {
    if (const OvFunctionList* l = model_.ButtonList(list))
        for (const OvFunctionList::Entry& e : l->entries) panel_->AddButtonEntry(list, e.text.c_str(), e.value);
}

void OvPresenter::OnButtonListsChanged() {
    // Redrawing is off while all lists are emptied and refilled, so they do not flicker; it must
    // be turned on again at the end.
    panel_->SetButtonListsRedraw(false);
    panel_->ResetButtonLists();
    for (int p = 0; p < model_.ButtonListCount(); ++p) FillList(p);
    panel_->SetButtonListsRedraw(true);
}

void OvPresenter::OnButtonListChanged(int list) {
    // Only the entries are renewed here; the selection comes with OnButtonSelectionChanged.
    panel_->EmptyButtonList(list);
    FillList(list);
}

void OvPresenter::SelectInList(int list) {
    const OvFunctionList* l = model_.ButtonList(list);
    // A list that is missing or not shown keeps whatever selection the panel has.
    if (l && l->shown) panel_->SelectButtonEntry(list, l->selection.c_str());
}

void OvPresenter::OnButtonSelectionChanged(int list) { SelectInList(list); }

void OvPresenter::OnButtonSelectionsChanged() {
    for (int p = 0; p < model_.ButtonListCount(); ++p) SelectInList(p);
}

void OvPresenter::OnAxisLabelsChanged() { panel_->SetAxisLabels(); }
void OvPresenter::OnOrientationChanged() { panel_->OrientationToControls(); }
void OvPresenter::OnZeroZoneAndPrecisionReset() { panel_->ResetZeroZoneAndPrecision(); }
