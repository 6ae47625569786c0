// The control panel: the button page, the Motion settings forms, the Orientation, remove
// and instructions dialogs and the frame, each made once from its template of the locale
// library. The frame and the page are required; a dialog whose template is missing is
// logged and left out. What the base keeps (lists, boxes, sliders, the application
// box) stays there until those controls exist as windows.
#include <windows.h>
#include <commctrl.h>
#include <memory>
#include <vector>
#include "aboutbox.h"
#include "hvtsrvres.h"
#include "instructions.h"
#include "large.h"
#include "largebut.h"
#include "largeflt.h"
#include "largerem.h"
#include "lgorient.h"
#include "smallflt.h"
#include "panel.h"
#include "savedialog.h"

namespace {

// The window control that shows a box or a slider of the model: (form, control id) of
// the large form (0) or the small form (1).
struct ModelControl { int form, id; };
// Indexed by the model's box number, the index at which checks_ is replayed, so the order must not
// change. Both forms use IDC_TRANSLATIONS, IDC_ROTATIONS and IDC_DOMINANT; the form number tells
// them apart: entry 6 is the translations box of the large form, entry 9 that of the small one.
const ModelControl kCheckControls[OV_CHECKS] = {
    {0, IDC_AXIS_CHECK_TX}, {0, IDC_AXIS_CHECK_TY}, {0, IDC_AXIS_CHECK_TZ}, {0, IDC_AXIS_CHECK_RX},
    {0, IDC_AXIS_CHECK_RY}, {0, IDC_AXIS_CHECK_RZ}, {0, IDC_TRANSLATIONS},  {0, IDC_ROTATIONS},
    {0, IDC_DOMINANT},      {1, IDC_TRANSLATIONS},  {1, IDC_ROTATIONS},     {1, IDC_DOMINANT}};
// Indexed like the boxes. The first five axis sliders are reached as IDC_AXIS_SLIDER_TX + 0 to +
// 4, so these control ids must stay consecutive.
const ModelControl kSliderControls[OV_SLIDERS] = {
    {0, IDC_AXIS_SLIDER_TX},     {0, IDC_AXIS_SLIDER_TX + 1}, {0, IDC_AXIS_SLIDER_TX + 2}, {0, IDC_AXIS_SLIDER_TX + 3},
    {0, IDC_AXIS_SLIDER_TX + 4}, {0, IDC_AXIS_SLIDER_RZ},     {0, IDC_SPEED_SLIDER},       {1, IDC_SPEED_SLIDER}};

// State setters run the base first and then the window control, so the base's copy can fill a
// control that is made later. Getters prefer the control, which the user may have changed, and
// fall back to the base.
class ControlPanel : public OvPanel, private AppBoxOwner {
public:
    // An existing page is kept and reported as success, with its box and boxOrder_ untouched.
    // Without a host only the base's part is done.
    bool CreateButtonPage(HINSTANCE resources, HWND parent, int pictureId, int templateId, const int values[4]) override {
        OvPanel::CreateButtonPage(resources, parent, pictureId, templateId, values);
        if (!host_) return false;
        if (!page_) page_.reset(new LargeBut(*host_));
        page_->onApplicationChosen = [this] { OnSelchangeApplication(); };
        if (page_->Exists()) return true;
        boxOrder_.clear();
        if (!page_->CreatePage(resources, pictureId, templateId, values, parent)) return false;
        page_->applicationBox.SetOwner(this);
        return true;
    }

    // The application box is the page's box once it exists; indexes stay those of the
    // entries in the order they were added (the box puts them in its own order).
    void ResetApplicationBox() override {
        // The base's list, boxOrder_ and the box are emptied together; a leftover in one of them
        // would make AddedIndex name the wrong application.
        OvPanel::ResetApplicationBox();
        boxOrder_.clear();
        if (CLgComboBoxImage* box = Box()) box->ResetContent();
        if (remove_) remove_->ResetList();
    }
    void AddRemovableConfiguration(const wchar_t* name) override {
        OvPanel::AddRemovableConfiguration(name);
        if (remove_) remove_->AddName(name);
    }
    int AddApplication(const wchar_t* name, const wchar_t* path, HICON icon, bool enabled) override {
        int index = OvPanel::AddApplication(name, path, icon, enabled);
        if (CLgComboBoxImage* box = Box()) {
            // Position -1 puts the entry in front of the last one, and boxOrder_ gets the added
            // index at the same place. Adding A, B and C gives the box B, C, A and boxOrder_ 1, 2,
            // 0. An entry the box could not make is missing from both.
            int at = box->AddItem(-1, name, path, icon, enabled);
            if (at >= 0) boxOrder_.insert(boxOrder_.begin() + at, index);
        }
        return index;
    }
    int SelectApplication(const wchar_t* name) override {
        int index = OvPanel::SelectApplication(name);
        if (CLgComboBoxImage* box = Box()) {
            // With a box its exact search decides: a name it lacks gives -1, whatever the base
            // found. A hit is a box position and becomes the added index before it goes into
            // selection_.
            int found = box->SelectApplicationInBox(-1, name);
            if (found < 0) return -1;
            index = AddedIndex(found);
            if (index >= 0) selection_ = index;
        }
        return index;
    }
    void SelectApplicationAt(int index) override {
        OvPanel::SelectApplicationAt(index);
        CLgComboBoxImage* box = Box();
        if (!box || index < 0 || index >= (int)apps_.size()) return;
        // boxOrder_ maps only from box entry to added index, so the reverse is found by searching.
        // CB_SETCURSEL sends the parent no CBN_SELCHANGE.
        for (int i = 0; i < box->Count(); ++i)
            if (AddedIndex(i) == index) SendMessageW(box->Hwnd(), CB_SETCURSEL, i, 0);
    }
    int ApplicationSelection() const override {
        CLgComboBoxImage* box = Box();
        if (!box) return OvPanel::ApplicationSelection();
        // CB_GETCURSEL gives CB_ERR, which is -1, when nothing is selected, and AddedIndex passes
        // that on as -1.
        return AddedIndex((int)SendMessageW(box->Hwnd(), CB_GETCURSEL, 0, 0));
    }

    // The function lists are the page's combo boxes once it exists.
    void PlaceForButton(int comboId, const OvButtonPlacement& placement) override {
        OvPanel::PlaceForButton(comboId, placement);
        if (page_) page_->PlaceForButton(comboId, placement);
    }
    void ResetButtonLists() override {
        OvPanel::ResetButtonLists();
        if (page_) page_->ResetControls();   // every list of the page, placed or not
    }
    void EmptyButtonList(int list) override {
        OvPanel::EmptyButtonList(list);
        if (HWND combo = Combo(list)) SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    }
    void SetButtonListsRedraw(bool on) override {
        OvPanel::SetButtonListsRedraw(on);
        // Goes by control id, so lists without a placement are covered too. A call with false
        // needs a later one with true, or the lists stay undrawn.
        for (int id = IDC_BUTTON_COMBO_FIRST; page_ && page_->Exists() && id <= IDC_BUTTON_COMBO_LAST; ++id)
            SendDlgItemMessageW(page_->Hwnd(), id, WM_SETREDRAW, on, 0);
    }
    void AddButtonEntry(int list, const wchar_t* text, int value) override {
        OvPanel::AddButtonEntry(list, text, value);
        HWND combo = Combo(list);
        if (!combo) return;
        // The result is where the string landed, which in a sorted box need not be the end, so the
        // value is attached there. A negative result means that no entry was added.
        LRESULT index = SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)(text ? text : L""));
        if (index >= 0) SendMessageW(combo, CB_SETITEMDATA, index, value);
    }
    int SelectButtonEntry(int list, const wchar_t* text) override {
        int found = OvPanel::SelectButtonEntry(list, text);
        HWND combo = Combo(list);
        return combo ? LargeBut::SelectExactString(combo, -1, text) : found;
    }

    // Fails only without a host, a library or a frame. The motion forms come before SetMotionForm,
    // which takes small_, and the frame comes last because it is given the remove dialog and the
    // page.
    bool CreateWindows(HINSTANCE resources, HWND trayWindow, int) override {
        if (frame_ && frame_->Exists()) return true;
        if (!host_ || !resources) return false;
        // The trackbars of the Motion settings forms.
        INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
        // Must run before the forms are made: a dialog whose template names an unregistered
        // control class is not created.
        InitCommonControlsEx(&controls);
        CreateMotionForms(resources);
        if (page_) page_->SetMotionForm(small_.get());
        if (!remove_) remove_.reset(new LargeRem(*host_));
        if (!remove_->Exists()) {
            if (remove_->Create(resources)) {
                // Names that arrived before the dialog come from the base's list. They are added
                // only right after the window is made, so a repeated call does not list them
                // twice.
                for (const std::wstring& name : removable_) remove_->AddName(name.c_str());
            } else {
                LogMissing(IDD_REMOVE_CONFIG);
            }
        }
        if (!instructions_) instructions_.reset(new CInstructions(*host_));
        if (!instructions_->Create(resources)) LogMissing(IDD_INSTRUCTIONS);

        if (!frame_) frame_.reset(new Large(*host_));
        frame_->SetRemoveDialog(remove_.get());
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

    // Destroys the windows but keeps the objects, so that CreateButtonPage and CreateWindows can
    // make the windows again.
    void DestroyFrame() override {
        if (frame_) frame_->Destroy();   // the page goes with it
        if (page_) page_->Destroy();
        if (remove_) remove_->Destroy();
        for (UiWindow* d : MotionDialogs()) d->Destroy();
        if (instructions_) instructions_->Destroy();
    }

    void HideSettingsDialogs() override {
        for (UiWindow* d : MotionDialogs()) d->Show(SW_HIDE);
    }

    void ShowInstructions(const TlStringList& lines, bool dontShowAgain) override {
        if (!instructions_ || !instructions_->Exists()) return;
        instructions_->SetInstructionsText(lines, dontShowAgain);
        instructions_->Show(SW_SHOWNORMAL);
    }

    void AttachButtonPage(HWND frame) override {
        if (!page_ || !page_->Exists() || !frame) return;
        // The new parent comes first, because the position 0, 0 is then the corner of the frame's
        // client area. The bottom of the z-order keeps the page beneath the frame's other
        // children.
        SetParent(page_->Hwnd(), frame);
        SetWindowPos(page_->Hwnd(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    }

    void CheckMenuItem(int item, bool checked) override {
        OvPanel::CheckMenuItem(item, checked);
        if (frame_) frame_->CheckMenuItem(item, checked);
    }

    // The Motion settings boxes and sliders are the forms' controls once they exist.
    void SetCheck(int id, int state) override {
        // The base keeps the state even without a form. A form that is not null also proves that
        // id passed the range check in FormOf and may index the table.
        OvPanel::SetCheck(id, state);
        if (HWND form = FormOf(id, kCheckControls, OV_CHECKS)) CheckDlgButton(form, kCheckControls[id].id, state);
    }
    int Check(int id) const override {
        HWND form = FormOf(id, kCheckControls, OV_CHECKS);
        // The low two bits of BM_GETSTATE are the check state; higher bits report pushed and
        // focus. A checked box with the focus gives 9, and 9 & 3 is 1.
        return form ? (int)SendDlgItemMessageW(form, kCheckControls[id].id, BM_GETSTATE, 0, 0) & 3 : OvPanel::Check(id);
    }
    void SetSliderPosition(int id, int position) override {
        OvPanel::SetSliderPosition(id, position);
        // Sends the position read back from the base, not the argument, so both hold the same
        // value. The call must be qualified: the virtual SliderPosition would read the trackbar
        // that is about to be set.
        if (HWND form = FormOf(id, kSliderControls, OV_SLIDERS))
            SendDlgItemMessageW(form, kSliderControls[id].id, TBM_SETPOS, TRUE, OvPanel::SliderPosition(id));
    }
    int SliderPosition(int id) const override {
        HWND form = FormOf(id, kSliderControls, OV_SLIDERS);
        return form ? (int)SendDlgItemMessageW(form, kSliderControls[id].id, TBM_GETPOS, 0, 0) : OvPanel::SliderPosition(id);
    }

    void ResetControls(int dialog) override {
        if (dialog == OV_DIALOG_BUTTONS && page_) page_->ResetControls();
        if (dialog == OV_DIALOG_MOTION_LARGE && large_) large_->ResetControls();
    }
    void SetAxisLabels() override {
        if (large_) large_->SetAxisLabels();
    }
    void OrientationToControls() override {
        if (orientation_) orientation_->ConfigToControls();
    }
    void ResetZeroZoneAndPrecision() override {
        if (large_) large_->ResetZeroZoneAndPrecision();
    }
    int RunSaveDialog() override {
        // -2 stands for no host; otherwise the result is the dialog's own.
        if (!host_) return -2;
        Save dialog(*host_);
        return dialog.Run(host_->Resources(), host_->MessageOwner());
    }

private:
    // The small and large Motion settings forms and the Orientation dialog, made once;
    // they then show what the base kept.
    void CreateMotionForms(HINSTANCE resources) {
        // All three objects must exist before SetPanelParts, which hands out their pointers. page_
        // may still be null here.
        if (!small_) small_.reset(new SmallFlt(*host_));
        if (!large_) large_.reset(new LargeFlt(*host_));
        if (!orientation_) orientation_.reset(new LgOrient(*host_));
        small_->SetPanelParts(page_.get(), large_.get());
        large_->SetPanelParts(page_.get(), orientation_.get());
        if (!small_->Create(resources)) LogMissing(IDD_MOTION_SMALL);
        if (!large_->Create(resources)) LogMissing(IDD_MOTION_LARGE);
        if (!orientation_->Create(resources)) LogMissing(IDD_ORIENTATION);
        // Writes the base's own values back to it and, now that the windows exist, to the controls
        // as well.
        for (int id = 0; id < OV_CHECKS; ++id) SetCheck(id, checks_[id]);
        for (int id = 0; id < OV_SLIDERS; ++id) SetSliderPosition(id, sliders_[id]);
    }
    std::vector<UiWindow*> MotionDialogs() const {
        std::vector<UiWindow*> dialogs;
        for (UiWindow* d : {(UiWindow*)large_.get(), (UiWindow*)small_.get(), (UiWindow*)orientation_.get()})
            if (d) dialogs.push_back(d);
        return dialogs;
    }
    // The form window of a box or slider; null before it exists.
    HWND FormOf(int id, const ModelControl* controls, int count) const {
        if (id < 0 || id >= count) return nullptr;
        UiWindow* form = controls[id].form == 0 ? (UiWindow*)large_.get() : (UiWindow*)small_.get();
        return form ? form->Hwnd() : nullptr;
    }

    // AppBoxOwner
    int DeviceRow() const override { return host_->Model().DeviceRow(); }
    const wchar_t* ExecutableName() const override { return host_->Model().CurrentApp(); }
    void EntryEnabled(int index, bool enabled) override {
        // The index comes from the box, while apps_ and the model use the added order: with
        // boxOrder_ 1, 2, 0, box entry 0 changes application 1.
        int added = AddedIndex(index);
        if (added < 0) return;
        apps_[added].enabled = enabled;
        host_->Model().SetApplicationEnabled(added, enabled);
    }
    void SelectNextApplication() override { host_->SelectNextApplication(); }

    CLgComboBoxImage* Box() const {
        // Null until the page has bound its combo box; callers then work on the base alone.
        return page_ && page_->applicationBox.Hwnd() ? &page_->applicationBox : nullptr;
    }
    // The entry as added that box entry i shows; -1 outside the box.
    int AddedIndex(int i) const { return i >= 0 && i < (int)boxOrder_.size() ? boxOrder_[i] : -1; }
    HWND Combo(int list) const { return page_ ? page_->PlacedCombo(list) : nullptr; }

    void LogMissing(int templateId) {
        wchar_t line[96];
        // wsprintfW is given no buffer size; with the longest int the text takes 59 characters and
        // a terminator, which fits in 96.
        wsprintfW(line, L"OvUi->SetOrientation: No dialog from template %d.\n", templateId);
        host_->LogText(line);
    }

    // Members are destroyed in reverse order, so the page goes last. The frame and the forms were
    // given plain pointers to it, so page_ must stay declared before them.
    std::unique_ptr<LargeBut> page_;
    std::vector<int> boxOrder_;   // box entry -> entry as added
    std::unique_ptr<LargeRem> remove_;
    std::unique_ptr<SmallFlt> small_;
    std::unique_ptr<LargeFlt> large_;
    std::unique_ptr<LgOrient> orientation_;
    std::unique_ptr<CInstructions> instructions_;
    std::unique_ptr<Large> frame_;
};

}  // namespace

OvPanel* CreateControlPanel() { return new ControlPanel; }
