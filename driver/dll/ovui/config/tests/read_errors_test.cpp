// Malformed and unusual files for the reader and the single-key reader, and a failing
// allocation swept over whole reads.
#include <gtest/gtest.h>
#include <functional>
#include "config_files.h"
#include "tlalloc.h"

using ovt::Head;
using ovt::Record;

namespace {

// The directory is made on the first call and kept in a static, so every file of these tests lands
// in the same place and ScratchDir runs once per process.
std::wstring Scratch(const std::wstring& name) {
    static std::wstring dir = tvt::ScratchDir(L"ovui_read_errors");
    return dir + L"\\" + name;
}

// Relies on wchar_t being two bytes, little-endian, as on Windows: the memory of the string is
// already UTF-16LE, and the mark 0xFEFF comes out as the bytes FF FE. The length is passed
// explicitly because half the bytes of plain ASCII text are zero and would end a C string.
std::string Bytes(const std::wstring& text, bool bom = true) {
    std::wstring all = bom ? std::wstring(1, wchar_t(0xFEFF)) + text : text;
    return std::string(reinterpret_cast<const char*>(all.data()), all.size() * 2);
}

// Swaps the two bytes of each unit, byte-order mark included, so FF FE becomes FE FF and the text
// stays consistent with its mark.
std::string BigEndian(const std::wstring& text) {
    std::string little = Bytes(text);
    for (size_t i = 0; i + 1 < little.size(); i += 2) std::swap(little[i], little[i + 1]);
    return little;
}

// One input with the result expected from each reader. The two codes are independent: a file
// without an application number fails the whole read with -4 while the single key is still found.
// A check runs only when read is 0, before the record is freed; null means that the result codes
// are the whole test.
struct Case {
    const char* name;
    std::string bytes;
    int read;        // TlReadConfigFile
    int single;      // TlGetSingleToken of APPLICATION_NAME in IDENTIFICATION
    std::function<void(TlConfig*)> check;
};

std::wstring Name(size_t n) { return std::wstring(n, L'n'); }

std::vector<Case> Cases() {
    std::wstring body = L"[CONFIGURATION]\nEXECUTABLES = { \"a.exe\" }\n";
    std::string utf8 = "\xEF\xBB\xBF[VERSION]\nVERSION = 5.3\nAPPLICATION_NUMBER = 1.0\n";
    // Most inputs change one thing against a header that reads well, so that the code can be
    // traced to that change. Several end without a newline on purpose, to put the end of the text
    // inside a value, a list or a section header.
    return {
        {"empty file", "", -4, -6, nullptr},
        {"one byte", "[", -4, -6, nullptr},
        {"byte-order mark only", Bytes(L""), -4, -6, nullptr},
        {"odd byte count", Bytes(Head()) + "x", 0, 0, nullptr},
        {"no byte-order mark", Bytes(Head() + body, false), -4, -2, nullptr},
        {"UTF-8", utf8, -4, -6, nullptr},
        {"big-endian", BigEndian(Head()), -4, -6, nullptr},
        {"version 5.2", Bytes(Head(L"5.2")), -2, -2, nullptr},
        {"version 5.4", Bytes(Head(L"5.4")), -6, -4, nullptr},
        {"version 6.0", Bytes(Head(L"6.0")), -6, -4, nullptr},
        {"version 5.30", Bytes(Head(L"5.30")), -6, 0, nullptr},
        {"version 5.03", Bytes(Head(L"5.03")), 0, -2, nullptr},
        {"version word", Bytes(Head(L"five")), -2, -2, nullptr},
        {"version 4.0 outside its section", Bytes(L"VERSION = 4.0\n[OTHER]\n"), -2, -2, nullptr},
        {"version 6.0 outside its section", Bytes(L"VERSION = 6.0\n[OTHER]\n"), -4, -2, nullptr},
        {"version only", Bytes(L"[VERSION]\nVERSION = 5.3\n"), -4, -1, nullptr},
        {"version key in lower case", Bytes(L"[version]\nversion = 5.3\n"), -4, -6, nullptr},
        {"header in lower case", Bytes(L"[version]\nVERSION = 5.3\nAPPLICATION_NUMBER = 1.0\nFILE_REVISION_NUMBER = 1.0\n"
                                       L"[identification]\nAPPLICATION_NAME = \"T\"\nOWNER = USER\nPLATFORM = DOS"), 0, 0, nullptr},
        {"no application number", Bytes(L"[VERSION]\nVERSION = 5.3\nFILE_REVISION_NUMBER = 1.0\n[IDENTIFICATION]\nAPPLICATION_NAME = \"T\"\nOWNER = USER\nPLATFORM = DOS\n"), -4, 0, nullptr},
        {"no revision number", Bytes(L"[VERSION]\nVERSION = 5.3\nAPPLICATION_NUMBER = 1.0\n[IDENTIFICATION]\nAPPLICATION_NAME = \"T\"\nOWNER = USER\nPLATFORM = DOS\n"), -4, 0, nullptr},
        {"no application name", Bytes(L"[VERSION]\nVERSION = 5.3\nAPPLICATION_NUMBER = 1.0\nFILE_REVISION_NUMBER = 1.0\n[IDENTIFICATION]\nOWNER = USER\nPLATFORM = DOS\n"), -4, -1, nullptr},
        {"empty application name", Bytes(L"[VERSION]\nVERSION = 5.3\nAPPLICATION_NUMBER = 1.0\nFILE_REVISION_NUMBER = 1.0\n[IDENTIFICATION]\nAPPLICATION_NAME = \"\"\nOWNER = USER\nPLATFORM = DOS\n"), -4, 0, nullptr},
        {"unknown owner", Bytes(L"[VERSION]\nVERSION = 5.3\nAPPLICATION_NUMBER = 1.0\nFILE_REVISION_NUMBER = 1.0\n[IDENTIFICATION]\nAPPLICATION_NAME = \"T\"\nOWNER = NOBODY\nPLATFORM = DOS\n"), -4, 0, nullptr},
        {"no platform", Bytes(L"[VERSION]\nVERSION = 5.3\nAPPLICATION_NUMBER = 1.0\nFILE_REVISION_NUMBER = 1.0\n[IDENTIFICATION]\nAPPLICATION_NAME = \"T\"\nOWNER = USER\n"), -4, 0, nullptr},
        {"empty tips address", Bytes(Head() + L"[CONFIGURATION]\nTIPS_AND_TRICKS_URL = \"\"\n"), -4, 0, nullptr},
        {"empty help file", Bytes(Head() + L"[CONFIGURATION]\nKVO_HELP = \"\"\n"), -4, 0, nullptr},
        {"header without bracket", Bytes(L"[VERSION\nVERSION = 5.3\n"), -4, -6, nullptr},
        {"unclosed list at the end", Bytes(Head() + L"[CONFIGURATION]\nEXECUTABLES = { \"a.exe\", \"b.exe\""), 0, 0,
         [](TlConfig* r) { ASSERT_EQ(2, r->executables.count); EXPECT_STREQ(L"b.exe", r->executables.items[1]); }},
        {"unclosed nested list", Bytes(Head() + L"[CONFIGURATION]\nCUSTOM = { { \"a\", \"b\" }, { \"c\\"), 0, 0,
         [](TlConfig* r) { ASSERT_EQ(2, r->custom.count); EXPECT_EQ(1, r->custom.groups[1].count); }},
        {"backslash as the last character", Bytes(Head() + L"[CONFIGURATION]\nICON = \"x\\"), 0, 0,
         [](TlConfig* r) { EXPECT_STREQ(L"\"X", r->icon); }},
        {"backslash last in a list", Bytes(Head() + L"[CONFIGURATION]\nEXECUTABLES = { a\\"), 0, 0,
         [](TlConfig* r) { ASSERT_EQ(1, r->executables.count); EXPECT_STREQ(L"A", r->executables.items[0]); }},
        {"empty braces", Bytes(Head() + L"[TACTIMO]\nTUNING_SCALARS = { }\nSAMPLING_FREQUENCY = 9"), 0, 0,
         [](TlConfig* r) { EXPECT_EQ(1.0f, r->tuningScalars[4][0]); EXPECT_EQ(9, r->samplingFrequency[4]); }},
        {"value missing at the end", Bytes(Head() + L"[CONFIGURATION]\nMACRO_MECHANISM ="), 0, 0,
         [](TlConfig* r) { EXPECT_EQ(0, r->macroMechanism); }},
        {"over-long texts", Bytes(L"[VERSION]\nVERSION = 5.3\nAPPLICATION_NUMBER = 1.0\nFILE_REVISION_NUMBER = 1.0\n[IDENTIFICATION]\nAPPLICATION_NAME = \"" +
                                  Name(300) + L"\"\nOWNER = USER\nPLATFORM = DOS\n[TUNING]\nMOTION_LABEL_1_POS = \"" + Name(100) +
                                  L"\"\nBUTTON_NUMBERS = { { " + Name(40) + L", \"" + Name(40) + L"\", 7 } }\n"), 0, 0,
         [](TlConfig* r) {
             // Each text is longer than its field and has to be cut to the array size less one for
             // the terminator: 300 letters to 255 in TL_TEXT, 100 to 64 in TL_LABEL.
             EXPECT_EQ(255u, wcslen(r->applicationName));
             EXPECT_EQ(64u, wcslen(r->motionLabelPos[0]));
             ASSERT_EQ(1, r->buttonNumberCount);
             // Name and label are both 40 letters, one bare and one quoted, and both are cut to
             // the 31 that fit TL_NAME.
             EXPECT_EQ(31u, wcslen(r->buttonNumbers[0].name));
             EXPECT_EQ(31u, wcslen(r->buttonNumbers[0].label));
         }},
        {"unknown words", Bytes(Head() + L"[IDENTIFICATION]\n[CONFIGURATION]\nTRANSPORT_PROTOCOL = FOO\nSHOW_INSTRUCTIONS = MAYBE\n"
                                L"[TUNING]\nHPFM_BEG_USER = { ON }\n[ORB2]\nBUTTON_1_DFLT = { NOSUCH, HOLD }\nMOTION_MAP_1_POS_DFLT = { NOSUCH, HOLD, -20, 150 }\n"
                                L"NULL_REGION_1_DFLT = { 0.5, -2, 3, 0.25 }\nAXIS_MAP_HRZ_USER = XzYRvU\nAXIS_MAP_VRT_USER = \"XY\"\n"), 0, 0,
         [](TlConfig* r) {
             // FOO is not in the transport table, for which TlTransportFromName gives -1; this
             // differs from NO_TRANSPORT, which is 0.
             EXPECT_EQ(-1, r->transportProtocol);
             // MAYBE is none of the show words, so the value is expected to be the one
             // TlInitConfig sets.
             EXPECT_EQ(TL_SHOW_NEVER, r->showInstructions);
             // The factory bits 0x7F8 stay and the first list item, ON, adds bit 0, giving 0x7F9.
             // Index 3 is the first of the three user fields.
             EXPECT_EQ(0x7F9u, r->hpfmBits[3]);
             EXPECT_EQ(TL_UNDEFINED, r->buttonMapDflt[2][0].type);
             // Row 2 is ORB2, and this is the first entry of its first axis. The unknown function
             // name must leave the type at TL_AXIS, and the numbers -20 and 150 must end as a
             // range from 20 to 100.
             const TlMotionMap& e = r->motionMaps[TL_MM_POS_DFLT][2][0][0];
             EXPECT_EQ(TL_AXIS, e.type);
             EXPECT_EQ(20.0f, e.rangeLow);
             EXPECT_EQ(100.0f, e.rangeHigh);
             // From 0.5, -2, 3 and 0.25 both negative bounds are expected to be 0 and both
             // positive ones 0.25, none of them the factory -1 or 1.
             const TlNullRegion& z = r->nullRegionDflt[2][0];
             EXPECT_EQ(0.0f, z.negMax);
             EXPECT_EQ(0.0f, z.negMin);
             EXPECT_EQ(0.25f, z.posMin);
             EXPECT_EQ(0.25f, z.posMax);
             // Bare words are folded to upper case, which loses the small letters that mean a
             // reversed axis: XzYRvU is stored as XZYRVU. Only a quoted map keeps its case.
             EXPECT_STREQ(L"XZYRVU", r->axisMapHrzUser[2].letters);
             // Two letters fill the first two places; TlAxisMapDecode marks the other four with a
             // dash.
             EXPECT_STREQ(L"XY----", r->axisMapVrtUser[2].letters);
             // Row 4 from row 2, row 5 from row 4; row 6 needs row 1, so nothing more.
             EXPECT_EQ(1, r->rowPresent[4]);
             EXPECT_EQ(1, r->rowPresent[5]);
             EXPECT_EQ(0, r->rowPresent[6]);
             EXPECT_EQ(0, r->rowPresent[7]);
             // The file sets no tuning scalars, so a value other than the factory 1.0 shows that
             // the row was synthesised with its own scaling, here 500/300 or about 1.667.
             EXPECT_FLOAT_EQ(500.0f / 300.0f, r->tuningScalars[4][3]);
         }},
        {"only TACTIMO", Bytes(Head() + L"[TACTIMO]\nTUNING_SCALARS = { 1, 2, 3, 4, 5, 6 }\n"), 0, 0,
         [](TlConfig* r) {
             // Row 6 needs row 1; without it the synthesis ends, so row 7 stays absent too.
             int present[TL_ROWS] = {0, 0, 0, 0, 1, 1, 0, 0};
             // Compares all eight flags at once, so a row that turns up unexpectedly fails the
             // test as much as a missing one.
             EXPECT_EQ(0, memcmp(present, r->rowPresent, sizeof(present)));
             // The sixth scalar of row 4 is 6, and row 5 derived from it must hold four times
             // that, 24.
             EXPECT_EQ(24.0f, r->tuningScalars[5][5]);
         }},
        {"ORBALON without ORB4X", Bytes(Head() + L"[ORBALON]\nSAMPLING_FREQUENCY = 21\n"), 0, 0,
         [](TlConfig* r) { EXPECT_EQ(1, r->rowPresent[1]); EXPECT_EQ(21, r->samplingFrequency[1]); }},
        {"ORBALON and ORB4X", Bytes(Head() + L"[ORBALON]\nSAMPLING_FREQUENCY = 21\n[ORB4X]\nSAMPLING_FREQUENCY = 22\n"), 0, 0,
         [](TlConfig* r) { EXPECT_EQ(22, r->samplingFrequency[1]); }},
        {"shared header and look-alike names", Bytes(Head() + L"[TACTIMO2]\nSAMPLING_FREQUENCY = 1\n[ tactimo , HELMORA ]\nSAMPLING_FREQUENCY = 33\nTV_CP = 4\n"), 0, 0,
         [](TlConfig* r) { EXPECT_EQ(33, r->samplingFrequency[4]); EXPECT_EQ(33, r->samplingFrequency[7]); EXPECT_EQ(0, r->synthesizedRows ? 0 : 1); }},
        {"curve that stops after one point", Bytes(Head() + L"[ORB3]\nRV = { {0, 0}, {0.5}, {1, 1} }\n"), 0, 0,
         [](TlConfig* r) { EXPECT_EQ(1, r->curves[3][1].pointCount); EXPECT_EQ(0, r->curves[3][1].segmentCount); }},
        {"header on the last line", Bytes(Head() + L"[TUNING]\nAPP_MIN_1 = -7.5\n[GLIMMON]"), 0, 0,
         [](TlConfig* r) { EXPECT_EQ(-7.5f, r->appMin[0]); EXPECT_EQ(1, r->rowPresent[0]); EXPECT_EQ(15, r->curves[0][0].pointCount); }},
        {"row 0 buttons and DOS curves", Bytes(L"[VERSION]\nVERSION = 5.3\nAPPLICATION_NUMBER = 1.0\nFILE_REVISION_NUMBER = 1.0\n[IDENTIFICATION]\nAPPLICATION_NAME = My App\nOWNER = USER\nPLATFORM = DOS\n"
                                              L"[TUNING]\nBUTTON_MASKS = { { FIT, \"Fit\", 0x4 } }\n[GLIMMON]\nBUTTON_1_DFLT = { FIT, HOLD }\nBUTTON_C_USER = { FIT, SINGLE }"), 0, 0,
         [](TlConfig* r) {
             // The name is written without quotes, so it is folded to upper case, but its inner
             // space is kept.
             EXPECT_STREQ(L"MY APP", r->applicationName);
             // FIT is a defined mask function, yet the factory entry of button 1 in row 0 is
             // expected to stay undefined, while the user entry below is taken.
             EXPECT_EQ(TL_UNDEFINED, r->buttonMapDflt[0][0].type);
             // BUTTON_C_USER counts its button by letter: C is index 2, as BUTTON_1 is index 0.
             EXPECT_EQ(TL_SINGLE, r->buttonMapUser[0][2].action);
             // With this DOS header the curves of row 0 have 21 points; the case before, whose
             // header comes from Head, expects 15 for the same row.
             EXPECT_EQ(21, r->curves[0][8].pointCount);
             EXPECT_EQ(21, r->curves[0][0].pointCount);
             // Row 4 is derived from row 2, which this file does not have, so row 0 alone must not
             // bring it into being.
             EXPECT_EQ(0, r->rowPresent[4]);
         }},
    };
}

}  // namespace

// One record serves all the cases, so anything a case leaves behind in it would show up in its own
// state check and disturb the next one.
TEST(ConfigReadErrors, TableOfInputs) {
    Record r;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        std::wstring path = Scratch(L"case.scg");
        ASSERT_TRUE(tvt::WriteFileBytes(path, c.bytes.data(), c.bytes.size()));
        // Taken afresh for each case, so a leak is reported under the case that caused it and not
        // under all that follow.
        long live = TlAllocLive();
        EXPECT_EQ(c.read, TlReadConfigFile(r.r, path.c_str()));
        // A failed read is deliberately not followed by TlFreeConfig: the reader itself has to
        // release what it had built up, and the state and block checks below prove it.
        if (c.read == 0) {
            if (c.check) c.check(r.r);
            TlFreeConfig(r.r);
        }
        // Holds on both paths: TlFreeConfig ends by initialising the record again, and a failed
        // read must leave it the same way.
        EXPECT_TRUE(ovt::IsFactoryState(r.r));
        EXPECT_EQ(live, TlAllocLive());
        TlTokenList tokens = {};
        // Runs for files the whole read rejects as well, since the single-key reader checks less
        // of the file.
        EXPECT_EQ(c.single, TlGetSingleToken(L"APPLICATION_NAME", L"IDENTIFICATION", path.c_str(), &tokens));
        // Tokens are handed out exactly when the result is 0; an empty quoted name still counts as
        // a token.
        EXPECT_EQ(c.single == 0, tokens.count > 0);
        TlFreeTokenList(&tokens);
        EXPECT_EQ(live, TlAllocLive());
    }
    TlTokenList tokens = {};
    // A missing file is -3 from both readers, apart from the -4 and -6 that the empty file gives.
    EXPECT_EQ(-3, TlReadConfigFile(r.r, Scratch(L"missing.scg").c_str()));
    EXPECT_EQ(-3, TlGetSingleToken(L"VERSION", L"VERSION", Scratch(L"missing.scg").c_str(), &tokens));
    // The file is missing here too, so -1 instead of -3 shows that the null record is noticed
    // before the file is opened.
    EXPECT_EQ(-1, TlReadConfigFile(nullptr, Scratch(L"missing.scg").c_str()));
}

TEST(ConfigReadErrors, SingleKeyValues) {
    std::wstring path = Scratch(L"single.scg");
    ASSERT_TRUE(ovt::WriteUtf16(path, Head() + L"[CONFIGURATION]\nEXECUTABLES = { \"one.exe\", two.exe }\n"));
    TlTokenList tokens = {};
    ASSERT_EQ(0, TlGetSingleToken(L"EXECUTABLES", L"CONFIGURATION", path.c_str(), &tokens));
    // A plain list comes back as one group holding all its items; only nested braces make more
    // groups.
    ASSERT_EQ(1, tokens.count);
    ASSERT_EQ(2, tokens.groups[0].count);
    EXPECT_STREQ(L"one.exe", tokens.groups[0].items[0]);
    // The item without quotes is folded to upper case, the quoted one before it keeps its letters.
    EXPECT_STREQ(L"TWO.EXE", tokens.groups[0].items[1]);
    TlFreeTokenList(&tokens);
    // TlFreeTokenList has set the count and pointer back to zero, so the same list can be used for
    // the calls that follow.
    EXPECT_EQ(-1, TlGetSingleToken(L"ICON", L"CONFIGURATION", path.c_str(), &tokens));
    // The key exists, but under CONFIGURATION; the search must not run on into another section. A
    // failing call leaves the list empty.
    EXPECT_EQ(-1, TlGetSingleToken(L"EXECUTABLES", L"TUNING", path.c_str(), &tokens));
    EXPECT_EQ(0, tokens.count);
}

// Every allocation of a whole read fails once in turn: the read reports -5 (or
// succeeds where only the section cache could not grow), leaves the record in its
// factory state and leaks nothing.
TEST(ConfigReadErrors, FailingAllocationSweptOverWholeReads) {
    std::wstring path = Scratch(L"sweep.scg");
    ASSERT_TRUE(ovt::WriteUtf16(path, ovt::kFullFixture));
    Record r;
    long live = TlAllocLive();
    // Besides switching failures off, this sets the counter to 0, so that the count read below
    // belongs to this one read.
    TlAllocFailAt(-1);
    ASSERT_EQ(0, TlReadConfigFile(r.r, path.c_str()));
    long total = TlAllocCount();
    TlFreeConfig(r.r);
    // Keeps the sweep meaningful: with a handful of allocations it would pass without reaching the
    // lists, macros and curves.
    ASSERT_GT(total, 50);
    int failures = 0;
    for (long n = 0; n < total; ++n) {
        // Fails just the allocation numbered n, counted from 0; later ones succeed, so the
        // clean-up and any fallback run with memory available.
        TlAllocFailAt(n);
        int result = TlReadConfigFile(r.r, path.c_str());
        // Switched off before the checks, so that nothing they allocate can be made to fail.
        TlAllocFailAt(-1);
        if (result == -5) {
            ++failures;
            EXPECT_TRUE(ovt::IsFactoryState(r.r)) << n;
        } else {
            EXPECT_EQ(0, result) << n;
            // A read that succeeded owns its lists, which must go before the live blocks are
            // compared.
            TlFreeConfig(r.r);
        }
        EXPECT_EQ(live, TlAllocLive()) << n;
    }
    // At most 19 positions may be survived without an error. With 60 allocations, for example, at
    // least 41 must give -5.
    EXPECT_GT(failures, total - 20);
    // The single-key read is not counted first. Once n is past its last allocation nothing fails
    // and the result is 0, which is why both results are accepted.
    for (long n = 0; n < 40; ++n) {
        TlTokenList tokens = {};
        TlAllocFailAt(n);
        int result = TlGetSingleToken(L"EXECUTABLES", L"CONFIGURATION", path.c_str(), &tokens);
        TlAllocFailAt(-1);
        EXPECT_TRUE(result == -5 || result == 0) << n;
        TlFreeTokenList(&tokens);
        EXPECT_EQ(live, TlAllocLive()) << n;
    }
}
