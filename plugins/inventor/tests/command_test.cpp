// Command items: execution against the fake host, their registry values, kinds and
// clones, and the category that holds them.
#include "addinfixture.h"
#include "category.h"
#include "regvalue.h"

namespace {

using namespace invtest;

// Activates the add-in for each test and then empties the host's log, so that what a test finds
// there comes from its own calls. Slot gives registry keys for saving and loading items, and Write
// can store values that a normal save would not produce.
class CommandTest : public AddInTest {
protected:
    void SetUp() override {
        AddInTest::SetUp();
        // A fatal failure here keeps the test body from running, so the tests need not check the
        // activation themselves.
        ASSERT_EQ(S_OK, Activate());
        // Take hands over the lines and empties the log. Without it, calls made during activation
        // could be mistaken for those of an item.
        host.Log().Take();
    }
    // A fresh slot key in the sandbox.
    HKEY Slot() {
        // slot_ owns the handle, so a returned key is good only until the next call of Slot. The
        // counter is raised first: the first key ends in 1, the second in 2, and no key is used
        // twice within a test.
        slot_.reset(new regvalue::Key(regvalue::CreateKey(HKEY_CURRENT_USER, L"SOFTWARE\\InvTest\\" + std::to_wstring(++slots_))));
        return slot_->Get();
    }
    // Type, data and size are passed on as given, so a text may lack its terminator or have an odd
    // length. A failed write ends only this helper; the test goes on, marked as failed.
    void Write(HKEY key, const wchar_t* name, DWORD type, const void* data, DWORD size) {
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size));
    }
    void WriteText(HKEY key, const wchar_t* name, const std::wstring& text) {
        Write(key, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }

    std::unique_ptr<regvalue::Key> slot_;
    // Starts at 0 for each test, since the test framework builds a new fixture object every time.
    int slots_ = 0;
};

TEST_F(CommandTest, AViewItemPutsItsOrientationIntoTheActiveViewsCameraUnlessItIsNegative) {
    // A negative orientation means there is no view to set: the item answers 0 before it makes any
    // call to the host, as the empty log and the camera count of 0 show.
    CKvoViewCommand none(L"None", L"KvoViewNone", -1);
    EXPECT_EQ(0, none.Execute(addIn.Get()));
    EXPECT_TRUE(host.Log().Take().empty());
    EXPECT_EQ(0, host.CameraApplied());

    CKvoViewCommand iso(L"Isometric", L"KvoViewIso", 10754);
    EXPECT_EQ(1, iso.Execute(addIn.Get()));
    EXPECT_EQ(10754, host.CameraOrientation());
    // The new orientation takes effect once the camera is applied, so the count is checked along
    // with the value.
    EXPECT_EQ(1, host.CameraApplied());
}

TEST_F(CommandTest, EveryItemWithoutTheAddInObjectAnswers0AndTouchesNothing) {
    CKvoViewCommand view(L"Top", L"KvoViewTop", 10754);
    CKvoRUFCommand file(L"C:\\Parts\\a.ipt");
    CKvoAppCommand app(L"Line", L"SketchLineCmd");
    CKvoDriverCommand driver(L"Fit", L"KvoDriver13", 3);
    CKvoInvCommand base(L"Base", L"Base");
    // The items are called through base pointers, so each class's own handling of the null add-in
    // is reached. The base item itself is in the list too.
    for (CKvoInvCommand* item : std::initializer_list<CKvoInvCommand*>{&view, &file, &app, &driver, &base}) {
        SCOPED_TRACE(comkit::Utf8(item->GetClassName()));
        EXPECT_EQ(0, item->Execute(nullptr));
    }
    EXPECT_TRUE(host.Log().Take().empty());
    // Even with the add-in present, these two items answer 0.
    EXPECT_EQ(0, driver.Execute(addIn.Get()));
    EXPECT_EQ(0, base.Execute(addIn.Get()));
}

TEST_F(CommandTest, AHostCommandIsFoundAndRunOnlyWhenItsDefinitionIsEnabled) {
    host.AddHostDefinition(L"SketchLineCmd", L"&Line", true);
    host.AddHostDefinition(L"PartExtrudeCmd", L"E&xtrude", false);
    CKvoAppCommand line(L"Line", L"SketchLineCmd"), extrude(L"Extrude", L"PartExtrudeCmd"), missing(L"No", L"NoSuchCmd");
    EXPECT_EQ(1, line.Execute(addIn.Get()));
    EXPECT_TRUE(host.Log().Contains("def.SketchLineCmd.call 0x03009A11"));
    // 1 means that the definition was found, not that it ran. The disabled command answers 1 too,
    // and only the log shows that it was not called; 0 is left for a name the host does not know.
    EXPECT_EQ(1, extrude.Execute(addIn.Get()));
    EXPECT_FALSE(host.Log().Contains("def.PartExtrudeCmd.call 0x03009A11"));
    EXPECT_EQ(0, missing.Execute(addIn.Get()));

    // The name is taken from the definition and loses its ampersand, so "E&xtrude" becomes
    // "Extrude". An item whose definition is not found keeps the name it had.
    extrude.RefreshDisplayName(addIn.Get());
    EXPECT_EQ(L"Extrude", extrude.DisplayName());
    missing.RefreshDisplayName(addIn.Get());
    EXPECT_EQ(L"No", missing.DisplayName());
}

TEST_F(CommandTest, ARecentFileIsOpenedThroughTheDocumentCollection) {
    // The path alone makes the item: it becomes the internal name as a whole, and the part after
    // the last backslash becomes the display name.
    CKvoRUFCommand file(L"C:\\Parts\\bracket.ipt");
    EXPECT_EQ(L"bracket.ipt", file.DisplayName());
    EXPECT_EQ(L"C:\\Parts\\bracket.ipt", file.InternalName());
    EXPECT_EQ(1, file.Execute(addIn.Get()));
    EXPECT_EQ(std::vector<std::wstring>{L"C:\\Parts\\bracket.ipt"}, host.OpenedDocuments());
    EXPECT_TRUE(host.Log().Contains("documents.call 0x03000302(BSTR \"C:\\Parts\\bracket.ipt\", BOOL true)"))
        << ::testing::PrintToString(host.Log().Lines());
}

TEST_F(CommandTest, EachClassSavesAndLoadsItsValues) {
    CKvoViewCommand view(L"Top", L"KvoViewTop", 10754);
    CKvoRUFCommand file(L"C:\\Parts\\a.ipt");
    CKvoAppCommand app(L"Line", L"SketchLineCmd");
    CKvoDriverCommand driver(L"Fit", L"KvoDriver13", 3);
    for (CKvoInvCommand* item : std::initializer_list<CKvoInvCommand*>{&view, &file, &app, &driver}) {
        SCOPED_TRACE(comkit::Utf8(item->GetClassName()));
        HKEY key = Slot();
        ASSERT_EQ(1, item->Save(key));
        // The class name is what links a saved item to its class: the factory makes an empty item
        // from it, and Load then fills in the values. The caller owns the new item.
        std::unique_ptr<CKvoInvCommand> loaded(CreateInvCommand(item->GetClassName()));
        ASSERT_TRUE(loaded);
        ASSERT_EQ(1, loaded->Load(key));
        EXPECT_EQ(item->DisplayName(), loaded->DisplayName());
        EXPECT_EQ(item->InternalName(), loaded->InternalName());
    }
    // The loop compares only the names all items share. Orientation and function index belong to
    // one class each, so these two are loaded again into objects of the concrete type.
    HKEY key = Slot();
    view.Save(key);
    CKvoViewCommand v;
    v.Load(key);
    EXPECT_EQ(10754, v.Orientation());
    key = Slot();
    driver.Save(key);
    CKvoDriverCommand d;
    d.Load(key);
    EXPECT_EQ(3, d.FunctionIndex());
    // A name the factory does not list gives null and no base item in its place.
    EXPECT_EQ(nullptr, CreateInvCommand(L"CKvoCommand"));
}

TEST_F(CommandTest, AnEmptyOrMissingNameDoesNotLoad) {
    struct Row {
        const wchar_t* display;
        const wchar_t* internal;
        // In the rows null leaves the value out of the key, while an empty text is written as
        // such. Both names must be present and not empty, or the item does not load.
        int loads;
    } const rows[] = {{L"", L"X", 0}, {L"X", L"", 0}, {nullptr, L"X", 0}, {L"X", nullptr, 0}, {L"X", L"Y", 1}};
    for (const Row& r : rows) {
        HKEY key = Slot();
        if (r.display) WriteText(key, L"DisplayName", r.display);
        if (r.internal) WriteText(key, L"InternalName", r.internal);
        CKvoAppCommand item;
        EXPECT_EQ(r.loads, item.Load(key)) << (r.display ? comkit::Utf8(r.display) : "null") << "/"
                                           << (r.internal ? comkit::Utf8(r.internal) : "null");
    }
}

TEST_F(CommandTest, ARecentFilePathOf259CharactersLoadsAndOneOf260DoesNot) {
    // 259 characters and their terminator fill 260 places, so 259 is the longest path that fits. A
    // longer one is refused and not cut short, as the results for 260 and 300 show.
    for (size_t length : {1u, 259u, 260u, 300u}) {
        SCOPED_TRACE(length);
        HKEY key = Slot();
        // Both names are valid in every round, so only the length of Path can decide the result.
        WriteText(key, L"DisplayName", L"a.ipt");
        WriteText(key, L"InternalName", L"a.ipt");
        WriteText(key, L"Path", std::wstring(length, L'p'));
        CKvoRUFCommand item;
        EXPECT_EQ(length < 260 ? 1 : 0, item.Load(key));
        if (length < 260) {
            EXPECT_EQ(length, item.Path().size());
        }
    }
}

// Values are read whatever their type; a text without its terminator, of an odd byte
// count or of another type still ends inside its buffer.
TEST_F(CommandTest, TextsEndInsideTheirBuffersWhateverWasStored) {
    // Three characters in 6 bytes with no terminator after them. With 5 bytes half of the c is
    // lost and "ab" remains; 4 bytes end after the b.
    const wchar_t raw[] = {L'a', L'b', L'c'};
    struct Row {
        DWORD type;
        DWORD bytes;
        const wchar_t* expected;
    } const rows[] = {
        {REG_SZ, 6, L"abc"},       // no terminator
        {REG_BINARY, 5, L"ab"},    // odd count: the half character is dropped
        {REG_DWORD, 4, L"ab"},     // another type
        {REG_MULTI_SZ, 6, L"abc"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        HKEY key = Slot();
        // All three values get the same bytes, because the item loads only if its names are
        // readable as well as its path.
        Write(key, L"DisplayName", r.type, raw, r.bytes);
        Write(key, L"InternalName", r.type, raw, r.bytes);
        Write(key, L"Path", r.type, raw, r.bytes);
        CKvoRUFCommand item;
        ASSERT_EQ(1, item.Load(key));
        EXPECT_EQ(r.expected, item.DisplayName());
        EXPECT_EQ(r.expected, item.Path());
    }
    // A number too large for its 4 bytes does not load.
    HKEY key = Slot();
    WriteText(key, L"DisplayName", L"Top");
    WriteText(key, L"InternalName", L"KvoViewTop");
    // 10754 would fit into 4 bytes, so it is the stored size of 8 bytes that makes the load fail,
    // not the number.
    const unsigned long long wide = 10754;
    Write(key, L"ViewOrientation", REG_QWORD, &wide, sizeof wide);
    CKvoViewCommand view;
    EXPECT_EQ(0, view.Load(key));
}

TEST_F(CommandTest, AnItemIsOnlyOfItsOwnKindAndClonesStayEqual) {
    CKvoViewCommand view(L"Top", L"KvoViewTop", 10754);
    // The comparison wants the exact class name: another name, other letter case and null all give
    // false.
    EXPECT_TRUE(view.IsKindOf(L"CKvoViewCommand"));
    EXPECT_FALSE(view.IsKindOf(L"CKvoCommand"));
    EXPECT_FALSE(view.IsKindOf(L"ckvoviewcommand"));
    EXPECT_FALSE(view.IsKindOf(nullptr));

    std::unique_ptr<CKvoInvCommand> once(view.Clone());
    // Cloning the clone through a base pointer shows that the concrete class and its orientation
    // survive more than one step. Each clone belongs to the caller, hence the owning pointers.
    std::unique_ptr<CKvoInvCommand> twice(once->Clone());
    auto* copy = dynamic_cast<CKvoViewCommand*>(twice.get());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(view.DisplayName(), copy->DisplayName());
    EXPECT_EQ(view.InternalName(), copy->InternalName());
    EXPECT_EQ(view.Orientation(), copy->Orientation());
    // Copies are independent values.
    view.SetDisplayName(L"Changed");
    EXPECT_EQ(L"Top", copy->DisplayName());

    CKvoDriverCommand driver(L"Fit", L"KvoDriver13", 7);
    std::unique_ptr<CKvoInvCommand> d(driver.Clone());
    EXPECT_TRUE(d->IsKindOf(L"CKvoDriverCommand"));
    EXPECT_EQ(7, static_cast<CKvoDriverCommand*>(d.get())->FunctionIndex());
}

TEST(StripAccelerator, RemovesTheFirstAmpersandOnly) {
    struct Row {
        const wchar_t* in;
        // Only the first ampersand goes, whatever follows it: "A&&B" and "&A&B" both end as "A&B",
        // with the second one kept.
        const wchar_t* out;
    } const rows[] = {{L"", L""}, {L"Line", L"Line"}, {L"&Line", L"Line"}, {L"E&xtrude", L"Extrude"},
                      {L"A&&B", L"A&B"}, {L"&A&B", L"A&B"}};
    for (const Row& r : rows) EXPECT_EQ(r.out, StripAccelerator(r.in)) << comkit::Utf8(r.in);
}

TEST(CommandCategory, HoldsClonesInOrderAndAnswersTheEmptyItemOutsideIt) {
    CKvoCommandCategory category(L"Tarnvik", L"KvoDriverFunctions");
    // Add answers the index of the new item, so the first one gives 0. After RemoveAll the count
    // starts again at 0.
    EXPECT_EQ(0, category.Add(CKvoInvCommand()));  // the base item clones too
    category.RemoveAll();
    EXPECT_EQ(0, category.GetCount());
    CKvoDriverCommand fit(L"Fit", L"KvoDriver13", 1), help(L"Help", L"KvoDriver94", 2);
    EXPECT_EQ(0, category.Add(fit));
    EXPECT_EQ(1, category.Add(help));
    // The category holds a clone, so renaming the item afterwards does not reach it.
    fit.SetDisplayName(L"Changed");
    EXPECT_EQ(L"Fit", category.GetAt(0).DisplayName());
    // Two items have the indexes 0 and 1, so 2 lies just behind the end. Here and for -1 an item
    // with empty names is answered, so callers need no range check before reading a name.
    EXPECT_EQ(L"", category.GetAt(2).InternalName());
    EXPECT_EQ(L"", category.GetAt(-1).DisplayName());
    ASSERT_NE(nullptr, category.Find(L"KvoDriver94"));
    EXPECT_EQ(L"Help", category.Find(L"KvoDriver94")->DisplayName());
    EXPECT_EQ(nullptr, category.Find(L"kvodriver94"));

    CKvoCommandCategory copy;
    // The copy takes over the names and gets clones of its own; it still answers Help after the
    // source has been emptied.
    copy.Assign(category);
    EXPECT_EQ(L"KvoDriverFunctions", copy.InternalName());
    EXPECT_EQ(2, copy.GetCount());
    category.RemoveAll();
    EXPECT_EQ(L"Help", copy.GetAt(1).DisplayName());
}

}  // namespace
