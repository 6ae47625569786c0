// Host commands and mapkeys through the host's macro interpreter, against a recording host.
#include <string>
#include <vector>
#include "fwtest.h"
#include "hostcommand.h"
#include "proekinds.h"
#include "recordinghost.h"

namespace {

// The shown name stays empty; the data word goes into m_nData, which decides whether the built
// macro gets a trailing 1.
CProECommand HostCommand(const _Kvo::KCHAR* identifier, int data = 0)
{
    CProECommand c(CKvoCommand(identifier, KT("")));
    c.m_nData = data;
    return c;
}

CProECommand Mapkey(const std::string& macro)
{
    // The identifier is never looked up or run for this kind: KVO_KIND_MACRO makes
    // ExecuteHostCommand load m_strMacro directly.
    CProECommand c(CKvoCommand(KT("$F2"), KT("(F2)")));
    c.m_nKind = KVO_KIND_MACRO;
    c.m_strMacro = _Kvo::CString(macro.c_str());
    return c;
}

TEST(HostCommand, AHostCommandRunsAsCommandMacroWhenTheHostKnowsIt)
{
    RecordingHost host;
    EXPECT_TRUE(ExecuteHostCommand(HostCommand(KT("ProCmdSketLine"))));
    ASSERT_EQ(2u, host.calls.size());
    EXPECT_EQ("ProCmdCmdIdFind ProCmdSketLine", host.calls[0]);
    // Without the recorder's prefix the macro is 11 characters up to the opening backquote, 14 of
    // identifier and the closing one: 26.
    const std::string macro = host.calls[1].substr(std::string("ProMacroLoad ").size());
    EXPECT_EQ("~ Command `ProCmdSketLine`", macro);
    EXPECT_EQ(26u, macro.size());
}

TEST(HostCommand, ADataWordAddsOne)
{
    RecordingHost host;
    EXPECT_TRUE(ExecuteHostCommand(HostCommand(KT("ProCmdFtExtrude"), 5)));
    // The 5 comes out as 1, so the macro doesn't carry the value itself.
    EXPECT_EQ("ProMacroLoad ~ Command `ProCmdFtExtrude` 1", host.calls.back());
}

TEST(HostCommand, AnUnknownCommandRunsNothingAndARefusedMacroFails)
{
    RecordingHost host;
    host.SetStatus("ProCmdCmdIdFind", PRO_TK_NOT_FOUND);
    EXPECT_FALSE(ExecuteHostCommand(HostCommand(KT("ProCmdNoSuch"))));
    // The lookup comes first, and its failure ends the call before any macro is loaded.
    EXPECT_EQ(std::vector<std::string>{"ProCmdCmdIdFind ProCmdNoSuch"}, host.calls);

    // Dropping the lookup's status leaves ProMacroLoad as the one call that fails, for a host
    // command and a mapkey alike.
    host.statuses.clear();
    host.SetStatus("ProMacroLoad", PRO_TK_GENERAL_ERROR);
    EXPECT_FALSE(ExecuteHostCommand(HostCommand(KT("ProCmdSketLine"))));
    EXPECT_FALSE(ExecuteHostCommand(Mapkey("~ Command `ProCmdModelSave`;")));
}

TEST(HostCommand, AMapkeyRunsItsOwnMacroTextAndAnEmptyOneAsIs)
{
    RecordingHost host;
    EXPECT_TRUE(ExecuteHostCommand(Mapkey("~ Command `ProCmdModelSave`;~ Activate `file_saveas` `OK`;")));
    EXPECT_TRUE(ExecuteHostCommand(Mapkey("")));
    // A mapkey goes out without a lookup, and an empty text is recorded as the bare call name.
    EXPECT_EQ((std::vector<std::string>{"ProMacroLoad ~ Command `ProCmdModelSave`;~ Activate `file_saveas` `OK`;",
                                        "ProMacroLoad"}),
              host.calls);
}

// The host takes 255 characters; a longer macro is refused whole, never cut.
TEST(HostCommand, AMacroOver255CharactersIsRefused)
{
    RecordingHost host;
    EXPECT_TRUE(ExecuteHostCommand(Mapkey(std::string(255, 'x'))));
    EXPECT_EQ("ProMacroLoad " + std::string(255, 'x'), host.calls.back());
    // With the record emptied, the last check shows that 256 characters never reach the host.
    host.calls.clear();
    EXPECT_FALSE(ExecuteHostCommand(Mapkey(std::string(256, 'x'))));
    EXPECT_TRUE(host.calls.empty());

    // "~ Command `" and "`" around the identifier: 243 characters make 255.
    const std::string fits(243, 'c'), over(244, 'c');
    EXPECT_TRUE(ExecuteHostCommand(HostCommand(_Kvo::CString(fits.c_str()))));
    EXPECT_EQ(255u, host.calls.back().size() - std::string("ProMacroLoad ").size());
    host.calls.clear();
    EXPECT_FALSE(ExecuteHostCommand(HostCommand(_Kvo::CString(over.c_str()))));
    // The length is checked after the lookup: 11 + 244 + 1 makes 256, so the lookup is recorded
    // but no load follows.
    EXPECT_EQ(std::vector<std::string>{"ProCmdCmdIdFind " + over}, host.calls);
    EXPECT_TRUE(LoadHostMacro(KT("")));
    // An empty text is a valid macro, a null pointer is not.
    EXPECT_FALSE(LoadHostMacro(NULL));
}

}  // namespace
