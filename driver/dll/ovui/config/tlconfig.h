// The configuration record of one application (a ".scg" configuration file held in
// memory) with its device rows, the small list types that go with it, and the
// configuration file reader and writer. Results: 0 success, small negative numbers
// for failures (each function lists its own).
//
// Lifecycle and threads: a record is the caller's: TlNewConfig makes one on the
// configuration's allocator (tlalloc.h) and TlDeleteConfig ends it; a record of the
// caller's own gets TlInitConfig before first use. TlReadConfigFile fills it,
// TlFreeConfig releases what it owns. The functions keep
// no state of their own except the reader's file cache (TlEnableCache, TlDisableCache)
// and the log sink (tltext.h), both process-wide: one thread at a time (the UI layer's
// is the server's thread).
#pragma once
#include <stdint.h>
#include <wchar.h>

#define TL_ROWS 8
#define TL_AXES 6
#define TL_BUTTONS 32
#define TL_NULL_REGIONS 7      // six axes, then the button curve
#define TL_SENS_VALUES 7       // six axes, then the overall value
#define TL_CURVES 9            // TV, RV, MOTION_DATA_1..6, BUTTON_CURVE
#define TL_CP_POINTS 7
#define TL_CP_COLUMNS 5
#define TL_SPEED_STEPS 13
#define TL_TEXT 256
#define TL_LABEL 65
#define TL_NAME 32
#define TL_ANALOG_NAME 64
#define TL_MACRO_CHARS 8192
#define TL_FILTER_DEFAULT 0x7F8u

// Device rows (one per family of device models).
enum { TL_ROW_GLIMMON, TL_ROW_ORB4X, TL_ROW_ORB2, TL_ROW_ORB3, TL_ROW_TACTIMO,
       TL_ROW_ROAMETT, TL_ROW_ORB5, TL_ROW_HELMORA };

// What a button or a motion direction does.
enum { TL_UNDEFINED = -1, TL_MASK_FUNCTION = 0, TL_NUMBER_FUNCTION = 1, TL_MACRO = 2,
       TL_AXIS = 3, TL_ANALOG_FUNCTION = 4 };
enum { TL_ACTION_NONE = -1, TL_HOLD = 0, TL_SINGLE = 1, TL_REPEAT_FEATHERED = 2,
       TL_REPEAT_CONSTANT = 3, TL_ANALOG = 4 };
enum { TL_SHOW_FALSE = 0, TL_SHOW_TRUE = 1, TL_SHOW_NEVER = 2 };

// Filter bits of a filter bit field.
enum { TL_FILTER_DOMINANT = 1u << 0, TL_FILTER_HIGH_TRANS = 1u << 1, TL_FILTER_HIGH_ROT = 1u << 2,
       TL_FILTER_TRANSLATIONS = 1u << 3, TL_FILTER_ROTATIONS = 1u << 4, TL_FILTER_AXIS0 = 1u << 5 };

// count is the number of items; capacity the slots of the array behind them, which
// TlStringListAppend doubles when full (0: the array holds exactly count items).
typedef struct TlStringList {
    int count;
    wchar_t** items;
    int capacity;
} TlStringList;

typedef struct TlTokenList {
    int count;
    TlStringList* groups;
} TlTokenList;

typedef struct TlMaskFunction {
    wchar_t name[TL_NAME];
    wchar_t label[TL_NAME];
    uint32_t mask;
} TlMaskFunction;

typedef struct TlFunctionEntry {
    wchar_t name[TL_NAME];
    wchar_t label[TL_NAME];
    int number;
} TlFunctionEntry;

typedef struct TlAnalogFunction {
    wchar_t name[TL_ANALOG_NAME];
    wchar_t label[TL_ANALOG_NAME];
    int number;
} TlAnalogFunction;

// One event of a keyboard macro, copied as it is into the keyboard-macro event.
typedef struct TlMacroEvent {
    uint8_t kind;       // 0 header, 3 key release, 4 key press, 5 wait, 6..37 function 1..32
    uint8_t reserved[3];
    uint32_t value;
    uint32_t extra;
} TlMacroEvent;
static_assert(sizeof(TlMacroEvent) == 12, "TlMacroEvent is 12 bytes");

enum { TL_EVENT_HEADER = 0, TL_EVENT_KEY_UP = 3, TL_EVENT_KEY_DOWN = 4, TL_EVENT_WAIT = 5,
       TL_EVENT_FUNCTION1 = 6, TL_EVENT_FUNCTION32 = 37 };

typedef struct TlMacro {
    wchar_t name[TL_NAME];
    wchar_t label[TL_NAME];
    wchar_t characters[TL_MACRO_CHARS];
    TlMacroEvent* events;   // element 0 is the header; null when none
} TlMacro;

typedef struct TlAxisMap {
    wchar_t letters[7];
    uint8_t source[TL_AXES];  // 0..5, 255 invalid
    int negate[TL_AXES];
} TlAxisMap;

typedef struct TlMotionMap {
    int type;
    int index;
    int action;
    float rangeHigh;
    float rangeLow;
    float repeatRate;
    // run-time state of the macro and mouse output, never stored
    int fired;
    uint32_t nextTime;
    float smoothedRate;
} TlMotionMap;

typedef struct TlButtonMapEntry {
    int type;
    int index;
    int action;
    float repeatRate;
} TlButtonMapEntry;

typedef struct TlNullRegion {
    float negMin, negMax, posMin, posMax;
} TlNullRegion;

typedef struct TlControlPoints {
    float column[TL_CP_COLUMNS][9];
} TlControlPoints;

typedef struct TlCurvePoint { float x, y; } TlCurvePoint;
typedef struct TlCurveSegment { float x0, x1, slope, offset; } TlCurveSegment;

typedef struct TlCurve {
    int pointCount;
    TlCurvePoint* points;
    int segmentCount;
    TlCurveSegment* segments;
} TlCurve;

// Motion-map tables: positive and negative, factory and user.
enum { TL_MM_POS_DFLT = 0, TL_MM_NEG_DFLT = 1, TL_MM_POS_USER = 2, TL_MM_NEG_USER = 3, TL_MM_TABLES = 4 };

typedef struct TlConfig {
    int versionMajor, versionMinor;
    int appNumberMajor, appNumberMinor;
    int fileRevisionMajor, fileRevisionMinor;
    wchar_t applicationName[TL_TEXT];
    int owner;
    int platform;
    int level;
    int orientation;
    wchar_t driverType[TL_TEXT];
    int synthesizedRows;
    int hideFile;
    int twoDOnly;
    int macroMechanism;
    int appControlsButtons;
    int transportProtocol;
    wchar_t icon[TL_TEXT];
    TlStringList executables;
    TlStringList copyFiles;
    wchar_t* commandLine;
    TlTokenList custom;
    wchar_t tipsAndTricksUrl[TL_TEXT];
    wchar_t helpFile[TL_TEXT];
    int showInstructions;
    TlStringList instructions;
    wchar_t motionLabelPos[TL_AXES][TL_LABEL];
    wchar_t motionLabelNeg[TL_AXES][TL_LABEL];
    float appMin[TL_AXES];
    float appMax[TL_AXES];
    int sensitivityFactorCount;
    float sensitivityFactors[TL_SPEED_STEPS];
    uint32_t hpfmBits[6];     // BEG, INT, EXP factory; BEG, INT, EXP user
    uint32_t filterBits;
    TlStringList hvpSets;
    uint32_t bitFieldDflt, bitFieldUser;
    int buttonMaskCount;
    TlMaskFunction* buttonMasks;
    int buttonNumberCount;
    TlFunctionEntry* buttonNumbers;
    int macroCount;
    TlMacro* macros;
    int analogFunctionCount;
    TlAnalogFunction* analogFunctions;
    int rowPresent[TL_ROWS];
    TlAxisMap axisMapHrzDflt[TL_ROWS];
    TlAxisMap axisMapVrtDflt[TL_ROWS];
    TlAxisMap axisMapHrzUser[TL_ROWS];
    TlAxisMap axisMapVrtUser[TL_ROWS];
    TlAxisMap* currentAxisMap[TL_ROWS];
    int motionMapCount[TL_MM_TABLES][TL_ROWS][TL_AXES];
    TlMotionMap* motionMaps[TL_MM_TABLES][TL_ROWS][TL_AXES];
    TlMotionMap defaultMotionMap;
    TlButtonMapEntry buttonMapDflt[TL_ROWS][TL_BUTTONS];
    TlButtonMapEntry buttonMapUser[TL_ROWS][TL_BUTTONS];
    TlNullRegion nullRegionDflt[TL_ROWS][TL_NULL_REGIONS];
    TlNullRegion nullRegionUser[TL_ROWS][TL_NULL_REGIONS];
    float tuningScalars[TL_ROWS][TL_AXES];
    float sensBegDflt[TL_ROWS][TL_SENS_VALUES];
    float sensIntDflt[TL_ROWS][TL_SENS_VALUES];
    float sensExpDflt[TL_ROWS][TL_SENS_VALUES];
    float sensBegUser[TL_ROWS][TL_SENS_VALUES];
    float sensIntUser[TL_ROWS][TL_SENS_VALUES];
    float sensExpUser[TL_ROWS][TL_SENS_VALUES];
    float* currentSens[TL_ROWS];
    int samplingFrequency[TL_ROWS];
    int controlPointsComplete[TL_ROWS][TL_CURVES];
    TlControlPoints controlPoints[TL_ROWS][TL_CURVES];
    int curvePresent[TL_ROWS][TL_CURVES];
    int curveOwned[TL_ROWS][TL_CURVES];
    TlCurve curves[TL_ROWS][TL_CURVES];
} TlConfig;

// Words of the file and their numbers.
extern const wchar_t* const kTlOwnerWords[7];
extern const wchar_t* const kTlPlatformWords[4];
extern const wchar_t* const kTlLevelWords[3];
extern const wchar_t* const kTlOrientationWords[2];
extern const wchar_t* const kTlShowWords[3];
extern const wchar_t* const kTlRowSections[TL_ROWS];
extern const wchar_t* const kTlCurveKeys[TL_CURVES];
extern const wchar_t* const kTlControlPointKeys[TL_CURVES];
extern const wchar_t* const kTlDefaultTipsUrl;
extern const wchar_t* const kTlDefaultHelpFile;
extern const wchar_t* const kTlDefaultIcon;
int TlWordIndex(const wchar_t* const* words, int count, const wchar_t* word);  // -1 when absent

// Record lifecycle and lists.
TlConfig* TlNewConfig(void);              // initialised; null when out of memory
void TlDeleteConfig(TlConfig* record);    // what it owns, then the record (null: nothing)
void TlInitConfig(TlConfig* record);
void TlFreeConfig(TlConfig* record);
int TlDeleteMacro(TlConfig* record, int n);
int TlStringListAppend(TlStringList* list, const wchar_t* text);
int TlStringArrayAppend(wchar_t*** slot, TlStringList* list, const wchar_t* text);
void TlStringListFree(TlStringList* list);
void TlFreeStrings(int count, wchar_t** items);
void TlFreeCurve(TlCurve* curve);
void TlFreeMotionMapList(TlMotionMap* entries, int count);
void TlFreeTokenList(TlTokenList* tokens);
int TlTransportFromName(const wchar_t* word);
const wchar_t* TlTransportName(int number);
int TlParseMacroEvents(TlMacro* macro);
void TlAxisMapDecode(TlAxisMap* map, const wchar_t* text);
void TlAxisMapText(TlAxisMap* map);

// Reading.
int TlReadConfigFile(TlConfig* record, const wchar_t* path);
int TlGetSingleToken(const wchar_t* key, const wchar_t* section, const wchar_t* path, TlTokenList* tokens);
int TlGetKeyTokens(const wchar_t* key, const wchar_t* section, wchar_t* text, TlTokenList* tokens);
int TlFindSection(const wchar_t* name, wchar_t** position, wchar_t* text);
int TlFindKey(const wchar_t* key, wchar_t** position);
int TlParseValue(wchar_t** position, TlTokenList* tokens);
void TlUnquoteTokens(TlTokenList* tokens);
void TlCacheFile(wchar_t* text);
void TlEnableCache(void);
void TlDisableCache(void);
wchar_t* TlCacheLookup(const wchar_t* name);
void TlCacheAdd(const wchar_t* name, wchar_t* position);
void TlCacheClear(void);
int TlCacheCount(void);

// Writing.
int TlWriteConfigFile(TlConfig* record, const wchar_t* path);

// Splits a text at any of the delimiter characters; empty runs are no items.
class TlDelimitedList {
public:
    TlDelimitedList(const wchar_t* text, const wchar_t* delimiters);
    ~TlDelimitedList();
    TlDelimitedList(const TlDelimitedList&) = delete;
    TlDelimitedList& operator=(const TlDelimitedList&) = delete;
    int Count() const { return count_; }
    const wchar_t* Item(int n) const;
private:
    wchar_t* text_ = nullptr;
    wchar_t* delimiters_ = nullptr;
    int count_ = 0;
    wchar_t** items_ = nullptr;
};
