// The layer commands: autotext, movie captions, choosing, adding, deleting,
// naming, showing, ordering and configuring layers. Each works on the
// embedded controller and journals first, so a refused command leaves its
// line too.

#include "engine/command/CptDrawCommand.h"

#include <algorithm>

#include "engine/command/CptDrawJournal.h"
#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawMovie.h"

namespace {

// Both change flags of a layer: its image is rebuilt on the next composite.
void MarkLayerChanged(CLayer* pLayer) { pLayer->InvalidateObject(); }

// The movie object of a movie layer, made and rendered before any layer
// changes, so the old picture stays until the new one exists.
CCptDrawMovie* NewLayerMovie(HWND hWnd, CLayerCtrl& doc, const char16_t* pszPath)
{
    auto* pMovie = new CCptDrawMovie;
    pMovie->SetWnd(hWnd);
    pMovie->SetMoviePath(CString(pszPath ? pszPath : u""));
    pMovie->SetMovieWidth(uint32_t(int(doc.GetBaseWidth())));
    pMovie->SetMovieHeight(uint32_t(int(doc.GetBaseHeight())));
    pMovie->Create();
    return pMovie;
}

} // namespace

int CCptDrawCommand::ApplyAutoText(int64_t tmReference, int& nMissing)
{
    return m_LayerCtrl.ApplyAutoText(tmReference, nMissing);
}

int CCptDrawCommand::ChangeMovieCapto(const char16_t* pszPath)
{
    CptDrawJournal(u"ChangeMovieCapto( %s )", pszPath);
    CCptDrawMovie* pMovie = NewLayerMovie(m_hWnd, m_LayerCtrl, pszPath);
    m_LayerCtrl.UnSelectAllObject();
    while (m_LayerCtrl.GetLayerCount() > 0) m_LayerCtrl.DeleteLayer(m_LayerCtrl.GetLayerCount() - 1);
    const int nIndex = m_LayerCtrl.AddLayer(CString());
    // The controller has no active layer once the last one is gone, and the
    // movie is selected in the active layer.
    m_LayerCtrl.SetActiveLayer(nIndex);
    CLayer* pLayer = m_LayerCtrl.GetLayer(nIndex);
    pLayer->SetLayerMode(1);
    MarkLayerChanged(pLayer);
    pMovie->Initialize3D();
    pLayer->GetObjectsArray().push_back(pMovie);
    m_LayerCtrl.SelectObject(UINT(5000), 0);
    m_LayerCtrl.SetLayerMode(2);
    return 1;
}

int CCptDrawCommand::SelectLayer(CLayer* pLayer)
{
    const std::vector<CLayer*>& aLayers = m_LayerCtrl.GetLayerArray();
    const auto it = std::find(aLayers.begin(), aLayers.end(), pLayer);
    if (pLayer == nullptr || it == aLayers.end()) return 0;
    const int nIndex = int(it - aLayers.begin());
    if (nIndex == m_LayerCtrl.GetActiveLayer()) return 0;
    m_LayerCtrl.SetActiveLayer(nIndex);
    return 1;
}

int CCptDrawCommand::AddLayer(int nKind, const char16_t* pszPath)
{
    CptDrawJournal(u"AddLayer( %d, %s )", nKind, pszPath);
    if (unsigned(nKind) > 2) return 0;
    CCptDrawMovie* pMovie = nKind == 1 ? NewLayerMovie(m_hWnd, m_LayerCtrl, pszPath) : nullptr;
    m_LayerCtrl.UnSelectAllObject();
    const int nIndex = m_LayerCtrl.AddLayer(CString());
    m_LayerCtrl.SetActiveLayer(nIndex);
    CLayer* pLayer = m_LayerCtrl.GetLayer(nIndex);
    pLayer->SetLayerMode(nKind);
    if (nKind == 2) pLayer->Set3DStandbyFrame(s_3DStandbyFrame);
    if (nKind != 1) return 1;
    MarkLayerChanged(pLayer);
    pMovie->Initialize3D();
    pLayer->GetObjectsArray().push_back(pMovie);
    m_LayerCtrl.SelectObject(UINT(5000), 0);
    return 1;
}

int CCptDrawCommand::DeleteLayer(int nIndex)
{
    CptDrawJournal(u"DeleteLayer(%d)", nIndex);
    if (m_LayerCtrl.GetLayerCount() <= 1) return 0;
    return m_LayerCtrl.DeleteLayer(nIndex);
}

int CCptDrawCommand::DeleteActiveLayer()
{
    CptDrawJournal(u"DeleteActiveLayer()");
    if (m_LayerCtrl.GetLayerCount() <= 1) return 0;
    return m_LayerCtrl.DeleteLayer(m_LayerCtrl.GetActiveLayer());
}

int CCptDrawCommand::RenameActiveLayer(const char16_t* pszTitle)
{
    CptDrawJournal(u"RenameActiveLayer( %s )", pszTitle);
    CLayer* pLayer = m_LayerCtrl.GetActiveLayerPtr();
    if (pLayer == nullptr) return 0;
    pLayer->SetTitle(pszTitle ? pszTitle : u"");
    return 1;
}

int CCptDrawCommand::SetActiveLayerVisible(BOOL bShow)
{
    CptDrawJournal(u"SetActiveLayerVisible( %s )", JournalBool(bShow));
    CLayer* pLayer = m_LayerCtrl.GetActiveLayerPtr();
    if (pLayer == nullptr) return 0;
    pLayer->SetShow(bShow);
    m_LayerCtrl.SetInvalidate(1);
    return 1;
}

int CCptDrawCommand::SetAllLayerVisible(BOOL bShow)
{
    CptDrawJournal(u"SetAllLayerVisible( %s )", JournalBool(bShow));
    m_LayerCtrl.SetAllLayerShow(bShow);
    return 1;
}

int CCptDrawCommand::MoveActiveLayer(int nTo)
{
    CptDrawJournal(u"MoveActiveLayer( %d )", nTo);
    m_LayerCtrl.UnSelectAllObject();
    return m_LayerCtrl.LayerMove(m_LayerCtrl.GetActiveLayer(), nTo);
}

namespace {

// The four one-step orders: deselect, move, and -1 (nothing moved) as 0.
// The controller's order operations take a valid index only.
int MoveLayerBy(CLayerCtrl& doc, int (CLayerCtrl::*pfnMove)(int))
{
    doc.UnSelectAllObject();
    if (doc.GetActiveLayerPtr() == nullptr) return 0;
    return (doc.*pfnMove)(doc.GetActiveLayer()) == -1 ? 0 : 1;
}

} // namespace

int CCptDrawCommand::MoveActiveLayerFront()
{
    CptDrawJournal(u"MoveActiveLayerFront()");
    return MoveLayerBy(m_LayerCtrl, &CLayerCtrl::LayerMUp);
}

int CCptDrawCommand::MoveActiveLayerForward()
{
    CptDrawJournal(u"MoveActiveLayerForward()");
    return MoveLayerBy(m_LayerCtrl, &CLayerCtrl::LayerUp);
}

int CCptDrawCommand::MoveActiveLayerBackward()
{
    CptDrawJournal(u"MoveActiveLayerBackward()");
    return MoveLayerBy(m_LayerCtrl, &CLayerCtrl::LayerDown);
}

int CCptDrawCommand::MoveActiveLayerBack()
{
    CptDrawJournal(u"MoveActiveLayerBack()");
    return MoveLayerBy(m_LayerCtrl, &CLayerCtrl::LayerMDown);
}

int CCptDrawCommand::SetActiveLayerMode(int nMode)
{
    CptDrawJournal(u"SetActiveLayerMode( %d )", nMode);
    if (unsigned(nMode) > 2) return 0;
    CLayer* pLayer = m_LayerCtrl.GetActiveLayerPtr();
    if (pLayer == nullptr) return 0;
    // A movie layer keeps its mode, and no layer becomes one this way: its
    // movie object comes only with the layer.
    const int nOld = pLayer->GetLayerMode();
    if (nMode == nOld || nOld == 1 || nMode == 1) return 0;
    pLayer->SetLayerMode(nMode);
    if (nMode == 2) pLayer->Set3DStandbyFrame(s_3DStandbyFrame);
    MarkLayerChanged(pLayer);
    m_LayerCtrl.SetInvalidate(1);
    return 1;
}

int CCptDrawCommand::SetActiveLayer2DMode(int nRollMode)
{
    CptDrawJournal(u"SetActiveLayer2DMode( %d )", nRollMode);
    if (nRollMode < 0 || nRollMode > 4) return 0;
    return m_LayerCtrl.ActiveLayerRollChange(nRollMode) == -1 ? 0 : 1;
}

int CCptDrawCommand::SetActiveLayerInEffect(int nType, int nPattern, int nDir, int nSpeed, const char16_t* pszFile2dv,
                                            const char16_t* pszFile3dv)
{
    CptDrawJournal(u"SetActiveLayerInEffect( %d, %d, %d, %d, %s, %s )", nType, nPattern, nDir, nSpeed, pszFile2dv,
                   pszFile3dv);
    CLayer* pLayer = m_LayerCtrl.GetActiveLayerPtr();
    if (pLayer == nullptr) return 0;
    pLayer->SetInEffectType(nType);
    pLayer->SetInEffectPattern(nPattern);
    pLayer->SetInEffectDir(nDir);
    pLayer->SetInEffectSpeed(nSpeed);
    pLayer->SetInEffect2dv(pszFile2dv ? pszFile2dv : u"");
    pLayer->SetInEffect3dv(pszFile3dv ? pszFile3dv : u"");
    return 1;
}

int CCptDrawCommand::SetActiveLayerOutEffect(int nType, int nPattern, int nDir, int nSpeed, const char16_t* pszFile2dv,
                                             const char16_t* pszFile3dv)
{
    CptDrawJournal(u"SetActiveLayerOutEffect( %d, %d, %d, %d, %s, %s )", nType, nPattern, nDir, nSpeed, pszFile2dv,
                   pszFile3dv);
    CLayer* pLayer = m_LayerCtrl.GetActiveLayerPtr();
    if (pLayer == nullptr) return 0;
    pLayer->SetOutEffectType(nType);
    pLayer->SetOutEffectPattern(nPattern);
    pLayer->SetOutEffectDir(nDir);
    pLayer->SetOutEffectSpeed(nSpeed);
    pLayer->SetOutEffect2dv(pszFile2dv ? pszFile2dv : u"");
    pLayer->SetOutEffect3dv(pszFile3dv ? pszFile3dv : u"");
    return 1;
}

int CCptDrawCommand::SetActiveLayerScrollLength(int nLength)
{
    CptDrawJournal(u"SetActiveLayerScrollLength( %d )", nLength);
    CLayer* pLayer = m_LayerCtrl.GetActiveLayerPtr();
    if (pLayer == nullptr) return 0;
    const int nRollType = pLayer->GetRollType();
    if (nRollType == 1 && s_ScrollHMax > 0 && nLength > s_ScrollHMax) nLength = s_ScrollHMax;
    if (nRollType == 2 && s_ScrollVMax > 0 && nLength > s_ScrollVMax) nLength = s_ScrollVMax;
    if (nRollType == 1) pLayer->SetWidth(nLength);
    else if (nRollType == 2) pLayer->SetHeight(nLength);
    MarkLayerChanged(pLayer);
    return 1;
}

int CCptDrawCommand::SetActiveLayerScrollInfo(int nStep, int nDir, int nStartMode, int nTiming, int nWait,
                                              int nQuality)
{
    CptDrawJournal(u"SetActiveLayerScrollInfo( %d, %d, %d, %d, %d, %d )", nStep, nDir, nStartMode, nTiming, nWait,
                   nQuality);
    CLayer* pLayer = m_LayerCtrl.GetActiveLayerPtr();
    if (pLayer == nullptr) return 0;
    pLayer->SetRollStep(nStep);
    pLayer->SetRollDir(nDir);
    pLayer->SetRollStartMode(nStartMode);
    pLayer->SetRollTiming(nTiming);
    pLayer->SetRollWait(nWait);
    pLayer->SetRollQuality(nQuality);
    return 1;
}

int CCptDrawCommand::SetActiveLayerZoomInfo(int nSpeed, int nDelay, int nStopX, int nStopY, int nStopW, int nStopH,
                                            int nStartX, int nStartY, int nStartW, int nStartH)
{
    CptDrawJournal(u"SetActiveLayerZoomInfo( %d, %d, %d, %d, %d, %d, %d, %d, %d, %d )", nSpeed, nDelay, nStopX,
                   nStopY, nStopW, nStopH, nStartX, nStartY, nStartW, nStartH);
    CLayer* pLayer = m_LayerCtrl.GetActiveLayerPtr();
    if (pLayer == nullptr) return 0;
    pLayer->SetZoomSpeed(nSpeed);
    pLayer->SetZoomDelay(nDelay);
    pLayer->SetZoomStopX(nStopX);
    pLayer->SetZoomStopY(nStopY);
    pLayer->SetZoomStopW(nStopW);
    pLayer->SetZoomStopH(nStopH);
    pLayer->SetZoomStartX(nStartX);
    pLayer->SetZoomStartY(nStartY);
    pLayer->SetZoomStartW(nStartW);
    pLayer->SetZoomStartH(nStartH);
    return 1;
}

int CCptDrawCommand::SetLayer3DScene()
{
    CptDrawJournal(u"SetLayer3DScene()");
    return 1;
}

int CCptDrawCommand::SetLayer3DMotion(const char16_t* pszMotionFile)
{
    CptDrawJournal(u"SetLayer3DMotion( %s )", pszMotionFile);
    CLayer* pLayer = m_LayerCtrl.GetActiveLayerPtr();
    if (pLayer == nullptr) return 0;
    return pLayer->DoMotionEditer(s_p3DCommon, &s_fbDummy, pszMotionFile);
}
