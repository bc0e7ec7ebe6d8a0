// The graph maker's settings from a program folder of the test's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/CodePage.h"
#include "platform/ComputerName.h"
#include "platform/MessageBox.h"
#include "tools/CptGraphCreate/CptGraphSettings.h"
#include "tools/CptGraphCreate/tests/ChartTemplates.h"

using charttest::CChartTest;

namespace {

class CBoxes : public IKwMessageBoxHost {
public:
    CBoxes() { KwSetMessageBoxHost(this); }
    ~CBoxes() override { KwSetMessageBoxHost(nullptr); }
    int Show(const CString& strText, const CString&, UINT) override
    {
        texts.push_back(strText);
        return IDOK;
    }
    std::vector<CString> texts;
};

} // namespace

class CGraphSettingsTest : public CChartTest {
protected:
    void Write(const char* pszName, const std::u16string& text)
    {
        std::ofstream(Path(pszName).ToUtf8(), std::ios::binary) << "\xFF\xFE" << kw::Utf16UnitsToLeBytes(text);
    }
    void WriteAll(const char16_t* pszLogFolder, const char16_t* pszTemplates)
    {
        Write("CptSystem.Env", u"SetQvsLogFolder=" + std::u16string(pszLogFolder) + u"\r\nSetQvsLogType=1\r\n");
        Write("CptGraphCreate.ini", u"[Template]\r\nPath=" + std::u16string(pszTemplates) +
                                        u"\r\n[Window]\r\nMaximize=1\r\n");
        Write("CptDraw.Env", u"/SetCptDrawGrafFile=D:\\no.qvo\r\nsetcptdrawgraffile=D:\\G\\graph.qvo\r\n"
                             u"SetCptDrawGrafFile=D:\\second.qvo\r\n");
    }
    CString Folder() const { return CString(m_strRoot + "/"); }
    CBoxes m_boxes;
};

TEST_F(CGraphSettingsTest, FilesOfTheProgramFolderGiveTheSettings)
{
    WriteAll((CString(m_strRoot) + u"\\logs").GetString(), u"D:\\Templates");
    CCptGraphCommandLine line;
    CCptGraphSettings settings;
    ASSERT_EQ(cptgraph::LoadSettings(Folder(), line, settings), 1);
    EXPECT_EQ(settings.m_strTemplateFolder, u"D:\\Templates\\");
    EXPECT_EQ(settings.m_bMaximize, 1);
    EXPECT_EQ(settings.m_nLogType, 1);
    EXPECT_EQ(settings.m_strLogPath, CString(m_strRoot) + u"\\logs\\CptGraphCreate-" + KwGetComputerName() + u".LOG");
    EXPECT_EQ(line.m_strOutputPath, u"D:\\G\\graph.qvo") << "the first setting line, its name in any case";
    EXPECT_EQ(settings.m_strCheckOnImage, Folder() + u"Skin\\Btn\\2.チェックボックス_02.png");

    // A folder ending in a backslash gets no second one; a command line's
    // output path stays.
    WriteAll(u"C:\\Log\\", u"D:\\Templates\\");
    line.m_strOutputPath = u"D:\\mine.qvo";
    ASSERT_EQ(cptgraph::LoadSettings(Folder(), line, settings), 1);
    EXPECT_EQ(settings.m_strTemplateFolder, u"D:\\Templates\\");
    EXPECT_EQ(settings.m_strLogPath, u"C:\\Log\\CptGraphCreate-" + KwGetComputerName() + u".LOG");
    EXPECT_EQ(line.m_strOutputPath, u"D:\\mine.qvo");
    // Without such a line the output path stays empty.
    Write("CptDraw.Env", u"SetCptDrawGrafMode=1\r\n");
    line.m_strOutputPath.Empty();
    ASSERT_EQ(cptgraph::LoadSettings(Folder(), line, settings), 1);
    EXPECT_EQ(line.m_strOutputPath, u"");
    EXPECT_TRUE(m_boxes.texts.empty());
}

TEST_F(CGraphSettingsTest, MissingFilesFailWithBoxesOnlyInGuiMode)
{
    const struct { const char* what; const char* remove; int commandLine; const char16_t* line; size_t boxes; } cases[] = {
        {"no system environment, command line", "CptSystem.Env", 1, u"2|CptSystem.Envの読込に失敗しました", 0},
        {"no system environment, GUI", "CptSystem.Env", 0, u"2|CptSystem.Envの読込に失敗しました", 1},
        {"no editor environment, GUI", "CptDraw.Env", 0, u"2|CptDraw.Envの読込に失敗しました", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(u"C:\\Log", u"");
        std::filesystem::remove(Path(c.remove).ToUtf8());
        m_log.clear();
        m_boxes.texts.clear();
        CCptGraphCommandLine line;
        line.m_bCommandLine = c.commandLine;
        CCptGraphSettings settings;
        EXPECT_EQ(cptgraph::LoadSettings(Folder(), line, settings), 0);
        ASSERT_FALSE(m_log.empty());
        EXPECT_EQ(m_log.back(), c.line);
        EXPECT_EQ(m_boxes.texts.size(), c.boxes);
    }
    // The editor's environment is not needed for a build from the command line.
    CCptGraphCommandLine line;
    line.m_bCommandLine = 1;
    CCptGraphSettings settings;
    EXPECT_EQ(cptgraph::LoadSettings(Folder(), line, settings), 1);
    EXPECT_EQ(settings.m_strTemplateFolder, u"") << "no template folder set";
}
