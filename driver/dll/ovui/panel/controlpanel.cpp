// The control panel: the button page, the Motion settings forms, the Orientation, remove
// and instructions dialogs and the frame, each made once from its template of the locale
// library. The frame and the page are required; a dialog whose template is missing is
// logged and left out. What the base keeps (lists, boxes, sliders, the application
// box) stays there until those controls exist as windows.
#include <windows.h>
#include <commctrl.h>
#include <memory>
#include "aboutbox.h"
#include "hvtsrvres.h"
#include "instructions.h"
#include "large.h"
#include "largebut.h"
#include "ovuiapp.h"
#include "panel.h"

namespace {

// A panel dialog whose behaviour lives elsewhere: it exists, OK and Cancel hide it.
class PanelDialog : public UiWindow {
public:
    ~PanelDialog() override { Destroy(); }
};

class ControlPanel : public OvPanel {
public:
    bool CreateButtonPage(HINSTANCE resources, HWND parent, int pictureId, int templateId, const int values[4]) override {
        OvPanel::CreateButtonPage(resources, parent, pictureId, templateId, values);
        if (!owner_) return false;
        if (!page_) page_.reset(new LargeBut(*owner_));
        if (page_->Exists()) return true;
        return page_->CreatePage(resources, pictureId, templateId, values, parent);
    }

    bool CreateWindows(HINSTANCE resources, HWND trayWindow, int) override {
        if (frame_ && frame_->Exists()) return true;
        if (!owner_ || !resources) return false;
        // The trackbars of the Motion settings forms.
        INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
        const struct { PanelDialog* dialog; int id; } dialogs[] = {
            {&motionSmall_, IDD_MOTION_SMALL}, {&motionLarge_, IDD_MOTION_LARGE}, {&orientation_, IDD_ORIENTATION},
            {&remove_, IDD_REMOVE_CONFIG}};
        for (const auto& d : dialogs)
            if (!d.dialog->CreateDialogFrom(resources, d.id, nullptr)) LogMissing(d.id);
        if (!instructions_) instructions_.reset(new CInstructions(*owner_));
        if (!instructions_->Create(resources)) LogMissing(IDD_INSTRUCTIONS);

        if (!frame_) frame_.reset(new Large(*owner_));
        frame_->SetRemoveDialog(&remove_);
        frame_->SetButtonPage(page_.get());
        if (!frame_->Create(resources, trayWindow, page_ ? page_->Hwnd() : nullptr)) return false;
        // The marks the layer set before the menu existed.
        for (const auto& mark : menuChecks_) frame_->CheckMenuItem(mark.first, mark.second);
        return true;
    }

    HWND FrameWindow() const override { return frame_ ? frame_->Hwnd() : nullptr; }
    void ShowFrame() override { if (frame_) frame_->Show(SW_SHOWNORMAL); }
    void HideFrame() override { if (frame_) frame_->Show(SW_HIDE); }
    void BringFrameToFront() override { if (frame_ && frame_->Exists()) SetForegroundWindow(frame_->Hwnd()); }

    void DestroyFrame() override {
        if (frame_) frame_->Destroy();   // the page goes with it
        if (page_) page_->Destroy();
        for (PanelDialog* d : {&motionSmall_, &motionLarge_, &orientation_, &remove_}) d->Destroy();
        if (instructions_) instructions_->Destroy();
    }

    void HideSettingsDialogs() override {
        for (PanelDialog* d : {&motionLarge_, &motionSmall_, &orientation_}) d->Show(SW_HIDE);
    }

    void ShowInstructions(const TlStringList& lines, bool dontShowAgain) override {
        if (!instructions_ || !instructions_->Exists()) return;
        instructions_->SetInstructionsText(lines, dontShowAgain);
        instructions_->Show(SW_SHOWNORMAL);
    }

    void AttachButtonPage(HWND frame) override {
        if (!page_ || !page_->Exists() || !frame) return;
        SetParent(page_->Hwnd(), frame);
        SetWindowPos(page_->Hwnd(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    }

    void CheckMenuItem(int item, bool checked) override {
        OvPanel::CheckMenuItem(item, checked);
        if (frame_) frame_->CheckMenuItem(item, checked);
    }

private:
    void LogMissing(int templateId) {
        wchar_t line[96];
        wsprintfW(line, L"OvUi->SetOrientation: No dialog from template %d.\n", templateId);
        owner_->LogText(line);
    }

    std::unique_ptr<LargeBut> page_;
    PanelDialog motionSmall_, motionLarge_, orientation_, remove_;
    std::unique_ptr<CInstructions> instructions_;
    std::unique_ptr<Large> frame_;
};

}  // namespace

OvPanel* CreateControlPanel() { return new ControlPanel; }
