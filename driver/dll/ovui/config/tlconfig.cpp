// The configuration record: factory defaults, release, macro removal, list helpers
// and the transport table.
#include "tlconfig.h"
#include "tlalloc.h"
#include <string.h>

const wchar_t* const kTlOwnerWords[7] = {L"ORVANTEK", L"KORVEL", L"PELTRAXO", L"VENNSOR",
                                         L"MAROVIN", L"USER", L"OEM"};
const wchar_t* const kTlPlatformWords[4] = {L"DOS", L"WINDOWS", L"XWINDOWS", L"WINDOWS_NT"};
const wchar_t* const kTlLevelWords[3] = {L"BEGINNER", L"INTERMEDIATE", L"EXPERT"};
const wchar_t* const kTlOrientationWords[2] = {L"HORIZONTAL", L"VERTICAL"};
const wchar_t* const kTlShowWords[3] = {L"FALSE", L"TRUE", L"NEVER"};
// In the order of the TL_ROW_ numbers; a section's position here is its row index throughout the
// record.
const wchar_t* const kTlRowSections[TL_ROWS] = {L"GLIMMON", L"ORB4X", L"ORB2", L"ORB3",
                                                L"TACTIMO", L"ROAMETT", L"ORB5", L"HELMORA"};
const wchar_t* const kTlCurveKeys[TL_CURVES] = {L"TV", L"RV", L"MOTION_DATA_1", L"MOTION_DATA_2",
                                                L"MOTION_DATA_3", L"MOTION_DATA_4", L"MOTION_DATA_5",
                                                L"MOTION_DATA_6", L"BUTTON_CURVE"};
// Parallel to kTlCurveKeys: the same index names the curve and its control points.
const wchar_t* const kTlControlPointKeys[TL_CURVES] = {
    L"TV_CP", L"RV_CP", L"MOTION_DATA_1_CP", L"MOTION_DATA_2_CP", L"MOTION_DATA_3_CP",
    L"MOTION_DATA_4_CP", L"MOTION_DATA_5_CP", L"MOTION_DATA_6_CP", L"BUTTON_CURVE_CP"};
const wchar_t* const kTlDefaultTipsUrl = L"https://support.marovin.example/tarnvik/tips.htm";
const wchar_t* const kTlDefaultHelpFile = L"AnyApplicationHelp.htm";
const wchar_t* const kTlDefaultIcon = L"Default_Kvo_16x16.ico";

namespace {
struct TransportWord { const wchar_t* word; int number; };
// The numbers have gaps, so word and number are stored together instead of using the position.
const TransportWord kTransports[] = {
    {L"NO_TRANSPORT", 0}, {L"PXY_TRANSPORT", 5}, {L"VWM_TRANSPORT", 10}, {L"XCM_TRANSPORT", 20},
    {L"VC_TRANSPORT", 25}, {L"H80_TRANSPORT", 30}, {L"XCM_KEYBOARD", 40},
    {L"WIN32_KEYBOARD", 50}, {L"LPFK_TRANSPORT", 60}};

void SetMap(TlAxisMap* map, const wchar_t* letters) { TlAxisMapDecode(map, letters); }
}

int TlWordIndex(const wchar_t* const* words, int count, const wchar_t* word) {
    if (!word) return -1;
    for (int i = 0; i < count; ++i)
        if (wcscmp(words[i], word) == 0) return i;
    return -1;
}

// Overwrites every pointer without releasing it, so it is for a new record or one whose memory has
// just been released; on a filled record the lists would leak.
void TlInitConfig(TlConfig* r) {
    if (!r) return;
    memset(r, 0, sizeof(*r));
    r->owner = -1;
    r->platform = -1;
    r->showInstructions = TL_SHOW_NEVER;
    wcscpy(r->tipsAndTricksUrl, kTlDefaultTipsUrl);
    wcscpy(r->helpFile, kTlDefaultHelpFile);
    for (int a = 0; a < TL_AXES; ++a) { r->appMin[a] = -1.0f; r->appMax[a] = 1.0f; }
    for (int i = 0; i < 6; ++i) r->hpfmBits[i] = TL_FILTER_DEFAULT;
    r->filterBits = TL_FILTER_DEFAULT;
    // One entry inside the record stands for "no mapping of its own". All motion-map slots start
    // by pointing at it with a count of 1, so code that walks the lists needs no null test.
    r->defaultMotionMap.type = TL_AXIS;
    r->defaultMotionMap.action = TL_ACTION_NONE;
    r->defaultMotionMap.rangeHigh = 100.0f;
    for (int row = 0; row < TL_ROWS; ++row) {
        SetMap(&r->axisMapHrzDflt[row], L"XYZRUV");
        SetMap(&r->axisMapVrtDflt[row], L"XzYRvU");
        SetMap(&r->axisMapHrzUser[row], L"XYZRUV");
        SetMap(&r->axisMapVrtUser[row], L"XzYRvU");
        // This pointer, like currentSens and the default motion maps, points into the record
        // itself. A record copied byte by byte would still refer to the old one.
        r->currentAxisMap[row] = &r->axisMapHrzUser[row];
        for (int t = 0; t < TL_MM_TABLES; ++t)
            for (int a = 0; a < TL_AXES; ++a) {
                r->motionMapCount[t][row][a] = 1;
                r->motionMaps[t][row][a] = &r->defaultMotionMap;
            }
        for (int b = 0; b < TL_BUTTONS; ++b) {
            r->buttonMapDflt[row][b].type = TL_UNDEFINED;
            r->buttonMapUser[row][b].type = TL_UNDEFINED;
        }
        for (int n = 0; n < TL_NULL_REGIONS; ++n) {
            // The fields are negMin, negMax, posMin, posMax: the minimum is the bound nearer zero,
            // so the negative side runs from 0 to -1.
            TlNullRegion region = {0.0f, -1.0f, 0.0f, 1.0f};
            r->nullRegionDflt[row][n] = region;
            r->nullRegionUser[row][n] = region;
        }
        for (int a = 0; a < TL_AXES; ++a) r->tuningScalars[row][a] = 1.0f;
        for (int s = 0; s < TL_SENS_VALUES; ++s) {
            r->sensBegDflt[row][s] = r->sensIntDflt[row][s] = r->sensExpDflt[row][s] = 1.0f;
            r->sensBegUser[row][s] = r->sensIntUser[row][s] = r->sensExpUser[row][s] = 1.0f;
        }
        r->currentSens[row] = r->sensBegUser[row];
        r->samplingFrequency[row] = 14;
    }
}

void TlStringListFree(TlStringList* list) {
    if (!list) return;
    // Must come before the count is cleared, since the count tells how many strings to release.
    TlFreeStrings(list->count, list->items);
    list->count = 0;
    list->items = nullptr;
    list->capacity = 0;
}

// Items first, then the array that holds their pointers.
void TlFreeStrings(int count, wchar_t** items) {
    if (!items) return;
    for (int i = 0; i < count; ++i) TlRelease(items[i]);
    TlRelease(items);
}

// Each group owns its strings and array; the groups themselves are elements of one block, released
// last.
void TlFreeTokenList(TlTokenList* tokens) {
    if (!tokens) return;
    if (tokens->groups) {
        for (int g = 0; g < tokens->count; ++g) TlStringListFree(&tokens->groups[g]);
        TlRelease(tokens->groups);
    }
    tokens->groups = nullptr;
    tokens->count = 0;
}

void TlFreeCurve(TlCurve* curve) {
    if (!curve) return;
    if (curve->points) { TlRelease(curve->points); curve->points = nullptr; }
    curve->pointCount = 0;
    if (curve->segments) { TlRelease(curve->segments); curve->segments = nullptr; }
    curve->segmentCount = 0;
}

void TlFreeMotionMapList(TlMotionMap* entries, int count) {
    if (entries && count > 0) TlRelease(entries);
}

// Releases what the record owns but not the record, which may be the caller's own variable. Null
// pointers are passed on freely, as TlRelease ignores them.
void TlFreeConfig(TlConfig* r) {
    if (!r) return;
    TlStringListFree(&r->executables);
    TlStringListFree(&r->copyFiles);
    TlRelease(r->commandLine);
    r->commandLine = nullptr;
    TlFreeTokenList(&r->custom);
    TlStringListFree(&r->instructions);
    TlStringListFree(&r->hvpSets);
    TlRelease(r->buttonMasks);
    TlRelease(r->buttonNumbers);
    // The event blocks hang off the macros, so they go before the array.
    if (r->macros)
        for (int m = 0; m < r->macroCount; ++m) TlRelease(r->macros[m].events);
    TlRelease(r->macros);
    TlRelease(r->analogFunctions);
    static const int kTableOrder[TL_MM_TABLES] = {0, 2, 1, 3};
    for (int row = 0; row < TL_ROWS; ++row) {
        // Only curves flagged as owned are released; for others the points belong elsewhere, and
        // the initialisation at the end merely drops the pointers.
        for (int c = 0; c < TL_CURVES; ++c)
            if (r->curveOwned[row][c] == 1) TlFreeCurve(&r->curves[row][c]);
        for (int a = 0; a < TL_AXES; ++a)
            for (int t : kTableOrder) {
                TlMotionMap* list = r->motionMaps[t][row][a];
                // The default entry is a member of the record and was never allocated, so it must
                // not reach TlRelease.
                if (list != &r->defaultMotionMap)
                    TlFreeMotionMapList(list, r->motionMapCount[t][row][a]);
            }
    }
    // Puts back the default pointers and zero counts, so a second call finds nothing to release
    // and the record can be filled again.
    TlInitConfig(r);
}

TlConfig* TlNewConfig(void) {
    TlConfig* r = static_cast<TlConfig*>(TlAlloc(sizeof(TlConfig)));
    if (r) TlInitConfig(r);
    return r;
}

void TlDeleteConfig(TlConfig* r) {
    TlFreeConfig(r);
    TlRelease(r);
}

// Removes macro n and keeps the button and motion maps pointing at the right macros. Returns -1
// for no record, -2 for an index out of range, -3 for a missing array and -4 when out of memory.
int TlDeleteMacro(TlConfig* r, int n) {
    if (!r) return -1;
    if (n < 0 || n >= r->macroCount) return -2;
    if (!r->macros) return -3;
    TlMacro* shorter = nullptr;
    // The new array is made before anything changes, so a failure leaves the record as it was. For
    // the last macro no array is needed and the pointer becomes null.
    if (r->macroCount > 1) {
        shorter = static_cast<TlMacro*>(TlAlloc(sizeof(TlMacro) * (r->macroCount - 1)));
        if (!shorter) return -4;
    }
    // Entries of other types use index for something else and are left alone. With n = 2, an entry
    // for macro 2 becomes undefined, macro 5 becomes 4 and macro 1 stays.
    auto renumber = [n](int* type, int* index) {
        if (*type != TL_MACRO) return;
        if (*index == n) { *type = TL_UNDEFINED; *index = 0; }
        else if (*index > n) --*index;
    };
    for (int row = 0; row < TL_ROWS; ++row) {
        for (int b = 0; b < TL_BUTTONS; ++b) {
            renumber(&r->buttonMapDflt[row][b].type, &r->buttonMapDflt[row][b].index);
            renumber(&r->buttonMapUser[row][b].type, &r->buttonMapUser[row][b].index);
        }
        for (int t = 0; t < TL_MM_TABLES; ++t)
            for (int a = 0; a < TL_AXES; ++a) {
                TlMotionMap* list = r->motionMaps[t][row][a];
                // The shared default entry belongs to no single axis and is passed over.
                if (list == &r->defaultMotionMap) continue;
                for (int e = 0; e < r->motionMapCount[t][row][a]; ++e)
                    renumber(&list[e].type, &list[e].index);
            }
    }
    // Only the removed macro's events are released; those of the others move with their structures
    // into the new array.
    TlRelease(r->macros[n].events);
    if (shorter) {
        int k = 0;
        for (int m = 0; m < r->macroCount; ++m)
            if (m != n) shorter[k++] = r->macros[m];
    }
    TlRelease(r->macros);
    r->macros = shorter;
    r->macroCount -= 1;
    return 0;
}

// Appends a copy of text to the array at slot, counted by list. Returns -1, -2 or -3 for a null
// argument in that order, and -4 when out of memory, with array and count unchanged.
int TlStringArrayAppend(wchar_t*** slot, TlStringList* list, const wchar_t* text) {
    if (!slot) return -1;
    if (!list) return -2;
    if (!text) return -3;
    wchar_t* copy = TlStrDup(text);
    if (!copy) return -4;
    // The count grows by one; the list's own array doubles when it is full, so a list
    // built item by item costs time in proportion to its length.
    bool own = slot == &list->items;
    // The capacity describes the list's own array only. For any other slot, or a capacity of 0,
    // the array is taken to hold exactly count items, so the next append has to make a new one.
    int room = *slot && own && list->capacity > list->count ? list->capacity : list->count;
    if (!*slot || list->count >= room) {
        // The own array starts with 4 slots and doubles: the fifth item brings 8, the ninth 16.
        // Another array grows by a single slot.
        int capacity = !own ? list->count + 1 : list->count < 4 ? 4 : list->count * 2;
        wchar_t** grown = static_cast<wchar_t**>(TlAlloc(sizeof(wchar_t*) * (size_t)capacity));
        if (!grown) { TlRelease(copy); return -4; }
        // Only the pointers move; the strings stay where they are, so the old array alone is
        // released.
        if (*slot && list->count) memcpy(grown, *slot, sizeof(wchar_t*) * list->count);
        TlRelease(*slot);
        *slot = grown;
        if (own) list->capacity = capacity;
    }
    (*slot)[list->count] = copy;
    list->count += 1;
    return 0;
}

int TlStringListAppend(TlStringList* list, const wchar_t* text) {
    if (!list) return -1;
    return TlStringArrayAppend(&list->items, list, text);
}

int TlTransportFromName(const wchar_t* word) {
    if (!word) return -1;
    for (const TransportWord& t : kTransports)
        if (wcscmp(t.word, word) == 0) return t.number;
    return -1;
}

// A number that is not in the table gives NO_TRANSPORT, so the -1 of an unknown word does not come
// back as that word.
const wchar_t* TlTransportName(int number) {
    for (const TransportWord& t : kTransports)
        if (t.number == number) return t.word;
    return L"NO_TRANSPORT";
}

// Small letters mean a reversed axis. "XzY" gives sources 0, 2, 1, then 255 for the three places
// left, negate set for the second, and the letters "XzY---". A null text gives six dashes.
void TlAxisMapDecode(TlAxisMap* map, const wchar_t* text) {
    static const wchar_t kUpper[] = L"XYZRUV";
    static const wchar_t kLower[] = L"xyzruv";
    size_t length = text ? wcslen(text) : 0;
    for (int i = 0; i < TL_AXES; ++i) {
        wchar_t c = i < (int)length ? text[i] : L'-';
        map->source[i] = 255;
        map->negate[i] = 0;
        for (int s = 0; s < TL_AXES; ++s) {
            if (c == kUpper[s]) { map->source[i] = (uint8_t)s; break; }
            if (c == kLower[s]) { map->source[i] = (uint8_t)s; map->negate[i] = 1; break; }
        }
        map->letters[i] = map->source[i] == 255 ? L'-' : c;
    }
    map->letters[TL_AXES] = 0;
}

// The way back from TlAxisMapDecode: call it after changing source or negate so that the letters
// agree again.
void TlAxisMapText(TlAxisMap* map) {
    static const wchar_t kUpper[] = L"XYZRUV";
    static const wchar_t kLower[] = L"xyzruv";
    for (int i = 0; i < TL_AXES; ++i) {
        uint8_t s = map->source[i];
        map->letters[i] = s >= TL_AXES ? L'-' : (map->negate[i] ? kLower[s] : kUpper[s]);
    }
    map->letters[TL_AXES] = 0;
}

// Event text of a keyboard macro: "+code[:data]" press, "-code[:data]" release,
// "!length" wait, "fN:value" function event N; "[" ends the text.
int TlParseMacroEvents(TlMacro* macro) {
    if (!macro) return -1;
    // The old events go first, so after a failed allocation the macro has none and not a list that
    // no longer matches its text.
    TlRelease(macro->events);
    macro->events = nullptr;
    const wchar_t* text = macro->characters;
    // Every event starts with one of these characters, so their number is an upper limit for the
    // events. The array gets that many slots, one for the header and one to spare.
    size_t markers = 0;
    for (const wchar_t* p = text; *p; ++p)
        if (*p == L'[' || *p == L'+' || *p == L'-' || *p == L'!' || *p == L'f' || *p == L'F') ++markers;
    TlMacroEvent* events = static_cast<TlMacroEvent*>(TlAlloc(sizeof(TlMacroEvent) * (markers + 2)));
    if (!events) return -2;
    auto digit = [](wchar_t c) { return c >= L'0' && c <= L'9'; };
    auto number = [&](const wchar_t*& p) {
        uint32_t v = 0;
        while (digit(*p)) { v = v * 10 + (uint32_t)(*p - L'0'); ++p; }
        return v;
    };
    size_t taken = 0;
    const wchar_t* p = text;
    while (*p && taken < markers) {
        wchar_t c = *p;
        if (c == L'[') break;
        // A marker without a digit behind it is no event and is skipped like any other character.
        if ((c == L'+' || c == L'-' || c == L'!' || c == L'f' || c == L'F') && digit(p[1])) {
            ++p;
            uint32_t first = number(p);
            uint32_t second = 0;
            bool hasSecond = false;
            if (*p == L':' && digit(p[1])) { ++p; second = number(p); hasSecond = true; }
            TlMacroEvent e = {};
            bool keep = true;
            if (c == L'+' || c == L'-') {
                e.kind = c == L'+' ? TL_EVENT_KEY_DOWN : TL_EVENT_KEY_UP;
                e.value = first;
                e.extra = hasSecond ? second : 0;
            } else if (c == L'!') {
                e.kind = TL_EVENT_WAIT;
                e.value = first;
            } else if (first >= 1 && first <= 32) {
                e.kind = (uint8_t)(first + 5);
                e.value = second;
            } else {
                keep = false;
            }
            // Counts dropped events as well, such as f0 or f33, so the loop ends by the marker
            // count in any case.
            ++taken;
            // The header's value is the number of events so far, which also gives the next free
            // slot. "+65!100-65" fills slots 1 to 3 with press 65, wait 100 and release 65, and
            // the header ends at 3.
            if (keep) events[1 + events[0].value++] = e;
            continue;
        }
        ++p;
    }
    macro->events = events;
    return 0;
}
