/*
 * Checks the string class CString, the path and file helpers built on it, string resources chosen
 * by language, and the list class CStringList. Many cases sit on the edges: strings without a
 * buffer, null arguments, sources inside the string's own buffer, and lengths at a limit. The
 * resource language is shared between calls, so its tests run in a fixture that saves and restores
 * it. The code builds for narrow or wide KCHAR, and KVO_ANSI selects the narrow expectations.
 */
#include <string>
#include "kvotest.h"

using namespace _Kvo;

namespace {

typedef std::basic_string<KCHAR> kstring;

// Relies on the conversion to const KCHAR* giving a readable empty text even when the string has
// no buffer. Using GetData here would hand a null pointer to kstring in that case.
kstring Text(const CString& s) { return kstring((const KCHAR*)s); }

// A string without a buffer has a null GetData but otherwise behaves like "". Null arguments to
// the comparisons count as empty too, and trimming or emptying allocates nothing.
TEST(String, WithoutBufferReadsAsEmpty)
{
    CString s;
    EXPECT_EQ(nullptr, s.GetData());
    EXPECT_EQ(kstring(), Text(s));
    EXPECT_EQ(0, s.GetLength());
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(0, s.Compare(KT("")));
    EXPECT_EQ(0, s.Compare(NULL));
    EXPECT_EQ(0, s.CompareNoCase(NULL));
    EXPECT_EQ(-1, s.Find(KT('a')));
    EXPECT_EQ(-1, s.Find(KT("a")));
    EXPECT_EQ(kstring(), Text(s.Mid(0)));
    s.TrimRight();
    s.Empty();
    EXPECT_EQ(nullptr, s.GetData());
    CString empty(KT(""));
    EXPECT_EQ(0, s.Compare(empty));
    // The typed variable selects the KCHAR constructor; a bare NULL would not say which character
    // width is meant.
    const KCHAR* none = NULL;
    CString fromNull(none);
    EXPECT_EQ(nullptr, fromNull.GetData());
}

TEST(String, FromTheOtherWidth)
{
#ifdef KVO_ANSI
    CString s(L"wide text");
    EXPECT_EQ(kstring("wide text"), Text(s));
    s = L"again";
    EXPECT_EQ(kstring("again"), Text(s));
#else
    // In the wide build narrow text is converted on construction and on assignment. The branch
    // above does the reverse.
    CString s("narrow text");
    EXPECT_EQ(kstring(L"narrow text"), Text(s));
    s = "again";
    EXPECT_EQ(kstring(L"again"), Text(s));
#endif
    const KOTHERCHAR* none = NULL;
    s = none;
    EXPECT_TRUE(s.IsEmpty());
}

TEST(String, AssignmentAndAppendFromTheStringsOwnBuffer)
{
    CString s(KT("abcdef"));
    s = s;
    EXPECT_EQ(kstring(KT("abcdef")), Text(s));
    s = (const KCHAR*)s;
    EXPECT_EQ(kstring(KT("abcdef")), Text(s));
    // The source lies inside the buffer being replaced, so its text has to be taken before that
    // buffer is released or overwritten. Here offset 2 of "abcdef" leaves "cdef".
    s = s.GetData() + 2;  // a tail of its own text
    EXPECT_EQ(kstring(KT("cdef")), Text(s));
    // Source and target are the same string: "cdef" doubles to 8 characters. The next append
    // starts at offset 6 of those and adds "ef".
    s += s;
    EXPECT_EQ(kstring(KT("cdefcdef")), Text(s));
    s += s.GetData() + 6;
    EXPECT_EQ(kstring(KT("cdefcdefef")), Text(s));
    s += (const KCHAR*)NULL;
    s += KT("");
    EXPECT_EQ(kstring(KT("cdefcdefef")), Text(s));
    CString t = s + KT("!");
    EXPECT_EQ(kstring(KT("cdefcdefef!")), Text(t));
    // The sum went into t, and building it left no temporary buffer behind in the left operand.
    EXPECT_EQ(nullptr, s.m_pTemp);
}

TEST(String, FindCompareMidTrim)
{
    CString s(KT("Hello, World  \t"));
    EXPECT_EQ(4, s.Find(KT('o')));
    EXPECT_EQ(7, s.Find(KT("World")));
    EXPECT_EQ(-1, s.Find(KT("world")));
    // An empty search text is found at the start, not reported as missing.
    EXPECT_EQ(0, s.Find(KT("")));
    // Removes the two spaces and the tab, which leaves 12 characters. The positions used below
    // count on that length.
    s.TrimRight();
    EXPECT_EQ(kstring(KT("Hello, World")), Text(s));
    EXPECT_EQ(0, s.CompareNoCase(KT("hello, world")));
    EXPECT_EQ(-1, s.Compare(KT("hello, world")));  // 'H' < 'h'
    EXPECT_EQ(1, s.Compare(KT("Hello")));
    EXPECT_EQ(-1, CString(KT("a")).Compare(KT("b")));
    EXPECT_EQ(1, CString(KT("a")).CompareNoCase(NULL));

    // A negative start counts as 0. Index 11 is the last character; 12, the length itself, and
    // anything above it give an empty string.
    struct { int start; const KCHAR* expect; } mids[] = {
        {-5, KT("Hello, World")}, {0, KT("Hello, World")}, {7, KT("World")},
        {11, KT("d")}, {12, KT("")}, {100, KT("")},
    };
    for (auto& m : mids)
        EXPECT_EQ(kstring(m.expect), Text(s.Mid(m.start))) << m.start;
    // 7 + 5 reaches exactly the length 12. One character more gives an empty string, not a
    // shortened one, whereas Left cuts a count that is too large down to the text.
    EXPECT_EQ(kstring(KT("World")), Text(s.Mid(7, 5)));
    EXPECT_EQ(kstring(), Text(s.Mid(7, 6)));  // passes the end
    EXPECT_EQ(kstring(KT("Hel")), Text(s.Left(3)));
    EXPECT_EQ(kstring(KT("Hello, World")), Text(s.Left(50)));
    EXPECT_EQ(kstring(), Text(s.Left(0)));
    CString padded(KT(" \t x "));
    padded.TrimLeft();
    EXPECT_EQ(kstring(KT("x ")), Text(padded));
}

TEST(String, FormatCutsLongOutputAndStillTerminates)
{
    CString s;
    s.Format(KT("%d-%d"), 12, 34);
    EXPECT_EQ(kstring(KT("12-34")), Text(s));
#ifdef KVO_ANSI
    s.Format("%s|%ls", "narrow", L"wide");
    EXPECT_EQ(kstring("narrow|wide"), Text(s));
#else
    s.Format(L"%s|%hs", L"wide", "narrow");  // %s is text of the build's width
    EXPECT_EQ(kstring(L"wide|narrow"), Text(s));
#endif
    // Format yields at most 1023 characters and drops the rest. The text of exactly 1023 below
    // shows that nothing is lost at the limit itself.
    kstring longText(2000, KT('x'));
    s.Format(KT("%s"), longText.c_str());
    EXPECT_EQ(1023, s.GetLength());
    EXPECT_EQ(kstring(1023, KT('x')), Text(s));
    kstring exact(1023, KT('y'));
    s.Format(KT("%s"), exact.c_str());
    EXPECT_EQ(1023, s.GetLength());
    // A null format empties the string instead of keeping the earlier text.
    s.Format(NULL);
    EXPECT_TRUE(s.IsEmpty());
}

TEST(String, BufferAccess)
{
    CString s(KT("abc"));
    KCHAR* p = s.GetBuffer(1);  // below the capacity: the present buffer
    EXPECT_EQ(kstring(KT("abc")), kstring(p));
    p = s.GetBuffer(10);        // grows and discards the text
    ASSERT_NE(nullptr, p);
    // The capacity counts the terminator: 10 characters asked for make 11.
    EXPECT_EQ(11, s.m_nCapacity);
    EXPECT_TRUE(s.IsEmpty());
    for (int i = 0; i < 5; ++i) p[i] = KT('q');
    p[5] = 0;
    // With -1 the length is found from the terminator, and the capacity shrinks to fit: 5
    // characters and the zero make 6. An explicit length of 2 cuts the text there and leaves a
    // capacity of 3.
    s.ReleaseBuffer(-1);
    EXPECT_EQ(6, s.m_nCapacity);
    EXPECT_EQ(kstring(KT("qqqqq")), Text(s));
    s.ReleaseBuffer(2);
    EXPECT_EQ(kstring(KT("qq")), Text(s));
    EXPECT_EQ(3, s.m_nCapacity);
    EXPECT_EQ(s.GetData(), s.GetBufferSetLength(-1));
    // A buffer filled without a terminator reads as empty.
    p = s.GetBufferSetLength(3);
    // Four characters fill the three asked for and also the place of the terminator, so the length
    // cannot be found by looking for a zero.
    for (int i = 0; i < 4; ++i) p[i] = KT('z');
    EXPECT_EQ(0, s.GetLength());
    EXPECT_EQ(kstring(), Text(s));
    s.ReleaseBuffer(-1);
}

TEST(String, AppendPathAndCombinePath)
{
    // Separators of both kinds are stripped from the end of the base and the start of the part,
    // then one backslash joins them; those inside either text stay as they are. A part that is
    // null or consists only of separators adds nothing, not even the backslash. An empty base
    // still gets it, giving "\x".
    struct { const KCHAR* base; const KCHAR* part; const KCHAR* expect; } cases[] = {
        {KT("C:\\dir\\"), KT("\\file.txt"), KT("C:\\dir\\file.txt")},
        {KT("C:\\dir"), KT("file.txt"), KT("C:\\dir\\file.txt")},
        {KT("C:/dir//"), KT("//sub/x"), KT("C:/dir\\sub/x")},
        {KT("C:\\dir\\\\"), KT("\\/\\"), KT("C:\\dir")},
        {KT("C:\\dir\\"), NULL, KT("C:\\dir")},
        {KT(""), KT("x"), KT("\\x")},
    };
    for (auto& c : cases) {
        CString s(c.base);
        s.AppendPath(c.part);
        EXPECT_EQ(kstring(c.expect), Text(s));
        // CombinePath must agree with AppendPath on every row.
        EXPECT_EQ(kstring(c.expect), Text(CombinePath(CString(c.base), c.part)));
    }
    CString s(KT("a"));
    s.AppendPath(KT("b"));
    EXPECT_EQ(4, s.m_nCapacity);  // exactly both lengths plus 2
    // A CString without a buffer acts as an empty part, yet the trailing backslash of the base is
    // still removed.
    EXPECT_EQ(kstring(KT("a")), Text(CombinePath(CString(KT("a\\")), CString())));
}

TEST(String, FileExistsForFilesAndFolders)
{
    std::wstring dir = tvt::ScratchDir(L"kvolib_paths");
    tvt::WriteFileBytes(dir + L"\\one.txt", "1", 1);
    CString folder(dir.c_str());
    EXPECT_TRUE(FileExists(folder));
    EXPECT_TRUE(FileExists(CombinePath(folder, KT("one.txt"))));
    EXPECT_FALSE(FileExists(CombinePath(folder, KT("two.txt"))));

    ::CreateDirectoryW((dir + L"\\sub").c_str(), NULL);
    tvt::WriteFileBytes(dir + L"\\sub\\two.txt", "22", 2);
    CString copy = CombinePath(CString((dir + L"_copy").c_str()), KT(""));
    // The target folder is not created beforehand, and the file in the subfolder shows that the
    // copy descends.
    EXPECT_TRUE(CopyDirectory(folder, copy));
    EXPECT_EQ("22", tvt::ReadFileBytes(dir + L"_copy\\sub\\two.txt"));
    EXPECT_EQ("1", tvt::ReadFileBytes(dir + L"_copy\\one.txt"));
    // A source folder with nothing in it is reported as a failure, and no target folder appears.
    std::wstring emptyDir = tvt::ScratchDir(L"kvolib_paths_empty");
    EXPECT_FALSE(CopyDirectory(CString(emptyDir.c_str()), CString((emptyDir + L"_copy").c_str())));
    EXPECT_FALSE(FileExists(CString((emptyDir + L"_copy").c_str())));
}

// The selected language outlives a single test, so it is saved before each one and set again
// afterwards, even when an assertion has failed.
class ResourceLanguage : public ::testing::Test {
protected:
    void SetUp() override { saved_ = GetResourceLanguage(); }
    void TearDown() override { SetLanguage(saved_); }
    static void SetLanguage(LANGID id)
    {
        // SetResourceLanguage takes names, so the id is mapped back to one: 1031 gives German,
        // every other id English.
        const KCHAR* name = id == 1031 ? KT("german") : KT("english");
        SetResourceLanguage(CString(name));
    }
    LANGID saved_ = 0;
};

TEST_F(ResourceLanguage, NamesSelectLanguages)
{
    // The rows run in order and share the language. The empty name is refused and so still reads
    // the 1031 set by the row before it. Upper and lower case do not matter.
    struct { const KCHAR* name; BOOL result; LANGID expect; } cases[] = {
        {KT("GERMAN"), TRUE, 1031}, {KT("spanish"), TRUE, 1031}, {KT(""), FALSE, 1031},
        {KT("chinese"), TRUE, 1028}, {KT("French"), TRUE, 1036}, {KT("italian"), TRUE, 1040},
        {KT("japanese"), TRUE, 1041}, {KT("english"), TRUE, 1033},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.result, SetResourceLanguage(CString(c.name)));
        EXPECT_EQ(c.expect, GetResourceLanguage());
    }
    EXPECT_FALSE(SetResourceLanguage(CString()));
}

TEST_F(ResourceLanguage, StringsByLanguageWithFallback)
{
    struct { LANGID language; UINT id; const KCHAR* expect; } cases[] = {
        {1033, IDS_GREETING, KT("Hello")},
        {1031, IDS_GREETING, KT("Hallo")},
        {1033, IDS_SECOND_BLOCK, KT("Second block")},
        {1031, IDS_SECOND_BLOCK, KT("Zweiter Block")},
        {1031, IDS_ONLY_ENGLISH, KT("Only in English")},  // the German block lacks it
    };
    for (auto& c : cases) {
        SetLanguage(c.language);
        // The old text proves that a load replaces the content. Further down, a missing id returns
        // FALSE and also clears the string.
        CString s(KT("old"));
        EXPECT_TRUE(s.LoadString(GetModuleInstance(), c.id)) << c.id;
        EXPECT_EQ(kstring(c.expect), Text(s));
        CString t;
        EXPECT_TRUE(t.LoadString(c.id));
        EXPECT_EQ(kstring(c.expect), Text(t));
        EXPECT_EQ(kstring(c.expect), Text(CString(GetModuleInstance(), c.id)));
    }
    CString missing(KT("old"));
    EXPECT_FALSE(missing.LoadString(GetModuleInstance(), 9999));
    EXPECT_TRUE(missing.IsEmpty());
}

TEST(StringList, ElementsCursorAndCopies)
{
    CStringList list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(-1, list.GetCurrentIndex());
    // Access past the end extends the list: index 3 of an empty list creates four empty elements.
    // Merely reading an index can therefore change the count.
    list.ElementAt(3);
    EXPECT_EQ(4, list.GetCount());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(list.ElementAt(i).IsEmpty());
    list.RemoveAll();
    for (const KCHAR* s : {KT("Alpha"), KT("Beta"), KT("Gamma")})
        list.Add(CString(s));
    EXPECT_FALSE(list.Find(KT("delta")));
    EXPECT_EQ(-1, list.GetCurrentIndex());
    // Find ignores case and moves the cursor to the match. The failed search before it left the
    // cursor at -1.
    EXPECT_TRUE(list.Find(KT("GAMMA")));
    EXPECT_EQ(2, list.GetCurrentIndex());
    list.RemoveAt(2);  // the cursor's element, the last one
    EXPECT_EQ(1, list.GetCurrentIndex());
    CString current;
    EXPECT_TRUE(list.GetCurrent(current));
    EXPECT_EQ(kstring(KT("Beta")), Text(current));
    // An index outside the list still returns TRUE but removes nothing.
    EXPECT_TRUE(list.RemoveAt(7));
    EXPECT_EQ(2, list.GetCount());

    CStringList copy;
    copy.Add(CString(KT("x")));
    // Assignment replaces the old elements and does not take over the cursor of the source. The
    // strings are independent: changing one through the reference from ElementAt leaves the source
    // as it was.
    copy = list;
    EXPECT_EQ(2, copy.GetCount());
    EXPECT_EQ(-1, copy.GetCurrentIndex());
    copy.ElementAt(0) = KT("changed");
    EXPECT_EQ(kstring(KT("Alpha")), Text(list.ElementAt(0)));

    CString walk;
    // GetFirst puts the cursor on the first element and each GetNext moves it on by one, returning
    // FALSE once the last has been passed. On an empty list GetFirst and GetCurrent both fail.
    EXPECT_TRUE(list.GetFirst(walk));
    EXPECT_EQ(kstring(KT("Alpha")), Text(walk));
    EXPECT_TRUE(list.GetNext(walk));
    EXPECT_EQ(kstring(KT("Beta")), Text(walk));
    EXPECT_FALSE(list.GetNext(walk));
    list.RemoveAll();
    EXPECT_FALSE(list.GetFirst(walk));
    EXPECT_FALSE(list.GetCurrent(walk));
}

}  // namespace
