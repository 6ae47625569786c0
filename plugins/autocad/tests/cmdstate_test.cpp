// The command state: the translation-only rule, the list of commands that force it with
// its command velarion_amd, and the system-variable helpers.
#include <string>
#include "acadtest.h"
#include "cmdstate.h"
#include "settings.h"

namespace {

using namespace acadkvo;
using acadtest::Host;
using acadtest::HostTest;

// Checks the command list and the system-variable helpers against a fake AutoCAD host. The list
// lives in App().commandList as one text in which a bar closes each entry, with a length that
// counts the terminating null, and list changes copy that length to the registry value read here.
// Lookups search the entries inside the running command names, while removal compares whole
// entries. Variables and typed answers come from the host, so a test sets them before it makes the
// call that reads them.
const wchar_t kKey[] = L"Software\\Marovin\\AutoCAD261\\Velarion";
// 33 characters with the closing bar; the null makes the length of 34 that the tests expect.
const wchar_t kDefault[] = L"AMCATALOG|AMNEW|3DPOLY|AMDWGVIEW|";

DWORD StoredLength() {
    // The odd start value marks "nothing stored": a read that finds no value leaves it in place,
    // so a test can tell a missing length from a stored 0.
    DWORD value = 0xDEADBEEF, size = sizeof value;
    RegGetValueW(HKEY_CURRENT_USER, kKey, L"MDTDisableCommandsLength", RRF_RT_REG_DWORD, nullptr, &value, &size);
    return value;
}

// Each test starts with the default list in memory but no length in the registry, since
// SetDefaultCommandList does not write one.
class CommandState : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        InitSettingsKey();
        SetDefaultCommandList();
    }
    // The list as a second start leaves it: empty, with its stored length.
    void EmptyList(int length) {
        App().commandList.buffer.assign((size_t)length + 256, 0);
        App().commandList.length = length;
    }
};

// The low bit of the active value stands for an ordinary command. Without it the answer is 1, as
// for 0 and 2; with it, 3 still gives 0, but a higher bit as in 0x21 turns the answer back to 1.
// Only then do the names and PLINETYPE decide.
TEST_F(CommandState, TranslationOnlyFollowsTheActiveCommands) {
    struct Case {
        int active;
        const wchar_t* names;
        short plineType;
        int expected;
    } cases[] = {
        {1, L"LINE", 2, 0},             // an ordinary command
        {0, L"LINE", 2, 1},             // no ordinary command running
        {2, L"ZOOM", 2, 1},             // transparent only
        {3, L"LINE'ZOOM", 2, 0},
        {0x21, L"LINE", 2, 1},          // AutoLISP
        {0x41, L"LINE", 2, 1},          // ObjectARX
        {0x81, L"LINE", 2, 1},
        {1, L"AMNEW'KVO_MOTION", 2, 1}, // listed, running with the motion command inside
        {1, L"3DPOLY", 2, 1},
        {1, L"PLINE", 0, 1},            // old-style polylines
        {1, L"PLINE", 2, 0},
        {1, L"AMNE", 2, 0},             // an entry is found in the names, not the other way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(acadtest::Narrow(c.names) + " " + std::to_string(c.active));
        // PLINETYPE is no argument of IsTranslationOnly, which reads it from the host, so it has
        // to be set before each call.
        Host().SetVar(L"PLINETYPE", c.plineType);
        EXPECT_EQ(c.expected, IsTranslationOnly(c.active, c.names));
    }
}

TEST_F(CommandState, AnEntryMatchesAnywhereInTheNames) {
    // Stored as LINE, which is part of PLINE, MLINE and XLINE; the search itself respects case, so
    // the lower-case name below finds nothing.
    AddListedCommand(L"line");
    EXPECT_EQ(1, IsListedCommand(L"PLINE"));
    EXPECT_EQ(1, IsListedCommand(L"MLINE"));
    EXPECT_EQ(1, IsListedCommand(L"XLINE"));
    EXPECT_EQ(0, IsListedCommand(L"ARC"));
    EXPECT_EQ(0, IsListedCommand(L"line"));   // entries are upper case
}

TEST_F(CommandState, TextAfterTheLastBarIsNoEntry) {
    App().commandList.buffer.assign(300, 0);
    std::wstring text = L"ARC|CIRC";
    std::copy(text.begin(), text.end(), App().commandList.buffer.begin());
    // Eight characters and the null. CIRC has no closing bar, so it does not count as an entry
    // although CIRCLE contains it.
    App().commandList.length = 9;
    EXPECT_EQ(1, IsListedCommand(L"ARC"));
    EXPECT_EQ(0, IsListedCommand(L"CIRCLE"));
    App().commandList.length = 0;   // below 1: nothing matches
    EXPECT_EQ(0, IsListedCommand(L"ARC"));
}

TEST_F(CommandState, AddingMovesANameToTheEndInUpperCase) {
    // The old entry is taken out before the new one is appended, so a name already listed is
    // moved, not doubled, and the length stays 34.
    AddListedCommand(L"amnew");
    EXPECT_STREQ(L"AMCATALOG|3DPOLY|AMDWGVIEW|AMNEW|", App().commandList.Text());
    EXPECT_EQ(34, App().commandList.length);
    EXPECT_EQ(34u, StoredLength());
    // The buffer grows from the old length: 34, plus 5 for the name, plus 256 spare.
    EXPECT_EQ(34u + 5 + 256, App().commandList.buffer.size());

    AddListedCommand(L"Circle");
    EXPECT_STREQ(L"AMCATALOG|3DPOLY|AMDWGVIEW|AMNEW|CIRCLE|", App().commandList.Text());
    EXPECT_EQ(41, App().commandList.length);
    EXPECT_EQ(41u, StoredLength());
}

// Removal shortens the text but leaves the length, in memory and in the registry, as it was; only
// an addition works it out again from the text.
TEST_F(CommandState, RemovingKeepsTheLength) {
    RemoveListedCommand(L"amnew");
    EXPECT_STREQ(L"AMCATALOG|3DPOLY|AMDWGVIEW|", App().commandList.Text());
    EXPECT_EQ(34, App().commandList.length);
    EXPECT_EQ(34u, StoredLength());
    // AM begins two of the remaining entries, yet neither goes, because removal needs the whole
    // entry to be equal.
    RemoveListedCommand(L"AM");   // only whole entries
    EXPECT_STREQ(L"AMCATALOG|3DPOLY|AMDWGVIEW|", App().commandList.Text());

    EmptyList(34);
    AddListedCommand(L"line");
    EXPECT_STREQ(L"LINE|", App().commandList.Text());
    // Counted afresh from the text, not added to the old 34: LINE and its bar are 5, the null
    // makes 6.
    EXPECT_EQ(6, App().commandList.length);
    RemoveListedCommand(L"line");
    EXPECT_STREQ(L"", App().commandList.Text());
    EXPECT_EQ(6, App().commandList.length);
    EXPECT_EQ(6u, StoredLength());
}

TEST_F(CommandState, EveryEqualEntryIsRemoved) {
    App().commandList.buffer.assign(300, 0);
    const std::wstring text = L"ARC|LINE|ARC|ARC|";
    std::copy(text.begin(), text.end(), App().commandList.buffer.begin());
    App().commandList.length = 18;
    RemoveListedCommand(L"arc");
    EXPECT_STREQ(L"LINE|", App().commandList.Text());
}

TEST_F(CommandState, AnEmptyNameChangesAndWritesNothing) {
    RemoveListedCommand(L"");
    AddListedCommand(L"");
    EXPECT_STREQ(kDefault, App().commandList.Text());
    // Still the start value of StoredLength, so neither call reached the registry.
    EXPECT_EQ(0xDEADBEEFu, StoredLength());
}

TEST_F(CommandState, AListOfLengthZeroIsEmptyAndAnAdditionTakesOnlyItsRoom) {
    EmptyList(0);
    RemoveListedCommand(L"arc");
    EXPECT_EQ(0u, StoredLength());
    AddListedCommand(L"arc");
    EXPECT_STREQ(L"ARC|", App().commandList.Text());
    EXPECT_EQ(5, App().commandList.length);
    // Just the text and its null, without the 256 spare characters that an addition to a list with
    // a length gets.
    EXPECT_EQ(5u, App().commandList.buffer.size());
}

TEST_F(CommandState, ResetBringsBackTheDefault) {
    EmptyList(12);
    ResetCommandList();
    EXPECT_STREQ(kDefault, App().commandList.Text());
    EXPECT_EQ(34, App().commandList.length);
    // 33 characters of text plus 256. Unlike SetDefaultCommandList, the reset also stores the
    // length.
    EXPECT_EQ(289u, App().commandList.buffer.size());
    EXPECT_EQ(34u, StoredLength());
}

// Printed before the first answer is read, so even a cancelled prompt leaves exactly this text.
const wchar_t kHeader[] =
    L"\n[Marovin] Database of commands which just work in \"Translation Only\" mode\n"
    L"\n[Marovin] Disable or enable commands for \"Translation Only\" mode. List database for \"Translation Only\" "
    L"commands.\n"
    L"Disable/Enable/List/Reset]";

// One letter in either case is enough to choose an action, and any other word lists. After a
// change, an empty name or a cancelled name the list is still printed, with its bars shown as
// spaces; only cancelling the first prompt prints no list.
TEST_F(CommandState, TheListCommandAnswers) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::wstring>> answers;
        const wchar_t* list;
        const wchar_t* printedAfterHeader;
    } cases[] = {
        {"list", {{RTNORM, L"List"}}, kDefault, L"\nAMCATALOG AMNEW 3DPOLY AMDWGVIEW "},
        {"anything lists", {{RTNORM, L"x"}}, kDefault, L"\nAMCATALOG AMNEW 3DPOLY AMDWGVIEW "},
        {"enable", {{RTNORM, L"Enable"}, {RTNORM, L"circle"}}, L"AMCATALOG|AMNEW|3DPOLY|AMDWGVIEW|CIRCLE|",
         L"<command>]\nAMCATALOG AMNEW 3DPOLY AMDWGVIEW CIRCLE "},
        {"disable", {{RTNORM, L"d"}, {RTNORM, L"amnew"}}, L"AMCATALOG|3DPOLY|AMDWGVIEW|",
         L"<command>]\nAMCATALOG 3DPOLY AMDWGVIEW "},
        {"enable nothing", {{RTNORM, L"e"}, {RTNORM, L""}}, kDefault,
         L"<command>]\nAMCATALOG AMNEW 3DPOLY AMDWGVIEW "},
        {"name cancelled", {{RTNORM, L"E"}, {RTCAN, L""}}, kDefault, L"<command>]\nAMCATALOG AMNEW 3DPOLY AMDWGVIEW "},
        {"cancelled", {{RTCAN, L""}}, kDefault, L""},
        {"reset", {{RTNORM, L"r"}}, kDefault, L"\nAMCATALOG AMNEW 3DPOLY AMDWGVIEW "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Host().Open());
        SetDefaultCommandList();
        // Emptied first, as a reset of a list that is already the default would prove nothing.
        if (std::string(c.name) == "reset") EmptyList(34);
        // Answers are queued in the order in which the command will ask for them.
        for (const auto& a : c.answers) Host().AnswerString(a.first, a.second);
        VelarionAmdCommand();
        EXPECT_STREQ(c.list, App().commandList.Text());
        EXPECT_EQ(std::wstring(kHeader) + c.printedAfterHeader, Host().Printed());
        // The flag must be down again on every way out, cancelled prompts included.
        EXPECT_EQ(0, App().commandActive);
    }
}

TEST_F(CommandState, SystemVariablesAsShorts) {
    Host().SetVar(L"UCSICON", -1);
    EXPECT_EQ(-1, GetSysVarShort(L"UCSICON"));
    // Returns the value it replaced, -1, whereas SetSysVarShort below returns the 7 it was given.
    EXPECT_EQ(-1, SetUcsIcon(0));
    EXPECT_TRUE(Host().Logged("setVar UCSICON 0"));
    EXPECT_EQ(0, GetSysVarShort(L"UCSICON"));
    EXPECT_EQ(7, SetSysVarShort(L"SNAPMODE", 7));
    EXPECT_EQ(7, GetSysVarShort(L"snapmode"));

    EXPECT_EQ(2, GetCurrentViewport());
    Host().SetVar(L"CVPORT", L"2");
    // Here -1 means failure, for a variable of text type as for a missing one; for UCSICON above
    // it was the variable's real value.
    EXPECT_EQ(-1, GetCurrentViewport());
    Host().RemoveVar(L"CVPORT");
    EXPECT_EQ(-1, GetCurrentViewport());
}

TEST_F(CommandState, CommandNamesAreCutToTheBuffer) {
    Host().SetVar(L"CMDACTIVE", 3);
    Host().SetVar(L"CMDNAMES", L"LINE'ZOOM'PAN");
    wchar_t names[8];
    wmemset(names, L'#', 8);
    // The size includes the null: five characters are kept, names[5] ends them, and names[6] must
    // stay untouched.
    EXPECT_EQ(3, ReadCommandState(names, 6));
    EXPECT_STREQ(L"LINE'", names);
    EXPECT_EQ(L'#', names[6]);
    // With no buffer the call still returns the active value, so the names are optional.
    EXPECT_EQ(3, ReadCommandState(nullptr, 0));
    wchar_t all[256];
    EXPECT_EQ(3, ReadCommandState(all, 256));
    EXPECT_STREQ(L"LINE'ZOOM'PAN", all);
}

}  // namespace
