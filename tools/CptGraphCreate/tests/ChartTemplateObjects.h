#pragma once
// Chart templates as a designer lays them out, written by the drawing
// engine's own draw-file writer (and read back by it once, so every object
// rectangle is the one the engine computes). The tests and the fuzz seeds
// both make their templates here.
//
// The chart area is (100, 100)-(1100, 600): L 100, T 100, W 1000, H 500.

#include <string>
#include <vector>

#include "engine/drawfile/QvoFile.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/objects/CptDrawText.h"
#include "platform/CString.h"
#include "platform/FontSetup.h"

namespace charttest {

constexpr int L = 100, T = 100, R = 1100, B = 600;

inline CCptDrawObject* Tagged(CCptDrawObject* p, const char16_t* pszTag)
{
    p->SetTagName(pszTag);
    return p;
}

inline CString Tag(const char16_t* pszPrefix, int n)
{
    CString str;
    str.Format(u"%s%d", pszPrefix, n);
    return str;
}

inline CString Tag(const char16_t* pszPrefix, int q, int i)
{
    CString str;
    str.Format(u"%s%d-%d", pszPrefix, q, i);
    return str;
}

inline CCptDrawObject* Text(const CString& strTag, double x, double y, const char16_t* pszText = u"0")
{
    auto* p = new CCptDrawText();
    p->AddText(pszText);
    p->SetBasePos(x, y);
    return Tagged(p, strTag);
}

template <class TBox>
CCptDrawObject* Box(const CString& strTag, double l, double t, double r, double b)
{
    auto* p = new TBox();
    p->SetLeft(l), p->SetTop(t), p->SetRight(r), p->SetBottom(b);
    return Tagged(p, strTag);
}

template <class TPoly>
CCptDrawObject* Poly(const CString& strTag, int nPoints)
{
    auto* p = new TPoly();
    for (int k = 0; k < nPoints; ++k) p->Add(CDblPoint{double(L + 10 * k), double(B - 10 * k)});
    return Tagged(p, strTag);
}

inline CCptDrawObject* Group(const CString& strTag, std::vector<CCptDrawObject*> members)
{
    auto* p = new CCptDrawGroup();
    for (CCptDrawObject* pMember : members) p->AddGroup(pMember);
    return Tagged(p, strTag);
}

// A chart template of a kind with nItems element groups and nSeries
// series, the way a designer lays one out: title, area, guides, one
// element group per item holding its figures, labels and name.
inline std::vector<CCptDrawObject*> ChartObjects(int nKind, int nItems, int nSeries)
{
    std::vector<CCptDrawObject*> objects;
    objects.push_back(Text(u"タイトル", 100, 50, u"title"));
    if (nKind == 9) objects.push_back(Box<CCptDrawRegPolygon>(u"グラフ領域", L, T, R, B));
    else objects.push_back(Box<CCptDrawRect>(u"グラフ領域", L, T, R, B));
    if (nKind == 9) objects.push_back(Box<CCptDrawRegPolygon>(u"ガイド線", L, T, R, B));
    else objects.push_back(Box<CCptDrawRect>(u"ガイド線", L, B - 1, R, B + 1));
    objects.push_back(Text(u"ガイド値", 40, B));
    if (nKind == 3 || nKind == 4 || nKind == 7) {
        objects.push_back(Box<CCptDrawRect>(u"横軸ガイド線", L - 1, T, L + 1, B));
        objects.push_back(Text(u"横軸ガイド値", L, B + 40));
    }
    const bool bOneFigure = nKind == 5 || nKind == 7 || nKind == 8 || nKind == 9;
    const int nFirst = nKind == 7 ? 1 : 0;
    for (int j = nFirst; j < nSeries; ++j) {
        const int q = nKind == 7 ? j : j + 1;
        objects.push_back(Text(Tag(u"系列名", q), 1200, 100 + 40 * j, u"series"));
        if (nKind == 5 || nKind == 7) objects.push_back(Poly<CCptDrawPolyline>(Tag(u"グラフ", q), nItems));
        if (nKind == 8) objects.push_back(Poly<CCptDrawPolygon>(Tag(u"グラフ", q), nItems + 2));
        if (nKind == 9) objects.push_back(Poly<CCptDrawPolygon>(Tag(u"グラフ", q), nItems));
    }
    if (nKind == 7) objects.push_back(Text(u"系列名0", 1200, 60, u"X"));
    for (int i = 1; i <= nItems; ++i) {
        std::vector<CCptDrawObject*> members;
        for (int j = nFirst; j < nSeries; ++j) {
            const int q = nKind == 7 ? j : j + 1;
            if (nKind == 10) break;
            if (!bOneFigure) {
                if (nKind == 6) members.push_back(Box<CCptDrawEllipse>(Tag(u"グラフ", q, i), L, T, R, B));
                else members.push_back(Box<CCptDrawRect>(Tag(u"グラフ", q, i), 100 * i, B - 50, 100 * i + 40, B));
            }
            members.push_back(Text(Tag(u"数値", q, i), 100 * i, B - 80));
        }
        if (nKind == 10) {
            for (const char16_t* pszPrefix : {u"陽線", u"陰線", u"陽高低線", u"陰高低線"})
                members.push_back(Box<CCptDrawRect>(Tag(pszPrefix, i), 100 * i, B - 50, 100 * i + 40, B));
            members.push_back(Text(Tag(u"数値", 1, i), 100 * i, B - 80));
        }
        members.push_back(Text(Tag(u"要素名", i), 100 * i, B + 20, u"name"));
        objects.push_back(Group(Tag(u"要素", i), members));
    }
    return objects;
}

// Writes the objects as an HD draw file through the engine: saved, loaded
// and saved again, so the object rectangles are the engine's own. False
// when a step fails.
inline bool WriteDrawFile(const CString& strPath, std::vector<CCptDrawObject*> objects)
{
    if (!KwFontSetup()) return false;
    CLayerCtrl doc;
    CQvoFile writer;
    writer.SetVideoMode(2);
    writer.SetUTF8Flag(1);
    writer.CreateLayerCtrl(&doc, 1);
    for (CCptDrawObject* p : objects) doc.GetLayer(0)->AddObject(p);
    if (writer.Save(strPath, &doc) != 1) return false;
    CLayerCtrl loaded;
    CQvoFile reader;
    reader.SetVideoMode(2);
    reader.SetUTF8Flag(1);
    return reader.Load(strPath, &loaded, 1) == 1 && reader.Save(strPath, &loaded) == 1;
}

} // namespace charttest
