/*
 * Runs CCptDrawApp against a registry, INI and environment prepared by each case, and checks which
 * key it uses, what an empty profile yields, when stored versions raise reset flags, and what a
 * save writes and a load reads back. The INI is written before StartApp, and LoadProfile or
 * SaveProfile follow it. Loaded values land in the app object but also in EditorAppState() and in
 * static members of CCptDrawColorDialog. Those outlive an app, so the round trip clears them
 * between saving and loading.
 */
#include "editor/app/CptDrawApp.h"

#include "AppTestSupport.h"
#include "editor/controls/CptDrawColorDialog.h"
#include "platform/Registry.h"

#include <cstring>

namespace {

class CptDrawAppProfile : public CAppTest {
protected:
    // The flags 1-11 as bits 0-10.
    static int FlagBits(const CCptDrawApp& app)
    {
        // Flag 1 is m_bResetFlag[0] and becomes bit 0. With only flags 1 and 3 set the result is
        // 5, with all eleven it is 0x7FF.
        int n = 0;
        for (int k = 0; k < 11; ++k) n |= app.m_bResetFlag[k] ? 1 << k : 0;
        return n;
    }
};

TEST_F(CptDrawAppProfile, ProfileKeyFollowsRegName)
{
    const struct { const char16_t* ini; const char16_t* key; } cases[] = {
        {u"", u"Software\\Korrin\\CptBoard5"},                       // the INI's default
        {u"RegName=Studio2\r\n", u"Software\\Korrin\\Studio2"},
        {u"RegName=\r\n", u"Software\\Korrin\\CptBoard"},            // the plain profile
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.key).ToUtf8());
        // The INI has to be in place before the app starts, because RegName decides the key.
        WriteIni(c.ini);
        CCptDrawApp app;
        StartApp(app);
        EXPECT_EQ(app.GetAppRegistryKey(), CString(c.key));
        // Setting the base key a second time must leave it as it is.
        app.SetBaseRegistryKey();
        EXPECT_EQ(app.GetAppRegistryKey(), CString(c.key));
        EXPECT_EQ(app.GetRegSectionPath(u"Keyboard-0"), CString(c.key) + u"\\Workspace\\Keyboard-0");
    }
}

TEST_F(CptDrawAppProfile, EmptyRegistryGivesTheTableDefaultsAndEveryFlag)
{
    WriteIni(u"UseWorkArea=1\r\n");
    // Percentages that come back as fractions below: 10 as 0.1, 5 as 0.05, 20 as 0.2 and 7.5 as
    // 0.075.
    WriteEnv(u"SetCptDrawSafetyEriaXsiz=10\r\nSetCptDrawSafetyEriaYsiz=5\r\n"
             u"SetCptDrawSafetyEriaWsiz=20\r\nSetCptDrawSafetyEriaHsiz=7.5\r\n");
    CCptDrawApp app;
    StartApp(app);
    // This value creates the Workspace key, so its absence after LoadProfile shows that the load
    // deleted it.
    ASSERT_TRUE(app.WriteProfileInt(u"Workspace\\MFCToolBar-59392", u"x", 1));
    app.LoadProfile();

    EXPECT_EQ(FlagBits(app), 0x7FF);
    EXPECT_FALSE(KeyExists(u"Software\\Korrin\\CptBoard5\\Workspace"));
    const CEditorDisplaySettings& d = EditorAppState().display;
    const double zoom[6] = {1.0, 1.0, 0.5, 0.5, 0.25, 0.125};
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(d.s_dBaseZoom[i], zoom[i]) << i;
    EXPECT_EQ(d.nBackground, 5);
    const int grid[4] = {20, 40, 80, 160};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d.nGridX[i], grid[i]);
        EXPECT_EQ(d.nGridY[i], grid[i]);
    }
    EXPECT_EQ(d.nMove[0], 1);
    EXPECT_EQ(d.nMove[1], 10);
    EXPECT_EQ(d.nMove[2], 40);
    EXPECT_EQ(d.nShowSafetyVLine, 0);
    EXPECT_EQ(d.nShowSafetyHLine, 0);
    EXPECT_EQ(d.nWorkArea, 1);   // absent: the engine INI's value
    EXPECT_EQ(app.m_nBackupInterval, 60);
    EXPECT_EQ(app.m_bBackupEnable, 1);
    EXPECT_EQ(app.m_nClickMode, 2);
    // X1, Y1, X2, Y2, then "3W.0" from H and "4H.0" from W.
    const double safety[6] = {0.1, 0.05, 0.1, 0.05, 0.075, 0.2};
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(app.m_dSafety[i], safety[i]) << i;
    EXPECT_EQ(CCptDrawColorDialog::s_crPreset[99], 0xFFFFFFu);
    for (const auto& p : app.m_pCustomBrush) EXPECT_EQ(p, nullptr);
}

TEST_F(CptDrawAppProfile, ResetFlagsFollowBothVersions)
{
    // Ver drives bits 0 and 1, VerWin bits 2 to 10. VerWin 99 gives 0x7F8, bits 3 to 10; 150 drops
    // bits 5 and 6 and gives 0x798; 350 leaves 0x710, bits 4, 8, 9 and 10.
    const struct { int ver, verWin, flags; } cases[] = {
        {96, 700, 0x003},  {97, 700, 0x002},  {98, 700, 0x000},
        {700, 98, 0x7FC},  {700, 99, 0x7F8},  {700, 150, 0x798}, {700, 250, 0x718},
        {700, 350, 0x710}, {700, 450, 0x700}, {700, 550, 0x600}, {700, 650, 0x400}, {700, 700, 0x000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Ver " << c.ver << " VerWin " << c.verWin);
        CCptDrawApp app;
        StartApp(app);
        ASSERT_TRUE(app.WriteProfileInt(u"", u"Ver", c.ver));
        ASSERT_TRUE(app.WriteProfileInt(u"", u"VerWin", c.verWin));
        // Written anew in each round, since the round with Ver 96 deletes the key.
        ASSERT_TRUE(app.WriteProfileInt(u"Workspace", u"x", 1));
        app.LoadProfile();
        EXPECT_EQ(FlagBits(app), c.flags);
        // The stored Workspace goes only when Ver is below 97; an old VerWin raises flags and
        // leaves it in place.
        EXPECT_EQ(KeyExists(u"Software\\Korrin\\CptBoard5\\Workspace"), c.ver >= 97);
        EXPECT_EQ(app.m_nVerWin, 700);   // the stored layout version only sets flags
    }
}

TEST_F(CptDrawAppProfile, SavedValuesLoadBackAndKeepTheirStoredForms)
{
    WriteIni(u"UseWorkArea=1\r\n");
    // The braces zero the fields not set here, so the later memcmp has known contents to compare.
    _KWK_BRUSH brush{};
    brush.nKind = 3;
    brush.solid[0] = 0xFF;
    brush.solid[1] = 0x12;
    {
        CCptDrawApp app;
        StartApp(app);
        // Loading first fills the settings with defaults; the lines below then change some of them
        // before the save.
        app.LoadProfile();
        CEditorDisplaySettings& d = EditorAppState().display;
        d.s_dBaseZoom[2] = 2.0 / 3.0;
        d.s_dBaseZoom[5] = -0.0000015;   // rounds away from zero
        d.nGridX[3] = 33;
        d.nWorkArea = 0;
        d.strBackgroundPicture = u"D:\\背景\\a.png";
        d.clrLattice2 = 0x80112233;
        d.nAlign[0][1] = 7;
        app.m_dSafety[0] = 0.1;
        app.m_nPrintMarginRight = 5;
        app.m_strExportFolder = u"E:\\out";
        app.m_nInitWndowPos = 4;
        app.m_pCustomBrush[4] = std::make_unique<_KWK_BRUSH>(brush);
        CCptDrawColorDialog::s_nColorType = 2;
        CCptDrawColorDialog::s_crPreset[7] = 0x123456;
        EditorAppState().strProgrammeProfile = u"番組A";
        app.SaveProfile();

        // Zooms are stored as whole millionths: 2/3 becomes 666667, and -0.0000015, which is -1.5
        // millionths, becomes -2. Safety margins are stored as ten-thousandths, 0.1 as 1000.
        EXPECT_EQ(app.GetProfileInt(u"View", u"ScaleHD1080", 0), 666667u);
        EXPECT_EQ(static_cast<int>(app.GetProfileInt(u"View", u"Scale8K", 0)), -2);
        EXPECT_EQ(app.GetProfileInt(u"Safety", u"1X1.0", 0), 1000u);
        EXPECT_EQ(app.GetProfileInt(u"", u"Ver", 0), 700u);
        EXPECT_EQ(app.GetProfileInt(u"View", u"ForegroundoreSafetyColor", 0), 0x7F00FF00u);
        EXPECT_EQ(app.GetProfileInt(u"Color", u"type", 0), 2u);
        // "Ver" and "VerWin" lead the root values.
        HKEY h = nullptr;
        ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Korrin\\CptBoard5", 0, KEY_READ, &h), ERROR_SUCCESS);
        char16_t szName[64];
        for (const char16_t* pszExpected : {u"Ver", u"VerWin"}) {
            // RegEnumValue overwrites cch with the length of the name, so it is set to the
            // buffer's size in each round.
            DWORD cch = 64;
            // Index 3 is the terminator of "Ver" and the W of "VerWin", which yields the value
            // indexes 0 and 1.
            ASSERT_EQ(RegEnumValue(h, pszExpected[3] ? 1 : 0, szName, &cch, nullptr, nullptr, nullptr, nullptr),
                      ERROR_SUCCESS);
            EXPECT_EQ(CString(szName), CString(pszExpected));
        }
        RegCloseKey(h);
    }
    // Without this clearing, the checks after the second load could pass on values left in memory
    // and never touch the registry.
    EditorAppState() = CEditorAppState();
    CCptDrawColorDialog::s_nColorType = 0;
    CCptDrawColorDialog::s_crPreset[7] = 0;

    CCptDrawApp app;
    StartApp(app);
    app.LoadProfile();
    const CEditorDisplaySettings& d = EditorAppState().display;
    // Six decimals survive the stored form, so the loaded zoom is not 2/3 itself.
    EXPECT_DOUBLE_EQ(d.s_dBaseZoom[2], 0.666667);
    EXPECT_EQ(d.nGridX[3], 33);
    EXPECT_EQ(d.nWorkArea, 0);   // stored 0 wins over the INI's 1
    EXPECT_EQ(d.strBackgroundPicture, CString(u"D:\\背景\\a.png"));
    EXPECT_EQ(d.clrLattice2, 0x80112233u);
    EXPECT_EQ(d.nAlign[0][1], 7);
    EXPECT_DOUBLE_EQ(app.m_dSafety[0], 0.1);
    EXPECT_EQ(app.m_nPrintMarginRight, 5);
    EXPECT_EQ(app.m_strExportFolder, CString(u"E:\\out"));
    EXPECT_EQ(app.m_nInitWndowPos, 4);
    EXPECT_EQ(app.m_nColorType, 2);
    EXPECT_EQ(CCptDrawColorDialog::s_nColorType, 2);
    EXPECT_EQ(CCptDrawColorDialog::s_crPreset[7], 0x123456u);
    EXPECT_EQ(EditorAppState().strProgrammeProfile, CString(u"番組A"));
    EXPECT_EQ(FlagBits(app), 0);
    for (int i = 0; i < 100; ++i) {
        if (i == 4) {
            ASSERT_NE(app.m_pCustomBrush[i], nullptr);
            EXPECT_EQ(std::memcmp(app.m_pCustomBrush[i].get(), &brush, sizeof(brush)), 0);
        } else {
            EXPECT_EQ(app.m_pCustomBrush[i], nullptr) << i;
        }
    }
    // Puts the shared dialog colours back for the tests that follow.
    CCptDrawColorDialog::s_nColorType = 0;
    CCptDrawColorDialog::s_crPreset[7] = 0xFFFFFF;
}

TEST_F(CptDrawAppProfile, BrushOfAnotherSizeLeavesItsSlotFree)
{
    CCptDrawApp app;
    StartApp(app);
    const std::vector<BYTE> shortBrush(700, 1), exactBrush(sizeof(_KWK_BRUSH), 2);
    // Value names count from 1 and slots from 0, so Brush1 belongs to slot 0. Brush1 has 700 bytes
    // and Brush3 none, and both leave their slots free; Brush2 has the exact record size and is
    // taken over.
    ASSERT_TRUE(app.WriteProfileBinary(u"Custom", u"Brush1", shortBrush.data(), 700));
    ASSERT_TRUE(app.WriteProfileBinary(u"Custom", u"Brush2", exactBrush.data(), sizeof(_KWK_BRUSH)));
    ASSERT_TRUE(app.WriteProfileBinary(u"Custom", u"Brush3", nullptr, 0));
    app.LoadProfile();
    EXPECT_EQ(app.m_pCustomBrush[0], nullptr);
    EXPECT_NE(app.m_pCustomBrush[1], nullptr);
    EXPECT_EQ(app.m_pCustomBrush[2], nullptr);
    EXPECT_TRUE(Logged(u"LoadProfile: Custom\\Brush1 holds 700 bytes, not a brush record; the slot stays free"));
}

TEST_F(CptDrawAppProfile, BackupFileLiesUnderTheRoamingFolder)
{
    EXPECT_EQ(GetBackupFilePath(), CString(Root() + "/AppData/Roaming") + u"\\OVRIN\\CptBoard\\backup.qvo");
}

} // namespace
