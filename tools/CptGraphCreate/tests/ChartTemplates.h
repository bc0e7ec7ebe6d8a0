#pragma once
// Chart templates for the tests, written by the drawing engine's own
// draw-file writer (and read back by it once, so every object rectangle is
// the one the engine computes), and the results of a build read back with
// the draw-file converter.
//
// The chart area is (100, 100)-(1100, 600): L 100, T 100, W 1000, H 500.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/drawfile/QvoFile.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/objects/CptDrawText.h"
#include "platform/FontSetup.h"
#include "platform/tests/FilesTestSupport.h"
#include "system/base/VyrLog.h"
#include "system/drawfile/QvoConvert.h"
#include "tools/CptGraphCreate/CptGraphCreateDoc.h"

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

// Writes the objects as a draw file through the engine: saved, loaded and
// saved again, so the object rectangles are the engine's own.
inline void WriteDrawFile(const CString& strPath, std::vector<CCptDrawObject*> objects)
{
    ASSERT_TRUE(KwFontSetup());
    CLayerCtrl doc;
    CQvoFile writer;
    writer.SetVideoMode(2);
    writer.SetUTF8Flag(1);
    writer.CreateLayerCtrl(&doc, 1);
    for (CCptDrawObject* p : objects) doc.GetLayer(0)->AddObject(p);
    ASSERT_EQ(writer.Save(strPath, &doc), 1);
    CLayerCtrl loaded;
    CQvoFile reader;
    reader.SetVideoMode(2);
    reader.SetUTF8Flag(1);
    ASSERT_EQ(reader.Load(strPath, &loaded, 1), 1);
    ASSERT_EQ(reader.Save(strPath, &loaded), 1);
}

// Where an object ends up: its rectangle (box points for the box kinds)
// shifted by the move the file holds for it. Empty with found false when
// the tag is missing.
struct CPlaced {
    bool found = false;
    int type = 0;
    int visible = 0;
    RECT rc = {0, 0, 0, 0};
    CString text;
};

inline CPlaced Placed(CQvoConvert& qvo, const CString& strTag)
{
    CPlaced out;
    if (!qvo.SearchTag(strTag)) return out;
    out.found = true;
    out.type = qvo.GetObjectType();
    out.visible = qvo.GetObjectVisible();
    RECT rc = qvo.GetObjectRect();
    if (out.type >= 4 && out.type <= 6)
        rc = RECT{qvo.GetBoxPointLeft(), qvo.GetBoxPointTop(), qvo.GetBoxPointRight(), qvo.GetBoxPointBottom()};
    const char16_t* pdx = qvo.DataGetAt(qvo.GetSelectObj(), 27);
    const char16_t* pdy = qvo.DataGetAt(qvo.GetSelectObj(), 28);
    const int dx = pdx ? CString(pdx).GetLength() ? std::stoi(CString(pdx).ToUtf8()) : 0 : 0;
    const int dy = pdy ? CString(pdy).GetLength() ? std::stoi(CString(pdy).ToUtf8()) : 0 : 0;
    out.rc = RECT{rc.left + dx, rc.top + dy, rc.right + dx, rc.bottom + dy};
    if (out.type == 1) out.text = qvo.GetTextAllString();
    return out;
}

// Every tag of the file in walk order.
inline std::vector<CString> Tags(CQvoConvert& qvo)
{
    std::vector<CString> out;
    for (CString str = qvo.FindFirstTag(); !str.IsEmpty(); str = qvo.FindNextTag()) out.push_back(str);
    return out;
}

// A document working in a private folder: the template, output,
// companion and data paths inside it, and the log lines it writes.
class CChartTest : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        CVyrLog::SetHookFuncInfo(
            [](void* p, SYSTEMTIME, int level, int, const char16_t*, const char16_t* m, int) -> int64_t {
                static_cast<CChartTest*>(p)->m_log.push_back(CString(std::u16string(1, char16_t(u'0' + level % 10)) + u"|" + m));
                return 1;
            },
            this);
        CCptGraphPaths paths;
        paths.m_strOutputPath = Path("out.qvo");
        paths.m_strCompanionPath = Path("out.qvd");
        paths.m_strDataPath = Path("out-Data.txt");
        m_doc.SetPaths(paths);
    }
    void TearDown() override
    {
        CVyrLog::SetHookFuncInfo(nullptr, nullptr);
        CTempRootTest::TearDown();
    }
    CString Path(const char* pszName) const { return CString(m_strRoot + "/" + pszName); }

    // A template of the kind written by the engine and loaded.
    void Load(int nKind, int nItems, int nSeries)
    {
        WriteDrawFile(Path("template.qvo"), ChartObjects(nKind, nItems, nSeries));
        ASSERT_EQ(m_doc.LoadTemplate(Path("template.qvo"), nKind), 1) << m_doc.m_strError.ToUtf8();
    }
    // Values of series-major rows as the operator types them: one line
    // per item, the item name then one field per series.
    void Cells(const std::vector<std::u16string>& items)
    {
        CStringArray lines{CString(u"")};
        for (const std::u16string& s : items) lines.push_back(CString(s));
        m_doc.StoreCells(lines, 0, 0);
    }
    // The built file read back.
    void Built(CQvoConvert& qvo)
    {
        ASSERT_EQ(m_doc.BuildChart(), 1);
        ASSERT_EQ(qvo.Load(Path("out.qvo")), 1);
    }
    bool Logged(const char16_t* pszText) const
    {
        for (const CString& s : m_log)
            if (s.Find(pszText) >= 0) return true;
        return false;
    }

    CCptGraphCreateDoc m_doc;
    std::vector<CString> m_log;
};

} // namespace charttest
