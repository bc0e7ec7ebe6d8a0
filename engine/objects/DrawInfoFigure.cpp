// Turning an attribute record into the settings of the figure primitive:
// pen and whole filter, body fill, decorations, and the brush and filter
// records into fill maps and draw filters.

#include "engine/objects/DrawInfo.h"

#include "engine/primitives/DrawGraph2.h"
#include "engine/primitives/KWDecorate.h"
#include "engine/primitives/KWDrawFilter.h"
#include "engine/primitives/KWFillMap.h"
#include "engine/scenestore/CashCollection.h"

#include <cstring>
#include <string>

namespace {

DWORD PackColor(const BYTE* p) { return DWORD(p[0]) << 24 | DWORD(p[1]) << 16 | DWORD(p[2]) << 8 | p[3]; }

DWORD PackStop(const _KWK_COLOR_STOP& s) { return DWORD(s.a) << 24 | DWORD(s.r) << 16 | DWORD(s.g) << 8 | s.b; }

DWORD WithAlpha(DWORD dw, BYTE a) { return (dw & 0x00FFFFFF) | DWORD(a) << 24; }

// Callers keep the counts within 1..16; a record from elsewhere that does
// not is read only as far as its arrays go.
int StopCount(int32_t n) { return n < 0 ? 0 : (n > 16 ? 16 : n); }

void NormaliseStops(_KWK_BRUSH* p)
{
    const int nColor = StopCount(p->nColorCnt);
    if (nColor > 0) {
        p->color[0].nPos = 0;
        p->color[nColor - 1].nPos = 100;
    }
    const int nKey = StopCount(p->nKeyCnt);
    if (nKey > 0) {
        p->key[0].nPos = 0;
        p->key[nKey - 1].nPos = 100;
    }
}

// The texture's path: its cache copy when it has one. A cache that has
// forgotten the id gets the file again and the brush the new id.
CString TexturePath(_KWK_BRUSH* p)
{
    const CString strFile(p->szTextureFile, int(std::char_traits<char16_t>::length(p->szTextureFile)));
    if (p->szCashName[0] == 0) return strFile;
    CCashCollection* pCash = CDrawInfo::GetCashCollection();
    const CString strId(p->szCashName, int(std::char_traits<char16_t>::length(p->szCashName)));
    if (pCash->Search(strId) >= 0) return pCash->GetCashFullPath(strId);
    pCash->Lock();
    const CString strNew = pCash->AppendFileNL(strFile);
    pCash->Unlock();
    const int nLen = strNew.GetLength() < 34 ? strNew.GetLength() : 34;
    std::memset(p->szCashName, 0, sizeof p->szCashName);
    std::memcpy(p->szCashName, strNew.GetString(), size_t(nLen) * sizeof(char16_t));
    if (strNew.IsEmpty()) return strFile;
    const CString strPath = pCash->GetCashFullPath(strNew);
    return strPath.IsEmpty() ? strFile : strPath;
}

// One brush into either the base or the layered half of a fill map.
template <bool Layered>
void ConvertBrush(CKWFillMap* m, _KWK_BRUSH* p)
{
    const int nColor = StopCount(p->nColorCnt);
    const int nKey = StopCount(p->nKeyCnt);
    auto solid = [&](DWORD dw) {
        if constexpr (Layered) m->SetLayeredSolidMap(dw);
        else m->SetSolidMap(dw);
    };
    auto grad = [&](int nPattern, int nMode, int nX, int nY) {
        if constexpr (Layered) {
            m->SetLayeredGradMap(nPattern, nMode, nX, nY);
            m->LayeredGradRemoveAll();
        } else {
            m->SetGradMap(nPattern, nMode, nX, nY);
            m->GradRemoveAll();
        }
    };
    auto gradAdd = [&](DWORD dw, BYTE nPos) {
        if constexpr (Layered) m->LayeredGradAdd(dw, nPos);
        else m->GradAdd(dw, nPos);
    };
    switch (p->nKind) {
    case 0:
        if (nColor == 1) {
            solid(PackStop(p->color[0]));
            break;
        }
        grad(p->nGradPattern, p->nGradMode, p->nGradXper, p->nGradYper);
        for (int i = 0; i < nColor; ++i) gradAdd(PackStop(p->color[i]), p->color[i].nPos);
        break;
    case 1: {
        const CString strPath = TexturePath(p);
        if constexpr (Layered)
            m->SetLayeredTextMap(p->nTextureType, strPath.GetString(), p->nTextureHsbH, p->nTextureHsbS,
                                 p->nTextureHsbB, p->nTextureKey);
        else
            m->SetTextMap(p->nTextureType, strPath.GetString(), p->nTextureHsbH, p->nTextureHsbS, p->nTextureHsbB,
                          p->nTextureKey);
        break;
    }
    case 2:
        if (nColor == 1 && nKey == 1) {
            solid(WithAlpha(PackStop(p->color[0]), p->key[0].nKey));
        } else if (nKey == 1) {
            grad(p->nGradPattern, p->nGradMode, p->nGradXper, p->nGradYper);
            for (int i = 0; i < nColor; ++i) gradAdd(WithAlpha(PackStop(p->color[i]), p->key[0].nKey), p->color[i].nPos);
        } else if (nColor == 1) {
            grad(p->nKeyPattern, p->nKeyMode, p->nKeyXper, p->nKeyYper);
            for (int i = 0; i < nKey; ++i) gradAdd(WithAlpha(PackStop(p->color[0]), p->key[i].nKey), p->key[i].nPos);
        } else {
            const bool bFollow = p->nKeyPattern == -1;
            const int nKP = bFollow ? p->nGradPattern : p->nKeyPattern;
            const int nKM = bFollow ? p->nGradMode : p->nKeyMode;
            const int nKX = bFollow ? p->nGradXper : p->nKeyXper;
            const int nKY = bFollow ? p->nGradYper : p->nKeyYper;
            if constexpr (Layered) {
                m->SetLayeredKeyGradMap(p->nGradPattern, p->nGradMode, p->nGradXper, p->nGradYper, nKP, nKM, nKX, nKY);
                m->LayeredGradRemoveAll();
                m->LayeredKeyRemoveAll();
                for (int i = 0; i < nColor; ++i) m->LayeredGradAdd(PackStop(p->color[i]), p->color[i].nPos);
                for (int i = 0; i < nKey; ++i) m->LayeredKeyAdd(p->key[i].nKey, p->key[i].nPos);
            } else {
                m->SetKeyGradMap(p->nGradPattern, p->nGradMode, p->nGradXper, p->nGradYper, nKP, nKM, nKX, nKY);
                m->GradRemoveAll();
                m->KeyRemoveAll();
                for (int i = 0; i < nColor; ++i) m->GradAdd(PackStop(p->color[i]), p->color[i].nPos);
                for (int i = 0; i < nKey; ++i) m->KeyAdd(p->key[i].nKey, p->key[i].nPos);
            }
        }
        break;
    case 3:
        solid(PackColor(p->solid));
        break;
    default:
        break;
    }
}

} // namespace

void CDrawInfo::SetFillMap(CKWFillMap* pMap, _KWK_BRUSH* pBrush, int nLayered, _KWK_BRUSH* pLayered)
{
    NormaliseStops(pBrush);
    ConvertBrush<false>(pMap, pBrush);
    if (nLayered && pLayered) {
        NormaliseStops(pLayered);
        pMap->SetEnableLayered(nLayered);
        ConvertBrush<true>(pMap, pLayered);
    }
}

void CDrawInfo::SetDrawFilter(CKWDrawFilter* pFilter, const _KWK_FILTER* pRecord, int nDivisor)
{
    for (int s = 0; s < 5; ++s) {
        const _KWK_FILTER_DATA& d = pRecord->data[s];
        pFilter->m_nKind[s] = int32_t(d.nKind);
        for (int i = 0; i < 5; ++i) {
            pFilter->m_nParam[s][i] = d.nParam[i];
            pFilter->m_dValue[s][i] = d.dParam[i];
        }
        pFilter->m_dwColor[s][0] = PackColor(d.color1);
        pFilter->m_dwColor[s][1] = PackColor(d.color2);
        if (nDivisor != 0 && (d.nKind == 1 || d.nKind == 3 || d.nKind == 4)) {
            pFilter->m_nParam[s][0] /= nDivisor;
            pFilter->m_nParam[s][1] /= nDivisor;
        }
    }
}

void CDrawInfo::SetDG2Base(CDrawGraph2* pDG2, int nDraftMode)
{
    const int d = nDraftMode <= 0 ? 1 : nDraftMode;
    pDG2->SetWholeGrayMode(1);
    pDG2->SetFillMode(m_nFillMode);
    pDG2->SetPenStyle(m_nPenStyle);
    pDG2->SetPenType(m_nPenType);
    pDG2->SetPenJoint(m_nPenJoint);
    pDG2->SetColorMix(m_nColorMix);
    pDG2->SetPenSize(m_nPenSize / d);
    pDG2->SetPenDashSize(m_nPenDashSize / d);
    pDG2->SetPenSpaceSize(m_nPenSpaceSize / d);
    pDG2->SetAntiScale(GetAntiByte());
    pDG2->SetGradDrawMode(m_nGradDrawMode);
    pDG2->SetRotateAngle(m_dRotationAngle);
    CKWDrawFilter filter;
    SetDrawFilter(&filter, &m_FilterAll, nDraftMode);
    // Setting the filter marks the figure changed.
    pDG2->SetFilter(filter);
}

void CDrawInfo::SetDG2Body(CDrawGraph2* pDG2, int nDraftMode)
{
    CKWFillMap map;
    SetFillMap(&map, &m_Face, m_nEnableLayered, &m_LayeredFace);
    CKWDrawFilter filter;
    SetDrawFilter(&filter, &m_FilterFace, nDraftMode);
    map.SetFilter(filter);
    // Takes the figure's grad draw mode and marks it changed.
    pDG2->SetBodyFillMap(map);
    pDG2->SetBodySort(m_nFaceSort);
}

void CDrawInfo::SetDG2Decorate(CDrawGraph2* pDG2, int nClip, int nDraftMode)
{
    pDG2->DecorateRemoveAll();
    const int d = nDraftMode <= 0 ? 1 : nDraftMode;
    for (int k = 0; k < DecorateMax; ++k) {
        _KWK_DECORATE& deco = m_Decorate[k];
        CKWFillMap map;
        SetFillMap(&map, &deco.brush, 0, nullptr);
        CKWDrawFilter filter;
        SetDrawFilter(&filter, &m_FilterDecorate[k], nDraftMode);
        map.SetFilter(filter);
        auto finish = [&](CKWDecorate& target) {
            target.SetFillMap(&map);
            target.SetSort(deco.nSort);
            target.SetSrc(deco.nSrc);
        };
        switch (deco.nKind) {
        case 1: {
            // Decoration type -> (edge type, option).
            static constexpr int s_edgeForms[5][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {1, 2}};
            const int nForm = deco.nType >= 1 && deco.nType <= 4 ? deco.nType : 0;
            CKWEdge edge;
            edge.SetEdge(s_edgeForms[nForm][0], deco.nSizeX / d, (deco.nSizeOption ? deco.nSizeY : deco.nSizeX) / d,
                         s_edgeForms[nForm][1]);
            finish(edge);
            pDG2->DecorateAdd(edge);
            break;
        }
        case 2: {
            CKWShadow shadow;
            shadow.SetShadow(deco.nType, deco.nSizeOption, deco.nSizeX / d, deco.nSizeY / d, 0);
            finish(shadow);
            pDG2->DecorateAdd(shadow);
            break;
        }
        case 3: {
            CKWBoard board;
            board.SetBoard(deco.nSizeX / d, deco.nSizeY / d, deco.nRound, deco.nOffsetX / d, deco.nOffsetY / d, nClip);
            finish(board);
            pDG2->DecorateAdd(board);
            break;
        }
        default:
            break;
        }
    }
}
