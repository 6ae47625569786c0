// Reading a configuration file into a configuration record.
#include "tltext.h"
#include "tlalloc.h"
#include <windows.h>
#define STRSAFE_NO_DEPRECATE
#include <strsafe.h>
#include <string.h>
#include <math.h>
#include <initializer_list>

namespace {

// SynthesizeRows divides a row's tuning scalar by the entry of its axis and multiplies by 500. A
// scalar of 10 becomes 1 on the first axis (10 / 5000 * 500) and stays 10 on the last.
const float kRowCountScale[TL_AXES] = {5000.0f, 3000.0f, 2000.0f, 300.0f, 600.0f, 500.0f};

// Typed access to one text. Every read goes through Get, which leaves the tokens in t; the helpers
// that take a field write it only when the key has a value, so defaults set before the read
// survive. error keeps a memory failure, because a false from Get does not tell it from a missing
// key.
struct Reader {
    TlConfig* r;
    wchar_t* text;
    TlTokenList t = {};
    int error = 0;       // -5 once memory ran out

    ~Reader() { TlFreeTokenList(&t); }

    // True when the key has a value; the value is in t.
    bool Get(const wchar_t* key, const wchar_t* section) {
        // The previous tokens are freed by this call, so strings from First or Item are gone after
        // the next Get.
        int found = TlKeyTokens(key, section, text, &t);
        if (found == -2) error = -5;
        return found == 1;
    }
    // Valid only after Get gave true, which guarantees a first group with at least one item.
    const wchar_t* First() const { return t.groups[0].items[0]; }
    int Items() const { return t.groups[0].count; }
    const wchar_t* Item(int i) const { return t.groups[0].items[i]; }

    void Text(const wchar_t* key, const wchar_t* section, wchar_t* field, size_t keep) {
        if (Get(key, section)) CopyCut(field, First(), keep);
    }
    static void CopyCut(wchar_t* field, const wchar_t* value, size_t keep) {
        size_t n = wcslen(value);
        if (n > keep) n = keep;
        memcpy(field, value, n * sizeof(wchar_t));
        field[n] = 0;
    }
    void Int(const wchar_t* key, const wchar_t* section, int* field) {
        if (Get(key, section)) TlParseInt(First(), field);
    }
    void Real(const wchar_t* key, const wchar_t* section, float* field) {
        double v;
        if (Get(key, section) && TlParseReal(First(), &v)) *field = (float)v;
    }
    void Bool(const wchar_t* key, const wchar_t* section, int* field) {
        // Any word but TRUE is stored as 0. Quoted tokens keep their case, so a quoted "true"
        // gives 0 as well.
        if (Get(key, section)) *field = wcscmp(First(), L"TRUE") == 0 ? 1 : 0;
    }
    void Word(const wchar_t* key, const wchar_t* section, const wchar_t* const* words, int count, int* field) {
        if (!Get(key, section)) return;
        int i = TlWordIndex(words, count, First());
        if (i >= 0) *field = i;
    }
    // Up to max reals of the first group into values.
    int Reals(const wchar_t* key, const wchar_t* section, float* values, int max) {
        if (!Get(key, section)) return -1;
        int n = Items() < max ? Items() : max;
        for (int i = 0; i < n; ++i) {
            double v;
            if (TlParseReal(Item(i), &v)) values[i] = (float)v;
        }
        return n;
    }
    bool StringList(const wchar_t* key, const wchar_t* section, TlStringList* list, bool upper) {
        // True here even if Get ran out of memory; the caller sees that in error, which it tests
        // after its batch of reads.
        if (!Get(key, section)) return true;
        for (int i = 0; i < Items(); ++i) {
            if (TlStringListAppend(list, Item(i)) != 0) { error = -5; return false; }
            if (upper) CharUpperW(list->items[list->count - 1]);
        }
        return true;
    }
    uint32_t Switches(const wchar_t* key, const wchar_t* section, uint32_t start, int max) {
        uint32_t bits = start;
        if (!Get(key, section)) return bits;
        int n = Items() < max ? Items() : max;
        for (int i = 0; i < n; ++i) {
            // Item i drives bit i, and bits past the last item keep their start value. From 0,
            // "{ON, OFF, ON}" gives 5. max may be 32 at most, as the shift works on 32 bits.
            if (wcscmp(Item(i), L"ON") == 0) bits |= 1u << i;
            else bits &= ~(1u << i);
        }
        return bits;
    }
};

// The entries of one function or macro list by name, found without scanning the list:
// for each name the first entry that has it, as a scan from the top finds it.
template <typename T>
class NameIndex {
public:
    NameIndex() = default;
    NameIndex(const NameIndex&) = delete;
    NameIndex& operator=(const NameIndex&) = delete;
    ~NameIndex() { TlRelease(slots_); }

    // False when out of memory.
    bool Build(const T* entries, int count) {
        // Only the pointer is kept, so the entries must not move or change their names while the
        // index is in use.
        entries_ = entries;
        if (count <= 0) return true;
        // A power of two lets a mask wrap the position, and twice the count leaves free slots,
        // which end the probing. 20 entries need 40 slots and get 64.
        size_t size = 16;
        while (size < (size_t)count * 2) size *= 2;
        slots_ = static_cast<int*>(TlAlloc(size * sizeof(int)));   // entry + 1; 0 is free
        if (!slots_) return false;
        mask_ = size - 1;
        for (int i = 0; i < count; ++i) {
            size_t h = Hash(entries[i].name) & mask_;
            while (slots_[h] && wcscmp(entries[slots_[h] - 1].name, entries[i].name) != 0) h = (h + 1) & mask_;
            // The probe above also stops at an equal name; that slot is taken, so a later
            // duplicate is not stored and the first entry stays.
            if (!slots_[h]) slots_[h] = i + 1;
        }
        return true;
    }
    // The entry's position, or -1.
    int Find(const wchar_t* name) const {
        if (!slots_) return -1;
        for (size_t h = Hash(name) & mask_; slots_[h]; h = (h + 1) & mask_)
            if (wcscmp(entries_[slots_[h] - 1].name, name) == 0) return slots_[h] - 1;
        return -1;
    }

private:
    static size_t Hash(const wchar_t* text) {
        uint32_t h = 2166136261u;
        for (; *text; ++text) h = (h ^ (uint32_t)*text) * 16777619u;
        return h;
    }
    const T* entries_ = nullptr;
    int* slots_ = nullptr;
    size_t mask_ = 0;
};

// The names the button and motion maps refer to, in the four lists of a read record.
struct Names {
    NameIndex<TlMaskFunction> masks;
    NameIndex<TlFunctionEntry> numbers;
    NameIndex<TlMacro> macros;
    NameIndex<TlAnalogFunction> analog;

    bool Build(const TlConfig* r) {
        return masks.Build(r->buttonMasks, r->buttonMaskCount) && numbers.Build(r->buttonNumbers, r->buttonNumberCount) &&
               macros.Build(r->macros, r->macroCount) && analog.Build(r->analogFunctions, r->analogFunctionCount);
    }
    // The type and position of the last list (masks, numbers, macros, then the analog
    // functions when they count) that has the name; 0 when none has it.
    int Find(const wchar_t* name, bool withAnalog, int* type, int* index) const {
        // The lists stand here in reverse and the first hit ends the loop, so a name present as
        // both mask and macro gives the macro. On a miss type and index are not touched.
        struct { int type, at; } found[4] = {{TL_ANALOG_FUNCTION, withAnalog ? analog.Find(name) : -1},
                                             {TL_MACRO, macros.Find(name)},
                                             {TL_NUMBER_FUNCTION, numbers.Find(name)},
                                             {TL_MASK_FUNCTION, masks.Find(name)}};
        for (const auto& f : found)
            if (f.at >= 0) { *type = f.type; *index = f.at; return 1; }
        return 0;
    }
};

float Real(const wchar_t* text, float fallback) {
    double v;
    return TlParseReal(text, &v) ? (float)v : fallback;
}

// Turns one group of a motion map into an entry, starting from the record's default entry so that
// whatever the group leaves out has a value. A group is a name, an action and then the numbers the
// action needs; too few numbers make the type TL_UNDEFINED.
void ParseMotionEntry(const TlConfig* r, const Names& names, const TlStringList& g, TlMotionMap* e) {
    *e = r->defaultMotionMap;
    if (g.count == 0) { e->type = TL_UNDEFINED; return; }
    if (g.count == 1) {
        e->type = wcscmp(g.items[0], L"AXIS") == 0 ? TL_AXIS : TL_UNDEFINED;
        return;
    }
    // The result is not tested: an unknown name leaves the type and index of the default entry.
    names.Find(g.items[0], true, &e->type, &e->index);
    const wchar_t* action = g.items[1];
    if (!wcscmp(action, L"HOLD") || !wcscmp(action, L"SINGLE")) {
        e->action = !wcscmp(action, L"HOLD") ? TL_HOLD : TL_SINGLE;
        if (g.count < 4) e->type = TL_UNDEFINED;
        else { e->rangeLow = Real(g.items[2], e->rangeLow); e->rangeHigh = Real(g.items[3], e->rangeHigh); }
    } else if (!wcscmp(action, L"REPEAT_FEATHERED")) {
        e->action = TL_REPEAT_FEATHERED;
        // Three tokens give just the rate, as in "{NAME, REPEAT_FEATHERED, 8}"; five give low,
        // high and rate. Four fit neither form.
        if (g.count == 3) e->repeatRate = Real(g.items[2], e->repeatRate);
        else if (g.count >= 5) {
            e->rangeLow = Real(g.items[2], e->rangeLow);
            e->rangeHigh = Real(g.items[3], e->rangeHigh);
            e->repeatRate = Real(g.items[4], e->repeatRate);
        } else e->type = TL_UNDEFINED;
    } else if (!wcscmp(action, L"REPEAT_CONSTANT") || !wcscmp(action, L"ANALOG")) {
        e->action = !wcscmp(action, L"ANALOG") ? TL_ANALOG : TL_REPEAT_CONSTANT;
        if (g.count < 5) e->type = TL_UNDEFINED;
        else {
            e->rangeLow = Real(g.items[2], e->rangeLow);
            e->rangeHigh = Real(g.items[3], e->rangeHigh);
            e->repeatRate = Real(g.items[4], e->repeatRate);
        }
    }
    // Signs are dropped before the cap, so -150 becomes 100 instead of slipping under the limit.
    // The rate has no upper limit.
    e->rangeLow = fabsf(e->rangeLow);
    e->rangeHigh = fabsf(e->rangeHigh);
    e->repeatRate = fabsf(e->repeatRate);
    if (e->rangeLow > 100.0f) e->rangeLow = 100.0f;
    if (e->rangeHigh > 100.0f) e->rangeHigh = 100.0f;
}

// An entry needs at least a name and an action. TL_HOLD is set beforehand and so also covers any
// action word not tested below. Analog functions are not searched here.
void ParseButtonEntry(const Names& names, const TlStringList& g, TlButtonMapEntry* e) {
    e->type = TL_UNDEFINED;
    e->index = 0;
    e->action = TL_HOLD;
    e->repeatRate = 0.0f;
    if (g.count < 2) return;
    if (!names.Find(g.items[0], false, &e->type, &e->index)) { e->type = TL_UNDEFINED; e->index = 0; return; }
    const wchar_t* action = g.items[1];
    if (!wcscmp(action, L"SINGLE")) e->action = TL_SINGLE;
    else if (!wcscmp(action, L"REPEAT_CONSTANT")) {
        if (g.count < 3) { e->type = TL_UNDEFINED; e->index = 0; return; }
        e->action = TL_REPEAT_CONSTANT;
        e->repeatRate = fabsf(Real(g.items[2], 0.0f));
    }
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

template <typename T>
bool ReadEntries(Reader& rd, const wchar_t* key, T** array, int* count, void (*fill)(T*, const TlStringList&)) {
    if (!rd.Get(key, L"TUNING")) return rd.error == 0;
    int n = 0;
    // Counts the groups of exactly three items so that the array is allocated once. The fill loop
    // uses the same test, so both passes agree; other groups are left out.
    for (int g = 0; g < rd.t.count; ++g) if (rd.t.groups[g].count == 3) ++n;
    if (!n) return true;
    *array = static_cast<T*>(TlAlloc(sizeof(T) * n));
    if (!*array) { rd.error = -5; return false; }
    for (int g = 0; g < rd.t.count; ++g)
        if (rd.t.groups[g].count == 3) fill(&(*array)[(*count)++], rd.t.groups[g]);
    return true;
}

void FillMask(TlMaskFunction* e, const TlStringList& g) {
    Reader::CopyCut(e->name, g.items[0], TL_NAME - 1);
    Reader::CopyCut(e->label, g.items[1], TL_NAME - 1);
    TlParseHexMask(g.items[2], &e->mask);
}
void FillNumber(TlFunctionEntry* e, const TlStringList& g) {
    Reader::CopyCut(e->name, g.items[0], TL_NAME - 1);
    Reader::CopyCut(e->label, g.items[1], TL_NAME - 1);
    TlParseInt(g.items[2], &e->number);
}
void FillMacro(TlMacro* e, const TlStringList& g) {
    Reader::CopyCut(e->name, g.items[0], TL_NAME - 1);
    Reader::CopyCut(e->label, g.items[1], TL_NAME - 1);
    Reader::CopyCut(e->characters, g.items[2], TL_MACRO_CHARS - 1);
}
void FillAnalog(TlAnalogFunction* e, const TlStringList& g) {
    Reader::CopyCut(e->name, g.items[0], TL_ANALOG_NAME - 1);
    Reader::CopyCut(e->label, g.items[1], TL_ANALOG_NAME - 1);
    TlParseInt(g.items[2], &e->number);
}

// Fills count points with x = i / xStep. With tail the last point is set apart at 1.732051: 21
// points with xStep 19 run from 0 to 1 over the first 20 and then jump there. Without tail, 21
// points with xStep 20 just span 0 to 1.
int InstallCurve(TlCurve* c, int count, float (*y)(float), float xStep, bool tail) {
    c->points = static_cast<TlCurvePoint*>(TlAlloc(sizeof(TlCurvePoint) * count));
    if (!c->points) return -5;
    int n = tail ? count - 1 : count;
    for (int i = 0; i < n; ++i) {
        float x = (float)i / xStep;
        c->points[i].x = x;
        c->points[i].y = y(x);
    }
    if (tail) { c->points[n].x = 1.732051f; c->points[n].y = 1.732051f; }
    c->pointCount = count;
    return 0;
}

// Runs from 0 to 1 as x does, but below the straight line between: 0.5 gives (0.25 + 0.125) / 2 =
// 0.1875.
float DosCurve(float x) { return (x * x + x * x * x) / 2.0f; }
float SquareCurve(float x) { return x * x; }

// Gives curves 0, 1 and 8 of row 0 a default shape where the text supplied none. The platform
// picks the formula and the number of points, so it has to be read before the rows.
int DefaultCurvesRow0(TlConfig* r) {
    bool dos = r->platform == 0;
    for (int c : {0, 1, 8}) {
        if (r->curvePresent[0][c]) continue;
        TlCurve* curve = &r->curves[0][c];
        // curvePresent stays 0, which keeps a default apart from a curve that was read.
        r->curveOwned[0][c] = 1;
        int result = c == 8 ? (dos ? InstallCurve(curve, 21, DosCurve, 20.0f, false)
                                   : InstallCurve(curve, 15, SquareCurve, 14.0f, false))
                            : (dos ? InstallCurve(curve, 21, DosCurve, 19.0f, true)
                                   : InstallCurve(curve, 15, SquareCurve, 13.0f, true));
        if (result) return result;
    }
    return 0;
}

const wchar_t* const kNullKeys[TL_NULL_REGIONS] = {L"1", L"2", L"3", L"4", L"5", L"6", L"BUTTON_CURVE"};

// Reads one section into the given row of the record and returns 0 or a negative error. Level,
// orientation, platform and the name index must be ready, as they steer the choices here. Missing
// keys leave what the row held; error is tested after each batch of reads, because only it shows
// that memory ran out.
int ReadRow(Reader& rd, const Names& names, int row, const wchar_t* section) {
    TlConfig* r = rd.r;
    wchar_t key[64];
    r->rowPresent[row] = 1;
    struct { const wchar_t* key; TlAxisMap* map; } maps[4] = {
        {L"AXIS_MAP_HRZ_DFLT", &r->axisMapHrzDflt[row]}, {L"AXIS_MAP_VRT_DFLT", &r->axisMapVrtDflt[row]},
        {L"AXIS_MAP_HRZ_USER", &r->axisMapHrzUser[row]}, {L"AXIS_MAP_VRT_USER", &r->axisMapVrtUser[row]}};
    for (auto& m : maps)
        if (rd.Get(m.key, section)) TlAxisMapDecode(m.map, rd.First());
    // Points into the record itself, so a record copied to another address would still refer to
    // the old one.
    r->currentAxisMap[row] = r->orientation == 1 ? &r->axisMapVrtUser[row] : &r->axisMapHrzUser[row];
    if (rd.error) return rd.error;

    static const wchar_t* const kTables[TL_MM_TABLES] = {L"POS_DFLT", L"NEG_DFLT", L"POS_USER", L"NEG_USER"};
    for (int a = 0; a < TL_AXES; ++a)
        for (int t = 0; t < TL_MM_TABLES; ++t) {
            StringCchPrintfW(key, ARRAYSIZE(key), L"MOTION_MAP_%d_%s", a + 1, kTables[t]);
            if (!rd.Get(key, section)) { if (rd.error) return rd.error; continue; }
            // One entry per group, kept even when its type is undefined, so entry numbers match
            // the groups in the text.
            TlMotionMap* list = static_cast<TlMotionMap*>(TlAlloc(sizeof(TlMotionMap) * rd.t.count));
            if (!list) return -5;
            for (int g = 0; g < rd.t.count; ++g) ParseMotionEntry(r, names, rd.t.groups[g], &list[g]);
            r->motionMaps[t][row][a] = list;
            r->motionMapCount[t][row][a] = rd.t.count;
        }

    // Row 0 has six buttons named by letter, BUTTON_A to BUTTON_F; the other rows number theirs
    // from 1.
    int buttons = row == 0 ? 6 : TL_BUTTONS;
    for (int b = 0; b < buttons; ++b)
        for (int user = 0; user < 2; ++user) {
            if (row == 0) StringCchPrintfW(key, ARRAYSIZE(key), L"BUTTON_%c_%s", L'A' + b, user ? L"USER" : L"DFLT");
            else StringCchPrintfW(key, ARRAYSIZE(key), L"BUTTON_%d_%s", b + 1, user ? L"USER" : L"DFLT");
            if (rd.Get(key, section))
                ParseButtonEntry(names, rd.t.groups[0], user ? &r->buttonMapUser[row][b] : &r->buttonMapDflt[row][b]);
        }
    if (rd.error) return rd.error;

    for (int n = 0; n < TL_NULL_REGIONS; ++n)
        for (int user = 0; user < 2; ++user) {
            StringCchPrintfW(key, ARRAYSIZE(key), L"NULL_REGION_%s_%s", kNullKeys[n], user ? L"USER" : L"DFLT");
            // All four numbers are needed; otherwise the region stays as it was as a whole.
            if (!rd.Get(key, section) || rd.Items() != 4) continue;
            double v[4];
            bool ok = true;
            for (int i = 0; i < 4; ++i) ok = ok && TlParseReal(rd.Item(i), &v[i]);
            if (!ok) continue;
            TlNullRegion& region = user ? r->nullRegionUser[row][n] : r->nullRegionDflt[row][n];
            // From here on the region is brought to negMax <= negMin <= 0 <= posMin <= posMax. An
            // inner limit that lies outside the outer one is pulled to it: -0.2 and -0.5 on the
            // negative side give -0.2 twice.
            region.negMax = Clamp((float)v[0], -1.0f, 0.0f);
            region.negMin = Clamp((float)v[1], -1.0f, 0.0f);
            region.posMin = Clamp((float)v[2], 0.0f, 1.0f);
            region.posMax = Clamp((float)v[3], 0.0f, 1.0f);
            if (region.negMin < region.negMax) region.negMin = region.negMax;
            if (region.posMin > region.posMax) region.posMin = region.posMax;
        }

    rd.Reals(L"TUNING_SCALARS", section, r->tuningScalars[row], TL_AXES);
    rd.Reals(L"SENS_BEG_DFLT", section, r->sensBegDflt[row], TL_SENS_VALUES);
    rd.Reals(L"SENS_INT_DFLT", section, r->sensIntDflt[row], TL_SENS_VALUES);
    rd.Reals(L"SENS_EXP_DFLT", section, r->sensExpDflt[row], TL_SENS_VALUES);
    rd.Reals(L"SENS_BEG_USER", section, r->sensBegUser[row], TL_SENS_VALUES);
    rd.Reals(L"SENS_INT_USER", section, r->sensIntUser[row], TL_SENS_VALUES);
    rd.Reals(L"SENS_EXP_USER", section, r->sensExpUser[row], TL_SENS_VALUES);
    r->currentSens[row] = r->level == 1 ? r->sensIntUser[row] : r->level == 2 ? r->sensExpUser[row] : r->sensBegUser[row];
    rd.Int(L"SAMPLING_FREQUENCY", section, &r->samplingFrequency[row]);
    if (rd.error) return rd.error;

    for (int c = 0; c < TL_CURVES; ++c) {
        if (rd.Get(kTlControlPointKeys[c], section)) {
            // Only a complete table is kept (and written back); an incomplete one
            // leaves the record as it was.
            TlControlPoints table = r->controlPoints[row][c];
            int points = 0;
            for (int g = 0; g < rd.t.count && points < TL_CP_POINTS; ++g) {
                const TlStringList& group = rd.t.groups[g];
                if (group.count != TL_CP_COLUMNS) continue;
                double v[TL_CP_COLUMNS];
                bool ok = true;
                for (int i = 0; i < TL_CP_COLUMNS; ++i) ok = ok && TlParseReal(group.items[i], &v[i]);
                if (!ok) continue;
                // The text has one group per point and the table one array per column, so the
                // values are transposed here.
                for (int i = 0; i < TL_CP_COLUMNS; ++i) table.column[i][points] = (float)v[i];
                ++points;
            }
            if (points == TL_CP_POINTS) r->controlPoints[row][c] = table;
            r->controlPointsComplete[row][c] = points == TL_CP_POINTS ? 1 : 0;
        }
        if (rd.error) return rd.error;
        // The curve takes the leading groups that are pairs and ends at the first that is not:
        // pair, pair, single, pair gives two points.
        if (rd.Get(kTlCurveKeys[c], section) && rd.t.groups[0].count == 2) {
            int pairs = 0;
            while (pairs < rd.t.count && rd.t.groups[pairs].count == 2) ++pairs;
            TlCurve* curve = &r->curves[row][c];
            curve->points = static_cast<TlCurvePoint*>(TlAlloc(sizeof(TlCurvePoint) * pairs));
            if (!curve->points) return -5;
            for (int i = 0; i < pairs; ++i) {
                curve->points[i].x = Real(rd.t.groups[i].items[0], 0.0f);
                curve->points[i].y = Real(rd.t.groups[i].items[1], 0.0f);
            }
            curve->pointCount = pairs;
            r->curvePresent[row][c] = 1;
            r->curveOwned[row][c] = 1;
        }
        if (rd.error) return rd.error;
    }
    // Defaults come after the curves of the text, when curvePresent is settled, and before the
    // segments, which are built from the points of both kinds.
    if (row == 0) {
        int result = DefaultCurvesRow0(r);
        if (result) return result;
    }
    for (int c = 0; c < TL_CURVES; ++c) {
        TlCurve* curve = &r->curves[row][c];
        if (curve->pointCount < 2) continue;
        curve->segments = static_cast<TlCurveSegment*>(TlAlloc(sizeof(TlCurveSegment) * (curve->pointCount - 1)));
        if (!curve->segments) return -5;
        curve->segmentCount = curve->pointCount - 1;
        for (int i = 0; i + 1 < curve->pointCount; ++i) {
            TlCurveSegment& s = curve->segments[i];
            s.x0 = curve->points[i].x;
            s.x1 = curve->points[i + 1].x;
            // Equal x values would divide by zero, so such a segment becomes the line y = x.
            if (s.x0 == s.x1) { s.slope = 1.0f; s.offset = 0.0f; }
            else {
                // From (0.5, 0.25) to (1, 1) the slope is 1.5 and the offset 0.25 - 0.75 = -0.5,
                // so x = 1 gives 1 again.
                s.slope = (curve->points[i + 1].y - curve->points[i].y) / (s.x1 - s.x0);
                s.offset = curve->points[i].y - s.slope * s.x0;
            }
        }
    }
    return 0;
}

// Copies the settings of one row to another. The caller sets tuningScalars, and FinishRow the
// pointers currentAxisMap and currentSens; motion maps, curves and control points are not copied.
void MakeRow(TlConfig* r, int row, int source) {
    r->axisMapHrzDflt[row] = r->axisMapHrzDflt[source];
    r->axisMapVrtDflt[row] = r->axisMapVrtDflt[source];
    r->axisMapHrzUser[row] = r->axisMapHrzUser[source];
    r->axisMapVrtUser[row] = r->axisMapVrtUser[source];
    memcpy(r->buttonMapDflt[row], r->buttonMapDflt[source], sizeof(r->buttonMapDflt[row]));
    memcpy(r->buttonMapUser[row], r->buttonMapUser[source], sizeof(r->buttonMapUser[row]));
    memcpy(r->nullRegionDflt[row], r->nullRegionDflt[source], sizeof(r->nullRegionDflt[row]));
    memcpy(r->nullRegionUser[row], r->nullRegionUser[source], sizeof(r->nullRegionUser[row]));
    for (int a = 0; a < TL_AXES; ++a) {
        r->sensBegDflt[row][a] = r->sensBegDflt[source][a];
        r->sensIntDflt[row][a] = r->sensIntDflt[source][a];
        r->sensExpDflt[row][a] = r->sensExpDflt[source][a];
        r->sensBegUser[row][a] = r->sensBegUser[source][a];
        r->sensIntUser[row][a] = r->sensIntUser[source][a];
        r->sensExpUser[row][a] = r->sensExpUser[source][a];
    }
    r->samplingFrequency[row] = r->samplingFrequency[source];
}

// The row gets pointers to its own arrays, not to those of its source. synthesizedRows records
// that not all rows came from the text.
void FinishRow(TlConfig* r, int row) {
    r->currentAxisMap[row] = r->orientation == 1 ? &r->axisMapVrtUser[row] : &r->axisMapHrzUser[row];
    r->currentSens[row] = r->level == 1 ? r->sensIntUser[row] : r->level == 2 ? r->sensExpUser[row] : r->sensBegUser[row];
    r->rowPresent[row] = 1;
    r->synthesizedRows = 1;
}

// Builds rows 4 to 7 where the text had none. Row 4 goes first because the others start from it:
// it is made from the first present row of 1, 2 and 3, and the others take its tuning scalars
// times 4.
void SynthesizeRows(TlConfig* r) {
    if (!r->rowPresent[4]) {
        int source = r->rowPresent[1] ? 1 : r->rowPresent[2] ? 2 : r->rowPresent[3] ? 3 : -1;
        if (source < 0) return;
        MakeRow(r, 4, source);
        for (int a = 0; a < TL_AXES; ++a) r->tuningScalars[4][a] = r->tuningScalars[source][a] / kRowCountScale[a] * 500.0f;
        FinishRow(r, 4);
    }
    if (!r->rowPresent[5]) {
        MakeRow(r, 5, 4);
        for (int a = 0; a < TL_AXES; ++a) r->tuningScalars[5][a] = r->tuningScalars[4][a] * 4.0f;
        FinishRow(r, 5);
    }
    if (!r->rowPresent[6]) {
        if (!r->rowPresent[1]) return;
        MakeRow(r, 6, 4);
        // Axis and button maps come from row 1 and overwrite what MakeRow just took from row 4, so
        // the order matters.
        r->axisMapHrzDflt[6] = r->axisMapHrzDflt[1];
        r->axisMapVrtDflt[6] = r->axisMapVrtDflt[1];
        r->axisMapHrzUser[6] = r->axisMapHrzUser[1];
        r->axisMapVrtUser[6] = r->axisMapVrtUser[1];
        memcpy(r->buttonMapDflt[6], r->buttonMapDflt[1], sizeof(r->buttonMapDflt[6]));
        memcpy(r->buttonMapUser[6], r->buttonMapUser[1], sizeof(r->buttonMapUser[6]));
        for (int a = 0; a < TL_AXES; ++a) r->tuningScalars[6][a] = r->tuningScalars[4][a] * 4.0f;
        FinishRow(r, 6);
    }
    if (!r->rowPresent[7]) {
        MakeRow(r, 7, 4);
        for (int a = 0; a < TL_AXES; ++a) r->tuningScalars[7][a] = r->tuningScalars[4][a] * 4.0f;
        FinishRow(r, 7);
    }
}

// Fills the record from the text. Returns 0, -2 for an older version, -6 for a newer one, -4 when
// a required key is missing or unusable and -5 when memory ran out; TlGetSingleToken uses -4 and
// -6 differently. The order follows what depends on what: level, orientation and platform, the
// function lists, the name index, then the rows.
int ReadText(Reader& rd) {
    TlConfig* r = rd.r;
    // Version: 5.3 exactly, as the two integers 5 and 3.
    if (rd.Get(L"VERSION", L"VERSION")) {
        TlParseVersionPair(rd.First(), &r->versionMajor, &r->versionMinor);
        if (r->versionMajor < 5 || (r->versionMajor == 5 && r->versionMinor < 3)) {
            TlLog(L"tl_read:TlReadConfigFile:  This config file version is no longer supported by this driver\n");
            return -2;
        }
        if (r->versionMajor > 5 || r->versionMinor > 3) {
            TlLog(L"tl_read:TlReadConfigFile:  This config file version is not supported by this driver\n");
            return -6;
        }
    } else {
        if (rd.error) return rd.error;
        int major = 0, minor = 0;
        // A null section looks at the keys before the first header. Version 4.0 there counts as an
        // old file (-2), anything else as no version (-4).
        if (rd.Get(L"VERSION", nullptr) && TlParseVersionPair(rd.First(), &major, &minor) && major == 4 && minor == 0)
            return -2;
        return rd.error ? rd.error : -4;
    }

    // The same form recurs for each required key: a memory failure takes precedence over a missing
    // key.
    if (!rd.Get(L"APPLICATION_NUMBER", L"VERSION")) return rd.error ? rd.error : -4;
    TlParseVersionPair(rd.First(), &r->appNumberMajor, &r->appNumberMinor);
    if (!rd.Get(L"FILE_REVISION_NUMBER", L"VERSION")) return rd.error ? rd.error : -4;
    TlParseVersionPair(rd.First(), &r->fileRevisionMajor, &r->fileRevisionMinor);
    if (!rd.Get(L"APPLICATION_NAME", L"IDENTIFICATION")) return rd.error ? rd.error : -4;
    Reader::CopyCut(r->applicationName, rd.First(), TL_TEXT - 1);
    // A quoted empty string is a token and passes Get, so emptiness is tested apart.
    if (!r->applicationName[0]) return -4;
    if (!rd.Get(L"OWNER", L"IDENTIFICATION")) return rd.error ? rd.error : -4;
    if ((r->owner = TlWordIndex(kTlOwnerWords, 7, rd.First())) < 0) return -4;
    if (!rd.Get(L"PLATFORM", L"IDENTIFICATION")) return rd.error ? rd.error : -4;
    if ((r->platform = TlWordIndex(kTlPlatformWords, 4, rd.First())) < 0) return -4;
    rd.Word(L"LEVEL", L"IDENTIFICATION", kTlLevelWords, 3, &r->level);
    rd.Word(L"ORIENTATION", L"IDENTIFICATION", kTlOrientationWords, 2, &r->orientation);
    rd.Text(L"DRIVER_TYPE", L"IDENTIFICATION", r->driverType, TL_TEXT - 1);

    const wchar_t* cfg = L"CONFIGURATION";
    rd.Bool(L"HIDE_FILE", cfg, &r->hideFile);
    rd.Bool(L"2D_ONLY", cfg, &r->twoDOnly);
    rd.Bool(L"APP_CONTROLS_BUTTONS", cfg, &r->appControlsButtons);
    rd.Int(L"MACRO_MECHANISM", cfg, &r->macroMechanism);
    if (rd.Get(L"TRANSPORT_PROTOCOL", cfg)) r->transportProtocol = TlTransportFromName(rd.First());
    if (rd.Get(L"ICON", cfg)) Reader::CopyCut(r->icon, rd.First(), TL_TEXT - 1);
    else wcscpy(r->icon, kTlDefaultIcon);
    // This key may be left out but not given an empty value; the same holds for the help file
    // below.
    if (rd.Get(L"TIPS_AND_TRICKS_URL", cfg)) {
        if (!rd.First()[0]) return -4;
        Reader::CopyCut(r->tipsAndTricksUrl, rd.First(), TL_TEXT - 1);
    }
    if (rd.Get(L"KVO_HELP", cfg)) {
        if (!rd.First()[0]) return -4;
        Reader::CopyCut(r->helpFile, rd.First(), TL_TEXT - 1);
    }
    if (rd.error) return rd.error;
    if (!rd.StringList(L"EXECUTABLES", cfg, &r->executables, false) ||
        !rd.StringList(L"COPY_FILES", cfg, &r->copyFiles, false) ||
        !rd.StringList(L"INSTRUCTIONS", cfg, &r->instructions, false))
        return -5;
    if (rd.Get(L"COMMAND_LINE", cfg) && !(r->commandLine = TlStrDup(rd.First()))) return -5;
    // All groups are copied, because t is reused by the next Get. The count is set before the
    // strings are added, so the record already describes the groups if a later step fails.
    if (rd.Get(L"CUSTOM", cfg)) {
        r->custom.groups = static_cast<TlStringList*>(TlAlloc(sizeof(TlStringList) * rd.t.count));
        if (!r->custom.groups) return -5;
        r->custom.count = rd.t.count;
        for (int g = 0; g < rd.t.count; ++g)
            for (int i = 0; i < rd.t.groups[g].count; ++i)
                if (TlStringListAppend(&r->custom.groups[g], rd.t.groups[g].items[i]) != 0) return -5;
    }
    rd.Word(L"SHOW_INSTRUCTIONS", cfg, kTlShowWords, 3, &r->showInstructions);
    if (rd.error) return rd.error;

    const wchar_t* tun = L"TUNING";
    wchar_t key[64];
    for (int a = 0; a < TL_AXES; ++a) {
        StringCchPrintfW(key, ARRAYSIZE(key), L"MOTION_LABEL_%d_POS", a + 1);
        rd.Text(key, tun, r->motionLabelPos[a], TL_LABEL - 1);
        StringCchPrintfW(key, ARRAYSIZE(key), L"MOTION_LABEL_%d_NEG", a + 1);
        rd.Text(key, tun, r->motionLabelNeg[a], TL_LABEL - 1);
        StringCchPrintfW(key, ARRAYSIZE(key), L"APP_MIN_%d", a + 1);
        rd.Real(key, tun, &r->appMin[a]);
        StringCchPrintfW(key, ARRAYSIZE(key), L"APP_MAX_%d", a + 1);
        rd.Real(key, tun, &r->appMax[a]);
    }
    if (rd.Get(L"SENSITIVITY_FACTORS", tun)) {
        // The count restarts so that the list in the text replaces the earlier one; items that are
        // no number are left out without a gap.
        r->sensitivityFactorCount = 0;
        for (int i = 0; i < rd.Items() && r->sensitivityFactorCount < TL_SPEED_STEPS; ++i) {
            double v;
            if (TlParseReal(rd.Item(i), &v)) r->sensitivityFactors[r->sensitivityFactorCount++] = (float)v;
        }
    }
    static const wchar_t* const kHpfm[6] = {L"HPFM_BEG_DFLT", L"HPFM_INT_DFLT", L"HPFM_EXP_DFLT",
                                            L"HPFM_BEG_USER", L"HPFM_INT_USER", L"HPFM_EXP_USER"};
    // The order of the keys matters: 0 to 2 are the default sets, 3 to 5 the user sets, and the
    // level picks one of the last three as filterBits. Bits beyond the 11 switches stay as in
    // TL_FILTER_DEFAULT.
    for (int i = 0; i < 6; ++i) r->hpfmBits[i] = rd.Switches(kHpfm[i], tun, TL_FILTER_DEFAULT, 11);
    r->filterBits = r->level == 1 ? r->hpfmBits[4] : r->level == 2 ? r->hpfmBits[5] : r->hpfmBits[3];
    if (!rd.StringList(L"HVP_SETS", tun, &r->hvpSets, true)) return -5;
    r->bitFieldDflt = rd.Switches(L"BIT_FIELD_DFLT", tun, 0, 32);
    r->bitFieldUser = rd.Switches(L"BIT_FIELD_USER", tun, 0, 32);
    if (rd.error) return rd.error;
    if (!ReadEntries(rd, L"BUTTON_MASKS", &r->buttonMasks, &r->buttonMaskCount, FillMask) ||
        !ReadEntries(rd, L"BUTTON_NUMBERS", &r->buttonNumbers, &r->buttonNumberCount, FillNumber) ||
        !ReadEntries(rd, L"BUTTON_CHARACTERS", &r->macros, &r->macroCount, FillMacro) ||
        !ReadEntries(rd, L"ANALOG_FUNCTIONS", &r->analogFunctions, &r->analogFunctionCount, FillAnalog))
        return rd.error ? rd.error : -5;
    for (int m = 0; m < r->macroCount; ++m)
        if (TlParseMacroEvents(&r->macros[m]) != 0) return -5;
    // The index refers to the arrays filled just above, so it is built once they are final; its
    // slots are released on leaving the function.
    Names names;
    if (!names.Build(r)) return -5;

    for (int row = 0; row < TL_ROWS; ++row) {
        wchar_t* position;
        const wchar_t* section = kTlRowSections[row];
        if (!TlFindSection(section, &position, rd.text)) {
            // Row 1 may also stand under ORBALON. A row whose section is not found is skipped and
            // is no error.
            if (row != 1 || !TlFindSection(L"ORBALON", &position, rd.text)) continue;
            section = L"ORBALON";
        }
        int result = ReadRow(rd, names, row, section);
        if (result) return result;
    }
    if (rd.error) return rd.error;
    // Runs last, since it tells by rowPresent which rows the text supplied.
    SynthesizeRows(r);
    return 0;
}

}  // namespace

// Returns 0 with the record filled. After a load error the record holds just its initial values;
// after a read error its contents are freed. A null record gives -1.
int TlReadConfigFile(TlConfig* record, const wchar_t* path) {
    if (!record) return -1;
    TlLogPath(L"OvUi:TlReadConfigFile: Reading file: %s\n", path);
    wchar_t* buffer;
    wchar_t* text;
    int loaded = TlLoadFile(path, &buffer, &text);
    if (loaded != 0) { TlInitConfig(record); return loaded; }
    // ReadText leaves the fields of missing optional keys alone, so the defaults have to be in
    // place first.
    TlInitConfig(record);
    // With the cache on, this notes where the main sections start, so the many key reads need not
    // scan the text from the top each time.
    TlCacheFile(text);
    int result;
    {
        Reader rd{record, text};
        result = ReadText(rd);
    }
    // Cached positions point into the text, which goes now.
    TlCacheClear();
    TlRelease(buffer);
    if (result != 0) TlFreeConfig(record);
    return result;
}
