#include "editor/app/AppCommands.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

#include "editor/app/CptDrawApp.h"
#include "editor/app/NeighbourSeams.h"
#include "editor/tests/KitTestSupport.h"
#include "platform/MessageBox.h"
#include "system/base/VyrLog.h"

namespace {

int g_nLogWindows = 0;

// Counts live instances: 1 after the first toggle and 0 after the second shows that closing also
// destroys the object.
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
    // Taken after the first events are handled, so the paint caused by show() is not counted as
    // the command's.
    const int nPaintsBefore = view.m_nPaints;

    CCptDrawApp app;
    app.m_nPrintBackgroundType = 1;
    app.m_crPrintBackgroundColor = 0x123456;
    app.m_strPrintBackgroundPath = u"D:\\back.png";
    app.m_nPrintMarginTop = 10;
    app.m_nPrintMarginBottom = 20;
    app.m_nPrintMarginLeft = 30;
    app.m_nPrintMarginRight = 40;
    app.m_nPrintScroll = 1;
    CPrintSetupValues seen;
    int nAnswer = IDCANCEL;
    // nAnswer is captured by reference, so the same hook first cancels and later accepts. It
    // overwrites the values both times; after Cancel they must not reach the application.
    CPrintSetup2Dialog::SetDoModalHook([&](CPrintSetup2Dialog& dlg) {
        seen = dlg.m_values;
        dlg.m_values = {2, 0xABCDEF, u"E:\\other.png", 1, 2, 3, 4, 0};
        return nAnswer;
    });
    EXPECT_FALSE(OnFilePrintSetup2(app, &view));
    EXPECT_EQ(seen.nBackType, 1);
    EXPECT_EQ(seen.strBackPath, u"D:\\back.png");
    // Weights of 1, 10, 100 and 1000 put the four margins in one sum, here 43210; two exchanged
    // margins would change it.
    EXPECT_EQ(seen.nTop + seen.nBottom * 10 + seen.nLeft * 100 + seen.nRight * 1000, 10 + 200 + 3000 + 40000);
    EXPECT_EQ(seen.crBackColor, 0x123456u);
    EXPECT_EQ(seen.nScroll, 1);
    EXPECT_EQ(app.m_nPrintBackgroundType, 1);
    EXPECT_EQ(app.m_strPrintBackgroundPath, u"D:\\back.png");

    nAnswer = IDOK;
    EXPECT_TRUE(OnFilePrintSetup2(app, &view));
    QCoreApplication::processEvents();
    EXPECT_EQ(app.m_nPrintBackgroundType, 2);
    EXPECT_EQ(app.m_crPrintBackgroundColor, 0xABCDEFu);
    EXPECT_EQ(app.m_strPrintBackgroundPath, u"E:\\other.png");
    EXPECT_EQ(app.m_nPrintMarginTop + app.m_nPrintMarginBottom * 10 + app.m_nPrintMarginLeft * 100 +
                  app.m_nPrintMarginRight * 1000,
              4321);
    EXPECT_EQ(app.m_nPrintScroll, 0);
    EXPECT_GT(view.m_nPaints, nPaintsBefore);
    // Without a view nothing is repainted and the values still come back.
    CPrintSetupValues values;
    // The hook is still set and still answers IDOK.
    EXPECT_TRUE(RunPrintSetup(values, nullptr));
    EXPECT_EQ(values.nBackType, 2);
    CPrintSetup2Dialog::SetDoModalHook(nullptr);
}
