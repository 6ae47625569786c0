// The configuration record, the reader, the single-key reader and the writer.
#include <gtest/gtest.h>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <functional>
#include "config_files.h"
#include "tlalloc.h"

using ovt::Record;

namespace {

// The folder is held in a function-local static, so it is obtained on the first call and shared by
// the tests that run in this process. A name used twice means the same file, which a later write
// replaces.
std::wstring Scratch(const wchar_t* name) {
    static std::wstring dir = tvt::ScratchDir(L"ovui_config");
    return dir + L"\\" + name;
}

// Writes the fixture again at each call, so a test that reads it depends neither on test order nor
// on another test having left the file in place.
std::wstring FixturePath() {
    std::wstring path = Scratch(L"full.scg");
    ovt::WriteUtf16(path, ovt::kFullFixture);
    return path;
}

// Drops the two lines that carry the date of writing.
std::wstring WithoutDates(const std::wstring& text) {
    std::wstring out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        // A last line without a line break ends at the end of the text. It is copied with a break
        // added, so two texts that differ in that alone compare equal: "a\ncreated by x\nb"
        // becomes "a\nb\n".
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        if (line.find(L"copyright") == std::wstring::npos && line.find(L"created by") == std::wstring::npos)
            out += line + L"\n";
        // Steps over the break itself. After the last line this lands at or past the size of the
        // text, which ends the loop without adding an empty line.
        start = end + 1;
    }
    return out;
}

// Compares the raw bytes from the start of field first up to, but not including, field last. It
// relies on the declaration order in TlConfig: first must come before last, and a field added
// between them is compared without a change here. Pointers inside a range would be compared by
// address, so the ranges below stop before such fields and resume after them. Floats are compared
// by bits, so -0 and 0 count as different.
#define EXPECT_RANGE_EQ(a, b, first, last)                                                          \
    EXPECT_EQ(0, memcmp(reinterpret_cast<const char*>(a) + offsetof(TlConfig, first),               \
                        reinterpret_cast<const char*>(b) + offsetof(TlConfig, first),               \
                        offsetof(TlConfig, last) - offsetof(TlConfig, first)))                       \
        << #first " .. " #last

// The count is asserted first because it bounds the index into both lists. A failed ASSERT returns
// from this helper alone, and the caller goes on with its next comparison.
void ExpectLists(const TlStringList& a, const TlStringList& b) {
    ASSERT_EQ(a.count, b.count);
    for (int i = 0; i < a.count; ++i) EXPECT_STREQ(a.items[i], b.items[i]);
}

// Equal in every written field, except what the format documents as lost: analog
// functions (their motion entries come back as axes), synthesized rows (come back
// read), a macro's text (rebuilt from its events), a missing command line (empty).
void ExpectSameConfig(const TlConfig* a, const TlConfig* b) {
    // The excluded end is synthesizedRows, which differs by design: a row made up by the reader is
    // an ordinary row once it has been written and read again. The comparison resumes at hideFile.
    EXPECT_RANGE_EQ(a, b, versionMajor, synthesizedRows);
    EXPECT_RANGE_EQ(a, b, hideFile, executables);
    ExpectLists(a->executables, b->executables);
    ExpectLists(a->copyFiles, b->copyFiles);
    EXPECT_STREQ(a->commandLine ? a->commandLine : L"", b->commandLine ? b->commandLine : L"");
    // Has to hold before the loop, which uses the group count of a to index the groups of b.
    ASSERT_EQ(a->custom.count, b->custom.count);
    for (int g = 0; g < a->custom.count; ++g) ExpectLists(a->custom.groups[g], b->custom.groups[g]);
    EXPECT_RANGE_EQ(a, b, tipsAndTricksUrl, instructions);
    ExpectLists(a->instructions, b->instructions);
    EXPECT_RANGE_EQ(a, b, motionLabelPos, hvpSets);
    ExpectLists(a->hvpSets, b->hvpSets);
    EXPECT_EQ(a->bitFieldDflt, b->bitFieldDflt);
    EXPECT_EQ(a->bitFieldUser, b->bitFieldUser);
    ASSERT_EQ(a->buttonMaskCount, b->buttonMaskCount);
    // The entries are compared as whole structures, so any bytes behind the end of a name or label
    // count as well, not just the visible text.
    EXPECT_EQ(0, memcmp(a->buttonMasks, b->buttonMasks, sizeof(TlMaskFunction) * a->buttonMaskCount));
    ASSERT_EQ(a->buttonNumberCount, b->buttonNumberCount);
    EXPECT_EQ(0, memcmp(a->buttonNumbers, b->buttonNumbers, sizeof(TlFunctionEntry) * a->buttonNumberCount));
    ASSERT_EQ(a->macroCount, b->macroCount);
    for (int m = 0; m < a->macroCount; ++m) {
        EXPECT_STREQ(a->macros[m].name, b->macros[m].name);
        EXPECT_STREQ(a->macros[m].label, b->macros[m].label);
        ASSERT_TRUE(a->macros[m].events && b->macros[m].events);
        // Element 0 of the events is a header whose value is the number of events after it. The
        // comparison therefore covers value + 1 elements: a macro with 4 events compares 5. The
        // counts must agree first, since the length is taken from a and applied to both arrays.
        ASSERT_EQ(a->macros[m].events[0].value, b->macros[m].events[0].value);
        EXPECT_EQ(0, memcmp(a->macros[m].events, b->macros[m].events,
                            sizeof(TlMacroEvent) * (a->macros[m].events[0].value + 1)));
    }
    // The writer leaves analog functions out, so b, which was read from a written file, has none
    // whatever a holds.
    EXPECT_EQ(0, b->analogFunctionCount);
    EXPECT_RANGE_EQ(a, b, rowPresent, currentAxisMap);
    for (int row = 0; row < TL_ROWS; ++row) {
        // These pointers lead into the record that holds them, so their addresses differ between
        // two equal records. Their distance from a fixed array of the same record is what can be
        // compared: it is equal when both select the same map or the same sensitivity set.
        EXPECT_EQ(a->currentAxisMap[row] - &a->axisMapHrzDflt[0], b->currentAxisMap[row] - &b->axisMapHrzDflt[0]);
        EXPECT_EQ(a->currentSens[row] - &a->sensBegDflt[0][0], b->currentSens[row] - &b->sensBegDflt[0][0]);
    }
    // Covers the entry counts of all the motion maps, which bound the loops below. The entries are
    // reached through pointers and need the comparison field by field.
    EXPECT_RANGE_EQ(a, b, motionMapCount, motionMaps);
    for (int t = 0; t < TL_MM_TABLES; ++t)
        for (int row = 0; row < TL_ROWS; ++row)
            for (int ax = 0; ax < TL_AXES; ++ax)
                for (int e = 0; e < a->motionMapCount[t][row][ax]; ++e) {
                    TlMotionMap x = a->motionMaps[t][row][ax][e], y = b->motionMaps[t][row][ax][e];
                    SCOPED_TRACE(testing::Message() << "table " << t << " row " << row << " axis " << ax << " entry " << e);
                    // An analog function has no place in the written file, so its entry is written
                    // as AXIS. The type is the one thing left to check, and the remaining fields
                    // are skipped.
                    if (x.type == TL_ANALOG_FUNCTION) {
                        EXPECT_EQ(TL_AXIS, y.type);
                        continue;
                    }
                    EXPECT_EQ(x.type, y.type);
                    // These two kinds are written as a bare word, without action, range or rate,
                    // so the other fields have nothing in the file to come back from.
                    if (x.type == TL_AXIS || x.type == TL_UNDEFINED) continue;
                    EXPECT_EQ(x.index, y.index);
                    EXPECT_EQ(x.action, y.action);
                    EXPECT_EQ(x.rangeLow, y.rangeLow);
                    EXPECT_EQ(x.rangeHigh, y.rangeHigh);
                    EXPECT_EQ(x.repeatRate, y.repeatRate);
                }
    EXPECT_RANGE_EQ(a, b, buttonMapDflt, currentSens);
    EXPECT_RANGE_EQ(a, b, samplingFrequency, curves);
    for (int row = 0; row < TL_ROWS; ++row)
        for (int c = 0; c < TL_CURVES; ++c) {
            const TlCurve& x = a->curves[row][c];
            const TlCurve& y = b->curves[row][c];
            // Both counts are asserted before the memcmp that uses them, as the lengths come from
            // x and are applied to y too.
            ASSERT_EQ(x.pointCount, y.pointCount) << row << "/" << c;
            EXPECT_EQ(0, memcmp(x.points, y.points, sizeof(TlCurvePoint) * x.pointCount));
            ASSERT_EQ(x.segmentCount, y.segmentCount);
            EXPECT_EQ(0, memcmp(x.segments, y.segments, sizeof(TlCurveSegment) * x.segmentCount));
        }
}

}  // namespace

TEST(ConfigRecord, FactoryDefaults) {
    Record r;
    EXPECT_EQ(0, r->versionMajor);
    EXPECT_EQ(0, r->versionMinor);
    EXPECT_EQ(-1, r->owner);
    EXPECT_EQ(-1, r->platform);
    EXPECT_EQ(0, r->level);
    EXPECT_EQ(0, r->orientation);
    EXPECT_EQ(TL_SHOW_NEVER, r->showInstructions);
    EXPECT_STREQ(L"AnyApplicationHelp.htm", r->helpFile);
    EXPECT_NE(0, r->tipsAndTricksUrl[0]);
    // 0x7F8 has bits 3 to 10 set and bits 0 to 2 clear.
    EXPECT_EQ(0x7F8u, r->filterBits);
    for (int row = 0; row < TL_ROWS; ++row) {
        EXPECT_EQ(0, r->rowPresent[row]);
        EXPECT_EQ(14, r->samplingFrequency[row]);
        // The current pointers are set before any file is read, to the horizontal user map and to
        // the first user sensitivity set. Code that follows them needs no null check on a fresh
        // record.
        EXPECT_EQ(&r->axisMapHrzUser[row], r->currentAxisMap[row]);
        EXPECT_EQ(r->sensBegUser[row], r->currentSens[row]);
        EXPECT_STREQ(L"XzYRvU", r->axisMapVrtDflt[row].letters);
        for (int t = 0; t < TL_MM_TABLES; ++t)
            for (int a = 0; a < TL_AXES; ++a) {
                EXPECT_EQ(1, r->motionMapCount[t][row][a]);
                // The motion maps of a fresh record share one entry inside the record, with a
                // count of 1, so entry 0 can be read at once. That entry belongs to the record and
                // is not an allocation of its own.
                EXPECT_EQ(&r.r->defaultMotionMap, r->motionMaps[t][row][a]);
            }
        for (int b = 0; b < TL_BUTTONS; ++b) EXPECT_EQ(TL_UNDEFINED, r->buttonMapUser[row][b].type);
    }
    EXPECT_EQ(TL_AXIS, r->defaultMotionMap.type);
    EXPECT_EQ(100.0f, r->defaultMotionMap.rangeHigh);
}

TEST(ConfigRecord, TransportTableAndDelimitedList) {
    EXPECT_EQ(10, TlTransportFromName(L"VWM_TRANSPORT"));
    // Names are matched with regard to case, and an unknown name gives -1. In the other direction
    // a number without an entry, such as 7, gives the text NO_TRANSPORT and not null.
    EXPECT_EQ(-1, TlTransportFromName(L"vwm_transport"));
    EXPECT_STREQ(L"H80_TRANSPORT", TlTransportName(30));
    EXPECT_STREQ(L"NO_TRANSPORT", TlTransportName(7));
    // Empty pieces are dropped, so the doubled and the trailing semicolon add nothing and the list
    // has 2 items. An index outside the list gives null on either side.
    TlDelimitedList list(L"A.SCG;;B.SCG;", L";");
    ASSERT_EQ(2, list.Count());
    EXPECT_STREQ(L"A.SCG", list.Item(0));
    EXPECT_STREQ(L"B.SCG", list.Item(1));
    EXPECT_EQ(nullptr, list.Item(2));
    EXPECT_EQ(nullptr, list.Item(-1));
    TlDelimitedList empty(L"", L";");
    EXPECT_EQ(0, empty.Count());
}

// The cases fix how the parser treats odd text. Blanks between events are optional, as in
// "+16+65". Malformed or out-of-range events such as "+x", "f0:5" and "f33:1" are passed over
// without an error. A bracket ends the reading, so "!500 [ +65" yields one event.
TEST(ConfigRecord, MacroEventText) {
    struct Case { const wchar_t* text; int events; } cases[] = {
        {L"+16+65 -65 -16", 4}, {L"+x", 0}, {L"f0:5 f33:1", 0}, {L"!500 [ +65", 1},
        {L"f3:7", 1}, {L"", 0}, {L"-", 0}, {L"+17:29", 1}};
    for (const Case& c : cases) {
        TlMacro m = {};
        wcscpy(m.characters, c.text);
        // Parsing succeeds even when the text holds no event. The events then consist of the
        // header alone, with value 0, so they are still an allocation that has to be released
        // below.
        ASSERT_EQ(0, TlParseMacroEvents(&m));
        EXPECT_EQ(0, m.events[0].kind);
        EXPECT_EQ((uint32_t)c.events, m.events[0].value) << testing::PrintToString(std::wstring(c.text));
        if (!wcscmp(c.text, L"f3:7")) { EXPECT_EQ(8, m.events[1].kind); EXPECT_EQ(7u, m.events[1].value); }
        if (!wcscmp(c.text, L"+17:29")) { EXPECT_EQ(4, m.events[1].kind); EXPECT_EQ(17u, m.events[1].value); EXPECT_EQ(29u, m.events[1].extra); }
        TlRelease(m.events);
    }
}

TEST(ConfigRecord, DeleteMacroRenumbersReferences) {
    Record r;
    ASSERT_EQ(0, TlReadConfigFile(r.r, FixturePath().c_str()));
    ASSERT_EQ(3, r->macroCount);
    // CAPS_A (0) is on GLIMMON button B and ORB4X button 3; CTRL_S (1) on ORB4X user button 31.
    EXPECT_EQ(-2, TlDeleteMacro(r.r, 3));
    EXPECT_EQ(-1, TlDeleteMacro(nullptr, 0));
    ASSERT_EQ(0, TlDeleteMacro(r.r, 0));
    EXPECT_EQ(2, r->macroCount);
    // The macros behind the deleted one move down by one, so CTRL_S goes from 1 to 0. References
    // must follow: those to the deleted macro become UNDEFINED and those with a higher index are
    // lowered by one, as the button and motion map checks show.
    EXPECT_STREQ(L"CTRL_S", r->macros[0].name);
    EXPECT_EQ(TL_UNDEFINED, r->buttonMapDflt[0][1].type);
    EXPECT_EQ(TL_UNDEFINED, r->buttonMapDflt[1][2].type);
    EXPECT_EQ(TL_MACRO, r->buttonMapUser[1][30].type);
    EXPECT_EQ(0, r->buttonMapUser[1][30].index);
    // The index of an entry counts within the list its type names, so a macro's removal may change
    // it for TL_MACRO entries alone.
    EXPECT_EQ(TL_MASK_FUNCTION, r->buttonMapDflt[1][0].type);  // other kinds keep their index
    // The entry stays in its motion map as UNDEFINED, so the entries after it keep their
    // positions.
    EXPECT_EQ(TL_UNDEFINED, r->motionMaps[TL_MM_POS_DFLT][1][2][1].type);
    EXPECT_EQ(0, r->motionMaps[TL_MM_POS_USER][1][4][0].index);
    // Two macros are left, at 0 and 1. Deleting the higher one first leaves index 0 valid for the
    // last call, after which the array itself is gone and its pointer is null.
    ASSERT_EQ(0, TlDeleteMacro(r.r, 1));
    ASSERT_EQ(0, TlDeleteMacro(r.r, 0));
    EXPECT_EQ(0, r->macroCount);
    EXPECT_EQ(nullptr, r->macros);
    EXPECT_EQ(TL_UNDEFINED, r->buttonMapUser[1][30].type);
}

TEST(ConfigRead, FullFixtureFields) {
    Record r;
    // Taken after the record is made and before the read, so the record's own memory is in the
    // number. The comparison at the end then shows whether TlFreeConfig gave back everything the
    // read allocated.
    long live = TlAllocLive();
    ASSERT_EQ(0, TlReadConfigFile(r.r, FixturePath().c_str()));
    EXPECT_EQ(12, r->appNumberMajor);
    EXPECT_EQ(7, r->appNumberMinor);
    EXPECT_EQ(14, r->fileRevisionMinor);
    EXPECT_STREQ(L"Full \"Fixture\", {all} keys", r->applicationName);
    EXPECT_EQ(4, r->owner);
    EXPECT_EQ(3, r->platform);
    EXPECT_EQ(1, r->level);
    EXPECT_EQ(1, r->orientation);
    EXPECT_STREQ(L"Orb family [test]", r->driverType);
    EXPECT_EQ(1, r->hideFile);
    EXPECT_EQ(7, r->macroMechanism);
    EXPECT_EQ(30, r->transportProtocol);
    ASSERT_EQ(3, r->executables.count);
    EXPECT_STREQ(L"full.exe", r->executables.items[0]);
    EXPECT_EQ(3, r->copyFiles.count);
    EXPECT_STREQ(L"-x \\servershare", r->commandLine);
    ASSERT_EQ(2, r->custom.count);
    EXPECT_EQ(2, r->custom.groups[0].count);
    EXPECT_STREQ(L"First line, with comma", r->instructions.items[0]);
    EXPECT_EQ(13, r->sensitivityFactorCount);
    EXPECT_EQ(64.0f, r->sensitivityFactors[12]);
    EXPECT_EQ(r->hpfmBits[4], r->filterBits);  // INTERMEDIATE: the user set of that level
    EXPECT_EQ(0x7D9u, r->hpfmBits[4]);
    EXPECT_STREQ(L"SET_A", r->hvpSets.items[0]);
    // The first item of the list is the lowest bit: ON, OFF, ON at the start give 1 + 4, and the
    // last of the 32 items being ON gives 0x80000000.
    EXPECT_EQ(0x80000005u, r->bitFieldDflt);
    EXPECT_EQ(2u, r->bitFieldUser);
    ASSERT_EQ(2, r->buttonMaskCount);  // the entry with two items is passed over
    EXPECT_EQ(0x800u, r->buttonMasks[1].mask);
    EXPECT_STREQ(L"Menu {m}", r->buttonMasks[1].label);
    EXPECT_EQ(61, r->buttonNumbers[1].number);
    ASSERT_EQ(3, r->macroCount);
    // The count comes from the parsed text: four key events and the pause "!500" make 5. The macro
    // with the empty text still has its header element, so its count can be read and is 0.
    EXPECT_EQ(5u, r->macros[0].events[0].value);
    EXPECT_EQ(0u, r->macros[2].events[0].value);
    EXPECT_EQ(1, r->analogFunctionCount);
    // Rows: 0, 1 and 4 read; 5, 6 and 7 made from them.
    EXPECT_EQ(1, r->synthesizedRows);
    int present[TL_ROWS] = {1, 1, 0, 0, 1, 1, 1, 1};
    EXPECT_EQ(0, memcmp(present, r->rowPresent, sizeof(present)));
    // The selection follows the values read above: orientation 1 picks the vertical map, and level
    // 1 the sensitivity set in the middle. Both point to the user's version and not to the default
    // one.
    EXPECT_EQ(&r->axisMapVrtUser[1], r->currentAxisMap[1]);
    EXPECT_EQ(r->sensIntUser[1], r->currentSens[1]);
    EXPECT_STREQ(L"XY-RUV", r->axisMapHrzUser[1].letters);
    // A dash in the letters means that no axis feeds this place, which is stored as source 255. In
    // "XY-RUV" that is index 2.
    EXPECT_EQ(255, r->axisMapHrzUser[1].source[2]);
    EXPECT_EQ(1, r->axisMapVrtUser[1].negate[3]);
    const TlMotionMap* mm = r->motionMaps[TL_MM_POS_DFLT][1][2];
    ASSERT_EQ(3, r->motionMapCount[TL_MM_POS_DFLT][1][2]);
    // The entries keep the order of the file, which matters because buttons, macros and UNDEFINED
    // can stand side by side in one map. Each of the first two carries its own range and rate.
    EXPECT_EQ(TL_NUMBER_FUNCTION, mm[0].type);
    EXPECT_EQ(TL_REPEAT_FEATHERED, mm[0].action);
    EXPECT_EQ(2.0f, mm[0].repeatRate);
    EXPECT_EQ(TL_MACRO, mm[1].type);
    EXPECT_EQ(20.0f, mm[1].rangeLow);
    EXPECT_EQ(80.0f, mm[1].rangeHigh);
    EXPECT_EQ(TL_UNDEFINED, mm[2].type);
    EXPECT_EQ(TL_ANALOG_FUNCTION, r->motionMaps[TL_MM_NEG_DFLT][1][3][0].type);
    EXPECT_EQ(TL_REPEAT_CONSTANT, r->buttonMapDflt[1][2].action);
    EXPECT_EQ(4.0f, r->buttonMapDflt[1][2].repeatRate);
    EXPECT_EQ(TL_MASK_FUNCTION, r->buttonMapUser[0][5].type);
    // The four numbers of the key run from left to right, -0.5, -0.1, 0.1, 0.5, so negMax is the
    // one farther from zero and negMin the one nearer to it.
    EXPECT_EQ(-0.5f, r->nullRegionDflt[1][0].negMax);
    EXPECT_EQ(-0.1f, r->nullRegionDflt[1][0].negMin);
    EXPECT_EQ(30, r->samplingFrequency[1]);
    EXPECT_EQ(1, r->controlPointsComplete[1][0]);
    // The table is stored by column while the file lists it by row, seven rows of five values.
    // column[4][6] is therefore the last value of the last row, and a swapped index would show
    // here.
    EXPECT_EQ(6.4f, r->controlPoints[1][0].column[4][6]);
    EXPECT_EQ(4, r->curves[1][1].pointCount);
    EXPECT_EQ(3, r->curves[1][1].segmentCount);
    EXPECT_EQ(1.0f, r->curves[1][1].segments[1].slope);  // equal x: slope 1, offset 0
    EXPECT_EQ(0.0f, r->curves[1][1].segments[1].offset);
    // Row 0 keeps its own TV and gets the default RV and button curve (not written).
    EXPECT_EQ(1, r->curvePresent[0][0]);
    // curvePresent tells whether the file gave the curve, not whether there is one: this curve has
    // its 15 default points and can be used, while the flag stays 0 so that the writer leaves it
    // out.
    EXPECT_EQ(0, r->curvePresent[0][1]);
    EXPECT_EQ(15, r->curves[0][1].pointCount);
    EXPECT_EQ(1.732051f, r->curves[0][1].points[14].x);
    // Synthesized rows: scalars of row 4 times 4; row 6 takes its maps from row 1.
    EXPECT_EQ(8.0f, r->tuningScalars[5][0]);
    EXPECT_EQ(4.0f, r->tuningScalars[7][5]);
    EXPECT_STREQ(L"XY-RUV", r->axisMapHrzUser[6].letters);
    EXPECT_EQ(TL_MASK_FUNCTION, r->buttonMapUser[6][0].type);
    EXPECT_EQ(TL_MASK_FUNCTION, r->buttonMapUser[7][4].type);
    EXPECT_EQ(16, r->samplingFrequency[6]);
    TlFreeConfig(r.r);
    // IsFactoryState initializes the record again to have something to compare with, so it may be
    // called only after the record's memory was released. Called earlier, it would overwrite the
    // pointers to that memory.
    EXPECT_TRUE(ovt::IsFactoryState(r.r));
    EXPECT_EQ(live, TlAllocLive());
    TlFreeConfig(r.r);  // twice is harmless
}

TEST(ConfigWrite, RoundTripKeepsEveryWrittenField) {
    Record first, second, third;
    ASSERT_EQ(0, TlReadConfigFile(first.r, FixturePath().c_str()));
    std::wstring a = Scratch(L"written_a.scg"), b = Scratch(L"written_b.scg");
    ASSERT_EQ(0, TlWriteConfigFile(first.r, a.c_str()));
    // Writing changes the record it is given: the made-up rows are now sections of the file, so
    // the flag is cleared.
    EXPECT_EQ(0, first->synthesizedRows);
    ASSERT_EQ(0, TlReadConfigFile(second.r, a.c_str()));
    EXPECT_EQ(0, second->synthesizedRows);
    {
        SCOPED_TRACE("fixture against its written copy");
        ExpectSameConfig(first.r, second.r);
    }
    // The second copy is written from what was read back. Equal texts show that writing and
    // reading have settled, so that repeated saving does not alter a file little by little. The
    // dates are left out because the two files may be written at different moments.
    ASSERT_EQ(0, TlWriteConfigFile(second.r, b.c_str()));
    std::wstring textA = ovt::ReadUtf16(a), textB = ovt::ReadUtf16(b);
    ASSERT_FALSE(textA.empty());
    EXPECT_EQ(0xFEFF, textA[0]);
    // Lines end in a line feed alone, and the file has to be written without translation to keep
    // it so.
    EXPECT_EQ(std::wstring::npos, textA.find(L'\r'));
    EXPECT_EQ(std::wstring::npos, textA.find(L"ANALOG_FUNCTIONS"));
    EXPECT_NE(std::wstring::npos, textA.find(L"; This file created by TlWriteConfigFile on: "));
    EXPECT_EQ(WithoutDates(textA), WithoutDates(textB));
    ASSERT_EQ(0, TlReadConfigFile(third.r, b.c_str()));
    ExpectSameConfig(second.r, third.r);
}

TEST(ConfigWrite, LayoutDetails) {
    Record r;
    ASSERT_EQ(0, TlReadConfigFile(r.r, FixturePath().c_str()));
    std::wstring path = Scratch(L"layout.scg");
    ASSERT_EQ(0, TlWriteConfigFile(r.r, path.c_str()));
    std::wstring text = ovt::ReadUtf16(path);
    // Each piece is searched for on its own, so the order of the pieces in the file is not
    // checked, but the blanks and line breaks inside a piece are. Numbers appear with two
    // decimals, and quotes, commas and braces inside a text carry a backslash.
    const wchar_t* expected[] = {
        L"\n[VERSION]\nVERSION = 5.3\nAPPLICATION_NUMBER = 12.7\nFILE_REVISION_NUMBER = 3.14\n\n[IDENTIFICATION]\n",
        L"APPLICATION_NAME = \"Full \\\"Fixture\\\"\\, \\{all\\} keys\"\n",
        L"EXECUTABLES = { \"full.exe\", \"FULL64.EXE\", \"fuller.exe\" }\n",
        L"COPY_FILES =\n   {\n   \"a.dat\", \"b.dat\",\n   \"c.dat\"\n   }\n\n",
        L"HPFM_EXP_DFLT = { OFF,  ON, OFF,  ON, OFF,  ON, OFF,  ON, OFF,  ON, OFF }\n\nHPFM_BEG_USER",
        L"BIT_FIELD_DFLT = {  ON, OFF,  ON, OFF, OFF, OFF, OFF, OFF,\n                   OFF,",
        L"{ CAPS_A, \"Capital A\", \" +16 +65 -65 -16 !500\" }",
        L"{ EMPTY, \"Nothing\", \"\" }",
        L"AXIS_MAP_HRZ_USER = \"XY-RUV\"\n",
        L"MOTION_MAP_2_NEG_DFLT = \n   {\n   { FIT, SINGLE, 0.00, 50.00 },\n   { AXIS }\n   }\n",
        L"MOTION_MAP_3_POS_DFLT = \n   {\n   { TRANSLATIONS, REPEAT_FEATHERED, 0.00, 100.00, 2.00 },\n   { CAPS_A, REPEAT_FEATHERED, 20.00, 80.00, 3.00 },\n   { UNDEFINED }\n   }\n",
        L"MOTION_MAP_4_NEG_DFLT = AXIS\n",
        L"BUTTON_3_DFLT = { CAPS_A, REPEAT_CONSTANT, 4.00 }\n",
        L"BUTTON_32_DFLT = { ROTATIONS, HOLD }\n\nBUTTON_1_USER",
        L"NULL_REGION_1_DFLT = { -0.50, -0.10, 0.10, 0.50 }\n",
        L"[TACTIMO]\n", L"[ROAMETT]\n", L"[ORB5]\n", L"[HELMORA]\n",
        L"BUTTON_A_DFLT = { FIT, HOLD }\n",
    };
    for (const wchar_t* piece : expected)
        EXPECT_NE(std::wstring::npos, text.find(piece)) << testing::PrintToString(std::wstring(piece));
    // Row 2 was neither read nor made from another row, so it gets no section at all, not even an
    // empty one.
    EXPECT_EQ(std::wstring::npos, text.find(L"[ORB2]"));
    EXPECT_EQ(std::wstring::npos, text.find(L"BUTTON_1_DFLT = { FIT, HOLD }\nBUTTON_2_DFLT = UNDEFINED\nBUTTON_3_DFLT = UNDEFINED\nBUTTON_4_DFLT = UNDEFINED\nBUTTON_5_DFLT = UNDEFINED\nBUTTON_6_DFLT = UNDEFINED\n\n"));
}

TEST(ConfigWrite, OptionalListsAndVersion) {
    Record r;
    ASSERT_EQ(0, TlReadConfigFile(r.r, FixturePath().c_str()));
    // Both lists are emptied in the record, and the writer then leaves out the key altogether, and
    // for the sensitivity factors the heading above them too, in place of writing empty braces.
    TlStringListFree(&r->hvpSets);
    r->sensitivityFactorCount = 0;
    std::wstring path = Scratch(L"optional.scg");
    ASSERT_EQ(0, TlWriteConfigFile(r.r, path.c_str()));
    std::wstring text = ovt::ReadUtf16(path);
    EXPECT_EQ(std::wstring::npos, text.find(L"HVP_SETS"));
    EXPECT_EQ(std::wstring::npos, text.find(L"SENSITIVITY_FACTORS"));
    EXPECT_EQ(std::wstring::npos, text.find(L"Overall Sensitivity"));
    r->versionMajor = 4;
    std::wstring refused = Scratch(L"refused.scg");
    // The version is checked before anything is created, so a refused record leaves no file
    // behind, not even an empty one.
    EXPECT_EQ(-2, TlWriteConfigFile(r.r, refused.c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(refused.c_str()));
    EXPECT_EQ(-1, TlWriteConfigFile(nullptr, refused.c_str()));
}

// A label holding a line break, quotes or brackets reads back unchanged and cannot
// plant a key of its own.
TEST(ConfigWrite, TextsWithLineBreaksAndQuotesStayInTheirValue) {
    Record r;
    ASSERT_EQ(0, TlReadConfigFile(r.r, FixturePath().c_str()));
    // Holds what could end a value too early: a plain line feed, a key and a section heading at
    // the start of a line, a carriage return with line feed, and quotes. The backslash at the very
    // end would escape the closing quote if it were written as it stands.
    const wchar_t* planted = L"Right\nHPFM_BEG_USER = { ON, ON, ON }\n[ORB2]\r\n\"quoted\" \\ end\\";
    wcscpy(r->motionLabelPos[0], planted);
    wcscpy(r->applicationName, L"Name\n[VERSION]\nVERSION = 9.9");
    TlStringListAppend(&r->instructions, L"line one\nINSTRUCTIONS = { \"x\" }");
    // This is the value that the key planted in the label would change if the reader took it for a
    // real one. In the same way row 2 would become present if the planted [ORB2] were read as a
    // heading.
    uint32_t before = r->hpfmBits[3];
    std::wstring path = Scratch(L"escaped.scg");
    ASSERT_EQ(0, TlWriteConfigFile(r.r, path.c_str()));
    Record back;
    ASSERT_EQ(0, TlReadConfigFile(back.r, path.c_str()));
    EXPECT_STREQ(planted, back->motionLabelPos[0]);
    EXPECT_STREQ(L"Name\n[VERSION]\nVERSION = 9.9", back->applicationName);
    EXPECT_EQ(before, back->hpfmBits[3]);
    EXPECT_EQ(0, back->rowPresent[2]);
    // The fixture has two instructions and the appended one is the third. A higher count would
    // mean that the text was split at its quotes or line break.
    ASSERT_EQ(3, back->instructions.count);
    EXPECT_STREQ(L"line one\nINSTRUCTIONS = { \"x\" }", back->instructions.items[2]);
}

// The old file stays when the new one cannot be written or put in place.
TEST(ConfigWrite, FailedWriteKeepsTheOldFile) {
    Record r;
    ASSERT_EQ(0, TlReadConfigFile(r.r, FixturePath().c_str()));
    EXPECT_EQ(-3, TlWriteConfigFile(r.r, Scratch(L"no_such_folder\\x.scg").c_str()));
    std::wstring path = Scratch(L"readonly.scg");
    ASSERT_TRUE(ovt::WriteUtf16(path, L"old contents"));
    {
        // The old file is held open, so it cannot be replaced.
        HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        // Share mode 0 keeps others from opening, replacing or deleting the file until the handle
        // is closed. The handle is closed before the contents are read below, as that read would
        // be refused too.
        ASSERT_NE(INVALID_HANDLE_VALUE, held);
        EXPECT_EQ(-3, TlWriteConfigFile(r.r, path.c_str()));
        CloseHandle(held);
    }
    EXPECT_EQ(std::wstring(1, wchar_t(0xFEFF)) + L"old contents", ovt::ReadUtf16(path));
    // The new text goes to a file with .new added to the name and then takes the place of the old
    // one. When that last step fails, the extra file has to be removed again.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((path + L".new").c_str()));
    // Out of memory while building the text: reported, old file untouched.
    for (long n = 0; n < 2; ++n) {  // the text buffer, the name of the new file
        // Makes allocation number n, counted from 0, fail. The setting is lifted right after the
        // call and before the check, so that no later allocation is hit. The file is no longer
        // held open here, so the result -5 can come from the missing memory alone.
        TlAllocFailAt(n);
        int result = TlWriteConfigFile(r.r, path.c_str());
        TlAllocFailAt(-1);
        EXPECT_EQ(-5, result);
    }
    EXPECT_EQ(std::wstring(1, wchar_t(0xFEFF)) + L"old contents", ovt::ReadUtf16(path));
}

// Numbers keep the point as decimal separator whatever locale the process runs in.
TEST(ConfigWrite, NumbersIgnoreTheLocale) {
    // This locale writes a decimal comma. The name must be known to the system, or the test would
    // run in the old locale and show nothing.
    ASSERT_NE(nullptr, setlocale(LC_ALL, "German_Germany.1252"));
    Record r;
    ASSERT_EQ(0, TlReadConfigFile(r.r, FixturePath().c_str()));
    // A conversion that followed the locale would stop at the point and give -50. On writing, the
    // same mistake would show as "-50,50".
    EXPECT_EQ(-50.5f, r->appMin[1]);
    std::wstring path = Scratch(L"locale.scg");
    ASSERT_EQ(0, TlWriteConfigFile(r.r, path.c_str()));
    // The locale belongs to the whole process, so it is put back before the text is checked and
    // other tests run.
    setlocale(LC_ALL, "C");
    EXPECT_NE(std::wstring::npos, ovt::ReadUtf16(path).find(L"APP_MIN_2 = -50.50\n"));
}

namespace {

// A row section with one button map and one motion map of its own.
std::wstring Row(const std::wstring& button, const std::wstring& motion, const std::wstring& rest = L"") {
    // Opens a section of its own, so keys for [TUNING] must stand before it in the text. Keys
    // count from 1 and the record from 0: BUTTON_1_DFLT is buttonMapDflt[TL_ROW_TACTIMO][0]. Lines
    // passed in rest need their own line breaks.
    return L"[TACTIMO]\nBUTTON_1_DFLT = " + button + L"\nMOTION_MAP_1_POS_DFLT = " + motion + L"\n" + rest;
}

std::wstring Repeated(const std::wstring& piece, int times) {
    std::wstring out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// A case for RecordsReadBackTheSame. The check makes sure that the reader took the text as
// intended; without it, two records that both lost the same value would still compare equal. It
// returns void because ASSERT macros need that.
struct RoundTrip {
    const char* name;
    std::wstring body;                       // after the head
    std::function<void(const TlConfig*)> check;   // what the first read gave
};

std::vector<RoundTrip> RoundTrips() {
    std::wstring tuning = L"[TUNING]\n";
    return {
        {"a macro that fills the text the reader keeps",
         tuning + L"BUTTON_CHARACTERS = { { LONG, \"Long\", \"" + Repeated(L"!1", 4094) + L"\" },\n"
                  L"  { SHORT, \"Short\", \"f3 f4:0 +16:29 -16\" } }\n" +
             Row(L"{ LONG, HOLD }", L"{ SHORT, HOLD, 10, 90 }"),
         [](const TlConfig* r) {
             ASSERT_EQ(2, r->macroCount);
             // The text in the file has 4094 times 2, or 8188, characters. The writer puts a blank
             // before each event, so the rebuilt text is longer, 12282 characters, and must still
             // give all 4094 events when read.
             EXPECT_EQ(4094u, r->macros[0].events[0].value);
             EXPECT_EQ(4u, r->macros[1].events[0].value);
         }},
        {"names with line breaks, small letters and blanks around them",
         tuning + L"BUTTON_NUMBERS = { { \"Fit\\nView\", \"Fit\", 3 }, { \"Two\nLines\", \"Two\", 4 },\n"
                  L"  { \"zoom\", \"Zoom\", 5 }, { \" pad \", \"Pad\", 6 }, { \"\\\\N\", \"Slash\", 7 } }\n"
                  L"BUTTON_CHARACTERS = { { \"ctrl\\r\\ns\", \"Save\", \"+17 +83 -83 -17\" } }\n" +
             Row(L"{ \"Fit\\nView\", SINGLE }", L"{ {\"zoom\", HOLD, 0, 50}, {\" pad \", REPEAT_CONSTANT, 1, 2, 3} }",
                 L"BUTTON_2_DFLT = { \"Two\nLines\", HOLD }\nBUTTON_3_USER = { \"ctrl\\r\\ns\", HOLD }\n"
                 L"BUTTON_4_USER = { \"\\\\N\", HOLD }\n"),
         [](const TlConfig* r) {
             ASSERT_EQ(5, r->buttonNumberCount);
             // The file spells this break as a backslash and n, while "Two" and "Lines" are parted
             // by a real one. Both forms give a name with a line break, and a doubled backslash
             // before N gives one backslash and no break.
             EXPECT_STREQ(L"Fit\nView", r->buttonNumbers[0].name);
             EXPECT_STREQ(L"\\N", r->buttonNumbers[4].name);
             EXPECT_STREQ(L"ctrl\r\ns", r->macros[0].name);
             EXPECT_EQ(TL_NUMBER_FUNCTION, r->buttonMapDflt[TL_ROW_TACTIMO][0].type);
             EXPECT_EQ(TL_MACRO, r->buttonMapUser[TL_ROW_TACTIMO][2].type);
             EXPECT_EQ(4, r->buttonMapUser[TL_ROW_TACTIMO][3].index);
         }},
        {"empty names",
         tuning + L"BUTTON_NUMBERS = { { FIT, \"Fit\", 3 }, { \"\", \"Nameless\", 4 } }\n"
                  L"BUTTON_MASKS = { { \"\", \"Mask\", 0x10 } }\n"
                  L"BUTTON_CHARACTERS = { { \"\", \"Macro\", \"+65 -65\" } }\n" +
             Row(L"{ \"\", SINGLE }", L"{ \"\", HOLD, 5, 95 }"),
         [](const TlConfig* r) {
             // Entries with an empty name are kept and counted like others, so the written file
             // has to carry them too, or the indexes behind them would shift.
             EXPECT_EQ(2, r->buttonNumberCount);
             EXPECT_EQ(1, r->buttonMaskCount);
             EXPECT_EQ(1, r->macroCount);
             EXPECT_EQ(TL_MACRO, r->buttonMapDflt[TL_ROW_TACTIMO][0].type);   // the last list that has it
         }},
        {"large values, infinities and a negative zero",
         tuning + L"APP_MIN_1 = -9e16\nAPP_MAX_1 = 9e16\nAPP_MAX_2 = 3.4e38\nAPP_MIN_2 = -1e400\nAPP_MAX_3 = 1e39\n"
                  L"APP_MIN_3 = 123456789012\nAPP_MIN_4 = -0\nAPP_MAX_4 = 16777216\n"
                  L"APP_MIN_5 = -9.21e18\nAPP_MAX_5 = 4.7e18\nAPP_MAX_6 = 9223372036854775808\n"
                  L"SENSITIVITY_FACTORS = { 0.01, 1e20, 16777217, 340282346638528859811704183484516925440 }\n"
                  L"BUTTON_NUMBERS = { { FIT, \"Fit\", 3 } }\n" +
             Row(L"{ FIT, REPEAT_CONSTANT, 5e17 }", L"{ FIT, REPEAT_FEATHERED, 1e25 }",
                 L"TUNING_SCALARS = { 1e30, -0, 2.5, 100000000, 0.25, 7 }\nSAMPLING_FREQUENCY = 2147483647\n"
                 L"NULL_REGION_1_DFLT = { -0, -0, 0, 1 }\n"
                 L"TV = { {0, 0}, {1e20, 3e38}, {3e38, 1e50} }\n"
                 L"RV_CP = { {1e10, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5},\n"
                 L"  {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, -1e38} }\n"),
         [](const TlConfig* r) {
             EXPECT_EQ(9e16f, r->appMax[0]);
             // -1e400 and 1e39 lie beyond the range of a float and are read as infinities, which
             // the writer must put in a form that reads back as the same infinity.
             EXPECT_TRUE(std::isinf(r->appMin[1]) && r->appMin[1] < 0);
             EXPECT_TRUE(std::isinf(r->appMax[2]));
             // The sign is tested directly because -0 == 0 is true.
             EXPECT_TRUE(std::signbit(r->appMin[3]));
             EXPECT_EQ(4, r->sensitivityFactorCount);
             EXPECT_EQ(1, r->controlPointsComplete[TL_ROW_TACTIMO][1]);
         }},
        {"a transport the table lacks and a function without an action",
         L"[CONFIGURATION]\nTRANSPORT_PROTOCOL = SOMETHING_ELSE\n" + tuning +
             L"BUTTON_NUMBERS = { { FIT, \"Fit\", 3 } }\n" +
             Row(L"{ FIT, HOLD }", L"{ {FIT, WIGGLE}, {FIT, HOLD, 0, 10} }"),
         [](const TlConfig* r) {
             EXPECT_EQ(-1, r->transportProtocol);
             EXPECT_EQ(TL_NUMBER_FUNCTION, r->motionMaps[TL_MM_POS_DFLT][TL_ROW_TACTIMO][0][0].type);
             // The unknown word WIGGLE does not cost the entry: it keeps its function and gets no
             // action, and must come back that way.
             EXPECT_EQ(TL_ACTION_NONE, r->motionMaps[TL_MM_POS_DFLT][TL_ROW_TACTIMO][0][0].action);
         }},
        {"an incomplete control-point table",
         Row(L"UNDEFINED", L"AXIS", L"TV_CP = { {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 2} }\n"),
         [](const TlConfig* r) { EXPECT_EQ(0, r->controlPointsComplete[TL_ROW_TACTIMO][0]); }},
        {"long lists",
         L"[CONFIGURATION]\nEXECUTABLES = {" + Repeated(L" \"a.exe\",", 3000) + L" \"b.exe\" }\n" + tuning +
             L"BUTTON_NUMBERS = {" + Repeated(L" { F, \"F\", 3 },", 2000) + L" { G, \"G\", 4 } }\n" +
             Row(L"{ G, HOLD }", L"{" + Repeated(L" { G, SINGLE, 0, 50 },", 500) + L" { AXIS } }"),
         [](const TlConfig* r) {
             EXPECT_EQ(3001, r->executables.count);
             EXPECT_EQ(2001, r->buttonNumberCount);
             // The 2000 entries named F are all kept although their names repeat, so G, the one
             // after them, has index 2000.
             EXPECT_EQ(2000, r->buttonMapDflt[TL_ROW_TACTIMO][0].index);
             EXPECT_EQ(501, r->motionMapCount[TL_MM_POS_DFLT][TL_ROW_TACTIMO][0]);
         }},
    };
}

}  // namespace

// What the reader accepts the writer writes so that it reads back as the same record.
TEST(ConfigWrite, RecordsReadBackTheSame) {
    for (const RoundTrip& c : RoundTrips()) {
        SCOPED_TRACE(c.name);
        // The cases share these two files and overwrite them in turn. Fresh records for each case
        // keep anything from the case before out of the comparison.
        std::wstring path = Scratch(L"roundtrip.scg"), written = Scratch(L"roundtrip_written.scg");
        ASSERT_TRUE(ovt::WriteUtf16(path, ovt::Head() + c.body));
        Record first, second;
        ASSERT_EQ(0, TlReadConfigFile(first.r, path.c_str()));
        c.check(first.r);
        ASSERT_EQ(0, TlWriteConfigFile(first.r, written.c_str()));
        ASSERT_EQ(0, TlReadConfigFile(second.r, written.c_str()));
        ExpectSameConfig(first.r, second.r);
    }
}

// A long list costs one allocation per item and a few for the arrays that hold the
// items, in the parsed value and in the record alike.
TEST(ConfigRead, LongListsAreReadItemByItem) {
    const int n = 20000;
    std::wstring path = Scratch(L"long.scg");
    ASSERT_TRUE(ovt::WriteUtf16(path, ovt::Head() + L"[CONFIGURATION]\nEXECUTABLES = {" +
                                          Repeated(L" \"a.exe\",", n - 1) + L" \"b.exe\" }\n"));
    Record r;
    // Passing -1 lets no allocation fail and also starts the count again. It comes after the
    // record is made, so TlAllocCount covers the read alone.
    TlAllocFailAt(-1);
    ASSERT_EQ(0, TlReadConfigFile(r.r, path.c_str()));
    long allocations = TlAllocCount();
    ASSERT_EQ(n, r->executables.count);
    EXPECT_STREQ(L"b.exe", r->executables.items[n - 1]);
    // One allocation per item in the parsed value and one in the record make 40000, which leaves
    // 200 for everything else. An array that grew by one item at a time would need some 20000 more
    // and fail here.
    EXPECT_LT(allocations, 2 * n + 200);
    // Appending to a record's list keeps an exact count over storage that doubles.
    TlStringList list = {};
    TlAllocFailAt(-1);
    for (int i = 0; i < n; ++i) ASSERT_EQ(0, TlStringListAppend(&list, L"x"));
    EXPECT_EQ(n, list.count);
    // Doubling reaches 20000 items in about 15 steps, since 2 to the power 15 is 32768. Together
    // with one allocation per text this stays well below n + 40.
    EXPECT_LT(TlAllocCount(), n + 40);
    TlStringListFree(&list);
    EXPECT_EQ(0, list.count);
    EXPECT_EQ(nullptr, list.items);
}
