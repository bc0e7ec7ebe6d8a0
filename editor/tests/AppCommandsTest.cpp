#include "editor/app/AppCommands.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

#include "editor/app/NeighbourSeams.h"
#include "editor/tests/KitTestSupport.h"
#include "platform/MessageBox.h"
#include "system/base/VyrLog.h"

namespace {

int g_nLogWindows = 0;

class CCountedLogWindow : public CLogDebugWndBase {
public:
    CCountedLogWindow() { ++g_nLogWindows; }
    ~CCountedLogWindow() override { --g_nLogWindows; }
    BOOL CreateLogWindow() override { return TRUE; }
    HWND GetSafeHwnd() const override { return nullptr; }
};

class CPaintCounter : public QWidget {
public:
    int m_nPaints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++m_nPaints; }
};

} // namespace

TEST(AppCommands, LogWindowCommandOpensAndClosesInTurn)
{
    CVyrLog::SetLogWindowFactory([]() -> CLogDebugWndBase* { return new CCountedLogWindow; });
    int nFlag = 0;
    ToggleLogWindow(nFlag);
    EXPECT_EQ(nFlag, 1);
    EXPECT_EQ(g_nLogWindows, 1);
    ToggleLogWindow(nFlag);
    EXPECT_EQ(nFlag, 0);
    EXPECT_EQ(g_nLogWindows, 0);
    CVyrLog::SetLogWindowFactory(nullptr);
}

TEST(AppCommands, PrintSetupTakesTheDialogsValuesOnlyOnOk)
{
    EnsureKitApplication();
    CPaintCounter view;
    view.resize(40, 30);
    view.show();
    QCoreApplication::processEvents();
    const int nPaintsBefore = view.m_nPaints;

    CPrintSetupValues values;
    values.nBackType = 1;
    values.crBackColor = 0x123456;
    values.strBackPath = u"D:\\back.png";
    values.nTop = 10;
    values.nBottom = 20;
    values.nLeft = 30;
    values.nRight = 40;
    values.nScroll = 1;
    CPrintSetupValues seen;
    int nAnswer = IDCANCEL;
    CPrintSetup2Dialog::SetDoModalHook([&](CPrintSetup2Dialog& dlg) {
        seen = dlg.m_values;
        dlg.m_values = {2, 0xABCDEF, u"E:\\other.png", 1, 2, 3, 4, 0};
        return nAnswer;
    });
    EXPECT_FALSE(RunPrintSetup(values, &view));
    EXPECT_EQ(seen.strBackPath, u"D:\\back.png");
    EXPECT_EQ(seen.nRight, 40);
    EXPECT_EQ(seen.crBackColor, 0x123456u);
    EXPECT_EQ(values.nBackType, 1);
    EXPECT_EQ(values.strBackPath, u"D:\\back.png");

    nAnswer = IDOK;
    EXPECT_TRUE(RunPrintSetup(values, &view));
    QCoreApplication::processEvents();
    EXPECT_EQ(values.nBackType, 2);
    EXPECT_EQ(values.crBackColor, 0xABCDEFu);
    EXPECT_EQ(values.strBackPath, u"E:\\other.png");
    EXPECT_EQ(values.nTop + values.nBottom * 10 + values.nLeft * 100 + values.nRight * 1000, 4321);
    EXPECT_EQ(values.nScroll, 0);
    EXPECT_GT(view.m_nPaints, nPaintsBefore);
    // Without a view nothing is repainted and the values still come back.
    EXPECT_TRUE(RunPrintSetup(values, nullptr));
    CPrintSetup2Dialog::SetDoModalHook(nullptr);
}
