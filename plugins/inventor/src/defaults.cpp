/*
 * Fills a configuration's slots from constant tables. InventorDefaultConfigurations empties the
 * slots, applies the common table, then picks one row of six names by environment and number and
 * applies that to slots 0 to 5. Both passes go through Set, which decides from the prefix of a
 * name where the item comes from. Nothing is written to storage here; CreateNew in the
 * configuration class calls this and saves afterwards.
 */
#include "defaults.h"
#include "configuration.h"
#include "inventor.h"

namespace {

// Neither string begins with "Kvo", so Set treats both as host commands, with the braces as part
// of the name.
const wchar_t kEditor[] = L"{7FA4BFDB-BAAD-443c-BE9A-FC23AE522044}";
const wchar_t kNextConfiguration[] = L"{0529B8CD-66EB-4914-AB52-86871A468C78}";

struct Entry {
    int slot;
    const wchar_t* name;
};
// These slots are the same for every environment and number. Slots 0 to 5 are left to the rows,
// and 21 to 28 and 31 appear in neither table, so they stay empty after the Clear.
const Entry kCommon[] = {
    {6, L"KvoTopView"},   {7, L"KvoLeftView"},   {8, L"KvoRightView"},  {9, L"KvoFrontView"},
    {10, L"KvoDriver78"}, {11, L"KvoDriver62"},  {12, L"KvoDriver60"},  {13, L"KvoDriver61"},
    {14, L"AppZoomAllCmd"}, {15, kEditor},       {16, L"KvoDriver16"},  {17, L"KvoDriver17"},
    {18, L"KvoDriver15"}, {19, L"KvoDriver14"},  {20, kNextConfiguration}, {29, kEditor},
    {30, L"AppZoomAllCmd"},
};

// The position in a row is the slot number. A null entry leaves its slot empty, as in the second
// presentation row, which fills slot 0 only.
typedef const wchar_t* Row[6];
// Used for an environment that no builder lists, and for every number other than 0 and 1 even
// where a builder exists.
const Row kGeneral = {L"KvoDriver13", L"KvoIsoTopRightView", L"AppLookAtCmd", L"AppCommonViewCtxCmd", L"AppUndoCmd", L"KvoDriver94"};

// A builder: the environments it serves (exact internal names) and its rows for
// configurations 0 and 1.
struct Builder {
    // Unused places are null, and BuilderOf skips them. The piping builder fills all four, so a
    // fifth name there needs a larger array.
    const wchar_t* environments[4];
    Row first;
    Row second;
};

// Expands one list of names into both the first and the second row, for environments whose two
// configurations are alike. It is variadic because the commas between the names would otherwise
// split them into separate macro arguments.
#define SAME_AS_FIRST(...) {__VA_ARGS__}, {__VA_ARGS__}
// In the order the environment's name is compared.
const Builder kBuilders[] = {
    {{L"FWxMainFrameEnvironment"},
     SAME_AS_FIRST(L"AppFileNewCmd", L"AppFileOpenCmd", L"AppProjectsCmd", L"AppGettingStartedCmd", L"AppFilePrintSetupCmd", L"KvoDriver94")},
    {{L"PMxPartEnvironment"},
     {L"PartNewSketchCmd", L"PartExtrudeCmd", L"PartFilletCmd", L"PartHoleCmd", L"PartWorkPlaneCmd", L"KvoDriver94"},
     {L"PartShellCmd", L"PartFaceDraftCmd", L"PartRibCmd", L"PartLoftCmd", L"PartSweepCmd", L"PartCoilCmd"}},
    {{L"AMxAssemblyEnvironment", L"AMxWeldmentEnvironment"},
     {L"AssemblyPlaceComponentCmd", L"AssemblyCreateComponentCmd", L"AssemblyEditComponentCtxCmd", L"AssemblyInsertConstraintCmd", L"PartWorkPlaneCmd", L"KvoDriver94"},
     {L"PresentationNodeVisibilityCmd", L"AssemblyMoveComponentCmd", L"AssemblyRotateComponentCmd", L"AppMeasureDistanceCmd", L"AppMeasureAngleCmd", L"AppMeasureAreaCmd"}},
    {{L"DLxDrawingEnvironment"},
     {L"DrawingBaseViewCmd", L"DrawingProjectedViewCmd", L"DrawingViewEditCtxCmd", L"DrawingPartsListCmd", L"DrawingBalloonCmd", L"KvoDriver94"},
     {L"DrawingInsertSheetCmd", L"DrawingBaselineDimensionSetCmd", L"DrawingAuxiliaryViewCmd", L"DrawingSectionViewCmd", L"DrawingDetailViewCmd", L"DrawingGeneralDimensionCmd"}},
    {{L"DXxPresentationEnvironment"},
     {L"PresentationCreateViewCmd", L"PresentationTweakComponentsCmd", L"PresentationPreciseViewRotationCmd", L"PresentationAnimateCmd", L"AppInsertOLEObjectCmd", L"KvoDriver94"},
     {L"AppImportFileCmd", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {{L"Archon:Env"},
     {L"Archon:Render", L"Archon:Camera", L"Archon:Materials", L"Archon:Lighting", L"Archon:Studios", L"KvoDriver94"},
     {L"Archon:RenderAnimation", L"Archon:CameraKey", L"Archon:ComponentKey", L"Archon:Animate", L"Archon:ConstraintKey", L"Archon:ParameterKey"}},
    {{L"PMxPartSketchEnvironment", L"AMxAssemblySketchEnvironment"},
     {L"SketchMoveCmd", L"SketchTrimCmd", L"SketchGeneralDimensionCmd", L"SketchLineCmd", L"SketchHoleCenterPointCmd", L"SketchCenterPointCircleCmd"},
     {L"SketchMirrorCmd", L"SketchOffsetCmd", L"SketchRectangularPatternCmd", L"SketchCircularPatternCmd", L"SketchExtendCmd", L"SketchRotateCmd"}},
    {{L"PMxPartSketch3dEnvironment", L"PMxAssemblySketch3dEnvironment"},
     {L"Sketch3DLineCmd", L"Sketch3DSplineCmd", L"Sketch3DBendCmd", L"Sketch3DIncludeCmd", L"Sketch3DIntersectionCmd", L"PartWorkPlaneCmd"},
     {L"Sketch3DPerpendicularCmd", L"Sketch3DTangentCmd", L"Sketch3DParallelCmd", L"Sketch3DCoincidentCmd", L"Sketch3DColinearCmd", L"Sketch3DGroundCmd"}},
    {{L"HSL:Cable:AssemblyEnvironment"},
     {L"HSL:Cable:Import_Wirelist", L"HSL:Cable:Create_Wire", L"HSL:Cable:Create_Cable", L"HSL:Cable:Create_Route", L"CADC:CABLE:Create_Splice", L"HSL:Cable:Library"},
     {L"HSL:Cable:Auto_Route_Wires", L"HSL:Piping:StartRoute", L"HSL:Cable:Unroute_Wire", L"HSL:Cable:BendRadius_CheckHarnessViolations", L"HSL:Cable:Generate_Report", L"HSL:Cable:Export_XML"}},
    {{L"Piping Run Environment", L"Piping Hose Environment", L"Piping Route Environment", L"Piping Runs Environment"},
     {L"HSL:Piping:StyleEditor", L"HSL:Piping:CreateRoute", L"HSL:Piping:PopulateSingleRoute", L"HSL:Piping:PlaceFitting", L"HSL:Piping:ConnectFitting", L"AppParametersCmd"},
     {L"AppMeasureDistanceCmd", L"AppMeasureAngleCmd", L"AppMeasureLoopCmd", L"AppMeasureAreaCmd", L"AssemblyAnalyzeInterferenceCmd", L"DrawOpenBOMEditorPartListCmd"}},
    {{L"MBxSheetMetalEnvironment"},
     {L"SheetMetalFaceCmd", L"SheetMetalCountFlangeCmd", L"SheetMetalCutCmd", L"SheetMetalFlangeCmd", L"SheetMetalHemCmd", L"KvoDriver94"},
     {L"SheetMetalCornerSeamCmd", L"SheetMetalBendCmd", L"PartHoleCmd", L"SheetMetalCornerRoundCmd", L"SheetMetalCornerChamferCmd", L"SheetMetalPunchToolCmd"}},
    {{L"PMxiFeatureEnvironment"},
     SAME_AS_FIRST(L"PartiFeatureFileEditCmd", L"PartViewCatalogCmd", L"PartiFeatureAuthorTableCmd", L"AppLookAtCmd", L"AppUndoCmd", L"KvoDriver94")},
};
#undef SAME_AS_FIRST

// The builder of an environment's exact internal name; null for the general one.
const Builder* BuilderOf(const std::wstring& environment) {
    // The first match wins, so a name listed under two builders would only reach the earlier one.
    // The comparison is case-sensitive and covers the whole name.
    for (const Builder& b : kBuilders)
        for (const wchar_t* name : b.environments)
            if (name && environment == name) return &b;
    return nullptr;
}

// The item of one table entry into a slot: views and driver functions from the add-in's
// categories (nothing when absent), anything else a host command.
void Set(CKvoInventor* addIn, CKvoInventorConfiguration* configuration, int slot, const wchar_t* name) {
    if (!name) return;
    const std::wstring entry(name);
    // The longer prefix has to be tested first, because "KvoDriver13" also begins with "Kvo" and
    // would otherwise be looked up among the views. Find returns null for an unknown name, and
    // SetItem then empties the slot.
    if (entry.compare(0, 9, L"KvoDriver") == 0) {
        configuration->SetItem(slot, addIn->DriverFunctions().Find(entry));
    } else if (entry.compare(0, 3, L"Kvo") == 0) {
        configuration->SetItem(slot, addIn->Views().Find(entry));
    } else {
        // SetItem clones the command, so this local may go out of scope afterwards. The display
        // name has to be refreshed before that call, as a later refresh would not reach the clone.
        CKvoAppCommand command(std::wstring(), entry);
        command.RefreshDisplayName(addIn);
        configuration->SetItem(slot, &command);
    }
}

}  // namespace

int InventorDefaultConfigurations(CKvoInventor* addIn, const std::wstring& environment, int number,
                                  CKvoInventorConfiguration* configuration) {
    configuration->Clear();
    // Without an add-in there are no categories to search, so the slots stay empty and the call
    // still returns 1.
    if (!addIn) return 1;
    for (const Entry& e : kCommon) Set(addIn, configuration, e.slot, e.name);
    // In PMxPartEnvironment slot 0 becomes PartNewSketchCmd for number 0 and PartShellCmd for
    // number 1. Number 2 leaves the builder null and takes KvoDriver13 from the general row.
    const Builder* builder = number == 0 || number == 1 ? BuilderOf(environment) : nullptr;
    const Row& row = !builder ? kGeneral : number == 0 ? builder->first : builder->second;
    for (int slot = 0; slot < 6; ++slot) Set(addIn, configuration, slot, row[slot]);
    return 1;
}
