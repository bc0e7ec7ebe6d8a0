// The ITEM_EX lines of the figure kinds: box figures (rectangle, ellipse,
// regular polygon), the line, and the point lists shared by polyline,
// polygon, Bezier and spline curves.
//
// A point list gives its own count, but only the pairs the line holds are
// points: a count above them reads the pairs present (never the end mark
// "0,0" after the last one) and the list keeps the number read, so a
// damaged count cannot add points at the canvas origin; a list may so keep
// no point at all. A list longer than the engine's limit is refused before
// a point is kept.

#include "engine/drawfile/QvoFile.h"
#include "engine/drawfile/QvoFileLines.h"

#include <vector>

#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawLine.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/primitives/EngineLimits.h"
#include "engine/scenestore/Csv.h"
#include "platform/Format.h"

using kw::qvo::Fixed4;
using kw::qvo::Indented;
using kw::qvo::TagOf;

namespace {

// The reader's text for a point list longer than the limit; the object's
// tag name and the limit go in.
constexpr const char16_t* kErrTooManyPoints =
    u"図形オブジェクト%sの点の数が上限（%d点）を超えるため、読み込みませんでした。";

// The end mark the writer puts after the last pair: two fields "0", and
// nothing but an empty field after them. A point is written with four
// decimals, so a pair of bare zeros is never one.
bool IsEndMark(const CString& x, const CString& y, CCsv& rest)
{
    return x == u"0" && y == u"0" && static_cast<CString&>(rest).Trim(u" \t,").IsEmpty();
}

} // namespace

void CQvoFile::SaveRect(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent)
{
    auto* p = static_cast<CCptDrawRect*>(pObject);
    CCsv csv(u"ITEM_EX");
    for (double d : {p->GetLeft(), p->GetTop(), p->GetRight(), p->GetBottom()}) csv.SetWordCsv(Fixed4(d));
    for (int32_t n : {int32_t(p->GetVertexType()), int32_t(p->GetRadiusX()), int32_t(p->GetRadiusY()), 0, 0})
        csv.SetWordNum(n);
    csv.SetWordCsv(CString());
    WriteLine(Indented(pszIndent) + static_cast<CString&>(csv), pFile);
}

void CQvoFile::SaveEllipse(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent)
{
    auto* p = static_cast<CCptDrawEllipse*>(pObject);
    CCsv csv(u"ITEM_EX");
    for (double d : {p->GetLeft(), p->GetTop(), p->GetRight(), p->GetBottom()}) csv.SetWordCsv(Fixed4(d));
    csv.SetWordNum(int32_t(p->GetSector()));
    csv.SetWordCsv(Fixed4(p->GetDegStart()));
    csv.SetWordCsv(Fixed4(p->GetDegEnd()));
    csv.SetWordNum(int32_t(0));
    csv.SetWordNum(int32_t(0));
    csv.SetWordCsv(CString());
    WriteLine(Indented(pszIndent) + static_cast<CString&>(csv), pFile);
}

void CQvoFile::SaveRegPolygon(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent)
{
    auto* p = static_cast<CCptDrawRegPolygon*>(pObject);
    CCsv csv(u"ITEM_EX");
    for (double d : {p->GetLeft(), p->GetTop(), p->GetRight(), p->GetBottom()}) csv.SetWordCsv(Fixed4(d));
    csv.SetWordNum(int32_t(p->GetVertex()));
    csv.SetWordCsv(Fixed4(p->GetAddReg()));
    csv.SetWordNum(int32_t(p->GetSerrate()));
    csv.SetWordCsv(Fixed4(p->GetEvenPer()));
    csv.SetWordCsv(Fixed4(p->GetEvenAddReg()));
    csv.SetWordNum(int32_t(0));
    csv.SetWordNum(int32_t(0));
    csv.SetWordCsv(CString());
    WriteLine(Indented(pszIndent) + static_cast<CString&>(csv), pFile);
}

void CQvoFile::SaveLine(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent)
{
    auto* p = static_cast<CCptDrawLine*>(pObject);
    CCsv csv(u"ITEM_EX");
    for (double d : {p->GetPoint1().x, p->GetPoint1().y, p->GetPoint2().x, p->GetPoint2().y})
        csv.SetWordCsv(Fixed4(d));
    csv.SetWordCsv(CString());
    WriteLine(Indented(pszIndent) + static_cast<CString&>(csv), pFile);
}

void CQvoFile::SavePoly(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent)
{
    auto* p = static_cast<CCptDrawPoly*>(pObject);
    CCsv csv(u"ITEM_EX");
    for (int32_t n : {int32_t(p->GetSize()), int32_t(p->GetSelect()), int32_t(p->GetOption1()),
                      int32_t(p->GetOption2()), 0, 0})
        csv.SetWordNum(n);
    for (int i = 0; i < p->GetSize(); ++i) {
        const CDblPoint pt = p->GetAt(i);
        csv.SetWordCsv(Fixed4(pt.x));
        csv.SetWordCsv(Fixed4(pt.y));
    }
    // The end mark of the list.
    csv.SetWordNum(int32_t(0));
    csv.SetWordNum(int32_t(0));
    csv.SetWordCsv(CString());
    WriteLine(Indented(pszIndent) + static_cast<CString&>(csv), pFile);
}

namespace {

// Reads the four box fields after the tag into the figure.
template <class TQvo>
void ReadBox(const TQvo& qvo, CCsv& csv, CCptDrawBox* p)
{
    p->SetLeft(qvo.ChangePointX(CQvoFile::CnvDbl(csv.GetWord(), 0)));
    p->SetTop(qvo.ChangePointY(CQvoFile::CnvDbl(csv.GetWord(), 0)));
    p->SetRight(qvo.ChangePointX(CQvoFile::CnvDbl(csv.GetWord(), 0)));
    p->SetBottom(qvo.ChangePointY(CQvoFile::CnvDbl(csv.GetWord(), 0)));
}

} // namespace

int32_t CQvoFile::LoadRect(CString& strLine, CFile* pFile, CCptDrawObject** ppObject)
{
    auto* p = static_cast<CCptDrawRect*>(*ppObject);
    CCsv csv(strLine);
    csv.GetWord();
    ReadBox(*this, csv, p);
    p->SetVertexType(CnvInt(csv.GetWord(), 0));
    p->SetRadiusX(RoundHalfAway(ChangeSizeX(double(CnvInt(csv.GetWord(), 0)))));
    p->SetRadiusY(RoundHalfAway(ChangeSizeY(double(CnvInt(csv.GetWord(), 0)))));
    return ReadLine(strLine, pFile);
}

int32_t CQvoFile::LoadEllipse(CString& strLine, CFile* pFile, CCptDrawObject** ppObject)
{
    auto* p = static_cast<CCptDrawEllipse*>(*ppObject);
    CCsv csv(strLine);
    csv.GetWord();
    ReadBox(*this, csv, p);
    p->SetSector(CnvInt(csv.GetWord(), 0));
    p->SetDegStart(CnvDbl(csv.GetWord(), 0));
    p->SetDegEnd(CnvDbl(csv.GetWord(), 0));
    return ReadLine(strLine, pFile);
}

int32_t CQvoFile::LoadRegPolygon(CString& strLine, CFile* pFile, CCptDrawObject** ppObject)
{
    auto* p = static_cast<CCptDrawRegPolygon*>(*ppObject);
    CCsv csv(strLine);
    csv.GetWord();
    ReadBox(*this, csv, p);
    p->SetVertex(CnvInt(csv.GetWord(), 0));
    p->SetAddReg(CnvDbl(csv.GetWord(), 0));
    p->SetSerrate(CnvInt(csv.GetWord(), 0));
    p->SetEvenPer(CnvDbl(csv.GetWord(), 0));
    p->SetEvenAddReg(CnvDbl(csv.GetWord(), 0));
    return ReadLine(strLine, pFile);
}

int32_t CQvoFile::LoadLine(CString& strLine, CFile* pFile, CCptDrawObject** ppObject)
{
    auto* p = static_cast<CCptDrawLine*>(*ppObject);
    CCsv csv(strLine);
    csv.GetWord();
    const double x1 = ChangePointX(CnvDbl(csv.GetWord(), 0));
    const double y1 = ChangePointY(CnvDbl(csv.GetWord(), 0));
    const double x2 = ChangePointX(CnvDbl(csv.GetWord(), 0));
    const double y2 = ChangePointY(CnvDbl(csv.GetWord(), 0));
    p->SetPoint1({x1, y1});
    p->SetPoint2({x2, y2});
    return ReadLine(strLine, pFile);
}

int32_t CQvoFile::LoadPoly(CString& strLine, CFile* pFile, CCptDrawPoly* p)
{
    CCsv csv(strLine);
    csv.GetWord();
    int32_t n = CnvInt(csv.GetWord(), 0);
    const int32_t nSelect = CnvInt(csv.GetWord(), 0);
    const int32_t nOption1 = CnvInt(csv.GetWord(), 0);
    const int32_t nOption2 = CnvInt(csv.GetWord(), 0);
    csv.GetWord();
    csv.GetWord();
    // The pairs are taken first and kept only when their number is within
    // the limit; at most one more than the limit is ever held.
    std::vector<CDblPoint> points;
    while (int32_t(points.size()) < n && csv.GetLength() > 0) {
        const CString x = csv.GetWord();
        if (csv.GetLength() == 0) break;   // an x without its y
        const CString y = csv.GetWord();
        if (IsEndMark(x, y, csv)) break;
        if (int32_t(points.size()) == kw::limits::kFigurePointsMax) {
            RefuseObject(p, kErrTooManyPoints, kw::limits::kFigurePointsMax, false);
            return ReadLine(strLine, pFile);
        }
        points.push_back({ChangePointX(CnvDbl(x, 0)), ChangePointY(CnvDbl(y, 0))});
    }
    // A count of 0 or less reads no points; the object stays, with its tag
    // name and the rest of its record, so saving it again loses nothing.
    for (const CDblPoint& pt : points) p->Add(pt);
    if (p->GetSize() >= nSelect) p->SetSelect(nSelect);
    p->SetOption1(nOption1);
    p->SetOption2(nOption2);
    return ReadLine(strLine, pFile);
}

int32_t CQvoFile::LoadPolyline(CString& strLine, CFile* pFile, CCptDrawObject** ppObject)
{
    return LoadPoly(strLine, pFile, static_cast<CCptDrawPoly*>(*ppObject));
}

int32_t CQvoFile::LoadPolygon(CString& strLine, CFile* pFile, CCptDrawObject** ppObject)
{
    return LoadPoly(strLine, pFile, static_cast<CCptDrawPoly*>(*ppObject));
}

int32_t CQvoFile::LoadBezierCurve(CString& strLine, CFile* pFile, CCptDrawObject** ppObject)
{
    return LoadPoly(strLine, pFile, static_cast<CCptDrawPoly*>(*ppObject));
}

int32_t CQvoFile::LoadSplineCurve(CString& strLine, CFile* pFile, CCptDrawObject** ppObject)
{
    return LoadPoly(strLine, pFile, static_cast<CCptDrawPoly*>(*ppObject));
}
