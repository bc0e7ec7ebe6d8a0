/*
 * Exercises the registry functions and the profile class built for the same store, expecting
 * Windows result codes and names that ignore case. The fixture gives the tests a temporary root,
 * and the store's place follows XDG_CONFIG_HOME, which one test points at an unusable path. Values
 * are written, then read back through other spellings, another process or a fresh handle, so that
 * the store and not the caller's variables is checked.
 */
#include "platform/Registry.h"

#include "FilesTestSupport.h"

#include <fstream>

namespace {

class Registry : public CTempRootTest {};

TEST_F(Registry, ProfileRoundTripSeenByASecondProcess)
{
    CKwAppProfile app(u"Software\\Korrin\\CptDraw");
    // Holds a zero, 0xFF, a line feed and a percent sign, bytes that a text form of the store
    // could easily change or end at.
    const BYTE blob[] = {1, 0, 0xFF, '\n', '%'};
    ASSERT_TRUE(app.WriteProfileString(u"ReStart", u"CommandLine", u"\"D:\\a b.qvo\" \u3042"));
    ASSERT_TRUE(app.WriteProfileInt(u"Settings", u"Mode", -3));
    ASSERT_TRUE(app.WriteProfileBinary(u"Settings", u"Place", blob, sizeof(blob)));
    // The lambda sums up its checks in one number, 1 for success, which is compared in the parent.
    int r = RunInChild([] {
        CKwAppProfile other(u"SOFTWARE\\korrin\\cptdraw");  // key names ignore case
        BYTE* p = nullptr;
        UINT n = 0;
        // The integer comes back unsigned, so -3 reads as 4294967293. The && order matters: p is
        // indexed only after the call succeeded and n is 5.
        bool ok = other.GetProfileString(u"restart", u"commandline") == CString(u"\"D:\\a b.qvo\" \u3042") &&
                  other.GetProfileInt(u"Settings", u"Mode", 0) == static_cast<UINT>(-3) &&
                  other.GetProfileBinary(u"Settings", u"Place", &p, &n) && n == 5 && p[2] == 0xFF && p[4] == '%';
        // The caller owns the buffer; it is still null if the read was never reached, and delete[]
        // accepts that.
        delete[] p;
        return ok ? 1 : 0;
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(app.GetProfileInt(u"Settings", u"Missing", 7), 7u);
    EXPECT_EQ(app.GetProfileString(u"None", u"x", u"def"), CString(u"def"));
    // Writing a null text removes the value, so the next read falls back to the empty default.
    ASSERT_TRUE(app.WriteProfileString(u"ReStart", u"CommandLine", nullptr));
    EXPECT_EQ(app.GetProfileString(u"ReStart", u"CommandLine"), CString());
}

TEST_F(Registry, KeyFunctionsFollowWindowsResults)
{
    HKEY h = nullptr;
    // Opening must not create the key; if it did, the disposition checked below would not be
    // REG_CREATED_NEW_KEY.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\OVRIN\\VyrRender64", 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
    DWORD disp = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\OVRIN\\VyrRender64", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, &disp), ERROR_SUCCESS);
    EXPECT_EQ(disp, REG_CREATED_NEW_KEY);
    DWORD v = 42;
    ASSERT_EQ(RegSetValueEx(h, u"Count", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
    // Sizes are in bytes and include the terminator: two characters and a null, 2 bytes each, make
    // 6.
    ASSERT_EQ(RegSetValueEx(h, u"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"ab"), 6), ERROR_SUCCESS);
    DWORD type = 0, cb = 2;
    BYTE small[2];
    // Two bytes are too few for the text, so the call fails but sets cb to the 6 bytes needed,
    // letting a caller allocate and ask again.
    EXPECT_EQ(RegQueryValueEx(h, u"PATH", nullptr, &type, small, &cb), ERROR_MORE_DATA);
    EXPECT_EQ(cb, 6u);
    char16_t name[8];
    DWORD cch = 8;
    EXPECT_EQ(RegEnumValue(h, 0, name, &cch, nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), u"Count");
    EXPECT_EQ(type, REG_DWORD);
    // The count goes in as the buffer's size and comes out as the name's length, so it is set
    // again before each call. Index 2 is the first past the two values, Count and Path.
    cch = 8;
    EXPECT_EQ(RegEnumValue(h, 2, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(RegDeleteValue(h, u"count"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueEx(h, u"Count", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    HKEY hEscape = nullptr;
    // A path with parent steps is refused as a bad parameter, not resolved to a place outside the
    // key.
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\..\\..\\x", 0, nullptr, 0, 0, nullptr, &hEscape, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCloseKey(h), ERROR_SUCCESS);
}

// A store folder that cannot be made (its parent is a file; permissions
// would not stop root) answers Windows codes, never an exception.
TEST_F(Registry, UnwritableStoreAnswersAccessDenied)
{
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\Korrin", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    std::ofstream(m_strRoot + "/file") << "x";
    // The key behind h was made while the store was writable. Writes and deletes through h must
    // fail from here on, so an open handle does not hold on to the earlier folder.
    SaveEnv("XDG_CONFIG_HOME", m_strRoot + "/file/config");
    DWORD v = 1;
    HKEY h2 = nullptr;
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\Korrin", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h2, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(h2, nullptr);
    EXPECT_EQ(RegSetValueEx(h, u"Count", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValue(h, u"Count"), ERROR_ACCESS_DENIED);
    // Reading differs from writing: a store that is not there looks empty, so the key is not found
    // instead of denied.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Korrin", 0, KEY_READ, &h2), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(CKwAppProfile(u"Software\\Korrin").WriteProfileInt(u"S", u"E", 1));
    EXPECT_EQ(RegCloseKey(h), ERROR_SUCCESS);
}

} // namespace

namespace {

// Collects the subkey names of h in index order, ending at the first result that is not success.
// Any end other than ERROR_NO_MORE_ITEMS is recorded as a test failure, and the names found so far
// are still returned.
std::vector<std::u16string> SubkeyNames(HKEY h)
{
    std::vector<std::u16string> names;
    char16_t sz[64];
    for (DWORD i = 0;; ++i) {
        // Reset in each round, because the call replaces it with the length of the name, which is
        // then used to build the string.
        DWORD cch = 64;
        LSTATUS rc = RegEnumKeyEx(h, i, sz, &cch, nullptr, nullptr, nullptr, nullptr);
        if (rc != ERROR_SUCCESS) {
            EXPECT_EQ(rc, ERROR_NO_MORE_ITEMS);
            break;
        }
        names.emplace_back(sz, cch);
    }
    return names;
}

TEST_F(Registry, SubkeysEnumerateInCreationOrderAndDeleteAsTrees)
{
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\T", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    // Creating a path also creates the keys leading to it, so the first entry makes Zeta. The last
    // finds that key despite its case and adds Other below it, which leaves three names with the
    // first spelling kept.
    for (const char16_t* psz : {u"Zeta\\Deep\\Deeper", u"alpha", u"Mid", u"ZETA\\Other"}) {
        HKEY hSub = nullptr;
        ASSERT_EQ(RegCreateKeyEx(h, psz, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hSub, nullptr), ERROR_SUCCESS);
        RegCloseKey(hSub);
    }
    EXPECT_EQ(SubkeyNames(h), (std::vector<std::u16string>{u"Zeta", u"alpha", u"Mid"}));
    char16_t szShort[4];
    DWORD cch = 4;
    // Index 1 is alpha, which needs 6 characters with its terminator and has room for 4.
    EXPECT_EQ(RegEnumKeyEx(h, 1, szShort, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

    // The whole tree below Zeta goes in one call, and the second call shows that nothing is left
    // to delete.
    EXPECT_EQ(RegDeleteTree(h, u"zeta"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteTree(h, u"zeta"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(SubkeyNames(h), (std::vector<std::u16string>{u"alpha", u"Mid"}));
    HKEY hGone = nullptr;
    EXPECT_EQ(RegOpenKeyEx(h, u"Zeta\\Deep", 0, KEY_READ, &hGone), ERROR_FILE_NOT_FOUND);
    // Made again, a key goes to the end under its new spelling.
    ASSERT_EQ(RegCreateKeyEx(h, u"ZETA", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hGone, nullptr), ERROR_SUCCESS);
    RegCloseKey(hGone);
    EXPECT_EQ(SubkeyNames(h), (std::vector<std::u16string>{u"alpha", u"Mid", u"ZETA"}));

    const DWORD v = 1;
    ASSERT_EQ(RegSetValueEx(h, u"v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), ERROR_SUCCESS);
    // With no subkey named, the call empties h itself, values as well as subkeys, which is why v
    // was set first.
    EXPECT_EQ(RegDeleteTree(h, nullptr), ERROR_SUCCESS);   // the key stays, empty
    EXPECT_TRUE(SubkeyNames(h).empty());
    EXPECT_EQ(RegQueryValueEx(h, u"v", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    RegCloseKey(h);
    // Opened again by path, since the old handle alone would not prove that the key is still in
    // the store.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\T", 0, KEY_READ, &h), ERROR_SUCCESS);
    RegCloseKey(h);
}

} // namespace
