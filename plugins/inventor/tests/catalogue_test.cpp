// The command catalogue: the host's recent files, the host's categories and when they
// are offered, "AllCommands", and the own categories.
#include <algorithm>
#include "addinfixture.h"
#include "regvalue.h"

namespace {

using namespace invtest;

// The version part of this path has to equal the RegistryVersion text written in SetUp, because
// the add-in builds the path of the list from that value.
const wchar_t kRecentList[] = L"Software\\Autodesk\\Inventor\\RegistryVersion12.0\\Recent File List";
// Registered with the fake host only in the category case table, where its presence and its active
// flag help decide whether the host's categories are offered.
const wchar_t kAccelerator[] = L"{72F9C1E4-07E4-4AC6-88A9-E7A906DA558A}";

// Prepares the registry but leaves activation to the tests, so that each can first fill the recent
// file list and the fake host with documents, definitions and categories. The helpers turn the
// add-in's answers into plain vectors of names, so one comparison checks content, order and
// duplicates together.
class CatalogueTest : public AddInTest {
protected:
    void SetUp() override {
        AddInTest::SetUp();
        regvalue::Key current(regvalue::CreateKey(HKEY_CURRENT_USER, L"Software\\Autodesk\\Inventor\\Current Version"));
        regvalue::WriteText(current.Get(), L"RegistryVersion", L"RegistryVersion12.0");
    }
    // Writes one value of the host's list. The size counts the terminator too, so "ab" is stored
    // as 6 bytes. A type other than REG_SZ changes only the label of the value, not its bytes.
    void Recent(const wchar_t* name, const std::wstring& path, DWORD type = REG_SZ) {
        regvalue::Key list(regvalue::CreateKey(HKEY_CURRENT_USER, kRecentList));
        RegSetValueExW(list.Get(), name, 0, type, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
    }
    // The check is not fatal, so the list is returned even when the call fails. Some callers drop
    // the result and use the call only to make the add-in go through its catalogue again.
    std::vector<std::wstring> Names() {
        std::vector<std::wstring> names;
        EXPECT_EQ(1, addIn->GetCategoryNames(&names));
        return names;
    }
    // internal name -> display name of a category's commands.
    std::vector<std::pair<std::wstring, std::wstring>> Commands(const std::wstring& category, int expected = 1) {
        CKvoCommandCategory out;
        // An unknown category is asked for with expected 0; out then stays without items and the
        // returned list is empty.
        EXPECT_EQ(expected, addIn->GetCategoryCommands(category, &out));
        std::vector<std::pair<std::wstring, std::wstring>> items;
        for (int i = 0; i < out.GetCount(); ++i) items.push_back({out.GetAt(i).InternalName(), out.GetAt(i).DisplayName()});
        return items;
    }
    // The internal name of a recent file item is its full path, so these are paths and not the
    // short names shown to the user.
    std::vector<std::wstring> RecentPaths() {
        std::vector<std::wstring> paths;
        for (int i = 0; i < addIn->RecentFiles().GetCount(); ++i) paths.push_back(addIn->RecentFiles().GetAt(i).InternalName());
        return paths;
    }
};

TEST_F(CatalogueTest, RecentFilesAccumulateFromTheHostsListAndTheOpenDocuments) {
    Recent(L"AFile", L"C:\\parts\\bracket.ipt");
    Recent(L"BFileX", L"C:\\parts\\expand.ipt", REG_EXPAND_SZ);  // another type
    Recent(L"BOther", L"C:\\parts\\other.ipt");                   // another name
    Recent(L"Bfile", L"C:\\parts\\lower.ipt");                    // "File" is case-sensitive
    Recent(L"CFile", L"NoSlash.ipt");
    Recent(L"DFileWithLongName", L"C:\\parts\\never.ipt");        // 17 characters end the list
    // Its name and type would qualify, so its absence from the result shows that reading ends at
    // the 17-character name and does not just skip it.
    Recent(L"EFile", L"C:\\parts\\after.ipt");
    host.AddDocument(L"C:\\open\\assembly.iam");
    // A document without a path gives no entry, and the next one repeats a path already taken from
    // the registry list, so three open documents add a single item.
    host.AddDocument(L"");
    host.AddDocument(L"C:\\parts\\bracket.ipt");
    ASSERT_EQ(S_OK, Activate());

    // Entries from the registry come first, then the open documents. Seven values leave
    // bracket.ipt and NoSlash.ipt, and the documents add assembly.iam.
    const std::vector<std::wstring> expected = {L"C:\\parts\\bracket.ipt", L"NoSlash.ipt", L"C:\\open\\assembly.iam"};
    EXPECT_EQ(expected, RecentPaths());
    // The display name is what follows the last backslash, or the whole path when there is none,
    // as in the next check.
    EXPECT_EQ(L"bracket.ipt", addIn->RecentFiles().GetAt(0).DisplayName());
    EXPECT_EQ(L"NoSlash.ipt", addIn->RecentFiles().GetAt(1).DisplayName());
    EXPECT_STREQ(L"CKvoRUFCommand", addIn->RecentFiles().GetAt(0).GetClassName());

    // Asked twice, nothing doubles; a file gone from the host's list stays.
    Names();
    regvalue::Key list(regvalue::CreateKey(HKEY_CURRENT_USER, kRecentList));
    // bracket.ipt is still open in the host, so a list built anew would hold it too, but behind
    // assembly.iam. The unchanged order shows that the old entries are kept and not collected
    // again.
    RegDeleteValueW(list.Get(), L"AFile");
    Names();
    EXPECT_EQ(expected, RecentPaths());
}

TEST_F(CatalogueTest, WithoutTheHostsRegistryVersionNoRecentFileIsRead) {
    Recent(L"AFile", L"C:\\parts\\bracket.ipt");
    regvalue::Key current(regvalue::CreateKey(HKEY_CURRENT_USER, L"Software\\Autodesk\\Inventor\\Current Version"));
    // SetUp wrote this value, so it has to go before Activate. The list itself stays filled, which
    // leaves the missing version as the only cause of the empty result.
    RegDeleteValueW(current.Get(), L"RegistryVersion");
    ASSERT_EQ(S_OK, Activate());
    EXPECT_TRUE(RecentPaths().empty());
    // The category exists under its name even when it has no items.
    EXPECT_EQ(L"KvoRUFCommands", addIn->RecentFiles().InternalName());
}

TEST_F(CatalogueTest, HostCategoriesAreOfferedUnlessAnOldHostRunsTheDesignAccelerator) {
    struct Case {
        LONG version;
        int accelerator;  // -1 absent, 0 inactive, 1 active
        bool usable;
    };
    // The first and fourth rows mark the limit: with the accelerator active, 100266199 is refused
    // and 100266200 is accepted. Below the limit an inactive or absent accelerator does no harm.
    const Case cases[] = {
        {100266199, 1, false}, {100266199, 0, true}, {100266199, -1, true},
        {100266200, 1, true},  {90000000, 1, false},
    };
    for (const Case& c : cases) {
        // Each row gets its own host and add-in object instead of the fixture's, so nothing
        // remembered from one row can decide the next.
        FakeInventor fake;
        fake.SetVersion(c.version);
        // This unrelated active add-in is there in every row, so the decision has to look at the
        // identifier and not at whether some add-in is active.
        fake.AddAddIn(L"{00000000-0000-0000-0000-000000000001}", true);
        if (c.accelerator >= 0) fake.AddAddIn(kAccelerator, c.accelerator == 1);
        fake.AddCategory(L"HostSketch", L"Sketch");
        comkit::ComPtr<CKvoInventor> other = comkit::Make<CKvoInventor>();
        ASSERT_EQ(S_OK, other->Activate(fake.Site(), VARIANT_TRUE));
        SCOPED_TRACE(testing::Message() << c.version << " " << c.accelerator);
        EXPECT_EQ(c.usable ? 1 : 0, other->HostCategoriesUsable());
        std::vector<std::wstring> names;
        other->GetCategoryNames(&names);
        // The add-in's own four categories are expected in every row and in this order; host
        // categories are only appended behind them.
        std::vector<std::wstring> own = {L"KvoDriverFunctions", L"KvoViewCommands", L"KvoRUFCommands", L"AllCommands"};
        if (c.usable) own.push_back(L"HostSketch");
        EXPECT_EQ(own, names);
        // Done while fake still exists, since it is destroyed at the end of the iteration.
        other->Deactivate();
    }
}

TEST_F(CatalogueTest, AllCommandsListsDisabledDefinitionsAndHostCategoriesOnlyEnabledOnes) {
    host.AddHostDefinition(L"AppUndoCmd", L"&Undo", true);
    host.AddHostDefinition(L"AppGreyCmd", L"Gr&ey", false);
    host.AddHostDefinition(L"AppNamelessCmd", L"", true);
    host.AddHostDefinition(L"AppAmpCmd", L"&", true);
    comhost::FakeDispatch& odd = host.AddHostDefinition(L"AppOddCmd", L"Odd", true);
    // Replaces the type the definition reports. It stays enabled and named, so the type alone
    // keeps it out of the HostEdit result below.
    odd.Property(FakeInventor::kTypeId, comkit::Variant(0x1234L));
    host.AddHostDefinition(L"BarOneCmd", L"Bar One", true);
    host.AddHostDefinition(L"BarGreyCmd", L"Bar Grey", false);
    host.AddToolbarControl(L"HostBar", L"BarOneCmd");
    host.AddToolbarControl(L"HostBar", L"BarGreyCmd");
    // This definition is also a direct member of HostEdit, so it is reached twice and must be
    // listed once.
    host.AddToolbarControl(L"HostBar", L"AppUndoCmd");
    host.AddCategory(L"HostEdit", L"Edit");
    for (const wchar_t* d : {L"AppUndoCmd", L"AppGreyCmd", L"AppNamelessCmd", L"AppOddCmd"})
        host.AddCategoryMember(L"HostEdit", host.Definition(d));
    // A toolbar as a category member stands for the definitions of its controls.
    host.AddCategoryMember(L"HostEdit", host.Toolbar(L"HostBar"));
    ASSERT_EQ(S_OK, Activate());

    auto all = Commands(L"AllCommands");
    // Looks for single names because the list also holds the add-in's own definitions, so
    // comparing it whole would tie the test to them.
    auto has = [](const std::vector<std::pair<std::wstring, std::wstring>>& items, const wchar_t* name) {
        return std::any_of(items.begin(), items.end(), [&](const std::pair<std::wstring, std::wstring>& i) { return i.first == name; });
    };
    EXPECT_TRUE(has(all, L"AppGreyCmd"));
    EXPECT_TRUE(has(all, L"AppUndoCmd"));
    EXPECT_TRUE(has(all, L"AppAmpCmd"));  // "&" is not empty before its '&' goes
    EXPECT_FALSE(has(all, L"AppNamelessCmd"));
    EXPECT_TRUE(has(all, kMappingEditor));  // the add-in's own definitions are host commands too

    // Of the direct members only Undo remains: Grey is disabled, one has no name and one has a
    // foreign type. The toolbar adds Bar One; Bar Grey is disabled and Undo is already there.
    const std::vector<std::pair<std::wstring, std::wstring>> edit = {
        {L"AppUndoCmd", L"Undo"}, {L"BarOneCmd", L"Bar One"}};
    EXPECT_EQ(edit, Commands(L"HostEdit"));
    std::wstring display;
    EXPECT_EQ(1, addIn->GetCategoryDisplayName(L"HostEdit", &display));
    EXPECT_EQ(L"Edit", display);
}

TEST_F(CatalogueTest, AnUnknownCategoryAnswers0AndNothing) {
    ASSERT_EQ(S_OK, Activate());
    EXPECT_TRUE(Commands(L"NoSuchCategory", 0).empty());
    // Filled beforehand so that the check below can tell an untouched output from one that was
    // cleared.
    std::wstring display = L"kept";
    EXPECT_EQ(0, addIn->GetCategoryDisplayName(L"NoSuchCategory", &display));
    EXPECT_EQ(L"kept", display);
}

TEST_F(CatalogueTest, TheViewCategoryHoldsTheSevenViewsOnceAfterASecondInitialisation) {
    ASSERT_EQ(S_OK, Activate());
    host.Ready(invhost::kAfter);
    // Called directly after the ready notification, so that filling the views is asked for again.
    // A fill that only appended would leave more than the seven items compared below.
    addIn->InitializeDeferred();
    const std::vector<std::pair<std::wstring, std::wstring>> views = {
        {L"KvoTopView", L"Top"},   {L"KvoFrontView", L"Front"},          {L"KvoRightView", L"Right"}, {L"KvoLeftView", L"Left"},
        {L"KvoIsoTopRightView", L"Isometric"}, {L"KvoBottomView", L"Bottom"}, {L"KvoBackView", L"Back"}};
    EXPECT_EQ(views, Commands(L"KvoViewCommands"));
    // Index 4 is KvoIsoTopRightView in the order above. The cast relies on this category holding
    // view items only.
    EXPECT_EQ(10759, static_cast<const CKvoViewCommand&>(addIn->Views().GetAt(4)).Orientation());
    std::wstring display;
    for (auto names : std::vector<std::pair<const wchar_t*, const wchar_t*>>{{L"KvoViewCommands", L"KvoViews"},
                                                                              {L"KvoDriverFunctions", L"Tarnvik"},
                                                                              {L"KvoRUFCommands", L"Recent Used Files"},
                                                                              {L"AllCommands", L"All Commands"}}) {
        EXPECT_EQ(1, addIn->GetCategoryDisplayName(names.first, &display));
        EXPECT_EQ(names.second, display);
    }
}

TEST_F(CatalogueTest, TheMemberTypeIsReadByNameAsA32BitIntegerOnly) {
    host.AddHostDefinition(L"AppUndoCmd", L"Undo", true);
    EXPECT_EQ(invhost::kTypeDefinitionC, GetMemberType(host.Definition(L"AppUndoCmd")));
    // The property is still found but now holds text, which is not converted and gives 0.
    host.Definition(L"AppUndoCmd")->Property(FakeInventor::kTypeId, comkit::Variant(L"text"));
    EXPECT_EQ(0, GetMemberType(host.Definition(L"AppUndoCmd")));
    // 0 is the common answer for no usable type: a value of the wrong kind, the application object
    // here, and a null pointer below.
    EXPECT_EQ(0, GetMemberType(&host.App()));
    EXPECT_EQ(0, GetMemberType(nullptr));
}

}  // namespace
