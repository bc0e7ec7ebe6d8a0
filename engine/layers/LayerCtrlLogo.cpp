// Operations on every logo of the caption: numbering and sample images,
// the data of the n-th logo, counting, making sizes, key areas or places
// agree, and the edge width. Only the ordinary object lists are walked
// (groups entered at their place); logos of slide and anime lists are the
// pieces' own business.
#include "engine/layers/LayerCtrl.h"

#include <algorithm>
#include <cmath>

#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawLogo.h"

namespace {

// The type code alone decides, and it is tested before the static_cast. Null gives null, so the
// walks below pass over empty list entries without a test of their own.
CCptDrawGroup* AsAnyGroup(CCptDrawObject* p)
{
    return p && p->GetType() == 10 ? static_cast<CCptDrawGroup*>(p) : nullptr;
}

// Same pattern with type code 81. A logo type that answered another code would be invisible to
// numbering, counting and every other walk here.
CCptDrawLogo* AsLogo(CCptDrawObject* p)
{
    return p && p->GetType() == 81 ? static_cast<CCptDrawLogo*>(p) : nullptr;
}

// Visits the logos of a group in member order, groups entered in their
// place; a group in which the visitor changed something is re-created
// after its members.
template <class F>
bool WalkGroup(CCptDrawGroup* pGroup, F&& visit)
{
    // Collects over all members, and no call is skipped once it is true: the visitor must see
    // every logo, because some visitors count as they go.
    bool bChanged = false;
    for (CCptDrawObject* p : pGroup->GetGroupArray()) {
        if (CCptDrawGroup* g = AsAnyGroup(p)) {
            if (WalkGroup(g, visit)) bChanged = true;
        } else if (CCptDrawLogo* l = AsLogo(p)) {
            if (visit(l)) bChanged = true;
        }
    }
    // An inner group has finished its own Create when the recursion returns, so the outer group is
    // rebuilt from members that are already up to date.
    if (bChanged) pGroup->Create();
    return bChanged;
}

// The same over every layer's object list; answers the indices of the
// layers with a change.
template <class F>
std::vector<int> WalkLayers(const std::vector<CLayer*>& aLayers, F&& visit)
{
    // Filled in ascending order with each index at most once, however many logos changed in that
    // layer.
    std::vector<int> aChanged;
    for (int li = 0; li < int(aLayers.size()); ++li) {
        CLayer* pLayer = aLayers[size_t(li)];
        // An empty layer slot is passed over but keeps its index, so the answers still fit the
        // array that was walked.
        if (!pLayer) continue;
        bool bChanged = false;
        for (CCptDrawObject* p : pLayer->GetObjectsArray()) {
            if (CCptDrawGroup* g = AsAnyGroup(p)) {
                if (WalkGroup(g, visit)) bChanged = true;
            } else if (CCptDrawLogo* l = AsLogo(p)) {
                if (visit(l)) bChanged = true;
            }
        }
        if (bChanged) aChanged.push_back(li);
    }
    return aChanged;
}

} // namespace

// Expects indices from a WalkLayers run over m_aLayers itself; that walk reports only non-null
// layers, which is why the pointer is used here without a test. The result says whether there was
// a change.
bool CLayerCtrl::MarkLogoLayers(const std::vector<int>& aChanged)
{
    for (const int li : aChanged) {
        m_aLayers[size_t(li)]->InvalidateObject();
        InvalidateLayer(li);
    }
    return !aChanged.empty();
}

// ---- numbering --------------------------------------------------------------------

void CLayerCtrl::UpdateLogoObject(int nMode)
{
    // One counter is shared by reference across all layers, so numbers run on: with two logos in
    // the first layer, the next layer's first logo becomes 3.
    int nCounter = 0;
    MarkLogoLayers(WalkLayers(m_aLayers, [&](CCptDrawLogo* l) { return UpdateLogoObject_Logo(l, nMode, nCounter); }));
}

bool CLayerCtrl::UpdateLogoObject_Logo(CCptDrawLogo* pLogo, int nMode, int& nCounter)
{
    // Counted before anything else and for every logo, changed or not; the first logo therefore
    // gets number 1.
    ++nCounter;
    bool bChanged = false;
    if (pLogo->GetLogoNo() != nCounter) {
        pLogo->SetLogoNo(nCounter);
        bChanged = true;
    }
    // Mode 1 puts the sample image on every logo, while other modes do so only where no logo ID is
    // set. The path is compared without regard to case, so a logo that already shows its sample is
    // not re-created.
    if (nMode == 1 || pLogo->GetLogoID().IsEmpty()) {
        const CString strSample = CCptDrawLogo::MakeSampleLogoPath(nCounter);
        if (pLogo->GetLogoPath().CompareNoCase(strSample.GetString()) != 0) {
            pLogo->SetLogoPath(strSample);
            bChanged = true;
        }
    }
    if (bChanged) pLogo->Create();
    return bChanged;
}

// ---- the n-th logo ----------------------------------------------------------------

// The walk goes on past the n-th logo, but no later logo matches: only the
// groups around it are re-created and only its layer is marked.
void CLayerCtrl::ChangeLogoData(int n, const CString& strID, const CString& strPath, bool bMono, int nEdgeSize,
                                unsigned long dwColor)
{
    // Counts in the same walk order as UpdateLogoObject, so n agrees with the numbers given there
    // as long as the lists have not changed since.
    int nCounter = 0;
    MarkLogoLayers(WalkLayers(m_aLayers, [&](CCptDrawLogo* l) {
        return ChangeLogoData_Logo(n, strID, strPath, bMono, nEdgeSize, dwColor, l, nCounter);
    }));
}

bool CLayerCtrl::ChangeLogoData_Logo(int n, const CString& strID, const CString& strPath, bool bMono,
                                     int nEdgeSize, unsigned long dwColor, CCptDrawLogo* pLogo, int& nCounter)
{
    // The step comes before the comparison, so n starts at 1, and 0, a negative n or one beyond
    // the last logo changes nothing.
    if (++nCounter != n) return false;
    pLogo->SetLogoID(strID);
    pLogo->SetLogoPath(strPath);
    pLogo->SetIsMono(bMono);
    // A negative size means that the decorations stay as they are. Size 0 still clears them and
    // writes an edge of width 0.
    if (nEdgeSize >= 0) {
        pLogo->ClearDecorate();
        _KWK_DECORATE edge;
        CDrawInfo::InitDecorate(&edge);
        edge.nKind = 1;
        // unsigned long can be wider than 32 bits on some platforms; the mask keeps the low 32 for
        // the DWORD.
        CDrawInfo::SetBrushMonochrome(&edge.brush, DWORD(dwColor & 0xFFFFFFFFu));
        edge.nType = 0;
        edge.nSizeX = nEdgeSize;
        edge.nSizeY = 0;
        pLogo->SetDecorate(&edge, 0);
    }
    pLogo->Create();
    return true;
}

// ---- counting -----------------------------------------------------------------------

int CLayerCtrl::CountLogo()
{
    int nCount = 0;
    // The comma expression counts and then answers false, so counting neither re-creates a group
    // nor reports a layer.
    WalkLayers(m_aLayers, [&](CCptDrawLogo*) { return ++nCount, false; });
    return nCount;
}

// ---- sizes, areas and places ------------------------------------------------------------

bool CLayerCtrl::OperateLogoObjects(int nCode)
{
    // The reference is the single active object if that is a logo. Otherwise bPending stays true
    // and the first logo met in the walk supplies the values.
    LogoParam param;
    bool bPending = true;
    if (CCptDrawLogo* pRef = AsLogo(GetOneActiveObject())) {
        OperateLogoObjects_GetParam(nCode, pRef, param);
        bPending = false;
    }
    std::vector<CCptDrawLogo*> aAlign;
    bool bResult = MarkLogoLayers(WalkLayers(
        m_aLayers, [&](CCptDrawLogo* l) { return OperateLogoObjects_Logo(nCode, l, bPending, param, aAlign); }));
    // OperateLogoObjects_AlignV only collects, so for code 2 the walk itself answers false. Three
    // logos are needed because the first and last fix the span and only those between are spread;
    // with fewer, false is the result.
    if (nCode == 2 && aAlign.size() > 2) bResult = OperateLogoObjects_AlignV_Set(aAlign);
    return bResult;
}

void CLayerCtrl::OperateLogoObjects_GetParam(int nCode, CCptDrawLogo* pLogo, LogoParam& param)
{
    switch (nCode) {
    case 0:
        param.dHalfW = pLogo->GetLogoW() / 2;
        param.dHalfH = pLogo->GetLogoH() / 2;
        break;
    // A negative count is raised to 0 before the conversion, since -1 as unsigned would become a
    // huge pixel target.
    case 1: param.nKeyPixels = unsigned(std::max(0, pLogo->CalKeyPixel())); break;
    case 3:
        param.dCx = pLogo->GetLogoX() + pLogo->GetLogoW() / 2;
        param.dCy = pLogo->GetLogoY() + pLogo->GetLogoH() / 2;
        break;
    default: break;
    }
}

bool CLayerCtrl::OperateLogoObjects_Logo(int nCode, CCptDrawLogo* pLogo, bool& bPending, LogoParam& param,
                                         std::vector<CCptDrawLogo*>& aAlign)
{
    // Runs for one logo at most. The values are read before that logo is altered, and bPending,
    // being a reference, stays false for the rest of the walk.
    if (bPending) {
        OperateLogoObjects_GetParam(nCode, pLogo, param);
        bPending = false;
    }
    bool bChanged = false;
    switch (nCode) {
    case 0: bChanged = OperateLogoObjects_FitSize(pLogo, param); break;
    case 1: bChanged = OperateLogoObjects_FitArea(pLogo, param); break;
    case 2: bChanged = OperateLogoObjects_AlignV(pLogo, aAlign); break;
    case 3: bChanged = OperateLogoObjects_AlignH(pLogo, param); break;
    default: break;
    }
    if (bChanged) pLogo->Create();
    return bChanged;
}

bool CLayerCtrl::OperateLogoObjects_FitSize(CCptDrawLogo* pLogo, const LogoParam& param)
{
    // The centre must be read before the setters run. With x 10 and width 40 the centre is 30; a
    // half width of 50 then gives x -20 and width 100, still centred on 30.
    const double cx = pLogo->GetLogoX() + pLogo->GetLogoW() / 2;
    const double cy = pLogo->GetLogoY() + pLogo->GetLogoH() / 2;
    pLogo->SetLogoX(cx - param.dHalfW);
    pLogo->SetLogoY(cy - param.dHalfH);
    pLogo->SetLogoW((cx + param.dHalfW) - (cx - param.dHalfW));
    pLogo->SetLogoH((cy + param.dHalfH) - (cy - param.dHalfH));
    return true;
}

bool CLayerCtrl::OperateLogoObjects_FitArea(CCptDrawLogo* pLogo, const LogoParam& param)
{
    const int k = pLogo->CalKeyPixel();
    // A logo without key pixels has no area to scale from.
    if (k <= 0 || unsigned(k) == param.nKeyPixels) return false;
    // Area grows with the square of the side, hence the roots: from 100 key pixels to 400 the
    // factor is 20 / 10 = 2, so width and height both double about the centre.
    const double s = std::sqrt(double(param.nKeyPixels)) / std::sqrt(double(k));
    const double cx = pLogo->GetLogoX() + pLogo->GetLogoW() / 2;
    const double cy = pLogo->GetLogoY() + pLogo->GetLogoH() / 2;
    const double w = pLogo->GetLogoW() * s, h = pLogo->GetLogoH() * s;
    pLogo->SetLogoX(cx - w / 2);
    pLogo->SetLogoY(cy - h / 2);
    pLogo->SetLogoW(w);
    pLogo->SetLogoH(h);
    return true;
}

bool CLayerCtrl::OperateLogoObjects_AlignH(CCptDrawLogo* pLogo, const LogoParam& param)
{
    // Only x changes: for a reference centre of 200 a logo 60 wide goes to x 170. Width, height
    // and y are kept.
    pLogo->SetLogoX(param.dCx - pLogo->GetLogoW() / 2);
    return true;
}

bool CLayerCtrl::OperateLogoObjects_AlignV(CCptDrawLogo* pLogo, std::vector<CCptDrawLogo*>& aAlign)
{
    // Positions can be worked out only when all logos are known, so this step just collects in
    // walk order and reports no change.
    aAlign.push_back(pLogo);
    return false;
}

bool CLayerCtrl::OperateLogoObjects_AlignV_Set(std::vector<CCptDrawLogo*>& aAlign)
{
    const CCptDrawLogo* pFirst = aAlign.front();
    const CCptDrawLogo* pLast = aAlign.back();
    double dTotal = 0;
    for (const CCptDrawLogo* p : aAlign) dTotal += p->GetLogoH();
    // Example: heights 20, 30 and 10, first at y 0, last at y 90. The span is 100, the heights
    // total 60, the gap is (100 - 60) / 2 = 20, and the logos land at 0, 40 and 90. If the heights
    // exceed the span the gap is negative and neighbours overlap evenly.
    const double dSpan = std::max(pFirst->GetLogoY() + pFirst->GetLogoH(), pLast->GetLogoY() + pLast->GetLogoH()) -
                         std::min(pFirst->GetLogoY(), pLast->GetLogoY());
    const double dGap = (dSpan - dTotal) / double(aAlign.size() - 1);
    double y = pFirst->GetLogoY();
    for (CCptDrawLogo* p : aAlign) {
        p->SetLogoY(y);
        // The collecting walk reported no change and so marked nothing; each moved logo is
        // therefore handed to UpdateObject here.
        UpdateObject(p);
        y += dGap + p->GetLogoH();
    }
    return true;
}

// ---- edge width ---------------------------------------------------------------------------

bool CLayerCtrl::ChangeLogoEdgeSize(int nEdgeSize)
{
    if (nEdgeSize < 0) return false;
    return MarkLogoLayers(
        WalkLayers(m_aLayers, [&](CCptDrawLogo* l) { return ChangeLogoEdgeSize_Logo(l, nEdgeSize); }));
}

bool CLayerCtrl::ChangeLogoEdgeSize_Logo(CCptDrawLogo* pLogo, int nEdgeSize)
{
    _KWK_BRUSH brush = CDrawInfo::GetMonoBrush(0xFF000000);
    // The first slot of kind 1, the kind ChangeLogoData writes, lends its brush so that a new
    // width keeps the edge's look. If slot 0 is of kind 0 the other slots are not searched, and
    // the default brush above is used.
    if (pLogo->GetDecorate(0).nKind != 0)
        for (int i = 0; i < CDrawInfo::DecorateMax; ++i) {
            const _KWK_DECORATE d = pLogo->GetDecorate(i);
            if (d.nKind == 1) {
                brush = d.brush;
                break;
            }
        }
    pLogo->ChangeLogoEdge(nEdgeSize, brush);
    pLogo->Create();
    // Every logo counts as changed, even if the width was already the same, so all groups and
    // layers holding logos are refreshed.
    return true;
}
