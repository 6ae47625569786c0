// The mapkeys of "config.pro": one table of files and the entries they give, the list's
// own operations, and the watcher that reads the file again when it changed.
#include <string>
#include <vector>
#include "fwtest.h"
#include "mapkeys.h"
#include "proekinds.h"

namespace {

using fwtest::Narrow;

// "name | shown name | macro" per entry, in list order.
std::vector<std::string> Entries(CMapkeyList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CProECommand& e = list.GetAt(i);
        // Checked here so that each test comparing entries also proves that the list holds nothing
        // but macros.
        EXPECT_EQ(KVO_KIND_MACRO, e.m_nKind);
        out.push_back(Narrow(e.m_strCommand) + " | " + Narrow(e.m_strName) + " | " + Narrow(e.m_strMacro));
    }
    return out;
}

// Each test gets a path in a scratch folder. The file itself exists only after Write, which the
// test without an open file relies on.
class Mapkeys : public ::testing::Test {
protected:
    void SetUp() override { path = tvt::ScratchDir(L"proe_mapkeys") + L"\\config.pro"; }
    // A failed ASSERT leaves only this helper; the test itself goes on and fails at its next
    // check.
    void Write(const std::string& text) { ASSERT_TRUE(tvt::WriteFileBytes(path, text.data(), text.size())); }
    _Kvo::CString Path() const { return _Kvo::CString(path.c_str()); }

    std::wstring path;
};

TEST_F(Mapkeys, EachFileGivesItsEntries)
{
    // Each file is parsed on its own. Names compare without case, so in the replacement case "A"
    // takes over index 0 from "a" together with its new spelling, and "b" stays at index 1. In the
    // removal case "a ;" takes the earlier "a" out again, while "c ;" never gives an entry. With
    // two mapkeys on one line the first is lost and "b" remains.
    const struct {
        const char* what;
        const char* file;
        // What ReadMapkeys returns. In these cases it is true as soon as a mapkey with a name
        // carries the label marker, even where the missing semicolon leaves the marker in the
        // macro; a marker behind an empty name doesn't count.
        bool labels;
        std::vector<std::string> entries;
    } cases[] = {
        {"a label and a continued macro",
         "! my keys\r\nmapkey $F2 @MAPKEY_LABELSave it;~ Command `ProCmdModelSave` ;\\\r\n"
         "mapkey(continued) ~ Activate `file_saveas` `OK`;\r\n",
         true,
         {"$F2 | Save it ($F2) | ~ Command `ProCmdModelSave` ;~ Activate `file_saveas` `OK`;"}},
        {"no label", "mapkey sl ~ Command `ProCmdSketLine`;\n", false, {"sl | (sl) | ~ Command `ProCmdSketLine`;"}},
        {"a name marker and a label: the label's text wins",
         "mapkey nm @MAPKEY_NAMEthe long name;@MAPKEY_LABELShort;~ Command `ProCmdView`;\n", true,
         {"nm | Short (nm) | ~ Command `ProCmdView`;"}},
        {"a name marker without a label: the text after it is macro",
         "mapkey nn @MAPKEY_NAMEkeep;~ Command `X`;\n", false, {"nn | (nn) | keep;~ Command `X`;"}},
        {"a label without its semicolon stays in the macro",
         "mapkey lb @MAPKEY_LABELno end\n", true, {"lb | (lb) | @MAPKEY_LABELno end"}},
        {"empty names are skipped, labels and all",
         "mapkey  ~ Command `A`;\nmapkey @MAPKEY_LABELx;y\nmapkey ;z\nmapkey ok z;\n", false, {"ok | (ok) | z;"}},
        {"the later definition of a name replaces the earlier one in its place",
         "mapkey a first;\nmapkey b other;\nmapkey A @MAPKEY_LABELSecond;second;\n", true,
         {"A | Second (A) | second;", "b | (b) | other;"}},
        {"a macro of only a semicolon removes the mapkey", "mapkey a x;\nmapkey b y;\nmapkey a ;\nmapkey c ;\n", false,
         {"b | (b) | y;"}},
        {"a second mapkey on the same line starts a new one at once", "mapkey a x; mapkey b y;\n", false,
         {"b | (b) | y;"}},
        {"a continuation after a line that is no continuation is not read",
         "mapkey a x;\\\n! comment\nmapkey(continued) y;\n", false, {"a | (a) | x;"}},
        {"a name at the end of its line has no macro", "mapkey lonely\\\nmapkey(continued) x;\n", false, {}},
        {"nothing but other options", "display_mode shade\n", false, {}},
    };
    for (const auto& c : cases) {
        Write(c.file);
        CHostConfigFile file;
        // A new list for each case, since a definition left from the case before would be replaced
        // or kept and change the result.
        CMapkeyList list;
        ASSERT_TRUE(file.Open(Path())) << c.what;
        EXPECT_EQ(c.labels, file.ReadMapkeys(list) != FALSE) << c.what;
        file.Close();
        EXPECT_EQ(c.entries, Entries(list)) << c.what;
    }
}

TEST_F(Mapkeys, TheListFindsByNameInAnyCaseAndRemovesTheCurrentEntry)
{
    Write("mapkey a one;\nmapkey b two;\nmapkey c three;\n");
    CHostConfigFile file;
    CMapkeyList list;
    ASSERT_TRUE(file.Open(Path()));
    file.ReadMapkeys(list);
    // Reading selects nothing; the current index moves only with Find, RemoveCurrent and Clear
    // below.
    EXPECT_EQ(-1, list.GetCurrentIndex());
    // Find goes by the identifier: a command that has "a" only as its shown name matches nothing.
    EXPECT_FALSE(list.Find(CKvoCommand(KT(""), KT("a"))));
    ASSERT_TRUE(list.Find(CKvoCommand(KT("B"), KT(""))));
    EXPECT_EQ(1, list.GetCurrentIndex());
    CProECommand copy;
    // The copy is taken while "b" is current, because the removal below moves the current index.
    ASSERT_TRUE(list.CopyCurrent(copy));
    EXPECT_EQ("two;", Narrow(copy.m_strMacro));
    _Kvo::CString name;
    ASSERT_TRUE(list.GetCurrentName(name));
    EXPECT_EQ("(b)", Narrow(name));
    ASSERT_TRUE(list.RemoveCurrent());
    // After entry 1 is removed the entry before it becomes current, not the one that moved up into
    // its place.
    EXPECT_EQ(0, list.GetCurrentIndex());
    EXPECT_EQ((std::vector<std::string>{"a | (a) | one;", "c | (c) | three;"}), Entries(list));
    list.Clear();
    EXPECT_EQ(-1, list.GetCurrentIndex());
    // With no current entry there is nothing to copy, and the call says so.
    EXPECT_FALSE(list.CopyCurrent(copy));
}

TEST_F(Mapkeys, ATouchedFileIsReadAgainAndAMissingOneKeepsTheList)
{
    Write("mapkey a one;\n");
    CHostConfigFile file;
    CMapkeyList list;
    ASSERT_TRUE(file.Open(Path()));
    EXPECT_TRUE(file.HasChanged());   // never read
    file.ReadMapkeys(list);
    file.Close();
    // Reading took note of the file's state, and closing it doesn't lose that.
    EXPECT_FALSE(file.HasChanged());
    EXPECT_FALSE(file.Reload(list, TRUE));
    EXPECT_EQ(1, list.GetCount());

    // The same size, a later time.
    Write("mapkey b one;\n");
    // FILE_WRITE_ATTRIBUTES with OPEN_EXISTING is enough to set the time and leaves content and
    // size as they are.
    HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    FILETIME later;
    GetSystemTimeAsFileTime(&later);
    // A FILETIME counts units of 100 nanoseconds in two halves. The sum is done on 64 bits so that
    // a carry reaches the high half: 10,000,000 units are a second, times 60 a minute. The jump
    // makes the times differ even when both writes fall close together.
    ULARGE_INTEGER t = {{later.dwLowDateTime, later.dwHighDateTime}};
    t.QuadPart += 10000000ull * 60;
    later.dwLowDateTime = t.LowPart;
    later.dwHighDateTime = t.HighPart;
    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &later));
    CloseHandle(h);
    EXPECT_TRUE(file.HasChanged());
    file.Reload(list, TRUE);
    EXPECT_EQ(std::vector<std::string>{"b | (b) | one;"}, Entries(list));
    // Reload opens the file itself and closes it again.
    EXPECT_FALSE(file.IsOpen());

    // Another size.
    Write("mapkey b one;\nmapkey @MAPKEY_LABELx;\nmapkey c @MAPKEY_LABELCee;two;\n");
    EXPECT_TRUE(file.HasChanged());
    EXPECT_TRUE(file.Reload(list, TRUE));
    // The middle line has a label but no name and gives no entry; the label of "c" is what makes
    // Reload return true.
    EXPECT_EQ((std::vector<std::string>{"b | (b) | one;", "c | Cee (c) | two;"}), Entries(list));

    // Gone: it counts as changed, cannot be opened, and the list stays.
    ASSERT_TRUE(DeleteFileW(path.c_str()));
    EXPECT_TRUE(file.HasChanged());
    EXPECT_FALSE(file.Reload(list, TRUE));
    EXPECT_FALSE(file.Reload(list, FALSE));
    EXPECT_EQ(2, list.GetCount());
}

TEST_F(Mapkeys, WithoutAnOpenFileNothingIsRead)
{
    CHostConfigFile file;
    CMapkeyList list;
    EXPECT_FALSE(file.Open(Path()));
    // Reading without an open file fails and adds nothing, and the file still counts as never
    // read.
    EXPECT_FALSE(file.ReadMapkeys(list));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_TRUE(file.HasChanged());
}

}  // namespace
