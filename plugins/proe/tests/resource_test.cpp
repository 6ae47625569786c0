// The host's command resource files and their message files, one fixture per edge case,
// with LANG set and unset.
#include <string>
#include "fwtest.h"
#include "resourcereader.h"

namespace {

using fwtest::Narrow;

// Each test writes its own files through Write and reads them back with a fresh reader. LANG
// belongs to the whole process, so it is set for each test and taken away again afterwards.
class ResourceFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // LANG has to name the folder created here, since Write puts its message files into that
        // folder.
        dir = tvt::ScratchDir(L"proe_resources");
        CreateDirectoryW((dir + L"\\german").c_str(), nullptr);
        SetEnvironmentVariableW(L"LANG", L"german");
    }
    // A null value deletes the variable rather than leaving it empty, so a later test in this
    // process starts without a language.
    void TearDown() override { SetEnvironmentVariableW(L"LANG", nullptr); }

    // The resource file <name>.res and, when given, its German message file.
    _Kvo::CString Write(const std::wstring& name, const std::string& resource, const std::string& messages = "")
    {
        // The resource file and its message file share the base name, which pairs
        // procmdsketline.res with german\procmdsketline.txt. Without messages only the resource
        // file is written. The checks are EXPECT because an ASSERT returns no value and cannot
        // stand in a function that returns the path.
        const std::wstring path = dir + L"\\" + name + L".res";
        EXPECT_TRUE(tvt::WriteFileBytes(path, resource.data(), resource.size()));
        if (!messages.empty()) {
            EXPECT_TRUE(tvt::WriteFileBytes(dir + L"\\german\\" + name + L".txt", messages.data(), messages.size()));
        }
        return _Kvo::CString(path.c_str());
    }

    // Puts the groups inside the two outer groups; the caller supplies the indentation and line
    // ends of its own lines.
    static std::string Resource(const std::string& groups)
    {
        return "(CommandResources\r\n  (Resources\r\n" + groups + "  )\r\n)\r\n";
    }

    std::wstring dir;
};

const char kSketLine[] =
    "    (command.ActivateCommand \"ProCmdSketLine\")\r\n"
    "    (command.Label \"sketline.label\")\r\n"
    "    (command.HelpText \"sketline.help\")\r\n"
    "    (description.Label \"sketline.desc\")\r\n";
// Lines in pairs, a key and then its text. The label carries an ampersand and the help text has
// blanks on both sides, both expected to go. The description's line is empty, with another key
// after it, so the reader must neither skip ahead to that key nor return an empty text.
const char kSketLineGerman[] =
    "sketline.label\r\n&Linie\r\nsketline.help\r\n  Zeichnet eine Linie  \r\nsketline.desc\r\n\r\nsketline.more\r\n";

TEST_F(ResourceFiles, TheTextsComeFromTheMessageFileOfTheLanguage)
{
    CProEResourceReader reader;
    ASSERT_TRUE(reader.Load(Write(L"procmdsketline", Resource(kSketLine), kSketLineGerman)));
    EXPECT_EQ("ProCmdSketLine", Narrow(reader.GetName()));
    EXPECT_EQ("Linie", Narrow(reader.GetLabel()));
    EXPECT_EQ("Zeichnet eine Linie", Narrow(reader.GetHelpText()));
    // An empty line after the key: the key itself.
    EXPECT_EQ("sketline.desc", Narrow(reader.GetDescription()));
    EXPECT_FALSE(reader.IsCheckButton());
}

TEST_F(ResourceFiles, WithoutLanguageEachTextIsItsKey)
{
    // The German message file is still written below, so the keys come back because no language is
    // set and not because the file is missing.
    SetEnvironmentVariableW(L"LANG", nullptr);
    CProEResourceReader reader;
    ASSERT_TRUE(reader.Load(Write(L"procmdsketline", Resource(kSketLine), kSketLineGerman)));
    EXPECT_EQ("ProCmdSketLine", Narrow(reader.GetName()));
    EXPECT_EQ("sketline.label", Narrow(reader.GetLabel()));
    EXPECT_EQ("sketline.help", Narrow(reader.GetHelpText()));

    // A language without a message file likewise.
    SetEnvironmentVariableW(L"LANG", L"french");
    // A second reader, because the first is still loaded and would refuse another Load. No french
    // folder exists, and this resource is written without messages.
    CProEResourceReader french;
    ASSERT_TRUE(french.Load(Write(L"procmdsketpoint", Resource(kSketLine))));
    EXPECT_EQ("sketline.label", Narrow(french.GetLabel()));
}

TEST_F(ResourceFiles, AFileWithoutResourcesReadsWithEmptyTexts)
{
    CProEResourceReader reader;
    // The check button stands directly in the outer group, with no Resources group at all; Load
    // still succeeds and the flag is still found.
    ASSERT_TRUE(reader.Load(Write(L"procmdempty", "(CommandResources\r\n  (CheckButton \"x\")\r\n)\r\n")));
    EXPECT_TRUE(reader.GetName().IsEmpty());
    EXPECT_TRUE(reader.GetLabel().IsEmpty());
    EXPECT_TRUE(reader.GetHelpText().IsEmpty());
    EXPECT_TRUE(reader.IsCheckButton());
    // Close clears the check button flag, while the command name outlives it, as the test of the
    // second load shows.
    reader.Close();
    EXPECT_FALSE(reader.IsCheckButton());
}

TEST_F(ResourceFiles, TheFirstCommandNameAndTheLastLabelCount)
{
    CProEResourceReader reader;
    // Both keys appear twice. The second ActivateCommand must not replace "First", while the
    // second label does replace the first: "one" gives "One", then "two" gives "Two".
    ASSERT_TRUE(reader.Load(Write(L"procmdtwice",
                                  Resource("    (command.ActivateCommand \"First\")\r\n"
                                           "    (command.Label \"one\")\r\n"
                                           "    (command.ActivateCommand \"Second\")\r\n"
                                           "    (command.Label \"two\")\r\n"),
                                  "one\r\nOne\r\ntwo\r\nTwo\r\n")));
    EXPECT_EQ("First", Narrow(reader.GetName()));
    EXPECT_EQ("Two", Narrow(reader.GetLabel()));
}

TEST_F(ResourceFiles, OnlyTheFirstAmpersandOfALabelGoes)
{
    // A doubled ampersand is no escape: "&&x" loses one and keeps "&x". In "A&b&c" the one before
    // b goes and the one before c stays.
    const struct {
        const char* line;
        const char* label;
    } cases[] = {{"&File", "File"}, {"A&b&c", "Ab&c"}, {"&&x", "&x"}, {"plain", "plain"}};
    for (const auto& c : cases) {
        CProEResourceReader reader;
        ASSERT_TRUE(reader.Load(Write(L"procmdamp", Resource("    (command.Label \"amp.label\")\r\n"),
                                      std::string("amp.label\r\n") + c.line + "\r\n")));
        EXPECT_EQ(c.label, Narrow(reader.GetLabel())) << c.line;
    }
}

TEST_F(ResourceFiles, BlanksBeforeTheQuotedValueAndTheEndOfTheResourcesGroup)
{
    CProEResourceReader reader;
    // The member group is one the reader has to pass over, and the values follow several blanks or
    // a tab. The label's key does have a text in the message file, so an empty label can only mean
    // that reading stopped at the parenthesis closing Resources.
    ASSERT_TRUE(reader.Load(Write(L"procmdblanks",
                                  "(CommandResources (Resources (group member) (command.ActivateCommand    "
                                  "\"ProCmdBlank\") (command.HelpText\t \"blank.help\") ) ) (command.Label \"outside\")\r\n",
                                  "blank.help\r\nHelp\r\noutside\r\nOutside\r\n")));
    EXPECT_EQ("ProCmdBlank", Narrow(reader.GetName()));
    EXPECT_EQ("Help", Narrow(reader.GetHelpText()));
    // The resources' group ended before it.
    EXPECT_TRUE(reader.GetLabel().IsEmpty());
    EXPECT_FALSE(reader.IsCheckButton());
}

TEST_F(ResourceFiles, AKeyWithoutValueEndsTheReading)
{
    CProEResourceReader reader;
    // The file ends right after the key, with no value and no closing parentheses. Load still
    // reports success and the name stays empty.
    ASSERT_TRUE(reader.Load(Write(L"procmdcut", "(x (Resources (command.ActivateCommand")));
    EXPECT_TRUE(reader.GetName().IsEmpty());
}

TEST_F(ResourceFiles, AMissingFileOrASecondLoadReadsNothing)
{
    CProEResourceReader reader;
    // A failed Load leaves the reader usable: the same one loads an existing file next.
    EXPECT_FALSE(reader.Load(_Kvo::CString((dir + L"\\missing.res").c_str())));
    const _Kvo::CString path = Write(L"procmdsketline", Resource(kSketLine));
    ASSERT_TRUE(reader.Load(path));
    EXPECT_FALSE(reader.Load(path));
    // Close keeps the texts already read and makes the reader ready for another Load, even of the
    // same file.
    reader.Close();
    EXPECT_EQ("ProCmdSketLine", Narrow(reader.GetName()));
    EXPECT_TRUE(reader.Load(path));
}

TEST_F(ResourceFiles, TheLineAfterAKey)
{
    const std::wstring path = dir + L"\\messages.txt";
    // Mixes both kinds of line end, has a key in the middle of a line, blanks and a tab around a
    // text, and a last line without an end.
    const std::string text = "alpha\nfirst\r\nbeta key here\n\t second \nlast";
    ASSERT_TRUE(tvt::WriteFileBytes(path, text.data(), text.size()));
    CFileBuffer buffer;
    _Kvo::CString line;
    // Before anything is loaded the search fails, and the line still receives the key as its
    // fallback.
    EXPECT_FALSE(buffer.GetLineAfter(line, "alpha"));
    EXPECT_EQ("alpha", Narrow(line));
    ASSERT_TRUE(buffer.Load(_Kvo::CString(path.c_str())));
    EXPECT_FALSE(buffer.Load(_Kvo::CString(path.c_str())));
    const struct {
        const char* key;
        bool found;
        const char* line;
    } cases[] = {
        {"alpha", true, "first"},   {"key", true, "second"},  // anywhere in its line
        {"last", false, "last"},    // no line after it
        {"gamma", false, "gamma"},  {"", false, ""},
    };
    // The same line variable serves all the cases, so a failed search must overwrite the text of
    // the one before: after "key" has left "second" in it, "last" must leave "last".
    for (const auto& c : cases) {
        // The result is compared with FALSE to turn the host-style BOOL into a bool that can be
        // checked against the expected one.
        EXPECT_EQ(c.found, buffer.GetLineAfter(line, c.key) != FALSE) << c.key;
        EXPECT_EQ(c.line, Narrow(line)) << c.key;
    }
    EXPECT_TRUE(buffer.Unload());
    EXPECT_FALSE(buffer.GetLineAfter(line, "alpha"));
}

}  // namespace
