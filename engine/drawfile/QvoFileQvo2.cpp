// The conversion of QVO2 files, the oldest text form of the draw file: the
// header line makes a layer (or the active layer takes the objects), and
// every "HEAD" record becomes a draw object of it.
//
// A QVO2 file is taken as it stands: no field is range-checked, because
// the files were never written with limits the reader could rely on. What
// the reader does bound is its own reading: a line is split once and every
// position past its fields reads 0 or an empty text; a point count adds no
// more points than the line has fields; a group's member count stops at
// the end of the file. A failed allocation ends the conversion with 0 and
// keeps what was added before.

#include "engine/drawfile/QvoFile.h"
#include "engine/drawfile/QvoFileQvo2Fields.h"

#include <algorithm>
#include <memory>
#include <new>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawLine.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/objects/CptDrawText.h"
#include "platform/File.h"

using kw::qvo::CQvo2Fields;
using kw::qvo::SetAntiFactor;

namespace {

// Positions of a record counted from the tag as 0: a position of the
// record table less one.
constexpr int kKind = 2, kTitle = 3, kLock = 12, kHidden = 13, kCopyMode = 14, kAspect = 15, kFirst = 31;

// The canvas a QVO2 header names; it knew three formats.
struct CCanvas {
    int32_t nWidth, nHeight;
};
CCanvas FileCanvas(int32_t nFormat)
{
    switch (nFormat) {
    case 0: return {720, 486};
    case 1: return {864, 486};
    case 2: return {1920, 1080};
    default: return {0, 0};
    }
}

// The new object of a QVO2 kind, or null for the kinds that make none.
std::unique_ptr<CCptDrawObject> NewObjectOfKind(int32_t nKind)
{
    switch (nKind) {
    case 1: return std::make_unique<CCptDrawText>();
    case 2: return std::make_unique<CCptDrawLine>();
    case 3: case 4: case 12: case 13: return std::make_unique<CCptDrawEllipse>();
    case 5: case 6: case 7: case 8: return std::make_unique<CCptDrawRect>();
    case 9: case 10: return std::make_unique<CCptDrawPolygon>();
    case 11: return std::make_unique<CCptDrawPicture>();
    case 14: return std::make_unique<CCptDrawPolyline>();
    case 15: return std::make_unique<CCptDrawBezierCurve>();
    case 20: return std::make_unique<CCptDrawGroup>();
    default: return nullptr;
    }
}

// The fields every object kind carries.
void SetCommon(CCptDrawObject* p, const CQvo2Fields& f, HWND hWnd)
{
    p->SetWnd(hWnd);
    p->SetTagName(f.Text(kTitle));
    p->SetLock(f.Int(kLock));
    p->SetVisible(f.Int(kHidden) == 0 ? 1 : 0);
    p->SetCopyMode(f.Int(kCopyMode));
    p->SetAspectMode(f.Int(kAspect));
}

// The file's own form of a scene-store back picture: "Back.TGA" with a
// digit ten characters and an area letter fourteen characters from the end.
bool IsQvo2BackPicture(const CString& strPath)
{
    const int n = strPath.GetLength();
    if (n < 14 || strPath.Right(8).CompareNoCase(u"Back.TGA") != 0) return false;
    const char16_t cDigit = strPath[n - 10], cArea = strPath[n - 14];
    return cDigit >= u'0' && cDigit <= u'9' &&
           ((cArea >= u'A' && cArea <= u'Z') || (cArea >= u'a' && cArea <= u'z') || (cArea >= 0xFF71 && cArea <= 0xFF9D));
}

} // namespace

int32_t CQvoFile::QVO2ToQVO3(CFile* pFile, CLayerCtrl* pDocument, int32_t nAppend, int32_t nOffsetX,
                             int32_t nOffsetY)
{
    if (!pFile || !pDocument) return 0;
    try {
        pFile->SeekToBegin();
        CString strLine;
        if (!ReadLine(strLine, pFile)) return 0;
        CLayer* pLayer = nAppend ? pDocument->GetLayer(pDocument->GetActiveLayer()) : Qvo2NewLayer(strLine, pDocument);
        // Appending needs a layer to append to; refusing before any record
        // is read leaves the document as it was.
        if (!pLayer) return 0;
        if (!ReadLine(strLine, pFile)) return 1;
        for (;;) {
            const CString strTag = CSV_Read(strLine, 0);
            const int32_t nRead = strTag == u"HEAD" ? Qvo2ItemRecord(strLine, pFile, pLayer, nOffsetX, nOffsetY)
                                                    : Qvo2ExtraRecord(strLine, pFile, pLayer, nOffsetX, nOffsetY);
            if (!nRead) break;
        }
        pDocument->SetInvalidate(1);
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

CLayer* CQvoFile::Qvo2NewLayer(const CString& strHeader, CLayerCtrl* pDocument)
{
    const CQvo2Fields f(strHeader);
    const CCanvas file = FileCanvas(f.Int(8));
    const int32_t nWidth = f.Int(6), nHeight = f.Int(7);
    const int nRollType = nWidth > file.nWidth ? 1 : (nHeight > file.nHeight ? 2 : 0);
    const int32_t nDocWidth = kw::CanvasWidth(m_nVideoMode), nDocHeight = kw::CanvasHeight(m_nVideoMode);
    const double dWidth = ChangeSizeX(double(std::max(nDocWidth, nWidth))) + RoundHalfAway(2 * AddPointX());
    const double dHeight = ChangeSizeY(double(std::max(nDocHeight, nHeight))) + RoundHalfAway(2 * AddPointY());
    auto pLayer = std::make_unique<CLayer>(dWidth, dHeight, m_hWnd, u"", double(nDocWidth), double(nDocHeight));
    CString strTitle;
    strTitle.Format(u"レイヤー%d", pDocument->GetLayerCount() + 1);
    pLayer->SetTitle(strTitle);
    pLayer->SetRollType(nRollType);
    // AddLayer raises the document's redraw flags, makes the title unique
    // and gives the layer the document's default effect speed.
    pDocument->AddLayer(pLayer.get());
    CLayer* p = pLayer.release();
    pDocument->SetActiveLayer(0);
    return p;
}

int32_t CQvoFile::QVO2ItemToQVO3Item(CString& strLine, CFile* pFile, CLayer* pLayer, int32_t&, int32_t nOffsetX,
                                     int32_t nOffsetY)
{
    try {
        return Qvo2ItemRecord(strLine, pFile, pLayer, nOffsetX, nOffsetY);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int32_t CQvoFile::Qvo2ItemRecord(CString& strLine, CFile* pFile, CLayer* pLayer, int32_t nOffsetX, int32_t nOffsetY)
{
    // The caller's string is left alone until the record is done: a
    // group's members are read into a line of their own.
    const CString strRecord = strLine;
    const CQvo2Fields f(strRecord);
    const int32_t nKind = f.Int(kKind);
    std::unique_ptr<CCptDrawObject> pObject = pLayer ? NewObjectOfKind(nKind) : nullptr;
    if (!pObject) return ReadLine(strLine, pFile);

    SetCommon(pObject.get(), f, m_hWnd);
    pObject->SetGradDrawMode(1);
    pObject->SetFillMode(nKind == 4 || nKind == 6 || nKind == 8 || nKind == 10 || nKind == 13 ? 1 : 0);

    // Where the figure tail starts, for the kinds that have one.
    int64_t nTail = -1;
    CString strStyleLine = strRecord;
    switch (nKind) {
    case 1:
        QVO2CharToQVO3Text(static_cast<CCptDrawText*>(pObject.get()), strStyleLine);
        break;
    case 2: {
        auto* p = static_cast<CCptDrawLine*>(pObject.get());
        p->SetPoint1({double(ChangePointX(f.Int(31))), double(ChangePointY(f.Int(32)))});
        p->SetPoint2({double(ChangePointX(f.Int(33))), double(ChangePointY(f.Int(34)))});
        nTail = 35;
        break;
    }
    case 3: case 4: case 5: case 6: case 7: case 8: case 12: case 13: {
        auto* p = static_cast<CCptDrawBox*>(pObject.get());
        p->SetLeft(ChangePointX(f.Int(31)));
        p->SetTop(ChangePointY(f.Int(32)));
        p->SetRight(ChangePointX(f.Int(33)));
        p->SetBottom(ChangePointY(f.Int(34)));
        nTail = 35;
        if (nKind >= 5 && nKind <= 8) {
            auto* r = static_cast<CCptDrawRect*>(p);
            r->SetVertexType(1);
            r->SetRadiusX(nKind >= 7 ? RoundHalfAway(ChangeSizeX(double(f.Int(35)))) : 0);
            r->SetRadiusY(nKind >= 7 ? RoundHalfAway(ChangeSizeY(double(f.Int(36)))) : 0);
            if (nKind >= 7) nTail = 37;
        } else if (nKind >= 12) {
            auto* e = static_cast<CCptDrawEllipse*>(p);
            e->SetSector(1);
            e->SetDegStart(f.Int(35));
            e->SetDegEnd(f.Int(36));
            nTail = 37;
        }
        break;
    }
    case 9: case 10: case 14: case 15: {
        auto* p = static_cast<CCptDrawPoly*>(pObject.get());
        const int32_t nCount = f.Int(kFirst);
        // A count the line cannot hold adds no more points than the line
        // has fields; the tail stays where the count puts it.
        const int64_t nAdd = std::min<int64_t>(nCount, f.Count());
        for (int64_t i = 0; i < nAdd; ++i)
            p->Add({double(ChangePointX(f.Int(32 + 2 * i))), double(ChangePointY(f.Int(33 + 2 * i)))});
        nTail = 32 + 2 * int64_t(std::max(nCount, 0));
        break;
    }
    case 11: {
        auto* p = static_cast<CCptDrawPicture*>(pObject.get());
        CString strPath = f.Text(kFirst);
        if (m_nBackCopy != 0 && IsQvo2BackPicture(strPath)) strPath = BackPictureBeside(strPath, pFile);
        if (CDrawInfo::GetEcoMode()) {
            p->SetFilePathOnly(strPath);
            p->SetFilePathID(CString());
        } else {
            p->SetFilePath(strPath, CString(), 0);
        }
        p->SetPicX(ChangePointX(f.Int(32)));
        p->SetPicY(ChangePointY(f.Int(33)));
        p->SetPicWidth(RoundHalfAway(ChangeSizeX(double(f.Int(34)))));
        p->SetPicHeight(RoundHalfAway(ChangeSizeY(double(f.Int(35)))));
        p->SetPaintMode(f.Int(36));
        p->SetLumiCut(f.Int(37));
        p->SetLumiSoft(f.Int(38));
        SetAntiFactor(p, f.Int(39));
        // With the load flag the mode is stored as it stands, the width
        // just read not being rescaled for it.
        p->SetLoadFlag();
        p->SetAspectMode(f.Int(kAspect) == 0 ? 1 : 0);
        int32_t nIndex = 39;
        SetStyleQVO2(p, strStyleLine, nIndex);
        break;
    }
    case 20: {
        auto* p = static_cast<CCptDrawGroup*>(pObject.get());
        p->SetTextGroup(1);
        const int32_t nMembers = f.Int(kFirst);
        if (nMembers <= 0) return ReadLine(strLine, pFile);
        CString strMember;
        for (int32_t i = 0; i < nMembers && ReadLine(strMember, pFile); ++i) {
            const CQvo2Fields m(strMember);
            auto pText = std::make_unique<CCptDrawText>();
            SetCommon(pText.get(), m, m_hWnd);
            QVO2CharToQVO3Text(pText.get(), strMember);
            // Members join unmoved: the group's own move below carries
            // them by the offset, once.
            pText->Create();
            p->AddGroup(pText.get());
            pText.release();
        }
        break;
    }
    default:
        break;
    }

    if (nTail >= 0) {
        pObject->SetPenSize(ChangeSize(f.Int(nTail)));
        pObject->SetPenType(f.Int(nTail + 1));
        SetAntiFactor(pObject.get(), f.Int(nTail + 2));
        // The style block follows the anti-aliasing field; a tail pushed
        // past any line's reach reads an empty block.
        int32_t nIndex = int32_t(std::min<int64_t>(nTail + 2, f.Count()));
        SetStyleQVO2(pObject.get(), strStyleLine, nIndex);
    }

    pObject->Move(nOffsetX, nOffsetY, 1, 1);
    pObject->Create();
    pLayer->AddObject(pObject.get());
    pObject.release();
    return ReadLine(strLine, pFile);
}
