// Layout files: a plain-text caption of key lines and item lines grouped
// into sections, imported into a new document of one layer. Each section
// becomes a group; an item line may repeat over a grid of cells, each copy
// moved by its cell's offset.
//
// The file is taken as it stands: no field's range is checked. What the
// import bounds is its own reading: a line is split once and a position
// past its fields reads 0 or an empty text; a point count adds no more
// points than the line has fields; a grid of more cells than any real
// layout uses places its item once, untiled, with a log line. Before
// anything is built the whole file is read once to count the objects it
// makes: a file of a few tiled items can ask for hundreds of thousands, and
// one beyond the engine's bound is refused whole with the format error
// text, as is a file without a single key line (empty or cut short).

#include "engine/drawfile/QvoFile.h"
#include "engine/drawfile/QvoFileLines.h"
#include "engine/drawfile/QvoFileQvo2Fields.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <new>

#include "engine/command/EngineLog.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawLine.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/objects/CptDrawSlide.h"
#include "engine/objects/CptDrawText.h"
#include "engine/primitives/DrawChar.h"
#include "engine/primitives/EngineLimits.h"
#include "platform/CodePage.h"
#include "platform/File.h"

using kw::qvo::CQvo2Fields;
using kw::qvo::PutColor;
using kw::qvo::SetAntiFactor;

namespace {

// Field indexes count from 0: a position of the item line less one.
constexpr int kCode = 1, kMarker = 2, kFirst = 4;

// No real layout repeats an item over more cells; a crafted grid would
// otherwise cost memory without end.
constexpr int64_t kMaxTileCells = kw::limits::kLayTileCellsMax;

constexpr BYTE kShiftJisCharset = 128;

// Object kinds the layer keeps in lists of their own.
constexpr LONG kSlideKind = 11, kAnimeKind = 12;

// The value of a key line: after the key, blanks, one "=" and blanks.
CString KeyValue(const CString& strLine, int nKeyLength)
{
    CString str = strLine.Mid(nKeyLength);
    str.TrimLeft(u" \t");
    if (str.Left(1) == u"=") str = str.Mid(1);
    str.TrimLeft(u" \t");
    return str;
}

bool StartsWith(const CString& strLine, const char16_t* pszKey, int& nLength)
{
    const CString strKey(pszKey);
    nLength = strKey.GetLength();
    return strLine.Left(nLength) == strKey;
}

// What a line of a layout file is. Keys count only at the first
// character: the lines are taken as they stand, leading blanks included.
enum class CLayLine { kOther, kTitle, kGroup, kIgnoredKey, kColumns, kRows, kStepX, kStepY, kItem };

// nLength receives the key's length.
CLayLine LayLineOf(const CString& strLine, int& nLength)
{
    static constexpr struct { const char16_t* pszKey; CLayLine kind; } s_keys[] = {
        {u"LayoutTile", CLayLine::kTitle}, {u"Group", CLayLine::kGroup},
        {u"HEADER", CLayLine::kIgnoredKey}, {u"Title", CLayLine::kIgnoredKey},
        {u"FilePath", CLayLine::kIgnoredKey}, {u"Max", CLayLine::kIgnoredKey},
        {u"Colum", CLayLine::kColumns}, {u"Line", CLayLine::kRows},
        {u"Xadd", CLayLine::kStepX}, {u"Yadd", CLayLine::kStepY},
        {u"StartPos", CLayLine::kIgnoredKey}, {u"SwDisp", CLayLine::kIgnoredKey},
        {u"DATA", CLayLine::kIgnoredKey},
    };
    for (const auto& key : s_keys)
        if (StartsWith(strLine, key.pszKey, nLength)) return key.kind;
    nLength = 0;
    if (strLine.GetLength() > 0 && strLine[0] >= u'0' && strLine[0] <= u'9') return CLayLine::kItem;
    return CLayLine::kOther;
}

const char16_t* MarkerSuffix(int32_t nMarker)
{
    switch (nMarker) {
    case 0: return u"[F]";
    case 1: return u"[V]";
    case 2: return u"[S]";
    default: return u"";
    }
}

// The fit anchor of a layout anchor code.
LONG FitAnchor(int32_t nCode)
{
    static constexpr LONG kAnchor[] = {1, 3, 6, 2, 4, 8, 5, 7};
    return nCode >= 0 && nCode < 8 ? kAnchor[nCode] : 0;
}

int32_t ClampInt(int64_t n)
{
    return int32_t(std::clamp<int64_t>(n, INT_MIN, INT_MAX));
}

// A field read as a whole number less 1, without overflow.
int32_t LessOne(int32_t n)
{
    return ClampInt(int64_t(n) - 1);
}

// The layout codes NewLayObject makes an object for.
bool IsLayCode(int32_t nCode)
{
    return nCode == 101 || nCode == 201 || (nCode >= 301 && nCode <= 312) || nCode == 401 || nCode == 501 ||
           nCode == 511;
}

std::unique_ptr<CCptDrawObject> NewLayObject(int32_t nCode)
{
    switch (nCode) {
    case 101: return std::make_unique<CCptDrawPicture>();
    case 201: return std::make_unique<CCptDrawText>();
    case 301: return std::make_unique<CCptDrawLine>();
    case 302: return std::make_unique<CCptDrawPolyline>();
    case 303: case 304: case 305: case 306: return std::make_unique<CCptDrawRect>();
    case 307: case 308: case 309: case 310: return std::make_unique<CCptDrawEllipse>();
    case 311: case 312: return std::make_unique<CCptDrawPolygon>();
    case 401: return std::make_unique<CCptDrawAnime>();
    case 501: case 511: return std::make_unique<CCptDrawSlide>();
    default: return nullptr;
    }
}

// The cell offsets and field reads of one item line.
struct CLayFields {
    const CQvo2Fields& f;
    double x, y;
    double X(int64_t i) const { return double(f.Int(i)) + x; }
    double Y(int64_t i) const { return double(f.Int(i)) + y; }
};

void LayText(CCptDrawText* t, const CLayFields& l, CString& strLine, CQvoFile& qvo)
{
    const CQvo2Fields& f = l.f;
    t->SetTextDrawMode(1);
    t->SetLastSpaceMode(1);
    t->SetCompositeType(0);
    t->SetCompositeCompare(1);
    t->SetHJustified(3);
    t->SetBasePos(l.X(5), l.Y(6));
    t->SetCaretFontSize(f.Int(7), 0);
    const double dWidthPer = f.Int(8);
    t->SetCaretFontData(3, &dWidthPer, 0);
    const LONG nSpace = f.Int(9);
    t->SetCaretFontData(7, &nSpace, 0);
    const LONG nDir = f.Int(10);
    t->SetDir(nDir);
    const int nItalic = f.Int(11);
    t->SetCaretFontData(6, &nItalic, 0);
    const int nBold = f.Int(12);
    t->SetCaretFontData(5, &nBold, 0);
    const LONG nSpCodePer = f.Int(13);
    t->SetCaretFontData(8, &nSpCodePer, 0);
    t->SetCaretFontData(0, f.Text(14).GetString(), 0);
    const int32_t nJustified = f.Int(15);
    t->SetJustified(nJustified);
    const int32_t nFitWidth = f.Int(16), nFitHeight = f.Int(17);
    t->SetFittingWidth(nFitWidth);
    t->SetFittingHeight(nFitHeight);
    const int32_t nFitting = f.Int(18);
    t->SetFittingMode(nFitting);
    if (nFitting == 2) t->SetFittingMode(3);
    t->SetFittingMaxCharWidth(f.Int(19));
    t->SetFittingMinCharWidth(f.Int(20));
    CDrawChar* c = t->GetCaretDrawChar();
    const int64_t nCaretSpace = c->GetSpace();
    t->SetFittingMaxSpace(ClampInt(f.Int(21) - nCaretSpace));
    t->SetFittingMinSpace(ClampInt(f.Int(22) - nCaretSpace));
    SetAntiFactor(t, f.Int(23));
    t->SetAspectMode(f.Int(24));
    int32_t nIndex = 25;
    qvo.SetStyleQVO2(t->GetCaretDrawInfo(), strLine, nIndex);

    // The layout placed a text by the top of its descent, a quarter of it
    // for fonts other than Shift_JIS.
    c->RenewTextMetric();
    const TEXTMETRICW tm = c->GetTextMetric();
    const LONG nDescent = tm.tmCharSet == kShiftJisCharset ? tm.tmDescent : tm.tmDescent / 4;
    if (nDir == 0) t->SetBasePos(t->GetBasePosX(), t->GetBasePosY() - nDescent);
    else if (nDir == 1) t->SetBasePos(t->GetBasePosX() + nDescent, t->GetBasePosY());

    // The layout gave the box's left or top; the base stands at the
    // justification's anchor within the fitting box.
    if (nDir == 0) {
        if (nJustified == 1) t->SetBasePos(t->GetBasePosX() + nFitWidth, t->GetBasePosY());
        else if (nJustified == 2) t->SetBasePos(t->GetBasePosX() + nFitWidth / 2, t->GetBasePosY());
    } else {
        if (nJustified == 1) t->SetBasePos(t->GetBasePosX(), t->GetBasePosY() + nFitHeight);
        else if (nJustified == 2) t->SetBasePos(t->GetBasePosX(), t->GetBasePosY() + nFitHeight / 2);
    }

    if (t->GetFittingMode() != 0) {
        if (nDir == 0 && nFitWidth == 0) t->SetFittingWidth(1);
        if (nDir == 1 && nFitHeight == 0) t->SetFittingHeight(1);
    }
    t->AddText(f.Text(4).GetString());
}

// The figure kinds; answers the position of the tail (counted from 1).
int64_t LayFigure(CCptDrawObject* pObject, int32_t nCode, const CLayFields& l)
{
    const CQvo2Fields& f = l.f;
    if (nCode >= 303 && nCode <= 312) pObject->SetFillMode(nCode % 2 == 0 ? 1 : 0);
    switch (nCode) {
    case 301: {
        auto* p = static_cast<CCptDrawLine*>(pObject);
        p->SetPoint1X(l.X(4));
        p->SetPoint1Y(l.Y(5));
        p->SetPoint2X(l.X(6));
        p->SetPoint2Y(l.Y(7));
        return 9;
    }
    case 302: case 311: case 312: {
        auto* p = static_cast<CCptDrawPoly*>(pObject);
        const int32_t nCount = f.Int(4);
        // Points the line lacks read (0, 0), but no more are added than
        // the line has fields: a count alone allocates nothing.
        const int64_t nAdd = std::min<int64_t>(nCount, f.Count());
        for (int64_t i = 0; i < nAdd; ++i) p->Add({l.X(5 + 2 * i), l.Y(6 + 2 * i)});
        return 2 * int64_t(std::max(nCount, 0)) + 6;
    }
    default: break;
    }
    auto* p = static_cast<CCptDrawBox*>(pObject);
    p->SetLeft(l.X(4));
    p->SetTop(l.Y(5));
    p->SetRight(l.X(6));
    p->SetBottom(l.Y(7));
    if (nCode == 305 || nCode == 306) {
        auto* r = static_cast<CCptDrawRect*>(p);
        r->SetVertexType(1);
        r->SetRadiusX(f.Int(8));
        r->SetRadiusY(f.Int(9));
        return 11;
    }
    if (nCode == 309 || nCode == 310) {
        auto* e = static_cast<CCptDrawEllipse*>(p);
        e->SetSector(1);
        e->SetDegStart(f.Int(8));
        e->SetDegEnd(f.Int(9));
        return 11;
    }
    return 9;
}

void LayAnime(CCptDrawAnime* p, const CLayFields& l, const CString& strPath, int32_t nWaitMode, int32_t nWaitMode2)
{
    const CQvo2Fields& f = l.f;
    p->SetFilePath(strPath);
    p->SetSceneCnt(f.Int(6));
    const int32_t nWidth = LessOne(f.Int(7)), nHeight = LessOne(f.Int(8));
    p->SetAnimeBaseWidth(nWidth);
    p->SetAnimeWidth(nWidth);
    p->SetAnimeBaseHeight(nHeight);
    p->SetAnimeHeight(nHeight);
    p->SetAnimeX(l.X(9));
    p->SetAnimeY(l.Y(10));
    p->SetCompsMode(f.Int(12));
    p->SetStartNo(f.Int(13));
    p->SetLoopCnt(f.Int(14));
    p->SetStartWait(f.Int(15));
    // The layout counted the wait in the unit of the start-wait modes in
    // force now being 2 (frames of a field-rate clock).
    int64_t nWait = f.Int(16);
    if (nWaitMode2 == 1 || nWaitMode2 == 3) nWait *= 4;
    else if (nWaitMode == 0 && nWaitMode2 == 0) nWait *= 2;
    p->SetAnimeWait(ClampInt(nWait));
}

void LaySlide(CCptDrawSlide* p, int32_t nCode, const CLayFields& l)
{
    const CQvo2Fields& f = l.f;
    int i = kFirst;
    if (nCode == 501) {
        p->SetSlideMode(f.Int(5));
        p->SetDir(f.Int(6));
        p->SetSpeedDelay(f.Int(7));
        p->SetSpeedMode(f.Int(8));
        p->SetStartDelay(f.Int(9));
        i = 10;
    }
    p->SetDstBank(f.Int(i));
    p->SetDstX(l.X(i + 1));
    p->SetDstY(l.Y(i + 2));
    p->SetSrcWidth(f.Int(i + 3));
    p->SetSrcHeight(f.Int(i + 4));
    p->SetSrcBank(f.Int(i + 5));
    p->SetSrcX(f.Int(i + 6));
    p->SetSrcY(f.Int(i + 7));
    if (nCode == 501) {
        const uint32_t nClear = f.Hex(18);
        p->SetClearColorK(int(nClear >> 24));
        p->SetClearColorR(int((nClear >> 16) & 0xFF));
        p->SetClearColorG(int((nClear >> 8) & 0xFF));
        p->SetClearColorB(int(nClear & 0xFF));
        p->SetSize(f.Int(19));
        if (f.Int(5) < 0) p->SetSlideFlag(1);
    }
}

} // namespace

CCptDrawObject* CQvoFile::LayItemToQvoItem(CString& strLine, int32_t nOffsetX, int32_t nOffsetY, int32_t& nMarker)
{
    const CQvo2Fields f(strLine);
    const int32_t nCode = f.Int(kCode);
    nMarker = f.Int(kMarker);
    std::unique_ptr<CCptDrawObject> pObject = NewLayObject(nCode);
    if (!pObject) return nullptr;
    pObject->SetWnd(m_hWnd);
    const CLayFields l{f, double(nOffsetX), double(nOffsetY)};

    if (nCode == 101) {
        auto* p = static_cast<CCptDrawPicture*>(pObject.get());
        const CString strPath = RelativeToAbsolutePath(f.Text(kFirst));
        if (CDrawInfo::GetEcoMode()) {
            p->SetFilePathOnly(strPath);
            p->SetFilePathID(CString());
        } else {
            p->SetFilePath(strPath, CString(), 0);
        }
        p->SetPicX(l.X(5));
        p->SetPicY(l.Y(6));
        p->SetPicWidth(LessOne(f.Int(7)));
        p->SetPicHeight(LessOne(f.Int(8)));
        p->SetCopyMode(f.Int(9));
        const LONG nFitBase = FitAnchor(f.Int(10));
        const LONG nFitMode = f.Int(11) == 0 ? 5 : 0;
        p->SetDefFitBase(nFitBase);
        p->SetDefFitMode(nFitMode);
        p->SetPaintMode(f.Int(12));
        _KWK_BRUSH face;
        CDrawInfo::InitBrush(&face, 0);
        face.nKind = 0;
        face.nColorCnt = 1;
        PutColor(face.color[0], f.Hex(13));
        face.color[0].nPos = 0;
        p->SetFace(&face);
        p->Fit(nFitMode, nFitBase);
    } else if (nCode == 201) {
        LayText(static_cast<CCptDrawText*>(pObject.get()), l, strLine, *this);
    } else if (nCode >= 301 && nCode <= 312) {
        const int64_t nTail = LayFigure(pObject.get(), nCode, l);
        pObject->SetPenSize(f.Int(nTail - 1));
        pObject->SetPenType(f.Int(nTail));
        SetAntiFactor(pObject.get(), f.Int(nTail + 1));
        // A tail pushed past any line's reach reads an empty block.
        int32_t nIndex = int32_t(std::min<int64_t>(nTail + 1, f.Count()));
        SetStyleQVO2(pObject.get(), strLine, nIndex);
    } else if (nCode == 401) {
        LayAnime(static_cast<CCptDrawAnime*>(pObject.get()), l, RelativeToAbsolutePath(f.Text(kFirst)),
                 m_nAnimeStartWaitMode, m_nAnimeStartWaitMode2);
    } else {
        LaySlide(static_cast<CCptDrawSlide*>(pObject.get()), nCode, l);
    }
    pObject->Create();
    return pObject.release();
}

int32_t CQvoFile::LoadLay(const char16_t* pszPath, CLayerCtrl* pDocument)
{
    if (!pDocument) return 0;
    CFile file;
    if (!FileOpen(&file, pszPath, CFile::modeRead | CFile::shareDenyWrite)) return 0;
    const int32_t nResult = LoadLay(&file, pDocument);
    file.Close();
    return nResult;
}

namespace {

// The section being read.
struct CLaySection {
    int32_t nGroup = 0, nItem = 0;
    int32_t nColumns = 1, nRows = 1, nStepX = 0, nStepY = 0;
    std::unique_ptr<CCptDrawGroup> pGroup;
};

// A section's group joins the layer when it has members.
void FinishGroup(CLaySection& s, CLayer* pLayer)
{
    if (!s.pGroup) return;
    if (s.pGroup->GetObjectCnt() > 0 && pLayer) {
        pLayer->AddObject(s.pGroup.get());
        CCptDrawGroup* p = s.pGroup.release();
        p->Create();
    }
    s.pGroup.reset();
}

// The objects a whole layout file makes, and whether it holds a key line.
// Counted as the import builds: every cell's copy of a known item (a grid
// beyond the tile bound is one cell) and the tile group of a tiled one.
struct CLayCount {
    int64_t nObjects = 0;
    bool bKeyLine = false;
};

CLayCount CountLayObjects(CFile* pFile)
{
    CLayCount count;
    int64_t nColumns = 1, nRows = 1;
    CStringA strBytes;
    while (CQvoFile::ReadRawLineA(strBytes, pFile)) {
        const CString strLine(kw::Cp932ToUtf16(strBytes.str()));
        int n = 0;
        const CLayLine kind = LayLineOf(strLine, n);
        if (kind != CLayLine::kOther && kind != CLayLine::kItem) count.bKeyLine = true;
        switch (kind) {
        case CLayLine::kGroup: nColumns = nRows = 1; break;
        case CLayLine::kColumns: nColumns = std::max(CQvoFile::CnvInt(KeyValue(strLine, n), 0), 1); break;
        case CLayLine::kRows: nRows = std::max(CQvoFile::CnvInt(KeyValue(strLine, n), 0), 1); break;
        case CLayLine::kItem:
            if (IsLayCode(CQvo2Fields(strLine).Int(kCode))) {
                const int64_t nCells = nColumns * nRows > kMaxTileCells ? 1 : nColumns * nRows;
                count.nObjects += nCells + (nCells >= 2 ? 1 : 0);
            }
            break;
        default: break;
        }
    }
    return count;
}

} // namespace

int32_t CQvoFile::LoadLay(CFile* pFile, CLayerCtrl* pDocument)
{
    if (!pFile || !pDocument) return 0;
    SetUTF8Flag(0);
    try {
        const CLayCount count = CountLayObjects(pFile);
        if (!count.bKeyLine || count.nObjects > kw::limits::kLayObjectsMax) {
            m_strErrMsg = kw::qvo::kErrFormat;
            if (count.bKeyLine)
                AddEngineLog(1, 0, u"CQvoFile", u"%s %s: %lld objects, more than %lld", kw::qvo::kErrFormat,
                             pFile->GetFilePath().GetString(), static_cast<long long>(count.nObjects),
                             static_cast<long long>(kw::limits::kLayObjectsMax));
            return 0;
        }
        pFile->SeekToBegin();
        CreateLayerCtrl(pDocument, 1);
        CLayer* pLayer = pDocument->GetLayer(0);
        CLaySection s;
        CString strLine;
        CStringA strBytes;
        const auto item = [&] {
            s.nItem = s.nItem == INT_MAX ? INT_MAX : s.nItem + 1;
            s.nColumns = std::max(s.nColumns, 1);
            s.nRows = std::max(s.nRows, 1);
            int32_t nColumns = s.nColumns, nRows = s.nRows;
            if (int64_t(nColumns) * nRows > kMaxTileCells) {
                AddEngineLog(1, 0, u"CQvoFile", u"%s: a tile of %d x %d cells placed once, line: %s",
                             pFile->GetFilePath().GetString(), nColumns, nRows, strLine.GetString());
                nColumns = nRows = 1;
            }
            std::unique_ptr<CCptDrawGroup> pTile;
            if (int64_t(nColumns) * nRows >= 2) {
                pTile.reset(static_cast<CCptDrawGroup*>(pDocument->NewObjectSimple(10)));
                if (pTile) {
                    pTile->SetWnd(m_hWnd);
                    CString strName;
                    strName.Format(u"Lay[%d][%d]", s.nGroup, s.nItem);
                    pTile->SetTagName(strName);
                }
            }
            const bool bTiled = int64_t(nColumns) * nRows >= 2;
            for (int32_t r = 0; r < nRows; ++r) {
                for (int32_t c = 0; c < nColumns; ++c) {
                    int32_t nMarker = 0;
                    std::unique_ptr<CCptDrawObject> pObject(LayItemToQvoItem(
                        strLine, ClampInt(int64_t(c) * s.nStepX), ClampInt(int64_t(r) * s.nStepY), nMarker));
                    if (!pObject) continue;
                    CString strName;
                    if (bTiled) strName.Format(u"Lay[%d][%d][%d]", s.nGroup, s.nItem, (c + 1) * (r + 1));
                    else strName.Format(u"Lay[%d][%d]", s.nGroup, s.nItem);
                    pObject->SetTagName(strName + MarkerSuffix(nMarker));
                    if (!s.pGroup || !pLayer) continue;
                    const LONG nKind = pObject->GetType();
                    if (nKind == kSlideKind) {
                        if (static_cast<CCptDrawSlide*>(pObject.get())->GetSlideFlag() == 0)
                            pLayer->AddInSlide(pObject.get(), 0);
                        else
                            pLayer->AddOutSlide(pObject.get(), 0);
                    } else if (nKind == kAnimeKind) {
                        pLayer->AddAnime(pObject.get());
                    } else if (pTile) {
                        pTile->AddGroup(pObject.get());
                    } else {
                        s.pGroup->AddGroup(pObject.get());
                    }
                    pObject.release();
                }
            }
            if (pTile && s.pGroup && pTile->GetObjectCnt() > 0) {
                s.pGroup->AddGroup(pTile.get());
                pTile.release();
            }
        };
        while (ReadRawLineA(strBytes, pFile)) {
            strLine = CString(kw::Cp932ToUtf16(strBytes.str()));
            int n = 0;
            const CLayLine kind = LayLineOf(strLine, n);
            if (kind == CLayLine::kTitle) {
                pDocument->SetTitle(KeyValue(strLine, n));
            } else if (kind == CLayLine::kGroup) {
                FinishGroup(s, pLayer);
                const CString strValue = KeyValue(strLine, n);
                const int32_t nGroup = s.nGroup == INT_MAX ? INT_MAX : s.nGroup + 1;
                s = CLaySection{};
                s.nGroup = nGroup;
                s.pGroup.reset(static_cast<CCptDrawGroup*>(pDocument->NewObjectSimple(10)));
                if (s.pGroup) {
                    s.pGroup->SetWnd(m_hWnd);
                    s.pGroup->SetTagName(CQvo2Fields(strValue).Text(1));
                }
            } else if (kind == CLayLine::kColumns) {
                s.nColumns = CnvInt(KeyValue(strLine, n), 0);
            } else if (kind == CLayLine::kRows) {
                s.nRows = CnvInt(KeyValue(strLine, n), 0);
            } else if (kind == CLayLine::kStepX) {
                s.nStepX = CnvInt(KeyValue(strLine, n), 0);
            } else if (kind == CLayLine::kStepY) {
                s.nStepY = CnvInt(KeyValue(strLine, n), 0);
            } else if (kind == CLayLine::kItem) {
                item();
            }
        }
        FinishGroup(s, pLayer);
        pDocument->SetInvalidate(1);
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}
