// The hue, saturation and brightness dialog run modally offscreen: typed,
// stepped and slid values, the key's alpha coefficient, and the preview
// of a picture made in the test over the checkerboard.

#include "editor/styles/ConvertHsbDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include <cstdlib>

#include <gtest/gtest.h>

#include <QMouseEvent>

#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/KitTestSupport.h"

namespace {

// Sends the turn straight to pOver with sendEvent, so the receiver does not depend on where the
// real pointer is. nDelta is the vertical angle, 120 for one notch.
void HsbWheel(QWidget* pOver, int nDelta)
{
    const QPointF pt(pOver->rect().center());
    QWheelEvent wheel(pt, pOver->mapToGlobal(pt), QPoint(), QPoint(0, nDelta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(pOver, &wheel);
}

// A source of cx × cy whose left quarter is pLeft and the rest pRight.
CKWFrameBuffer HsbSource(LONG cx, LONG cy, DWORD dwLeft, DWORD dwRight)
{
    // Rows follow each other without padding, so pixel (x, y) is at y * cx + x. cx / 4 is an
    // integer division: of 400 columns, 0 to 99 are left and 100 to 399 right.
    CKWFrameBuffer fb(cx, cy, 1);
    for (LONG y = 0; y < cy; ++y)
        for (LONG x = 0; x < cx; ++x) fb.GetBufferDWord()[y * cx + x] = x < cx / 4 ? dwLeft : dwRight;
    return fb;
}

bool HsbSameBuffers(const CKWFrameBuffer& a, const CKWFrameBuffer& b)
{
    // Sizes are compared first because std::equal reads a's width times height pixels from both
    // buffers.
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.IsBuffer() || b.IsBuffer()) return false;
    return std::equal(a.GetBufferDWord(), a.GetBufferDWord() + a.GetWidth() * a.GetHeight(), b.GetBufferDWord());
}

} // namespace

TEST(ConvertHsbDialog, OpensWithTheRowsRangesAndACheckerboardArea)
{
    EnsureKitApplication();
    CConvertHsbDialog dlg;
    RunBox(dlg, [&] {
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf16(u"色相・彩度・明度"));
        // A page is a twentieth of the range and a tick a tenth: hue spans 360, giving 18 and 36,
        // the others 200, giving 10 and 20.
        const struct { CCptDrawSliderCtl* pSlider; CCptDrawEdit* pEdit; int nMin, nMax, nPage, nTic; } rows[] = {
            {&dlg.m_slHue, &dlg.m_edHue, -180, 180, 18, 36},
            {&dlg.m_slSaturation, &dlg.m_edSaturation, -100, 100, 10, 20},
            {&dlg.m_slBrightness, &dlg.m_edBrightness, -100, 100, 10, 20},
            {&dlg.m_slKey, &dlg.m_edKey, -100, 100, 10, 20},
        };
        for (const auto& r : rows) {
            SCOPED_TRACE(r.nPage);
            EXPECT_EQ(r.pSlider->GetRangeMin(), r.nMin);
            EXPECT_EQ(r.pSlider->GetRangeMax(), r.nMax);
            EXPECT_EQ(r.pSlider->GetPageSize(), r.nPage);
            EXPECT_EQ(r.pSlider->GetTicFreq(), r.nTic);
            EXPECT_EQ(r.pSlider->GetPos(), 0);
            EXPECT_EQ(EditFieldText(*r.pEdit), "0");
            // Four characters just hold the longest values, -180 and -100.
            EXPECT_EQ(qobject_cast<QLineEdit*>(r.pEdit->GetField())->maxLength(), 4);
            EXPECT_FALSE(r.pEdit->IsInputMethodAttached());
        }
        EXPECT_FALSE(dlg.m_stPreview.isVisible());
        // No source: the bare checkerboard, drawn where the hidden static lies.
        const QRect rc = dlg.m_stPreview.geometry();
        ASSERT_EQ(dlg.m_fbDisplay.GetWH(), CSize(rc.width(), rc.height()));
        EXPECT_TRUE(HsbSameBuffers(dlg.m_fbDisplay, dlg.m_fbChecker));
        // Pixels (0, 0), (4, 0) and (4, 4) are light, dark and light, which fits squares of 4 by 4
        // pixels.
        EXPECT_EQ(dlg.m_fbChecker.GetBufferDWord()[0], 0xFF8C8C8Cu);
        EXPECT_EQ(dlg.m_fbChecker.GetBufferDWord()[4], 0xFF5A5A5Au);
        EXPECT_EQ(dlg.m_fbChecker.GetBufferDWord()[4 * rc.width() + 4], 0xFF8C8C8Cu);
        const QImage shot = RenderWidget(dlg);
        EXPECT_EQ(PixelAt(shot, rc.left() + 1, rc.top() + 1), RGB(0x8C, 0x8C, 0x8C));
        EXPECT_EQ(PixelAt(shot, rc.left() + 5, rc.top() + 1), RGB(0x5A, 0x5A, 0x5A));
        EXPECT_EQ(PixelAt(shot, 2, 2), RGB(0x55, 0x55, 0x55));
    });
}

TEST(ConvertHsbDialog, TypedTextIsReadAsItsLeadingIntegerWithinTheRange)
{
    EnsureKitApplication();
    CConvertHsbDialog dlg;
    RunBox(dlg, [&] {
        // The rows share one dialog and run in order. Each hue row expects another value than the
        // row before it (180, 0, -180, 0), so a value left over from the previous text cannot
        // pass.
        const struct { const char* what; CCptDrawEdit* pEdit; CCptDrawSliderCtl* pSlider; const int* pValue;
                       const char* pszText; int nValue; } cases[] = {
            {"hue past its end", &dlg.m_edHue, &dlg.m_slHue, &dlg.m_nHue, "200", 180},
            {"a lone minus", &dlg.m_edHue, &dlg.m_slHue, &dlg.m_nHue, "-", 0},
            {"hue below its start", &dlg.m_edHue, &dlg.m_slHue, &dlg.m_nHue, "-250", -180},
            {"an empty edit", &dlg.m_edHue, &dlg.m_slHue, &dlg.m_nHue, "", 0},
            {"digits then letters", &dlg.m_edSaturation, &dlg.m_slSaturation, &dlg.m_nSaturation, "45ab", 45},
            {"no number", &dlg.m_edSaturation, &dlg.m_slSaturation, &dlg.m_nSaturation, "x9", 0},
            {"brightness past its end", &dlg.m_edBrightness, &dlg.m_slBrightness, &dlg.m_nBrightness, "101", 100},
            {"key", &dlg.m_edKey, &dlg.m_slKey, &dlg.m_nKey, "-37", -37},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            TypeInEdit(*c.pEdit, c.pszText);
            EXPECT_EQ(*c.pValue, c.nValue);
            EXPECT_EQ(c.pSlider->GetPos(), c.nValue);
            // The range limit reaches the value and the slider but not the text: after "200" the
            // edit still shows 200 while the hue is 180.
            EXPECT_EQ(EditFieldText(*c.pEdit), QString::fromUtf8(c.pszText));
        }
        // At most four characters go in.
        TypeInEdit(dlg.m_edHue, "-1234");
        // The fifth character is refused. -123 lies within the range, so no limit applies; the
        // full -1234 would have given -180.
        EXPECT_EQ(EditFieldText(dlg.m_edHue), "-123");
        EXPECT_EQ(dlg.m_nHue, -123);
    });
}

TEST(ConvertHsbDialog, ArrowsWheelAndSliderStepTheValueThroughItsEdit)
{
    EnsureKitApplication();
    CConvertHsbDialog dlg;
    RunBox(dlg, [&] {
        // Up and down step within the range and are consumed also at its
        // limits.
        QWidget* pSat = dlg.m_edSaturation.GetField();
        // Starting at the maximum leaves the first Up no room to move.
        TypeInEdit(dlg.m_edSaturation, "100");
        const struct { const char* what; int nKey; int nValue; const char* pszText; } keys[] = {
            {"up at the maximum", Qt::Key_Up, 100, "100"},
            {"down", Qt::Key_Down, 99, "99"},
            {"up", Qt::Key_Up, 100, "100"},
        };
        for (const auto& k : keys) {
            SCOPED_TRACE(k.what);
            QKeyEvent press(QEvent::KeyPress, k.nKey, Qt::NoModifier);
            // sendEvent returns whether the key was handled, which QTest::keyClick does not
            // report, so the press is sent by hand.
            EXPECT_TRUE(QApplication::sendEvent(pSat, &press));
            EXPECT_EQ(dlg.m_nSaturation, k.nValue);
            EXPECT_EQ(EditFieldText(dlg.m_edSaturation), k.pszText);
        }
        TypeInEdit(dlg.m_edKey, "-100");
        QTest::keyClick(dlg.m_edKey.GetField(), Qt::Key_Down);
        EXPECT_EQ(dlg.m_nKey, -100);

        // The wheel steps the focused edit wherever the pointer is: a
        // quotient by 120 above 0 raises, every other turn lowers.
        dlg.m_edBrightness.GetField()->setFocus(Qt::MouseFocusReason);
        // The values run on from row to row. 120 / 120 is 1, so 0 becomes 1; 60 / 120 is 0, which
        // is not above 0, so 1 falls to 0; -120 gives -1; 240 / 120 is 2 but still raises by a
        // single step, back to 0.
        const struct { const char* what; QWidget* pOver; int nDelta; int nValue; } turns[] = {
            {"a notch up", dlg.m_edBrightness.GetField(), 120, 1},
            {"half a notch up", dlg.m_edBrightness.GetField(), 60, 0},
            {"a notch down over the hue slider", &dlg.m_slHue, -120, -1},
            {"two notches up over the button", &dlg.m_btOK, 240, 0},
        };
        for (const auto& t : turns) {
            SCOPED_TRACE(t.what);
            HsbWheel(t.pOver, t.nDelta);
            EXPECT_EQ(dlg.m_nBrightness, t.nValue);
            EXPECT_EQ(dlg.m_slBrightness.GetPos(), t.nValue);
        }
        // The turn over the hue slider went to the focused brightness edit alone.
        EXPECT_EQ(dlg.m_nHue, 0);

        // The slider's thumb dragged to the end of its track and its page
        // key write the position into the edit.
        const int yHue = dlg.m_slHue.height() / 2;
        // Hue is still 0, the middle of its range, so its thumb sits at half the width and this
        // press takes hold of it.
        QTest::mousePress(&dlg.m_slHue, Qt::LeftButton, {}, QPoint(dlg.m_slHue.width() / 2, yHue));
        // A move has no button of its own, hence Qt::NoButton; the left button listed as held is
        // what marks it as a drag.
        QMouseEvent drag(QEvent::MouseMove, QPointF(dlg.m_slHue.width() - 1, yHue),
                         QPointF(dlg.m_slHue.mapToGlobal(QPoint(dlg.m_slHue.width() - 1, yHue))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&dlg.m_slHue, &drag);
        QTest::mouseRelease(&dlg.m_slHue, Qt::LeftButton, {}, QPoint(dlg.m_slHue.width() - 1, yHue));
        EXPECT_EQ(dlg.m_nHue, 180);
        EXPECT_EQ(EditFieldText(dlg.m_edHue), "180");
        // Page Up goes towards the minimum by one page: 180 - 18 = 162.
        QTest::keyClick(&dlg.m_slHue, Qt::Key_PageUp);
        EXPECT_EQ(dlg.m_nHue, 162);
        EXPECT_EQ(EditFieldText(dlg.m_edHue), "162");
    });
}

TEST(ConvertHsbDialog, KeyCoefficientRoundsHalfUp)
{
    // The range -100 to 100 maps onto 0 to 255 as (key + 100) * 255 / 200. Key 0 gives 127.5 and
    // rounds up to 128; -99 gives 1.275 and so 1; 99 gives 253.725 and so 254.
    const struct { int nKey; int nCoefficient; } cases[] = {
        {-100, 0}, {-99, 1}, {0, 128}, {50, 191}, {99, 254}, {100, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nKey);
        EXPECT_EQ(CConvertHsbDialog::KeyCoefficient(c.nKey), c.nCoefficient);
    }
}

TEST(ConvertHsbDialog, PreviewStretchesTheSourceAndBlendsItOverTheChecker)
{
    EnsureKitApplication();
    // Left quarter opaque red, the rest half-transparent green.
    CKWFrameBuffer source = HsbSource(400, 100, 0xFFFF0000u, 0x4000FF00u);
    CConvertHsbDialog dlg;
    // The dialog gets a pointer to the picture. source is declared before dlg and is therefore
    // destroyed after it.
    dlg.m_pSource = &source;
    RunBox(dlg, [&] {
        const QRect rc = dlg.m_stPreview.geometry();
        const LONG w = rc.width(), h = rc.height();
        ASSERT_EQ(dlg.m_fbPreview.GetWH(), CSize(w, h));
        const DWORD* pPreview = dlg.m_fbPreview.GetBufferDWord();
        // The whole picture fills the area; its proportions are not kept.
        EXPECT_EQ(pPreview[0], 0xFFFF0000u);
        EXPECT_EQ(pPreview[(h - 1) * w + w / 8], 0xFFFF0000u);
        EXPECT_EQ(pPreview[(h - 1) * w + w - 1], 0x4000FF00u);
        // Scaling may round the border between the colours, so this probe stands three columns
        // into the right part rather than on w / 4.
        EXPECT_EQ(pPreview[w / 4 + 3], 0x4000FF00u);

        const DWORD* pDisplay = dlg.m_fbDisplay.GetBufferDWord();
        const DWORD* pChecker = dlg.m_fbChecker.GetBufferDWord();
        const LONG nFar = (h / 2) * w + w - 2;   // inside the green part
        // All 0: the red unchanged, the green blended over the checker.
        EXPECT_EQ(pDisplay[0], 0xFFFF0000u);
        // Neither the bare checker nor plain green: the two checks together show that this pixel
        // is a mixture.
        EXPECT_NE(pDisplay[nFar], pChecker[nFar]);
        EXPECT_NE(pDisplay[nFar] & 0x00FFFFFFu, 0x0000FF00u);

        TypeInEdit(dlg.m_edKey, "-100");
        // The key's coefficient is 0 here, so even the opaque red disappears and the bare checker
        // remains.
        EXPECT_TRUE(HsbSameBuffers(dlg.m_fbDisplay, dlg.m_fbChecker));

        TypeInEdit(dlg.m_edKey, "100");
        // Read again because the new key value redraws the display, and the buffer may have moved.
        pDisplay = dlg.m_fbDisplay.GetBufferDWord();
        // Every picture pixel opaque: the colours of the preview (within
        // the conversion's rounding), none of the checker's.
        for (LONG i = 0; i < w * h; ++i) {
            bool bNear = true;
            // The three colour bytes are compared and the alpha byte is left out, since the
            // preview's green part still carries 0x40 there.
            for (int nShift : {0, 8, 16})
                bNear = bNear && std::abs(int((pDisplay[i] >> nShift) & 0xFF) - int((pPreview[i] >> nShift) & 0xFF)) <= 2;
            if (!bNear) {
                ADD_FAILURE() << "the checker shows at " << i << ": " << std::hex << pDisplay[i] << " for " << pPreview[i];
                // One failure is enough; without the break a wrong blend could report up to w * h
                // pixels.
                break;
            }
        }
        // What is drawn is the display, over the area.
        const QImage shot = RenderWidget(dlg);
        EXPECT_EQ(PixelAt(shot, rc.left() + 1, rc.top() + 1), RGB(255, 0, 0));
        EXPECT_EQ(PixelAt(shot, rc.right() - 1, rc.bottom() - 1), RGB(0, 255, 0));
    });
}

TEST(ConvertHsbDialog, OkLeavesTheTypedValuesCancelReportsTwo)
{
    EnsureKitApplication();
    CConvertHsbDialog dlg;
    // RunBox returns the dialog's result. The dialog object outlives its modal run, so its values
    // can be read after it has closed.
    const int nResult = RunBox(dlg, [&] {
        TypeInEdit(dlg.m_edHue, "30");
        QTest::mouseClick(&dlg.m_btOK, Qt::LeftButton, {}, dlg.m_btOK.rect().center());
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(dlg.m_nHue, 30);
    EXPECT_EQ(dlg.m_nSaturation, 0);
    EXPECT_EQ(dlg.m_nBrightness, 0);
    EXPECT_EQ(dlg.m_nKey, 0);

    CConvertHsbDialog other;
    // Escape goes to the edit and still ends the dialog; IDCANCEL is 2.
    EXPECT_EQ(RunBox(other, [&] { QTest::keyClick(other.m_edHue.GetField(), Qt::Key_Escape); }), IDCANCEL);
}

TEST(ConvertHsbDialog, StaticTextFormatSetsTheFormattedText)
{
    EnsureKitApplication();
    CCptDrawStatic st;
    // The argument for %s is a UTF-16 string like the format itself, and the sign × lies outside
    // ASCII and has to come through unchanged.
    SetStaticTextFormat(&st, u"%d × %d (%s)", 720, 480, u"SD");
    EXPECT_EQ(st.GetWindowText().str(), u"720 × 480 (SD)");
}
