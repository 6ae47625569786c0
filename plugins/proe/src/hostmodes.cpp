/*
 * Holds the constant tables that tie a host mode number to its name and default button tables, and
 * a host command identifier to a category. ProEModeNames indexes the mode table directly and falls
 * back to one default row, so callers get a valid reference for any number. ProECategoryOf walks
 * the prefix table from the top and stops at the first match, which makes the order of its rows
 * part of the result.
 */
#include "hostmodes.h"
#include "resource.h"

namespace {

// One past the last table, so it cannot be mistaken for a real one; it marks a mode whose second
// mapping has no table of its own.
const ProETable kNoTable = PROE_TABLE_COUNT;

// A row's position is the host's mode number, counted from 0: Sketcher is 0, Assembly 5, NC model
// 21. A row added, removed or moved in between would give the modes after it the wrong names and
// tables. The name is also the registry sub key, so changing it would lose sight of what is stored
// under the old one.
const ProEModeRow kModes[] = {
    {KVO_T("Sketcher"), IDS_MODE_SKETCHER, PROE_TABLE_SKETCHER_1, PROE_TABLE_SKETCHER_2},
    {KVO_T("Part"), IDS_MODE_PART, PROE_TABLE_PART_1, PROE_TABLE_PART_2},
    {KVO_T("Sheet Metal"), IDS_MODE_SHEET_METAL, PROE_TABLE_SHEET_METAL_1, PROE_TABLE_SHEET_METAL_2},
    {KVO_T("Composite"), IDS_MODE_COMPOSITE, PROE_TABLE_DEFAULT_1, kNoTable},
    {KVO_T("Scan Model"), IDS_MODE_SCAN_MODEL, PROE_TABLE_DEFAULT_1, kNoTable},
    {KVO_T("Assembly"), IDS_MODE_ASSEMBLY, PROE_TABLE_ASSEMBLY_1, PROE_TABLE_ASSEMBLY_2},
    {KVO_T("Drawing"), IDS_MODE_DRAWING, PROE_TABLE_DRAWING_1, PROE_TABLE_DRAWING_2},
    {KVO_T("Manufacture"), IDS_MODE_MANUFACTURE, PROE_TABLE_DEFAULT_1, kNoTable},
    {KVO_T("Mold"), IDS_MODE_MOLD, PROE_TABLE_DEFAULT_1, kNoTable},
    {KVO_T("Cast"), IDS_MODE_CAST, PROE_TABLE_DEFAULT_1, kNoTable},
    {KVO_T("Dieface"), IDS_MODE_DIEFACE, PROE_TABLE_DEFAULT_1, kNoTable},
    {KVO_T("Layout"), IDS_MODE_LAYOUT, PROE_TABLE_LAYOUT_1, PROE_TABLE_LAYOUT_2},
    {KVO_T("Format"), IDS_MODE_FORMAT, PROE_TABLE_FORMAT_1, PROE_TABLE_FORMAT_2},
    {KVO_T("Report"), IDS_MODE_REPORT, PROE_TABLE_REPORT_1, PROE_TABLE_REPORT_2},
    {KVO_T("Markup"), IDS_MODE_MARKUP, PROE_TABLE_MARKUP_1, PROE_TABLE_MARKUP_2},
    {KVO_T("Diagram"), IDS_MODE_DIAGRAM, PROE_TABLE_DIAGRAM_1, PROE_TABLE_DIAGRAM_2},
    {KVO_T("Interchange"), IDS_MODE_INTERCHANGE, PROE_TABLE_DEFAULT_1, kNoTable},
    {KVO_T("Legacy"), IDS_MODE_LEGACY, PROE_TABLE_DEFAULT_1, kNoTable},
    {KVO_T("User Defined"), IDS_MODE_USER, PROE_TABLE_DEFAULT_1, kNoTable},
    {KVO_T("Verify"), IDS_MODE_VERIFY, PROE_TABLE_DEFAULT_1, kNoTable},
    {KVO_T("Process"), IDS_MODE_PROCESS, PROE_TABLE_DEFAULT_1, kNoTable},
    {KVO_T("NC model"), IDS_MODE_NC_MODEL, PROE_TABLE_DEFAULT_1, kNoTable},
};
// Kept outside kModes so that it takes up no mode number.
const ProEModeRow kDefaultMode = {KVO_T("Default"), IDS_MODE_DEFAULT, PROE_TABLE_DEFAULT_1, kNoTable};

}  // namespace

const ProEModeRow& ProEModeNames(int mode)
{
    // With 22 rows, 0 to 21 pick a row; -1 and 22 both give the default one.
    return mode >= 0 && mode < (int)(sizeof kModes / sizeof kModes[0]) ? kModes[mode] : kDefaultMode;
}

// Read the columns of the catalogue's table top to bottom.
const ProECategoryPrefix ProECategoryPrefixes[] = {
    {KVO_T("mapkeys"), IDS_CATEGORY_MAPKEYS},   {KVO_T("abz"), IDS_CATEGORY_AUTOBUILDZ},
    {KVO_T("anal"), IDS_CATEGORY_ANALYSIS},     {KVO_T("anlsct"), IDS_CATEGORY_ANALYSIS},
    {KVO_T("atb"), IDS_CATEGORY_ATB},           {KVO_T("browser"), IDS_CATEGORY_BROWSER},
    {KVO_T("chamfer"), IDS_CATEGORY_CHAMFER},   {KVO_T("comp"), IDS_CATEGORY_COMPONENT},
    {KVO_T("cosmetic"), IDS_CATEGORY_COSMETIC}, {KVO_T("cut"), IDS_CATEGORY_CUT},
    {KVO_T("datashr"), IDS_CATEGORY_DATASHR},   {KVO_T("datum"), IDS_CATEGORY_DATUM},
    {KVO_T("dgm"), IDS_CATEGORY_DIAGRAM},       {KVO_T("dtool"), IDS_CATEGORY_DTOOL},
    {KVO_T("dwg"), IDS_CATEGORY_DRAWING},       {KVO_T("edit"), IDS_CATEGORY_EDIT},
    {KVO_T("env"), IDS_CATEGORY_ENVIRONMENT},   {KVO_T("facet"), IDS_CATEGORY_FACET},
    {KVO_T("fcet"), IDS_CATEGORY_FACET},        {KVO_T("feat"), IDS_CATEGORY_FEATURE},
    {KVO_T("fem"), IDS_CATEGORY_FEM_MESH},      {KVO_T("file"), IDS_CATEGORY_FILE},
    {KVO_T("fmt"), IDS_CATEGORY_FORMAT},        {KVO_T("free"), IDS_CATEGORY_FREEFORM},
    {KVO_T("ft"), IDS_CATEGORY_FEATURE},        {KVO_T("global"), IDS_CATEGORY_GLOBAL},
    {KVO_T("help"), IDS_CATEGORY_HELP},         {KVO_T("info"), IDS_CATEGORY_INFO},
    {KVO_T("ins"), IDS_CATEGORY_INSERT},        {KVO_T("int"), IDS_CATEGORY_INTERFACE},
    {KVO_T("many"), IDS_CATEGORY_MANY},         {KVO_T("mc"), IDS_CATEGORY_MC},
    {KVO_T("mdl"), IDS_CATEGORY_MDL},           {KVO_T("mdo"), IDS_CATEGORY_MDO},
    {KVO_T("mfg"), IDS_CATEGORY_MANUFACTURING}, {KVO_T("mill"), IDS_CATEGORY_MILLING},
    {KVO_T("mld"), IDS_CATEGORY_MOLD},          {KVO_T("mm"), IDS_CATEGORY_MM},
    {KVO_T("model"), IDS_CATEGORY_MODEL},       {KVO_T("mold"), IDS_CATEGORY_MOLD},
    {KVO_T("nameasure"), IDS_CATEGORY_MEASURE}, {KVO_T("nageometry"), IDS_CATEGORY_GEOMETRY},
    {KVO_T("na"), IDS_CATEGORY_NA},             {KVO_T("par"), IDS_CATEGORY_PARALLEL},
    {KVO_T("pnt"), IDS_CATEGORY_PNTS},          {KVO_T("prot"), IDS_CATEGORY_PROTRUSION},
    {KVO_T("regen"), IDS_CATEGORY_REGENERATE},  {KVO_T("rst"), IDS_CATEGORY_RST},
    {KVO_T("sec"), IDS_CATEGORY_SECTION},       {KVO_T("sim"), IDS_CATEGORY_SIM},
    {KVO_T("skc"), IDS_CATEGORY_SKETCH},        {KVO_T("sket"), IDS_CATEGORY_SKETCH},
    {KVO_T("smt"), IDS_CATEGORY_SHEET_METAL},   {KVO_T("surf"), IDS_CATEGORY_SURFACE},
    {KVO_T("top"), IDS_CATEGORY_TOPOBUS},       {KVO_T("util"), IDS_CATEGORY_UTIL},
    {KVO_T("view"), IDS_CATEGORY_VIEW},         {KVO_T("win"), IDS_CATEGORY_WINDOW},
    {KVO_T("wrap"), IDS_CATEGORY_WRAP},
};
// Worked out here because the header declares the array without a size, so sizeof cannot be used
// on it elsewhere.
const int ProECategoryPrefixCount = (int)(sizeof ProECategoryPrefixes / sizeof ProECategoryPrefixes[0]);

// Compares the start of the identifier with "ProCmd" plus each prefix. ProCmdViewRefit, say,
// begins with ProCmdview, case aside, and gets the view category. What follows the prefix is not
// examined.
UINT ProECategoryOf(const _Kvo::CString& identifier)
{
    // An identifier that starts with ProCmdNaMeasure fits both "nameasure" and "na"; it gets the
    // first one's category only because that row stands higher.
    for (int i = 0; i < ProECategoryPrefixCount; ++i) {
        const _Kvo::CString head = _Kvo::CString(KVO_T("ProCmd")) + ProECategoryPrefixes[i].prefix;
        if (identifier.Left(head.GetLength()).CompareNoCase(head) == 0)
            return ProECategoryPrefixes[i].textId;
    }
    return 0;
}
