// The still export dialog run modally offscreen over a picture made in the
// test: the opening zoom, hit codes, mouse drags, the area boxes, zoom
// limits, the wheel and arrow keys in the boxes, the work picture's view
// modes, and every save button writing a file that the image loader reads
// back.

#include "editor/export/ExportPixDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <filesystem>
#include <fstream>
#include <string>

#include "editor/controls/CptDrawFileDialog.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/KitTestSupport.h"
#include "editor/tests/MemoryRootTest.h"
#include "raster/ImgFile.h"

namespace {

// The top byte is the key: 0x80 is about half and 0xFF is opaque.
constexpr DWORD kPixLeft = 0x80FF0000u;    // half-keyed red
constexpr DWORD kPixRight = 0xFF0000FFu;   // opaque blue

// 64 × 36: the left half half-keyed red, the right half opaque blue.
CKWFrameBuffer PixPicture(LONG cx = 64, LONG cy = 36)
{
    CKWFrameBuffer fb(cx, cy, 1);
    // Pixels lie row after row, so (x, y) is at y * cx + x. With 64 columns, 0 to 31 are red and
    // 32 to 63 blue.
    for (LONG y = 0; y < cy; ++y)
        for (LONG x = 0; x < cx; ++x) fb.GetBufferDWord()[y * cx + x] = x < cx / 2 ? kPixLeft : kPixRight;
    return fb;
}

QString PixText(CCptDrawEdit& ed) { return qobject_cast<QLineEdit*>(ed.GetField())->text(); }

// Replaces the text of a box by key presses. The keys arrive one at a time, so the dialog reacts
// after each character and not just to the finished text.
void PixType(CCptDrawEdit& ed, const char* pszText)
{
    QWidget* pField = ed.GetField();
    pField->setFocus(Qt::MouseFocusReason);
    qobject_cast<QLineEdit*>(pField)->selectAll();
    QTest::keyClicks(pField, pszText);
}

// A click in the middle of a button, as the mouse gives it.
void PixClick(CWnd& bt)
{
    SendMouse(bt, QEvent::MouseButtonPress, bt.width() / 2, bt.height() / 2, true);
    SendMouse(bt, QEvent::MouseButtonRelease, bt.width() / 2, bt.height() / 2, false);
}

// Sends one wheel turn to the middle of the widget. nDelta is the vertical angle, where 120 is one
// notch of a common wheel; the pixel distance stays empty.
void PixWheel(QWidget* pOver, int nDelta)
{
    const QPointF pt(pOver->rect().center());
    QWheelEvent wheel(pt, pOver->mapToGlobal(pt), QPoint(), QPoint(0, nDelta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(pOver, &wheel);
}

// Runs the dialog over m_fb and m_sel, which a test may change before Run. Message boxes and the
// save dialog are answered by hooks, so nothing waits for a user.
class ExportPix : public CMemoryRootTest {
protected:
    void SetUp() override
    {
        CMemoryRootTest::SetUp();
        EnsureKitApplication();
        KwSetMessageBoxHost(&m_boxes);
    }
    void TearDown() override
    {
        KwSetMessageBoxHost(nullptr);
        // The hook holds a pointer to this fixture and must be gone before the fixture is.
        KwSetFileDialogShownHook(nullptr);
        CTempRootTest::TearDown();
    }
    // The dialog over the picture at video type 0 (zoom 1), run modally.
    void Run(const std::function<void(CExportPixDialog&)>& act, int nVideoType = 0)
    {
        CExportPixDialog dlg;
        dlg.m_nVideoType = nVideoType;
        dlg.m_fbExport = m_fb;
        // An empty m_sel gives a selection of width and height 0, which leaves the selection
        // button disabled.
        dlg.m_nSelX = m_sel.left, dlg.m_nSelY = m_sel.top;
        dlg.m_nSelW = m_sel.Width(), dlg.m_nSelH = m_sel.Height();
        m_nResult = RunBox(dlg, [&] { act(dlg); });
    }
    // The dialog point of an image pixel.
    static CPoint At(const CExportPixDialog& d, double ix, double iy)
    {
        // Takes off the scroll position, scales by the zoom and adds the picture's corner.
        // Unscrolled at zoom 2, pixel 10 lies 20 points right of m_rcImage.left. The result
        // depends on the zoom, so call it after SetZoom.
        return CPoint(d.m_rcImage.left + static_cast<LONG>((ix - d.m_sbH.GetScrollPos()) * d.m_dZoom),
                      d.m_rcImage.top + static_cast<LONG>((iy - d.m_sbV.GetScrollPos()) * d.m_dZoom));
    }
    // Sets the area fields directly. The boxes keep their old text, which matters to tests that
    // read or step them afterwards.
    static void SetArea(CExportPixDialog& d, int x, int y, int w, int h)
    {
        d.m_nAreaX = x, d.m_nAreaY = y, d.m_nAreaW = w, d.m_nAreaH = h;
    }
    static CRect Area(const CExportPixDialog& d)
    {
        return CRect(d.m_nAreaX, d.m_nAreaY, d.m_nAreaX + d.m_nAreaW, d.m_nAreaY + d.m_nAreaH);
    }
    // Moves by way of the midpoint, so the dialog sees a drag in two steps as well as its end.
    static void Drag(CExportPixDialog& d, CPoint from, CPoint to)
    {
        SendMouse(d, QEvent::MouseButtonPress, from.x, from.y, true);
        SendMouse(d, QEvent::MouseMove, (from.x + to.x) / 2, (from.y + to.y) / 2, true);
        SendMouse(d, QEvent::MouseMove, to.x, to.y, true);
        SendMouse(d, QEvent::MouseButtonRelease, to.x, to.y, false);
    }
    // The save dialog answered with a file of the test's folder; its calls
    // are counted.
    void AnswerSaveWith(const std::string& strName)
    {
        const QString path = QString::fromStdString(m_strRoot + "/" + strName);
        // The path is captured by value because the hook is called long after this function has
        // returned.
        KwSetFileDialogShownHook([this, path](CCptDrawFileDialog& fd) {
            ++m_nFileDialogs;
            fd.GetFileDialog().selectFile(path);
            // Past the file dialog's own checks, so a path that cannot be
            // written reaches the writer.
            static_cast<QDialog&>(fd.GetFileDialog()).done(QDialog::Accepted);
        });
    }
    CKWFrameBuffer Load(const std::string& strName)
    {
        CKWFrameBuffer fb;
        // LoadImg gives 0 on success. A failed load is reported but does not stop the test, so
        // callers check the size before reading pixels.
        EXPECT_EQ(CImgFile::LoadImg(CString((m_strRoot + "/" + strName).c_str()).GetString(), &fb, nullptr), 0)
            << strName;
        return fb;
    }

    CKWFrameBuffer m_fb = PixPicture();
    CRect m_sel;
    int m_nResult = 0;
    int m_nFileDialogs = 0;
    CRecordedBoxes m_boxes;
};

TEST_F(ExportPix, OpensAtTheZoomOfItsVideoTypeOverTheWholePicture)
{
    // Types 2 and 3 open at a half, 4 at a quarter and 5 at an eighth; an unknown type such as 9
    // falls back to full size.
    const struct { int nType; const char* pszZoom; } cases[] = {
        {0, "100.00%"}, {1, "100.00%"}, {2, "50.00%"}, {3, "50.00%"}, {4, "25.00%"}, {5, "12.50%"}, {9, "100.00%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nType);
        Run([&](CExportPixDialog& d) {
            EXPECT_EQ(d.m_cbZoom.GetWindowText(), CString(QString::fromLatin1(c.pszZoom).toStdU16String().c_str()));
            EXPECT_EQ(PixText(d.m_edX), "0");
            EXPECT_EQ(PixText(d.m_edY), "0");
            EXPECT_EQ(PixText(d.m_edW), "64");
            EXPECT_EQ(PixText(d.m_edH), "36");
            // m_sel is still empty here, so there is no selection to copy. The last run below sets
            // one and expects the button enabled.
            EXPECT_FALSE(d.m_btSelection.IsWindowEnabled());
            // The preview holds the whole picture: both bars stay, disabled.
            EXPECT_TRUE(d.m_sbH.isVisible());
            EXPECT_FALSE(d.m_sbH.IsWindowEnabled());
            EXPECT_FALSE(d.m_sbV.IsWindowEnabled());
            EXPECT_FALSE(d.m_btFilter.isVisible());
            EXPECT_EQ(d.GetDefID(), 2830u);
        }, c.nType);
    }
    // The default video type before the opener sets one is 2.
    EXPECT_EQ(CExportPixDialog().m_nVideoType, 2);
    m_sel = CRect(10, 5, 30, 20);
    Run([&](CExportPixDialog& d) { EXPECT_TRUE(d.m_btSelection.IsWindowEnabled()); });
}

TEST_F(ExportPix, HitCodesByEdgeWithOneScreenPixelOfTolerance)
{
    // Area (10, 8)-(30, 24) of the picture at three zooms; points in image
    // pixels.
    const struct { double x, y; int nCode; } cases[] = {
        {10, 8, 1},  {10, 24, 2}, {30, 8, 3},  {30, 24, 4}, {10, 16, 5}, {30, 16, 6}, {20, 8, 7},
        {20, 24, 8}, {20, 16, 0}, {4, 16, 0},  {50, 30, 0},
        {10, 1, 5},  // level with the left edge, far above the area
        {45, 24, 8}, // level with the bottom edge, far right of it
    };
    for (double z : {0.5, 1.0, 2.0}) {
        Run([&](CExportPixDialog& d) {
            // The zoom comes first because At converts with it. The tolerance is in screen pixels:
            // at zoom 0.5, x 4 is drawn 3 pixels from the edge at x 10 and still counts as a miss.
            d.SetZoom(z);
            SetArea(d, 10, 8, 20, 16);
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message() << "zoom " << z << " at " << c.x << "," << c.y);
                EXPECT_EQ(d.HitTestArea(At(d, c.x, c.y)), c.nCode);
            }
        });
    }
}

TEST_F(ExportPix, DragsMoveEdgesFlipPastTheOppositeAndStayInsideThePicture)
{
    // The left edge dragged to 40, past the right edge at 30, leaves the area 30 to 40. The corner
    // dragged outside stops at the last pixel, 63 and 35, not at the size 64 and 36. A drag
    // starting at (40, 2) touches no edge and draws a new area, but without movement the old one
    // stays.
    const struct {
        const char* what;
        CPoint from, to;   // image pixels
        CRect area;
    } cases[] = {
        {"left edge to the right", {10, 16}, {20, 16}, {20, 8, 30, 24}},
        {"left edge past the right edge", {10, 16}, {40, 16}, {30, 8, 40, 24}},
        {"bottom-right corner out of the picture", {30, 24}, {90, 90}, {10, 8, 63, 35}},
        {"top edge above the picture", {20, 8}, {20, -20}, {10, 0, 30, 24}},
        {"a rubber band", {40, 2}, {50, 12}, {40, 2, 50, 12}},
        {"a press and release at one point", {40, 2}, {40, 2}, {10, 8, 30, 24}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Run([&](CExportPixDialog& d) {
            SetArea(d, 10, 8, 20, 16);
            Drag(d, At(d, c.from.x, c.from.y), At(d, c.to.x, c.to.y));
            EXPECT_EQ(Area(d), c.area);
            EXPECT_EQ(d.m_bDragging, 0);
            // The boxes follow every change the mouse made.
            if (c.area.Width() != 20 || c.area.left != 10) {
                EXPECT_EQ(PixText(d.m_edW), QString::number(c.area.Width()));
            }
        });
    }
}

TEST_F(ExportPix, AreaBoxesMoveTheAreaBackOrShortenIt)
{
    // A position that is too large moves the area back with its size kept: X 60 with width 20
    // becomes 64 - 20 = 44. A size that is too large is cut instead, so W 100 becomes 64. Text
    // after the digits is left in the box, and 12px counts as 12.
    const struct { const char* what; int nBox; const char* pszTyped; const char* pszShown; CRect area; } cases[] = {
        {"negative X", 0, "-3", "0", {0, 0, 20, 10}},
        {"X too large", 0, "60", "44", {44, 0, 64, 10}},
        {"Y too large", 1, "30", "26", {0, 26, 20, 36}},
        {"W too large", 2, "100", "64", {0, 0, 64, 10}},
        {"H too large", 3, "50", "36", {0, 0, 20, 36}},
        {"leading digits", 0, "12px", "12px", {12, 0, 32, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Run([&](CExportPixDialog& d) {
            SetArea(d, 0, 0, 20, 10);
            // The order matches nBox in the cases.
            CCptDrawEdit* edits[] = {&d.m_edX, &d.m_edY, &d.m_edW, &d.m_edH};
            PixType(*edits[c.nBox], c.pszTyped);
            EXPECT_EQ(PixText(*edits[c.nBox]), QString::fromLatin1(c.pszShown));
            EXPECT_EQ(Area(d), c.area);
        });
    }
}

TEST_F(ExportPix, AreaButtonsAndTheSelectionCopiedUnclamped)
{
    // This selection reaches past the left and bottom edges. The button takes it as it is,
    // negative X included, unlike typing into the boxes.
    m_sel = CRect(-8, 20, 40, 50);
    Run([&](CExportPixDialog& d) {
        PixClick(d.m_btSelection);
        EXPECT_EQ(Area(d), m_sel);
        EXPECT_EQ(PixText(d.m_edX), "-8");
        PixClick(d.m_btClear);
        EXPECT_EQ(Area(d), CRect(0, 0, 0, 0));
        PixClick(d.m_btWhole);
        EXPECT_EQ(Area(d), CRect(0, 0, 64, 36));
    });
}

TEST_F(ExportPix, ZoomStaysWithinItsLimitsAndTypedZoomIsRewrittenAtOnce)
{
    Run([&](CExportPixDialog& d) {
        // 16 and 0.1 are the ends of the zoom range, so a further step in or out must leave the
        // text as it was.
        d.SetZoom(16);
        PixClick(d.m_btZoomIn);
        EXPECT_EQ(d.m_cbZoom.GetWindowText(), CString(u"1600.00%"));
        d.SetZoom(0.1);
        PixClick(d.m_btZoomOut);
        EXPECT_EQ(d.m_cbZoom.GetWindowText(), CString(u"10.00%"));
        PixClick(d.m_btZoom100);
        EXPECT_DOUBLE_EQ(d.m_dZoom, 1.0);
        QLineEdit* pEdit = d.m_cbZoom.GetEditField();
        ASSERT_NE(pEdit, nullptr);
        pEdit->setFocus();
        pEdit->selectAll();
        // The single digit is read as 2 %, below the lower limit, so text and zoom become 10 % at
        // once without Enter.
        QTest::keyClicks(pEdit, "2");
        EXPECT_EQ(pEdit->text(), "10.00%");
        EXPECT_DOUBLE_EQ(d.m_dZoom, 0.1);
        PixClick(d.m_btZoomFit);
        // The 64 × 36 picture fills the preview at the larger of its ratios
        // allowed: at most 16.
        EXPECT_DOUBLE_EQ(d.m_dZoom, 15.0);
        // Zoomed in, a page is less than the picture: the bars scroll.
        d.SetZoom(16);
        EXPECT_TRUE(d.m_sbH.IsWindowEnabled());
        d.OnHScroll(SB_PAGEDOWN);
        // At zoom 16 a width of 960 pixels shows 60 of the 64 columns, which leaves 4 to scroll. A
        // page down stops at that end.
        EXPECT_EQ(d.m_sbH.GetScrollPos(), 4);
    });
}

TEST_F(ExportPix, WheelAndArrowKeysStepTheFocusedBoxByTheSignOfTheTurn)
{
    Run([&](CExportPixDialog& d) {
        SetArea(d, 10, 0, 20, 10);
        // SetArea did not touch the box, so its text is brought to the same 10 before stepping.
        d.m_edX.SetInt(10);
        d.m_edX.GetField()->setFocus();
        // Wheel and keys act on the focused box; without the focus the steps below would prove
        // nothing.
        ASSERT_EQ(QApplication::focusWidget(), d.m_edX.GetField());
        // Turns of 15, 120 and 240 all step by one, as the sign alone counts. The values run on
        // from the starting 10, each turn beginning where the last one ended.
        const struct { int nDelta; int nX; } turns[] = {{120, 11}, {-120, 10}, {15, 11}, {-15, 10}, {240, 11}};
        for (const auto& t : turns) {
            SCOPED_TRACE(t.nDelta);
            PixWheel(d.m_edX.GetField(), t.nDelta);
            EXPECT_EQ(d.m_nAreaX, t.nX);
            EXPECT_EQ(PixText(d.m_edX), QString::number(t.nX));
        }
        // The last turn left 11, so Up gives 12 and two Downs give 10.
        QTest::keyClick(d.m_edX.GetField(), Qt::Key_Up);
        EXPECT_EQ(d.m_nAreaX, 12);
        QTest::keyClick(d.m_edX.GetField(), Qt::Key_Down);
        QTest::keyClick(d.m_edX.GetField(), Qt::Key_Down);
        EXPECT_EQ(d.m_nAreaX, 10);
    });
}

TEST_F(ExportPix, WorkPictureShowsKeyFillOrBothOverTheCheckerboard)
{
    Run([&](CExportPixDialog& d) {
        const DWORD* p = nullptr;
        // With the fill off, the key is shown as an opaque grey: 0x80 becomes 808080 and the
        // opaque half white.
        d.m_btFill.SetCheck(BST_UNCHECKED);
        d.OnViewKeyFill();
        // The pointer is fetched again after every rebuild, so the checks do not rest on an
        // earlier buffer.
        p = d.m_fbWork.GetBufferDWord();
        EXPECT_EQ(p[0], 0xFF808080u);
        EXPECT_EQ(p[63], 0xFFFFFFFFu);
        d.m_btFill.SetCheck(BST_CHECKED);
        d.m_btKey.SetCheck(BST_UNCHECKED);
        d.OnViewKeyFill();
        p = d.m_fbWork.GetBufferDWord();
        // With the fill alone, the pixels are copied unchanged, key included.
        EXPECT_EQ(p[0], kPixLeft);
        EXPECT_EQ(p[63], kPixRight);
        d.m_btKey.SetCheck(BST_CHECKED);
        d.OnViewKeyFill();
        p = d.m_fbWork.GetBufferDWord();
        // Half red over the light and the dark cells; blue covers them.
        EXPECT_EQ(p[0], CKWFrameBuffer::CopyKeyPixcel(kPixLeft, 0xFF8C8C8Cu));
        // Pixel 0 lies on a light cell and pixel 20 on a dark one, so the same half-keyed red
        // comes out differently.
        EXPECT_EQ(p[20], CKWFrameBuffer::CopyKeyPixcel(kPixLeft, 0xFF5A5A5Au));
        EXPECT_NE(p[0], p[20]);
        EXPECT_EQ(p[63], kPixRight);

        // The mark greens the area in the preview only.
        SetArea(d, 40, 10, 10, 10);
        d.DrawPreview();
        const QImage& shot = d.GetPreviewImage();
        // m_rcImage is in dialog coordinates and the shot begins at the preview's corner, so the
        // difference places picture pixel (0, 0) within the shot.
        const int ox = d.m_rcImage.left - d.m_rcPreview.left, oy = d.m_rcImage.top - d.m_rcPreview.top;
        // Both points are in the blue column 45. Row 15 is inside the area of rows 10 to 19, row
        // 30 is below it.
        const QRgb marked = shot.pixel(ox + 45, oy + 15), plain = shot.pixel(ox + 45, oy + 30);
        EXPECT_GT(qGreen(marked), qGreen(plain) + 60);
        EXPECT_EQ(plain, QRgb(kPixRight));
        // The red line one pixel left of the area.
        EXPECT_EQ(shot.pixel(ox + 39, oy + 30), qRgb(255, 0, 0));
        CKWFrameBuffer out;
        d.MakeOutputImage(&out, TRUE);
        // The output is 10 pixels wide, so index 55 is row 5, column 5, which is picture pixel
        // (45, 15). That is the point marked above, and here it is plain blue.
        EXPECT_EQ(out.GetBufferDWord()[55], kPixRight);
    });
}

TEST_F(ExportPix, EachSaveButtonWritesItsFormatKeyedOrFlattened)
{
    // Pixel 0 is the half-keyed red; pixel 30 of the area opaque blue.
    const struct {
        // An index into m_btSave. BMP and JPEG come back opaque with the red at half strength,
        // 0x80 of 0xFF, while the TGA, TIFF and PNG cases keep the key. With the grey key checked,
        // the key itself is saved as the picture.
        int nButton;
        const char* pszFile;
        bool bGrey;
        DWORD dwLeft;      // expected, within the tolerance
        int nTolerance;
    } cases[] = {
        {0, "a.tga", false, kPixLeft, 0},   {1, "b.tga", false, kPixLeft, 0},
        {2, "c.tif", false, kPixLeft, 0},   {3, "d.bmp", false, 0xFF800000u, 1},
        {4, "e.jpg", false, 0xFF800000u, 20}, {5, "f.png", false, kPixLeft, 0},
        {5, "g.png", true, 0xFF808080u, 0},  {0, "h.tga", true, 0xFF808080u, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszFile);
        AnswerSaveWith(c.pszFile);
        Run([&](CExportPixDialog& d) {
            // The area starts at column 2, so the blue from picture column 32 begins at output
            // column 30.
            SetArea(d, 2, 2, 40, 20);
            d.m_btKeyGray.SetCheck(c.bGrey ? BST_CHECKED : BST_UNCHECKED);
            PixClick(d.m_btSave[c.nButton]);
            EXPECT_TRUE(m_boxes.m_texts.empty());
            // Saving does not end the dialog, unlike placing.
            EXPECT_TRUE(d.IsModalRunning());
        });
        const CKWFrameBuffer fb = Load(c.pszFile);
        ASSERT_EQ(fb.GetWH(), CSize(40, 20));
        const DWORD dwGot = fb.GetBufferDWord()[0];
        // Channels are compared one by one, because a difference of 1 in the red byte is already
        // 0x10000 in the whole value.
        for (int shift : {0, 8, 16, 24}) {
            const int a = static_cast<int>((dwGot >> shift) & 0xFF), b = static_cast<int>((c.dwLeft >> shift) & 0xFF);
            EXPECT_LE(std::abs(a - b), c.nTolerance) << std::hex << dwGot << " for " << c.dwLeft;
        }
        // Output column 35 is picture column 37, well inside the blue, where JPEG blurring at the
        // colour border matters less.
        const DWORD dwBlue = fb.GetBufferDWord()[35];
        EXPECT_EQ(dwBlue >> 24, 0xFFu);
        if (!c.bGrey) { EXPECT_GT(dwBlue & 0xFF, 0xF0u); }
    }
}

TEST_F(ExportPix, AnAreaPastThePictureSavesTransparentBlackThere)
{
    // 30 x 20 in size, with 10 columns and 4 rows lying before the picture's corner.
    m_sel = CRect(-10, -4, 20, 16);
    AnswerSaveWith("out.png");
    Run([&](CExportPixDialog& d) {
        PixClick(d.m_btSelection);
        PixClick(d.m_btSave[5]);
    });
    const CKWFrameBuffer fb = Load("out.png");
    ASSERT_EQ(fb.GetWH(), CSize(30, 20));
    EXPECT_EQ(fb.GetBufferDWord()[0], 0u);
    // Row 3, column 9 is picture position (-1, -1), the last one diagonally before the corner.
    EXPECT_EQ(fb.GetBufferDWord()[3 * 30 + 9], 0u);
    // Picture pixel (0, 0) lies at (10, 4) of the area.
    EXPECT_EQ(fb.GetBufferDWord()[4 * 30 + 10], kPixLeft);
}

TEST_F(ExportPix, NoAreaAsksForNoFileAndAFailedWriteKeepsTheDialogOpen)
{
    // The hook is set although no file dialog should open: if one did, it would be counted instead
    // of blocking the test.
    AnswerSaveWith("never.tga");
    Run([&](CExportPixDialog& d) {
        PixClick(d.m_btClear);
        for (CCptDrawButton& bt : d.m_btSave) PixClick(bt);
        // Placing is refused as well while the area is empty, so the dialog stays open.
        PixClick(d.m_btPlace);
        EXPECT_TRUE(d.IsModalRunning());
    });
    EXPECT_EQ(m_nFileDialogs, 0);

    // A folder that is a file: nothing can be written there.
    std::ofstream(m_strRoot + "/blocker") << "x";
    AnswerSaveWith("blocker/out.tga");
    Run([&](CExportPixDialog& d) {
        PixClick(d.m_btSave[0]);
        EXPECT_TRUE(d.IsModalRunning());
        EXPECT_EQ(Area(d), CRect(0, 0, 64, 36));
    });
    // m_boxes was not emptied between the two runs, so this also proves that the clicks without an
    // area showed no message.
    EXPECT_EQ(m_boxes.m_texts, std::vector<std::u16string>{u"保存に失敗しました。"});
    EXPECT_EQ(m_nResult, IDCANCEL);
}

TEST_F(ExportPix, PlacingHandsBackTheAreaAndEndsTheDialog)
{
    CKWFrameBuffer placed;
    Run([&](CExportPixDialog& d) {
        SetArea(d, 30, 4, 12, 9);
        PixClick(d.m_btPlace);
        // Copied here because the dialog is local to Run and is destroyed before the checks below.
        placed = d.m_fbPlacement;
    });
    EXPECT_EQ(m_nResult, IDOK);
    ASSERT_EQ(placed.GetWH(), CSize(12, 9));
    // The area covers columns 30 to 41, so the first pixel is still red and the twelfth, column
    // 41, is blue.
    EXPECT_EQ(placed.GetBufferDWord()[0], kPixLeft);
    EXPECT_EQ(placed.GetBufferDWord()[11], kPixRight);
}

} // namespace
