// Functions offered to applications through settings sync, button assignments, the
// restore operations and the test for unsaved changes.
#include <math.h>
#include <functional>
#include "functions.h"
#include "dispatch_fixture.h"

using namespace ovt;

namespace {

// Checks how one configuration record changes when button assignments arrive as sync numbers or as
// function numbers, and when defaults are restored. SetUp fills the record that C() returns with
// nine functions and two macros, and the tests then call the model and read the result back
// through User(), which addresses the active row. Button numbers passed to the model count from 1
// while User() counts from 0, so button 3 is User(2). The expected numbers depend on the order of
// the list in SetUp, so an inserted function shifts most of them.
class Assignments : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        app->Model().SetDeviceType(OV_DEVICE_ROAMETT);
        // Five driver functions among application functions, two macros.
        SetFunctions(C(), {{L"B1", 1}, {L"Panel", 12}, {L"B3", 3}, {L"Speed", 17}, {L"B12", 34},
                           {L"Shift", 60}, {L"Help", 94}, {L"Rezero", 27}, {L"B30", 58}});
        SetMacros(C(), {L"M0", L"M1"});
        app->CreateButtonPage();   // the button page of the device, with its function lists
    }
    TlButtonMapEntry& User(int index) { return C()->buttonMapUser[row][index]; }
};

}  // namespace

// A sync index counts 0 for the button's own application function, then the driver functions in
// list order, then the macros. Here 1 to 5 are the driver functions and 6 and 7 the macros, which
// gives seven in all without the 0.
TEST_F(Assignments, SyncFunctionNumbering) {
    EXPECT_EQ(5, app->CountDriverFunctions());
    EXPECT_EQ(7, app->Model().CountSyncFunctions());
    // The list index returned counts from 1, with macros as negative numbers: sync index 2 is
    // Speed at position 3 of the list, so 4, and sync index 7 is macro 1, so -2. Values outside 0
    // to 7 give 0.
    struct Case { int k; int list; } cases[] = {{0, 0}, {1, 2}, {2, 4}, {5, 8}, {6, -1}, {7, -2}, {8, 0}, {-1, 0}};
    for (const Case& c : cases) EXPECT_EQ(c.list, app->Model().SyncIndexToListIndex(c.k)) << c.k;
    // The driver function index also counts from 1, so 0 is free to mean an application function
    // (1) or a number that is not in the list (99).
    EXPECT_EQ(2, app->GetDriverFunctionIndex(17));
    EXPECT_EQ(0, app->GetDriverFunctionIndex(1));
    EXPECT_EQ(0, app->GetDriverFunctionIndex(99));
    EXPECT_EQ(2, app->Model().GetOwnApplicationFunctionIndex(3));
    // Button 12 is matched through its application bit, not its number: function 34 stands for bit
    // 12 and sits at list index 4.
    EXPECT_EQ(4, app->Model().GetOwnApplicationFunctionIndex(12));
    EXPECT_EQ(0, app->Model().GetOwnApplicationFunctionIndex(5));
}

TEST_F(Assignments, SyncButtonAssignment) {
    Assign(C(), row, 0, TL_NUMBER_FUNCTION, 0);   // application function
    Assign(C(), row, 1, TL_NUMBER_FUNCTION, 3);   // Speed: driver function 2
    Assign(C(), row, 2, TL_MACRO, 1);             // macro 1: 5 + 1 + 1
    Assign(C(), row, 3, TL_UNDEFINED, 0);
    Assign(C(), row, 4, TL_NUMBER_FUNCTION, 9);   // beyond the list
    Assign(C(), row, 5, TL_MACRO, 2);             // beyond the macros
    // A sync value of -1 means unassigned. Entries that point past the nine functions or the two
    // macros read as 0, the same as an application function.
    int want[] = {0, 2, 7, -1, 0, 0};
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(want[n - 1], app->Model().GetSyncButtonAssignment(n)) << n;
}

TEST_F(Assignments, ChangeButtonAssignment) {
    // The default and the user entry differ in every field but the action, so the checks below can
    // tell a copied field from one that was kept.
    C()->buttonMapDflt[row][2] = {TL_NUMBER_FUNCTION, 6, TL_SINGLE, 2.5f};
    User(2) = {TL_MACRO, 1, TL_SINGLE, 1.5f};
    app->Model().ChangeButtonAssignment(3, 0);
    EXPECT_EQ(TL_NUMBER_FUNCTION, User(2).type);
    EXPECT_EQ(2, User(2).index);
    EXPECT_EQ(0, User(2).action);
    // Choosing the own function clears the action but keeps the repeat rate that the macro had.
    EXPECT_EQ(1.5f, User(2).repeatRate);
    app->Model().ChangeButtonAssignment(12, 0);
    EXPECT_EQ(TL_NUMBER_FUNCTION, User(11).type);
    EXPECT_EQ(4, User(11).index);
    // The value -2 copies the whole default entry, with its action and repeat rate.
    app->Model().ChangeButtonAssignment(3, -2);
    EXPECT_EQ(TL_NUMBER_FUNCTION, User(2).type);
    EXPECT_EQ(6, User(2).index);
    EXPECT_EQ(TL_SINGLE, User(2).action);
    EXPECT_EQ(2.5f, User(2).repeatRate);
    app->Model().ChangeButtonAssignment(3, -1);
    EXPECT_EQ(TL_UNDEFINED, User(2).type);
    app->Model().ChangeButtonAssignment(3, 4);     // sync index 4: Help
    EXPECT_EQ(TL_NUMBER_FUNCTION, User(2).type);
    EXPECT_EQ(6, User(2).index);
    // Five driver functions and the own function come first, so 7 - 5 - 1 gives macro 1.
    app->Model().ChangeButtonAssignment(3, 7);     // macro 1
    EXPECT_EQ(TL_MACRO, User(2).type);
    EXPECT_EQ(1, User(2).index);
    TlButtonMapEntry before = User(2);
    app->Model().ChangeButtonAssignment(3, 8);     // invalid index
    app->Model().ChangeButtonAssignment(3, -3);    // invalid value
    app->Model().ChangeButtonAssignment(0, 0);     // no such button
    app->Model().ChangeButtonAssignment(33, 0);
    EXPECT_EQ(before.type, User(2).type);
    EXPECT_EQ(before.index, User(2).index);
    // The last panel call is still the one for macro 1, which shows that the four rejected calls
    // did not reach the panel either.
    EXPECT_EQ(std::wstring(L"SelectButtonEntry 2 M1"), panelCalls.back());
}

// Index 0 is a real entry of the list, so a failed search must not be stored as 0: the button
// would then run function 1. Both ways of assigning store TL_UNDEFINED instead.
TEST_F(Assignments, AButtonWithoutItsOwnFunctionIsLeftUnassigned) {
    User(4) = {TL_NUMBER_FUNCTION, 3, 0, 0};
    app->Model().ChangeButtonAssignment(5, 0);     // the list has no function 5
    EXPECT_EQ(TL_UNDEFINED, User(4).type);
    User(4) = {TL_NUMBER_FUNCTION, 3, 0, 0};
    app->Model().ChangeButtonAssignmentAbsolute(5, 0);
    EXPECT_EQ(TL_UNDEFINED, User(4).type);
    User(4) = {TL_NUMBER_FUNCTION, 3, 0, 0};
    app->Model().ChangeButtonAssignmentAbsolute(5, 77);   // no function 77 either
    EXPECT_EQ(TL_UNDEFINED, User(4).type);
    // Nothing of the list runs for it.
    ZiHvtEvent e = Buttons(OvDispatchBit(4));
    EXPECT_EQ(0u, e.u.motion.buttonsCurrent);
}

// Here the value is a function number and not a sync index, so 94 is looked up in the list and
// stored as index 6. The values 0 and -1 keep their meaning of own function and unassigned.
TEST_F(Assignments, ChangeButtonAssignmentAbsolute) {
    User(0) = {TL_MACRO, 0, TL_SINGLE, 3.0f};
    app->Model().ChangeButtonAssignmentAbsolute(1, 94);
    EXPECT_EQ(TL_NUMBER_FUNCTION, User(0).type);
    EXPECT_EQ(6, User(0).index);
    EXPECT_EQ(0, User(0).action);
    app->Model().ChangeButtonAssignmentAbsolute(1, 0);
    EXPECT_EQ(0, User(0).index);
    app->Model().ChangeButtonAssignmentAbsolute(1, -1);
    EXPECT_EQ(TL_UNDEFINED, User(0).type);
    EXPECT_EQ(0, User(0).index);
    // Application button 10 of the Helmora is panel button 17.
    app->Model().SetDeviceType(OV_DEVICE_HELMORA);
    app->Model().ChangeButtonAssignmentAbsolute(10, 60);
    EXPECT_EQ(TL_NUMBER_FUNCTION, User(16).type);
    EXPECT_EQ(5, User(16).index);
}

TEST_F(Assignments, IsConfigModified) {
    TlConfig* saved = TlNewConfig();
    // The saved record holds one function and the current one nine, yet the two count as equal:
    // the function list takes no part in the comparison.
    SetFunctions(saved, {{L"B1", 1}});
    SetMacros(saved, {L"M0", L"M1"});
    for (int i = 0; i < TL_BUTTONS; ++i) saved->buttonMapUser[row][i] = C()->buttonMapUser[row][i];
    app->Model().ReplaceConfiguration(C(), saved);
    EXPECT_EQ(0, app->IsConfigModified());
    struct Change { const char* what; std::function<void(TlConfig*)> apply; } changes[] = {
        {"synthesized rows", [](TlConfig* c) { c->synthesizedRows = 1; }},
        {"orientation", [](TlConfig* c) { c->orientation = 1; }},
        {"filter bits", [](TlConfig* c) { c->filterBits ^= 1; }},
        {"button type", [this](TlConfig* c) { c->buttonMapUser[row][5].type = TL_MACRO; }},
        {"button index", [this](TlConfig* c) { c->buttonMapUser[row][31].index = 3; }},
        {"macro label", [](TlConfig* c) { wcscpy(c->macros[1].label, L"Other"); }},
        {"macro key", [](TlConfig* c) { c->macros[0].events[1].value = 66; }},
        {"speed", [this](TlConfig* c) { c->sensBegUser[row][6] = 2.0f; }},
        {"NaN", [this](TlConfig* c) { c->sensBegUser[row][0] = NAN; }},
    };
    for (Change& change : changes) {
        // Start from a record equal to the saved one.
        TlConfig* copy = TlNewConfig();
        SetFunctions(copy, {{L"B1", 1}});
        SetMacros(copy, {L"M0", L"M1"});
        for (int i = 0; i < TL_BUTTONS; ++i) copy->buttonMapUser[row][i] = saved->buttonMapUser[row][i];
        // The same saved record is handed over on every pass and read again on the next, so
        // replacing the pair must leave it alive.
        app->Model().ReplaceConfiguration(copy, saved);
        EXPECT_EQ(0, app->IsConfigModified()) << change.what;
        change.apply(copy);
        EXPECT_EQ(1, app->IsConfigModified()) << change.what;
    }
    // A missing record counts as unchanged.
    app->Model().ForgetSavedCopy();
    EXPECT_EQ(0, app->IsConfigModified());
}

TEST_F(Assignments, RestoringTheRowAsksFirst) {
    C()->buttonMapDflt[row][0] = {TL_NUMBER_FUNCTION, 1, TL_HOLD, 0};
    User(0) = {TL_MACRO, 1, TL_SINGLE, 0};
    C()->sensBegDflt[row][6] = 1.0f;
    C()->sensBegUser[row][6] = 4.0f;
    C()->filterBits = 0;
    prompt.answer = IDNO;
    app->ResetButtonRowToDefaults();
    EXPECT_EQ(TL_MACRO, User(0).type);
    EXPECT_EQ(4.0f, C()->sensBegUser[row][6]);
    EXPECT_EQ(1u, Matching(L"box ").size());
    prompt.answer = IDYES;
    // The dead band is set away from 0 so that the check below proves the restore resets it as
    // well.
    app->Model().SetDeadBand(12);
    app->ResetButtonRowToDefaults();
    EXPECT_EQ(TL_NUMBER_FUNCTION, User(0).type);
    EXPECT_EQ(1, User(0).index);
    EXPECT_EQ(1.0f, C()->sensBegUser[row][6]);
    EXPECT_EQ(C()->hpfmBits[3], C()->filterBits);
    EXPECT_EQ(0, app->Model().DeadBand());
    EXPECT_EQ(2u, Matching(L"box ").size());   // asked once per restore
    // The sensitivities alone are restored without asking.
    C()->sensBegUser[row][2] = 8.0f;
    app->RestoreSensitivityDefaults();
    EXPECT_EQ(C()->sensBegDflt[row][2], C()->sensBegUser[row][2]);
    EXPECT_EQ(2u, Matching(L"box ").size());
}
