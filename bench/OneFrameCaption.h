/*
 * Builds a caption document in memory, saves it as a draw file, and holds the reader settings for
 * loading it back. The writer fills layer 0 object by object, saves through a CQvoFile of its own
 * and then checks the object count. The program that renders the file calls PrepareReader on a
 * separate CQvoFile before Load. The functions are inline so that several source files can include
 * the header.
 */
#pragma once
// The 20-object caption that the one-frame load benchmark loads and
// renders at 1920 x 1080: ten texts with edge and shadow (one with a
// gradient face), eight figures, the sample caption's picture and a group
// of a board, a text and an ellipse, saved as a draw file by the engine's
// own writer.

#include <string>

#include "engine/tests/CaptionTextBench.h"
#include "engine/drawfile/QvoFile.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawLine.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/objects/CptDrawText.h"

namespace kwbench {

// The options a program sets on the reader before it loads a caption.
inline void PrepareReader(CQvoFile& qvo, const CString& strFolder)
{
    qvo.SetChangeMode(1);
    // The child program passes the folder that holds the draw file.
    qvo.SetRelativePath(1, strFolder);
    qvo.SetUTF8Flag(1);
    qvo.SetIsEnable3DSupport(1);
    qvo.SetIsEnableMovieSupport(1);
    qvo.SetIsEnableXR7700Support(1);
    qvo.SetIsEnableLegacySupport(1);
}

// Writes the caption to strPath; its picture is strPicture (absolute).
inline bool WriteOneFrameCaption(const std::string& strPath, const std::string& strPicture)
{
    CLayerCtrl doc;
    doc.Create(1920, 1080, nullptr, 1);
    CLayer* pLayer = doc.GetLayer(0);
    static const char16_t* const s_lines[] = {
        u"台風第十二号 関東に接近中", u"夜遅くにかけて大雨のおそれ", u"気象庁の発表", u"交通機関の情報",
        u"東京 晴れ 最高気温２８度", u"大阪 曇り 最高気温２６度", u"ニュース速報",  u"中継 渋谷駅前",
        u"明日の天気",               u"テロップテキスト",
    };
    // i gives the place and also picks the first line for decoration. Texts fill two columns, 960
    // apart, in rows of 180: i = 3 lands at (1040, 300) and i = 9 at (1040, 840).
    int i = 0;
    for (const char16_t* pszLine : s_lines) {
        auto* t = new CCptDrawText;
        SetUpText(*t, 1, pszLine, i == 0);
        t->SetBasePos(80 + (i % 2) * 960, 120 + (i / 2) * 180);
        t->SetEdit(0);
        // The layer is handed the raw pointer; nothing in this function deletes an object.
        pLayer->AddObject2(t);
        ++i;
    }
    // Takes edges, not a size: 60, 900, 1860, 1040 is a board of 1800 x 140. It returns the base
    // pointer, so a caller that needs a derived class's setters casts back to the type it has just
    // created.
    auto box = [](CCptDrawBox* p, double l, double t, double r, double b) {
        p->SetLeft(l), p->SetTop(t), p->SetRight(r), p->SetBottom(b);
        return p;
    };
    auto* pBoard = static_cast<CCptDrawRect*>(box(new CCptDrawRect, 60, 900, 1860, 1040));
    // The mono brush supplies the values of the fields not set below. Its colour 0xFF1030A0 is the
    // same as color[0], 255, 16, 48, 160, and nColorCnt must match the number of entries filled
    // in.
    _KWK_BRUSH face = CDrawInfo::GetMonoBrush(0xFF1030A0);
    face.nKind = 0;
    face.nColorCnt = 2;
    face.color[0] = {255, 16, 48, 160, 0};
    face.color[1] = {255, 100, 180, 255, 100};
    pBoard->SetFace(&face);
    pBoard->SetVertexType(1);
    pBoard->SetRadiusX(20), pBoard->SetRadiusY(20);
    pLayer->AddObject2(pBoard);
    pLayer->AddObject2(box(new CCptDrawEllipse, 1500, 60, 1700, 260));
    auto* pStar = static_cast<CCptDrawRegPolygon*>(box(new CCptDrawRegPolygon, 1720, 60, 1880, 220));
    pStar->SetVertex(5), pStar->SetSerrate(1);
    pLayer->AddObject2(pStar);
    auto* pLine = new CCptDrawLine;
    pLine->SetPoint1({60, 880}), pLine->SetPoint2({1860, 880});
    pLine->SetPenSize(6);
    pLayer->AddObject2(pLine);
    auto* pPolygon = new CCptDrawPolygon;
    for (CDblPoint p : {CDblPoint{1300, 300}, CDblPoint{1450, 280}, CDblPoint{1420, 420}, CDblPoint{1320, 440}})
        pPolygon->Add(p);
    pLayer->AddObject2(pPolygon);
    auto* pCurve = new CCptDrawBezierCurve;
    for (CDblPoint p : {CDblPoint{100, 1000}, CDblPoint{400, 940}, CDblPoint{700, 1060}, CDblPoint{1000, 980}})
        pCurve->Add(p);
    pLayer->AddObject2(pCurve);
    auto* pPolyline = new CCptDrawPolyline;
    for (CDblPoint p : {CDblPoint{1200, 700}, CDblPoint{1300, 760}, CDblPoint{1400, 700}, CDblPoint{1500, 760}})
        pPolyline->Add(p);
    pLayer->AddObject2(pPolyline);
    pLayer->AddObject2(box(new CCptDrawRect, 1500, 480, 1860, 560));
    auto* pPicture = new CCptDrawPicture;
    pPicture->SetFilePath(CString(strPicture.c_str()), u"", 1);
    pPicture->SetPicX(1600), pPicture->SetPicY(600), pPicture->SetPicWidth(192), pPicture->SetPicHeight(96);
    pLayer->AddObject2(pPicture);
    auto* pGroup = new CCptDrawGroup;
    // Members go to the group and not to the layer, so the three of them count as one object in
    // the check at the end. Their coordinates are those of the page: the tag and the ellipse lie
    // within this board's 1000 to 1400 by 740 to 840.
    pGroup->AddGroup(box(new CCptDrawRect, 1000, 740, 1400, 840));
    auto* pTag = new CCptDrawText;
    SetUpText(*pTag, 1, u"ＬＩＶＥ", false);
    pTag->SetBasePos(1020, 800);
    pTag->SetEdit(0);
    pGroup->AddGroup(pTag);
    pGroup->AddGroup(box(new CCptDrawEllipse, 1340, 750, 1390, 800));
    pLayer->AddObject2(pGroup);
    CQvoFile qvo;
    // PrepareReader sets the same flag, so writing and reading agree on it.
    qvo.SetUTF8Flag(1);
    // Ten texts, eight figures, the picture and the group make 20; adding an object to the layer
    // means changing this number. Save runs first, so a wrong count returns false with the file
    // already written, and CCaptionFile removes it then.
    return qvo.Save(CString(strPath.c_str()), &doc) == 1 && pLayer->GetObjectsArray().size() == 20;
}

} // namespace kwbench
