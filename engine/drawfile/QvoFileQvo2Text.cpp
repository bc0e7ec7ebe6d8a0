// QVO2 texts, styles and fills: the text fields of a text record, the
// 34-field style block (face, edge, shadow, colour mix) and the 9-field
// fill block, as the current attribute records hold them.
//
// Fields are taken as read; a block or a text record cut short by its line
// reads 0 and empty texts for what is missing, and a picture path is cut
// to what the brush holds.

#include "engine/drawfile/QvoFile.h"
#include "engine/drawfile/QvoFileLines.h"
#include "engine/drawfile/QvoFileQvo2Fields.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <utility>

#include "engine/objects/CptDrawText.h"
#include "engine/objects/DrawInfo.h"
#include "engine/primitives/DrawChar.h"

using kw::qvo::CQvo2Fields;
using kw::qvo::PutColor;
using kw::qvo::SetAntiFactor;

namespace {

constexpr BYTE kShiftJisCharset = 128;
// The brush holds 260 characters of its path with the terminator.
constexpr size_t kBrushPath = 260;


// The fill block after field i; i is left on its last field.
void ReadFill(_KWK_BRUSH* p, const CQvo2Fields& f, int64_t& i)
{
    const int32_t nKind = f.Int(++i);
    const uint32_t nSingle = f.Hex(++i);
    const int32_t nDir = f.Int(++i);
    i += 2;
    const uint32_t nFirst = f.Hex(++i);
    const uint32_t nSecond = f.Hex(++i);
    const int32_t nMode = f.Int(++i);
    const CString& strPath = f.Text(++i);

    p->nGradMode = nDir;
    p->nTextureType = nMode;
    kw::qvo::PutField(p->szTextureFile, std::min(kBrushPath, std::size(p->szTextureFile)), strPath);
    p->nTextureHsbH = p->nTextureHsbS = p->nTextureHsbB = 0;
    p->nTextureKey = 0;
    if (nKind == 0) {
        p->nKind = 0;
        p->nColorCnt = 1;
        PutColor(p->color[0], nSingle);
        return;
    }
    p->nKind = nKind == 1 ? 0 : 1;
    p->nColorCnt = 2;
    const bool bSwap = nDir == 3;
    PutColor(p->color[0], bSwap ? nSecond : nFirst);
    p->color[0].nPos = 0;
    PutColor(p->color[1], bSwap ? nFirst : nSecond);
    p->color[1].nPos = 100;
}

int32_t ClampIndex(int64_t i)
{
    return int32_t(std::clamp<int64_t>(i, INT_MIN, INT_MAX));
}

} // namespace

void CQvoFile::SetFillQVO2(_KWK_BRUSH* pBrush, CString& strLine, int32_t& nIndex)
{
    const CQvo2Fields f(strLine);
    int64_t i = nIndex;
    ReadFill(pBrush, f, i);
    nIndex = ClampIndex(i);
}

int32_t CQvoFile::SetStyleQVO2(CDrawInfo* pInfo, CString& strLine, int32_t& nIndex)
{
    const CQvo2Fields f(strLine);
    int64_t i = nIndex;
    _KWK_BRUSH face;
    CDrawInfo::InitBrush(&face, 0);
    _KWK_DECORATE edge, shadow;
    CDrawInfo::InitDecorate(&edge);
    CDrawInfo::InitDecorate(&shadow);

    ReadFill(&face, f, i);

    edge.nKind = 1;
    edge.nType = f.Int(++i);
    edge.nSizeX = ChangeSize(f.Int(++i));
    edge.nSizeY = ChangeSize(f.Int(++i));
    ReadFill(&edge.brush, f, i);

    // QVO2 gave a shadow as an offset along both axes; the current shadow
    // is a distance at an angle, here the diagonal down and to the right.
    shadow.nKind = 2;
    shadow.nType = f.Int(++i);
    const int32_t nOffset = ChangeSize(f.Int(++i));
    shadow.nSizeY = ChangeSize(f.Int(++i));
    pInfo->SetColorMix(f.Int(++i));
    shadow.nSizeOption = 135;
    shadow.nSizeX = RoundHalfAway(nOffset * 1.41421356237);
    ReadFill(&shadow.brush, f, i);

    pInfo->SetFace(&face);
    int nSlot = 0;
    if (edge.nSizeX != 0) pInfo->SetDecorate(&edge, nSlot++);
    if (shadow.nSizeX != 0) pInfo->SetDecorate(&shadow, nSlot++);
    nIndex = ClampIndex(i);
    return 1;
}

int32_t CQvoFile::QVO2CharToQVO3Text(CCptDrawText* t, CString& strLine)
{
    const CQvo2Fields f(strLine);
    const CString strText = f.Text(31);
    t->SetTextDrawMode(1);
    t->SetLastSpaceMode(1);
    t->SetCompositeType(0);
    t->SetCompositeCompare(1);

    t->SetBasePos(ChangePointX(f.Int(32)), ChangePointY(f.Int(33)));
    t->SetCaretFontSize(f.Int(34), 0);
    const double dWidthPer = f.Int(35);
    t->SetCaretFontData(3, &dWidthPer, 0);
    const LONG nSpace = f.Int(36);
    t->SetCaretFontData(7, &nSpace, 0);
    t->SetDir(f.Int(37));
    const int nItalic = f.Int(38);
    t->SetCaretFontData(6, &nItalic, 0);
    const int nBold = f.Int(39);
    t->SetCaretFontData(5, &nBold, 0);
    const LONG nSpCodePer = f.Int(40);
    t->SetCaretFontData(8, &nSpCodePer, 0);
    t->SetCaretFontData(0, f.Text(41).GetString(), 0);
    t->SetJustified(f.Int(42));
    t->SetFittingWidth(ChangeSizeX(f.Int(43)));
    t->SetFittingHeight(ChangeSizeY(f.Int(44)));
    const int32_t nFitting = f.Int(45);
    t->SetFittingMode(nFitting == 2 ? 3 : nFitting);
    t->SetFittingMaxCharWidth(f.Int(46));
    t->SetFittingMinCharWidth(f.Int(47));
    t->SetFittingMaxSpace(ChangeSize(f.Int(48)));
    t->SetFittingMinSpace(ChangeSize(f.Int(49)));
    SetAntiFactor(t, f.Int(50));
    t->SetAspectMode(f.Int(51));

    const LONG nDir = t->GetDir();
    // QVO2 placed a text of a Western font by the top of its descent; the
    // current base line sits the descent further along.
    CDrawChar* c = t->GetCaretDrawChar();
    c->RenewTextMetric();
    const TEXTMETRICW tm = c->GetTextMetric();
    if (tm.tmCharSet != kShiftJisCharset) {
        if (nDir == 0) t->SetBasePos(t->GetBasePosX(), t->GetBasePosY() + tm.tmDescent);
        else if (nDir == 1) t->SetBasePos(t->GetBasePosX() - tm.tmDescent, t->GetBasePosY());
    }

    // The base moves to the anchor its justification names.
    const LONG nJustified = f.Int(42);
    if (nJustified == 1 || nJustified == 2) {
        if (nDir == 0) {
            const LONG w = t->GetFittingWidth();
            t->SetBasePos(t->GetBasePosX() + (nJustified == 1 ? w : w / 2), t->GetBasePosY());
        } else {
            const LONG h = t->GetFittingHeight();
            t->SetBasePos(t->GetBasePosX(), t->GetBasePosY() + (nJustified == 1 ? h : h / 2));
        }
    }

    if (IsChanging() && m_nChangeMode != 1) {
        const bool bToWide = m_nVideoMode != 0 && m_nOldVideoMode == 0;
        const bool bToNarrow = m_nVideoMode == 0 && m_nOldVideoMode != 0;
        m_nAspectKept = 0;
        if (bToWide) {
            if (t->GetAspectMode() == 0) t->SetAspectMode(1);
            else m_nAspectKept = 1;
        }
        if (bToNarrow) {
            if (t->GetAspectMode() == 1) t->SetAspectMode(0);
            else m_nAspectKept = 1;
        }

        auto setSpace = [t](int n) {
            const LONG nValue = n;
            t->SetCaretFontData(7, &nValue, 0);
        };
        if (nDir == 1 && m_nAspectKept) {
            t->SetCaretFontSize(RoundHalfAway(ChangeSizeX(t->GetCaretFontSize())), 0);
            setSpace(RoundHalfAway(ChangeSizeY(double(t->GetCaretFontSpace()))));
        } else {
            t->SetCaretFontSize(RoundHalfAway(ChangeSizeY(t->GetCaretFontSize())), 0);
            if (nDir == 0 && m_nAspectKept) {
                // The width percentage makes up for the aspect mode that
                // could not follow the canvas; the spacing is scaled once,
                // vertically, like the font size it goes with.
                double dPer = t->GetCaretFontWidthPer();
                if (dPer == 0) dPer = 100;
                if (bToWide) dPer = RoundHalfAway(dPer / 1.125);
                else if (bToNarrow) dPer = RoundHalfAway(dPer * 1.125);
                t->SetCaretFontData(3, &dPer, 0);
                setSpace(RoundHalfAway(ChangeSizeY(double(t->GetCaretFontSpace()))));
            } else if (nDir == 0) {
                setSpace(RoundHalfAway(ChangeSizeX(double(t->GetCaretFontSpace()))));
            } else if (nDir == 1) {
                setSpace(RoundHalfAway(ChangeSizeY(double(t->GetCaretFontSpace()))));
            }
        }
    }

    if (t->GetFittingMode() != 0) {
        if (nDir == 0 && t->GetFittingWidth() == 0) t->SetFittingWidth(1);
        if (nDir == 1 && t->GetFittingHeight() == 0) t->SetFittingHeight(1);
    }

    int32_t nIndex = 52;
    SetStyleQVO2(t->GetCaretDrawInfo(), strLine, nIndex);
    t->SetColorMix(t->GetCaretDrawInfo()->GetColorMix());
    t->AddText(strText);
    return 1;
}
