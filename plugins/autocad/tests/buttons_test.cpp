// The device-button actions, the dimension commands, Orbit Up and the menu
// groups with the toolbar, in the fake AutoCAD without a driver.
#include "acadtest.h"
#include <map>
#include "buttonactions.h"
#include "comkit/variant.h"
#include "eventwindow.h"
#include "fakedispatch.h"
#include "hold.h"
#include "menus.h"
#include "settings.h"
#include "uirecorder.h"

namespace {

using namespace acadkvo;
using namespace acadtest;
using comhost::Invocation;
using comhost::Kind;

// Loads the application before each test and empties the fake's log, so that a test sees its own
// calls and not those of the start-up.
class Buttons : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        Load();
        Host().Take();
    }
    // Take empties the log, so lines of other kinds are lost with it and a second call finds just
    // what was sent since.
    std::vector<std::string> Sends() {
        std::vector<std::string> sent;
        for (const std::string& l : Host().Take())
            if (l.compare(0, 5, "send ") == 0) sent.push_back(l);
        return sent;
    }
};

// The log line the fake writes for a command queued by a button; the flags are part of the
// comparison, so a change in one of them fails the tests.
std::string Sent(const char* text) { return std::string("send ") + text + " activate=0 wrapUp=1 echo=0"; }

// Types 15 and 29 place the same views on different buttons: top is button 1 on one and 7 on the
// other, and the dimension switch is 8 and 20. The rows of types 18, 14 and 13 check that these do
// nothing, even for numbers that work on another type.
TEST_F(Buttons, EachDeviceTypeHasItsTableOfViewsAndSwitches) {
    struct Case {
        int type, button;
        const char* sent;     // null: nothing queued
        int dimension;        // after a press from 0
    } cases[] = {
        {15, 1, "'-view _top\\n", 0},   {15, 2, "'-view _left\\n", 0},  {15, 3, "'-view _right\\n", 0},
        {15, 4, "'-view _front\\n", 0}, {15, 5, "'_zoom _extents\\n", 0}, {15, 7, nullptr, 0},
        {15, 8, nullptr, 1},            {15, 20, nullptr, 0},            {29, 7, "'-view _top\\n", 0},
        {29, 8, "'-view _left\\n", 0},  {29, 9, "'-view _right\\n", 0}, {29, 10, "'-view _front\\n", 0},
        {29, 15, "'_zoom _extents\\n", 0}, {29, 20, nullptr, 1},        {29, 1, nullptr, 0},
        {29, 2, nullptr, 0},            {29, 3, nullptr, 0},             {29, 4, nullptr, 0},
        {29, 5, nullptr, 0},            {29, 6, nullptr, 0},             {29, 17, nullptr, 0},
        {18, 1, nullptr, 0},            {14, 8, nullptr, 0},             {13, 20, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.button));
        App().deviceType = c.type;
        // Starting from 0 in each row makes a 1 the work of this press and not of an earlier row.
        App().motionDimension = 0;
        ModelButtonAction(c.button);
        EXPECT_EQ(c.dimension, App().motionDimension);
        const std::vector<std::string> sent = Sends();
        if (c.sent) EXPECT_EQ(std::vector<std::string>{Sent(c.sent)}, sent);
        else EXPECT_TRUE(sent.empty());
        // The queued command has to run before the next press, because a button queues nothing
        // while input waits, as the end of this test shows.
        PumpFor(50);
        Host().Take();
    }
    // The switch goes back and forth.
    App().deviceType = 15;
    // The last row left the dimension at 0, so the first press gives 1 and the second 0.
    ModelButtonAction(8);
    ModelButtonAction(8);
    EXPECT_EQ(0, App().motionDimension);
    // Nothing is queued while input waits.
    QueueCommand(L"LINE\n");
    Host().Take();
    ModelButtonAction(1);
    EXPECT_TRUE(Sends().empty());
}

TEST_F(Buttons, TheConfigurationButtonsShowTheDialogModally) {
    for (int type : {15, 29}) {
        // The button action returns only when the modal dialog has closed, so the watcher has to
        // be in place beforehand.
        tvt::DialogWatcher exit(GetCurrentProcessId(), L"Exit");
        App().deviceType = type;
        ModelButtonAction(type == 15 ? 6 : 16);
        EXPECT_EQ(1u, exit.Seen().size());
        EXPECT_EQ(L"Configuration", exit.Seen()[0].title);
        EXPECT_EQ(nullptr, App().configDialog);
    }
}

TEST_F(Buttons, PaperSpaceButtonsPassFiveToSevenAndResetTheLayoutOnEight) {
    App().deviceType = 15;
    for (int button : {1, 2, 3, 4, 9, 12}) PaperButtonAction(button, nullptr);
    EXPECT_TRUE(Host().Take().empty());
    PaperButtonAction(5, nullptr);
    EXPECT_EQ(std::vector<std::string>{Sent("'_zoom _extents\\n")}, Sends());

    // Without a current viewport nothing changes, but the line is printed.
    Host().SetViewportId(1, AcDbObjectId());
    // Viewport 1 is current but maps to an empty object id, so the reset finds nothing to open.
    Host().SetVar(L"CVPORT", 1);
    PaperButtonAction(8, nullptr);
    EXPECT_EQ(std::vector<std::string>{"print \\n[Marovin] reset layout\\n"}, Host().Take());

    // With one: fitted to its extents, under the document's write lock.
    const AcDbObjectId layer = Host().AddLayer(false);
    const AcDbObjectId viewport = Host().AddViewport(AcGePoint2d(5.0, 5.0), 10.0, layer, true);
    Host().SetViewportId(1, viewport);
    PaperButtonAction(8, nullptr);
    const std::vector<std::string> lines = Host().Take();
    // The document must be locked before the viewport is opened for writing, so the order of the
    // first two lines matters and not just their presence.
    const std::vector<std::string> expected = {"lockDocument Drawing1.dwg 4", "open " + std::to_string(viewport.stub) + " write"};
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(expected, std::vector<std::string>(lines.begin(), lines.begin() + 2));
    EXPECT_EQ(1u, CountLines(lines, "viewport.updateDisplay"));
    EXPECT_EQ(1u, CountLines(lines, "unlockDocument Drawing1.dwg"));
    EXPECT_EQ("print \\n[Marovin] reset layout\\n", lines.back());
    // Both counts are back at 0: the lock is released and the viewport closed as often as it was
    // opened.
    EXPECT_EQ(0, Host().DocumentLocks(0));
    EXPECT_EQ(0, Host().OpenBalance(viewport));
}

// The commands that post a device button are tested with the event window that takes
// the button (eventwindow_test.cpp).
TEST_F(Buttons, TheDimensionCommandsSetTheMotionDimension) {
    // The command is just queued here; the fake runs it while messages are pumped. 3D comes first
    // so that the second command has a 1 to turn into 0.
    QueueCommand(L"velarion_3dmotion\n");
    PumpFor(100);
    EXPECT_EQ(1, App().motionDimension);
    QueueCommand(L"velarion_2dmotion\n");
    PumpFor(100);
    EXPECT_EQ(0, App().motionDimension);
}

// Upper and lower case both count, and a lone n is not enough to switch the mode on. In the last
// row viewport 1 is current: the mode is still switched and stored, but the axis stays as it was
// and no line about it is printed.
TEST_F(Buttons, OrbitUpSwitchesOnForAnswersBeginningWithOn) {
    // 9 is neither mode, so a read that fills nothing cannot pass for a stored 0 or 1.
    DWORD value = 9;
    struct Case {
        const wchar_t* answer;
        int cvport;
        int orbitUp;
        const char* line;    // printed after the prompt
    } cases[] = {
        {L"Off", 2, 0, "print \\n[Marovin] Rotation axis reseted\\n"},
        {L"x", 2, 0, "print \\n[Marovin] Rotation axis reseted\\n"},
        {L"n", 2, 0, "print \\n[Marovin] Rotation axis reseted\\n"},
        {L"ON", 2, 1, "print \\n[Marovin] Rotation axis set at: (0.00,0.00,1.00)\\n"},
        {L"on", 2, 1, "print \\n[Marovin] Rotation axis set at: (0.00,0.00,1.00)\\n"},
        {L"on", 1, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.answer) + " " + std::to_string(c.cvport));
        Host().SetVar(L"CVPORT", (short)c.cvport);
        ViewContext* context = FindViewContext();
        ASSERT_NE(nullptr, context);
        // An axis the command would not produce shows whether it was written or left alone.
        context->rotationAxis = AcGeVector3d(7.0, 7.0, 7.0);
        // Begins at the opposite of the expected mode, so a command that changes nothing fails.
        App().orbitUp = 1 - c.orbitUp;
        Host().AnswerString(RTNORM, c.answer);
        QueueCommand(L"velarion_orbitup\n");
        PumpFor(200);
        std::vector<std::string> prints;
        for (const std::string& l : Host().Take())
            if (l.compare(0, 6, "print ") == 0) prints.push_back(l);
        std::vector<std::string> expected = {"print \\n[Marovin] Orbit Up Mode ON or OFF.\\n"};
        if (c.line) expected.push_back(c.line);
        EXPECT_EQ(expected, prints);
        EXPECT_EQ(c.orbitUp, App().orbitUp);
        EXPECT_TRUE(Settings().ReadDword(L"OrbitUp", &value));
        EXPECT_EQ((DWORD)c.orbitUp, value);
        const AcGeVector3d axis = context->rotationAxis;
        const AcGeVector3d want = c.line == nullptr ? AcGeVector3d(7.0, 7.0, 7.0)
                                  : c.orbitUp     ? AcGeVector3d(0.0, 0.0, 1.0)
                                                  : AcGeVector3d(0.0, 0.0, 0.0);
        EXPECT_TRUE(axis.x == want.x && axis.y == want.y && axis.z == want.z);
        EXPECT_EQ(0, App().commandActive);
    }
    // Screen-centre rotation goes off first.
    Host().SetVar(L"CVPORT", 2);
    App().orbitMode = 1;
    Host().AnswerString(RTNORM, L"on");
    QueueCommand(L"velarion_orbitup\n");
    PumpFor(200);
    std::vector<std::string> prints;
    for (const std::string& l : Host().Take())
        if (l.compare(0, 6, "print ") == 0) prints.push_back(l);
    // Prompt, notice and axis line make three; the check also guards the index below.
    ASSERT_EQ(3u, prints.size());
    EXPECT_EQ("print \\n[Marovin] Screen Center Rotation turned off\\n", prints[1]);
    EXPECT_EQ(0, App().orbitMode);
    EXPECT_TRUE(Settings().ReadDword(L"OrbitMode", &value));
    EXPECT_EQ(0u, value);
}

// AutoCAD's menu groups as its automation objects show them.
class MenuGroups {
public:
    // AutoCAD's application object is the fake's while it lives.
    explicit MenuGroups(std::vector<std::wstring> names) : names_(std::move(names)) {
        groups_ = comkit::Make<comhost::FakeDispatch>("groups", &log_);
        groups_->Named(L"Count", 1).Named(L"Item", 2).Named(L"Load", 3);
        groups_->Add(1, Kind::Get, [this](Invocation& call) {
            if (call.result) VariantCopy(call.result, comkit::Variant((long)names_.size()).Get());
            return S_OK;
        });
        // Item counts from 0: with three names, 0 to 2 answer and 3 is refused. Because names_
        // shrinks on Unload, the same index can mean another group afterwards.
        groups_->Add(2, Kind::Get, [this](Invocation& call) {
            LONG index = -1;
            if (call.args.size() != 1 || FAILED(comkit::Variant(*call.args[0]).ToLong(&index)) || index < 0 ||
                (size_t)index >= names_.size())
                return E_INVALIDARG;
            comkit::ComPtr<comhost::FakeDispatch> group = Group(names_[(size_t)index]);
            if (call.result) VariantCopy(call.result, comkit::Variant(static_cast<IDispatch*>(group.Get())).Get());
            return S_OK;
        });
        // Load records its arguments and adds no name, so Count stays the same after a load.
        groups_->Add(3, Kind::Call, [this](Invocation& call) {
            std::vector<comkit::Variant> args;
            for (VARIANT* a : call.args) args.push_back(comkit::Variant(*a));
            loads.push_back(args);
            return S_OK;
        });
        app_ = comkit::Make<comhost::FakeDispatch>("app", &log_);
        app_->Named(L"MenuGroups", 9)
            .Add(9, Kind::Get, comhost::Answer(comkit::Variant(static_cast<IDispatch*>(groups_.Get()))));
    }
    // Takes the pointer away from the fake host before the objects behind it are released.
    ~MenuGroups() { Host().SetApplication(nullptr); }
    IDispatch* Application() { return app_.Get(); }
    std::vector<std::wstring> names_;
    std::vector<std::wstring> unloaded;
    std::vector<std::vector<comkit::Variant>> loads;   // the arguments of each Load

private:
    comkit::ComPtr<comhost::FakeDispatch> Group(const std::wstring& name) {
        comkit::ComPtr<comhost::FakeDispatch> group = comkit::Make<comhost::FakeDispatch>("group", &log_);
        group->Named(L"Name", 1).Named(L"Unload", 2).Property(1, comkit::Variant(name));
        // name is captured by value because the handler outlives this call. The first equal name
        // is removed, and the handler returns at once since the erase moves the later entries
        // down.
        group->Add(2, Kind::Call, [this, name](Invocation&) {
            for (size_t i = 0; i < names_.size(); ++i)
                if (names_[i] == name) {
                    names_.erase(names_.begin() + (ptrdiff_t)i);
                    unloaded.push_back(name);
                    return S_OK;
                }
            return E_FAIL;
        });
        return group;
    }
    // The fake objects are given a pointer to the log. Members are destroyed in reverse order, so
    // the log, declared first, outlives the two references below.
    comhost::CallLog log_;
    comkit::ComPtr<comhost::FakeDispatch> groups_, app_;
};

// Does not load the application, so a test can put its menu groups in place before start-up reads
// them. Two support folders let the same file name exist twice on the search path.
class Menus : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        support_ = tvt::ScratchDir(L"acadkvo17_support");
        other_ = tvt::ScratchDir(L"acadkvo17_support2");
        Host().AddSupportFolder(support_);
        Host().AddSupportFolder(other_);
    }
    void File(const std::wstring& path) { ASSERT_TRUE(tvt::WriteFileBytes(path, "x", 1)); }
    static bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
    std::wstring support_, other_;
};

// The spellings show that the group is matched without regard to case. VLN3DARX and AcadKvo stand
// side by side, so a walk that steps on after an unload would miss the second.
TEST_F(Menus, StartUpUnloadsEveryCopyAndTheOlderGroupThenLoadsTheMenuOnce) {
    MenuGroups menus({L"ACAD", L"acadkvo", L"EXPRESS", L"VLN3DARX", L"AcadKvo"});
    Host().SetApplication(menus.Application());
    Load();
    const std::vector<std::wstring> unloaded = {L"acadkvo", L"VLN3DARX", L"AcadKvo"};
    EXPECT_EQ(unloaded, menus.unloaded);
    EXPECT_EQ((std::vector<std::wstring>{L"ACAD", L"EXPRESS"}), menus.names_);
    ASSERT_EQ(1u, menus.loads.size());
}

TEST_F(Menus, TheMenuIsLoadedAsAPartialMenuFromTheSupportFolder) {
    MenuGroups menus({});
    Host().SetApplication(menus.Application());
    // The application is not loaded here, so the test sets the folder the path is built from.
    wcscpy(App().appFolder, L"C:\\Apps\\Kvo");
    EXPECT_TRUE(ReloadMenuGroup());
    ASSERT_EQ(1u, menus.loads.size());
    const std::vector<comkit::Variant>& args = menus.loads[0];
    ASSERT_EQ(2u, args.size());
    std::wstring path;
    EXPECT_TRUE(SUCCEEDED(args[0].ToString(&path)));
    EXPECT_EQ(L"C:\\Apps\\Kvo\\support\\acadkvo.mns", path);
    // The flag must arrive as a 16-bit integer 0, so type and value are both checked.
    EXPECT_EQ(VT_I2, args[1].Raw().vt);
    EXPECT_EQ(0, args[1].Raw().iVal);
    EXPECT_EQ(1u, Host().Count("getIDispatch"));
}

TEST_F(Menus, WithoutAutomationTheStepsAnswerFalseAndGoOn) {
    // No application object was set; the unload then also leaves the customization file on disk.
    EXPECT_FALSE(ReloadMenuGroup());
    File(support_ + L"\\acadkvo.cui");
    EXPECT_FALSE(UnloadMenuGroup());
    EXPECT_TRUE(Exists(support_ + L"\\acadkvo.cui"));
}

// Unlike start-up, shutdown unloads one copy: ACADKVO goes while acadkvo and VLN3DARX stay. The
// files are treated otherwise: the same name in two folders must go from both, so one delete per
// name is not enough.
TEST_F(Menus, ShutdownUnloadsTheFirstCopyLeavesTheOlderGroupAndDeletesEveryCustomizationFile) {
    MenuGroups menus({L"VLN3DARX", L"ACADKVO", L"acadkvo"});
    Host().SetApplication(menus.Application());
    for (const std::wstring& f : {support_ + L"\\acadkvo.cui", other_ + L"\\acadkvo.cui", other_ + L"\\vln3darx.cui"})
        File(f);
    File(support_ + L"\\keep.cui");
    EXPECT_TRUE(UnloadMenuGroup());
    EXPECT_EQ(std::vector<std::wstring>{L"ACADKVO"}, menus.unloaded);
    EXPECT_FALSE(Exists(support_ + L"\\acadkvo.cui"));
    EXPECT_FALSE(Exists(other_ + L"\\acadkvo.cui"));
    EXPECT_FALSE(Exists(other_ + L"\\vln3darx.cui"));
    EXPECT_TRUE(Exists(support_ + L"\\keep.cui"));
}

TEST_F(Menus, ACustomizationFileThatCannotBeDeletedEndsTheLoop) {
    MenuGroups menus({});
    Host().SetApplication(menus.Application());
    const std::wstring locked = support_ + L"\\acadkvo.cui";
    File(locked);
    File(other_ + L"\\vln3darx.cui");
    // The handle shares reading but not deletion, so Windows refuses to delete the file while it
    // is open.
    HANDLE held = CreateFileW(locked.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_TRUE(UnloadMenuGroup());
    CloseHandle(held);
    EXPECT_TRUE(Exists(locked));
    // One search proves that the loop ended: the file stays where it is, so searching again would
    // find it for ever.
    EXPECT_EQ(1u, Host().Count("findFile acadkvo.cui"));
}

TEST_F(Menus, TheToolbarCommandLoadsTheOlderGroupAtOnceTheFirstTimeAndQueuesItLater) {
    Load();
    File(support_ + L"\\vln3darx.mns");
    Host().SetVar(L"CMDDIA", 1);
    Host().SetVar(L"FILEDIA", 1);
    Host().Take();
    ToolbarCommand();
    std::vector<std::string> lines = Host().Take();
    // Order matters: both variables are off before the menu is loaded, the toolbar is shown after
    // the load, and the variables come back last.
    const std::vector<std::string> first = {
        "setVar CMDDIA 0", "setVar FILEDIA 0", "command _.MENULOAD vln3darx", "menuload vln3darx",
        "command _.TOOLBAR VLN3DARX.VELARION0 _show", "setVar CMDDIA 1", "setVar FILEDIA 1"};
    EXPECT_EQ(first, lines);
    EXPECT_EQ(0, App().commandActive);

    // Loaded: nothing to do.
    ToolbarCommand();
    EXPECT_TRUE(Host().Take().empty());

    // Later runs queue the same and report before AutoCAD ran it.
    Host().SetMenuGroupLoaded(L"VLN3DARX", false);
    // The group counts as unloaded again, so there is work to do. This time the variables are
    // restored by queued commands too, because restoring them at once would come before the queued
    // load.
    ToolbarCommand();
    lines = Host().Take();
    const std::vector<std::string> later = {
        "setVar CMDDIA 0",
        "setVar FILEDIA 0",
        "send _.MENULOAD vln3darx\\n activate=0 wrapUp=1 echo=1",
        "send _.TOOLBAR VLN3DARX.VELARION0 _show\\n activate=0 wrapUp=1 echo=1",
        "send \x1b activate=0 wrapUp=1 echo=1",
        "send CMDDIA 1\\n activate=0 wrapUp=1 echo=1",
        "send FILEDIA 1\\n activate=0 wrapUp=1 echo=1",
        "print \\n[Marovin] can't load the Toolbar files\\n",
        "print \\n[Marovin] Please copy the files vln3darx.mns and vln3darx.dll into the support subdirectory of "
        "AutoCad2000/Mechanical Desktop!\\n"};
    EXPECT_EQ(later, lines);
}

TEST_F(Menus, AFirstToolbarRunWithoutTheMenuFileReportsIt) {
    Load();
    Host().SetVar(L"CMDDIA", 1);
    // The two variables start with different values, so the run must restore what it found and not
    // a fixed 1.
    Host().SetVar(L"FILEDIA", 0);
    Host().Take();
    ToolbarCommand();
    const std::vector<std::string> lines = Host().Take();
    EXPECT_EQ(1u, CountLines(lines, "menuload vln3darx failed"));
    EXPECT_EQ(1u, CountLines(lines, "print \\n[Marovin] can't load the Toolbar files\\n"));
    // Counted from the end: two printed lines come last, and the restored variables stand before
    // them, FILEDIA third from last and CMDDIA fourth.
    EXPECT_EQ("setVar FILEDIA 0", lines[lines.size() - 3]);
    EXPECT_EQ("setVar CMDDIA 1", lines[lines.size() - 4]);
}

}  // namespace
