// Every language build holds every string, menu, picture, the icon and the version record
// with the identifiers, placeholders, sizes and depths the server and the UI layer rely on.
#include <gtest/gtest.h>
#include <algorithm>
#include <set>
#include "expected.h"
#include "library.h"

using namespace hvtcheck;

namespace {

// Keeps only the low byte of each character. That is enough for failure messages and the ASCII
// build names, so compare texts in their wide form instead.
std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

// The framework constructs a new fixture for each test and language, so each test opens its build
// afresh and the Library member closes it afterwards. A failed load is fatal in SetUp, which keeps
// the test body from running on a null module.
class EachLanguageResources : public ::testing::TestWithParam<const wchar_t*> {
protected:
    void SetUp() override { ASSERT_NE(nullptr, lib_.Module()) << Narrow(lib_.Path()); }
    Library lib_{GetParam()};
};

TEST_P(EachLanguageResources, StringsHaveTheirRolesAndPlaceholders) {
    for (const ExpectedString& e : Strings()) {
        SCOPED_TRACE("string " + std::to_string(e.id));
        std::wstring text;
        ASSERT_TRUE(lib_.String(e.id, &text));
        EXPECT_FALSE(text.empty());
        // Order counts as well as content: a translation that swaps "%s" and "%1" yields "1s"
        // instead of "s1" and fails, since the caller's arguments are matched by position.
        EXPECT_EQ(e.placeholders, Placeholders(text)) << Narrow(text);
        if (e.literal) {
            EXPECT_EQ(std::wstring(e.literal), text);
        }
    }
    // The server asks for 1410 and shows nothing when it is missing, as it must be.
    std::wstring none;
    EXPECT_FALSE(lib_.String(1410, &none));
}

TEST_P(EachLanguageResources, StringsLoadThroughTheSystemWithinTheCallersBuffers) {
    // The loaders copy at most 512 characters (80 for model names); texts fit whole.
    for (const ExpectedString& e : Strings()) {
        wchar_t buffer[512] = {};
        int n = LoadStringW(lib_.Module(), e.id, buffer, 512);
        EXPECT_GT(n, 0) << e.id;
        // LoadStringW cuts silently at 511 characters plus the terminator, so a result of exactly
        // 511 could be a truncated text. Anything shorter is known to be whole.
        EXPECT_LT(n, 511) << e.id;
        if (e.literal) {
            // Texts that are the same in every build are held to the smaller buffer; 79 characters
            // plus the terminator is the longest that passes.
            EXPECT_LT(n, 80) << e.id;
        }
    }
}

TEST_P(EachLanguageResources, MenusLoadWithTheirItems) {
    for (const ExpectedMenu& m : Menus()) {
        SCOPED_TRACE("menu " + std::to_string(m.id));
        HMENU menu = LoadMenuW(lib_.Module(), MAKEINTRESOURCEW(m.id));
        ASSERT_NE(nullptr, menu);
        // Fatal, because the loop below addresses popups by position and relies on both counts
        // being equal. The item count of each popup is asserted for the same reason.
        ASSERT_EQ((int)m.popups.size(), GetMenuItemCount(menu));
        for (size_t p = 0; p < m.popups.size(); ++p) {
            const ExpectedPopup& want = m.popups[p];
            HMENU popup = GetSubMenu(menu, (int)p);
            ASSERT_NE(nullptr, popup) << "popup " << p;
            wchar_t title[128] = {};
            GetMenuStringW(menu, (UINT)p, title, 128, MF_BYPOSITION);
            if (want.title) {
                EXPECT_EQ(std::wstring(want.title), title);
            } else {
                EXPECT_NE(L'\0', title[0]);
            }
            ASSERT_EQ((int)want.items.size(), GetMenuItemCount(popup)) << "popup " << p;
            for (size_t i = 0; i < want.items.size(); ++i) {
                UINT state = GetMenuState(popup, (UINT)i, MF_BYPOSITION);
                // A 0 in the table stands for a separator, which has no identifier, text or grayed
                // state to compare, so the remaining checks are skipped.
                if (want.items[i] == 0) {
                    EXPECT_TRUE(state & MF_SEPARATOR) << "item " << i;
                    continue;
                }
                EXPECT_EQ((UINT)want.items[i], GetMenuItemID(popup, (int)i));
                wchar_t text[128] = {};
                EXPECT_GT(GetMenuStringW(popup, (UINT)i, text, 128, MF_BYPOSITION), 0) << want.items[i];
                // Checked in both directions: a listed item must be grayed, and an item that is
                // not listed must not be.
                bool grayed = std::find(want.grayed.begin(), want.grayed.end(), want.items[i]) != want.grayed.end();
                EXPECT_EQ(grayed, (state & MF_GRAYED) != 0) << want.items[i];
            }
        }
        // Destroys the popups along with the menu, so the handles from GetSubMenu need no release
        // of their own.
        DestroyMenu(menu);
    }
}

// The first pixel of the bottom row (the first stored) as RGB.
COLORREF FirstPixel(const std::vector<BYTE>& dib) {
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)dib.data();
    const BYTE* table = dib.data() + h->biSize;
    // A zero biClrUsed means a full table for the depth: 256 entries (1024 bytes) at 8 bits, 16
    // entries at 4 bits and no table at 24 bits. The pixels start right after it.
    DWORD colours = h->biClrUsed ? h->biClrUsed : (h->biBitCount <= 8 ? 1u << h->biBitCount : 0);
    const BYTE* pixels = table + colours * 4;
    BYTE index;
    switch (h->biBitCount) {
    // Pixels are stored blue, green, red, hence the reversed indexes; the four-byte table entries
    // read below use the same order.
    case 24: return RGB(pixels[2], pixels[1], pixels[0]);
    case 8: index = pixels[0]; break;
    // Two pixels share a byte and the left one is in the high half: 0xD2 gives index 13.
    case 4: index = pixels[0] >> 4; break;
    // Equals no RGB value, so a colour-keyed picture of another depth fails the comparison instead
    // of matching by accident.
    default: return CLR_INVALID;
    }
    const BYTE* c = table + index * 4;
    return RGB(c[2], c[1], c[0]);
}

// Gathers identifiers into the set passed through the last argument. A bitmap with a text name is
// recorded as -1, so it shows up in the final set comparison instead of being overlooked;
// returning TRUE keeps the enumeration going.
BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) {
    ((std::set<int>*)found)->insert(IS_INTRESOURCE(name) ? (int)(ULONG_PTR)name : -1);
    return TRUE;
}

TEST_P(EachLanguageResources, PicturesHaveTheirSizesAndDepths) {
    std::set<int> expected;
    for (const ExpectedBitmap& b : Bitmaps()) {
        SCOPED_TRACE("bitmap " + std::to_string(b.id));
        expected.insert(b.id);
        std::vector<BYTE> dib = lib_.Raw((LPCWSTR)RT_BITMAP, b.id);
        // Must come before the header is read, since a missing bitmap arrives as an empty vector.
        ASSERT_GE(dib.size(), sizeof(BITMAPINFOHEADER));
        const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)dib.data();
        EXPECT_EQ(sizeof(BITMAPINFOHEADER), h->biSize);
        EXPECT_EQ(b.width, h->biWidth);
        EXPECT_EQ(b.height, h->biHeight);   // positive: bottom-up
        EXPECT_EQ(b.bits, h->biBitCount);
        EXPECT_EQ((DWORD)BI_RGB, h->biCompression);
        DWORD colours = h->biClrUsed ? h->biClrUsed : (h->biBitCount <= 8 ? 1u << h->biBitCount : 0);
        // Rows are padded to whole 32-bit units: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32
        // = 4 units, so 16 bytes. The size check below is a minimum, which tolerates padding after
        // the pixels.
        size_t stride = ((size_t)b.width * b.bits + 31) / 32 * 4;
        EXPECT_GE(dib.size(), h->biSize + colours * 4 + stride * b.height);
        if (b.colourKeyed) {
            EXPECT_EQ(RGB(255, 0, 255), FirstPixel(dib));
        }
        // The raw bytes are checked above; this proves that the system accepts them too. With zero
        // for both sizes and no default-size flag, the picture keeps its stored dimensions.
        HBITMAP loaded = (HBITMAP)LoadImageW(lib_.Module(), MAKEINTRESOURCEW(b.id), IMAGE_BITMAP, 0, 0,
                                             LR_CREATEDIBSECTION);
        ASSERT_NE(nullptr, loaded);
        BITMAP info = {};
        GetObjectW(loaded, sizeof info, &info);
        EXPECT_EQ(b.width, info.bmWidth);
        EXPECT_EQ(b.height, info.bmHeight);
        DeleteObject(loaded);
    }
    // Nothing beyond the catalogue.
    std::set<int> found;
    EnumResourceNamesW(lib_.Module(), (LPCWSTR)RT_BITMAP, CollectName, (LONG_PTR)&found);
    EXPECT_EQ(expected, found);
}

#pragma pack(push, 2)
// One entry of the icon group as stored in the resource, 14 bytes long. The packing matters: with
// natural alignment the size would round up to 16, and each entry after the first would be read
// from the wrong offset. The last field is the identifier of a separate RT_ICON resource holding
// the image.
struct GroupIconEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bits;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

TEST_P(EachLanguageResources, IconHasItsFourSizesIn256Colours) {
    std::vector<BYTE> group = lib_.Raw((LPCWSTR)RT_GROUP_ICON, 123);
    ASSERT_GE(group.size(), 6u);
    const WORD* head = (const WORD*)group.data();
    // The group starts with three words: a reserved one, the type (1 for icons) and the number of
    // images. The entries follow at byte 6, so four of them need 6 + 4 * 14 = 62 bytes.
    EXPECT_EQ(1, head[1]);
    ASSERT_EQ(4, head[2]);
    ASSERT_GE(group.size(), 6 + 4 * sizeof(GroupIconEntry));
    const GroupIconEntry* entries = (const GroupIconEntry*)(group.data() + 6);
    const int sizes[4] = {16, 24, 32, 48};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("image " + std::to_string(sizes[i]));
        // Entries are compared by position, so the images must be stored from smallest to largest.
        EXPECT_EQ(sizes[i], entries[i].width);
        EXPECT_EQ(sizes[i], entries[i].height);
        EXPECT_EQ(8, entries[i].bits);
        std::vector<BYTE> image = lib_.Raw((LPCWSTR)RT_ICON, entries[i].id);
        ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER));
        const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)image.data();
        EXPECT_EQ(sizes[i], h->biWidth);
        EXPECT_EQ(2 * sizes[i], h->biHeight);   // colour image and mask
        EXPECT_EQ(8, h->biBitCount);
        // LoadImageW can scale another image when the requested size is absent, so this only shows
        // that the icon loads. The stored headers checked above prove that the size really exists.
        HICON icon = (HICON)LoadImageW(lib_.Module(), MAKEINTRESOURCEW(123), IMAGE_ICON, sizes[i], sizes[i], 0);
        ASSERT_NE(nullptr, icon);
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bm = {};
        GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
        EXPECT_EQ(sizes[i], bm.bmWidth);
        // GetIconInfo hands out new bitmaps that belong to the caller, and destroying the icon
        // does not free them. The colour bitmap is null for a monochrome icon.
        if (info.hbmColor) DeleteObject(info.hbmColor);
        if (info.hbmMask) DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

// Looks up one text of the version record under the fixed 040904B0 table, which the German build
// must carry as well. A failed lookup returns a marker text, so a comparison fails with a readable
// message. The value found points into the block and is copied on return.
std::wstring VersionString(const std::vector<BYTE>& block, const wchar_t* name) {
    std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    wchar_t* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), query.c_str(), (void**)&value, &length) || !value) return L"<missing>";
    return value;
}

TEST_P(EachLanguageResources, VersionRecordNamesTheLibrary) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(lib_.Path().c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(lib_.Path().c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", (void**)&fixed, &length));
    // Each half packs two 16-bit numbers: 0x00090008 is 9 and 8, 0x00010000 is 1 and 0, matching
    // the text "9, 8, 1, 0" below. The numeric and text forms are stored separately, so a version
    // change must update both.
    EXPECT_EQ(0x00090008u, fixed->dwFileVersionMS);
    EXPECT_EQ(0x00010000u, fixed->dwFileVersionLS);
    EXPECT_EQ(0x00050009u, fixed->dwProductVersionMS);
    EXPECT_EQ(0x00020000u, fixed->dwProductVersionLS);
    EXPECT_EQ((DWORD)VFT_DLL, fixed->dwFileType);
    EXPECT_EQ((DWORD)VOS_NT_WINDOWS32, fixed->dwFileOS);
    // Only bits set in the mask are meaningful, so the rest are cleared before the comparison.
    EXPECT_EQ(0u, fixed->dwFileFlags & fixed->dwFileFlagsMask);
    EXPECT_EQ(L"hvtsrv", VersionString(block, L"FileDescription"));
    EXPECT_EQ(L"9, 8, 1, 0", VersionString(block, L"FileVersion"));
    EXPECT_EQ(L"hvtsrv", VersionString(block, L"InternalName"));
    EXPECT_EQ(L"hvtsrv.dll", VersionString(block, L"OriginalFilename"));
    EXPECT_EQ(L"5, 9, 2, 0", VersionString(block, L"ProductVersion"));
    // These values are not pinned to a wording; they only have to be present and not empty.
    for (const wchar_t* maker : {L"CompanyName", L"ProductName", L"LegalCopyright"}) {
        std::wstring value = VersionString(block, maker);
        EXPECT_TRUE(value != L"<missing>" && !value.empty()) << Narrow(maker);
    }
    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", (void**)&translation, &length));
    // The length is in bytes: four cover the language word and the code page word. They must agree
    // with the table name used in VersionString.
    ASSERT_GE(length, 4u);
    EXPECT_EQ(0x0409, translation[0]);
    EXPECT_EQ(0x04B0, translation[1]);
}

TEST_P(EachLanguageResources, LoadsAsAPlainLibraryAndExportsNothing) {
    // The server loads the library as a plain module: its entry point must accept.
    HMODULE plain = LoadLibraryW(lib_.Path().c_str());
    ASSERT_NE(nullptr, plain) << GetLastError();
    const BYTE* base = (const BYTE*)plain;
    // A plainly loaded module's handle is its base address, so header offsets can be added to it
    // directly. The fixture's handle comes from a resource-only load and does not serve as a base
    // address this way.
    const IMAGE_NT_HEADERS* nt = (const IMAGE_NT_HEADERS*)(base + ((const IMAGE_DOS_HEADER*)base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    // No export directory at all passes, and so does one that lists no functions and no names.
    if (dir.Size) {
        const IMAGE_EXPORT_DIRECTORY* exports = (const IMAGE_EXPORT_DIRECTORY*)(base + dir.VirtualAddress);
        EXPECT_EQ(0u, exports->NumberOfFunctions);
        EXPECT_EQ(0u, exports->NumberOfNames);
    }
    wchar_t text[512];
    EXPECT_GT(LoadStringW(plain, 56, text, 512), 0);
    EXPECT_TRUE(FreeLibrary(plain));
}

// Runs each test above once per language and names the runs after the build, such as "en_us".
INSTANTIATE_TEST_SUITE_P(Builds, EachLanguageResources, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<const wchar_t*>& info) {
                             return Narrow(info.param);
                         });

// ---- the two builds against each other ---------------------------------------------------

TEST(LanguageBuilds, GermanTextsSurviveTheResourceCompiler) {
    // The expected texts spell umlauts and sharp s as escapes, so the comparison does not depend
    // on this source's own encoding. A resource script read in the wrong code page would yield
    // different characters here.
    Library de(L"de_de");
    ASSERT_NE(nullptr, de.Module());
    std::wstring text;
    ASSERT_TRUE(de.String(17, &text));
    EXPECT_EQ(L"Beliebiges Ger\u00e4t", text);
    ASSERT_TRUE(de.String(26, &text));
    EXPECT_EQ(L"\u00dcber Tarnvik", text);
    HMENU menu = LoadMenuW(de.Module(), MAKEINTRESOURCEW(122));
    ASSERT_NE(nullptr, menu);
    wchar_t item[128] = {};
    // Looked up by command identifier within the second popup, so moving the item inside that
    // popup does not break the check.
    GetMenuStringW(GetSubMenu(menu, 1), 40007, item, 128, MF_BYCOMMAND);
    EXPECT_EQ(L"Systemsteuerung &schlie\u00dfen", std::wstring(item));
    DestroyMenu(menu);
}

TEST(LanguageBuilds, DifferInTextsAndPicturesWithWordsOnly) {
    Library en(L"en_us"), de(L"de_de");
    ASSERT_NE(nullptr, en.Module());
    ASSERT_NE(nullptr, de.Module());
    std::wstring enTitle, deTitle;
    ASSERT_TRUE(en.String(56, &enTitle));
    ASSERT_TRUE(de.String(56, &deTitle));
    EXPECT_NE(enTitle, deTitle);
    for (const ExpectedBitmap& b : Bitmaps()) {
        std::vector<BYTE> a = en.Raw((LPCWSTR)RT_BITMAP, b.id), g = de.Raw((LPCWSTR)RT_BITMAP, b.id);
        if (b.words) {
            EXPECT_NE(a, g) << "bitmap " << b.id << " carries words";
        } else {
            // Compares the bytes exactly. Two missing pictures would also be equal here; their
            // presence is established by PicturesHaveTheirSizesAndDepths.
            EXPECT_EQ(a, g) << "bitmap " << b.id << " is the same in every language";
        }
    }
    // Same identifiers everywhere: the same string ids, templates and menus exist.
    for (const ExpectedTemplate& t : Templates()) {
        // Only existence is checked, because the translated texts make the template bytes differ
        // between builds.
        EXPECT_FALSE(en.Raw((LPCWSTR)RT_DIALOG, t.id).empty()) << t.id;
        EXPECT_FALSE(de.Raw((LPCWSTR)RT_DIALOG, t.id).empty()) << t.id;
    }
}

}  // namespace
