// Writing a configuration record as a configuration file. The text is built in memory
// and written to a new file beside the target, which replaces the old file only when
// every write succeeded.
#include "tltext.h"
#include "tlalloc.h"
#include <windows.h>
#include <string.h>
#include <math.h>

namespace {

// A growing text buffer with chained writers. A failed allocation is remembered and turns every
// later append into a no-op, so callers write everything first and check ok() once. The text is
// not terminated: data() must be used together with size(), and it belongs to this object.
class Out {
public:
    ~Out() { TlRelease(data_); }
    bool ok() const { return ok_; }
    const wchar_t* data() const { return data_; }
    size_t size() const { return size_; }

    // The text must not be null here; Escaped and Quoted take null as empty text.
    Out& S(const wchar_t* text) {
        Append(text, wcslen(text));
        return *this;
    }
    Out& C(wchar_t c) { Append(&c, 1); return *this; }
    Out& Text(const wchar_t* text, size_t n) { Append(text, n); return *this; }
    Out& Int(long long v) {
        wchar_t buffer[24];
        int n = 0;
        // Negating the lowest long long would overflow, so 1 is added before the negation and
        // again afterwards as unsigned: -5 becomes 4, then 5.
        unsigned long long u = v < 0 ? (unsigned long long)(-(v + 1)) + 1 : (unsigned long long)v;
        do { buffer[n++] = (wchar_t)(L'0' + u % 10); u /= 10; } while (u);
        if (v < 0) C(L'-');
        while (n) C(buffer[--n]);
        return *this;
    }
    Out& Hex(uint32_t v) {
        static const wchar_t kDigits[] = L"0123456789abcdef";
        wchar_t buffer[8];
        int n = 0;
        // Digits come out lowest first and are sent backwards. The do loop makes a zero mask
        // "0x0", because TlParseHexMask rejects a prefix without digits.
        do { buffer[n++] = kDigits[v & 15]; v >>= 4; } while (v);
        S(L"0x");
        while (n) C(buffer[--n]);
        return *this;
    }
    // A real with a fixed number of decimals and a point, whatever the user's locale, as
    // the C runtime's "%.2f" and "%.6f" write it: a large value with all its digits (an
    // infinity as 2^128, which reads back as one), a negative zero with its sign.
    Out& Fixed(float value, int decimals) {
        double v = value;
        // Only a NaN differs from itself; it is written as 0, since the number parser knows no
        // word for it.
        if (v != v) v = 0.0;
        // The sign is taken from the sign bit and the rest works on the absolute value, so -0.25
        // keeps its minus although its whole part is 0.
        if (signbit(v)) C(L'-');
        double a = fabs(v);
        if (a >= 16777216.0) {
            // A float this large is a whole number.
            Whole(a);
            C(L'.');
            for (int i = 0; i < decimals; ++i) C(L'0');
            return *this;
        }
        // Only 2 and 6 decimals are supported: any other count would be paired with the scale of
        // 100 and give wrong digits.
        double scale = decimals == 6 ? 1e6 : 100.0;
        // Rounds to a whole number of the smallest written unit before splitting, so a carry
        // reaches the whole part: 1.999 with 2 decimals is 200 units, which gives "2.00". A half
        // goes up: 0.125 is 13 units, "0.13".
        unsigned long long units = (unsigned long long)floor(a * scale + 0.5);
        unsigned long long whole = units / (unsigned long long)scale;
        unsigned long long frac = units % (unsigned long long)scale;
        Int((long long)whole);
        C(L'.');
        wchar_t digits[8];
        // Filled from the right so that leading zeros of the fraction stay: 5 units of a hundredth
        // become "05".
        for (int i = decimals - 1; i >= 0; --i) { digits[i] = (wchar_t)(L'0' + frac % 10); frac /= 10; }
        Append(digits, decimals);
        return *this;
    }
    // Text in double quotes with the file's escapes: a backslash before each character
    // that means something in a list, and line breaks as "\n" and "\r".
    Out& Quoted(const wchar_t* text) {
        C(L'"');
        Escaped(text);
        return C(L'"');
    }
    Out& Escaped(const wchar_t* text) {
        // Null is written as an empty text. The output has no raw quote, comma, bracket, brace or
        // line break left: A,B becomes A\,B.
        for (const wchar_t* p = text ? text : L""; *p; ++p) {
            switch (*p) {
            case L'"': case L',': case L'[': case L'\\': case L']': case L'{': case L'}':
                C(L'\\'); C(*p); break;
            case L'\n': S(L"\\n"); break;
            case L'\r': S(L"\\r"); break;
            default: C(*p);
            }
        }
        return *this;
    }
private:
    // The decimal digits of a whole number of at least 2^24 (an infinity: 2^128).
    void Whole(double a) {
        // Below 2^62 the value fits a long long, and Int can write it directly.
        const double kTwoTo62 = 4611686018427387904.0;
        if (a < kTwoTo62) {
            Int((long long)a);
            return;
        }
        // mantissa * 2^shift with the mantissa below 2^63, in base 10^9 digits (five hold
        // 2^128), least significant first.
        int exponent = 0;
        // These starting values are the ones for infinity: 2^62 * 2^66 = 2^128.
        unsigned long long mantissa = 1ULL << 62;
        int shift = 66;
        if (!isinf(a)) {
            // frexp gives a fraction from 0.5 up to 1, so the mantissa lies from 2^62 up to 2^63
            // and holds the value exactly. As a is at least 2^62, the exponent is at least 63 and
            // the shift is never negative.
            mantissa = (unsigned long long)ldexp(frexp(a, &exponent), 63);
            shift = exponent - 63;
        }
        uint32_t limbs[6] = {(uint32_t)(mantissa % 1000000000ULL), (uint32_t)(mantissa / 1000000000ULL % 1000000000ULL),
                             (uint32_t)(mantissa / 1000000000000000000ULL), 0, 0, 0};
        // Each pass doubles the whole number. A limb stays below 10^9, so twice the limb plus the
        // carry is at most 1999999999, which fits 32 bits, and the carry is 0 or 1.
        for (int i = 0; i < shift; ++i) {
            uint32_t carry = 0;
            for (uint32_t& limb : limbs) {
                uint32_t doubled = limb * 2 + carry;
                carry = doubled >= 1000000000u;
                limb = doubled - (carry ? 1000000000u : 0u);
            }
        }
        // The highest limb in use is written without leading zeros, the ones below it padded to
        // nine digits. 2^62 is held as 4, 611686018 and 427387904 and is written in that order.
        int top = 5;
        while (top > 0 && !limbs[top]) --top;
        Int(limbs[top]);
        for (int i = top - 1; i >= 0; --i) {
            wchar_t digits[9];
            uint32_t limb = limbs[i];
            for (int d = 8; d >= 0; --d) { digits[d] = (wchar_t)(L'0' + limb % 10); limb /= 10; }
            Append(digits, 9);
        }
    }
    // All output ends up here. The spare unit in the size test makes even an empty first append
    // allocate, so data_ is not null when memcpy runs.
    void Append(const wchar_t* text, size_t n) {
        if (!ok_) return;
        if (size_ + n + 1 > capacity_) {
            size_t capacity = capacity_ ? capacity_ * 2 : 65536;
            while (capacity < size_ + n + 1) capacity *= 2;
            wchar_t* grown = static_cast<wchar_t*>(TlAlloc(capacity * sizeof(wchar_t)));
            // The old buffer stays in place on failure, and the destructor releases it.
            if (!grown) { ok_ = false; return; }
            if (size_) memcpy(grown, data_, size_ * sizeof(wchar_t));
            TlRelease(data_);
            data_ = grown;
            capacity_ = capacity;
        }
        memcpy(data_ + size_, text, n * sizeof(wchar_t));
        size_ += n;
    }
    wchar_t* data_ = nullptr;
    size_t size_ = 0, capacity_ = 0;
    bool ok_ = true;
};

// The blank in " ON" makes both words three characters wide, so the columns of switches line up.
const wchar_t* OnOff(uint32_t bits, int bit) { return (bits >> bit) & 1 ? L" ON" : L"OFF"; }

// The name of the function or macro an entry refers to; names are written unquoted.
const wchar_t* EntryName(const TlConfig* r, int type, int index) {
    // The index is checked against the table that the type selects. Null covers both a bad index
    // and a type without a name, and the callers then write UNDEFINED or AXIS instead of a name.
    switch (type) {
    case TL_MASK_FUNCTION: return index >= 0 && index < r->buttonMaskCount ? r->buttonMasks[index].name : nullptr;
    case TL_NUMBER_FUNCTION: return index >= 0 && index < r->buttonNumberCount ? r->buttonNumbers[index].name : nullptr;
    case TL_MACRO: return index >= 0 && index < r->macroCount ? r->macros[index].name : nullptr;
    default: return nullptr;
    }
}

// Whether a name written without quotes reads back as the same name: the reader turns an
// unquoted item into upper case and trims the white space around it, and an escaped line
// break ("\n") is the letter N there; an empty item it drops.
bool ReadsBackUnquoted(const wchar_t* name) {
    size_t n = wcslen(name);
    if (n == 0 || TlIsSpace(name[0]) || TlIsSpace(name[n - 1])) return false;
    for (size_t i = 0; i < n; ++i) {
        wchar_t c = name[i];
        if (c == L'\n' || c == L'\r') return false;
        // Upper-cases one character at a time with the Windows rules. "MY PAN" passes, since an
        // inner blank is kept, while "Pan" fails at its second letter and has to be quoted.
        CharUpperBuffW(&c, 1);
        if (c != name[i]) return false;
    }
    return true;
}

// A function or macro name: unquoted as the format writes names, with a character that
// would end the item escaped; quoted when only so it reads back the same.
void Name(Out& o, const wchar_t* name) {
    // PAN,1 is written as PAN\,1 without quotes, and Pan as "Pan" with them.
    if (ReadsBackUnquoted(name)) o.Escaped(name);
    else o.Quoted(name);
}

void Head(Out& o) {
    static const wchar_t* const kDays[] = {L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"};
    static const wchar_t* const kMonths[] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                             L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
    SYSTEMTIME utc, local;
    GetSystemTime(&utc);
    GetLocalTime(&local);
    // The byte-order mark must be the very first unit: TlLoadFile skips one unit without looking
    // at it, so without the mark the first real character would be lost.
    o.C(0xFEFF).S(L";\n");
    o.S(L"; Tarnvik application configuration file, copyright ").Int(utc.wYear).C(L'-').Int(utc.wYear + 1).S(L"\n");
    o.S(L";\n; This file created by TlWriteConfigFile on: ");
    // Two digits with a leading zero; v must be from 0 to 99.
    auto two = [&](int v) { o.C((wchar_t)(L'0' + v / 10)).C((wchar_t)(L'0' + v % 10)); };
    // wMonth counts from 1, so adding 11 and taking the remainder by 12 maps January to 0 and
    // December to 11. The remainders also keep both indexes inside their tables.
    o.S(kDays[local.wDayOfWeek % 7]).C(L' ').S(kMonths[(local.wMonth + 11) % 12]).C(L' ');
    // A day below 10 gets a blank in front, which keeps the stamp at a fixed width.
    if (local.wDay < 10) o.C(L' ').Int(local.wDay); else o.Int(local.wDay);
    o.C(L' ');
    two(local.wHour); o.C(L':'); two(local.wMinute); o.C(L':'); two(local.wSecond);
    o.C(L' ').Int(local.wYear).S(L"\n");
    o.S(L";\n\n");
}

void MotionEntry(Out& o, const TlConfig* r, const TlMotionMap& e, bool inList) {
    const wchar_t* indent = inList ? L"   " : L"";
    const wchar_t* name = EntryName(r, e.type, e.index);
    // Must come before the general test below, which would turn a named entry without an action
    // into UNDEFINED and lose the name.
    if (name && e.type != TL_ANALOG_FUNCTION && e.action == TL_ACTION_NONE) {
        // A word that is no action: the reader gives the entry back without one.
        o.S(indent).S(L"{ ");
        Name(o, name);
        o.S(L", NONE }");
        return;
    }
    // Entries that cannot be written as a name with an action shrink to a single word. An analog
    // function becomes AXIS; a function or macro whose name or action does not resolve becomes
    // UNDEFINED.
    if (e.type == TL_UNDEFINED || e.type == TL_AXIS || e.type == TL_ANALOG_FUNCTION || !name ||
        e.action < TL_HOLD || e.action > TL_ANALOG) {
        const wchar_t* word = e.type == TL_UNDEFINED ? L"UNDEFINED" : L"AXIS";
        if (e.type != TL_UNDEFINED && e.type != TL_AXIS && e.type != TL_ANALOG_FUNCTION) word = L"UNDEFINED";
        // In a list the word needs its own braces, while as the only value of a key it stands
        // bare.
        if (inList) o.S(indent).S(L"{ ").S(word).S(L" }");
        else o.S(word);
        return;
    }
    o.S(indent).S(L"{ ");
    Name(o, name);
    // Holds and single presses have two numbers, the range; the other kinds add the repeat rate as
    // a third, for example { ZOOM, ANALOG, 0.25, 1.00, 0.50 }. Their order is low, high, rate.
    switch (e.action) {
    case TL_HOLD:
    case TL_SINGLE:
        o.S(e.action == TL_HOLD ? L", HOLD, " : L", SINGLE, ").Fixed(e.rangeLow, 2).S(L", ").Fixed(e.rangeHigh, 2);
        break;
    case TL_REPEAT_FEATHERED:
        // The range is kept for every kind of entry, so that it survives a round trip.
        o.S(L", REPEAT_FEATHERED, ").Fixed(e.rangeLow, 2).S(L", ").Fixed(e.rangeHigh, 2).S(L", ").Fixed(e.repeatRate, 2);
        break;
    case TL_REPEAT_CONSTANT:
    case TL_ANALOG:
        o.S(e.action == TL_ANALOG ? L", ANALOG, " : L", REPEAT_CONSTANT, ").Fixed(e.rangeLow, 2).S(L", ").Fixed(e.rangeHigh, 2).S(L", ").Fixed(e.repeatRate, 2);
        break;
    }
    o.S(L" }");
}

void MotionMap(Out& o, const wchar_t* key, const TlMotionMap* entries, int count, const TlConfig* r) {
    o.S(key).S(L" = ");
    // Two or more entries need the outer braces of a list, with one entry to a line. A single
    // entry goes on the key's line, and an empty map is written as AXIS without touching the
    // entries.
    if (count >= 2) {
        o.S(L"\n   {\n");
        for (int i = 0; i < count; ++i) {
            MotionEntry(o, r, entries[i], true);
            o.S(i + 1 < count ? L",\n" : L"\n");
        }
        o.S(L"   }\n");
    } else if (count == 1) {
        MotionEntry(o, r, entries[0], false);
        o.S(L"\n");
    } else {
        o.S(L"AXIS\n");
    }
}

// One event as event text into text (room for 24 characters); its length, 0 for a kind
// that is not written. Compact text leaves out what reads back the same without it: the
// blank before the event and a function event's ":0".
size_t EventText(const TlMacroEvent& e, bool compact, wchar_t* text) {
    // The longest event is a key event with two ten-digit numbers: blank, sign, 10 digits, colon
    // and 10 digits make 23 characters, within the 24 the caller provides. No terminator is
    // written.
    wchar_t* p = text;
    auto number = [&p](uint32_t v) {
        wchar_t digits[10];
        int n = 0;
        do { digits[n++] = (wchar_t)(L'0' + v % 10); v /= 10; } while (v);
        while (n) *p++ = digits[--n];
    };
    if (!compact) *p++ = L' ';
    if (e.kind == TL_EVENT_KEY_DOWN || e.kind == TL_EVENT_KEY_UP) {
        *p++ = e.kind == TL_EVENT_KEY_DOWN ? L'+' : L'-';
        number(e.value);
        // The second number is optional and is left out when it is 0.
        if (e.extra) { *p++ = L':'; number(e.extra); }
    } else if (e.kind == TL_EVENT_WAIT) {
        *p++ = L'!';
        number(e.value);
    } else if (e.kind >= TL_EVENT_FUNCTION1 && e.kind <= TL_EVENT_FUNCTION32) {
        *p++ = L'f';
        // The number written is the kind minus 5, which ties the file format to the numeric values
        // of the TL_EVENT_ constants: renumbering them would change what is written.
        number(e.kind - 5);
        if (!compact || e.value) { *p++ = L':'; number(e.value); }
    } else {
        // A blank may already be in the buffer, but the length of 0 makes the caller drop it.
        return 0;
    }
    return (size_t)(p - text);
}

// A macro's events in double quotes; in the compact form when the usual one would be
// longer than the text the reader keeps of a macro.
void MacroEvents(Out& o, const TlMacroEvent* events) {
    o.C(L'"');
    // The first element is a header whose value is the number of events after it, so events run
    // from 1 up to and including that value. Without events or a header the macro is written as an
    // empty pair of quotes.
    if (events && events[0].kind == TL_EVENT_HEADER) {
        wchar_t text[24];
        size_t length = 0;
        // First pass only measures the usual form; text is scratch space and gets overwritten by
        // each event.
        for (uint32_t i = 1; i <= events[0].value; ++i) length += EventText(events[i], false, text);
        bool compact = length > TL_MACRO_CHARS - 1;
        // Second pass writes. Text receives the pointer and reads the characters only after
        // EventText has filled them, whatever the order of the arguments. No escaping is needed,
        // as event text consists of digits, blanks and the characters + - ! : f.
        for (uint32_t i = 1; i <= events[0].value; ++i) o.Text(text, EventText(events[i], compact, text));
    }
    o.C(L'"');
}

void ButtonLine(Out& o, const wchar_t* key, const TlConfig* r, const TlButtonMapEntry& e) {
    const wchar_t* name = EntryName(r, e.type, e.index);
    // A button can only hold, press once or repeat at a constant rate. Another action, or a name
    // that does not resolve, is written as UNDEFINED, so the key is there in any case.
    if (e.type == TL_UNDEFINED || !name ||
        (e.action != TL_HOLD && e.action != TL_SINGLE && e.action != TL_REPEAT_CONSTANT)) {
        o.S(key).S(L" = UNDEFINED\n");
        return;
    }
    o.S(key).S(L" = { ");
    Name(o, name);
    if (e.action == TL_REPEAT_CONSTANT) o.S(L", REPEAT_CONSTANT, ").Fixed(e.repeatRate, 2).S(L" }\n");
    else o.S(e.action == TL_HOLD ? L", HOLD }\n" : L", SINGLE }\n");
}

void Switches(Out& o, const wchar_t* key, uint32_t bits) {
    o.S(key).S(L" = {");
    // Bit 0 comes first. The eleven switches follow the order of the heading that Build writes
    // above them, from "high axis" to "v".
    for (int i = 0; i < 11; ++i) o.S(i ? L", " : L" ").S(OnOff(bits, i));
    o.S(L" }\n");
}

// Writes the sections in file order from the record. Nothing is checked on the way, because Out
// remembers a failure and the caller asks for it at the end. The record is not const, since
// TlAxisMapText is run on its axis maps.
void Build(Out& o, TlConfig* r) {
    Head(o);
    o.S(L"[VERSION]\n");
    // The caller has already set these fields to the version of the format being written.
    o.S(L"VERSION = ").Int(r->versionMajor).C(L'.').Int(r->versionMinor).S(L"\n");
    o.S(L"APPLICATION_NUMBER = ").Int(r->appNumberMajor).C(L'.').Int(r->appNumberMinor).S(L"\n");
    o.S(L"FILE_REVISION_NUMBER = ").Int(r->fileRevisionMajor).C(L'.').Int(r->fileRevisionMinor).S(L"\n\n");

    o.S(L"[IDENTIFICATION]\n");
    o.S(L"APPLICATION_NAME = ").Quoted(r->applicationName).S(L"\n");
    // An index outside its word table falls back to a fixed entry here and in the next three
    // lines, so a bad value in the record cannot read past the table.
    o.S(L"OWNER = ").S(kTlOwnerWords[r->owner >= 0 && r->owner < 7 ? r->owner : 5]).S(L"\n");
    o.S(L"PLATFORM = ").S(kTlPlatformWords[r->platform >= 0 && r->platform < 4 ? r->platform : 1]).S(L"\n");
    o.S(L"LEVEL = ").S(kTlLevelWords[r->level >= 0 && r->level < 3 ? r->level : 0]).S(L"\n");
    o.S(L"ORIENTATION = ").S(kTlOrientationWords[r->orientation == 1 ? 1 : 0]).S(L"\n");
    o.S(L"DRIVER_TYPE = ").Quoted(r->driverType).S(L"\n\n");

    auto tf = [](int v) { return v ? L"TRUE" : L"FALSE"; };
    o.S(L"[CONFIGURATION]\n");
    o.S(L"HIDE_FILE = ").S(tf(r->hideFile)).S(L"\n");
    o.S(L"2D_ONLY = ").S(tf(r->twoDOnly)).S(L"\n");
    o.S(L"MACRO_MECHANISM = ").Int(r->macroMechanism).S(L"\n");
    o.S(L"APP_CONTROLS_BUTTONS = ").S(tf(r->appControlsButtons)).S(L"\n");
    // -1 stands for a word the table lacks: any such word reads back as -1.
    o.S(L"TRANSPORT_PROTOCOL = ")
        .S(r->transportProtocol == -1 ? L"UNKNOWN_TRANSPORT" : TlTransportName(r->transportProtocol))
        .S(L"\n");
    o.S(L"ICON = ").Quoted(r->icon).S(L"\n");
    o.S(L"TIPS_AND_TRICKS_URL = ").Quoted(r->tipsAndTricksUrl).S(L"\n");
    o.S(L"KVO_HELP = ").Quoted(r->helpFile).S(L"\n");
    o.S(L"EXECUTABLES = {");
    for (int i = 0; i < r->executables.count; ++i) o.S(i ? L", " : L" ").Quoted(r->executables.items[i]);
    o.S(L" }\n");
    o.S(L"COPY_FILES =\n   {");
    for (int i = 0; i < r->copyFiles.count; ++i) {
        // Two names to a line: an odd index continues the line, an even one starts a new line.
        // Three files give a line of two and a line of one.
        o.S(i == 0 ? L"\n   " : (i & 1) ? L", " : L",\n   ").Quoted(r->copyFiles.items[i]);
    }
    o.S(L"\n   }\n\n");
    if (r->commandLine) o.S(L"COMMAND_LINE = ").Quoted(r->commandLine).S(L"\n");
    else o.S(L"COMMAND_LINE = \"\"\n");
    o.S(L"CUSTOM =\n   {\n");
    // A list of lists: each group has its own braces, and the comma after a group is left out for
    // the last one.
    for (int g = 0; g < r->custom.count; ++g) {
        o.S(L"   {");
        for (int i = 0; i < r->custom.groups[g].count; ++i) o.S(i ? L", " : L" ").Quoted(r->custom.groups[g].items[i]);
        o.S(g + 1 < r->custom.count ? L" },\n" : L" }\n");
    }
    o.S(L"   }\n\n");
    o.S(L"SHOW_INSTRUCTIONS = ").S(kTlShowWords[r->showInstructions >= 0 && r->showInstructions < 3 ? r->showInstructions : 2]).S(L"\n");
    o.S(L"INSTRUCTIONS =\n   {");
    for (int i = 0; i < r->instructions.count; ++i) o.S(i ? L",\n   " : L"\n   ").Quoted(r->instructions.items[i]);
    o.S(L"\n   }\n\n");

    o.S(L"[TUNING]\n; Motion Labels\n");
    // Axes count from 0 in the record and from 1 in the keys: index 0 becomes MOTION_LABEL_1_POS
    // and MOTION_LABEL_1_NEG.
    for (int a = 0; a < TL_AXES; ++a) {
        o.S(L"MOTION_LABEL_").Int(a + 1).S(L"_POS = ").Quoted(r->motionLabelPos[a]).S(L"\n");
        o.S(L"MOTION_LABEL_").Int(a + 1).S(L"_NEG = ").Quoted(r->motionLabelNeg[a]).S(L"\n");
    }
    o.S(L"\n; Application Minimum and Maximum values\n");
    for (int a = 0; a < TL_AXES; ++a) {
        o.S(L"APP_MIN_").Int(a + 1).S(L" = ").Fixed(r->appMin[a], 2).S(L"\n");
        o.S(L"APP_MAX_").Int(a + 1).S(L" = ").Fixed(r->appMax[a], 2).S(L"\n");
    }
    o.S(L"\n");
    // With no factors the key is left out altogether instead of being written with an empty list.
    if (r->sensitivityFactorCount > 0) {
        o.S(L"; Overall Sensitivity Scale Factors (13)\nSENSITIVITY_FACTORS = {");
        // The count is capped at TL_SPEED_STEPS, so a larger count in the record does not lead to
        // reads beyond that many factors.
        int n = r->sensitivityFactorCount < TL_SPEED_STEPS ? r->sensitivityFactorCount : TL_SPEED_STEPS;
        for (int i = 0; i < n; ++i) { o.C(L' ').Fixed(r->sensitivityFactors[i], 2); if (i + 1 < n) o.C(L','); }
        o.S(L" }\n\n");
    }
    o.S(L"; High Pass Filters and Axis Filters\n");
    o.S(L"; { high axis, high trans, high rot, tran on, rot on, x, y, z, r, u, v }\n");
    static const wchar_t* const kHpfm[6] = {L"HPFM_BEG_DFLT", L"HPFM_INT_DFLT", L"HPFM_EXP_DFLT",
                                            L"HPFM_BEG_USER", L"HPFM_INT_USER", L"HPFM_EXP_USER"};
    for (int i = 0; i < 6; ++i) {
        if (i == 3) o.S(L"\n");
        Switches(o, kHpfm[i], r->hpfmBits[i]);
    }
    o.S(L"\n");
    if (r->hvpSets.count > 0) {
        o.S(L"HVP_SETS = { ");
        for (int i = 0; i < r->hvpSets.count; ++i) { if (i) o.S(L", "); o.Quoted(r->hvpSets.items[i]); }
        o.S(L" }\n\n");
    }
    o.S(L"; Custom Bit Fields\n");
    for (int f = 0; f < 2; ++f) {
        uint32_t bits = f ? r->bitFieldUser : r->bitFieldDflt;
        o.S(f ? L"BIT_FIELD_USER" : L"BIT_FIELD_DFLT").S(L" = {");
        for (int line = 0; line < 4; ++line) {
            if (line) o.S(L"                  ");
            for (int b = 0; b < 8; ++b) o.C(L' ').S(OnOff(bits, line * 8 + b)).S(b < 7 ? L"," : line < 3 ? L",\n" : L" }\n\n");
        }
    }
    // The three tables that follow define the names which the motion and button entries of the
    // later sections refer to. EntryName looks them up in the same arrays, so both places write
    // the same spelling.
    o.S(L"; Button Functions\nBUTTON_MASKS =\n   {");
    for (int i = 0; i < r->buttonMaskCount; ++i) {
        o.S(i ? L",\n   { " : L"\n   { ");
        Name(o, r->buttonMasks[i].name);
        o.S(L", ").Quoted(r->buttonMasks[i].label).S(L", ").Hex(r->buttonMasks[i].mask).S(L" }");
    }
    o.S(L"\n   }\n\nBUTTON_NUMBERS =\n   {");
    for (int i = 0; i < r->buttonNumberCount; ++i) {
        o.S(i ? L",\n   { " : L"\n   { ");
        Name(o, r->buttonNumbers[i].name);
        o.S(L", ").Quoted(r->buttonNumbers[i].label).S(L", ").Int(r->buttonNumbers[i].number).S(L" }");
    }
    o.S(L"\n   }\n\nBUTTON_CHARACTERS =\n   {");
    for (int i = 0; i < r->macroCount; ++i) {
        o.S(i ? L",\n   { " : L"\n   { ");
        Name(o, r->macros[i].name);
        o.S(L", ").Quoted(r->macros[i].label).S(L", ");
        MacroEvents(o, r->macros[i].events);
        o.S(L" }");
    }
    o.S(L"\n   }\n\n");

    static const wchar_t* const kTables[TL_MM_TABLES] = {L"POS_DFLT", L"NEG_DFLT", L"POS_USER", L"NEG_USER"};
    static const wchar_t* const kNullKeys[TL_NULL_REGIONS] = {L"1", L"2", L"3", L"4", L"5", L"6", L"BUTTON_CURVE"};
    static const wchar_t* const kSens[6] = {L"SENS_BEG_DFLT", L"SENS_INT_DFLT", L"SENS_EXP_DFLT",
                                            L"SENS_BEG_USER", L"SENS_INT_USER", L"SENS_EXP_USER"};
    for (int row = 0; row < TL_ROWS; ++row) {
        // A row that is not present gets no section at all, not a section with default values.
        if (!r->rowPresent[row]) continue;
        o.S(L"[").S(kTlRowSections[row]).S(L"]\n");
        o.S(L"; Axis Mappings (XYZRUV is the default)\n");
        // The order of the pointers must match the order of the keys in kMapKeys.
        TlAxisMap* maps[4] = {&r->axisMapHrzDflt[row], &r->axisMapVrtDflt[row], &r->axisMapHrzUser[row], &r->axisMapVrtUser[row]};
        static const wchar_t* const kMapKeys[4] = {L"AXIS_MAP_HRZ_DFLT", L"AXIS_MAP_VRT_DFLT", L"AXIS_MAP_HRZ_USER", L"AXIS_MAP_VRT_USER"};
        for (int m = 0; m < 4; ++m) {
            // Has to run before letters is read in the next line.
            TlAxisMapText(maps[m]);
            o.S(kMapKeys[m]).S(L" = ").Quoted(maps[m]->letters).S(m == 1 || m == 3 ? L"\n\n" : L"\n");
        }
        o.S(L"; Motion Mapping\n");
        for (int user = 0; user < 2; ++user) {
            for (int a = 0; a < TL_AXES; ++a)
                for (int sign = 0; sign < 2; ++sign) {
                    // Joins the two loop variables into one table index: user 1 with sign 0 gives
                    // 2, POS_USER. kTables and the first index of motionMaps share this order.
                    int t = user * 2 + sign;
                    wchar_t key[40] = L"MOTION_MAP_";
                    size_t n = wcslen(key);
                    // The axis is one character, so this holds for up to nine axes. Axis 0 of
                    // table 2 gives MOTION_MAP_1_POS_USER, well within the 40 characters.
                    key[n++] = (wchar_t)(L'1' + a);
                    key[n++] = L'_';
                    wcscpy(key + n, kTables[t]);
                    MotionMap(o, key, r->motionMaps[t][row][a], r->motionMapCount[t][row][a], r);
                }
            o.S(L"\n");
        }
        o.S(L"; The Button Mappings.\n");
        // The first row has six buttons with the letters A to F; the other rows have TL_BUTTONS
        // buttons numbered from 1.
        int buttons = row == 0 ? 6 : TL_BUTTONS;
        for (int user = 0; user < 2; ++user) {
            for (int b = 0; b < buttons; ++b) {
                wchar_t key[32] = L"BUTTON_";
                // 7 is the length of "BUTTON_"; the two must change together.
                size_t n = 7;
                if (row == 0) key[n++] = (wchar_t)(L'A' + b);
                else {
                    // The tens digit is written only from 10 on: b = 0 gives BUTTON_1 and b = 11
                    // gives BUTTON_12.
                    if (b + 1 >= 10) key[n++] = (wchar_t)(L'0' + (b + 1) / 10);
                    key[n++] = (wchar_t)(L'0' + (b + 1) % 10);
                }
                wcscpy(key + n, user ? L"_USER" : L"_DFLT");
                ButtonLine(o, key, r, user ? r->buttonMapUser[row][b] : r->buttonMapDflt[row][b]);
            }
            o.S(L"\n");
        }
        o.S(L"; Null Regions. { NegMax, NegMin, PosMin, PosMax }\n");
        for (int user = 0; user < 2; ++user) {
            for (int n = 0; n < TL_NULL_REGIONS; ++n) {
                const TlNullRegion& z = user ? r->nullRegionUser[row][n] : r->nullRegionDflt[row][n];
                // The four limits have no names in the file, so their order has to stay the one in
                // the heading above.
                o.S(L"NULL_REGION_").S(kNullKeys[n]).S(user ? L"_USER = { " : L"_DFLT = { ")
                    .Fixed(z.negMax, 2).S(L", ").Fixed(z.negMin, 2).S(L", ").Fixed(z.posMin, 2).S(L", ")
                    .Fixed(z.posMax, 2).S(L" }\n");
            }
            o.S(L"\n");
        }
        o.S(L"; Tuning Scalars\nTUNING_SCALARS = {");
        for (int a = 0; a < TL_AXES; ++a) o.S(a ? L", " : L" ").Fixed(r->tuningScalars[row][a], 2);
        o.S(L" }\n\n; Sensitivity Values\n");
        // Same order as the keys in kSens: the three default sets, then the three user sets.
        const float* sets[6] = {r->sensBegDflt[row], r->sensIntDflt[row], r->sensExpDflt[row],
                                r->sensBegUser[row], r->sensIntUser[row], r->sensExpUser[row]};
        for (int s = 0; s < 6; ++s) {
            o.S(kSens[s]).S(L" = {");
            for (int i = 0; i < TL_SENS_VALUES; ++i) o.S(i ? L", " : L" ").Fixed(sets[s][i], 2);
            o.S(s == 2 || s == 5 ? L" }\n\n" : L" }\n");
        }
        o.S(L"; Sampling Frequency\nSAMPLING_FREQUENCY = ").Int(r->samplingFrequency[row]).S(L"\n\n");
        for (int c = 0; c < TL_CURVES; ++c) {
            // Control points are written only when the record marks them complete for this curve;
            // otherwise the key is left out.
            if (!r->controlPointsComplete[row][c]) continue;
            o.S(kTlControlPointKeys[c]).S(L" =\n   {");
            for (int i = 0; i < TL_CP_POINTS; ++i) {
                o.S(i ? L",\n   {" : L"\n   {");
                // The points are stored by column but written by point, so the point index i comes
                // last in the subscript while each line runs through the columns.
                for (int col = 0; col < TL_CP_COLUMNS; ++col)
                    o.S(col ? L", " : L" ").Fixed(r->controlPoints[row][c].column[col][i], 6);
                o.S(L" }");
            }
            o.S(L"\n   }\n\n");
        }
        for (int c = 0; c < TL_CURVES; ++c) {
            // A missing curve is left out like incomplete control points, and a present one is
            // written with as many points as it holds. Both use six decimals, where the other
            // values have two.
            if (!r->curvePresent[row][c]) continue;
            const TlCurve& curve = r->curves[row][c];
            o.S(kTlCurveKeys[c]).S(L" =\n   {");
            for (int i = 0; i < curve.pointCount; ++i)
                o.S(i ? L",\n   { " : L"\n   { ").Fixed(curve.points[i].x, 6).S(L", ").Fixed(curve.points[i].y, 6).S(L" }");
            o.S(L"\n   }\n\n");
        }
    }
}

bool WriteAll(HANDLE file, const void* data, size_t bytes) {
    const char* p = static_cast<const char*>(data);
    while (bytes) {
        // WriteFile takes a 32-bit length, so a size_t amount goes out in pieces of at most 1 MB:
        // 2621440 bytes become two full pieces and one of 524288.
        DWORD chunk = bytes > 0x100000 ? 0x100000 : (DWORD)bytes, written = 0;
        // A short write counts as a failure, as happens for example when a disk is full; the
        // caller then throws the new file away.
        if (!WriteFile(file, p, chunk, &written, nullptr) || written != chunk) return false;
        p += chunk;
        bytes -= chunk;
    }
    return true;
}

}  // namespace

// 0 written; -1 no record; -2 version below 5; -3 the file cannot be created, written
// or put in place (the old file then stays as it was); -5 out of memory.
int TlWriteConfigFile(TlConfig* r, const wchar_t* path) {
    if (!r) return -1;
    if (r->versionMajor < 5) return -2;
    if (!path || !*path) return -3;
    // Build takes the version from the record, so the record is changed before the text is built.
    // Each failure below has to put the old numbers back; after a success the new ones stay.
    int oldMajor = r->versionMajor, oldMinor = r->versionMinor;
    r->versionMajor = 5;
    r->versionMinor = 3;
    Out o;
    Build(o, r);
    // Checked before any file is touched: a text cut short by lack of memory must not reach the
    // disk.
    if (!o.ok()) { r->versionMajor = oldMajor; r->versionMinor = oldMinor; return -5; }

    size_t length = wcslen(path);
    // The 8 extra characters hold ".new" and the terminator, which need 5.
    wchar_t* temp = static_cast<wchar_t*>(TlAlloc((length + 8) * sizeof(wchar_t)));
    if (!temp) { r->versionMajor = oldMajor; r->versionMinor = oldMinor; return -5; }
    wcscpy(temp, path);
    wcscat(temp, L".new");
    // A file left over under this name is overwritten. Being next to the target keeps the later
    // move within one directory.
    HANDLE file = CreateFileW(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        TlRelease(temp);
        r->versionMajor = oldMajor;
        r->versionMinor = oldMinor;
        return -3;
    }
    // The data is flushed before the old file is replaced, so that the target name does not come
    // to stand for text still waiting in a cache.
    bool written = WriteAll(file, o.data(), o.size() * sizeof(wchar_t)) && FlushFileBuffers(file);
    // CloseHandle stands first so that it runs even after a failed write. The file must also be
    // closed before the move, as it was opened without sharing.
    written = CloseHandle(file) && written;
    // The move is tried only after a complete write. Until it succeeds, the target still has its
    // old content.
    if (!written || !MoveFileExW(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // Reached after a failed write as well as a failed move; either way the partial or unused
        // new file is removed.
        DeleteFileW(temp);
        TlRelease(temp);
        r->versionMajor = oldMajor;
        r->versionMinor = oldMinor;
        return -3;
    }
    TlRelease(temp);
    // Cleared only once the file is in place, so a failed write leaves this field as it was.
    r->synthesizedRows = 0;
    return 0;
}
