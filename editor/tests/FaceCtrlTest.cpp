// The face editor on a real caption: each commit is read back from the
// engine's object and counted in the undo list.

#include "editor/tests/StyleTestSupport.h"

#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QTimer>

#include <fstream>

#include "editor/controls/CptDrawColorDialog.h"
#include "editor/tools/TextureDialog.h"
#include "editor/tests/ModalBoxFinder.h"
#include "platform/KeyState.h"

namespace {

class FaceCtrl : public CStyleTest {
public:
    CFaceFillControls& Fill(int n = 0) { return Face().m_fill[n]; }
    QWidget* ColorField(int n = 0) { return Fill(n).edColor.GetField(); }
    QWidget* KeyField(int n = 0) { return Fill(n).cbKey.GetEditField(); }
    static DWORD Rgb(const _KWK_BRUSH& b) { return GetBrushColor(b) & 0xFFFFFFu; }
};

TEST_F(FaceCtrl, ColourFieldCommitsItsHexadecimalNumber)
{
    Start(u"");
    Rect();
    SetFace(Solid(0xFF336699));
    const struct { const char* what; const char* text; DWORD rgb; size_t undo; const char* shown; } cases[] = {
        {"short number", "12", 0x000012, 1, "000012"},
        {"no number", "zz", 0x000000, 1, "000000"},
        {"minus one", "-1", 0xFFFFFF, 1, "FFFFFF"},
        {"prefixed", "0x00ff00", 0x00FF00, 1, "00FF00"},
        {"beyond 32 bits", "123456789", 0xFFFFFF, 1, "FFFFFF"},
        {"the same in lower case", "ffffff", 0xFFFFFF, 0, "FFFFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Mark();
        Type(ColorField(), c.text);
        Leave();
        EXPECT_EQ(Rgb(ObjectFace()), c.rgb);
        EXPECT_EQ(ObjectFace().solid[0], 0xFF);   // the key stays
        EXPECT_EQ(UndoCount(), c.undo);
        EXPECT_EQ(Fill().edColor.GetWindowText().str(), CString(c.shown).str());
    }
    EXPECT_EQ(m_doc->m_strSnapshotLabel.str(), u"スタイル変更");
    // Digits go past the input method.
    EXPECT_FALSE(Fill().edColor.IsInputMethodAttached());
    EXPECT_FALSE(KeyField()->testAttribute(Qt::WA_InputMethodEnabled));
    // The face group and the face order, nothing else.
    for (int i = 0; i < s_nStyleFlagCount; ++i) EXPECT_EQ(GetStyleFlag(m_pHost->m_lastUpdate, i), i == 1 || i == 2) << i;
}

TEST_F(FaceCtrl, KeyInPercentIsTakenAndShownRounded)
{
    Start(u"KeyDispPercent=1\r\n");
    Rect();
    SetFace(Solid(0xFF000000));
    ASSERT_EQ(Fill().cbKey.GetCount(), 11);
    EXPECT_EQ(Fill().cbKey.GetWindowText().str(), u"100%");
    const struct { const char* what; const char* text; int key; size_t undo; const char16_t* shown; } cases[] = {
        {"half", "50", 128, 1, u"50%"},
        {"half with its unit", "50%", 128, 0, u"50%"},
        {"above the range", "300", 255, 1, u"100%"},
        {"below the range", "-20", 0, 1, u"0%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Mark();
        Type(KeyField(), c.text);
        Leave();
        EXPECT_EQ(ObjectFace().solid[0], c.key);
        EXPECT_EQ(UndoCount(), c.undo);
        EXPECT_EQ(Fill().cbKey.GetWindowText().str(), c.shown);
    }
    // An item of the list: "50%" is item 5.
    Mark();
    Choose(Fill().cbKey, 5);
    EXPECT_EQ(ObjectFace().solid[0], 128);
    EXPECT_EQ(UndoCount(), 1u);
    Choose(Fill().cbKey, 5);
    EXPECT_EQ(UndoCount(), 1u);
}

TEST_F(FaceCtrl, KeyInNumbersTakesTheItemChosen)
{
    Start(u"KeyDispPercent=0\r\n");
    Rect();
    SetFace(Solid(0xFF000000));
    ASSERT_EQ(Fill().cbKey.GetCount(), 7);
    Choose(Fill().cbKey, 4);
    EXPECT_EQ(ObjectFace().solid[0], 64);
    EXPECT_EQ(Fill().cbKey.GetWindowText().str(), u"64");
    EXPECT_EQ(UndoCount(), 1u);
}

TEST_F(FaceCtrl, KindButtonsAndFitModes)
{
    Start(u"[SUPPORT]\r\nEnable3D=0\r\n");
    Rect();
    _KWK_BRUSH brush = Solid(0xFF808080);
    brush.nKind = 0;
    SetFace(brush);
    EXPECT_EQ(Fill().btGradation.GetCheck(), BST_CHECKED);
    Click(&Fill().btGradation);
    EXPECT_EQ(ObjectFace().nKind, 2);
    EXPECT_EQ(UndoCount(), 1u);

    SetFace(Solid(0xFF808080));
    EXPECT_TRUE(Fill().edColor.isVisible());
    EXPECT_FALSE(Fill().cbFit.isVisible());
    Click(&Fill().btSingle);
    EXPECT_EQ(UndoCount(), 0u);
    EXPECT_EQ(Fill().btSingle.GetCheck(), BST_CHECKED);

    // A 3D fit shown without 3D support: the list is blank, and an item
    // chosen stores its index.
    brush.nKind = 1;
    brush.nTextureType = 5;
    SetFace(brush);
    ASSERT_EQ(Fill().cbFit.GetCount(), 3);
    EXPECT_EQ(Fill().cbFit.GetCurSel(), -1);
    EXPECT_TRUE(Fill().cbFit.GetWindowText().IsEmpty());
    EXPECT_TRUE(Fill().cbFit.isVisible());
    EXPECT_FALSE(Fill().edColor.isVisible());
    Choose(Fill().cbFit, 1);
    EXPECT_EQ(ObjectFace().nTextureType, 1);
    EXPECT_EQ(ObjectFace().nKind, 1);
    EXPECT_EQ(UndoCount(), 1u);

    // The face order list.
    Choose(Face().m_cbFaceSort, 1);
    EXPECT_EQ(Ctrl().GetOneActiveObject()->GetFaceSort(), 1);
}

TEST_F(FaceCtrl, TextureFileEntersTheImageCache)
{
    Start(u"");
    Rect();
    _KWK_BRUSH brush = Solid(0xFFFFFFFF);
    brush.nKind = 1;
    SetFace(brush);
    const std::string strPicture = m_strRoot + "/wood.png";
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::darkYellow);
    ASSERT_TRUE(image.save(QString::fromStdString(strPicture)));
    const std::string strMovie = m_strRoot + "/clip.mov";
    std::ofstream(strMovie) << "not a picture";

    const struct { const char* what; std::string path; int nLayerMode; bool bCached; } cases[] = {
        {"a picture", strPicture, 0, true},
        {"a movie on a 3D layer", strMovie, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Layer().SetLayerMode(c.nLayerMode);
        Mark();
        const QString strPath = QString::fromStdString(c.path);
        KwSetFileDialogShownHook([strPath](CCptDrawFileDialog& dlg) {
            dlg.GetFileDialog().selectFile(strPath);
            static_cast<QDialog&>(dlg.GetFileDialog()).accept();
        });
        Click(&Fill().btTextureFile);
        KwSetFileDialogShownHook(nullptr);
        const _KWK_BRUSH face = ObjectFace();
        EXPECT_EQ(CString(face.szTextureFile).str(), CString(c.path.c_str()).str());
        // The id the cache issued for the file, or none for a movie.
        const CString strId(face.szCashName);
        EXPECT_EQ(!strId.IsEmpty(), c.bCached);
        if (c.bCached) {
            // A GUID's 32 digits and the one that tells ids apart.
            EXPECT_EQ(strId.GetLength(), 33);
            EXPECT_GE(CDrawInfo::GetCashCollection()->Search(strId), 0);
        }
        EXPECT_EQ(face.nKind, 1);
        EXPECT_EQ(UndoCount(), 1u);
        EXPECT_EQ(Fill().edTexture.GetWindowText().str(), CString(c.path.substr(c.path.rfind('/') + 1).c_str()).str());
    }
    // Cancelled: nothing changes.
    Mark();
    KwSetFileDialogShownHook([](CCptDrawFileDialog& dlg) { dlg.GetFileDialog().reject(); });
    Click(&Fill().btTextureFile);
    EXPECT_EQ(UndoCount(), 0u);
}

TEST_F(FaceCtrl, LayeredFaceWithoutADocumentStaysInTheRecord)
{
    Start(u"", false);
    SetFace(Solid(0xFF102030));
    EXPECT_EQ(Face().m_btLayered.GetWindowText().str(), u"＋");
    Click(&Face().m_btLayered);
    EXPECT_EQ(m_pHost->m_info.GetEnableLayered(), 1);
    EXPECT_EQ(m_pHost->m_nApplies, 1);
    EXPECT_FALSE(Fill(1).pvPreview.isVisible());
    EXPECT_FALSE(Fill(1).edColor.isVisible());
}

TEST_F(FaceCtrl, EnterCommitsTheFaceButNotTheLayeredFace)
{
    Start(u"");
    Rect();
    SetFace(Solid(0xFF000000), 1);
    ASSERT_TRUE(Fill(1).edColor.isVisible());
    EXPECT_EQ(Face().m_btLayered.GetWindowText().str(), u"－");
    EXPECT_EQ(Face().GetPanelHeight(), 6 * g_nRowHeight + 8 * g_nGapY + 2);

    Type(ColorField(1), "123456");
    QTest::keyClick(ColorField(1), Qt::Key_Return);
    EXPECT_EQ(Rgb(ObjectLayered()), 0u);
    EXPECT_EQ(UndoCount(), 0u);
    Leave();
    EXPECT_EQ(Rgb(ObjectLayered()), 0x123456u);
    EXPECT_EQ(UndoCount(), 1u);

    Type(ColorField(0), "abcdef");
    QTest::keyClick(ColorField(0), Qt::Key_Return);
    EXPECT_EQ(Rgb(ObjectFace()), 0xABCDEFu);
    EXPECT_EQ(UndoCount(), 2u);
    EXPECT_TRUE(Face().isVisible());
}

TEST_F(FaceCtrl, GradationAppliedAndCancelledStays)
{
    Start(u"");
    Rect();
    _KWK_BRUSH brush = Solid(0xFFFFFFFF);
    brush.nKind = 2;
    SetFace(brush);
    // The dialog's "適用" writes its record into the fill the face editor
    // names and applies it; then the operator cancels or confirms.
    auto answer = [](int nResult, BYTE red, bool bApplyFirst) {
        return [=](CGradationDialog& dlg) {
            EXPECT_EQ(dlg.m_nOwnerKind, 1);
            auto* pFace = dynamic_cast<CFaceCtrl*>(dlg.m_pOwner);
            EXPECT_NE(pFace, nullptr);
            dlg.m_brWork.nColorCnt = 2;
            dlg.m_brWork.color[0] = {255, red, 0, 0, 0};
            dlg.m_brWork.color[1] = {255, 0, 0, 255, 100};
            if (bApplyFirst && pFace != nullptr) {
                pFace->GetFill(pFace->m_nGradationTarget) = dlg.m_brWork;
                pFace->ApplyFace();
            }
            return nResult;
        };
    };
    CGradationDialog::SetDoModalHook(answer(IDCANCEL, 200, true));
    Click(&Fill().pvPreview);
    EXPECT_EQ(ObjectFace().nColorCnt, 2);
    EXPECT_EQ(ObjectFace().color[0].r, 200);
    EXPECT_EQ(UndoCount(), 1u);

    CGradationDialog::SetDoModalHook(answer(IDOK, 90, false));
    Click(&Fill().pvPreview);
    EXPECT_EQ(ObjectFace().color[0].r, 90);
    EXPECT_EQ(UndoCount(), 2u);

    // A texture's dialog on a 3D layer gets its 3D flag.
    brush.nKind = 1;
    SetFace(brush);
    Layer().SetLayerMode(2);
    int b3D = -1;
    CTextureDialog::SetDoModalHook([&b3D](CTextureDialog& dlg) {
        b3D = dlg.m_b3DLayer;
        return IDCANCEL;
    });
    Click(&Fill().pvPreview);
    CTextureDialog::SetDoModalHook(nullptr);
    EXPECT_EQ(b3D, 1);
    EXPECT_EQ(UndoCount(), 0u);
}

TEST_F(FaceCtrl, EyedropperPicksFromTheCanvas)
{
    Start(u"");
    // A red plate over the whole caption, and a small white rectangle in
    // its corner that is selected.
    Rect({0, 0}, {1920, 1080});
    SetFace(Solid(0xFFFF0000));
    Rect({10, 10}, {60, 60});
    SetFace(Solid(0xFFFFFFFF));
    m_pView->repaint();
    QApplication::processEvents();
    const CRect rcCanvas = m_pView->m_rcCanvas;
    ASSERT_FALSE(rcCanvas.IsRectEmpty());

    // Points of the view as the grabbing editor sees them.
    auto inFace = [this](CPoint ptView) {
        return Face().mapFromGlobal(m_pView->mapToGlobal(QPoint(ptView.x, ptView.y)));
    };
    const QPoint ptRed = inFace(rcCanvas.CenterPoint());
    const QPoint ptOff = inFace(CPoint(rcCanvas.right + 5, rcCanvas.bottom + 5));

    Click(&Fill().btSyringe);
    EXPECT_EQ(Face().m_nSyringeMode, 1);
    ASSERT_EQ(QWidget::mouseGrabber(), &Face());
    QTest::mouseMove(&Face(), ptRed);
    EXPECT_EQ(Face().cursor().shape(), Qt::BitmapCursor);
    QTest::mouseMove(&Face(), ptOff);
    EXPECT_EQ(Face().cursor().shape(), Qt::ArrowCursor);
    QTest::mousePress(&Face(), Qt::LeftButton, {}, ptRed);
    QTest::mouseRelease(&Face(), Qt::LeftButton, {}, ptRed);
    EXPECT_EQ(GetBrushColor(ObjectFace()), 0xFFFF0000u);
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_EQ(Face().m_nSyringeMode, 0);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    // A press off the canvas picks nothing.
    SetFace(Solid(0xFFFFFFFF));
    Click(&Fill().btSyringe);
    QTest::mousePress(&Face(), Qt::LeftButton, {}, ptOff);
    EXPECT_EQ(GetBrushColor(ObjectFace()), 0xFFFFFFFFu);
    EXPECT_EQ(UndoCount(), 0u);
    EXPECT_EQ(Face().m_nSyringeMode, 0);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    // A second click on the button stops it as well.
    Click(&Fill().btSyringe);
    ASSERT_EQ(Face().m_nSyringeMode, 1);
    Click(&Fill().btSyringe);
    EXPECT_EQ(Face().m_nSyringeMode, 0);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(UndoCount(), 0u);
}

TEST_F(FaceCtrl, SingleColourDetailOpensTheColourDialogWithTheKey)
{
    Start(u"");
    Rect();
    SetFace(Solid(0x80336699));
    // The dialog is answered from the event loop it runs.
    const struct { const char* what; int nResult; DWORD dwFace; size_t undo; } cases[] = {
        {"cancelled", IDCANCEL, 0x80336699, 0},
        {"confirmed", IDOK, 0x40ABCDEF, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Mark();
        DWORD dwShown = 0;
        int bNoAlpha = -1;
        QTimer answer;
        answer.setInterval(0);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* pDlg = FindModalBox<CCptDrawColorDialog>();
            if (pDlg == nullptr || !pDlg->IsModalRunning() || !pDlg->isVisible()) return;
            answer.stop();
            dwShown = pDlg->m_crInitial;
            bNoAlpha = pDlg->m_bNoAlpha;
            pDlg->m_crColor = 0x40ABCDEF;
            pDlg->EndDialog(c.nResult);
        });
        answer.start();
        Click(&Fill().pvPreview);
        EXPECT_EQ(dwShown, 0x80336699u);   // 0xAARRGGBB, the key included
        EXPECT_EQ(bNoAlpha, 0);
        EXPECT_EQ(GetBrushColor(ObjectFace()), c.dwFace);
        EXPECT_EQ(UndoCount(), c.undo);
    }
}

TEST_F(FaceCtrl, KeysReachTheControlTheFrameOrNothing)
{
    Start(u"");
    Rect();
    SetFace(Solid(0xFF123456));
    int nRuns = 0;
    constexpr UINT nCommand = 40123;
    m_frame->m_cmdTarget.OnCommand(nCommand, [&nRuns] { ++nRuns; });
    m_frame->SetAccelerators({{FVIRTKEY | FCONTROL, 'K', nCommand}, {FVIRTKEY, KW_VK_DELETE, nCommand}});
    auto* pField = static_cast<QLineEdit*>(ColorField());
    pField->setFocus();
    pField->setCursorPosition(0);
    Mark();
    // Delete edits the field even where the frame has it as a shortcut.
    QTest::keyClick(pField, Qt::Key_Delete);
    EXPECT_EQ(pField->text().toStdString(), "23456");
    EXPECT_EQ(nRuns, 0);
    QTest::keyClick(pField, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(nRuns, 1);
    // Escape closes nothing and commits nothing.
    QTest::keyClick(pField, Qt::Key_Escape);
    EXPECT_TRUE(Face().isVisible());
    EXPECT_EQ(UndoCount(), 0u);
}

TEST_F(FaceCtrl, LayoutFollowsTheGrid)
{
    Start(u"", false);
    const struct { double dpi; int bLayered; } cases[] = {{96, 0}, {96, 1}, {144, 0}, {144, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi + c.bLayered);
        SetLayoutUnits(c.dpi, c.dpi);
        SetFace(Solid(0xFF000000), c.bLayered);
        const int W = g_nCellWidth, H = g_nRowHeight, gx = g_nGapX, gy = g_nGapY, mx = g_nMarginX, b = g_nBorderX;
        EXPECT_EQ(Face().GetPanelHeight(), c.bLayered ? 6 * H + 8 * gy + 2 : 3 * H + 4 * gy + 2);
        const int w = Face().GetClientWidth();
        EXPECT_EQ(w, 400);
        const int R = w - mx, T = 5 * W / 2;
        const int y0 = c.bLayered ? 4 * H + 2 * gy : H + 2 * gy, y1 = y0 + H + gy;
        const struct { QWidget* pWnd; QRect rc; } rects[] = {
            {&Face().m_stTitle, QRect(-1, -1, w - W + 2, H - b + 1)},
            {&Face().m_btLayered, QRect(w - W + 1, -1, W, H - b + 1)},
            {&Fill().pvPreview, QRect(mx, y0, 2 * W + gx, 2 * (H - b) + gy)},
            {&Fill().btTexture, QRect(4 * W + 3 * gx + 2 * mx, y0, W, H)},
            {&Face().m_cbFaceSort, QRect(2 * W + gx + 2 * mx, y1, 3 * W + 2 * gx, H)},
            {&Fill().edColor, QRect(R - W - T, y0, T, H)},
            {&Fill().cbKey, QRect(R - W - T, y1, W + T, H)},
            {&Fill().cbFit, QRect(R - 2 * H - T, y1, 2 * H + T, H)},
            {&Fill(1).btGradation, QRect(3 * W + 2 * gx + 2 * mx, H + 2 * gy, W, H)},
        };
        for (const auto& r : rects) {
            if (r.pWnd == &Fill(1).btGradation && !c.bLayered) continue;
            EXPECT_EQ(r.pWnd->geometry(), r.rc) << r.pWnd->metaObject()->className();
        }
        EXPECT_EQ(Face().m_cbFaceSort.GetDroppedHeight(), 10 * H - y1);
        EXPECT_EQ(Fill().cbKey.GetDroppedHeight(), 10 * H);
    }
    SetLayoutUnits(96, 96);
}

} // namespace
