// The add-in's commands as the host asks for them through the add-in events sink: the
// enabled and checked state of every command, the help commands and the part-move
// toggle (no driver: the sensitivity commands are in the link tests).
#include "addinfixture.h"
#include "processwide.h"
#include "sehost.h"

namespace {

// Ids run from 0 to 12, so each flags table below has 13 entries and 13 is the first id out of
// range.
const int kCommands = 13;

class AddInCommands : public AddInFixture {
protected:
    // A fatal failure here skips the test body, which matters because App() goes through the
    // add-in object that Connect() creates.
    void SetUp() override { ASSERT_EQ(S_OK, Connect()); }
    // The toggle is process-wide, not part of the add-in object, so a test that leaves it on would
    // change command 6 in the next one.
    void TearDown() override { PartMoveToggle = false; }
    // Every command's flags as the host gets them back when it passes `passed`.
    std::vector<LONG> Flags(LONG passed = 1) {
        std::vector<LONG> out;
        for (LONG id = 0; id < kCommands; ++id) {
            // The 77 is a marker: the handler has to leave the bitmap as passed, just as the text
            // has to stay null.
            LONG flags = passed, bitmap = 77;
            BSTR text = nullptr;
            EXPECT_EQ(S_OK, host.FireAddIn([&](ISeHostAddInEvents* s) { return s->OnCommandUpdateUI(id, &flags, &text, &bitmap); }));
            EXPECT_EQ(nullptr, text);
            EXPECT_EQ(77, bitmap);
            out.push_back(flags);
        }
        return out;
    }
    HRESULT Run(LONG id) {
        return host.FireAddIn([&](ISeHostAddInEvents* s) { return s->OnCommand(id); });
    }
};

// In the flags 1 is enabled and 2 is checked, so 3 is both. Commands 0 and 1 are the point and
// axis picks, checked when they are enabled and the record has one set. Command 6 is part moving,
// on in the assembly and Draft rows; 7 needs the help path; 8 and 9 are on just in the two rows
// with device 29.
TEST_F(AddInCommands, EnabledAndCheckedStateFollowsDocumentEnvironmentDeviceAndRecord) {
    struct Case {
        const char* what;
        int documentType, environment, device;
        int pointSet, axisSet, inPlace, unavailable;
        bool partMove, help;
        std::vector<LONG> flags;   // ids 0 to 12
    } cases[] = {
        {"no document window: only help", sehost::kNoDocument, 2, 6, 0, 0, 0, 0, false, true, {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {"no device yet: only help", sehost::kPart, 2, 0, 0, 0, 0, 0, false, true, {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {"Part environment, point picked, no help file", sehost::kPart, 2, 6, 1, 0, 0, 0, false, false,
         {3, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1}},
        {"Profile environment disables the picks", sehost::kPart, 3, 29, 0, 0, 0, 0, false, true,
         {0, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1}},
        {"assembly with part moving on and an axis", sehost::kAssembly, 1, 29, 0, 1, 0, 0, true, true,
         {1, 3, 1, 1, 1, 1, 3, 1, 1, 1, 1, 1, 1}},
        {"in place while the document is unavailable", sehost::kAssembly, 2, 6, 1, 1, 1, 1, false, true,
         {0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1}},
        {"in place with the document available", sehost::kAssembly, 2, 6, 1, 1, 1, 0, false, true,
         {3, 3, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1}},
        {"Draft in the Detail environment", sehost::kDraft, 5, 6, 0, 0, 0, 0, true, true,
         {0, 0, 1, 1, 1, 1, 3, 1, 0, 0, 1, 1, 1}},
        {"a layout environment", sehost::kSheetMetal, 13, 6, 0, 0, 0, 0, false, true,
         {0, 0, 1, 1, 1, 1, 0, 1, 0, 0, 1, 1, 1}},
        {"Weldment environment, the last code before the layouts", sehost::kWeldment, 12, 6, 0, 0, 0, 0, false, true,
         {1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        // Each row writes all the fields of the table, since one add-in object serves the whole
        // loop and a value left from the row before could decide the flags.
        App().seDocumentType = c.documentType;
        App().seEnvironment = c.environment;
        App().deviceType = c.device;
        CDataSE& record = App().records.Current();
        record.RotationPointSet = c.pointSet;
        record.RotationAxisSet = c.axisSet;
        record.InPlace = c.inPlace;
        App().ActiveDocumentUnavailable = c.unavailable;
        PartMoveToggle = c.partMove;
        App().compiledHelpPath = c.help ? L"C:\\help.chm" : L"";
        EXPECT_EQ(c.flags, Flags()) << c.what;
    }
}

// Passing 0 and then 2 shows which bits the handler writes. Commands 0 and 1 get a whole new value
// (2 becomes 1), command 6 gains the checked bit (0 becomes 2), and the rest come back as passed,
// so their 1s in the table above are the host's own.
TEST_F(AddInCommands, FlagsLeftAsPassedStayAsPassed) {
    App().seDocumentType = sehost::kAssembly;
    App().seEnvironment = 1;
    App().deviceType = 29;
    App().compiledHelpPath = L"C:\\help.chm";
    PartMoveToggle = true;
    EXPECT_EQ((std::vector<LONG>{1, 1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0}), Flags(0));
    EXPECT_EQ((std::vector<LONG>{1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}), Flags(2));
}

TEST_F(AddInCommands, PartMovingTogglesAndCommandsNotRunAnswerFalse) {
    EXPECT_EQ(S_OK, Run(6));
    EXPECT_TRUE(PartMoveToggle);
    EXPECT_EQ(S_OK, Run(6));
    EXPECT_FALSE(PartMoveToggle);
    for (LONG id : {-1, 13, 100}) EXPECT_EQ(S_FALSE, Run(id)) << id;
    // Without a driver link the sensitivity commands send nothing and still succeed.
    for (LONG id : {2, 3, 4}) EXPECT_EQ(S_OK, Run(id)) << id;
}

// Command 7 answers S_OK without a help file too; the recorder's empty list is what shows that no
// help was opened.
TEST_F(AddInCommands, HelpCommandsNeedTheirHelpFiles) {
    EXPECT_EQ(S_OK, Run(7));
    EXPECT_TRUE(ui.Help().empty()) << "no compiled help file";
    App().compiledHelpPath = L"C:\\Add-in\\SolidEdgeHelp.chm";
    EXPECT_EQ(S_OK, Run(7));
    ASSERT_EQ(1u, ui.Help().size());
    EXPECT_TRUE(ui.Help()[0].html);
    EXPECT_EQ(L"C:\\Add-in\\SolidEdgeHelp.chm", ui.Help()[0].file);
    EXPECT_EQ(0u, ui.Help()[0].command);
    EXPECT_EQ(0u, ui.Help()[0].data);

    HWND owner = reinterpret_cast<HWND>(static_cast<LONG_PTR>(0x1234));
    auto help = [&](LONG id) {
        return host.FireAddIn([&](ISeHostAddInEvents* s) { return s->OnCommandHelp(reinterpret_cast<LONG_PTR>(owner), 1, id); });
    };
    EXPECT_EQ(S_FALSE, help(3)) << "no context help file";
    App().contextHelpPath = L"C:\\Add-in\\se8.hlp";
    // A negative id is refused before any help call: the recorder still holds the one entry from
    // command 7.
    EXPECT_EQ(S_FALSE, help(-1));
    EXPECT_EQ(1u, ui.Help().size());
    EXPECT_EQ(S_OK, help(3));
    ASSERT_EQ(2u, ui.Help().size());
    EXPECT_FALSE(ui.Help()[1].html);
    EXPECT_EQ(owner, ui.Help()[1].owner);
    EXPECT_EQ(L"C:\\Add-in\\se8.hlp", ui.Help()[1].file);
    EXPECT_EQ(1u, ui.Help()[1].command);
    EXPECT_EQ(3u, ui.Help()[1].data);
    // The help call now reports failure, which the handler passes on as S_FALSE.
    ui.winHelpAnswer = FALSE;
    EXPECT_EQ(S_FALSE, help(4));
}

}  // namespace
