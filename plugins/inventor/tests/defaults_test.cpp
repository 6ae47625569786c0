// The built-in configurations: slots 0 to 5 by environment and number, the common
// slots, and what a missing driver function or host definition leaves.
#include "addinfixture.h"
#include "defaults.h"

namespace {

using namespace invtest;

// Each number becomes part of a name such as KvoDriver13. The position, counted from 1, becomes
// the function index: 13 gets 1 and 94 gets 10.
const int kDriverFunctions[] = {13, 14, 15, 16, 17, 60, 61, 62, 78, 94};

// Registers just two of the host definitions that the defaults name, so the tests can compare
// commands with and without one. Driver functions are announced only by the tests that need them.
class DefaultsTest : public AddInTest {
protected:
    void SetUp() override {
        AddInTest::SetUp();
        host.AddHostDefinition(L"AppZoomAllCmd", L"&Zoom All", true);
        host.AddHostDefinition(L"PartShellCmd", L"Shell", true);
        host.SetReady(false);
        ASSERT_EQ(S_OK, Activate());
        // Called directly after an activation with the host not ready, so the tests start with the
        // deferred part done and without a ready notification.
        addIn->InitializeDeferred();
    }
    void AnnounceDriverFunctions() {
        // The number of functions is announced first, then the functions one by one.
        addIn->OnFunctionCount(static_cast<int>(sizeof kDriverFunctions / sizeof kDriverFunctions[0]));
        int index = 1;
        for (int f : kDriverFunctions)
            addIn->AddDriverFunction(CKvoDriverCommand(L"Function " + std::to_wstring(f), L"KvoDriver" + std::to_wstring(f), index++));
    }
    // The internal names of slots 0 to 31 ("" for empty).
    std::vector<std::wstring> Slots(const std::wstring& environment, int number) {
        CKvoInventorConfiguration config;
        CKvoViewCommand stale(L"Stale", L"KvoStale", 1);
        // Planted in a slot that has no default. The tests expect slot 25 to be empty, which shows
        // that old items are cleared before the defaults go in.
        config.SetItem(25, &stale);
        EXPECT_EQ(1, InventorDefaultConfigurations(addIn.Get(), environment, number, &config));
        std::vector<std::wstring> names;
        for (int i = 0; i < CKvoInventorConfiguration::kSlots; ++i)
            names.push_back(config.GetItem(i) ? config.GetItem(i)->InternalName() : L"");
        return names;
    }
    static std::vector<std::wstring> First6(const std::vector<std::wstring>& slots) { return {slots.begin(), slots.begin() + 6}; }
};

// Slots 0 to 5 where an environment and number have no set of their own. The cases below reach it
// with number 2 of the part environment, with an unknown name and with the part environment in
// lower case, so names are matched case-sensitively.
const std::vector<std::wstring> kGeneral = {L"KvoDriver13", L"KvoIsoTopRightView", L"AppLookAtCmd", L"AppCommonViewCtxCmd", L"AppUndoCmd", L"KvoDriver94"};

TEST_F(DefaultsTest, SlotsZeroToFiveFollowTheEnvironmentAndNumber) {
    // Has to come before the slots are asked for; without it the driver items would be missing
    // from the expected lists.
    AnnounceDriverFunctions();
    struct Case {
        const wchar_t* environment;
        int number;
        std::vector<std::wstring> slots;
    };
    const Case cases[] = {
        {L"DXxPresentationEnvironment", 1, {L"AppImportFileCmd", L"", L"", L"", L"", L""}},
        {L"DXxPresentationEnvironment", 0,
         {L"PresentationCreateViewCmd", L"PresentationTweakComponentsCmd", L"PresentationPreciseViewRotationCmd", L"PresentationAnimateCmd", L"AppInsertOLEObjectCmd", L"KvoDriver94"}},
        {L"PMxPartEnvironment", 1, {L"PartShellCmd", L"PartFaceDraftCmd", L"PartRibCmd", L"PartLoftCmd", L"PartSweepCmd", L"PartCoilCmd"}},
        {L"PMxPartEnvironment", 2, kGeneral},
        {L"pmxpartenvironment", 0, kGeneral},
        {L"SomethingElse", 0, kGeneral},
        {L"AMxWeldmentEnvironment", 1,
         {L"PresentationNodeVisibilityCmd", L"AssemblyMoveComponentCmd", L"AssemblyRotateComponentCmd", L"AppMeasureDistanceCmd", L"AppMeasureAngleCmd", L"AppMeasureAreaCmd"}},
        {L"Piping Runs Environment", 0,
         {L"HSL:Piping:StyleEditor", L"HSL:Piping:CreateRoute", L"HSL:Piping:PopulateSingleRoute", L"HSL:Piping:PlaceFitting", L"HSL:Piping:ConnectFitting", L"AppParametersCmd"}},
        {L"PMxiFeatureEnvironment", 1,
         {L"PartiFeatureFileEditCmd", L"PartViewCatalogCmd", L"PartiFeatureAuthorTableCmd", L"AppLookAtCmd", L"AppUndoCmd", L"KvoDriver94"}},
        {L"PMxAssemblySketch3dEnvironment", 0,
         {L"Sketch3DLineCmd", L"Sketch3DSplineCmd", L"Sketch3DBendCmd", L"Sketch3DIncludeCmd", L"Sketch3DIntersectionCmd", L"PartWorkPlaneCmd"}},
    };
    // These fifteen names belong to slots 6 to 20 whatever the environment. The first is slot 6,
    // so AppZoomAllCmd, eight places on, is slot 14.
    const std::vector<std::wstring> common = {L"KvoTopView", L"KvoLeftView", L"KvoRightView", L"KvoFrontView", L"KvoDriver78",
                                              L"KvoDriver62", L"KvoDriver60", L"KvoDriver61", L"AppZoomAllCmd", kMappingEditor,
                                              L"KvoDriver16", L"KvoDriver17", L"KvoDriver15", L"KvoDriver14", kNext};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << comkit::Utf8(c.environment) << " " << c.number);
        const std::vector<std::wstring> slots = Slots(c.environment, c.number);
        EXPECT_EQ(c.slots, First6(slots));
        EXPECT_EQ(common, std::vector<std::wstring>(slots.begin() + 6, slots.begin() + 21));
        // This range includes slot 25 with the stale item.
        for (int i = 21; i <= 28; ++i) EXPECT_EQ(L"", slots[i]) << i;
        EXPECT_EQ(kMappingEditor, slots[29]);
        EXPECT_EQ(L"AppZoomAllCmd", slots[30]);
        EXPECT_EQ(L"", slots[31]);
    }
}

TEST_F(DefaultsTest, WithoutDriverFunctionsTheirSlotsStayEmpty) {
    const std::vector<std::wstring> slots = Slots(L"PMxPartEnvironment", 3);
    // 0 and 5 are the driver items of the general set, the others those of the common slots. They
    // stay empty and nothing moves up, so the views keep their places.
    for (int i : {0, 5, 10, 11, 12, 13, 16, 17, 18, 19}) EXPECT_EQ(L"", slots[i]) << i;
    EXPECT_EQ(L"KvoIsoTopRightView", slots[1]);
    EXPECT_EQ(L"KvoTopView", slots[6]);
}

TEST_F(DefaultsTest, HostCommandsTakeTheDefinitionsNameAndAreStoredWithoutOne) {
    CKvoInventorConfiguration config;
    InventorDefaultConfigurations(addIn.Get(), L"PMxPartEnvironment", 1, &config);
    // The name comes from the definition "&Zoom All" and loses its ampersand.
    EXPECT_EQ(L"Zoom All", config.GetItem(14)->DisplayName());
    EXPECT_EQ(L"Shell", config.GetItem(0)->DisplayName());
    // PartFaceDraftCmd has no definition in this host, yet the slot is filled, with an empty
    // display name. A missing driver function, by contrast, leaves its slot empty.
    ASSERT_NE(nullptr, config.GetItem(1));
    EXPECT_EQ(L"", config.GetItem(1)->DisplayName());
    EXPECT_STREQ(L"CKvoAppCommand", config.GetItem(1)->GetClassName());
    // Separate clones.
    EXPECT_NE(config.GetItem(15), config.GetItem(29));
    EXPECT_NE(config.GetItem(14), config.GetItem(30));
    EXPECT_EQ(L"Top", config.GetItem(6)->DisplayName());
}

TEST_F(DefaultsTest, ANewConfigurationIsFilledWithTheDefaults) {
    // The first use needs the display name; without it no configuration would be created.
    host.AddEnvironment(L"PMxPartEnvironment", L"Part");
    CKvoInventorConfiguration config;
    ASSERT_EQ(1, config.LoadForEnvironment(addIn.Get(), L"PMxPartEnvironment"));
    ASSERT_NE(nullptr, config.GetItem(0));
    EXPECT_EQ(L"PartNewSketchCmd", config.GetItem(0)->InternalName());
    // Number 1 was created together with 0 at the first use, so its own defaults are read back
    // from the registry here, with the display name of the definition.
    ASSERT_EQ(1, config.Load(1));
    EXPECT_EQ(L"PartShellCmd", config.GetItem(0)->InternalName());
    EXPECT_EQ(L"Shell", config.GetItem(0)->DisplayName());
}

}  // namespace
