/*
 * Drives the log window through CVyrLog's static calls and checks the Qt widgets that result, on
 * an offscreen platform. The fixture opens the window, finds its dialog and tree among the
 * application's widgets, and closes it again after the test. Logged lines arrive as posted
 * messages, so a test has to pump them before it looks at the rows. CVyrLog's state is static and
 * shared by the tests, which is why the fixture restores the file mode it changes.
 */
#include "system/base/ui/LogDebugDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>

#include <cstdlib>
#include <thread>

#include "platform/CString.h"
#include "platform/MessageTarget.h"
#include "platform/qt/QtMessagePump.h"
#include "system/base/VyrLog.h"

namespace {

QString Q(const char16_t* psz) { return QString::fromUtf16(psz); }

class CLogDebugDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_nFileMode = CVyrLog::m_GlobalFileMode;
        CVyrLog::m_GlobalFileMode = 1;   // lines end in CR LF, the message unpadded
        CVyrLog::OpenLogWindow();
        for (QWidget* p : QApplication::topLevelWidgets())
            if (p->windowTitle() == Q(u"ログ出力") && p->isVisible()) m_pDialog = qobject_cast<QDialog*>(p);
        ASSERT_TRUE(m_pDialog);
        m_pList = m_pDialog->findChild<QTreeWidget*>();
        ASSERT_NE(m_pList, nullptr);
    }
    void TearDown() override
    {
        CVyrLog::CloseLogWindow();
        // QPointer turns null only when the object is deleted, so a dialog that was merely hidden
        // fails here.
        EXPECT_TRUE(m_pDialog.isNull()) << "the dialog is destroyed with the window";
        CVyrLog::FlushGlobalLog();   // no path: the buffered lines go
        CVyrLog::m_GlobalFileMode = m_nFileMode;
    }

    // Lets the Qt loop deliver every line posted so far.
    static void Deliver()
    {
        // PM_NOREMOVE only asks whether a message is waiting; processEvents does the dispatching.
        // The limit of 100 passes keeps a queue that never empties from hanging the test.
        MSG msg;
        for (int i = 0; i < 100 && PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE); ++i)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    static void Log(int nLevel, const CString& strMessage)
    {
        CVyrLog::AddGlobalLog(nLevel, 5, u"CVyrFiles", strMessage, 0);
    }
    QString Cell(int nRow, int nColumn) const { return m_pList->topLevelItem(nRow)->text(nColumn); }

    CKwQtMessagePump m_pump;
    QPointer<QDialog> m_pDialog;
    QTreeWidget* m_pList = nullptr;
    int m_nFileMode = 0;
};

TEST_F(CLogDebugDlgTest, ShowsEachLineInItsColumnsWithTheKindOfItsLevel)
{
    const struct { int nLevel; const char16_t* pszKind; QStyle::StandardPixmap icon; } cases[] = {
        {0, u"情報", QStyle::SP_MessageBoxInformation},
        {1, u"警告", QStyle::SP_MessageBoxWarning},
        {2, u"エラー", QStyle::SP_MessageBoxCritical},
        {9, u"情報", QStyle::SP_MessageBoxInformation},
    };
    // Lines come from another thread as well as this one.
    std::thread([] { Log(1, u"from a worker"); }).join();
    for (const auto& c : cases) {
        CString strMsg;
        strMsg.Format(u"level %d", c.nLevel);
        Log(c.nLevel, strMsg);
    }
    Deliver();

    // One worker line plus four cases make five rows. join() returned before the loop logged
    // anything, so the worker's line is row 0 and case i is row i + 1.
    ASSERT_EQ(m_pList->topLevelItemCount(), 5);
    EXPECT_EQ(Cell(0, 0), Q(u"警告"));
    EXPECT_EQ(Cell(0, 5), Q(u"from a worker"));
    for (int i = 0; i < 4; ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.nLevel);
        const int nRow = i + 1;
        EXPECT_EQ(Cell(nRow, 0), Q(c.pszKind));
        // QIcon has no equality operator, so both icons are rendered at 16 by 16 and their images
        // compared.
        const QImage expected = m_pDialog->style()->standardIcon(c.icon).pixmap(16, 16).toImage();
        EXPECT_EQ(m_pList->topLevelItem(nRow)->icon(0).pixmap(16, 16).toImage(), expected);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d$")).match(Cell(nRow, 1)).hasMatch());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$")).match(Cell(nRow, 2)).hasMatch());
        EXPECT_EQ(Cell(nRow, 3), QStringLiteral("FILE      "));
        EXPECT_EQ(Cell(nRow, 4), QStringLiteral("CVyrFiles").leftJustified(20));
        EXPECT_EQ(Cell(nRow, 5), QStringLiteral("level %1").arg(c.nLevel));
    }
    EXPECT_EQ(m_pList->headerItem()->text(5), Q(u"コメント"));
}

TEST_F(CLogDebugDlgTest, KeepsAtMost30000RowsDroppingTheOldest)
{
    CString strMsg;
    for (int i = 0; i <= 30000; ++i) {
        strMsg.Format(u"line %d", i);
        Log(0, strMsg);
    }
    Deliver();
    ASSERT_EQ(m_pList->topLevelItemCount(), 30000);
    EXPECT_EQ(Cell(0, 5), QStringLiteral("line 1"));
    EXPECT_EQ(Cell(29999, 5), QStringLiteral("line 30000"));
}

TEST_F(CLogDebugDlgTest, ScrollsToNewLinesOnlyWhileNoRowIsSelected)
{
    CString strMsg;
    auto logLines = [&strMsg](int nCount) {
        for (int i = 0; i < nCount; ++i) {
            strMsg.Format(u"line %d", i);
            Log(0, strMsg);
        }
        Deliver();
    };
    QScrollBar* pBar = m_pList->verticalScrollBar();
    logLines(100);
    // With nothing to scroll, value and maximum would both be 0 and the next check would pass
    // without any scrolling.
    ASSERT_GT(pBar->maximum(), 0) << "more rows than the window shows";
    EXPECT_EQ(pBar->value(), pBar->maximum());

    m_pList->topLevelItem(3)->setSelected(true);
    m_pList->scrollToTop();
    logLines(20);
    EXPECT_EQ(m_pList->topLevelItemCount(), 120);
    EXPECT_EQ(pBar->value(), 0);

    m_pList->clearSelection();
    logLines(1);
    EXPECT_EQ(pBar->value(), pBar->maximum());
}

TEST_F(CLogDebugDlgTest, OperatorCannotCloseIt)
{
    EXPECT_FALSE(m_pDialog->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(m_pDialog->windowFlags() & Qt::WindowSystemMenuHint);
    // QDialog by default rejects on Escape, and Return or Enter can press a default button, so the
    // keys go to the list and to the dialog itself.
    for (QWidget* pTarget : {static_cast<QWidget*>(m_pList), static_cast<QWidget*>(m_pDialog.data())}) {
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(pTarget, key);
            EXPECT_TRUE(m_pDialog->isVisible()) << key;
        }
    }
    EXPECT_EQ(m_pDialog->result(), 0);
}

TEST_F(CLogDebugDlgTest, OpensOnlyOnTheGuiThread)
{
    // With the fixture's window gone, a non-null m_pDebugWnd could only come from the worker's
    // call.
    CVyrLog::CloseLogWindow();
    std::thread([] { CVyrLog::OpenLogWindow(); }).join();
    EXPECT_EQ(CVyrLog::m_pDebugWnd, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is constructed, since that is when Qt chooses its platform plugin;
    // the 1 replaces a value already in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    CLogDebugDlg::RegisterFactory();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
