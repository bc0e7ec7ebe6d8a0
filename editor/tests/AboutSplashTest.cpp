/*
 * Compares what two windows show with the data they are built from: the about dialog's texts with
 * GetVersionInfo, the splash's pixels with its own bitmap. The about dialog runs modally, so its
 * values are copied into locals while it is up and judged once it has closed.
 */
#include "editor/app/AboutDlg.h"
#include "editor/app/SplashWnd.h"

#include <gtest/gtest.h>

#include "editor/app/AppUtilities.h"
#include "editor/controls/CptDrawButton.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/KitTestSupport.h"

TEST(AboutDlg, ShowsTheBuildsVersionTextsOnTheDarkColour)
{
    EnsureKitApplication();
    CString strVersion, strName, strLegal;
    GetVersionInfo(strVersion, strName, strLegal);
    CAboutDlg dlg;
    CString strShown1001, strShown1002, strTitle;
    COLORREF crBack = 0, crFrame = 0;
    QImage painted;
    const int nResult = RunBox(dlg, [&] {
        // The temporary strings live until the end of the full expression, so the pointer stays
        // valid while the text is copied.
        strTitle = CString(std::u16string(reinterpret_cast<const char16_t*>(dlg.windowTitle().utf16()),
                                          size_t(dlg.windowTitle().size())));
        // A missing control leaves the string empty, and the comparison below then fails without a
        // null access.
        if (CWnd* p = dlg.GetDlgItem(1001)) strShown1001 = p->GetWindowText();
        if (CWnd* p = dlg.GetDlgItem(1002)) strShown1002 = p->GetWindowText();
        if (auto* pOk = dynamic_cast<CCptDrawButton*>(dlg.GetDlgItem(IDOK))) {
            crFrame = pOk->m_crGroupFrame;
            crBack = pOk->m_crPictureBack;
        }
        painted = RenderWidget(dlg);
        // Ends the modal run, so it comes after the last reading.
        dlg.OnCommand(IDOK);
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(strTitle, u"バージョン情報 CptBoard");
    EXPECT_EQ(strShown1001, u"CptBoard Version " + strVersion);
    EXPECT_EQ(strShown1002, strLegal);
    EXPECT_EQ(crFrame, RGB(0x14, 0x14, 0x14));
    EXPECT_EQ(crBack, RGB(0x55, 0x55, 0x55));
    ASSERT_FALSE(painted.isNull());
    EXPECT_EQ(PixelAt(painted, 2, painted.height() - 2), RGB(0x55, 0x55, 0x55));
}

TEST(SplashWnd, PaintsItsWholePictureAtTheOrigin)
{
    EnsureKitApplication();
    CSplashWnd splash;
    ASSERT_TRUE(splash.Create());
    const QImage& bitmap = splash.GetBitmap();
    ASSERT_FALSE(bitmap.isNull());
    EXPECT_EQ(splash.size(), bitmap.size());
    const QImage painted = RenderWidget(splash);
    // The far corner reveals a picture that is clipped, shifted or scaled. The mask leaves the
    // alpha byte out of the comparison.
    for (const QPoint pt : {QPoint(0, 0), QPoint(bitmap.width() / 2, 230), QPoint(bitmap.width() - 1, bitmap.height() - 1)})
        EXPECT_EQ(painted.pixel(pt) & 0xFFFFFF, bitmap.pixel(pt) & 0xFFFFFF) << pt.x() << "," << pt.y();
}
