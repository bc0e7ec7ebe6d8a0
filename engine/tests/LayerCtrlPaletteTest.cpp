// Applying a palette object to the selection and the defaults: what the
// copy reaches, what it leaves (visibility, lock, shielded text settings,
// edit state and caret), and the defaults with and without a selection.
#include "engine/layers/LayerCtrl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/objects/CptDrawPicture.h"
#include "engine/tests/CptDrawTextFixture.h"
#include "engine/tests/LayerDocFixture.h"

namespace {

constexpr DWORD kPaletteColor = 0xFF112233;

// Compares the solid colour bytes alone; differences in other brush fields go unnoticed.
bool HasPaletteFace(const CDrawInfo* p)
{
    const _KWK_BRUSH want = CDrawInfo::GetMonoBrush(kPaletteColor), have = p->GetFace();
    return std::memcmp(want.solid, have.solid, sizeof want.solid) == 0;
}

// Which switches a case sets; the rest are 0.
struct Switches {
    int bText = 0, bPicture = 0, bOther = 0, nTextMode = 0, bCaretSize = 0, bProperty = 0, b3D = 0, bFace = 0;
};

class LayerCtrlPalette : public CptDrawTextFixture {
protected:
    void SetUp() override
    {
        CptDrawTextFixture::SetUp();
        MakeDocument(doc, 1);
        layer = doc.GetLayer(0);
        const _KWK_BRUSH face = CDrawInfo::GetMonoBrush(kPaletteColor);
        paletteText.SetFace(&face);
        TypeText(paletteText, u"Z");
        // Ten above the size the text starts with, so a size taken from the palette can be told
        // from one that was left alone.
        paletteText.SetCaretFontSize(paletteText.GetCaretFontSize() + 10, 0);
        // The colour is set on the object and on the caret as well, because the tests check the
        // object's face and the characters' faces separately.
        paletteText.GetCaretDrawInfo()->SetFace(&face);
        paletteText.SetEdit(0);
    }
    // The text goes into the layer with editing off; a test that needs an edited text turns it on
    // afterwards.
    CCptDrawText* AddText(const std::u16string& s)
    {
        auto* t = new CCptDrawText;
        TypeText(*t, s);
        t->SetEdit(0);
        t->Create();
        layer->AddObject(t);
        return t;
    }
    int Apply(CCptDrawObject* pSrc, const Switches& s)
    {
        // The arguments without a switch are 0. Most of the list is plain integers, so the
        // compiler would not notice two switches in the wrong order.
        return doc.SetActiveObjectPalette(pSrc, s.bText, s.bPicture, s.bOther, 0, s.nTextMode, 0, s.bCaretSize, 0, 0,
                                          s.bProperty, s.b3D, s.bFace, 0);
    }
    // Writes the selection list directly, so nothing else that SelectObject may do takes place.
    void Select(std::vector<UINT> ids) { doc.GetActiveObjectArray() = ids; }
    double PaletteSize() { return paletteText.GetCaretFontSize(); }
    CLayerCtrl doc;
    CLayer* layer = nullptr;
    CCptDrawText paletteText;
};

} // namespace

TEST_F(LayerCtrlPalette, TheCopyKeepsVisibilityAndLock)
{
    CTestBlock* src = Block(4, 0, 0, 5, 5);
    const _KWK_BRUSH face = CDrawInfo::GetMonoBrush(kPaletteColor);
    src->SetFace(&face);
    // Source and target hold opposite values for visibility and lock, so a copy of either would
    // show.
    src->SetVisible(1);
    src->SetLock(0);
    struct {
        const char* what;
        int bProperty;
    } cases[] = {{"fill only", 0}, {"fill and property", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new document for each case, because the call changes the defaults too and the last
        // check must see the change of this case.
        CLayerCtrl d;
        MakeDocument(d, 1);
        CTestBlock* e = Block(5, 0, 0, 5, 5);
        e->SetVisible(0);
        // Lock 1 does not keep the palette away; lock 2 does, as a later test shows.
        e->SetLock(1);
        d.GetLayer(0)->AddObject(e);
        // Cleared so that the mark checked below can come only from the palette call.
        d.GetLayer(0)->SetObjectInvalid(0);
        d.GetActiveObjectArray() = {5000};
        EXPECT_EQ(d.SetActiveObjectPalette(src, 0, 0, 1, 0, 0, 0, 0, 0, 0, c.bProperty, 0, 1, 0), 1);
        EXPECT_TRUE(HasPaletteFace(e));
        EXPECT_EQ(e->GetVisible(), 0);
        EXPECT_EQ(e->GetLock(), 1);
        EXPECT_EQ(d.GetLayer(0)->GetObjectInvalid(), 1);
        EXPECT_TRUE(HasPaletteFace(d.GetDefaultInfoFigure()));
    }
    // src was never handed to a layer, so the test frees it itself.
    delete src;
}

TEST_F(LayerCtrlPalette, ATextNotBeingEditedTakesItAllAndStaysAsItWas)
{
    CCptDrawText* t = AddText(u"abc");
    t->SetSel(1, 1);
    t->SetCaretChar(1);
    // Read back instead of assumed, as the text may adjust the values it was given.
    const LONG nCaret = t->GetCaretChar(), nStart = t->GetStartChar(), nEnd = t->GetEndChar();
    Select({5000});
    Switches s;
    s.bText = s.bCaretSize = s.bFace = 1;
    EXPECT_EQ(Apply(&paletteText, s), 1);
    EXPECT_EQ(t->GetEdit(), 0);
    EXPECT_EQ(t->GetCaretChar(), nCaret);
    EXPECT_EQ(t->GetStartChar(), nStart);
    EXPECT_EQ(t->GetEndChar(), nEnd);
    // A text that is not being edited takes the face on the object itself and on each of its three
    // characters.
    EXPECT_TRUE(HasPaletteFace(t));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(HasPaletteFace(t->GetTextDrawInfo(i)));
        EXPECT_DOUBLE_EQ(t->GetTextDrawChar(i)->GetSize(), PaletteSize());
    }
}

TEST_F(LayerCtrlPalette, TheTextModeResolvedAtTheFirstTextHolds)
{
    CCptDrawText* edited = AddText(u"ab");
    CCptDrawText* plain = AddText(u"cd");
    // The edited text is first in the selection and nTextMode is left at 0, so this text settles
    // the mode for the whole call. On its own, plain would take the face on the object too, as in
    // the test before.
    edited->SetEdit(1);
    edited->SetSel(0, -1);
    Select({5000, 5001});
    Switches s;
    s.bText = s.bCaretSize = s.bFace = 1;
    EXPECT_EQ(Apply(&paletteText, s), 1);
    // Characters only, for both texts.
    EXPECT_FALSE(HasPaletteFace(edited));
    EXPECT_FALSE(HasPaletteFace(plain));
    EXPECT_TRUE(HasPaletteFace(plain->GetTextDrawInfo(1)));
    EXPECT_DOUBLE_EQ(plain->GetTextDrawChar(0)->GetSize(), PaletteSize());
    EXPECT_EQ(edited->GetEdit(), 1);
    EXPECT_EQ(plain->GetEdit(), 0);
}

TEST_F(LayerCtrlPalette, ShieldedTextSettingsAndThe3DCopy)
{
    paletteText.SetTextDrawMode(0);
    paletteText.Set3DID(9);
    paletteText.Set3DThick(7);
    // The cases differ in the thickness: the palette's 7 reaches the text that is not edited,
    // while the edited one keeps its 0.
    struct {
        const char* what;
        LONG nEdit;
        float fThick;
    } cases[] = {{"not edited", 0, 7}, {"edited", 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLayerCtrl d;
        MakeDocument(d, 1);
        auto* t = new CCptDrawText;
        TypeText(*t, u"ab");
        t->SetEdit(c.nEdit);
        // The opposite of the palette's mode, so a copied text draw mode would show even though
        // the property switch is on.
        t->SetTextDrawMode(1);
        d.GetLayer(0)->AddObject(t);  // 2D layers clear the 3D group
        t->Set3DID(3);
        t->Set3DThick(0);
        d.GetActiveObjectArray() = {5000};
        // Called directly and not through Apply, which works on the fixture's document and passes
        // 0 for the argument before the property switch; here it is 1.
        EXPECT_EQ(d.SetActiveObjectPalette(&paletteText, 1, 0, 0, 0, 3, 0, 0, 0, 1, 1, 1, 1, 0), 1);
        EXPECT_FLOAT_EQ(t->Get3DThick(), c.fThick);
        EXPECT_EQ(t->GetTextDrawMode(), 1);
        EXPECT_EQ(paletteText.GetTextDrawMode(), 0);  // lent and given back
    }
}

TEST_F(LayerCtrlPalette, AFullyLockedObjectIsLeftAndUnmarked)
{
    CTestBlock* b = Block(4, 0, 0, 5, 5);
    b->SetLock(2);
    b->m_nCreates = 0;
    layer->AddObject(b);
    layer->SetObjectInvalid(0);
    doc.SetInvalidate(0);
    Select({5000});
    Switches s;
    s.bOther = s.bFace = 1;
    // The answer is 1 because there is a selection, although its one object is skipped: no new
    // face, no render, and no mark on layer or document.
    EXPECT_EQ(Apply(&paletteText, s), 1);
    EXPECT_FALSE(HasPaletteFace(b));
    EXPECT_EQ(b->m_nCreates, 0);
    EXPECT_EQ(layer->GetObjectInvalid(), 0);
    EXPECT_EQ(doc.GetInvalidate(), 0);
}

TEST_F(LayerCtrlPalette, NothingSelectedChangesOnlyTheDefaults)
{
    CCptDrawText* d = doc.GetDefaultText();
    d->SetVisible(1);
    d->SetLock(0);
    d->SetTextDrawMode(1);
    d->SetLastSpaceMode(1);
    d->SetCompositeCompare(1);
    // Each value is the opposite of the one in the default text above, so any setting that leaks
    // into the default shows up.
    paletteText.SetVisible(0);
    paletteText.SetLock(1);
    paletteText.SetTextDrawMode(0);
    paletteText.SetLastSpaceMode(0);
    paletteText.SetCompositeCompare(0);
    Switches s;
    s.bText = s.bOther = s.bProperty = s.bFace = 1;
    s.bCaretSize = 1;
    // A null source is answered with 0 even with most switches on. The next call answers 0 too, as
    // nothing is selected, but it does change the defaults.
    EXPECT_EQ(doc.SetActiveObjectPalette(nullptr, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 0, 1, 1), 0);
    EXPECT_EQ(Apply(&paletteText, s), 0);
    EXPECT_TRUE(HasPaletteFace(d));
    EXPECT_TRUE(HasPaletteFace(d->GetCaretDrawInfo()));
    EXPECT_TRUE(HasPaletteFace(doc.GetDefaultInfoFigure()));
    // The picture switch is off in this call, so the default for pictures keeps its face.
    EXPECT_FALSE(HasPaletteFace(doc.GetDefaultInfoPicture()));
    EXPECT_EQ(d->GetVisible(), 1);
    EXPECT_EQ(d->GetLock(), 0);
    EXPECT_EQ(d->GetTextDrawMode(), 1);
    EXPECT_EQ(d->GetLastSpaceMode(), 1);
    EXPECT_EQ(d->GetCompositeCompare(), 1);
    EXPECT_EQ(d->GetEdit(), 0);
}

TEST_F(LayerCtrlPalette, APalettePictureTakesTheTargetsAspectMode)
{
    // Pictures change their aspect mode only while they have a width.
    CCptDrawPicture src;
    src.SetPicWidth(90);
    src.SetAspectMode(1);
    const _KWK_BRUSH face = CDrawInfo::GetMonoBrush(kPaletteColor);
    src.SetFace(&face);
    auto* pic = new CCptDrawPicture;
    pic->SetPicWidth(80);
    pic->SetAspectMode(0);
    layer->AddObject(pic);
    Select({5000});
    Switches s;
    s.bPicture = s.bProperty = s.bFace = 1;
    EXPECT_EQ(Apply(&src, s), 1);
    EXPECT_TRUE(HasPaletteFace(pic));
    EXPECT_EQ(pic->GetAspectMode(), 0);
    // The source itself is changed, from 1 to the target's 0, and stays so after the call, unlike
    // the text draw mode, which is given back.
    EXPECT_EQ(src.GetAspectMode(), 0);
    EXPECT_TRUE(HasPaletteFace(doc.GetDefaultInfoPicture()));
}
