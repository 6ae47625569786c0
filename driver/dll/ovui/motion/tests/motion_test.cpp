// The motion pipeline, stage by stage, with exact values (the x86 build uses SSE
// arithmetic, so both targets compute the same floats).
#include <gtest/gtest.h>
#include <math.h>
#include <vector>
#include "config_files.h"
#include "tlmotion.h"

namespace {

const int kRow = TL_ROW_TACTIMO;   // divisor 500 on every axis

struct Values { float v[TL_AXES]; };

// For tests that enter the pipeline after the scaling stage: only the float values are set, the
// counts stay 0.
TlMotionBuffer Buffer(const Values& in) {
    TlMotionBuffer b = {};
    for (int i = 0; i < TL_AXES; ++i) b.value[i] = in.v[i];
    return b;
}

// For tests that start from the device counts. The odd preset value must be gone after scaling,
// which shows that the first stage computes from the counts and not from what the values held
// before.
TlMotionBuffer Counts(int16_t tx, int16_t ty, int16_t tz, int16_t rx, int16_t ry, int16_t rz) {
    TlMotionBuffer b = {};
    int16_t c[TL_AXES] = {tx, ty, tz, rx, ry, rz};
    for (int i = 0; i < TL_AXES; ++i) { b.count[i] = c[i]; b.value[i] = 1234.5f; }
    return b;
}

// Compares floats exactly, so the cases mostly use fractions that binary floats hold exactly. A
// result of -0 still equals an expected 0.
void ExpectValues(const Values& want, const TlMotionBuffer& got, const char* what) {
    for (int i = 0; i < TL_AXES; ++i) EXPECT_EQ(want.v[i], got.value[i]) << what << ", axis " << i;
}

// A curve over static segments (not owned by the record).
struct Curve {
    // Each segment is lower end, upper end, slope and offset. The record only borrows a pointer to
    // this storage, so the vector must not grow or go away while the pipeline uses the curve.
    std::vector<TlCurveSegment> segments;
    void Into(TlCurve* c) {
        c->segmentCount = (int)segments.size();
        c->segments = segments.data();
    }
};

// Empties every curve slot, which drops the borrowed segment pointers and lets later calls run
// without curves.
void ClearCurves(TlConfig* r) {
    for (int row = 0; row < TL_ROWS; ++row)
        for (int k = 0; k < TL_CURVES; ++k) r->curves[row][k] = TlCurve{};
}

}  // namespace

// Row 8 is the first one past the end. The whole buffer must stay as it was, values included,
// because the event filter uses the buffer even when the pipeline did nothing.
TEST(MotionPipeline, NothingHappensWithoutARecordOrAValidRow) {
    ovt::Record r;
    for (int row : {-1, 8, 100}) {
        TlMotionBuffer b = Counts(100, 200, 300, 400, 500, 600);
        TlMotionBuffer before = b;
        TlFilterMotion(&b, r.r, row);
        EXPECT_EQ(0, memcmp(&before, &b, sizeof(b))) << "row " << row;
    }
    TlMotionBuffer b = Counts(100, 200, 300, 400, 500, 600);
    TlMotionBuffer before = b;
    TlFilterMotion(&b, nullptr, kRow);
    EXPECT_EQ(0, memcmp(&before, &b, sizeof(b)));
    TlFilterMotion(nullptr, r.r, kRow);   // no crash
}

// Each row has its own divisors per axis: row 0 divides by 511 throughout, while row 1 takes 5000
// for Tx but 300 for Rx, so 2500 and 150 both give 0.5. Counts beyond the divisor stop at 1 or -1,
// as 600/511 does.
TEST(MotionPipeline, CountsAreScaledByTheRowDivisorsAndClamped) {
    ovt::Record r;
    struct Case { int row; TlMotionBuffer in; Values want; } cases[] = {
        {0, Counts(600, -600, 511, 0, -511, 1), {{1.0f, -1.0f, 1.0f, 0.0f, -1.0f, 1.0f / 511.0f}}},
        {1, Counts(2500, 1500, 1000, 150, 300, 250), {{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}}},
        {2, Counts(-2500, 3000, 4000, -150, 600, -250), {{-0.5f, 1.0f, 1.0f, -0.5f, 1.0f, -0.5f}}},
        {3, Counts(2500, 0, 0, 150, 0, 0), {{0.5f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f}}},
        {4, Counts(250, -125, 32767, -32768, 50, 500), {{0.5f, -0.25f, 1.0f, -1.0f, 0.1f, 1.0f}}},
        {7, Counts(250, 0, 0, 0, 0, -375), {{0.5f, 0.0f, 0.0f, 0.0f, 0.0f, -0.75f}}},
    };
    for (Case& c : cases) {
        TlScaleCounts(&c.in, r.r, c.row);
        ExpectValues(c.want, c.in, ("row " + std::to_string(c.row)).c_str());
    }
}

// A fresh record must change nothing but the scale and the order of the axes.
TEST(MotionPipeline, FactoryRecordPassesTheScaledCountsThroughTheAxisMap) {
    ovt::Record r;
    // Filter bits 3 to 10 on, no curves, factory null regions, scalars and
    // sensitivities 1 and limits of +-1: the stage-1 values, rearranged by the map.
    TlMotionBuffer b = Counts(250, -125, 50, 0, 500, -400);
    TlFilterMotion(&b, r.r, kRow);
    ExpectValues({{0.5f, -0.25f, 0.1f, 0.0f, 1.0f, -0.8f}}, b, "horizontal");
    // The pipeline also notes which map it used, as a pointer into the record; the null region
    // stage reads its sources from there.
    EXPECT_EQ(&r->axisMapHrzUser[kRow], r->currentAxisMap[kRow]);

    // A lower-case letter negates its source: output Ty is -0.1 from Tz, output Tz is -0.25 from
    // Ty, and output Ry is 0.8 from an Rz of -0.8.
    r->orientation = 1;   // "XzYRvU"
    b = Counts(250, -125, 50, 0, 500, -400);
    TlFilterMotion(&b, r.r, kRow);
    ExpectValues({{0.5f, -0.1f, -0.25f, 0.0f, 0.8f, 1.0f}}, b, "vertical");
    EXPECT_EQ(&r->axisMapVrtUser[kRow], r->currentAxisMap[kRow]);
}

TEST(MotionPipeline, VectorCurvesReplaceTheLengthAndKeepTheDirection) {
    ovt::Record r;
    // Below 0.5 the slope is 2, above it 0.5 with offset 0.5; the last segment is
    // taken for anything the first ones do not cover.
    Curve translation{{{0.0f, 0.5f, 2.0f, 0.0f}, {0.5f, 1.0f, 0.5f, 0.5f}}};
    Curve rotation{{{0.0f, 0.25f, 4.0f, 0.0f}, {9.0f, 9.0f, 0.5f, 0.0f}}};
    // Slot 0 holds the curve of the translation length and slot 1 that of the rotation length.
    translation.Into(&r->curves[kRow][0]);
    rotation.Into(&r->curves[kRow][1]);
    // Length 0.75 gives 0.5 x 0.75 + 0.5 = 0.875. Length 0.5 lies on the border of both segments
    // and the first one wins, giving 1.0 where the second would give 0.75. A rotation of 0.5 is
    // outside the first segment, so the last is used even though its own range does not cover it
    // either.
    struct Case { Values in, want; } cases[] = {
        {{{0.75f, 0, 0, 0, 0, 0}}, {{0.875f, 0, 0, 0, 0, 0}}},
        {{{0, -0.25f, 0, 0, 0, 0}}, {{0, -0.5f, 0, 0, 0, 0}}},
        {{{0, 0, 0.5f, 0, -0.25f, 0}}, {{0, 0, 1.0f, 0, -1.0f, 0}}},
        {{{0, 0, 0, 0, 0, 0.5f}}, {{0, 0, 0, 0, 0, 0.25f}}},            // not in the first: the last
        {{{0, 0, 0, 0.1875f, 0, 0}}, {{0, 0, 0, 0.75f, 0, 0}}},
        {{{0, 0, 0, 0, 0, 0}}, {{0, 0, 0, 0, 0, 0}}},                    // zero length stays 0
    };
    for (Case& c : cases) {
        TlMotionBuffer b = Buffer(c.in);
        TlApplyVectorCurves(&b, r.r, kRow);
        ExpectValues(c.want, b, "vector curve");
    }
    // A diagonal keeps its direction: (0.15, 0.2) has length 0.25 and becomes length 0.5.
    TlMotionBuffer b = Buffer({{0.15f, 0.2f, 0, 0, 0, 0}});
    TlApplyVectorCurves(&b, r.r, kRow);
    // Compared with a tolerance because 0.15 and 0.2 have no exact binary form.
    EXPECT_FLOAT_EQ(0.3f, b.value[0]);
    EXPECT_FLOAT_EQ(0.4f, b.value[1]);
    // A curve beyond 1 is clamped; no curve leaves the values (clamped) alone.
    Curve steep{{{0.0f, 1.0f, 4.0f, 0.0f}}};
    steep.Into(&r->curves[kRow][0]);
    b = Buffer({{0.5f, 0, 0, 0, 0, 0}});
    TlApplyVectorCurves(&b, r.r, kRow);
    EXPECT_EQ(1.0f, b.value[0]);
    ClearCurves(r.r);
    // Without a curve each axis is clamped by itself, so 3.0 becomes 1 while the 0.5 beside it is
    // not scaled down with it.
    b = Buffer({{0.5f, 3.0f, 0, 0, 0, -2.0f}});
    TlApplyVectorCurves(&b, r.r, kRow);
    ExpectValues({{0.5f, 1.0f, 0, 0, 0, -1.0f}}, b, "no curve");
}

// Bits 0 to 2 select dominant axis, highest translation and highest rotation; bits 3 and 4 let the
// translations and rotations through, and bits 5 to 10 the six axes one by one. 0x7F8 therefore
// passes everything, and the cases add or clear bits from there.
TEST(MotionPipeline, AxisFilters) {
    ovt::Record r;
    struct Case {
        const char* what;
        uint32_t bits;
        // Sets of axes that may move together. When the dominant axis is found in a set, the
        // members of that set survive with it; when no set holds it, nothing is filtered. With
        // sets an earlier axis wins a tie, without them a later one does.
        std::vector<const wchar_t*> hvp;
        Values in, want;
    } cases[] = {
        {"dominant, later wins", 0x7F9, {}, {{0.5f, -0.5f, 0, 0, 0, 0}}, {{0, -0.5f, 0, 0, 0, 0}}},
        {"dominant over all six", 0x7F9, {}, {{0.1f, 0.2f, 0.3f, -0.6f, 0.5f, 0.4f}}, {{0, 0, 0, -0.6f, 0, 0}}},
        {"HVP set XZ", 0x7F9, {L"XZ"}, {{0.6f, 0.2f, 0.3f, 0.5f, 0.1f, 0.1f}}, {{0.6f, 0, 0.3f, 0, 0, 0}}},
        {"HVP: earlier wins, first set that holds it", 0x7F9, {L"RUV", L"XY", L"X"},
         {{0.5f, 0.25f, 0.1f, 0.1f, -0.5f, 0.1f}}, {{0.5f, 0.25f, 0, 0, 0, 0}}},
        {"HVP: no set holds the letter", 0x7F9, {L"XY"}, {{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}},
         {{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}}},
        {"high trans, later wins", 0x7FA, {}, {{0.2f, -0.7f, 0.7f, 0.3f, 0.1f, 0.1f}},
         {{0, 0, 0.7f, 0.3f, 0.1f, 0.1f}}},
        {"high rot", 0x7FC, {}, {{0.2f, 0.3f, 0.4f, 0.3f, -0.9f, 0.1f}}, {{0.2f, 0.3f, 0.4f, 0, -0.9f, 0}}},
        {"high trans and rot", 0x7FE, {}, {{0.2f, 0.3f, 0.4f, 0.3f, -0.9f, 0.1f}}, {{0, 0, 0.4f, 0, -0.9f, 0}}},
        {"translations off", 0x7F0, {}, {{0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f}}, {{0, 0, 0, 0.5f, 0.6f, 0.7f}}},
        {"rotations off", 0x7E8, {}, {{0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f}}, {{0.2f, 0.3f, 0.4f, 0, 0, 0}}},
        {"Ty and Rz off", 0x7F8 & ~(1u << 6) & ~(1u << 10), {}, {{0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f}},
         {{0.2f, 0, 0.4f, 0.5f, 0.6f, 0}}},
        {"dominant, then the kept axis off", 0x7F9 & ~(1u << 5), {}, {{0.9f, 0.2f, 0, 0, 0, 0}}, {{0, 0, 0, 0, 0, 0}}},
    };
    for (Case& c : cases) {
        // The sets live in the record, so those of the previous case must go before new ones are
        // appended.
        TlStringListFree(&r->hvpSets);
        for (const wchar_t* set : c.hvp) ASSERT_EQ(0, TlStringListAppend(&r->hvpSets, set));
        r->filterBits = c.bits;
        TlMotionBuffer b = Buffer(c.in);
        // The last case fixes the order: Tx wins as dominant and is then switched off, leaving
        // nothing. The other way round Ty would have survived with 0.2.
        TlApplyAxisFilters(&b, r.r, kRow);
        ExpectValues(c.want, b, c.what);
    }
}

TEST(MotionPipeline, AxisMapSourcesAndNegation) {
    ovt::Record r;
    // A reference, so the changes below go into the record's own map.
    TlAxisMap& map = r->axisMapHrzUser[kRow];
    TlAxisMapDecode(&map, L"XYzRUV");
    // Sources outside the six axes must give 0 rather than read past the values.
    map.source[1] = 7;      // no such axis
    map.source[4] = 255;    // an invalid letter
    TlMotionBuffer b = Buffer({{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}});
    TlApplyAxisMap(&b, r.r, kRow);
    ExpectValues({{0.1f, 0, -0.3f, 0.4f, 0, 0.6f}}, b, "sources");

    // Every axis comes from the opposite end and all but R and Z are negated: output Tx is -0.6
    // from Rz, output Rx is 0.3 from Tz.
    TlAxisMapDecode(&r->axisMapVrtUser[kRow], L"vuRZyx");
    r->orientation = 1;
    b = Buffer({{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}});
    TlApplyAxisMap(&b, r.r, kRow);
    ExpectValues({{-0.6f, -0.5f, 0.4f, 0.3f, -0.2f, -0.1f}}, b, "vertical");
    EXPECT_EQ(&r->axisMapVrtUser[kRow], r->currentAxisMap[kRow]);
}

TEST(MotionPipeline, NullRegionsThenAxisCurves) {
    ovt::Record r;
    // The region is given as negative inner and outer end, then positive inner and outer end.
    // Between the ends the value is stretched over 0 to 1: 0.375 gives (0.375 - 0.25) / 0.5 =
    // 0.25. Inside the inner end it is 0, beyond the outer end full deflection.
    for (int a = 0; a < TL_AXES; ++a) r->nullRegionUser[kRow][a] = TlNullRegion{-0.25f, -0.75f, 0.25f, 0.75f};
    struct Case { float in, want; } cases[] = {
        {0.0f, 0.0f}, {0.25f, 0.0f}, {0.375f, 0.25f}, {0.5f, 0.5f}, {0.75f, 1.0f}, {0.9f, 1.0f},
        {-0.1f, 0.0f}, {-0.25f, 0.0f}, {-0.5f, -0.5f}, {-0.625f, -0.75f}, {-0.75f, -1.0f}, {-1.0f, -1.0f},
    };
    for (const Case& c : cases) {
        TlMotionBuffer b = Buffer({{c.in, c.in, c.in, c.in, c.in, c.in}});
        TlApplyNullRegions(&b, r.r, kRow);
        for (int a = 0; a < TL_AXES; ++a) EXPECT_EQ(c.want, b.value[a]) << c.in << " axis " << a;
    }
    // The axis's own curve follows, chosen by the signed value; the result is clamped.
    Curve ty{{{-1.0f, 0.0f, 0.5f, 0.0f}, {0.0f, 1.0f, 3.0f, 0.0f}}};
    // Slots 2 to 7 hold the curves of the single axes, so slot 3 is Ty. 0.5 leaves the null region
    // as 0.5, and slope 3 makes it 1.5, clamped to 1; -0.5 falls into the other segment and
    // becomes -0.25.
    ty.Into(&r->curves[kRow][3]);
    TlMotionBuffer b = Buffer({{0.5f, 0.5f, 0, 0, 0, 0}});
    TlApplyNullRegions(&b, r.r, kRow);
    ExpectValues({{0.5f, 1.0f, 0, 0, 0, 0}}, b, "curve of Ty");
    b = Buffer({{0, -0.5f, 0, 0, 0, 0}});
    TlApplyNullRegions(&b, r.r, kRow);
    ExpectValues({{0, -0.25f, 0, 0, 0, 0}}, b, "negative side of the curve");
    // An output axis without a valid source skips its region, but is still clamped.
    r->currentAxisMap[kRow]->source[2] = 9;
    b = Buffer({{0, 0, 0.1f, 0, 0, 0}});
    TlApplyNullRegions(&b, r.r, kRow);
    EXPECT_EQ(0.1f, b.value[2]);
}

// An output is value x scalar x the axis's sensitivity x the overall sensitivity in entry 6. At
// the beginner level Tx gives 0.5 x 2 x 1.5 x 4 = 6.
TEST(MotionPipeline, ScalarsUseTheSensitivitiesOfTheLevel) {
    ovt::Record r;
    r->tuningScalars[kRow][0] = 2.0f;
    r->tuningScalars[kRow][5] = 500.0f;
    r->sensBegUser[kRow][0] = 1.5f;
    r->sensBegUser[kRow][6] = 4.0f;
    TlMotionBuffer b = Buffer({{0.5f, 0.5f, 0, 0, 0, -0.5f}});
    TlApplyScalars(&b, r.r, kRow);
    ExpectValues({{6.0f, 2.0f, 0, 0, 0, -1000.0f}}, b, "beginner");
    // The level is chosen by this pointer into the record. The beginner factors must drop out
    // completely: Tx falls to 0.5 x 2 = 1 and Rz to -250.
    r->currentSens[kRow] = r->sensExpUser[kRow];
    r->sensExpUser[kRow][1] = 0.25f;
    b = Buffer({{0.5f, 0.5f, 0, 0, 0, -0.5f}});
    TlApplyScalars(&b, r.r, kRow);
    ExpectValues({{1.0f, 0.125f, 0, 0, 0, -250.0f}}, b, "expert");
}

// Clamping one axis alone would bend the motion, so the whole triple is scaled by the factor that
// brings the deciding axis to its limit. Here Tx goes from 0.8 to 0.4, and Ty is halved along with
// it.
TEST(MotionPipeline, LimitsKeepTheDirectionOfEachTriple) {
    ovt::Record r;
    r->appMax[0] = 0.4f;
    TlMotionBuffer b = Buffer({{0.8f, 0.2f, 0, 0, 0, 0}});
    TlClampAppMinMax(&b, r.r, kRow);
    ExpectValues({{0.4f, 0.1f, 0, 0, 0, 0}}, b, "appMax of Tx");

    // The axis furthest beyond its limit decides: Ty is 0.5 below -0.5, Tx 0.1 above.
    r->appMax[0] = 0.5f;
    r->appMin[1] = -0.5f;
    // Excess is the distance beyond the limit, not the ratio. Ty decides with 0.5 over, so the
    // factor is 0.5, which also brings Tx below its own limit; the rotations are untouched.
    b = Buffer({{0.6f, -1.0f, 0.25f, 0.5f, 0.5f, 0.5f}});
    TlClampAppMinMax(&b, r.r, kRow);
    ExpectValues({{0.3f, -0.5f, 0.125f, 0.5f, 0.5f, 0.5f}}, b, "largest excess");

    // Equal excesses: the first axis decides (Ty would give (0.375, -0.25)).
    r->appMin[1] = -0.25f;
    // Both axes are 0.25 over. Tx decides with 0.5/0.75, which takes Ty to -1/3, still beyond its
    // limit of -0.25.
    b = Buffer({{0.75f, -0.5f, 0, 0, 0, 0}});
    TlClampAppMinMax(&b, r.r, kRow);
    EXPECT_EQ(0.5f, b.value[0]);
    EXPECT_FLOAT_EQ(-1.0f / 3.0f, b.value[1]);

    // Rotations are limited on their own.
    r->appMin[4] = -2.0f;
    // Ry is 6 over and Rx 3, so Ry sets the factor to 2/8 and the small translation stays as it
    // is.
    b = Buffer({{0.25f, 0, 0, 4.0f, -8.0f, 1.0f}});
    TlClampAppMinMax(&b, r.r, kRow);
    ExpectValues({{0.25f, 0, 0, 1.0f, -2.0f, 0.25f}}, b, "rotations");

    // A limit above zero under an axis at 0 has no direction to keep: no division
    // by zero, the triple stays.
    ovt::Record odd;
    odd->appMin[2] = 0.5f;
    b = Buffer({{0.25f, 0.5f, 0, 0, 0, 0}});
    TlClampAppMinMax(&b, odd.r, kRow);
    ExpectValues({{0.25f, 0.5f, 0, 0, 0, 0}}, b, "axis at zero");
    for (float v : b.value) EXPECT_TRUE(isfinite(v));
}

TEST(MotionPipeline, MotionMapDecidesEachDirection) {
    ovt::Record r;
    TlMotionMap silence = {TL_UNDEFINED, 0, TL_ACTION_NONE, 100.0f, 0.0f, 0.0f, 0, 0, 0.0f};
    TlMotionMap macro = {TL_MACRO, 2, TL_SINGLE, 100.0f, 50.0f, 0.0f, 0, 0, 0.0f};
    TlMotionMap quiet = {TL_UNDEFINED, 0, TL_ACTION_NONE, 49.0f, 0.0f, 0.0f, 0, 0, 0.0f};
    // The ranges are 50 to 100 and 0 to 49 percent; the gap between them is there on purpose for
    // the 49.5 percent case.
    TlMotionMap tyPos[2] = {macro, quiet};
    r->motionMaps[TL_MM_POS_USER][kRow][0] = &silence;      // Tx right: nothing
    r->motionMaps[TL_MM_POS_USER][kRow][1] = tyPos;         // Ty up: a macro from 50 %, silent below
    // Only this list needs a new count, since the other two replace a factory list of one entry by
    // another single entry.
    r->motionMapCount[TL_MM_POS_USER][kRow][1] = 2;
    r->motionMaps[TL_MM_NEG_USER][kRow][2] = &macro;        // Tz forward: macro
    // The values are in application units with 500 as full deflection. An entry that is neither
    // silent nor an axis turns the value into a signed deflection of at most 1, so 400 becomes 0.8
    // and -900 becomes -1. The sign picks the table, so silencing Tx to the right leaves the left
    // alone.
    struct Case { const char* what; Values in, want; } cases[] = {
        {"Tx right silenced, left passes", {{250.0f, 0, 0, 0, 0, 0}}, {{0, 0, 0, 0, 0, 0}}},
        {"Tx left", {{-250.0f, 0, 0, 0, 0, 0}}, {{-250.0f, 0, 0, 0, 0, 0}}},
        {"Ty at 80 %: the deflection", {{0, 400.0f, 0, 0, 0, 0}}, {{0, 0.8f, 0, 0, 0, 0}}},
        {"Ty at 50 %", {{0, 250.0f, 0, 0, 0, 0}}, {{0, 0.5f, 0, 0, 0, 0}}},
        {"Ty at 40 %: the second entry", {{0, 200.0f, 0, 0, 0, 0}}, {{0, 0, 0, 0, 0, 0}}},
        {"Ty at 49.5 %: no entry, the value stays", {{0, 247.5f, 0, 0, 0, 0}}, {{0, 247.5f, 0, 0, 0, 0}}},
        {"Ty down: the factory entry", {{0, -400.0f, 0, 0, 0, 0}}, {{0, -400.0f, 0, 0, 0, 0}}},
        {"Tz forward: signed deflection", {{0, 0, -300.0f, 0, 0, 0}}, {{0, 0, -0.6f, 0, 0, 0}}},
        {"beyond full deflection", {{0, 0, -900.0f, 0, 0, 0}}, {{0, 0, -1.0f, 0, 0, 0}}},
    };
    for (Case& c : cases) {
        TlMotionBuffer b = Buffer(c.in);
        TlApplyMotionMap(&b, r.r, kRow);
        ExpectValues(c.want, b, c.what);
    }
    // The button curve is chosen by |x| and applied to the signed x, then its null region.
    Curve button{{{0.0f, 0.5f, 2.0f, 0.0f}, {0.5f, 1.0f, 1.0f, 0.0f}}};
    // Slot 8 is the button curve, used for directions mapped to an action rather than to motion.
    button.Into(&r->curves[kRow][8]);
    TlMotionBuffer b = Buffer({{0, 0, -125.0f, 0, 0, 0}});
    TlApplyMotionMap(&b, r.r, kRow);
    EXPECT_EQ(-0.5f, b.value[2]);
    // Entry 6, after those of the six axes, is the null region of the button deflection.
    r->nullRegionUser[kRow][6] = TlNullRegion{-0.125f, -0.625f, 0.0f, 1.0f};
    b = Buffer({{0, 0, -125.0f, 0, 0, 0}});
    TlApplyMotionMap(&b, r.r, kRow);
    EXPECT_EQ(-0.75f, b.value[2]);   // (-0.5 + 0.125) / 0.5
    // The curve and the map entries are locals of this test, so the record is pointed back at its
    // own data before it goes away.
    ClearCurves(r.r);
    for (int a = 0; a < TL_AXES; ++a)
        for (int t = 0; t < TL_MM_TABLES; ++t) r->motionMaps[t][kRow][a] = &r->defaultMotionMap, r->motionMapCount[t][kRow][a] = 1;
}

TEST(MotionPipeline, AllStagesTogether) {
    ovt::Record r;
    for (int a = 0; a < TL_AXES; ++a) r->tuningScalars[kRow][a] = 500.0f;
    for (int a = 0; a < TL_AXES; ++a) r->appMin[a] = -500.0f, r->appMax[a] = 500.0f;
    // This limit applies to the output axis, while the filter bit below switches off the device
    // axis. Output Tz is fed by the device's Ty, so it still moves although Tz is off.
    r->appMax[2] = 50.0f;
    r->filterBits = 0x7F8 & ~(1u << 7);   // Tz off
    r->orientation = 1;                   // "XzYRvU"
    TlMotionBuffer b = Counts(250, 100, 400, 125, -50, 500);
    TlFilterMotion(&b, r.r, kRow);
    // Stage 1: (0.5, 0.2, 0.8, 0.25, -0.1, 1); Tz off; map: (0.5, -0, 0.2, 0.25, -1, -0.1);
    // x500: (250, -0, 100, 125, -500, -50); Tz is twice its limit of 50, so the
    // translations are halved.
    ExpectValues({{125.0f, 0.0f, 50.0f, 125.0f, -500.0f, -50.0f}}, b, "all stages");
}

// A plain cast of NaN or of a value outside the int32_t range is undefined. The response curve can
// reach such values with large counts, so they must become 0 or stop at the nearest end.
TEST(MotionPipeline, TruncationIsSafe) {
    EXPECT_EQ(-2, TlTruncateValue(-2.9));
    EXPECT_EQ(2, TlTruncateValue(2.9));
    EXPECT_EQ(0, TlTruncateValue(NAN));
    EXPECT_EQ(INT32_MAX, TlTruncateValue(1e20));
    EXPECT_EQ(INT32_MIN, TlTruncateValue(-INFINITY));
}
