// The filter plug-in list: the lines files get from their PiPL (read as
// data: crafted PE files and the tests' own shared object), the list file,
// and the OK checks.

#include "editor/psplugin/PsPluginSelectDialog.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFileDialog>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/controls/CptDrawFileDialog.h"
#include "editor/psplugin/PiplReader.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/KitTestSupport.h"
#include "editor/tests/PsPluginTestFiles.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/ProfileIni.h"
#include "editor/tests/MemoryRootTest.h"
#include "platform/tests/BuiltBeside.h"

namespace {

// The count at offset 6 is E8 03 00 00, little-endian 1000, while the 20 bytes after the 10-byte
// header have room for only one 16-byte property header. The length 10 is given because the
// literal starts with a null and would otherwise make an empty string.
std::string ThousandPropertiesIn30Bytes()
{
    std::string s("\0\0\1\0\0\0\xE8\x03\0\0", 10);
    s.append(20, 'x');
    return s;
}

class PsPluginSelectDialog : public CMemoryRootTest {
protected:
    void SetUp() override
    {
        CMemoryRootTest::SetUp();
        EnsureKitApplication();
        m_strProgram = m_strRoot + "/program/";
        std::filesystem::create_directories(m_strProgram);
        SaveEnv("KW_PROGRAM_DIR", m_strProgram);
        KwSetMessageBoxHost(&m_boxes);
    }
    void TearDown() override
    {
        // The host is a member of this fixture, so it is taken out before the fixture goes. The
        // hook of the add test refers to that test's own locals and must not stay installed
        // either.
        KwSetMessageBoxHost(nullptr);
        KwSetFileDialogShownHook(nullptr);
        CTempRootTest::TearDown();
    }
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = m_strRoot + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Keys run from path_001, and path_count says how many of them count. Keys left from a longer
    // list are not removed.
    void WriteList(const std::vector<std::string>& paths) const
    {
        const CString strList = CPsPluginSelectDialog::PluginListPath();
        WritePrivateProfileString(u"8BF", u"path_count", CString(std::to_string(paths.size())).GetString(),
                                  strList.GetString());
        for (size_t i = 0; i < paths.size(); ++i) {
            CString strKey;
            strKey.Format(u"path_%03d", int(i + 1));
            WritePrivateProfileString(u"8BF", strKey.GetString(), CString(paths[i]).GetString(), strList.GetString());
        }
    }
    static std::vector<std::u16string> Lines(CPsPluginSelectDialog& dlg)
    {
        std::vector<std::u16string> lines;
        for (int i = 0; i < dlg.m_lbPlugins.GetCount(); ++i) {
            CString str;
            dlg.m_lbPlugins.GetText(i, str);
            lines.push_back(str.str());
        }
        return lines;
    }

    std::string m_strProgram;
    CRecordedBoxes m_boxes;
};

// Only the kind MFB8 is valid; another kind is still listed by its name, with 0. A filter without
// a name falls back to its file name, and a PiPL whose count cannot be met gives an empty text.
TEST_F(PsPluginSelectDialog, FilesAreListedFromTheirPipl)
{
    // With its length byte 0xC8 the name claims 200 bytes, and the listed text is cut to the first
    // 127. The case marks this with a null text.
    const std::string longName(200, 'n');
    const struct {
        const char* what;
        std::string name;
        std::string bytes;   // empty: the file does not exist
        const char16_t* text;
        UINT nValid;
    } cases[] = {
        {"missing file", "gone.8bf", "", u"Not Found [ gone.8bf ]", 0},
        {"text file", "a.txt", "plain text\r\n", u"Not Plug-in [ a.txt ]", 0},
        {"PE without a PiPL", "bare.8bf", MakePsPluginPe(""), u"Not Plug-in [ bare.8bf ]", 0},
        {"filter without a name", "noname.8bf", MakePsPluginPe(MakePipl({{kPiplKindKey, "MFB8"}})), u"noname.8bf", 1},
        {"filter with a CP932 name", "blur.8bf",
         MakePsPluginPe(MakePipl({{kPiplKindKey, "MFB8"}, {kPiplNameKey, PascalName(kw::Utf16ToCp932(u"ぼかし"))}})),
         u"ぼかし", 1},
        {"another kind", "format.8bf",
         MakePsPluginPe(MakePipl({{kPiplNameKey, PascalName(kw::Utf16ToCp932(u"形式"))}, {kPiplKindKey, "MAB8"}})),
         u"形式", 0},
        {"1000 properties claimed in 30 bytes", "short.8bf",
         MakePsPluginPe(ThousandPropertiesIn30Bytes()), u"", 0},
        {"name over 127 bytes", "long.8bf",
         MakePsPluginPe(MakePipl({{kPiplKindKey, "MFB8"}, {kPiplNameKey, "\xC8" + longName}})),
         nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = c.bytes.empty() ? m_strRoot + "/" + c.name : Write(c.name, c.bytes);
        // 7 is a result no case expects, so a call that left the value unset would show.
        UINT nValid = 7;
        const CString strText = CPsPluginSelectDialog::GetPSPluginInfo(CString(path), nValid);
        EXPECT_EQ(nValid, c.nValid);
        EXPECT_EQ(strText.str(), c.text != nullptr ? std::u16string(c.text) : std::u16string(127, u'n'));
    }
}

TEST_F(PsPluginSelectDialog, OurSharedObjectIsListedWithoutBeingLoaded)
{
    // The test filter is told this path through the environment; a file there at the end would
    // mean that its code had run, and so that listing or choosing it had loaded it.
    const std::string marker = m_strRoot + "/loaded";
    SaveEnv("KW_TEST_FILTER_MARKER", marker);
    WriteList({kwtest::BuiltBeside("libeditor_test_filter.so")});
    CPsPluginSelectDialog dlg;
    const int nResult = RunBox(dlg, [&] {
        EXPECT_EQ(Lines(dlg), std::vector<std::u16string>{u"Test Invert"});
        dlg.m_lbPlugins.SetCurSel(0);
        dlg.OnCommand(IDOK);
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(dlg.GetPluginPath(), CString(kwtest::BuiltBeside("libeditor_test_filter.so").c_str()));
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(PsPluginSelectDialog, OkRefusesNoChoiceAndInvalidEntries)
{
    const struct { const char* what; bool bEntry; int nSel; const char16_t* message; } cases[] = {
        {"empty list", false, -1, u"プラグインが選ばれていません。"},
        {"nothing selected", true, -1, u"プラグインが選ばれていません。"},
        {"not a plug-in", true, 0, u"有効なプラグインが選ばれていません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A file that is no plug-in stays in the list and can be selected, so OK tells an invalid
        // choice from no choice at all, each with its own message.
        WriteList(c.bEntry ? std::vector<std::string>{Write("a.txt", "text")} : std::vector<std::string>{});
        m_boxes.m_texts.clear();
        CPsPluginSelectDialog dlg;
        const int nResult = RunBox(dlg, [&] {
            dlg.m_lbPlugins.SetCurSel(c.nSel);
            dlg.OnCommand(IDOK);
        });
        // IDCANCEL shows that the refused OK did not close the box as accepted.
        EXPECT_EQ(nResult, IDCANCEL);
        EXPECT_EQ(m_boxes.m_texts, std::vector<std::u16string>{c.message});
        EXPECT_TRUE(dlg.GetPluginPath().IsEmpty());
    }
}

TEST_F(PsPluginSelectDialog, AddAndDeleteRewriteTheListAtOnce)
{
    const std::string a = Write("a.txt", "a"), b = Write("b.8bf", MakePsPluginPe(MakePipl({{kPiplKindKey, "MFB8"}})));
    const std::string c = Write("c.txt", "c");
    WriteList({a, b});
    const CString strList = CPsPluginSelectDialog::PluginListPath();
    QStringList filters;
    CPsPluginSelectDialog dlg;
    RunBox(dlg, [&] {
        // Runs inside OnAdd, in place of the operator: it notes the name filters, picks c.txt and
        // accepts. It has to be installed before OnAdd is called.
        KwSetFileDialogShownHook([&](CCptDrawFileDialog& file) {
            filters = file.GetFileDialog().nameFilters();
            file.GetFileDialog().selectFile(QString::fromStdString(c));
            // QFileDialog makes accept() protected while in QDialog it is public, hence the cast
            // to the base.
            static_cast<QDialog&>(file.GetFileDialog()).accept();
        });
        dlg.OnAdd();
        EXPECT_EQ(Lines(dlg), (std::vector<std::u16string>{u"Not Plug-in [ a.txt ]", u"b.8bf", u"Not Plug-in [ c.txt ]"}));
        EXPECT_EQ(dlg.m_arrValid, (std::vector<UINT>{0, 1, 0}));
        // Read from the file while the dialog is still up, so the add was written without waiting
        // for OK. The cancel further down takes back neither the add nor the deletion.
        EXPECT_EQ(GetPrivateProfileInt(u"8BF", u"path_count", 0, strList.GetString()), 3u);
        dlg.m_lbPlugins.SetCurSel(1);
        dlg.OnDelete();
        EXPECT_EQ(Lines(dlg), (std::vector<std::u16string>{u"Not Plug-in [ a.txt ]", u"Not Plug-in [ c.txt ]"}));
        dlg.OnCommand(IDCANCEL);
    });
    ASSERT_EQ(filters.size(), 2);
    EXPECT_TRUE(filters[0].startsWith(u"Adobe 8BF Filter Files (*.8bf)"_qs)) << filters[0].toStdString();
    EXPECT_TRUE(filters[1].startsWith(u"All Files (*.*)"_qs)) << filters[1].toStdString();
    EXPECT_EQ(m_boxes.m_texts, std::vector<std::u16string>{u"リストから削除しますか？"});
    EXPECT_EQ(GetPrivateProfileInt(u"8BF", u"path_count", 0, strList.GetString()), 2u);
    EXPECT_EQ(kw::GetIniString(u"8BF", u"path_002", u"", strList.GetString()), CString(c));
    // The third key stays from the longer list, without effect.
    EXPECT_EQ(kw::GetIniString(u"8BF", u"path_003", u"", strList.GetString()), CString(c));
    // A new dialog reads two entries, as path_count says, and passes over the third key.
    CPsPluginSelectDialog again;
    RunBox(again, [&] {
        EXPECT_EQ(again.m_arrPaths, (std::vector<CString>{CString(a), CString(c)}));
        again.OnCommand(IDCANCEL);
    });
}

TEST(PiplReader, SectionsAndResourcesPointingOutsideTheFileAreAbsent)
{
    const std::string pe = MakePsPluginPe(MakePipl({{kPiplKindKey, "MFB8"}}));
    // Cut anywhere, the file reads without a fault; whole, it is a filter.
    for (size_t cb = 0; cb < pe.size(); cb += 7) {
        const CPiplInfo info = ReadPiplInfo(reinterpret_cast<const uint8_t*>(pe.data()), cb);
        EXPECT_FALSE(info.bFilter) << cb;
    }
    EXPECT_TRUE(ReadPiplInfo(reinterpret_cast<const uint8_t*>(pe.data()), pe.size()).bFilter);
}

} // namespace
