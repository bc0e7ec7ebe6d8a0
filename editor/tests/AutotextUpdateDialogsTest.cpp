// The unattended updater over real captions saved by the test, its timer
// ticks delivered by the test, and the playout update settings with both
// of their forms.

#include "editor/autotext/AutotextUpdateDialog.h"
#include "editor/autotext/AutotextUpdateSettingDialog.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <iterator>

#include <fstream>
#include <string>

#include "editor/tests/AppTestSupport.h"
#include "editor/tests/AutotextTestSupport.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/DocTestSupport.h"
#include "editor/tests/KitTestSupport.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/scenestore/Autotext.h"
#include "platform/FontSetup.h"

namespace {

// The updater under test and the status line it showed each time a caption
// was told of an applied autotext, that is, while a pass ran.
CAutotextUpdateDialog* s_pWatched = nullptr;
std::vector<CString> s_statusDuringPass;

class CStatusView : public CHintView {
public:
    void OnUpdate(CView* pSender, LPARAM lHint, CCmdTarget* pHint) override
    {
        CHintView::OnUpdate(pSender, lHint, pHint);
        if (s_pWatched != nullptr) s_statusDuringPass.push_back(s_pWatched->m_stStatus.GetWindowText());
    }
};

class AutotextUpdateDialogs : public CAppTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(KwFontSetup()); }
    void SetUp() override
    {
        CAppTest::SetUp();
        EnsureKitApplication();
        ForgetEngineDefaults();
        WriteIni(u"");
        m_pApp = std::make_unique<CTestApp>();
        StartApp(*m_pApp);
        KwSetMessageBoxHost(&m_host);
        m_pApp->m_pMainWnd = new CMDIFrameWndEx;   // the application deletes it
        m_pApp->AddDocTemplate(new CMultiDocTemplate(
            129, [] { return new CCptDrawDoc; }, [] { return new CMDIChildWndEx; }, [] { return new CStatusView; }));
    }
    void TearDown() override
    {
        s_pWatched = nullptr;
        s_statusDuringPass.clear();
        if (m_pApp) m_pApp->m_pDocManager->CloseAllDocuments();
        m_pApp.reset();
        KwSetMessageBoxHost(nullptr);
        CAppTest::TearDown();
    }
    CCptDrawDoc* New()
    {
        return dynamic_cast<CCptDrawDoc*>(m_pApp->m_pDocManager->GetTemplates().front()->OpenDocumentFile(nullptr));
    }
    std::string Path(const char* pszName) const { return m_strRoot + "/" + pszName; }
    void WriteCsv(const std::string& strValue) const { std::ofstream(Path("data.csv")) << strValue << "\r\n"; }
    // A caption whose text "T" follows the first cell of the data file;
    // saved under strName unless that is empty.
    CCptDrawDoc* FollowingCaption(const char* pszName, const char16_t* pszTitle)
    {
        CCptDrawDoc* pDoc = New();
        EXPECT_NE(pDoc, nullptr);
        CCptDrawCommand* pCmd = pDoc->GetCommand();
        EXPECT_NE(pCmd->AddNewText(CDblPoint{10, 10}, CDblPoint{200, 60}, 0), 0);
        pCmd->GetLayerCtrl()->GetOneActiveObject()->SetTagName(u"T");
        pDoc->GetLayerCtrl()->SetTitle(pszTitle);
        CAutotext* pAutotext = pDoc->GetLayerCtrl()->GetAutoText();
        AUTOTEXT_EXTDATA_DATA data;
        data.strName = u"d";
        data.strFilePath = CString(Path("data.csv").c_str());
        data.dwKind = 1;
        data.nRow = 0;
        data.nColumn = 0;
        pAutotext->AddExdata(data);
        AUTOTEXT_TARGET_DATA target;
        target.strObjectName = u"T";
        target.dwType = 1;
        target.strTemplate = u"[d]";
        pAutotext->AddTarget(target);
        if (pszName != nullptr) {
            // The framework's own path: the caption's keeps an opened path.
            pDoc->CDocument::SetPathName(CString(Path(pszName).c_str()), FALSE);
            EXPECT_EQ(pDoc->DoFileSaveOverWrite(0, 0), 1);
        }
        return pDoc;
    }
    static std::string FileText(const std::string& strPath)
    {
        std::ifstream in(strPath, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::u16string Line(const CListBox& list, int i)
    {
        CString str;
        list.GetText(i, str);
        return str.str();
    }
    static void SetText(CCptDrawEdit& edit, const char16_t* psz) { edit.SetWindowText(psz); }

    std::unique_ptr<CTestApp> m_pApp;
    CQuietHost m_host;
};

} // namespace

TEST_F(AutotextUpdateDialogs, TheCountdownRunsFromTheIntervalAndRestartsFromANewOne)
{
    CAutotextUpdateDialog dlg;
    EXPECT_EQ(dlg.m_nCountdown, 0);
    EXPECT_EQ(dlg.m_nInterval, 0);
    RunBox(dlg, [&] {
        EXPECT_EQ(dlg.m_edInterval.GetText(), CString(u"10"));
        dlg.OnStartStop();
        EXPECT_EQ(dlg.m_btnStart.GetWindowText(), CString(u"更新停止"));
        EXPECT_EQ(dlg.m_stStatus.GetWindowText(), CString(u"更新開始"));
        EXPECT_TRUE(dlg.m_timer.isActive());
        dlg.OnTimer(200);
        EXPECT_EQ(dlg.m_stStatus.GetWindowText(), CString(u"9秒"));
        dlg.OnTimer(201);   // not the dialog's own
        EXPECT_EQ(dlg.m_nCountdown, 9);
        for (int i = 0; i < 8; ++i) dlg.OnTimer(200);
        EXPECT_EQ(dlg.m_nCountdown, 1);
        dlg.OnTimer(200);   // the pass, then the count from the top
        EXPECT_EQ(dlg.m_nCountdown, 10);
        EXPECT_EQ(dlg.m_stStatus.GetWindowText(), CString(u"10秒"));
        EXPECT_TRUE(dlg.m_timer.isActive());

        dlg.OnStartStop();
        EXPECT_FALSE(dlg.m_timer.isActive());
        EXPECT_EQ(dlg.m_btnStart.GetWindowText(), CString(u"更新開始"));
        EXPECT_EQ(dlg.m_stStatus.GetWindowText(), CString(u"更新停止"));
        EXPECT_EQ(dlg.m_nCountdown, 0);
        EXPECT_EQ(dlg.m_nInterval, 0);
        SetText(dlg.m_edInterval, u"3");
        dlg.OnStartStop();
        EXPECT_EQ(dlg.m_nCountdown, 3);
        dlg.OnTimer(200);
        EXPECT_EQ(dlg.m_stStatus.GetWindowText(), CString(u"2秒"));
    });
}

TEST_F(AutotextUpdateDialogs, IntervalsThatAreNotPositiveAreRefused)
{
    for (const char16_t* psz : {u"", u"0", u"-1", u"abc"}) {
        SCOPED_TRACE(CString(psz).ToUtf8());
        CAutotextUpdateDialog dlg;
        m_pApp->m_boxes.clear();
        RunBox(dlg, [&] {
            SetText(dlg.m_edInterval, psz);
            dlg.OnStartStop();
            EXPECT_EQ(dlg.m_nInterval, 0);
            EXPECT_FALSE(dlg.m_timer.isActive());
            EXPECT_EQ(dlg.m_btnStart.GetWindowText(), CString(u"更新開始"));
        });
        EXPECT_EQ(m_pApp->m_boxes, std::vector<CString>{u"更新間隔を入力してください。"});
    }
}

TEST_F(AutotextUpdateDialogs, APassSavesAndLogsOnlySavedCaptionsThatChanged)
{
    WriteCsv("first");
    CCptDrawDoc* pChanging = FollowingCaption("changing.qvo", u"速報");
    CCptDrawDoc* pUnsaved = FollowingCaption(nullptr, u"未保存");
    CCptDrawDoc* pPlain = New();
    ASSERT_NE(pPlain, nullptr);
    pPlain->CDocument::SetPathName(CString(Path("plain.qvo").c_str()), FALSE);
    ASSERT_EQ(pPlain->DoFileSaveOverWrite(0, 0), 1);
    pChanging->ApplyAutoTextNow();
    ASSERT_EQ(pChanging->DoFileSaveOverWrite(0, 0), 1);
    const std::string strPlain = FileText(Path("plain.qvo"));
    const std::string strBefore = FileText(Path("changing.qvo"));
    const std::string strUnsaved = CaptionText(pUnsaved);

    WriteCsv("second");
    CAutotextUpdateDialog dlg;
    s_pWatched = &dlg;
    s_statusDuringPass.clear();
    RunBox(dlg, [&] {
        SetText(dlg.m_edInterval, u"1");
        dlg.OnStartStop();
        dlg.OnTimer(200);
        EXPECT_EQ(dlg.m_stStatus.GetWindowText(), CString(u"1秒"));
    });
    s_pWatched = nullptr;
    ASSERT_FALSE(s_statusDuringPass.empty());
    for (const CString& str : s_statusDuringPass) EXPECT_EQ(str, CString(u"更新チェック"));
    ASSERT_EQ(dlg.m_listHistory.GetCount(), 1);
    const std::u16string strLine = Line(dlg.m_listHistory, 0);
    // "yyyy/mm/dd hh:mm:ss title caption-title"
    ASSERT_EQ(strLine.size(), 20u + pChanging->GetTitle().str().size() + 1 + 2);
    EXPECT_EQ(strLine[4], u'/');
    EXPECT_EQ(strLine[13], u':');
    EXPECT_EQ(strLine.substr(20), pChanging->GetTitle().str() + u" 速報");
    const std::string strAfter = FileText(Path("changing.qvo"));
    EXPECT_NE(strAfter, strBefore);
    EXPECT_NE(strAfter.find("second"), std::string::npos);
    EXPECT_EQ(FileText(Path("plain.qvo")), strPlain);
    EXPECT_EQ(CaptionText(pUnsaved), strUnsaved);
}

TEST_F(AutotextUpdateDialogs, TheHistoryKeepsTheNewest999Lines)
{
    WriteCsv("0");
    CCptDrawDoc* pDoc = FollowingCaption("c.qvo", u"t");
    ASSERT_EQ(pDoc->ApplyAutoTextNow(), 1);
    CAutotextUpdateDialog dlg;
    RunBox(dlg, [&] {
        for (int i = 0; i < 998; ++i) dlg.m_listHistory.AddString(u"old");
        for (const char* psz : {"1", "2"}) {
            WriteCsv(psz);
            dlg.UpdatePass();
        }
    });
    ASSERT_EQ(dlg.m_listHistory.GetCount(), 999);
    EXPECT_NE(Line(dlg.m_listHistory, 0), u"old");
    EXPECT_NE(Line(dlg.m_listHistory, 1), u"old");
    EXPECT_EQ(Line(dlg.m_listHistory, 998), u"old");
}

TEST_F(AutotextUpdateDialogs, TheFullFormLoadsAndStoresTheEightValuesInOrder)
{
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    CLayerCtrl& ctrl = *pDoc->GetLayerCtrl();
    CAutotextUpdateSettingDialog dlg;
    dlg.m_nRealtimeMode = 0;
    ctrl.SetAutoTextUpdateNextTime(30);
    ctrl.SetAutoTextUpdateOa(1);
    dlg.LoadFrom(ctrl);
    const int loaded[8] = {0, 0, 30, 1, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(loaded), std::end(loaded), std::begin(dlg.m_nValue)));
    const int nResult = RunBox(dlg, [&] {
        for (int k : {0, 3, 6}) EXPECT_TRUE(dlg.GetCheck(k)->isVisible());
        EXPECT_EQ(dlg.m_edNextTime.GetText(), CString(u"30"));
        EXPECT_EQ(dlg.GetCheck(3)->GetCheck(), 1);
        dlg.GetCheck(0)->SetCheck(1);
        dlg.GetCheck(3)->SetCheck(0);
        dlg.GetCheck(6)->SetCheck(1);
        dlg.GetCheck(7)->SetCheck(1);
        SetText(dlg.m_edNextTime, u"5");
        SetText(dlg.m_edOaTime, u"100");
        dlg.OnCommand(IDOK);
    });
    ASSERT_EQ(nResult, IDOK);
    dlg.StoreTo(ctrl);
    const int stored[8] = {ctrl.GetAutoTextUpdateOpen(),         ctrl.GetAutoTextUpdateNext(),
                           ctrl.GetAutoTextUpdateNextTime(),     ctrl.GetAutoTextUpdateOa(),
                           ctrl.GetAutoTextUpdateOaTime(),       ctrl.GetAutoTextUpdateNextRealtime(),
                           ctrl.GetAutoTextUpdateOaRealtime(),   ctrl.GetAutoTextUpdateNoRender()};
    const int expected[8] = {1, 0, 5, 0, 100, 0, 1, 1};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), std::begin(stored)));
}

// Only the two boxes show: they switch real-time updating, and the other
// switches are forced whatever the caption held.
TEST_F(AutotextUpdateDialogs, TheSimpleFormStandsForRealTimeUpdating)
{
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    CLayerCtrl& ctrl = *pDoc->GetLayerCtrl();
    ctrl.SetAutoTextUpdateOpen(1);
    ctrl.SetAutoTextUpdateOa(1);
    ctrl.SetAutoTextUpdateOaRealtime(1);
    ctrl.SetAutoTextUpdateOaTime(7);
    CAutotextUpdateSettingDialog dlg;
    ASSERT_EQ(dlg.m_nRealtimeMode, 1);
    dlg.LoadFrom(ctrl);
    EXPECT_EQ(dlg.m_nValue[3], 1);   // the on-air box shows real-time updating
    EXPECT_EQ(dlg.m_nValue[6], 1);
    const int nResult = RunBox(dlg, [&] {
        for (int k : {0, 5, 6, 7}) EXPECT_FALSE(dlg.GetCheck(k)->isVisible());
        for (int k : {1, 3}) EXPECT_TRUE(dlg.GetCheck(k)->isVisible());
        dlg.GetCheck(1)->SetCheck(1);
        dlg.OnCommand(IDOK);
    });
    ASSERT_EQ(nResult, IDOK);
    dlg.StoreTo(ctrl);
    EXPECT_EQ(ctrl.GetAutoTextUpdateNextRealtime(), 1);
    EXPECT_EQ(ctrl.GetAutoTextUpdateNext(), 0);
    EXPECT_EQ(ctrl.GetAutoTextUpdateOpen(), 0);
    EXPECT_EQ(ctrl.GetAutoTextUpdateOa(), 0);
    EXPECT_EQ(ctrl.GetAutoTextUpdateNoRender(), 1);
    EXPECT_EQ(ctrl.GetAutoTextUpdateOaRealtime(), 1);
    EXPECT_EQ(ctrl.GetAutoTextUpdateOaTime(), 7);
}

TEST_F(AutotextUpdateDialogs, IntervalsOutsideZeroToHundredAreRefusedBoxByBox)
{
    const struct { const char* what; const char16_t* pszNext; const char16_t* pszOa; int nResult; int nFocus; } cases[] = {
        {"both at the limits", u"0", u"100", IDOK, 0},
        {"next above", u"101", u"100", IDCANCEL, 9352},
        {"next below", u"-1", u"0", IDCANCEL, 9352},
        {"both wrong: the next box first", u"101", u"-1", IDCANCEL, 9352},
        {"on-air above", u"100", u"101", IDCANCEL, 9356},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_pApp->m_boxes.clear();
        CAutotextUpdateSettingDialog dlg;
        dlg.m_nValue[2] = 50;
        int nFocus = 0;
        const int nResult = RunBox(dlg, [&] {
            QApplication::setActiveWindow(dlg.window());
            SetText(dlg.m_edNextTime, c.pszNext);
            SetText(dlg.m_edOaTime, c.pszOa);
            dlg.OnCommand(IDOK);
            QWidget* pFocus = QApplication::focusWidget();
            for (CCptDrawEdit* pEdit : {&dlg.m_edNextTime, &dlg.m_edOaTime})
                if (pFocus != nullptr && (pFocus == pEdit || pEdit->isAncestorOf(pFocus)))
                    nFocus = pEdit->GetDlgCtrlID();
        });
        EXPECT_EQ(nResult, c.nResult);
        if (c.nResult == IDOK) {
            EXPECT_TRUE(m_pApp->m_boxes.empty());
            continue;
        }
        EXPECT_EQ(m_pApp->m_boxes, std::vector<CString>{u"0 ～ 100の間で入力してください。"});
        EXPECT_EQ(nFocus, c.nFocus);
        EXPECT_EQ(dlg.m_nValue[2], 50);   // nothing stored
    }
}
