// The colour shift of the selection: clamped inputs, a picture's own image
// settings and key factor, brush kinds, decoration slots, texts through their
// style and the defaults for new objects.
#include "engine/layers/LayerCtrl.h"

#include <gtest/gtest.h>

#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/tests/CptDrawTextFixture.h"
#include "engine/tests/LayerDocFixture.h"

namespace {

_KWK_BRUSH Solid(BYTE a)
{
    _KWK_BRUSH br;
    CDrawInfo::InitBrush(&br, 0);
    br.nKind = 3;
    br.solid[0] = a, br.solid[1] = 200, br.solid[2] = 40, br.solid[3] = 40;
    return br;
}

class LayerCtrlHsb : public CptDrawTextFixture {
protected:
    void SetUp() override
    {
        CptDrawTextFixture::SetUp();
        MakeDocument(doc, 1);
    }
    CCptDrawRect* AddRect(const _KWK_BRUSH& face)
    {
        auto* r = new CCptDrawRect;
        r->SetLeft(0), r->SetTop(0), r->SetRight(40), r->SetBottom(20);
        r->SetFace(&face);
        r->Create();
        doc.GetLayer(0)->AddObject(r);
        return r;
    }
    CCptDrawPicture* AddPicture(BYTE alpha, int nAlphaCoeff)
    {
        auto* p = new CCptDrawPicture;
        const _KWK_BRUSH face = Solid(alpha);
        p->SetFace(&face);
        p->SetAlphaCoeff(nAlphaCoeff);
        doc.GetLayer(0)->AddObject(p);
        return p;
    }
    void SelectAll()
    {
        doc.GetActiveObjectArray().clear();
        for (int i = 0; i < int(doc.GetLayer(0)->GetObjectsArray().size()); ++i)
            doc.GetActiveObjectArray().push_back(UINT(5000 + i));
    }
    CLayerCtrl doc;
};

} // namespace

TEST_F(LayerCtrlHsb, PictureSettingsShiftAndInputsAreClamped)
{
    const struct {
        const char* what;
        int h0, s0, b0;
        int hue, sat, bright;
        int h, s, b;
    } cases[] = {
        {"hue wraps past 359", 350, 0, 0, 20, 0, 0, 10, 0, 0},
        {"saturation up", 0, 20, 0, 0, 50, 0, 0, 60, 0},
        {"saturation down", 0, 20, 0, 0, -50, 0, 0, -40, 0},
        {"hue 200 acts as 180, saturation -150 as -100", 0, 20, 0, 200, -150, 0, 180, -100, 0},
        {"brightness over 100 acts as 100", 0, 0, -40, 0, 0, 300, 0, 0, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDocument(doc, 1);
        CCptDrawPicture* p = AddPicture(200, 1);
        p->SetConvertHsbH(c.h0), p->SetConvertHsbS(c.s0), p->SetConvertHsbB(c.b0);
        SelectAll();
        EXPECT_EQ(doc.ConvertHsbActiveObject(c.hue, c.sat, c.bright, 0), 1);
        EXPECT_EQ(p->GetConvertHsbH(), c.h);
        EXPECT_EQ(p->GetConvertHsbS(), c.s);
        EXPECT_EQ(p->GetConvertHsbB(), c.b);
    }
}

TEST_F(LayerCtrlHsb, KeyWorksOnPlainAlphaOrOnThePictureKeyFactor)
{
    const struct {
        const char* what;
        bool picture;
        int alphaCoeff;
        BYTE alpha;
        int key;
        BYTE result;
    } cases[] = {
        {"key factor switched on starts at 1", true, 0, 200, 0, 128},
        {"key 0 leaves a picture's factor as it is", true, 1, 200, 0, 200},
        {"key 0 leaves the top factor as it is", true, 1, 255, 0, 255},
        {"key +50 on factor 1", true, 1, 128, 50, 191},
        {"key -50 on factor 1", true, 1, 128, -50, 64},
        {"key 0 on plain alpha", false, 0, 200, 0, 200},
        {"key +100 on plain alpha", false, 0, 20, 100, 255},
        {"key -100 on plain alpha", false, 0, 200, -100, 0},
        {"key +50 on plain alpha", false, 0, 55, 50, 155},
        {"key 150 acts as 100", false, 0, 20, 150, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDocument(doc, 1);
        CDrawInfo* p = c.picture ? static_cast<CDrawInfo*>(AddPicture(c.alpha, c.alphaCoeff))
                                 : static_cast<CDrawInfo*>(AddRect(Solid(c.alpha)));
        SelectAll();
        EXPECT_EQ(doc.ConvertHsbActiveObject(0, 0, 0, c.key), 1);
        EXPECT_EQ(p->GetFace().solid[0], c.result);
        if (c.picture) {
            EXPECT_EQ(static_cast<CCptDrawPicture*>(p)->GetAlphaCoeff(), 1);
        }
    }
}

TEST_F(LayerCtrlHsb, BrushKindsAndDecorationSlots)
{
    _KWK_BRUSH texture = Solid(255);
    texture.nKind = 1;
    texture.nTextureHsbH = 170, texture.nTextureHsbS = 20, texture.nTextureKey = 90;
    CCptDrawRect* r = AddRect(texture);

    _KWK_BRUSH list = Solid(255);
    list.nKind = 2;
    list.nKeyCnt = 2;
    list.key[0].nKey = 200, list.key[1].nKey = 100, list.key[2].nKey = 77;
    CCptDrawRect* keyed = AddRect(list);
    _KWK_DECORATE edge = keyed->GetDecorate(0), shadow = edge;
    edge.nKind = 1, edge.brush = Solid(200);
    shadow.nKind = 2, shadow.brush = Solid(200);
    keyed->SetDecorate(&edge, 0);
    keyed->SetDecorate(&shadow, 2);  // after an empty slot

    SelectAll();
    ASSERT_EQ(doc.ConvertHsbActiveObject(20, 50, 0, -50), 1);
    EXPECT_EQ(r->GetFace().nTextureHsbH, -170);
    EXPECT_EQ(r->GetFace().nTextureHsbS, 60);
    EXPECT_EQ(r->GetFace().nTextureKey, -5);
    EXPECT_EQ(keyed->GetFace().key[0].nKey, 100);
    EXPECT_EQ(keyed->GetFace().key[1].nKey, 50);
    EXPECT_EQ(keyed->GetFace().key[2].nKey, 77);  // beyond the key count
    int nEdges = 0, nShadows = 0;
    for (int i = 0; i < CDrawInfo::DecorateMax; ++i) {
        const _KWK_DECORATE d = keyed->GetDecorate(i);
        if (d.nKind == 1) {
            ++nEdges;
            EXPECT_EQ(d.brush.solid[0], 100);
        } else if (d.nKind == 2) {
            ++nShadows;
            EXPECT_EQ(d.brush.solid[0], 200);
        }
    }
    EXPECT_EQ(nEdges, 1);
    EXPECT_EQ(nShadows, 1);
}

TEST_F(LayerCtrlHsb, PictureDecorationsUsePlainAlphaAndLayeredFaceTheFactor)
{
    CCptDrawPicture* p = AddPicture(128, 1);
    _KWK_DECORATE edge = p->GetDecorate(0);
    edge.nKind = 1, edge.brush = Solid(128);
    p->SetDecorate(&edge, 0);
    const _KWK_BRUSH layered = Solid(128);
    p->SetLayerdFace(&layered);
    p->SetEnableLayered(1);
    SelectAll();
    ASSERT_EQ(doc.ConvertHsbActiveObject(0, 0, 0, 50), 1);
    EXPECT_EQ(p->GetFace().solid[0], 191);
    EXPECT_EQ(p->GetLayerdFace().solid[0], 191);
    EXPECT_EQ(p->GetDecorate(0).brush.solid[0], 191);  // 128 + 127 * 50 / 100
}

TEST_F(LayerCtrlHsb, NothingToDoAnswersZeroAndLockedObjectsStay)
{
    EXPECT_EQ(doc.ConvertHsbActiveObject(10, 0, 0, 0), 0);
    CCptDrawRect* locked = AddRect(Solid(200));
    locked->SetLock(2);
    doc.GetActiveObjectArray() = {5005};
    EXPECT_EQ(doc.ConvertHsbActiveObject(0, 0, 0, -100), 0);
    SelectAll();
    doc.GetLayer(0)->SetObjectInvalid(0);
    doc.SetInvalidate(0);
    EXPECT_EQ(doc.ConvertHsbActiveObject(0, 0, 0, -100), 1);
    EXPECT_EQ(locked->GetFace().solid[0], 200);
    EXPECT_EQ(doc.GetInvalidate(), 0);
}

TEST_F(LayerCtrlHsb, TextConvertsThroughItsStyleAndDefaultsFollow)
{
    auto* t = new CCptDrawText;
    TypeText(*t, u"ab");
    t->SetEdit(0);
    const _KWK_BRUSH face = Solid(200);
    CDrawInfo start;
    t->GetStyle(&start);
    start.SetFace(&face);
    t->SetStyle(&start);
    t->Create();
    doc.GetLayer(0)->AddObject(t);
    auto* r = new CCptDrawRect;
    r->SetFace(&face);
    doc.GetLayer(0)->AddObject(r);
    SelectAll();
    ASSERT_EQ(doc.ConvertHsbActiveObject(0, 0, 0, -50), 1);
    CDrawInfo style;
    t->GetStyle(&style);
    EXPECT_EQ(style.GetFace().solid[0], 100);
    CDrawInfo defaults;
    doc.GetDefaultText()->GetStyle(&defaults);
    EXPECT_EQ(defaults.GetFace().solid[0], 100);
    EXPECT_EQ(r->GetFace().solid[0], 100);
}
