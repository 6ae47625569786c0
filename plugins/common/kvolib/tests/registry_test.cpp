/*
 * Runs CRegistry against a scratch registry key, covering root handles, typed values, string lists
 * and the deletion of whole trees. The raw helpers of the fixture go straight to the Win32 API, so
 * a test can plant bytes that CRegistry would not write itself, or check the stored bytes and type
 * without relying on its readers. The value calls without a path work on the key that CreateKey or
 * OpenKey left open and fail when there is none. The overloads that take a path need no open key.
 */
#include <string>
#include "kvotest.h"

using namespace _Kvo;

namespace {

// Wrapping both sides of a comparison in this type makes EXPECT_EQ compare the characters; two
// bare KCHAR pointers would be compared by address.
typedef std::basic_string<KCHAR> kstring;

const KCHAR* const kKey = KT("Software\\Marovin\\KvoLibTest");

// HKCU and HKLM of this process point at a scratch key for each test.
class Registry : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so this member is set up before the body
    // and torn down after it. Tests rely on that when they expect kKey to be absent at the start.
    tvt::RegistrySandbox sandbox_;

    // Writes raw value bytes (also malformed ones) below the test key.
    static void WriteRaw(const wchar_t* name, DWORD type, const void* data, DWORD size)
    {
        HKEY key;
        // Creates the key or opens the present one, so several calls in one test add values to the
        // same key. ASSERT_EQ leaves only this helper, not the calling test, and needs a function
        // that returns void.
        ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Marovin\\KvoLibTest", 0, NULL, 0,
                                                   KEY_ALL_ACCESS, NULL, &key, NULL));
        // The size counts bytes and the data is stored exactly as given. No terminator is added,
        // which is what lets the tests store unterminated strings.
        ASSERT_EQ(ERROR_SUCCESS, ::RegSetValueExW(key, name, 0, type, (const BYTE*)data, size));
        ::RegCloseKey(key);
    }
    static std::string ReadRaw(const wchar_t* name, DWORD* type)
    {
        BYTE buffer[512];
        DWORD size = sizeof(buffer);
        // RRF_NOEXPAND returns REG_EXPAND_SZ text as stored. On input size is the capacity, on
        // output the bytes read. Any failure gives "<missing>", including a value larger than the
        // 512 bytes of the buffer.
        if (::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Marovin\\KvoLibTest", name, RRF_RT_ANY | RRF_NOEXPAND,
                           type, buffer, &size) != ERROR_SUCCESS)
            return "<missing>";
        // The explicit length keeps zero bytes inside the data, which a plain char* constructor
        // would stop at.
        return std::string((char*)buffer, size);
    }
};

TEST_F(Registry, RootsAndFlags)
{
    // A handle that is not a predefined root is refused, so the root stays null and the calls that
    // depend on it fail.
    CRegistry bad((HKEY)0x12345, 0);
    EXPECT_EQ(nullptr, bad.GetRootKey());
    EXPECT_FALSE(bad.CreateKey(kKey));
    EXPECT_FALSE(bad.KeyExists(KT("Software")));
    EXPECT_FALSE(bad.DeleteKey(KT("Software"), KT("x")));
    // Probes the upper end of the accepted roots: HKEY_DYN_DATA itself passes, the next handle
    // value does not.
    EXPECT_FALSE(bad.SetRootKey((HKEY)((ULONG_PTR)HKEY_DYN_DATA + 1), 0));
    EXPECT_TRUE(bad.SetRootKey(HKEY_DYN_DATA, 0));
    // 0x10F reads back as 0x100: the low bits, which are access rights such as KEY_QUERY_VALUE
    // (0x1), are dropped, and the view flag KEY_WOW64_64KEY (0x100) stays.
    CRegistry reg(HKEY_CURRENT_USER, 0x10F);
    EXPECT_EQ(HKEY_CURRENT_USER, reg.GetRootKey());
    EXPECT_EQ(0x100u, reg.GetFlags());
    // A refused root must not change half of the state: the 0x200 passed with it is not taken
    // over.
    EXPECT_FALSE(reg.SetRootKey((HKEY)0x10, 0x200));
    EXPECT_EQ(0x100u, reg.GetFlags());
}

TEST_F(Registry, ValuesRoundTrip)
{
    CRegistry reg(HKEY_CURRENT_USER, 0);
    EXPECT_FALSE(reg.SetDWORD(KT("n"), 1));  // no open key
    EXPECT_FALSE(reg.SetString(KT("s"), CString(KT("x"))));
    // OpenKey does not create a missing key. CreateKey does, and leaves it open for the value
    // calls that follow.
    EXPECT_FALSE(reg.OpenKey(kKey, KEY_READ));
    EXPECT_FALSE(reg.KeyExists(kKey));
    ASSERT_TRUE(reg.CreateKey(kKey));
    EXPECT_TRUE(reg.KeyExists(kKey));
    EXPECT_TRUE(reg.SetDWORD(KT("Number"), 0xDEADBEEF));
    EXPECT_TRUE(reg.SetString(KT("Text"), CString(KT("Some text"))));
    EXPECT_TRUE(reg.SetString(KT("Empty"), CString()));
    EXPECT_TRUE(reg.SetBinary(KT("Binary"), 0x01020304));
    EXPECT_TRUE(reg.Close());
    EXPECT_EQ(nullptr, reg.GetKey());

    ASSERT_TRUE(reg.OpenKey(kKey, KEY_READ));
    DWORD n = 0;
    EXPECT_TRUE(reg.QueryDWORD(KT("Number"), n));
    EXPECT_EQ(0xDEADBEEFu, n);
    CString s;
    EXPECT_TRUE(reg.QueryString(KT("Text"), s));
    EXPECT_EQ(kstring(KT("Some text")), kstring((const KCHAR*)s));
    EXPECT_TRUE(reg.QueryString(KT("Empty"), s));
    EXPECT_TRUE(s.IsEmpty());
    // The float overload copies the four bytes and does not convert the number, so the bit pattern
    // is what has to match.
    float asFloat = 0;
    EXPECT_TRUE(reg.QueryDWORD(KT("Number"), asFloat));
    DWORD bits;
    memcpy(&bits, &asFloat, 4);
    EXPECT_EQ(0xDEADBEEFu, bits);
    DWORD b = 0;
    EXPECT_TRUE(reg.QueryBinary(KT("Binary"), b));
    EXPECT_EQ(0x01020304u, b);
    reg.Close();

    // with a subkey: the open key is not touched
    ASSERT_TRUE(reg.OpenKey(KT("Software"), KEY_READ));
    HKEY open = reg.GetKey();
    CString viaSubkey;
    EXPECT_TRUE(reg.QueryString(kKey, KT("Text"), viaSubkey));
    EXPECT_EQ(kstring(KT("Some text")), kstring((const KCHAR*)viaSubkey));
    EXPECT_EQ(open, reg.GetKey());
    reg.Close();

    // The key was closed above, so these calls open the path themselves. They do not create it:
    // the path that does not exist fails.
    EXPECT_TRUE(reg.SetDWORD(kKey, KT("Later"), 7));
    EXPECT_TRUE(reg.SetBinary(kKey, KT("LaterBinary"), 8));
    EXPECT_FALSE(reg.SetDWORD(KT("Software\\Marovin\\Missing"), KT("x"), 1));
    DWORD type = 0;
    // A DWORD is stored with its low byte first. The length 4 is needed because the literal would
    // otherwise end at its first zero.
    EXPECT_EQ(std::string("\x07\0\0\0", 4), ReadRaw(L"Later", &type));
    EXPECT_EQ((DWORD)REG_DWORD, type);
    EXPECT_EQ(std::string("\x08\0\0\0", 4), ReadRaw(L"LaterBinary", &type));
    EXPECT_EQ((DWORD)REG_BINARY, type);
}

TEST_F(Registry, WrongTypesAreRefusedAndLeaveTheOutputAlone)
{
    DWORD four = 4;
    WriteRaw(L"Bin4", REG_BINARY, &four, 4);
    WriteRaw(L"Dword", REG_DWORD, &four, 4);
    // Only the first two bytes of the number are stored, too few for the DWORD that QueryBinary
    // fills.
    WriteRaw(L"Bin2", REG_BINARY, &four, 2);
    // 18 bytes are the 8 characters of %TEMP%\x and the terminator, at 2 bytes each.
    WriteRaw(L"Expand", REG_EXPAND_SZ, L"%TEMP%\\x", 18);
    CRegistry reg(HKEY_CURRENT_USER, 0);
    ASSERT_TRUE(reg.OpenKey(kKey, KEY_READ));
    DWORD n = 99;
    // Four bytes are not enough to pass: the stored type must be REG_DWORD here, and QueryBinary
    // below in turn refuses a REG_DWORD. The 99 shows that a refusal writes nothing to the output.
    EXPECT_FALSE(reg.QueryDWORD(KT("Bin4"), n));
    EXPECT_FALSE(reg.QueryDWORD(KT("Missing"), n));
    EXPECT_EQ(99u, n);
    CString s(KT("kept"));
    EXPECT_FALSE(reg.QueryString(KT("Dword"), s));
    EXPECT_FALSE(reg.QueryString(KT("Missing"), s));
    EXPECT_EQ(kstring(KT("kept")), kstring((const KCHAR*)s));
    EXPECT_FALSE(reg.QueryBinary(KT("Dword"), n));
    EXPECT_FALSE(reg.QueryBinary(KT("Bin2"), n));
    EXPECT_EQ(99u, n);
    EXPECT_TRUE(reg.QueryString(KT("Expand"), s));  // returned unexpanded
    EXPECT_EQ(kstring(KT("%TEMP%\\x")), kstring((const KCHAR*)s));
    reg.Close();
}

TEST_F(Registry, StringListsIncludingMalformedData)
{
    // Each zero ends one string, and the last empty string closes the list without becoming an
    // element. So a,0,0,b,0,0 gives "a", "" and "b", while a single zero gives no element. Text
    // that runs to the end of the data without a zero still counts. The lengths are explicit
    // because the data contains zeros.
    struct Case {
        const char* name;
        std::wstring data;   // as stored, in UTF-16
        DWORD type;
        BOOL result;
        std::vector<kstring> expect;
    } cases[] = {
        {"two strings", std::wstring(L"a\0b\0\0", 5), REG_MULTI_SZ, TRUE, {KT("a"), KT("b")}},
        {"empty middle string", std::wstring(L"a\0\0b\0\0", 6), REG_MULTI_SZ, TRUE, {KT("a"), KT(""), KT("b")}},
        {"unterminated", std::wstring(L"a\0bc", 4), REG_MULTI_SZ, TRUE, {KT("a"), KT("bc")}},
        {"no terminator at all", std::wstring(L"abc", 3), REG_MULTI_SZ, TRUE, {KT("abc")}},
        {"only the closing zero", std::wstring(L"\0", 1), REG_MULTI_SZ, TRUE, {}},
        {"no data", std::wstring(), REG_MULTI_SZ, TRUE, {}},
        {"plain string", std::wstring(L"one\0", 4), REG_SZ, TRUE, {KT("one")}},
        {"unterminated plain string", std::wstring(L"one", 3), REG_SZ, TRUE, {KT("one")}},
        {"a number", std::wstring(L"xy", 2), REG_DWORD, FALSE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteRaw(L"List", c.type, c.data.data(), (DWORD)(c.data.size() * sizeof(wchar_t)));
        CRegistry reg(HKEY_CURRENT_USER, 0);
        ASSERT_TRUE(reg.OpenKey(kKey, KEY_READ));
        CStringList list;
        // Shows that the query appends instead of replacing: the expected strings start at index
        // 1, and a refused type leaves just this one element.
        list.Add(CString(KT("before")));
        EXPECT_EQ(c.result, reg.QueryStringList(KT("List"), list));
        ASSERT_EQ(c.expect.size() + 1, (size_t)list.GetCount());
        for (size_t i = 0; i < c.expect.size(); ++i)
            EXPECT_EQ(c.expect[i], kstring((const KCHAR*)list.ElementAt(i + 1)));
        reg.Close();
    }
    CRegistry closed(HKEY_CURRENT_USER, 0);
    CStringList list;
    EXPECT_FALSE(closed.QueryStringList(KT("List"), list));
}

TEST_F(Registry, SetStringListWritesOneBlock)
{
    CRegistry reg(HKEY_CURRENT_USER, 0);
    ASSERT_TRUE(reg.CreateKey(kKey));
    CStringList list;
    EXPECT_FALSE(reg.SetStringList(KT("List"), list));  // empty: nothing written
    DWORD type = 0;
    EXPECT_EQ("<missing>", ReadRaw(L"List", &type));
    list.Add(CString(KT("a")));
    list.Add(CString(KT("bc")));
    EXPECT_TRUE(reg.SetStringList(KT("List"), list));
    std::string raw = ReadRaw(L"List", &type);
    EXPECT_EQ((DWORD)REG_MULTI_SZ, type);
    // a, 0, b, c, 0, 0 are 6 characters of 2 bytes, thus 12 bytes. The last zero closes the list
    // and does not come back as an element below.
    EXPECT_EQ(std::string((const char*)L"a\0bc\0\0", 12), raw);  // 6 characters
    CStringList back;
    EXPECT_TRUE(reg.QueryStringList(KT("List"), back));
    ASSERT_EQ(2, back.GetCount());
    EXPECT_EQ(kstring(KT("bc")), kstring((const KCHAR*)back.ElementAt(1)));
    EXPECT_TRUE(reg.DeleteValue(KT("List")));
    EXPECT_FALSE(reg.DeleteValue(KT("List")));
    reg.Close();
    EXPECT_FALSE(reg.DeleteValue(KT("List")));
}

TEST_F(Registry, DeleteTrees)
{
    CRegistry reg(HKEY_CURRENT_USER, 0);
    // Ten children with three grandchildren each, and a leaf below every one, so the deletion has
    // to descend several levels and cope with siblings disappearing while it works.
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 3; ++j) {
            CString path(kKey);
            CString part;
            part.Format(KT("Tree\\Child%d\\Grandchild%d\\Leaf"), i, j);
            path.AppendPath(part);
            ASSERT_TRUE(reg.CreateKey(path));
            reg.SetDWORD(KT("v"), i);
        }
    }
    reg.Close();
    // Opens the existing key again so that "kept" lands on the parent of the tree, not on the last
    // leaf.
    ASSERT_TRUE(reg.CreateKey(kKey));
    reg.SetDWORD(KT("kept"), 1);
    ASSERT_TRUE(reg.CreateKey(CombinePath(CString(kKey), KT("Sibling"))));
    reg.Close();

    // An empty name must not remove every child of the parent.
    ASSERT_TRUE(reg.OpenKey(kKey, KEY_ALL_ACCESS));
    EXPECT_FALSE(reg.DeleteSubKey(KT("")));
    EXPECT_FALSE(reg.DeleteSubKey(NULL));
    EXPECT_FALSE(reg.DeleteKeyTree(reg.GetKey(), KT("")));
    reg.Close();
    EXPECT_FALSE(reg.DeleteKey(kKey, KT("")));
    // One child of the tree serves as the witness that none of the refused calls above removed
    // anything.
    EXPECT_TRUE(reg.KeyExists(CombinePath(CString(kKey), KT("Tree\\Child3"))));

    // DeleteKey takes the parent's path and works with no key open, whereas DeleteSubKey deletes
    // below the open key and fails without one.
    EXPECT_TRUE(reg.DeleteKey(kKey, KT("Tree")));
    EXPECT_FALSE(reg.KeyExists(CombinePath(CString(kKey), KT("Tree"))));
    EXPECT_TRUE(reg.KeyExists(CombinePath(CString(kKey), KT("Sibling"))));
    EXPECT_FALSE(reg.DeleteKey(kKey, KT("Tree")));
    EXPECT_FALSE(reg.DeleteSubKey(KT("Sibling")));  // no open key
    ASSERT_TRUE(reg.OpenKey(kKey, KEY_ALL_ACCESS));
    EXPECT_TRUE(reg.DeleteSubKey(KT("Sibling")));
    // The parent's own value is still readable through the same open key after its subkey has
    // gone.
    DWORD kept = 0;
    EXPECT_TRUE(reg.QueryDWORD(KT("kept"), kept));
    reg.Close();
}

TEST_F(Registry, OpenKeyPassesTheCallersMaskUnchanged)
{
    // Under WOW64 the view flags decide which view opens; OpenKey takes the mask as given.
    CRegistry reg(HKEY_CURRENT_USER, KEY_WOW64_64KEY);
    ASSERT_TRUE(reg.CreateKey(kKey));
    reg.Close();
    EXPECT_TRUE(reg.OpenKey(kKey, KEY_READ));
    reg.Close();
    EXPECT_TRUE(reg.KeyExists(kKey));
}

}  // namespace
