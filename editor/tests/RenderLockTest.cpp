// The plug-in lock of a draw file: lock files written here as the render
// library writes them (UTF-16LE with a byte-order mark, "computer,host"
// lines), the dialog's question, lock deletion and insert-save, and the
// caption document's open and save-over asking before they go on.

#include "editor/document/RenderLock.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/CptDrawAppMain.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/tests/AppTestSupport.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/DocTestSupport.h"
#include "editor/tests/KitTestSupport.h"
#include "editor/tools/VyrRenderLockDialog.h"
#include "engine/layers/LayerCtrl.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"

namespace {

class RenderLock : public CAppTest {
protected:
    void SetUp() override
    {
        CAppTest::SetUp();
        EnsureKitApplication();
        ForgetEngineDefaults();
    }
    void TearDown() override
    {
        CVyrRenderLockDialog::SetDoModalHook(nullptr);
        if (m_pApp) m_pApp->m_pDocManager->CloseAllDocuments();
        m_pApp.reset();
        KwSetMessageBoxHost(nullptr);
        CAppTest::TearDown();
    }
    void Start()
    {
        WriteIni(u"");
        m_pApp = std::make_unique<CTestApp>();
        StartApp(*m_pApp);
        KwSetMessageBoxHost(&m_host);
        m_pApp->m_pMainWnd = new CMDIFrameWndEx;   // the application deletes it
        m_pApp->AddDocTemplate(new CMultiDocTemplate(
            129, [] { return new CCptDrawDoc; }, [] { return new CMDIChildWndEx; }, [] { return new CHintView; }));
    }
    CTestApp& App() { return *m_pApp; }
    std::string Path(const char* pszName) const { return m_strRoot + "/" + pszName; }
    static CString Wide(const std::string& str) { return CString(str.c_str()); }
    // A caption saved at strPath by the document's own writer.
    void SaveCaption(const std::string& strPath)
    {
        auto* pDoc = dynamic_cast<CCptDrawDoc*>(m_pApp->m_pDocManager->GetTemplates().front()->OpenDocumentFile(nullptr));
        ASSERT_NE(pDoc, nullptr);
        CStringArray errors;
        ASSERT_EQ(pDoc->GetCommand()->SaveQvo(Wide(strPath).GetString(), 0, errors), 1);
        pDoc->OnCloseDocument();
    }
    CCptDrawDoc* Open(const std::string& strPath)
    {
        return dynamic_cast<CCptDrawDoc*>(m_pApp->OpenDocumentFile(Wide(strPath).GetString()));
    }
    // A lock file in the render library's form.
    static void WriteLock(const std::string& strPath, const std::u16string& strLines)
    {
        std::ofstream out(strPath, std::ios::binary);
        out << "\xFF\xFE" << kw::Utf16UnitsToLeBytes(strLines);
    }
    static bool Exists(const std::string& strPath) { return std::filesystem::exists(strPath); }
    static std::string Read(const std::string& strPath)
    {
        std::ifstream in(strPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    CQuietHost m_host;
    std::unique_ptr<CTestApp> m_pApp;
};

} // namespace

TEST_F(RenderLock, LockFileGivesTheFirstLinesHostOrNoLine)
{
    const std::string strLock = Path("a.lck2");
    const struct {
        const char* what;
        std::string bytes;
        int nResult;
        const char16_t* pszHost;   // null: not compared
    } cases[] = {
        {"one workstation", "\xFF\xFE" + kw::Utf16UnitsToLeBytes(u"PC01,EDIUS\r\n"), 1, u"EDIUS"},
        {"two, the first counts", "\xFF\xFE" + kw::Utf16UnitsToLeBytes(u"PC01,Avid Media Composer\r\nPC02,EDIUS\r\n"), 1,
         u"Avid Media Composer"},
        {"a mark and no line", "\xFF\xFE", 0, u""},
        {"no bytes at all", "", 0, u""},
        {"no line break", "\xFF\xFE" + kw::Utf16UnitsToLeBytes(u"PC01,EDIUS"), 1, u"EDIUS"},
        {"UTF-8 without a mark", "PC01,EDIUS\n", 1, u"EDIUS"},
        {"no second field", "\xFF\xFE" + kw::Utf16UnitsToLeBytes(u"PC01\r\n"), 1, u""},
        {"control characters do not reach the question", "\xFF\xFE" + kw::Utf16UnitsToLeBytes(u"PC01,ED\tI\x1bUS\r\n"), 1,
         u"ED I US"},
        {"an odd byte count", "\xFF\xFE" + kw::Utf16UnitsToLeBytes(u"PC01,EDIUS") + "\x41", 1, nullptr},
        {"a file too large to be a lock still locks", std::string(s_nMaxLockFileBytes + 2, 'x'), 1, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(strLock, std::ios::binary) << c.bytes;
        CString strHost(u"stale");
        EXPECT_EQ(ReadRenderLockFile(Wide(strLock), strHost), c.nResult);
        if (c.pszHost != nullptr) { EXPECT_EQ(strHost.str(), c.pszHost); }
    }
    WriteLock(strLock, u"PC01," + std::u16string(1000, u'H') + u"\r\n");
    CString strHost;
    EXPECT_EQ(ReadRenderLockFile(Wide(strLock), strHost), 1);
    EXPECT_EQ(strHost.GetLength(), s_nMaxHostName);
    std::filesystem::remove(strLock);
    EXPECT_EQ(ReadRenderLockFile(Wide(strLock), strHost), -1);
    EXPECT_TRUE(strHost.IsEmpty());
}

TEST_F(RenderLock, DialogAsksWithTheHostAndOffersInsertSaveOnlyWhenSaving)
{
    Start();
    const struct { int nMode; const char16_t* pszEnd; bool bInsertShown; } cases[] = {
        {0, u"編集を行いますか？", false}, {1, u"保存しますか？", true}, {2, u"保存しますか？", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nMode);
        CVyrRenderLockDialog dlg;
        dlg.m_nMode = c.nMode;
        dlg.m_strHostName = u"EDIUS";
        const int nResult = RunBox(dlg, [&] {
            EXPECT_EQ(dlg.windowTitle(), QString::fromUtf16(u"プラグインロック確認"));
            const std::u16string strQuestion = dlg.GetDlgItem(9601)->GetWindowText().str();
            EXPECT_EQ(strQuestion, std::u16string(u"EDIUS プラグインで使用しているテロップです。\n"
                                                  u"変更することで編集結果に影響を及ぼす場合があります。\n") + c.pszEnd);
            EXPECT_EQ(dlg.GetDlgItem(9604)->isVisible(), c.bInsertShown);
            EXPECT_EQ(dlg.GetDefID(), static_cast<UINT>(IDCANCEL));
            // Escape is Cancel.
            Key(dlg, Qt::Key_Escape);
        });
        EXPECT_EQ(nResult, IDCANCEL);
    }
    CVyrRenderLockDialog dlg;
    dlg.m_nMode = 1;
    EXPECT_EQ(RunBox(dlg, [&] { dlg.OnCommand(9604); }), IDOK);
    EXPECT_EQ(dlg.m_bInsertSave, 1);
}

TEST_F(RenderLock, DeletingTheLockAsksFirstAndGoesOnEvenWhenTheDeleteFails)
{
    Start();
    const std::string strLock = Path("a.lck2");
    WriteLock(strLock, u"PC01,EDIUS\r\n");
    CVyrRenderLockDialog dlg;
    dlg.m_strLockFile = Wide(strLock);
    App().m_nAnswer = IDCANCEL;
    const std::u16string strDeleteLine = u"DeleteFile(" + Wide(strLock).str() + u")";
    int nResult = RunBox(dlg, [&] {
        dlg.OnCommand(9603);
        EXPECT_TRUE(dlg.IsModalRunning());
        ASSERT_EQ(App().m_boxes.size(), 1u);
        EXPECT_EQ(App().m_boxes[0], u"他の端末でもロック情報が表示されなくなりますが\nロック情報を削除してよろしいですか？");
        EXPECT_EQ(App().m_types[0], MB_OKCANCEL | 0x100u);
        EXPECT_TRUE(Exists(strLock));
        EXPECT_FALSE(Logged(strDeleteLine));
        App().m_nAnswer = IDOK;
        dlg.OnCommand(9603);
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_FALSE(Exists(strLock));
    ASSERT_FALSE(m_log.empty());
    EXPECT_EQ(m_log.back().message, strDeleteLine);
    EXPECT_EQ(m_log.back().source, u"CVyrRenderLockDialog");
    EXPECT_EQ(m_log.back().type, 5);
    EXPECT_EQ(m_log.back().level, 0);

    // A lock file another opener holds is only logged.
    WriteLock(strLock, u"PC01,EDIUS\r\n");
    CFile held;
    ASSERT_TRUE(held.Open(Wide(strLock).GetString(), CFile::modeRead));
    CVyrRenderLockDialog busy;
    busy.m_strLockFile = Wide(strLock);
    nResult = RunBox(busy, [&] { busy.OnCommand(9603); });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_TRUE(Exists(strLock));
    EXPECT_EQ(m_log.back().message, strDeleteLine + u" = Error");
    EXPECT_EQ(m_log.back().type, 5);
}

TEST_F(RenderLock, OpenAndSaveOverAskWhileTheLockHasALine)
{
    Start();
    const std::string strCaption = Path("news.qvo");
    const std::string strLock = Path("news.lck2");
    SaveCaption(strCaption);
    std::vector<std::pair<int, std::u16string>> asked;
    int nAnswer = IDCANCEL;
    BYTE bInsertSave = 0;
    CVyrRenderLockDialog::SetDoModalHook([&](CVyrRenderLockDialog& d) {
        asked.emplace_back(d.m_nMode, d.m_strHostName.str());
        EXPECT_EQ(d.m_strLockFile, Wide(strLock));
        d.m_bInsertSave = bInsertSave;
        return nAnswer;
    });

    WriteLock(strLock, u"PC01,EDIUS\r\n");
    EXPECT_EQ(Open(strCaption), nullptr);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (std::pair<int, std::u16string>{0, u"EDIUS"}));

    WriteLock(strLock, u"");
    EXPECT_NE(Open(strCaption), nullptr);
    EXPECT_EQ(asked.size(), 1u);
    m_pApp->m_pDocManager->CloseAllDocuments();

    WriteLock(strLock, u"PC01,EDIUS\r\n");
    nAnswer = IDOK;
    CCptDrawDoc* pDoc = Open(strCaption);
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(asked.size(), 2u);

    // Saving over: Cancel keeps the file; insert-save keeps it too and
    // hands the caption to the play-list insert.
    std::vector<UINT> commands;
    m_pApp->m_pMainWnd->m_cmdTarget.OnCommand(32779, [&] { commands.push_back(32779); });
    pDoc->GetLayerCtrl()->AddLayer(u"added");
    const std::string before = Read(strCaption);
    nAnswer = IDCANCEL;
    EXPECT_EQ(pDoc->DoFileSaveOverWrite(0, 0), 0);
    nAnswer = IDOK;
    bInsertSave = 1;
    EXPECT_EQ(pDoc->DoFileSaveOverWrite(0, 0), 0);
    EXPECT_EQ(Read(strCaption), before);
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[3].first, 1);
    RunPosted();
    EXPECT_EQ(commands, std::vector<UINT>{32779});
    bInsertSave = 0;
    EXPECT_EQ(pDoc->DoFileSaveOverWrite(0, 0), 1);
    EXPECT_NE(Read(strCaption), before);

    // Started by the plug-in, the editor asks nothing.
    ASSERT_TRUE(CKwAppProfile(u"Software\\Korrin\\CptDraw").WriteProfileInt(u"Plugin", u"flag", 1));
    EXPECT_EQ(pDoc->DoFileSaveOverWrite(0, 0), 1);
    EXPECT_EQ(asked.size(), 5u);
    EXPECT_EQ(CheckRenderLock(Wide(strCaption), 0, nullptr), 1);
    EXPECT_EQ(asked.size(), 5u);
}
