// Colour palette entries applied to the style pane on the program's main
// frame: the fill each entry makes of the selected object's face or
// decoration (read back from the object the engine holds), a new edge from
// an empty decoration editor, and where a drop or a double click lands.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <cstring>
#include <string>

#include "editor/palettes/ColorPaletteApply.h"
#include "editor/palettes/StylePane.h"
#include "editor/tests/DocTestSupport.h"
#include "editor/tests/FrameTestSupport.h"
#include "editor/tests/StylePaneTestSupport.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"
#include "platform/FontSetup.h"

namespace {

// A kind 3 brush keeps its fill in solid, in the order key, red, green, blue, which is why the
// checks below read solid[1] for red and solid[3] for blue.
_KWK_BRUSH SingleColour(BYTE a, BYTE r, BYTE g, BYTE b)
{
    _KWK_BRUSH brush;
    CDrawInfo::InitBrush(&brush, 0);
    brush.nKind = 3;
    brush.solid[0] = a, brush.solid[1] = r, brush.solid[2] = g, brush.solid[3] = b;
    return brush;
}

// Red at 0 to blue at 100, both opaque, centred, gradation kind 0.
_KWK_BRUSH TwoColourGradient()
{
    _KWK_BRUSH brush;
    CDrawInfo::InitBrush(&brush, 0);
    brush.nKind = 0;
    brush.nColorCnt = 2;
    // A stop lists key, red, green, blue and position, so this is opaque red at 0.
    brush.color[0] = {255, 255, 0, 0, 0};
    brush.color[1] = {255, 0, 0, 255, 100};
    brush.nGradMode = 0;
    brush.nGradXper = brush.nGradYper = 50;
    brush.nGradPattern = 0;
    return brush;
}

_KWK_BRUSH TextureBrush()
{
    _KWK_BRUSH brush;
    CDrawInfo::InitBrush(&brush, 0);
    brush.nKind = 1;
    // copy() writes no terminating zero, so the end of the path rests on what InitBrush left in
    // the array. The file does not exist; the cases using this brush compare its fields, not its
    // picture.
    std::u16string(u"/nowhere/t.png").copy(brush.szTextureFile, 260);
    return brush;
}

// Its two keys sit at 0 and 100, the same positions as the colours of TwoColourGradient, so they
// can be merged into the colour stops: 255 for the first and 0 for the second.
_CPP_DATA FadingKeyGradient()
{
    _CPP_DATA e = _CPP_DATA::NewKeyGradient(u"fade");
    e.keyGradient.nCount = 2;
    e.keyGradient.point[0] = {255, 0};
    e.keyGradient.point[1] = {0, 100};
    return e;
}

} // namespace

// Puts one rectangle into a caption on the real frame and edits it through the style pane. Start
// must run first; Show and Decorations then change the selected object, and the tests read the
// result back from the engine through Object.
class ColorPaletteApplyTest : public CStylePaneFrameTest {
protected:
    // A caption with one selected rectangle shown in the style pane.
    void Start(const std::u16string& strIni = u"")
    {
        // The settings are written before the frame is created. Ends with an unchanged Show, which
        // loads the new rectangle's style into the pane.
        StartWith(strIni);
        NewFrame();
        m_frame->resize(1200, 900);
        m_frame->show();
        OpenCaption<CHintView>();
        m_frame->MDIGetActive()->ActivateFrame();
        EXPECT_EQ(Engine().AddNewRect({100, 100}, {300, 200}, 0), 1);
        Show([](CDrawInfo&) {});
    }
    // Needs a selected object, since the pointer is used unchecked. The reference is to the
    // engine's own object, so it shows later changes.
    CCptDrawObject& Object() { return *Engine().GetLayerCtrl()->GetOneActiveObject(); }
    // The selection's style changed by fn and shown, as after a selection change.
    template <class F> void Show(F fn)
    {
        // Takes a copy of the object's style part, so fn changes nothing in the engine until
        // SetActiveObjectStyle writes the copy back with the mask for the whole style. The pane is
        // told last, when the object already has its new style.
        CDrawInfo info = Object();
        fn(info);
        _KWK_UPDATE_STYLE all = BuildStyleUpdate(EStyleUpdateCaller::AllStyle);
        Engine().GetLayerCtrl()->SetActiveObjectStyle(&info, &all);
        Pane().OnStyleChanged(32788);
    }
    void Decorations(int nCount)
    {
        Show([nCount](CDrawInfo& info) {
            // Writes all 12 slots, so slots filled by an earlier call are emptied again:
            // Decorations(2) leaves kind 2 in slots 0 and 1 and kind 0 in the other ten.
            for (int d = 0; d < 12; ++d) {
                _KWK_DECORATE dec;
                CDrawInfo::InitDecorate(&dec);
                dec.nKind = d < nCount ? 2 : 0;
                info.SetDecorate(&dec, d);
            }
        });
    }
    // Just right of a widget, halfway down.
    static POINT Beside(const QWidget& w)
    {
        const QPoint p = w.mapToGlobal(QPoint(w.width() + 2, w.height() / 2));
        return {p.x(), p.y()};
    }
    // Near the left edge, halfway down: the stack may be wider than the pane.
    static POINT Centre(const QWidget& w)
    {
        // A widget 200 wide is hit at x = 6, one 8 wide at x = 4.
        const QPoint p = w.mapToGlobal(QPoint(std::min(6, w.width() / 2), w.height() / 2));
        return {p.x(), p.y()};
    }
};

TEST_F(ColorPaletteApplyTest, EntriesRewriteTheFaceByItsKind)
{
    Start();
    const std::string strImage = m_strRoot + "/tex.png";
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::green);
    // The texture needs a real picture on disk, because applying it ends with an entry in the
    // picture cache.
    ASSERT_TRUE(image.save(QString::fromStdString(strImage)));
    _CPP_DATA texture = _CPP_DATA::NewTexture(u"tex");
    std::u16string(CString(strImage.c_str()).GetString()).copy(texture.texture.szPath, 260);
    texture.texture.nPlacement = 2;
    texture.texture.nTransparency = -30;

    // A colour entry replaces red, green and blue but leaves the key of the face: white with key
    // 200 becomes red with key 200.
    _KWK_BRUSH redKey200 = SingleColour(200, 255, 0, 0);
    _KWK_BRUSH halfGradient = TwoColourGradient();
    // A plain key goes into every stop of a gradient, so both opaque stops become 128.
    halfGradient.color[0].a = halfGradient.color[1].a = 128;
    _KWK_BRUSH fading = TwoColourGradient();
    fading.color[1].a = 0;
    const struct {
        const char* pszCase;
        _KWK_BRUSH face;
        _CPP_DATA entry;
        _KWK_BRUSH expected;
    } cases[] = {
        {"solid red on white key 200", SingleColour(200, 255, 255, 255), _CPP_DATA::NewColor(u"Red", RGB(255, 0, 0)),
         redKey200},
        {"key 128 on an opaque gradient", TwoColourGradient(), _CPP_DATA::NewKey(u"half", 128), halfGradient},
        {"an aligned key gradient", TwoColourGradient(), FadingKeyGradient(), fading},
        {"a key onto a texture", TextureBrush(), _CPP_DATA::NewKey(u"half", 128), TextureBrush()},
        {"a key gradient onto a texture", TextureBrush(), FadingKeyGradient(), TextureBrush()},
    };
    // Sets each face anew before applying its entry, so no case depends on the result of the one
    // before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        Show([&](CDrawInfo& info) { info.SetFace(&c.face); });
        const _KWK_BRUSH before = Object().GetFace();
        // Emptied so that the label found afterwards must come from this call.
        m_doc->m_strSnapshotLabel = CString();
        EXPECT_EQ(ApplyColorPaletteEntry(Pane(), c.entry, kwpalette::TargetFace), 1);
        const _KWK_BRUSH face = Object().GetFace();
        EXPECT_EQ(face.nKind, c.expected.nKind);
        if (face.nKind == 3) {
            EXPECT_TRUE(SameBytes(face.solid, c.expected.solid));
        } else if (face.nKind == 0) {
            ASSERT_EQ(face.nColorCnt, c.expected.nColorCnt);
            for (int i = 0; i < face.nColorCnt; ++i) EXPECT_TRUE(SameBytes(face.color[i], c.expected.color[i])) << i;
        } else {
            // A key or key gradient does not suit a texture: the face must stay the same to the
            // byte, though the call still returns 1 and takes its snapshot.
            EXPECT_TRUE(SameBytes(face, before));
        }
        // Re-applied, unchanged or not.
        EXPECT_EQ(m_doc->m_strSnapshotLabel, CString(u"スタイル変更"));
    }

    // The face is still the texture of the last case, so this replaces one texture by another.
    // Placement 2 arrives in nTextureType and transparency -30 in nTextureKey.
    EXPECT_EQ(ApplyColorPaletteEntry(Pane(), texture, kwpalette::TargetFace), 1);
    const _KWK_BRUSH face = Object().GetFace();
    EXPECT_EQ(face.nKind, 1);
    EXPECT_EQ(face.nTextureType, 2);
    EXPECT_EQ(face.nTextureKey, -30);
    EXPECT_EQ(CString(face.szTextureFile), CString(texture.texture.szPath));
    // The cache's own id: 32 digits of a new UUID and one distinguishing digit.
    EXPECT_EQ(CString(face.szCashName).GetLength(), 33);
    // Search returns an index, so zero or more means that the picture is registered under the name
    // stored in the brush.
    EXPECT_GE(CDrawInfo::GetCashCollection()->Search(CString(face.szCashName)), 0);
}

TEST_F(ColorPaletteApplyTest, LayeredFaceAndDecorationsTakeTheirOwnFill)
{
    Start();
    Decorations(2);
    Show([](CDrawInfo& info) { info.SetEnableLayered(1); });
    const _KWK_BRUSH faceBefore = Object().GetFace();
    EXPECT_EQ(ApplyColorPaletteEntry(Pane(), _CPP_DATA::NewColor(u"g", RGB(0, 255, 0)), kwpalette::TargetLayeredFace), 1);
    EXPECT_EQ(Object().GetLayerdFace().solid[2], 255);
    EXPECT_TRUE(SameBytes(Object().GetFace(), faceBefore));
    // Decoration targets count from 1: target 2 is the decoration at index 1. Only its brush
    // changes; its kind stays 2.
    EXPECT_EQ(ApplyColorPaletteEntry(Pane(), _CPP_DATA::NewColor(u"b", RGB(0, 0, 255)), 2), 1);
    EXPECT_EQ(Object().GetDecorate(1).brush.nKind, 3);
    EXPECT_EQ(Object().GetDecorate(1).brush.solid[3], 255);
    EXPECT_EQ(Object().GetDecorate(1).nKind, 2);

    // Without a style nothing is applied.
    Ctl().ClearStyle();
    EXPECT_EQ(ApplyColorPaletteEntry(Pane(), _CPP_DATA::NewColor(u"r", RGB(255, 0, 0)), kwpalette::TargetFace), 0);
}

TEST_F(ColorPaletteApplyTest, AnEmptyDecorationEditorMakesANewEdge)
{
    // nUsed is both the number of filled slots and the index where the new edge must appear. The
    // two settings move nSizeY alone: 2 and 5 give 5, 4 and 3 give 0, and no settings give 2,
    // while nSizeX is 4 in all five rows.
    const struct {
        const char16_t* pszIni;
        int nUsed;
        int nSecond;
    } cases[] = {
        {u"", 0, 2},
        {u"ColorPaletteDlgBlankDecDragMode1=4\r\nColorPaletteDlgBlankDecDragMode2=3\r\n", 1, 0},
        {u"ColorPaletteDlgBlankDecDragMode1=9\r\nColorPaletteDlgBlankDecDragMode2=3\r\n", 3, 6},
        {u"ColorPaletteDlgBlankDecDragMode1=2\r\nColorPaletteDlgBlankDecDragMode2=5\r\n", 0, 5},
        {u"ColorPaletteDlgBlankDecDragMode2=6\r\n", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.pszIni).ToUtf8());
        // Builds a new frame for each row, so that each row runs with its own settings.
        Start(c.pszIni);
        Decorations(c.nUsed);
        EXPECT_EQ(ApplyColorPaletteEntry(Pane(), _CPP_DATA::NewColor(u"Red", RGB(255, 0, 0)),
                                         kwpalette::TargetNewDecoration),
                  1);
        // The first empty slot follows the filled ones: with three used, the edge goes to index 3.
        // It gets kind 1, unlike the kind 2 of the decorations before it.
        const _KWK_DECORATE d = Object().GetDecorate(c.nUsed);
        EXPECT_EQ(d.nKind, 1);
        EXPECT_EQ(d.nType, 0);
        EXPECT_EQ(d.nSizeX, 4);
        EXPECT_EQ(d.nSizeY, c.nSecond);
        EXPECT_EQ(d.brush.nKind, 3);
        EXPECT_EQ(d.brush.solid[1], 255);
        EXPECT_EQ(d.brush.solid[2], 0);
    }

    // With all 12 slots in use there is no room for a new edge, so the call returns 0 and the
    // caption's text must stay as it was.
    Decorations(12);
    const std::string strBefore = CaptionText(m_doc.get());
    EXPECT_EQ(ApplyColorPaletteEntry(Pane(), _CPP_DATA::NewColor(u"Red", RGB(255, 0, 0)),
                                     kwpalette::TargetNewDecoration),
              0);
    EXPECT_EQ(CaptionText(m_doc.get()), strBefore);
}

TEST_F(ColorPaletteApplyTest, DropTargetsFollowTheEditorsUnderThePoint)
{
    Start();
    Decorations(1);
    // Tall enough for the face and the first decorations without scrolling.
    Pane().setFloating(true);
    Pane().resize(400, 800);
    // Lets Qt lay the pane out first, since the points below come from the widgets' positions.
    QApplication::processEvents();
    // A value that none of the lookups gives, so the first check shows that nTarget was really
    // written.
    int nTarget = 1000;
    CFaceCtrl& face = Ctl().m_wndFace;
    ASSERT_TRUE(FindStyleDropTarget(Pane(), Centre(face.m_fill[0].pvPreview), nTarget));
    EXPECT_EQ(nTarget, 0);
    // Without layering, a point beside the preview still counts as the face.
    ASSERT_TRUE(FindStyleDropTarget(Pane(), Beside(face.m_fill[0].pvPreview), nTarget));
    EXPECT_EQ(nTarget, 0);
    ASSERT_TRUE(FindStyleDropTarget(Pane(), Centre(Ctl().m_wndDecorate[0]), nTarget));
    EXPECT_EQ(nTarget, 1);
    // The second editor is on show although its slot is empty; such an editor answers -1 rather
    // than its number.
    ASSERT_TRUE(FindStyleDropTarget(Pane(), Centre(Ctl().m_wndDecorate[1]), nTarget));
    EXPECT_EQ(nTarget, -1);
    EXPECT_FALSE(FindStyleDropTarget(Pane(), {0, 0}, nTarget));

    Show([](CDrawInfo& info) { info.SetEnableLayered(1); });
    // The layout is redone and the events processed so that the second fill has its place before
    // points are taken from it.
    Ctl().RecalcLayout();
    QApplication::processEvents();
    ASSERT_EQ(face.m_bLayered, 1);
    ASSERT_TRUE(FindStyleDropTarget(Pane(), Centre(face.m_fill[0].pvPreview), nTarget));
    EXPECT_EQ(nTarget, 0);
    ASSERT_TRUE(FindStyleDropTarget(Pane(), Centre(face.m_fill[1].pvPreview), nTarget));
    // The layered fill has its own number, 99, apart from the numbers of the decorations.
    EXPECT_EQ(nTarget, 99);
    // With two fills a point beside a preview no longer tells which one is meant, so the preview
    // itself must be hit.
    EXPECT_FALSE(FindStyleDropTarget(Pane(), Beside(face.m_fill[0].pvPreview), nTarget));

    // The double click takes the current page.
    const struct {
        // Page 0 is the face and page n is decoration n. Only the first decoration is filled here,
        // so page 1 gives 1 while pages 2 and 12 give -1. Page -1 gives no target.
        int nPage;
        bool bTarget;
        int nTarget;
    } pages[] = {{-1, false, 0}, {0, true, 0}, {1, true, 1}, {2, true, -1}, {12, true, -1}};
    for (const auto& p : pages) {
        Ctl().m_nCurrentPage = p.nPage;
        EXPECT_EQ(GetStyleDoubleClickTarget(Pane(), nTarget), p.bTarget) << p.nPage;
        // The number is checked only when a target was reported.
        if (p.bTarget) { EXPECT_EQ(nTarget, p.nTarget) << p.nPage; }
    }
    Ctl().ClearStyle();
    EXPECT_FALSE(GetStyleDoubleClickTarget(Pane(), nTarget));
    EXPECT_FALSE(FindStyleDropTarget(Pane(), Centre(face), nTarget));
}

TEST(ColorPaletteBrushTest, SimplifyKeepsTheSameFillInTheSimplestKind)
{
    // Builds a brush whose colour and key gradients share mode, centre and pattern, so only the
    // stops decide whether they can be merged. The lists must fit the arrays, as the copies do not
    // check.
    auto gradient = [](int nKind, std::initializer_list<_KWK_COLOR_STOP> colors,
                       std::initializer_list<_KWK_KEY_STOP> keys) {
        _KWK_BRUSH b;
        CDrawInfo::InitBrush(&b, 0);
        b.nKind = nKind;
        b.nColorCnt = static_cast<int>(colors.size());
        std::copy(colors.begin(), colors.end(), b.color);
        b.nKeyCnt = static_cast<int>(keys.size());
        std::copy(keys.begin(), keys.end(), b.key);
        b.nGradMode = b.nKeyMode = 0;
        b.nGradXper = b.nGradYper = b.nKeyXper = b.nKeyYper = 50;
        b.nGradPattern = b.nKeyPattern = 0;
        return b;
    };
    // Kind 2 keeps keys in a list of their own, kind 0 in the colour stops, kind 3 is one colour.
    // Colours at 0 and 60 merge with keys at 10 and 60, so the first key's position does not
    // matter, but 61 against 60 prevents the merge. If all keys are equal, as with 7 and 7, their
    // positions do not count.
    const struct {
        const char* pszCase;
        _KWK_BRUSH in;
        int nKind, nCount;
        BYTE keys[3];
    } cases[] = {
        {"kind 0 equal points", gradient(0, {{9, 1, 2, 3, 0}, {9, 1, 2, 3, 100}}, {}), 3, 1, {9}},
        {"kind 0 keys differ", gradient(0, {{9, 1, 2, 3, 0}, {8, 1, 2, 3, 100}}, {}), 0, 2, {9, 8}},
        {"kind 2 same key same colour", gradient(2, {{0, 1, 2, 3, 0}, {0, 1, 2, 3, 60}}, {{7, 0}, {7, 30}}), 3, 1, {7}},
        {"kind 2 same key", gradient(2, {{0, 1, 2, 3, 0}, {0, 4, 5, 6, 60}}, {{7, 0}, {7, 30}}), 0, 2, {7, 7}},
        {"kind 2 aligned", gradient(2, {{0, 1, 2, 3, 0}, {0, 4, 5, 6, 60}}, {{7, 10}, {5, 60}}), 0, 2, {7, 5}},
        {"kind 2 not aligned", gradient(2, {{0, 1, 2, 3, 0}, {0, 4, 5, 6, 60}}, {{7, 0}, {5, 61}}), 2, 2, {0, 0}},
        {"kind 2 counts differ", gradient(2, {{0, 1, 2, 3, 0}, {0, 4, 5, 6, 60}}, {{7, 0}, {5, 60}, {1, 90}}), 2, 2,
         {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        _KWK_BRUSH b = c.in;
        SimplifyBrush(&b);
        EXPECT_EQ(b.nKind, c.nKind);
        EXPECT_EQ(b.nColorCnt, c.nCount);
        // The single colour takes the common key in its first byte and red from the first stop of
        // the input.
        if (b.nKind == 3) {
            EXPECT_EQ(b.solid[0], c.keys[0]);
            EXPECT_EQ(b.solid[1], c.in.color[0].r);
        } else {
            for (int i = 0; i < c.nCount; ++i) EXPECT_EQ(b.color[i].a, c.keys[i]) << i;
        }
    }
    // Not aligned with a different shape either.
    _KWK_BRUSH shaped = gradient(2, {{0, 1, 2, 3, 0}, {0, 4, 5, 6, 60}}, {{7, 10}, {5, 60}});
    // The same stops merged in the "kind 2 aligned" case. A key pattern of 3 against a colour
    // pattern of 0 is enough to keep the key separate.
    shaped.nKeyPattern = 3;
    SimplifyBrush(&shaped);
    EXPECT_EQ(shaped.nKind, 2);
}
