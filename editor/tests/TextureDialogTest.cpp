// The texture dialog driven as the operator drives it: typed, stepped,
// wheeled and slid values within their ranges, the placement list with and
// without 3D support, and the picture chooser over a real image cache; the
// preview shows the dialog's fill after every change.

#include "editor/tools/TextureDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "editor/app/AppStatics.h"
#include "editor/controls/BrushPreviewStatic.h"
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/CptDrawSliderCtl.h"
#include "editor/tests/KitTestSupport.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"
#include "editor/tests/MemoryRootTest.h"

namespace {

// Gives the tests a temporary root with a picture cache and a small PNG in it, and one live dialog
// at a time. A test builds a brush with Texture, hands it to Open, and then acts through the
// edits, sliders, list or command handlers. Results are read back from the dialog's working brush,
// its controls and its preview, which should agree. The picture cache and the 3D and caching
// switches are shared by the whole process, so a value a test sets there lasts until TearDown puts
// it back.
class TextureDialog : public CMemoryRootTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the cache folder and the picture path are both built
        // from m_strRoot.
        CMemoryRootTest::SetUp();
        EnsureKitApplication();
        ASSERT_EQ(Cache().SetCashFolder(CString((m_strRoot + "/cache").c_str())), 1);
        m_strPicture = m_strRoot + "/stone.png";
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(QString::fromStdString(m_strPicture)));
    }
    void TearDown() override
    {
        // The dialog is destroyed first, so it is no longer alive when the switches it was opened
        // under are reset and the cache is emptied.
        m_pDlg.reset();
        KwSetFileDialogShownHook(nullptr);
        g_nEnable3DSupport = 0;
        g_nPictureCashMode = 0;
        Cache().SetFileCashMode(1);
        Cache().ClearCash();
        CTempRootTest::TearDown();
    }
    static CCashCollection& Cache() { return *CDrawInfo::GetCashCollection(); }
    static _KWK_BRUSH Texture()
    {
        _KWK_BRUSH b;
        CDrawInfo::InitBrush(&b, 0);
        b.nKind = 1;
        return b;
    }
    CTextureDialog& Open(const _KWK_BRUSH& brush)
    {
        // The new dialog is constructed before the assignment destroys the previous one.
        // References returned by an earlier Open dangle from here on, so a loop has to take a
        // fresh one each round.
        m_pDlg = std::make_unique<CTextureDialog>(&brush);
        EXPECT_TRUE(m_pDlg->CreateDlg(nullptr));
        m_pDlg->show();
        m_pDlg->activateWindow();
        // Qt gives keyboard focus to a widget inside the active window, and the key and wheel
        // tests depend on a focused edit.
        QApplication::setActiveWindow(m_pDlg.get());
        return *m_pDlg;
    }
    static std::u16string Text(const CWnd& wnd) { return wnd.GetWindowText().str(); }
    // The preview shows exactly the dialog's fill.
    static bool PreviewShowsWork(CTextureDialog& d)
    {
        // This compares raw bytes, including padding and whatever follows the terminators in the
        // text arrays, so two brushes with equal members could still differ here.
        return std::memcmp(&d.Preview().GetBrush(), &d.m_brWork, sizeof d.m_brWork) == 0;
    }
    // Whether the key was taken before the edit saw it.
    static bool KeyTaken(QWidget* pField, Qt::Key key)
    {
        pField->setFocus(Qt::MouseFocusReason);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // A new Qt event starts out accepted. Without this the function would report true even
        // when no handler had touched the key.
        press.ignore();
        QApplication::sendEvent(pField, &press);
        return press.isAccepted();
    }
    static void Wheel(QWidget* pTarget, int nDelta)
    {
        // The delta goes in as the angle, where 120 is one notch of an ordinary wheel; the pixel
        // delta stays null.
        QWheelEvent wheel(QPointF(2, 2), pTarget->mapToGlobal(QPointF(2, 2)), QPoint(), QPoint(0, nDelta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pTarget, &wheel);
    }
    // Answers the picture chooser with the file, or cancels it for "".
    static void AnswerChooser(const std::string& strPath)
    {
        const QString str = QString::fromStdString(strPath);
        // The path is captured by value, because the hook runs after this function has returned.
        KwSetFileDialogShownHook([str](CCptDrawFileDialog& dlg) {
            if (str.isEmpty()) {
                dlg.GetFileDialog().reject();
                return;
            }
            dlg.GetFileDialog().selectFile(str);
            // accept is protected in QFileDialog but public in QDialog, hence the cast. The call
            // is virtual, so the file dialog's own version still runs.
            static_cast<QDialog&>(dlg.GetFileDialog()).accept();
        });
    }

    std::unique_ptr<CTextureDialog> m_pDlg;
    std::string m_strPicture;
};

TEST_F(TextureDialog, WorksOnACopyMadeATextureAndShowsItsValues)
{
    _KWK_BRUSH b = Texture();
    // Another kind with a solid colour byte set shows both halves of the rule: the working copy
    // becomes kind 1 and keeps its other members, while the caller's brush stays at 3.
    b.nKind = 3;
    b.solid[1] = 0x12;
    b.nTextureHsbH = -30;
    b.nTextureKey = 40;
    CTextureDialog& d = Open(b);
    EXPECT_EQ(d.m_brWork.nKind, 1);
    EXPECT_EQ(d.m_brWork.solid[1], 0x12);
    EXPECT_EQ(b.nKind, 3);
    EXPECT_EQ(d.m_b3DLayer, 0);
    EXPECT_EQ(Text(d.ValueEdit(CTextureDialog::ValueHue)), u"-30");
    EXPECT_EQ(Text(d.ValueEdit(CTextureDialog::ValueKey)), u"40");
    // The page is a twentieth of the range and the tick spacing a tenth: hue spans 360, giving 18
    // and 36, and the others span 200, giving 10 and 20.
    const struct { int nValue, nLow, nHigh, nPage, nTic, nPos; } sliders[] = {
        {CTextureDialog::ValueHue, -180, 180, 18, 36, -30},
        {CTextureDialog::ValueSaturation, -100, 100, 10, 20, 0},
        {CTextureDialog::ValueKey, -100, 100, 10, 20, 40},
    };
    for (const auto& s : sliders) {
        SCOPED_TRACE(s.nValue);
        const CCptDrawSliderCtl& slider = d.Slider(s.nValue);
        EXPECT_EQ(slider.GetRangeMin(), s.nLow);
        EXPECT_EQ(slider.GetRangeMax(), s.nHigh);
        EXPECT_EQ(slider.GetPageSize(), s.nPage);
        EXPECT_EQ(slider.GetTicFreq(), s.nTic);
        EXPECT_EQ(slider.GetPos(), s.nPos);
    }
    auto* pHue = qobject_cast<QLineEdit*>(d.ValueEdit(CTextureDialog::ValueHue).GetField());
    ASSERT_NE(pHue, nullptr);
    // Four characters are enough for the longest value in range, "-180".
    EXPECT_EQ(pHue->maxLength(), 4);
    EXPECT_TRUE(PreviewShowsWork(d));
    d.OnCommand(IDOK);
    EXPECT_EQ(d.m_brWork.nKind, 1);
}

TEST_F(TextureDialog, TypedValuesAreLimitedToTheirRangeAndLeftAsTyped)
{
    CTextureDialog& d = Open(Texture());
    // A leading number counts and the tail is dropped, so "-42x" stores -42; text without a number
    // stores 0. The hue cases must end on 0, because the slider press further down expects one
    // page from there, 18.
    const struct { const char* what; int nValue; const char16_t* pszTyped; int nStored; } cases[] = {
        {"hue below", CTextureDialog::ValueHue, u"-250", -180},
        {"hue emptied", CTextureDialog::ValueHue, u"", 0},
        {"saturation above", CTextureDialog::ValueSaturation, u"500", 100},
        {"brightness with a tail", CTextureDialog::ValueBrightness, u"-42x", -42},
        {"key not a number", CTextureDialog::ValueKey, u"ab", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        d.ValueEdit(c.nValue).SetWindowText(c.pszTyped);
        EXPECT_EQ(d.Value(c.nValue), c.nStored);
        EXPECT_EQ(d.Slider(c.nValue).GetPos(), c.nStored);
        // The text is not rewritten to the limited value: "500" stays in the edit while the brush
        // and the slider hold 100.
        EXPECT_EQ(Text(d.ValueEdit(c.nValue)), c.pszTyped);
        EXPECT_TRUE(PreviewShowsWork(d));
    }
    // A slider move writes its place into the edit, which stores it.
    CCptDrawSliderCtl& saturation = d.Slider(CTextureDialog::ValueSaturation);
    saturation.SetPos(-60);
    d.OnHScroll(TB_THUMBTRACK, &saturation);
    EXPECT_EQ(Text(d.ValueEdit(CTextureDialog::ValueSaturation)), u"-60");
    EXPECT_EQ(d.m_brWork.nTextureHsbS, -60);
    // A press beside the thumb moves the slider a page, and the value with it.
    CCptDrawSliderCtl& hue = d.Slider(CTextureDialog::ValueHue);
    SendMouse(hue, 2, hue.width() - 2, hue.height() / 2, true);
    SendMouse(hue, 3, hue.width() - 2, hue.height() / 2, false);
    EXPECT_EQ(hue.GetPos(), 18);
    EXPECT_EQ(d.m_brWork.nTextureHsbH, 18);
    EXPECT_EQ(Text(d.ValueEdit(CTextureDialog::ValueHue)), u"18");
    EXPECT_TRUE(PreviewShowsWork(d));
}

TEST_F(TextureDialog, ArrowsAndTheWheelStepWithinTheRangeAndArrowsNeverReachTheEdit)
{
    // Hue and saturation start on a limit and brightness one below it, so a single step shows
    // whether the value stops there.
    _KWK_BRUSH b = Texture();
    b.nTextureHsbH = 180;
    b.nTextureHsbS = -100;
    b.nTextureHsbB = 99;
    CTextureDialog& d = Open(b);
    QWidget* pHue = d.ValueEdit(CTextureDialog::ValueHue).GetField();
    // The key is taken even at the upper limit, where the value cannot move.
    EXPECT_TRUE(KeyTaken(pHue, Qt::Key_Up));
    EXPECT_EQ(d.m_brWork.nTextureHsbH, 180);
    EXPECT_EQ(Text(d.ValueEdit(CTextureDialog::ValueHue)), u"180");
    EXPECT_TRUE(KeyTaken(pHue, Qt::Key_Down));
    EXPECT_EQ(d.m_brWork.nTextureHsbH, 179);
    EXPECT_EQ(Text(d.ValueEdit(CTextureDialog::ValueHue)), u"179");
    QWidget* pSaturation = d.ValueEdit(CTextureDialog::ValueSaturation).GetField();
    EXPECT_TRUE(KeyTaken(pSaturation, Qt::Key_Down));
    EXPECT_EQ(d.m_brWork.nTextureHsbS, -100);

    QWidget* pBrightness = d.ValueEdit(CTextureDialog::ValueBrightness).GetField();
    pBrightness->setFocus(Qt::MouseFocusReason);
    // Anywhere over the dialog, the focused edit takes the step.
    Wheel(&d.Slider(CTextureDialog::ValueKey), 120);
    EXPECT_EQ(d.m_brWork.nTextureHsbB, 100);
    Wheel(pBrightness, 120);
    EXPECT_EQ(d.m_brWork.nTextureHsbB, 100);
    // Two notches in one event still make one step, from 100 to 99: the direction counts, not the
    // size.
    Wheel(pBrightness, -240);
    EXPECT_EQ(d.m_brWork.nTextureHsbB, 99);
    EXPECT_EQ(d.m_brWork.nTextureKey, 0);
    EXPECT_TRUE(PreviewShowsWork(d));
}

TEST_F(TextureDialog, PlacementListFollowsTheEditorsThreeDSupport)
{
    // Without 3D support the list has three rows, so a stored placement of 5 selects nothing (-1),
    // yet the brush keeps the 5 rather than being changed by opening the dialog.
    const struct { int n3D; int nStored; int nItems; int nShown; } cases[] = {
        {0, 5, 3, -1},
        {0, 2, 3, 2},
        {1, 5, 9, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n3D * 10 + c.nStored);
        g_nEnable3DSupport = c.n3D;
        _KWK_BRUSH b = Texture();
        b.nTextureType = c.nStored;
        CTextureDialog& d = Open(b);
        EXPECT_EQ(d.PlacementList().GetCount(), c.nItems);
        EXPECT_EQ(d.PlacementList().GetCurSel(), c.nShown);
        EXPECT_EQ(d.m_brWork.nTextureType, c.nStored);
    }
    CString str;
    // The dialog left open is that of the last case, with 3D support on, so row 8 is the last of
    // its nine.
    m_pDlg->PlacementList().GetLBText(8, str);
    EXPECT_EQ(str.str(), u"3D縦右フィット");
    m_pDlg->PlacementList().SetCurSel(1);
    // Setting the selection from code sends no change notice, so the handler is called directly.
    m_pDlg->OnPlacement();
    EXPECT_EQ(m_pDlg->m_brWork.nTextureType, 1);
    EXPECT_TRUE(PreviewShowsWork(*m_pDlg));
}

TEST_F(TextureDialog, ChosenPictureIsCachedWithForceWhereTheFillWasCached)
{
    // The cache's own mode off: only a forced request takes the file in.
    Cache().SetFileCashMode(0);
    const std::string strOld = m_strRoot + "/old.png";
    QImage(4, 4, QImage::Format_ARGB32).save(QString::fromStdString(strOld));
    // A fill that already has a file follows its own state, and the flag is set the opposite way
    // to show it has no say. With no file, the flag decides.
    const struct { const char* what; bool bPath, bCached; int nFlag; bool bForced; } cases[] = {
        {"cached fill", true, true, 0, true},
        {"linked fill", true, false, 1, false},
        {"empty fill, caching on", false, false, 1, true},
        {"empty fill, caching off", false, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptying the cache each round lets the size check below count just this case's picture.
        Cache().ClearCash();
        g_nPictureCashMode = c.nFlag;
        _KWK_BRUSH b = Texture();
        if (c.bPath) {
            const CString strPath(strOld.c_str());
            // The extra element copies the terminating null.
            std::copy_n(strPath.GetString(), strPath.GetLength() + 1, b.szTextureFile);
        }
        if (c.bCached) std::memcpy(b.szCashName, u"OLDID", sizeof u"OLDID");
        CTextureDialog& d = Open(b);
        // The answer has to be in place before the command, which opens the chooser and has its
        // result by the time it returns.
        AnswerChooser(m_strPicture);
        d.OnCommand(5104);
        EXPECT_EQ(CString(d.m_brWork.szTextureFile).str(), CString(m_strPicture.c_str()).str());
        const CString strId(d.m_brWork.szCashName);
        EXPECT_EQ(!strId.IsEmpty(), c.bForced);
        EXPECT_EQ(Cache().CashArrayGetSize(), c.bForced ? 1 : 0);
        if (c.bForced) {
            EXPECT_GE(Cache().Search(strId), 0);
            // A cached picture shows a label whose first three characters are this prefix, blank
            // included; a linked one shows its plain path.
            EXPECT_EQ(Text(d.PictureEdit()).substr(0, 3), u"埋込 ");
        } else {
            EXPECT_EQ(Text(d.PictureEdit()), CString(m_strPicture.c_str()).str());
        }
        EXPECT_TRUE(PreviewShowsWork(d));
        // A cancelled chooser changes nothing.
        const _KWK_BRUSH before = d.m_brWork;
        AnswerChooser("");
        d.OnCommand(5104);
        EXPECT_EQ(std::memcmp(&before, &d.m_brWork, sizeof before), 0);
    }
}

} // namespace
