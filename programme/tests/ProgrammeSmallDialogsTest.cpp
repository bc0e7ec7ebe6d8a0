// The wait box and the copy-conflict box offscreen: the wait box's steps
// before and after it is made, its bar's wrap, its blank first line and
// the keys and close requests it ignores while its owner holds it; the
// conflict box's answer per button, Escape and the close box, the path
// without its final backslash, and the plain look without an engine.

#include "programme/editors/CopyConflictBox.h"
#include "programme/editors/MakeWaitDlg.h"

#include <functional>

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QtTest/QTest>

#include "programme/controls/KWButton.h"
#include "programme/controls/KWStatic.h"
#include "programme/tests/QvsControlsTestSupport.h"
#include "programme/tests/QvsPageTestSupport.h"

namespace {

class ProgrammeSmallDialogsTest : public qvstest::CPageEngineFolder {
protected:
    static void SetUpTestSuite() { qvstest::EnsureControlsApplication(); }
    // Runs the box modally; fnAct acts on it once it is up.
    static int RunBox(CMessageBox& box, std::function<void()> fnAct)
    {
        QTimer::singleShot(0, [fnAct] { fnAct(); });
        return box.DoModal();
    }
};

} // namespace

TEST_F(ProgrammeSmallDialogsTest, WaitBoxStepsWrapsAndStaysUp)
{
    Engine("[CommonSet]\r\nProgManagementFlag=4\r\n");
    CWnd owner;
    owner.resize(400, 300);
    owner.show();
    auto pBox = std::make_unique<CMakeWaitDlg>();
    pBox->m_pEngine = m_pEngine.get();
    pBox->StepProgress();   // not made yet: nothing
    EXPECT_EQ(pBox->GetProgress().GetPos(), 0);
    ASSERT_TRUE(pBox->CreateShow(&owner));
    EXPECT_TRUE(pBox->isVisible());
    EXPECT_EQ(pBox->GetLabel()->GetWindowText(), u" ");
    pBox->SetRenameText();
    EXPECT_EQ(pBox->GetLabel()->m_strText, u"電子発注ＤＢ、ユーザＤＢリネーム処理");
    pBox->GetProgress().SetRange(0, 100);
    pBox->StepProgress();
    EXPECT_EQ(pBox->GetProgress().GetPos(), 1);
    for (int i = 1; i < 100; ++i) pBox->StepProgress();
    EXPECT_EQ(pBox->GetProgress().GetPos(), 100);
    pBox->StepProgress();   // the 101st step
    EXPECT_EQ(pBox->GetProgress().GetPos(), 0);

    // Neither the keys nor a close request take it down or free it.
    QPointer<CMakeWaitDlg> pWatch(pBox.get());
    QTest::keyClick(pBox.get(), Qt::Key_Return);
    QTest::keyClick(pBox.get(), Qt::Key_Escape);
    MSG msg{};
    msg.message = 0x0100;   // a key-down of Escape on its way to the box
    msg.wParam = 0x1B;
    EXPECT_TRUE(pBox->PreTranslateMessage(&msg));
    EXPECT_FALSE(pBox->close());
    QApplication::processEvents();
    ASSERT_FALSE(pWatch.isNull());
    EXPECT_TRUE(pBox->isVisible());
    pBox.reset();   // the owner's delete takes the window down
    EXPECT_TRUE(pWatch.isNull());
}

TEST_F(ProgrammeSmallDialogsTest, ConflictBoxAnswersWithTheButtonsNumber)
{
    Engine("[CommonSet]\r\nProgManagementFlag=4\r\n");
    for (const int nID : {6, 7, 1186, 1187, 2}) {
        SCOPED_TRACE(nID);
        CMessageBox box(u"D:\\SC1\\P1\\", nullptr);
        box.m_pEngine = m_pEngine.get();
        const int nResult = RunBox(box, [&box, nID] {
            auto* pButton = dynamic_cast<CKWButton*>(box.GetDlgItem(nID));
            ASSERT_NE(pButton, nullptr);
            QTest::mouseClick(pButton, Qt::LeftButton, {}, pButton->rect().center());
        });
        EXPECT_EQ(nResult, nID);
    }
}

TEST_F(ProgrammeSmallDialogsTest, ConflictBoxEscapeAndCloseBoxSkip)
{
    Engine("[CommonSet]\r\nProgManagementFlag=4\r\n");
    for (const bool bEscape : {true, false}) {
        SCOPED_TRACE(bEscape);
        CMessageBox box(u"D:\\SC1\\P1\\", nullptr);
        box.m_pEngine = m_pEngine.get();
        const int nResult = RunBox(box, [&box, bEscape] {
            if (bEscape) QTest::keyClick(&box, Qt::Key_Escape);
            else if (QWidget* pHost = QApplication::activeModalWidget()) pHost->close();
        });
        EXPECT_EQ(nResult, 2);
    }
    CMessageBox box(u"D:\\SC1\\P1\\", nullptr);
    box.m_pEngine = m_pEngine.get();
    EXPECT_EQ(RunBox(box, [&box] { QTest::keyClick(&box, Qt::Key_Return); }), 6);   // the default button
}

TEST_F(ProgrammeSmallDialogsTest, ConflictBoxTextsAndLooks)
{
    Engine("[CommonSet]\r\nProgManagementFlag=4\r\n");
    for (const bool bEngine : {true, false}) {
        SCOPED_TRACE(bEngine);
        CMessageBox box(u"D:\\SC1\\P1\\", nullptr);
        if (bEngine) box.m_pEngine = m_pEngine.get();
        bool bChecked = false;
        RunBox(box, [&] {
            EXPECT_EQ(box.GetDlgItem(CMessageBox::IDC_PATH)->GetWindowText(), u"D:\\SC1\\P1");
            EXPECT_EQ(box.GetDlgItem(CMessageBox::IDC_TEXT1)->GetWindowText(), u"コピー先に同一フォルダが存在します。");
            EXPECT_EQ(box.GetDlgItem(CMessageBox::IDC_TEXT2)->GetWindowText(), u"コピー先をクリアしますか？");
            EXPECT_EQ(box.GetDlgItem(CMessageBox::IDC_SKIP)->GetWindowText(), u"スキップ");
            EXPECT_EQ(dynamic_cast<CKWButton*>(box.GetDlgItem(CMessageBox::IDC_CLEAR)) != nullptr, bEngine);
            auto* pIcon = dynamic_cast<KWStatic*>(box.GetDlgItem(CMessageBox::IDC_ICON));
            EXPECT_EQ(pIcon != nullptr && pIcon->m_pIcon != nullptr, bEngine);
            if (auto* pText = dynamic_cast<KWStatic*>(box.GetDlgItem(CMessageBox::IDC_TEXT1))) {
                EXPECT_EQ(pText->m_nFormat, 0u);
            }
            bChecked = true;
            box.EndDialog(2);
        });
        EXPECT_TRUE(bChecked);
    }
}
