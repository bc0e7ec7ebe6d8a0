#include "render/VyrRenderSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/CodePage.h"
#include "platform/tests/FilesTestSupport.h"

namespace {

class VyrRenderSettings : public CTempRootTest {};

TEST_F(VyrRenderSettings, EditorFilesGiveTheirFirstValueOrTheDefaults)
{
    const std::string strFolder = m_strRoot + "/editor";
    std::filesystem::create_directories(strFolder);
    std::ofstream(strFolder + "/CptDraw.Env") << "/SetCptDrawNtscFlag=9\r\n"
                                                 "setcptdrawntscflag=1,7\r\n"
                                                 "SetCptDrawNtscFlag=2\r\n"
                                                 "SetCptDrawNtscRgb100=235\r\n"
                                                 "SetCptDrawNtscLolevel=-20\r\n";
    const CString strEditor(strFolder + "/CptBoard");
    const VYR_EDITOR_SETTINGS s = ReadEditorSettings(strEditor);
    EXPECT_EQ(s.nNtscFlag, 1);       // the first line of the name, its first field
    EXPECT_EQ(s.nNtscRgb100, 235);
    EXPECT_EQ(s.nNtscRgb0, 0);       // missing keys keep their defaults
    EXPECT_EQ(s.nNtscUplevel, 130);
    EXPECT_EQ(s.nNtscLolevel, -20);

    const VYR_EDITOR_SETTINGS none = ReadEditorSettings(CString(m_strRoot + "/nowhere/CptBoard"));
    const int got[] = {none.nNtscFlag,       none.nNtscRgb100,     none.nNtscRgb0,
                       none.nNtscUplevel,    none.nNtscLolevel,    none.nStartWaitMode2,
                       none.nFigureAnti256,  none.nCreateFontSizeHeight};
    const int expected[] = {0, 255, 0, 130, -40, 2, 1, 0};
    EXPECT_TRUE(std::equal(std::begin(got), std::end(got), std::begin(expected)));
}

TEST_F(VyrRenderSettings, EditorFolderIsTheProgramsDriveAndFolder)
{
    const struct { const char16_t* path; const char16_t* folder; } cases[] = {
        {u"C:\\Program Files\\KW\\CptBoard.exe", u"C:\\Program Files\\KW\\"},
        {u"/opt/kw/CptBoard", u"/opt/kw/"},
        {u"CptBoard", u""},
        {u"", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(EditorSettingsFolder(c.path), c.folder) << kw::Utf16ToUtf8(c.path);
}

} // namespace
