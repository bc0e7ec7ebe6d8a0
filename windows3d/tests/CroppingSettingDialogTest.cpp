// The cut-out dialog offscreen: its buttons, the typed timing, restore
// and clear, import and export through the file dialog, the list's input
// boxes, Enter and Escape, OK and Cancel, and the temporary folder at
// closing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/InputBoxes.h"
#include "windows3d/tests/CroppingTestSupport.h"

namespace {

class CroppingDialog : public CCroppingDialogFixture {
protected:
    void TearDown() override
    {
        KwSetFileDialogShownHook(nullptr);
        CCroppingDialogFixture::TearDown();
    }
    QWidget& Field(UINT nID) { return *Dlg().Edit(nID).GetField(); }
    std::string Shown(UINT nID) { return Dlg().Edit(nID).GetText().ToUtf8(); }
    void Type(UINT nID, const std::string& strText)
    {
        TypeInto(Field(nID), strText);
        SendKey(Field(nID), Qt::Key_Return);
    }
    int Rows() { return Dlg().m_list.GetItemCount(); }
};

TEST_F(CroppingDialog, A600thPointIsAddedA601stChangesNothingAndFrame0CannotBeDeleted)
{
    Open(MakeCroppingRecord(700, 0, 0, {0}));
    for (int n = 1; n < 599; ++n) {   // the model's add; the dialog's last two
        Dlg().m_nCurrentFrame = n;
        Dlg().SetPoint(0, 0, {n, n, 200, 100, 0.0f});
    }
    Dlg().m_nCurrentFrame = 599;
    Dlg().UpdateControls();
    ASSERT_TRUE(Dlg().Button(CCroppingSettingDialog::IDC_ADD).IsWindowEnabled());
    Dlg().Button(CCroppingSettingDialog::IDC_ADD).Click();
    EXPECT_EQ(Dlg().UsedCount(), 600);
    EXPECT_EQ(Rows(), 600);
    Dlg().m_nCurrentFrame = 650;
    Dlg().OnCommand(CCroppingSettingDialog::IDC_ADD);
    EXPECT_EQ(Dlg().UsedCount(), 600);
    EXPECT_EQ(Dlg().FindPoint(650), -1);

    Dlg().m_nCurrentFrame = 0;
    Dlg().UpdateControls();
    EXPECT_FALSE(Dlg().Button(CCroppingSettingDialog::IDC_DELETE).IsWindowEnabled());
    Dlg().OnCommand(CCroppingSettingDialog::IDC_DELETE);
    EXPECT_EQ(Dlg().FindPoint(0), 0);
    Dlg().m_nCurrentFrame = 5;
    Dlg().UpdateControls();
    Dlg().Button(CCroppingSettingDialog::IDC_DELETE).Click();
    EXPECT_EQ(Dlg().FindPoint(5), -1);
    EXPECT_EQ(Rows(), 599);
}

TEST_F(CroppingDialog, TypedTimingFollowsTheLockAndTheBaseFrames)
{
    Open(MakeCroppingRecord(30, 0, 0, {0}));
    Dlg().Button(CCroppingSettingDialog::IDC_LOCK).Click();
    Type(CCroppingSettingDialog::IDC_START_WAIT, "15");
    EXPECT_EQ(Dlg().m_nStartWait, 0);
    EXPECT_EQ(Shown(CCroppingSettingDialog::IDC_START_WAIT), "0");   // the old value again
    Dlg().Button(CCroppingSettingDialog::IDC_LOCK).Click();
    Type(CCroppingSettingDialog::IDC_START_WAIT, "15");
    EXPECT_EQ(Dlg().m_nStartWait, 15);
    EXPECT_EQ(Shown(CCroppingSettingDialog::IDC_TOTAL), "45");

    const struct { const char* typed; int32_t wantExtra; } motion[] = {{"50", 20}, {"10", 0}, {"-3", 0}};
    for (const auto& c : motion) {
        SCOPED_TRACE(c.typed);
        Type(CCroppingSettingDialog::IDC_MOTION, c.typed);
        EXPECT_EQ(Dlg().m_nStopWait, c.wantExtra);
        EXPECT_EQ(Dlg().m_nTotalFrame, 15 + 30 + c.wantExtra);
    }
    // Leaving the edit sets it as Enter does.
    TypeInto(Field(CCroppingSettingDialog::IDC_MOTION), "40");
    Field(CCroppingSettingDialog::IDC_CURRENT).setFocus();
    EXPECT_EQ(Dlg().m_nStopWait, 10);

    // The current frame: clamped to the end, and a wheel notch on it.
    Type(CCroppingSettingDialog::IDC_CURRENT, "999");
    EXPECT_EQ(Dlg().m_nCurrentFrame, 40);
    SendWheel(Field(CCroppingSettingDialog::IDC_CURRENT), QPoint(2, 2), -120);
    EXPECT_EQ(Dlg().m_nCurrentFrame, 39);

    // Playback frames: used only in the speed mode, at least 1.
    Dlg().Button(CCroppingSettingDialog::IDC_SPEED_MODE).Click();
    Type(CCroppingSettingDialog::IDC_SPEED, "0");
    EXPECT_EQ(Dlg().m_nSpeed, 1);
    Type(CCroppingSettingDialog::IDC_SPEED, "77");
    EXPECT_EQ(Dlg().m_nSpeed, 77);
}

TEST_F(CroppingDialog, ALoadedPointBeyondTheEndExtendsTheExtraAndTotalFrames)
{
    Open(MakeCroppingRecord(30, 5, 0, {0, 45}));
    EXPECT_EQ(Dlg().m_nStopWait, 15);
    EXPECT_EQ(Dlg().m_nTotalFrame, 50);
    EXPECT_EQ(Shown(CCroppingSettingDialog::IDC_MOTION), "45");
    EXPECT_EQ(m_scene.m_strTargetAsked, CString(u"グループ[切り出し対象]"));
    EXPECT_EQ(Dlg().m_nTargetID, 7u);
}

TEST_F(CroppingDialog, RestoreBringsBackTheOpenedPointsAndTimingAndClearEmptiesAll)
{
    auto pInfo = MakeCroppingRecord(30, 5, 3, {0, 10, 20});
    auto pOpened = std::make_unique<VYR_EX3D_INFO>(*pInfo);
    Open(std::move(pInfo));
    Dlg().m_nCurrentFrame = 15;
    Dlg().OnCommand(CCroppingSettingDialog::IDC_ADD);
    Type(CCroppingSettingDialog::IDC_START_WAIT, "9");
    Dlg().Button(CCroppingSettingDialog::IDC_SPEED_MODE).Click();
    ASSERT_EQ(Dlg().UsedCount(), 4);

    Dlg().m_nQuestionAnswer = IDCANCEL;
    Dlg().Button(CCroppingSettingDialog::IDC_RESTORE).Click();
    EXPECT_EQ(Dlg().UsedCount(), 4);
    Dlg().m_nQuestionAnswer = IDOK;
    Dlg().Button(CCroppingSettingDialog::IDC_RESTORE).Click();
    EXPECT_EQ(Dlg().m_questions.back(), u"開いた時の状態に復元しますか？");
    auto pBack = std::make_unique<VYR_EX3D_INFO>(*pOpened);
    Dlg().StoreToRecord(*pBack);
    EXPECT_EQ(std::memcmp(pBack.get(), pOpened.get(), sizeof(VYR_EX3D_INFO)), 0);
    EXPECT_EQ(Rows(), 3);

    Dlg().Button(CCroppingSettingDialog::IDC_CLEAR).Click();
    EXPECT_EQ(Dlg().m_questions.back(), u"全てクリアしますか？");
    EXPECT_EQ(Dlg().UsedCount(), 0);
    EXPECT_EQ(Dlg().m_nTotalFrame, 30);
    EXPECT_EQ(Dlg().m_nStartWait, 0);
    EXPECT_EQ(Rows(), 0);
}

TEST_F(CroppingDialog, ExportThenImportGoesThroughTheFileDialogAndKeepsTheSceneBaseFrames)
{
    CCroppingFolder folder;
    Open(MakeCroppingRecord(30, 4, 6, {0, 12}));
    const std::string strFile = (folder.Path() / "out.ex3D").string();
    KwSetFileDialogShownHook([&](CCptDrawFileDialog& file) {
        file.GetFileDialog().selectFile(QString::fromStdString(strFile));
        static_cast<QDialog&>(file.GetFileDialog()).accept();
    });
    Dlg().Button(CCroppingSettingDialog::IDC_EXPORT).Click();
    ASSERT_EQ(std::filesystem::file_size(strFile), sizeof(VYR_EX3D_INFO));
    EXPECT_EQ(Dlg().m_strTemplateFolder.ToUtf8(), folder.Path().string() + "/");
    auto pWritten = std::make_unique<VYR_EX3D_INFO>();
    ASSERT_TRUE(IsValidEx3DRead(ReadEx3DFile(CString(strFile.c_str()), pWritten.get())));
    EXPECT_EQ(int32_t{pWritten->TargetWidth}, 0);   // only the timing, the lock and the points
    EXPECT_EQ(pWritten->TotalFrame, 40);
    EXPECT_EQ(pWritten->Track[0].Entry[1].Time, 12);

    // A shorter file changes nothing; a record imports over the scene's
    // 30 base frames.
    Dlg().Button(CCroppingSettingDialog::IDC_CLEAR).m_nToolProfile = 0;
    pWritten->MotionFrame = 99;
    pWritten->StartWait = 2;
    pWritten->TotalFrame = 50;
    pWritten->Track[0].Entry[1].Time = 7;
    ASSERT_EQ(WriteEx3DFile(CString(strFile.c_str()), *pWritten), 1);
    folder.Write("short.ex3D", std::string(256, '\x01'));
    const std::string strShort = (folder.Path() / "short.ex3D").string();
    KwSetFileDialogShownHook([&](CCptDrawFileDialog& file) {
        file.GetFileDialog().selectFile(QString::fromStdString(strShort));
        static_cast<QDialog&>(file.GetFileDialog()).accept();
    });
    Dlg().Button(CCroppingSettingDialog::IDC_IMPORT).Click();
    EXPECT_EQ(Dlg().FindPoint(12), 1);
    KwSetFileDialogShownHook([&](CCptDrawFileDialog& file) {
        file.GetFileDialog().selectFile(QString::fromStdString(strFile));
        static_cast<QDialog&>(file.GetFileDialog()).accept();
    });
    Dlg().Button(CCroppingSettingDialog::IDC_IMPORT).Click();
    EXPECT_EQ(Dlg().m_nMotionFrame, 30);
    EXPECT_EQ(Dlg().m_nStartWait, 2);
    EXPECT_EQ(Dlg().m_nStopWait, 18);
    EXPECT_EQ(Dlg().FindPoint(7), 1);
}

TEST_F(CroppingDialog, DoubleClickedCellsAreEditedThroughTheInputBoxes)
{
    auto pInfo = MakeCroppingRecord(30, 0, 0, {0, 10, 20});
    pInfo->Track[0].Entry[2].Skip = 1;
    Open(std::move(pInfo));
    CCroppingList& list = Dlg().m_list;
    const auto cell = [&](int nRow, int nCol) {
        RECT rc{};
        list.GetItemRect(nRow, &rc);
        int x = 0;
        for (int n = 0; n < nCol; ++n) x += list.GetColumnWidth(n);
        return QPoint(x + 5, (rc.top + rc.bottom) / 2);
    };
    std::optional<CString> prompt;
    double dMin = 0, dMax = 0;
    CString strUnit, strName2;
    const auto answer = [&](double dValue, double dValue2, const char16_t* pszText) {
        Dlg().m_fnBox = [&, dValue, dValue2, pszText](CKwTemplateDialog& box) {
            if (auto* p = dynamic_cast<CNumberInput*>(&box)) {
                prompt = p->m_strComment, dMin = p->m_dMin, dMax = p->m_dMax, strUnit = p->m_strUnit;
                p->m_dValue = dValue;
            } else if (auto* p2 = dynamic_cast<CNumber2Input*>(&box)) {
                prompt = p2->m_strComment, dMin = p2->m_dMin[1], dMax = p2->m_dMax[0], strUnit = p2->m_strUnit[1];
                strName2 = p2->m_strName[1];
                p2->m_dValue[0] = dValue, p2->m_dValue[1] = dValue2;
            } else if (auto* p3 = dynamic_cast<CTextInput*>(&box)) {
                prompt = p3->m_strComment, dMax = p3->m_nLimitText;
                p3->m_strText = pszText;
            }
            return IDOK;
        };
    };
    answer(-12.7, 34.9, nullptr);
    SendDoubleClick(list, cell(1, 3));
    ASSERT_TRUE(prompt.has_value());
    EXPECT_EQ(*prompt, CString(u"座標を入力してください。"));
    EXPECT_EQ(strName2, CString(u"Y座標"));
    EXPECT_EQ(strUnit, CString(u"Px"));
    EXPECT_EQ(dMin, -99999);
    EXPECT_EQ(dMax, 99999);
    EXPECT_EQ(Dlg().m_points[1].x, -12);
    EXPECT_EQ(Dlg().m_points[1].y, 34);
    EXPECT_EQ(list.GetItemText(1, 3), CString(u"-12,34"));

    const struct { int col; const char16_t* prompt; double min, max; double value; } numbers[] = {
        {4, u"幅を入力してください。", -999999, 999999, 321.9},
        {5, u"高さを入力してください。", -999999, 999999, 123.2},
        {6, u"角度を入力してください。", -9999, 9999, 45.5},
    };
    for (const auto& c : numbers) {
        SCOPED_TRACE(c.col);
        prompt.reset();
        answer(c.value, 0, nullptr);
        SendDoubleClick(list, cell(1, c.col));
        ASSERT_TRUE(prompt.has_value());
        EXPECT_EQ(*prompt, CString(c.prompt));
        EXPECT_EQ(strUnit, CString(u"px"));
        EXPECT_EQ(dMin, c.min);
        EXPECT_EQ(dMax, c.max);
    }
    EXPECT_EQ(Dlg().m_points[1].width, 321);
    EXPECT_EQ(Dlg().m_points[1].height, 123);
    EXPECT_FLOAT_EQ(Dlg().m_points[1].angle, 45.5f);
    EXPECT_EQ(list.GetItemText(1, 6), CString(u"45.500"));

    prompt.reset();
    answer(0, 0, u"名前");
    SendDoubleClick(list, cell(1, 7));
    EXPECT_EQ(*prompt, CString(u"タグ名を入力してください。"));
    EXPECT_EQ(dMax, 50);
    EXPECT_EQ(Dlg().m_points[1].tag, CString(u"名前"));

    // A skip point's geometry and anything while locked open no box.
    const int nBoxes = Dlg().m_nBoxes;
    EXPECT_EQ(list.GetItemText(2, 3), CString(u"---,---"));
    SendDoubleClick(list, cell(2, 4));
    Dlg().Button(CCroppingSettingDialog::IDC_LOCK).Click();
    SendDoubleClick(list, cell(1, 4));
    EXPECT_EQ(Dlg().m_nBoxes, nBoxes);
    // A click on a row jumps to its frame.
    SendPress(list, cell(2, 1));
    SendRelease(list, cell(2, 1));
    EXPECT_EQ(Dlg().m_nCurrentFrame, 20);
}

TEST_F(CroppingDialog, EnterNeverPressesOkEscapeNeverCancelsAndOkStoresTheRecord)
{
    m_pInfo = MakeCroppingRecord(30, 0, 0, {0});
    auto pDlg = std::make_unique<CAnsweredCroppingDialog>();
    pDlg->m_nMode = 1;
    pDlg->m_pInfo = m_pInfo.get();
    pDlg->m_pScene = &m_scene;
    bool bRunningAfterKeys = false, bDragEnded = false;
    QTimer::singleShot(0, [&] {
        CCroppingArea& area = pDlg->m_area;
        QApplication::setActiveWindow(pDlg->window());
        SendPress(area, QPoint(100, 100));
        SendKey(area, Qt::Key_Return);
        SendKey(area, Qt::Key_Escape);
        bDragEnded = !area.IsDragging();
        SendMove(area, QPoint(300, 100));
        SendRelease(area, QPoint(300, 100));
        SendKey(*pDlg->Edit(CCroppingSettingDialog::IDC_CURRENT).GetField(), Qt::Key_Escape);
        bRunningAfterKeys = pDlg->IsModalRunning();
        pDlg->m_nCurrentFrame = 10;
        pDlg->OnCommand(CCroppingSettingDialog::IDC_ADD);
        pDlg->Button(IDOK).Click();
    });
    EXPECT_EQ(pDlg->DoModal(), IDOK);
    EXPECT_TRUE(bRunningAfterKeys);
    EXPECT_TRUE(bDragEnded);
    EXPECT_EQ(m_pInfo->Track[0].Entry[0].X, 0);   // the drag ended with Escape
    EXPECT_EQ(m_pInfo->Track[0].Entry[1].Time, 10);
    EXPECT_EQ(m_scene.Count("SaveToFiles"), 0);   // direct mode writes nothing
    EXPECT_EQ(m_scene.Count("ReleaseRenderer"), 1);
}

TEST_F(CroppingDialog, AFileModeOkSavesTheFilesAndASceneThatDoesNotLoadCancels)
{
    m_pInfo = MakeCroppingRecord(30, 0, 0, {0});
    {
        CAnsweredCroppingDialog dlg;
        dlg.m_nMode = 0;
        dlg.m_pInfo = m_pInfo.get();
        dlg.m_pScene = &m_scene;
        QTimer::singleShot(0, [&] { dlg.Button(IDOK).Click(); });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(m_scene.Count("SaveToFiles"), 1);
    }
    m_scene.m_nLoadResult = 0;
    CAnsweredCroppingDialog dlg;
    dlg.m_nMode = 0;
    dlg.m_pInfo = m_pInfo.get();
    dlg.m_pScene = &m_scene;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(m_scene.Count("SaveToFiles"), 1);
}

TEST(CroppingTempFolder, OnlyWhatItMadeAndCopiedIsRemoved)
{
    CCroppingFolder root;
    // A folder that was there before, with a file of its own.
    std::filesystem::create_directories(root.Path() / "temp");
    root.Write("temp/own.txt", "mine");
    {
        CCroppingTempFolder temp;
        ASSERT_TRUE(temp.Prepare(root.Wide("temp")));
        ASSERT_TRUE(temp.MakeFolders(root.Wide("temp/C/a")));
        root.Write("temp/C/a/b.avi", "copy");
        temp.NoteCopiedFile(root.Wide("temp/C/a/b.avi"));
    }
    EXPECT_TRUE(std::filesystem::exists(root.Path() / "temp/own.txt"));
    EXPECT_FALSE(std::filesystem::exists(root.Path() / "temp/C"));

    // Folders it made go, parents included, unless something else is in them.
    {
        CCroppingTempFolder temp;
        ASSERT_TRUE(temp.Prepare(root.Wide("made/deeper")));
        ASSERT_TRUE(temp.MakeFolders(root.Wide("made/deeper/x")));
        root.Write("made/stranger.txt", "not ours");
    }
    EXPECT_FALSE(std::filesystem::exists(root.Path() / "made/deeper"));
    EXPECT_TRUE(std::filesystem::exists(root.Path() / "made/stranger.txt"));
}

TEST_F(CroppingDialog, ClosingLeavesAFileOfTheTemporaryFolderItsOwn)
{
    CCroppingFolder root;
    std::filesystem::create_directories(root.Path() / "local");
    root.Write("local/own.txt", "mine");
    root.Write("CptDrawCtrl.ini", "[File]\r\nTempLoacalFolder=" + (root.Path() / "local").string() + "\r\n");
    const char* pszOld = std::getenv("KW_PROGRAM_DIR");
    const std::string strOld = pszOld ? pszOld : "";
    ::setenv("KW_PROGRAM_DIR", (root.Path().string() + "/").c_str(), 1);
    // The scene side copies the material in while it loads.
    m_scene.m_fnOnLoad = [&](CCroppingSettingDialog& dlg) {
        ASSERT_TRUE(dlg.m_tempFolder.IsUsed());
        ASSERT_TRUE(dlg.m_tempFolder.MakeFolders(root.Wide("local/C")));
        root.Write("local/C/b.avi", "copy");
        dlg.m_tempFolder.NoteCopiedFile(root.Wide("local/C/b.avi"));
    };
    auto pInfo = MakeCroppingRecord(30, 0, 0, {0});
    m_pInfo = std::move(pInfo);
    {
        CAnsweredCroppingDialog dlg;
        dlg.m_nMode = 0;
        dlg.m_pInfo = m_pInfo.get();
        dlg.m_pScene = &m_scene;
        dlg.m_strPrerenderPath = u"A001.lm3d";
        QTimer::singleShot(0, [&] { dlg.Button(IDCANCEL).Click(); });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(dlg.m_bPrerenderMode);
    }
    if (pszOld) ::setenv("KW_PROGRAM_DIR", strOld.c_str(), 1);
    else ::unsetenv("KW_PROGRAM_DIR");
    EXPECT_TRUE(std::filesystem::exists(root.Path() / "local/own.txt"));
    EXPECT_FALSE(std::filesystem::exists(root.Path() / "local/C"));
}

} // namespace
