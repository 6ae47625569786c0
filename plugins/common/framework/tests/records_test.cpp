/*
 * Checks the command, function, category, environment and device records and the lists that hold
 * them. A list of strings is the stored form of a command or function: Write appends a record's
 * strings and Read takes them off the front, so several records can pass through one list if they
 * are read in the order they were written. The record lists give out copies and keep a current
 * position that a successful search sets. The last test steps one device-info object through a
 * table of device types and compares counts and labels.
 */
#include <vector>
#include "fwtest.h"
#include "kvoframework/kvodeviceinfo.h"
#include "kvoframework/kvorecords.h"

using _Kvo::CString;
using _Kvo::CStringList;
using fwtest::Narrow;

namespace {

// Reads by index and removes nothing, so a test can compare a list here and still pass the same
// list to Read afterwards.
std::vector<std::string> Strings(CStringList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i)
        out.push_back(Narrow(list.ElementAt(i)));
    return out;
}

// An empty vector gives an empty list, which the last row of the Read cases relies on.
CStringList ListOf(const std::vector<const _Kvo::KCHAR*>& strings)
{
    CStringList list;
    for (const _Kvo::KCHAR* s : strings)
        list.Add(CString(s));
    return list;
}

TEST(Command, WriteGivesNameIdItemKindAndCommand)
{
    CKvoCommand c(KT("ZOOM_IN"), KT("Zoom in"), KT("Zooms in"));
    c.m_nId = -3;
    c.m_nItem = 7;
    c.m_nKind = 2;
    c.m_nData = 99;
    CStringList out;
    // An entry already in the list must survive, since Write appends. The data value 99 and the
    // text "Zooms in" have no place in the five strings that follow it.
    out.Add(KT("before"));
    ASSERT_TRUE(c.Write(out));
    EXPECT_EQ((std::vector<std::string>{"before", "Zoom in", "-3", "7", "2", "ZOOM_IN"}), Strings(out));
}

// Read consumes from the front of the list; each row is one stored list and what it reads as.
struct ReadCase {
    std::vector<const _Kvo::KCHAR*> strings;
    const char* name;
    int id, item, kind;
    const char* command;
};

TEST(Command, ReadCases)
{
    const ReadCase cases[] = {
        {{KT("Zoom"), KT("-3"), KT("7"), KT("2"), KT("ZOOM")}, "Zoom", -3, 7, 2, "ZOOM"},
        // the command identifier is present, even empty: it stays empty
        {{KT("Fit"), KT("0"), KT("0"), KT("0"), KT("")}, "Fit", 0, 0, 0, ""},
        // no command string, id and item 0: the name stands for the command
        {{KT("Fit"), KT("0"), KT("0"), KT("5")}, "Fit", 0, 0, 5, "Fit"},
        // no command string but an id: none
        {{KT("Panel"), KT("-1"), KT("0"), KT("0")}, "Panel", -1, 0, 0, ""},
        // numbers without digits read as 0, digits after a sign count
        {{KT("x"), KT("abc"), KT("+12"), KT(" -4z")}, "x", 0, 12, -4, ""},
        // too short: empty strings and zeros
        {{KT("only")}, "only", 0, 0, 0, "only"},
        {{}, "", 0, 0, 0, ""},
    };
    for (const ReadCase& rc : cases) {
        CStringList list = ListOf(rc.strings);
        CKvoCommand c;
        // These three members are filled beforehand to tell apart what Read does with each: the
        // text stays as it was, the data goes back to 0, and the old command is replaced even when
        // the list has no command string.
        c.m_strText = KT("kept");
        c.m_nData = 7;
        c.m_strCommand = KT("old");
        // Read reports success for a short or empty list too, so its result does not tell whether
        // the record was complete.
        ASSERT_TRUE(c.Read(list));
        SCOPED_TRACE(rc.name);
        EXPECT_EQ(rc.name, Narrow(c.m_strName));
        EXPECT_EQ(rc.id, c.m_nId);
        EXPECT_EQ(rc.item, c.m_nItem);
        EXPECT_EQ(rc.kind, c.m_nKind);
        EXPECT_EQ(rc.command, Narrow(c.m_strCommand));
        EXPECT_EQ(0, c.m_nData);
        EXPECT_EQ("kept", Narrow(c.m_strText));
        // The record's strings are used up whether there were five, four, one or none, which lets
        // the next record start at the front of the list.
        EXPECT_EQ(0, list.GetCount());
    }
}

TEST(Command, WriteThenReadGivesTheCommandBack)
{
    CKvoCommand a(3, 1, KT("Top view"), KT("text"));
    a.m_nId = 12;
    a.m_strCommand = KT("VIEW_TOP");
    // Written last, so no other record's string follows it. Its command comes back as "Rotate",
    // the name, because id and item are 0. An empty command string in the list would have read
    // back as empty, so Write cannot have stored one here.
    CKvoCommand plain(0, 0, KT("Rotate"));   // id, item, kind 0 and no identifier
    CStringList list;
    a.Write(list);
    plain.Write(list);
    CKvoCommand b, c;
    b.Read(list);
    c.Read(list);
    EXPECT_EQ(12, b.m_nId);
    EXPECT_EQ(3, b.m_nItem);
    EXPECT_EQ(1, b.m_nKind);
    EXPECT_EQ("VIEW_TOP", Narrow(b.m_strCommand));
    EXPECT_EQ("", Narrow(b.m_strText));   // the text is not written
    EXPECT_EQ("Rotate", Narrow(c.m_strCommand));
    EXPECT_EQ(0, list.GetCount());
}

// With strings first the arguments are command, name and text; with two numbers first they are
// item, kind, name and text. What a constructor is not given stays empty or 0. Copying and
// assignment carry the data value along, unlike Write and Read.
TEST(Command, ConstructorsAndCopies)
{
    CKvoCommand byId(KT("CMD"), KT("Name"));
    EXPECT_EQ("CMD", Narrow(byId.m_strCommand));
    EXPECT_EQ("", Narrow(byId.m_strText));
    EXPECT_EQ(0, byId.m_nId);
    CKvoCommand byItem(4, 9, KT("Name"), KT("Text"));
    EXPECT_EQ(4, byItem.m_nItem);
    EXPECT_EQ(9, byItem.m_nKind);
    EXPECT_EQ("Text", Narrow(byItem.m_strText));
    EXPECT_EQ("", Narrow(byItem.m_strCommand));
    CKvoCommand fromFunction(CKvoFunction(-7, KT("Fit")));
    EXPECT_EQ(-7, fromFunction.m_nId);
    EXPECT_EQ("Fit", Narrow(fromFunction.m_strName));
    byItem.m_nData = 5;
    CKvoCommand copy(byItem);
    EXPECT_EQ(5, copy.m_nData);
    CKvoCommand assigned;
    assigned = byItem;
    EXPECT_EQ("Text", Narrow(assigned.m_strText));
    EXPECT_EQ(5, assigned.m_nData);
}

// A function is stored as two strings, name before id, in the same order as the start of a
// command.
TEST(Function, WriteAndRead)
{
    CKvoFunction f(-12, KT("Rezero"));
    CStringList list;
    f.Write(list);
    EXPECT_EQ((std::vector<std::string>{"Rezero", "-12"}), Strings(list));
    CKvoFunction g;
    g.Read(list);
    EXPECT_EQ(-12, g.m_nId);
    EXPECT_EQ("Rezero", Narrow(g.m_strName));
    EXPECT_EQ(0, list.GetCount());
}

// The table carries its own end: the first element with both item and kind -1. LoadTable gets no
// count, so a table without such an element would give it nothing to stop at. The element after
// the end shows up in the count if loading runs too far.
const CKvoCommand kTable[] = {
    CKvoCommand(1, 0, KT("One")),
    CKvoCommand(-1, 3, KT("Item only -1")),   // only one of the two is -1: taken
    CKvoCommand(2, -1, KT("Kind only -1")),
    CKvoCommand(-1, -1, KT("end")),
    CKvoCommand(9, 9, KT("after the end")),
};

TEST(CommandList, LoadTable)
{
    CKvoCommandList list;
    // Loading replaces the content: this element is gone afterwards, and the count is 3, not 4.
    list.Add(CKvoCommand(KT("X"), KT("old")));
    ASSERT_TRUE(list.LoadTable(kTable));
    ASSERT_EQ(3, list.GetCount());
    EXPECT_EQ("One", Narrow(list.GetAt(0).m_strName));
    EXPECT_EQ("Kind only -1", Narrow(list.GetAt(2).m_strName));
    ASSERT_TRUE(list.LoadTable(kTable + 3));   // the end element first
    EXPECT_TRUE(list.IsEmpty());
    // The list is empty at this point, so it needs an element again to show that a null table also
    // clears it and still reports success.
    list.Add(CKvoCommand(KT("X"), KT("old")));
    ASSERT_TRUE(list.LoadTable(NULL));
    EXPECT_EQ(0, list.GetCount());
}

TEST(CommandList, FindAndCurrent)
{
    CKvoCommandList list;
    CString name;
    EXPECT_FALSE(list.GetCurrentName(name));
    list.Add(CKvoCommand(0, 0, KT("No identifier")));
    list.Add(CKvoCommand(KT("ZOOM"), KT("Zoom")));
    list.Add(CKvoCommand(KT("PAN"), KT("Pan")));
    // Find compares the command identifier without regard to case and ignores the name: "zoom"
    // with another name finds "ZOOM" and makes it current.
    EXPECT_TRUE(list.Find(CKvoCommand(KT("zoom"), KT("whatever"))));
    ASSERT_TRUE(list.GetCurrentName(name));
    EXPECT_EQ("Zoom", Narrow(name));
    // an empty identifier finds nothing, even the element without one; current stays
    EXPECT_FALSE(list.Find(CKvoCommand(0, 0, KT("No identifier"))));
    EXPECT_FALSE(list.Find(CKvoCommand(KT("MISSING"), KT(""))));
    list.GetCurrentName(name);
    EXPECT_EQ("Zoom", Narrow(name));
    EXPECT_TRUE(list.FindByName(KT("PAN")));
    list.GetCurrentName(name);
    EXPECT_EQ("Pan", Narrow(name));
    // Removing the elements also takes away the current one, so asking for its name fails as it
    // did on the new list.
    list.RemoveAll();
    EXPECT_FALSE(list.GetCurrentName(name));
}

// A change made through the reference from GetAt does not reach the list. An index past the end or
// below 0 gives an empty element instead of failing, and adds nothing, so the count stays 1.
TEST(CommandList, GetAtIsACopyAndBeyondTheEndADefault)
{
    CKvoCommandList list;
    list.Add(CKvoCommand(KT("A"), KT("a")));
    CKvoCommand& first = list.GetAt(0);
    first.m_strName = KT("changed");
    EXPECT_EQ("a", Narrow(list.GetAt(0).m_strName));
    CKvoCommand& beyond = list.GetAt(5);
    EXPECT_EQ("", Narrow(beyond.m_strName));
    EXPECT_EQ(0, beyond.m_nKind);
    EXPECT_EQ("", Narrow(list.GetAt(-1).m_strCommand));
    EXPECT_EQ(1, list.GetCount());
}

TEST(CommandList, AssignmentCopiesElementsNotTheCurrentIndex)
{
    CKvoCommandList a, b;
    a.Add(CKvoCommand(KT("A"), KT("a")));
    a.Add(CKvoCommand(KT("B"), KT("b")));
    b.Add(CKvoCommand(KT("C"), KT("c")));
    // Makes position 0 current in b. It is the position that outlives the assignment: it meant "C"
    // before and means "A" after.
    b.Find(CKvoCommand(KT("C"), KT("")));
    b = a;
    ASSERT_EQ(2, b.GetCount());
    CString name;
    ASSERT_TRUE(b.GetCurrentName(name));   // still index 0, which is now "a"
    EXPECT_EQ("a", Narrow(name));
}

// Environments hold category lists, which hold command lists. Copying has to reach down through
// all of these levels, so the test follows "Fit" from the first category into the copied
// environment.
TEST(Catalogue, CategoriesAndEnvironmentsCopyTheirWholeContent)
{
    CKvoCategory view(KT("View"), KT("View commands"));
    view.m_commands.Add(CKvoCommand(KT("FIT"), KT("Fit")));
    CKvoCategoryList categories;
    categories.Add(view);
    view.m_commands.RemoveAll();   // the list holds its own copy
    EXPECT_EQ(1, categories.GetAt(0).m_commands.GetCount());
    EXPECT_EQ("", Narrow(categories.GetAt(3).m_strName));
    CKvoEnvironment modeling(KT("Modeling"));
    modeling.SetText(KT("Modeling application"));
    modeling.m_categories = categories;
    CKvoEnvironment copy;
    copy = modeling;
    EXPECT_EQ("Modeling application", Narrow(copy.m_strText));
    EXPECT_EQ("Fit", Narrow(copy.m_categories.GetAt(0).m_commands.GetAt(0).m_strName));
    CKvoEnvironmentList all;
    all.Add(copy);
    EXPECT_EQ(1, all.GetCount());
    all.RemoveAll();
    EXPECT_TRUE(all.IsEmpty());
}

TEST(FunctionList, FindCurrentIndexAndSetSize)
{
    CKvoFunctionList list;
    UINT index = 99;
    EXPECT_FALSE(list.GetCurrentIndex(index));
    for (int id = 1; id <= 5; ++id)
        list.Add(CKvoFunction(-id, KT("f")));
    // Functions are matched by id alone, the name being different here. The ids run from -1 to -5,
    // so -5 sits at index 4.
    EXPECT_TRUE(list.Find(CKvoFunction(-5, KT("other name"))));
    ASSERT_TRUE(list.GetCurrentIndex(index));
    EXPECT_EQ(4u, index);
    EXPECT_FALSE(list.Find(CKvoFunction(-9, KT(""))));
    // cutting moves a current index beyond the end to the new last element
    EXPECT_TRUE(list.SetSize(3));
    EXPECT_EQ(3, list.GetCount());
    list.GetCurrentIndex(index);
    EXPECT_EQ(2u, index);
    // growing adds empty functions and keeps the index
    EXPECT_TRUE(list.SetSize(6));
    EXPECT_EQ(6, list.GetCount());
    EXPECT_EQ(0, list.GetAt(5).m_nId);
    EXPECT_EQ("", Narrow(list.GetAt(5).m_strName));
    EXPECT_EQ(-3, list.GetAt(2).m_nId);
    list.GetCurrentIndex(index);
    EXPECT_EQ(2u, index);
    // With no elements left there is no last one to move to, so the current index is lost, and
    // GetAt(0) falls back to an empty function.
    EXPECT_TRUE(list.SetSize(0));
    EXPECT_FALSE(list.GetCurrentIndex(index));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(0, list.GetAt(0).m_nId);
}

// The constructor takes translations, rotations, dominant and sensitivity in that order, and the
// values are checked after an assignment, so the copy is covered as well.
TEST(DeviceSettings, HoldsItsFourValues)
{
    CDeviceSettings s(1, 0, 1, 0.75f);
    CDeviceSettings t;
    t = s;
    EXPECT_EQ(1, t.m_bTranslations);
    EXPECT_EQ(0, t.m_bRotations);
    EXPECT_EQ(1, t.m_bDominant);
    EXPECT_FLOAT_EQ(0.75f, t.m_fSensitivity);
}

// ---------------------------------------------------------------------------------
// Device button labels

struct TypeCase {
    // The two counts can differ: type 29 has 21 buttons but 15 mappable ones. The labels belong to
    // the mappable buttons, so each row lists as many labels as its second count.
    int type;
    int buttons, mappable;
    std::vector<std::string> labels;
};

TEST(DeviceInfo, CountsAndLabelsPerType)
{
    const std::vector<std::string> twelve = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C"};
    const std::vector<std::string> four = {"1", "2", "3", "4"};
    const std::vector<std::string> eleven = {"1", "2", "3", "4", "5", "6", "7", "8", "*", "L", "R"};
    const TypeCase cases[] = {
        {13, 12, 12, twelve}, {21, 12, 12, twelve}, {27, 12, 12, twelve},
        {14, 9, 9, {"1", "2", "3", "4", "5", "6", "7", "8", "*"}},
        {15, 11, 11, eleven}, {16, 11, 11, eleven},
        {18, 4, 4, four}, {20, 4, 4, four}, {28, 4, 4, four},
        {25, 8, 8, {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {29, 21, 15, {"1", "2", "3", "4", "5", "6", "T", "L", "R", "F", "Esc", "Alt", "Shift", "Ctrl", "Fit"}},
        {0, 0, 0, {}}, {-1, 0, 0, {}}, {1, 0, 0, {}}, {17, 0, 0, {}}, {19, 0, 0, {}}, {22, 0, 0, {}},
        {23, 0, 0, {}}, {30, 0, 0, {}}, {0x10000 + 29, 0, 0, {}},
    };
    // One object serves all rows on purpose. The row for type 0 follows type 29, so counts of 21
    // and 15 left over from it would be noticed.
    CKvoDeviceInfo info;
    EXPECT_EQ(0, info.GetDeviceType());
    EXPECT_EQ(0, info.GetButtonCount());
    EXPECT_EQ(0, info.GetMappableCount());
    for (const TypeCase& tc : cases) {
        SCOPED_TRACE(tc.type);
        info.SetType(tc.type);   // replaces what the type before set
        // A type without buttons is still stored and returned as given, -1 included. 0x10000 + 29
        // has the low 16 bits of type 29 but gets no buttons, so the whole number counts.
        EXPECT_EQ(tc.type, info.GetDeviceType());
        EXPECT_EQ(tc.buttons, info.GetButtonCount());
        EXPECT_EQ(tc.mappable, info.GetMappableCount());
        CStringList names;
        // GetButtonNames replaces what the list holds. For a type without buttons it still returns
        // true and leaves the list empty, so this entry must be gone in those rows too.
        names.Add(KT("stale"));
        EXPECT_TRUE(info.GetButtonNames(names));
        EXPECT_EQ(tc.labels, Strings(names));
    }
}

}  // namespace
