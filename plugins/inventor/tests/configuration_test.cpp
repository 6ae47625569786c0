// Button configurations per environment in the registry sandbox: first use, slots,
// deleting, stepping through the numbers and the safe reading of what is stored.
#include "addinfixture.h"
#include "regvalue.h"

namespace {

using namespace invtest;

// The environment's internal name, used as its registry key. The titles are built from the display
// name "Part" that SetUp registers for it.
const wchar_t kPart[] = L"PMxPartEnvironment";

// Works on the stored form and the loaded form of a configuration side by side. Tests either let
// config create its keys, or lay them out with Store and SlotKey to reach states that normal use
// would hardly leave, and then check both the object and the registry.
class ConfigurationTest : public AddInTest {
protected:
    void SetUp() override {
        AddInTest::SetUp();
        host.AddEnvironment(kPart, L"Part");
        // Set before Activate, so activation meets a host that is not ready, and the tests drive
        // the configurations themselves through config.
        host.SetReady(false);
        ASSERT_EQ(S_OK, Activate());
    }
    std::wstring Env() const { return std::wstring(kConfigurations) + kPart; }
    // Configurations of the part environment with these numbers and ConfigLast.
    void Store(std::initializer_list<int> numbers, DWORD last) {
        // Writes directly to the registry and not through the class. ConfigLast is given
        // separately from the numbers, so it may name a configuration that has no key.
        regvalue::Key env(regvalue::CreateKey(HKEY_CURRENT_USER, Env()));
        for (int n : numbers) {
            regvalue::Key config(regvalue::CreateKey(env.Get(), std::to_wstring(n)));
            // The title is the default value of the configuration's key, which a null name
            // addresses.
            regvalue::WriteText(config.Get(), nullptr, L"Config " + std::to_wstring(n));
        }
        regvalue::WriteDword(env.Get(), L"ConfigLast", last);
        regvalue::WriteDword(env.Get(), L"ConfigCount", static_cast<DWORD>(numbers.size()));
    }
    // A slot key of configuration n with its class name (none for null).
    HKEY SlotKey(int n, const wchar_t* slot, const wchar_t* className) {
        // The handle is open when it is returned, so callers wrap it in a regvalue::Key. The slot
        // is named with two digits, "03" for slot 3.
        HKEY key = regvalue::CreateKey(HKEY_CURRENT_USER, Env() + L"\\" + std::to_wstring(n) + L"\\" + slot);
        if (className) regvalue::WriteText(key, nullptr, className);
        return key;
    }
    std::vector<int> Numbers() {
        std::vector<int> numbers;
        // Lists the environment that config was last set to, so config must have been loaded or
        // selected before this is called.
        config.ListNumbers(&numbers);
        return numbers;
    }

    CKvoInventorConfiguration config;
};

TEST_F(ConfigurationTest, TheFirstUseOfAnEnvironmentCreatesConfigurations0And1AndLoads0) {
    ASSERT_EQ(1, config.LoadForEnvironment(addIn.Get(), kPart));
    EXPECT_EQ(0, config.Number());
    // Titles count from 1 and numbers from 0, so number 0 is "Part 1" and number 1 is "Part 2".
    EXPECT_EQ(L"Part 1", config.Title());
    EXPECT_EQ((std::vector<int>{0, 1}), Numbers());
    // ConfigCount is how many configurations there are, ConfigLast the highest number; right after
    // creation they are 2 and 1.
    EXPECT_EQ(2u, RegDword(Env(), L"ConfigCount"));
    EXPECT_EQ(1u, RegDword(Env(), L"ConfigLast"));
    EXPECT_EQ(0u, RegDword(Env(), L"ActiveConfig"));
    std::wstring title;
    ASSERT_EQ(1, config.ReadTitle(1, &title));
    EXPECT_EQ(L"Part 2", title);
    // A later call loads the active one again.
    CKvoInventorConfiguration again;
    ASSERT_EQ(1, again.LoadForEnvironment(addIn.Get(), kPart));
    // The second object finds the keys of the first and adds nothing to them.
    EXPECT_EQ((std::vector<int>{0, 1}), Numbers());
}

TEST_F(ConfigurationTest, WithoutTheEnvironmentsDisplayNameNothingIsCreated) {
    // A title set beforehand shows that the failed call leaves the object as it was.
    config.SetTitle(L"Kept");
    EXPECT_EQ(0, config.LoadForEnvironment(addIn.Get(), L"UnknownEnvironment"));
    EXPECT_FALSE(tvt::RegKeyExists(HKEY_CURRENT_USER, std::wstring(kConfigurations) + L"UnknownEnvironment"));
    EXPECT_EQ(L"Kept", config.Title());
    EXPECT_EQ(0, config.CreateNew(nullptr, kPart));
}

TEST_F(ConfigurationTest, EmptySlotsWriteNoKeyAndLoadAsEmpty) {
    ASSERT_EQ(1, config.LoadForEnvironment(addIn.Get(), kPart));
    config.Clear();  // a new configuration holds the defaults
    CKvoViewCommand top(L"Top", L"KvoViewTop", 10754);
    CKvoDriverCommand fit(L"Fit", L"KvoDriver13", 4);
    // The first slot, one in the middle and the last one are filled; the others must leave no
    // trace in the registry.
    config.SetItem(0, &top);
    config.SetItem(5, &fit);
    config.SetItem(31, &top);
    ASSERT_EQ(1, config.Save());
    const std::wstring base = Env() + L"\\0\\";
    EXPECT_TRUE(tvt::RegKeyExists(HKEY_CURRENT_USER, base + L"00"));
    EXPECT_TRUE(tvt::RegKeyExists(HKEY_CURRENT_USER, base + L"05"));
    EXPECT_TRUE(tvt::RegKeyExists(HKEY_CURRENT_USER, base + L"31"));
    EXPECT_FALSE(tvt::RegKeyExists(HKEY_CURRENT_USER, base + L"01"));
    std::wstring className;
    tvt::RegReadString(HKEY_CURRENT_USER, base + L"05", L"", &className);
    EXPECT_EQ(L"CKvoDriverCommand", className);

    CKvoInventorConfiguration loaded;
    // A fresh object knows only what was stored, so items still held by config cannot hide a gap
    // in the saving.
    ASSERT_EQ(1, loaded.Select(kPart, 0));
    EXPECT_EQ(nullptr, loaded.GetItem(1));
    ASSERT_NE(nullptr, loaded.GetItem(5));
    EXPECT_TRUE(loaded.GetItem(5)->IsKindOf(L"CKvoDriverCommand"));
    EXPECT_EQ(4, static_cast<CKvoDriverCommand*>(loaded.GetItem(5))->FunctionIndex());
    ASSERT_NE(nullptr, loaded.GetItem(31));

    // Saving again after clearing a slot removes its key.
    loaded.SetItem(5, nullptr);
    ASSERT_EQ(1, loaded.Save());
    // If the key stayed, the next load would bring the cleared item back.
    EXPECT_FALSE(tvt::RegKeyExists(HKEY_CURRENT_USER, base + L"05"));
}

TEST_F(ConfigurationTest, SlotsOutside0To31AreIgnored) {
    CKvoViewCommand top(L"Top", L"KvoViewTop", 10754);
    for (int slot : {-1, 32}) {
        config.SetItem(slot, &top);
        EXPECT_EQ(nullptr, config.GetItem(slot));
    }
    // The two calls just outside the range must not have landed in a valid slot either.
    for (int slot = 0; slot < 32; ++slot) EXPECT_EQ(nullptr, config.GetItem(slot));
}

TEST_F(ConfigurationTest, AnUnlistedClassNameOrNoneStopsTheLoad) {
    struct Row {
        const wchar_t* className;
        int result;
    } const rows[] = {{L"CKvoCommand", 0}, {L"CKvoSomething", 0}, {nullptr, 0}, {L"CKvoViewCommand", 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.className ? comkit::Utf8(r.className) : "none");
        // Save and SlotKey add to what is there, so each row starts from an environment without
        // keys.
        RegDeleteTreeW(HKEY_CURRENT_USER, Env().c_str());
        Store({0, 1}, 1);
        CKvoViewCommand top(L"Top", L"KvoViewTop", 10754);
        // The temporary key lives until the end of this statement, so the handle is open for the
        // whole Save.
        top.Save(regvalue::Key(SlotKey(0, L"00", L"CKvoViewCommand")).Get());
        regvalue::Key slot(SlotKey(0, L"03", r.className));
        // The item's own values are complete in every row, so only the class name of slot 3
        // decides between 0 and 1.
        top.Save(slot.Get());
        EXPECT_EQ(r.result, config.Select(kPart, 0));
        // Slots before the failing one stay loaded.
        EXPECT_NE(nullptr, config.GetItem(0));
    }
}

TEST_F(ConfigurationTest, AnItemWhoseOwnLoadFailsLeavesItsSlotEmpty) {
    Store({0, 1}, 1);
    regvalue::Key slot(SlotKey(0, L"02", L"CKvoViewCommand"));
    // Without an internal name and an orientation the item cannot load. Unlike an unlisted class
    // name, this costs only the one slot, and the configuration as a whole still loads.
    regvalue::WriteText(slot.Get(), L"DisplayName", L"Top");
    EXPECT_EQ(1, config.Select(kPart, 0));
    EXPECT_EQ(nullptr, config.GetItem(2));
}

TEST_F(ConfigurationTest, AnActiveNumberWithoutItsKeyMakesANewActiveConfiguration) {
    Store({0, 1}, 1);
    regvalue::Key env(regvalue::OpenKey(HKEY_CURRENT_USER, Env()));
    regvalue::WriteDword(env.Get(), L"ActiveConfig", 7);
    ASSERT_EQ(1, config.LoadForEnvironment(addIn.Get(), kPart));
    // The new number is one above ConfigLast: 1 becomes 2, with the title "Part 3". The 7 that had
    // no key is not used.
    EXPECT_EQ(2, config.Number());
    EXPECT_EQ(L"Part 3", config.Title());
    EXPECT_EQ(2u, RegDword(Env(), L"ActiveConfig"));
    EXPECT_EQ(3u, RegDword(Env(), L"ConfigCount"));
}

TEST_F(ConfigurationTest, ThePermanentConfigurationsCannotBeDeleted) {
    ASSERT_EQ(1, config.LoadForEnvironment(addIn.Get(), kPart));
    for (int n : {0, 1}) {
        // Each one is loaded first, because Delete works on the configuration the object currently
        // holds.
        ASSERT_EQ(1, config.Load(n));
        EXPECT_EQ(0, config.Delete());
        EXPECT_EQ((std::vector<int>{0, 1}), Numbers());
        EXPECT_EQ(2u, RegDword(Env(), L"ConfigCount"));
    }
}

TEST_F(ConfigurationTest, AfterDeletingTheHighestConfigLastNamesTheOneLoadedNext) {
    ASSERT_EQ(1, config.LoadForEnvironment(addIn.Get(), kPart));
    // The first use made 0 and 1, so these two calls make 2 and 3 and the count is 4.
    ASSERT_EQ(1, config.CreateNew(addIn.Get(), kPart));
    ASSERT_EQ(1, config.CreateNew(addIn.Get(), kPart));
    ASSERT_EQ(3, config.Number());
    ASSERT_EQ(1, config.Load(2));
    ASSERT_EQ(1, config.Delete());
    EXPECT_EQ(1, config.Number());
    // Deleting 2 loads the next lower number, 1. ConfigLast stays 3, because number 3 still
    // exists.
    EXPECT_EQ(3u, RegDword(Env(), L"ConfigLast"));
    ASSERT_EQ(1, config.Load(3));
    ASSERT_EQ(1, config.Delete());
    EXPECT_EQ(1, config.Number());
    // With 3 gone the next lower number is again 1, since 2 was deleted before. ConfigLast follows
    // to 1, and the count has gone from 4 over 3 to 2.
    EXPECT_EQ(1u, RegDword(Env(), L"ConfigLast"));
    EXPECT_EQ(2u, RegDword(Env(), L"ConfigCount"));
    EXPECT_EQ((std::vector<int>{0, 1}), Numbers());
}

TEST_F(ConfigurationTest, NextAndPreviousStepThroughTheListedNumbers) {
    Store({0, 1, 3, 5}, 5);
    struct Row {
        int from, next, previous;
    } const rows[] = {{0, 1, 5}, {1, 3, 0}, {3, 5, 1}, {5, 0, 3}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.from);
        ASSERT_EQ(1, config.Select(kPart, r.from));
        EXPECT_EQ(r.next, config.NextNumber());
        EXPECT_EQ(r.previous, config.PreviousNumber());
    }
    // Without the environment's key both answer 0.
    CKvoInventorConfiguration nowhere;
    // No such environment exists, so this Select only gives the object a name and a number to step
    // from.
    nowhere.Select(L"Nowhere", 3);
    EXPECT_EQ(0, nowhere.NextNumber());
    EXPECT_EQ(0, nowhere.PreviousNumber());
}

TEST_F(ConfigurationTest, AConfigLastNear2To31AnswersAtOnce) {
    // The largest int. Counting up one by one from 1 would take about two thousand million steps,
    // and adding 1 to this number would overflow.
    Store({0, 1}, 2147483647u);
    ASSERT_EQ(1, config.Select(kPart, 1));
    // ConfigLast is answered as a number to step to although it has no key of its own here.
    EXPECT_EQ(2147483647, config.NextNumber());
    ASSERT_EQ(1, config.Select(kPart, 0));
    EXPECT_EQ(2147483647, config.PreviousNumber());
    EXPECT_EQ(1, config.NextNumber());
    // A number beyond ConfigLast steps to the next number.
    Store({0, 1}, 1);
    config.Select(kPart, 1);
    EXPECT_EQ(0, config.NextNumber());
}

TEST_F(ConfigurationTest, ListNumbersSortsTheSubkeysNumerically) {
    // Compared as text, "10" would come before "2"; the expected order is by value.
    Store({10, 2, 0, 1}, 10);
    config.Select(kPart, 0);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 10}), Numbers());
    CKvoInventorConfiguration nowhere;
    nowhere.Select(L"Nowhere", 0);
    // Filled beforehand to show that a failed listing also empties the output.
    std::vector<int> numbers{9};
    EXPECT_EQ(0, nowhere.ListNumbers(&numbers));
    EXPECT_TRUE(numbers.empty());
}

TEST_F(ConfigurationTest, TitlesStoredWithoutTerminatorOrEmptyAreReadSafely) {
    Store({0, 1}, 1);
    regvalue::Key zero(regvalue::OpenKey(HKEY_CURRENT_USER, Env() + L"\\0"));
    const wchar_t raw[] = {L'T', L'i', L't'};
    // Exactly 6 bytes are stored, so the title has to end with the stored size and not at a
    // terminator.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(zero.Get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(raw), sizeof raw));
    ASSERT_EQ(1, config.Select(kPart, 0));
    EXPECT_EQ(L"Tit", config.Title());
    // A value of no bytes counts as no title, and without a title neither Select nor ReadTitle
    // succeeds.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(zero.Get(), nullptr, 0, REG_SZ, nullptr, 0));
    EXPECT_EQ(0, config.Select(kPart, 0));
    std::wstring title;
    EXPECT_EQ(0, config.ReadTitle(0, &title));
}

TEST_F(ConfigurationTest, AssignCopiesNamesNumberAndClones) {
    ASSERT_EQ(1, config.LoadForEnvironment(addIn.Get(), kPart));
    CKvoViewCommand top(L"Top", L"KvoViewTop", 10754);
    config.SetItem(4, &top);
    CKvoInventorConfiguration copy;
    copy.Assign(config);
    // Emptying the slot in the source must not affect the copy, which holds its own clone of the
    // item.
    config.SetItem(4, nullptr);
    EXPECT_EQ(kPart, copy.Environment());
    EXPECT_EQ(L"Part 1", copy.Title());
    ASSERT_NE(nullptr, copy.GetItem(4));
    EXPECT_EQ(L"Top", copy.GetItem(4)->DisplayName());
}

}  // namespace
