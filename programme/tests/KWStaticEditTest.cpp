// The painted static and the coloured edit offscreen: texts, colours and
// pictures read back from sampled pixels; focus through real focus events.

#include "programme/controls/KWEdit.h"
#include "programme/controls/KWStatic.h"
#include "programme/controls/QvsPaint.h"

#include "programme/tests/QvsControlsTestSupport.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLineEdit>

namespace {

int CountOf(const QImage& image, COLORREF cr) { return CountColour(image, image.rect(), cr); }

QRect BoxOf(const QImage& image, COLORREF cr)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (PixelAt(image, x, y) == cr) box |= QRect(x, y, 1, 1);
    return box;
}

void Focus(CKWEdit& edit, bool bIn)
{
    QFocusEvent e(bIn ? QEvent::FocusIn : QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit.GetField(), &e);
}

} // namespace

TEST(KWStatic, PaintsTheTemplateTextInItsOwnColours)
{
    qvstest::EnsureControlsApplication();
    KWStatic st;
    st.resize(120, 24);
    st.SetWindowText(u"番組名");
    st.m_crText = RGB(255, 0, 0);   // recomputed at paint: it changes nothing
    QImage image = RenderWidget(st);
    EXPECT_EQ(st.m_strText, u"番組名");
    EXPECT_EQ(CountOf(image, RGB(255, 0, 0)), 0);
    EXPECT_GT(CountOf(image, 0xFFFFFF), 10);
    EXPECT_EQ(PixelAt(image, 1, 0), 0x696969u);    // the gradient's top row

    st.m_nEnableLook = 0;
    image = RenderWidget(st);
    EXPECT_EQ(CountOf(image, 0xFFFFFF), 0);
    EXPECT_GT(CountOf(image, 0xA0A0A0), 10);

    st.SetText(u"");
    st.m_bFlat = true;
    st.m_nFrame = 1;
    image = RenderWidget(st);
    EXPECT_EQ(PixelAt(image, 0, 5), 0x141414u);
    EXPECT_EQ(PixelAt(image, 60, 1), 0x3C3C3Cu);
}

TEST(KWStatic, ImageTallerThanTheBandIsScaledToItKeepingItsShape)
{
    qvstest::EnsureControlsApplication();
    CKwImageList list;
    list.nWidth = 36;
    list.nHeight = 36;
    QImage red(36, 36, QImage::Format_ARGB32);
    red.fill(qRgb(255, 0, 0));
    list.images.push_back(red);
    KWStatic st;
    st.resize(100, 24);
    st.SetImage(&list, 0, 36, 36, u"");
    const QImage image = RenderWidget(st);
    // The band is rows 2 to 22 of the picture, drawn one row lower; the
    // picture centred at (w - h + 6) / 2 + 2.
    EXPECT_EQ(BoxOf(image, RGB(255, 0, 0)), QRect(43, 3, 20, 20));
    EXPECT_EQ(PixelAt(image, 50, 23), 0x757575u);
}

TEST(KWStatic, IconIsCombinedOverItsMask)
{
    qvstest::EnsureControlsApplication();
    CKwImageList list;
    QImage dot(32, 32, QImage::Format_ARGB32);
    dot.fill(0);
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 20; ++x) dot.setPixel(x, y, qRgb(0, 0, 255));
    list.images.push_back(dot);
    KWStatic st;
    st.resize(40, 40);
    st.SetIconImage(&list);
    const QImage image = RenderWidget(st);
    EXPECT_EQ(PixelAt(image, 15, 16), RGB(0, 0, 255));
    EXPECT_EQ(PixelAt(image, 3, 4), 0x636363u);   // where the picture is clear, the mask's face
}

TEST(KWEdit, ColoursFollowFocusAndReadOnly)
{
    qvstest::EnsureControlsApplication();
    const struct { const char* what; DWORD style; bool bEnabled, bFocus; COLORREF back, text; } cases[] = {
        {"writable", ES_AUTOHSCROLL, true, false, 0x3C3C3C, 0xFFFFFF},
        {"writable, focused", ES_AUTOHSCROLL, true, true, 0xFFFFFF, 0x000000},
        {"read-only, focused", ES_AUTOHSCROLL | ES_READONLY, true, true, 0x3C3C3C, 0xFFFFFF},
        {"disabled", ES_AUTOHSCROLL, false, false, 0x3C3C3C, 0x8C8C8C},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKWEdit edit(nullptr, c.style);
        edit.resize(120, 24);
        edit.SetWindowText(u"WWWW");
        edit.EnableWindow(c.bEnabled ? TRUE : FALSE);
        if (c.bFocus) Focus(edit, true);
        EXPECT_EQ(edit.m_nFocus, c.bFocus ? 1 : 0);
        const QPalette pal = edit.GetField()->palette();
        const QPalette::ColorGroup g = c.bEnabled ? QPalette::Active : QPalette::Disabled;
        EXPECT_EQ(pal.color(g, QPalette::Text), QColor(GetRValue(c.text), GetGValue(c.text), GetBValue(c.text)));
        const QImage image = RenderWidget(edit);
        EXPECT_EQ(PixelAt(image, 0, 0), 0x141414u);
        EXPECT_EQ(PixelAt(image, 110, 2), c.back);
        if (c.bFocus) Focus(edit, false);
        EXPECT_EQ(edit.m_nFocus, 0);
    }
}

TEST(KWEdit, LineStaysCentredAfterEveryErase)
{
    qvstest::EnsureControlsApplication();
    CKWEdit edit;
    edit.SetWindowText(u"WWWW");
    const int nLine = QFontMetrics(edit.GetField()->font()).height();
    for (int h : {60, 24, 41}) {
        SCOPED_TRACE(h);
        edit.resize(120, h);
        RenderWidget(edit);
        const CRect rc = edit.GetRect();
        EXPECT_EQ(rc.left, 7);
        EXPECT_EQ(rc.right, 113);
        EXPECT_EQ(rc.top, (h - nLine) / 2);
        EXPECT_EQ(rc.Height(), nLine);
        // The text's pixels lie around the middle row.
        const QImage image = RenderWidget(edit);
        QRect text;
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < 119; ++x)
                if (PixelAt(image, x, y) != 0x3C3C3C && PixelAt(image, x, y) != 0x141414) text |= QRect(x, y, 1, 1);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_NEAR(text.center().y(), h / 2, 3);
        EXPECT_GE(text.left(), 7);
    }
}

TEST(KWEdit, TextStartsAtTheFormattingRectangle)
{
    qvstest::EnsureControlsApplication();
    // The select window's year field: 42 × 20 pixels, the dialog font. The
    // line field's own inner margin must not push the text past the
    // formatting rectangle's left side (it narrowed the year to three
    // visible digits).
    CKWEdit edit;
    const QFont font = QvsPointFont(90);
    edit.setFont(font);
    edit.resize(42, 20);
    for (const char16_t* psz : {u"1", u"11"}) {
        edit.SetWindowText(psz);
        const QImage image = RenderWidget(edit);
        const COLORREF face = PixelAt(image, 1, 1);
        QRect text;
        for (int y = 1; y < 19; ++y)
            for (int x = 1; x < 41; ++x)
                if (PixelAt(image, x, y) != face) text |= QRect(x, y, 1, 1);
        ASSERT_FALSE(text.isEmpty());
        // Glyph bearing aside, the ink begins at the rectangle's side.
        EXPECT_GE(text.left(), 7);
        EXPECT_LE(text.left(), 8);
    }
}
