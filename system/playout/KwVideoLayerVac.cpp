#include "system/playout/KwVideoLayerVac.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "board/core/KwfbCs.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "system/base/Render3DService.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrLog.h"
#include "system/output/KwOutputInterface.h"
#include "system/output/KwOutputInterfaceVacBase.h"
#include "system/playout/KwVideoBase.h"

namespace {

constexpr uint32_t kBlankLayer = 9999;
constexpr int kPollMs = 10;
constexpr int kStartDelay = 10000;
constexpr int kNowPlay = -10000;
constexpr int kSource3D = 21;
constexpr int kFirstPlayer = 11;

bool IsBuffer(int nSource) { return nSource >= 1 && nSource <= 4; }
bool IsPlayer(int nSource) { return nSource == 11 || nSource == 12; }

VYR_EVENT_INFO_W* EventOfElement(const CKwVideoLayer::CPT_CG_LAYER__LAYER_INFO& e)
{
    return reinterpret_cast<VYR_EVENT_INFO_W*>(e.pLayerData);
}

// The layer event's fields this variant reads under their board meaning.
int MovieFormat(const VYR_EVENT_INFO_W& ev) { return ev.SizeCode; }
int SoundMode(const VYR_EVENT_INFO_W& ev) { return uint8_t(ev.AudioMode); }
int SoundVolume(const VYR_EVENT_INFO_W& ev) { return int8_t(ev.AudioOption); }
int PreviousPictureFlag(const VYR_EVENT_INFO_W& ev) { return ev.DirectPlay; }
int SceneMode(const VYR_EVENT_INFO_W& ev) { return ev.Standby; }
int KeyCompositeFlag(const VYR_EVENT_INFO_W& ev) { return ev.GlobalOverlayMode; }
int FrameMode(const VYR_EVENT_INFO_W& ev) { return ev.AnimeStartWaitMode; }

int InItems(const CKwVideoLayer::CPT_CG_LAYER__LAYER_INFO& e)
{
    return e.pSlideIn && e.nSlideInCount > 0 ? e.nSlideInCount : 0;
}
int OutItems(const CKwVideoLayer::CPT_CG_LAYER__LAYER_INFO& e)
{
    return e.pSlideOut && e.nSlideOutCount > 0 ? e.nSlideOutCount : 0;
}
int Animes(const CKwVideoLayer::CPT_CG_LAYER__LAYER_INFO& e)
{
    return e.pAnime && e.nAnimeCount > 0 ? e.nAnimeCount : 0;
}

bool HasPicture(const CKWFrameBuffer* p) { return p && p->GetBufferByte() && p->GetWidth() && p->GetHeight(); }

bool HasPixels(const CKWFrameBuffer& fb)
{
    if (!HasPicture(&fb)) return false;
    const DWORD* p = fb.GetBufferDWord();
    return std::any_of(p, p + size_t(fb.GetWidth()) * fb.GetHeight(), [](DWORD d) { return d != 0; });
}

// The slide axis of a direction 1 to 4: 1 and 2 over the output width, 3
// and 4 over its height.
int SlideAxis(int nDirection) { return nDirection >= 1 && nDirection <= 4 ? nDirection - 1 : 0; }

// A text from a caption file goes into a log line without control
// characters, so it cannot forge lines.
std::u16string Printable(const char16_t* psz, size_t nMax)
{
    std::u16string s;
    for (size_t i = 0; psz && i < nMax && psz[i]; ++i) s += psz[i] < 0x20 ? u'?' : psz[i];
    return s;
}

// A movie path of the record, terminated within the record.
std::u16string MoviePath(const VYR_MOVIE_INFO_W& movie)
{
    size_t n = 0;
    while (n < std::size(movie.MoviePath) && movie.MoviePath[n]) ++n;
    return std::u16string(movie.MoviePath, n);
}

// The ".wav" of the same drive, folder and name.
std::u16string SoundPathOf(const std::u16string& strMovie)
{
    const size_t nSlash = strMovie.find_last_of(u"\\/");
    const size_t nDot = strMovie.find_last_of(u'.');
    const std::u16string strStem =
        nDot != std::u16string::npos && (nSlash == std::u16string::npos || nDot > nSlash) ? strMovie.substr(0, nDot)
                                                                                            : strMovie;
    return strStem + u".wav";
}

// Positions 1 to 4 of an item group: the items up to and with the take
// point that ends it.
template <class F>
void ForEachItemOfGroup(VYR_SLIDE_INFO* pItems, int nCount, int nGroup, F f)
{
    int nAt = 0;
    for (int i = 0; i < nCount; ++i) {
        if (nAt == nGroup) f(pItems[i]);
        if (pItems[i].ExternalCtrl == 1) ++nAt;
    }
}

// Items of a 3D kind become board slides when the renderer is not free.
void ItemsToBoardKinds(VYR_SLIDE_INFO* pItems, int nCount)
{
    for (int i = 0; i < nCount; ++i) {
        VYR_SLIDE_INFO& s = pItems[i];
        if (s.SlideMode < 10 || s.SlideMode > 14) continue;
        s.SlideMode = s.SlideMode == 11 ? -4 : 4;
        s.SpeedMode = 1;
        s.StartDelay = 0;
    }
}

} // namespace

// ---- The transition table's device side ----

class CKwVideoLayerVac::CActions : public CKwVideoLayer::CPlaneActions {
public:
    explicit CActions(CKwVideoLayerVac& layer) : m_layer(layer) {}
    int32_t* pnStatus = nullptr;
    int32_t* pnTake = nullptr;

    int Start(int p, PlaneDo what, int bWait, int32_t& nEffect) override
    {
        const uint32_t nLayer = m_layer.m_nPlaneLayer[p];
        CPT_CG_LAYER__LAYER_INFO* e = m_layer.ElementOf(nLayer);
        if (!e) return 0;
        int nResult = 0;
        m_layer.m_bNothingStarted = false;
        if (what == do_start_in) nEffect = m_layer.PlayIn(p, nLayer, *e, bWait);
        else if (what == do_start_action) nEffect = m_layer.PlayAction(p, nLayer, *e, bWait, pnStatus, pnTake, nResult);
        else nEffect = m_layer.PlayOut(p, nLayer, *e, bWait);
        m_bStarted[p] = !m_layer.m_bNothingStarted && nEffect > pe_cut;
        return nResult;
    }
    int PlayNextItems(int nMask) override
    {
        if (nMask == 3) return m_layer.PlayNextItemsBoth(3, pnStatus, pnTake);
        const int p = nMask == 2 ? 1 : 0;
        const uint32_t nLayer = m_layer.m_nPlaneLayer[p];
        CPT_CG_LAYER__LAYER_INFO* e = m_layer.ElementOf(nLayer);
        if (!e) return 0;
        const bool bOut = m_layer.m_nPlaneState[p] == ps_out_dur;
        bool bPlayed = false;
        return m_layer.PlayNextItems(p, nLayer, e->pImage, bOut ? OutItems(*e) : InItems(*e),
                                     bOut ? e->pSlideOut : e->pSlideIn, m_layer.m_nPlaneTakeCount[p], 1, pnStatus,
                                     pnTake, bPlayed);
    }
    // An action with nothing to play keeps the plane's effect of an
    // earlier step, which ended long ago and would never report play
    // again: only what this step's starts set going is waited for.
    int WaitStarted(int nMask) override
    {
        const int nStarted = nMask & ((m_bStarted[0] ? 1 : 0) | (m_bStarted[1] ? 2 : 0));
        return nStarted ? m_layer.WaitStarted(nStarted, pnStatus, pnTake) : (m_layer.StartLine(), 0);
    }

private:
    CKwVideoLayerVac& m_layer;
    bool m_bStarted[2] = {false, false};
};

CKwVideoLayerVac::CKwVideoLayerVac() : m_pActions(std::make_unique<CActions>(*this)) {}

CKwVideoLayerVac::~CKwVideoLayerVac() = default;

// ---- Board access ----

CKwOutputInterfaceVacBase* CKwVideoLayerVac::Board() const
{
    auto* p = dynamic_cast<CKwOutputInterfaceVacBase*>(m_pOutput);
    return p && p->GetVac() ? p : nullptr;
}

int CKwVideoLayerVac::Line() const { return m_pOutput ? m_pOutput->GetLineIndex() : 0; }
int CKwVideoLayerVac::Width() const { return m_pOutput ? m_pOutput->GetOutputWidth() : 0; }
int CKwVideoLayerVac::Height() const { return m_pOutput ? m_pOutput->GetOutputHeight() : 0; }

void CKwVideoLayerVac::ReadCompose(int32_t* t) const
{
    t[0] = t[1] = t[2] = t[3] = 0;
    if (Board()) Board()->GetComposeLayer(Line(), t);
}

void CKwVideoLayerVac::WriteCompose(const int32_t* t)
{
    if (Board()) Board()->SetComposeLayer(Line(), t);
}

bool CKwVideoLayerVac::LinePlays() { return Board() && Board()->GetPlayMode(Line()) == 2; }

void CKwVideoLayerVac::StartLine()
{
    if (Board() && Board()->GetPlayMode(Line()) != 2) Board()->Play(Line(), 0);
}

void CKwVideoLayerVac::PutPicture(int nSource, CKWFrameBuffer* pImage)
{
    CKwOutputInterfaceVacBase* b = Board();
    if (!b || !IsBuffer(nSource)) return;
    if (!HasPicture(pImage)) {
        b->ScreenClear(Line(), nSource - 1);
        return;
    }
    b->CopyGfbOut(Line(), nSource - 1, pImage, 0, 0, int32_t(pImage->GetWidth()), int32_t(pImage->GetHeight()), 0,
                  0, 0);
}

void CKwVideoLayerVac::ClearSource(int nSource)
{
    if (Board() && IsBuffer(nSource)) Board()->ScreenClear(Line(), nSource - 1);
}

void CKwVideoLayerVac::ReadSource(int nSource, CKWFrameBuffer* pImage)
{
    if (int(pImage->GetWidth()) != Width() || int(pImage->GetHeight()) != Height() || !pImage->GetBufferByte()) {
        pImage->DeleteFrameBuffer();
        pImage->CreateFrameBuffer(Width(), Height(), 1);
    }
    pImage->Clear();
    CKwOutputInterfaceVacBase* b = Board();
    if (!b || nSource == 0) return;
    if (IsBuffer(nSource)) b->GetGfbOut(Line(), nSource - 1, pImage);
    else if (IsPlayer(nSource))
        b->MovieGetImage(Line(), nSource - kFirstPlayer, pImage, b->MovieGetFrameTime(Line(), nSource - kFirstPlayer));
    else if (nSource == kSource3D) CaptureRendered(pImage);
}

bool CKwVideoLayerVac::MergePositions(const int32_t* t, CKWFrameBuffer& merged)
{
    ReadSource(t[2], m_pPlaneImage[0]);
    ReadSource(t[1], m_pPlaneImage[1]);
    if (t[2] == 0 && t[1] == 0) return false;
    merged = t[1] ? *m_pPlaneImage[1] : *m_pPlaneImage[0];
    if (t[1] && t[2]) {
        CKWFrameBuffer* pTop = m_pPlaneImage[0];
        merged.FbCopy(pTop, 0, 0, LONG(pTop->GetWidth()), LONG(pTop->GetHeight()), 0, 0, 1);
    }
    return true;
}

template <class F>
bool CKwVideoLayerVac::WaitBoard(F bDone, const char16_t* pszWait)
{
    for (int nWaited = 0; !bDone(); nWaited += kPollMs) {
        if (nWaited >= kBoardWaitMilliseconds) {
            LogWarning(u" CKwVideoLayerVac::%s gave up after 10 s", pszWait);
            return false;
        }
        Sleep(kPollMs);
    }
    return true;
}

template <class F>
int CKwVideoLayerVac::WaitBoardChecked(F bDone, const char16_t* pszWait, int32_t* pnStatus, int32_t* pnTake)
{
    for (int nWaited = 0; !bDone(); nWaited += kPollMs) {
        if (nWaited >= kBoardWaitMilliseconds) {
            LogWarning(u" CKwVideoLayerVac::%s gave up after 10 s", pszWait);
            return 0;
        }
        Sleep(kPollMs);
        if (pnStatus && pnTake) {
            const int nResult = CheckPause(pnStatus, pnTake);
            if (nResult != 0) return nResult;
        }
    }
    return 0;
}

template <class F>
int CKwVideoLayerVac::PollEffects(F bIdle, int32_t* pnStatus, int32_t* pnTake)
{
    CKwOutputInterfaceVacBase* b = Board();
    while (b && !bIdle()) {
        const uint32_t nFirst = b->GetPlayTime(Line());
        if (b->GetPlayTime(Line()) != nFirst) continue;
        Sleep(kPollMs);
        if (pnStatus && pnTake) {
            const int nResult = CheckPause(pnStatus, pnTake);
            if (nResult != 0) return nResult;
        }
    }
    return 0;
}

void CKwVideoLayerVac::LogWarning(const char16_t* pszFormat, const char16_t* pszText) const
{
    const std::u16string s = KwFormat(pszFormat, pszText);
    CVyrLog::AddGlobalLog(1, 0, u"CKwVideo", s.c_str(), m_pnLogFlush ? *m_pnLogFlush : 0);
}

// ---- The renderer ----

void CKwVideoLayerVac::StartRenderer(int bStartLine)
{
    CKwOutputInterfaceVacBase* b = Board();
    m_pOutput->Lock3DRender();
    m_pOutput->Pause3DMotion(-1);
    m_pOutput->StartSceneRendering();
    m_pOutput->Play();
    if (b) b->Clear3dBuffer(Line());
    m_pOutput->WaitRendering(2);
    if (b) b->Clear3dBuffer(Line());
    m_pOutput->Play3DMotion(-1);
    m_pOutput->WaitRendering(b && b->GetFrameMode() ? 3 : 6);
    m_pOutput->Unlock3DRender();
    if (bStartLine) StartLine();
}

void CKwVideoLayerVac::LayerGroupsOn()
{
    CLumora3DRender* pRender = m_pOutput->Get3DRender();
    for (int n = 0; n <= 255; ++n) pRender->SetLayerGroupNo(n, 1);
    AddLogL3(u"  CLumora3DRender::SetLayerGroupNo( 0-255, 1 )");
}

void CKwVideoLayerVac::ShowThroughRenderer(int nPlane, int32_t* t, int bStartLine, int bWait)
{
    m_n3DAssign[nPlane] = 1;
    LayerGroupsOn();
    StartRenderer(bStartLine);
    t[PositionOf(nPlane)] = kSource3D;
    WriteCompose(t);
    if (bWait) Sleep(66);
}

void CKwVideoLayerVac::StopRenderer()
{
    // The renderer shows one layer's scene at a time; its timers go with it.
    m_sceneTimers.StopLayers();
    m_pOutput->Lock3DRender();
    m_pOutput->StopSceneRendering();
    m_pOutput->Pause();
    m_pOutput->Remove3DScene(1);
    m_pOutput->Unlock3DRender();
}

void CKwVideoLayerVac::CaptureRendered(CKWFrameBuffer* pImage)
{
    if (!m_pOutput || !m_pOutput->Has3DRender()) return;
    m_pOutput->Lock3DRender();
    m_pOutput->CaptureRender(pImage, -1);
    m_pOutput->Unlock3DRender();
}

int CKwVideoLayerVac::Free3DSource(const int32_t* t)
{
    return std::find(t, t + 4, kSource3D) == t + 4 ? kSource3D : 0;
}

// ---- Free sources ----

int CKwVideoLayerVac::FreeBuffer(const int32_t* t)
{
    for (int n = 1; n <= 3; ++n)
        if (std::find(t, t + 4, n) == t + 4) return n;
    return 0;
}

int CKwVideoLayerVac::FreeMovie(const int32_t* t)
{
    return std::find(t, t + 4, kFirstPlayer) == t + 4 ? kFirstPlayer : 0;
}

void CKwVideoLayerVac::FreeTwoBuffers(const int32_t* t, int& nFirst, int& nSecond)
{
    nFirst = nSecond = 0;
    for (int n = 1; n <= 4 && !nSecond; ++n) {
        if (std::find(t, t + 4, n) != t + 4) continue;
        (nFirst ? nSecond : nFirst) = n;
    }
}

// ---- Movies, DVE, board pictures ----

void CKwVideoLayerVac::ReleaseMovie(int nPlayer, bool bDefaultVolume)
{
    CKwOutputInterfaceVacBase* b = Board();
    if (!b) return;
    const int L = Line();
    b->MovieEnable(L, nPlayer, false);
    b->MovieClear(L, nPlayer);
    b->AudioEnable(L, 0, false);
    b->SetAesEbuOutputMute(L, 0, true);
    b->SetEmbeddedAudioOutputMute(L, true);
    b->SetEmbeddedAudioOutputInsertAll(L, false);
    if (bDefaultVolume) b->SetAudioVolumeDefault(L);
}

void CKwVideoLayerVac::ReleaseSeparateSound()
{
    CKwOutputInterfaceVacBase* b = Board();
    const int L = Line();
    b->AudioEnable(L, 0, false);
    b->SetAesEbuOutputMute(L, 0, true);
    b->SetEmbeddedAudioOutputMute(L, true);
    b->SetEmbeddedAudioOutputInsertAll(L, false);
    b->SetAudioVolumeDefault(L);
}

void CKwVideoLayerVac::ClearDve(int nSource, int nPlane)
{
    CKwOutputInterfaceVacBase* b = Board();
    if (!b || nSource <= 0) return;
    if (b->DveGetEnable(Line(), nSource - 1)) b->DveClear(Line(), nSource - 1);
    m_dveTable[nPlane & 1].clear();
}

bool CKwVideoLayerVac::BuildDveTable(int nPlane, int nDirection, int bEntering, int nEntries)
{
    CKwOutputInterfaceVacBase* b = Board();
    if (!b || nEntries < 1 || nEntries > kMaxDveEntries) return false;
    DVE_KEY_RECORD record;
    std::memset(&record, 0, sizeof(record));
    if (!CKwOutputInterfaceVacBase::MakeDveKeyFrames(&record, nDirection, bEntering)) return false;
    std::vector<float> table(size_t(nEntries) * 16);
    if (!b->MakeDveMatrixTable(&record, table.data(), nEntries)) return false;
    m_dveTable[nPlane] = std::move(table);
    return true;
}

// A table goes only with the board's DVE that plays it.
void CKwVideoLayerVac::ReleaseDveTables()
{
    int32_t t[4];
    ReadCompose(t);
    for (int p = 0; p < 2; ++p) {
        if (m_dveTable[p].empty()) continue;
        ClearDve(t[PositionOf(p)], p);
        m_dveTable[p].clear();
    }
}

CKwfbCs* CKwVideoLayerVac::SlidePicture(int nNo, CKWFrameBuffer* pImage)
{
    if (!HasPicture(pImage)) return EmptyPicture();
    auto pPlane = std::make_unique<CKwfbCs>(LONG(pImage->GetWidth()), LONG(pImage->GetHeight()));
    pPlane->FbCopy(pImage, 0, 0, LONG(pImage->GetWidth()), LONG(pImage->GetHeight()), 0, 0, 0);
    auto& slot = m_slidePictures[nNo];
    slot = std::move(pPlane);
    return slot.get();
}

CKwfbCs* CKwVideoLayerVac::EmptyPicture()
{
    if (!m_pEmptyPicture || int(m_pEmptyPicture->GetWidth()) != Width() ||
        int(m_pEmptyPicture->GetHeight()) != Height())
        m_pEmptyPicture = std::make_unique<CKwfbCs>(std::max(Width(), 1), std::max(Height(), 1));
    return m_pEmptyPicture.get();
}

void CKwVideoLayerVac::ReleaseBoardPictures()
{
    m_slidePictures.clear();
    m_animeBackgrounds.clear();
    m_dveTable[0].clear();
    m_dveTable[1].clear();
}

// ---- 3D scenes ----

void CKwVideoLayerVac::AddPreviousPicture(int nPlane)
{
    int32_t t[4];
    ReadCompose(t);
    CKWFrameBuffer picture;
    ReadSource(t[PositionOf(nPlane)], &picture);
    if (!HasPicture(&picture)) return;
    m_pOutput->Lock3DRender();
    const int nParent = m_pOutput->GetLayer(255);
    const int nId = m_pOutput->AddObject(nParent, u"Object_Plain_2DEffect", u"前画面");
    m_pOutput->Set2DEffectInfo(nId, 30, 0, 0);
    VYR3D_TEXTURE_HEADER h {};
    h.nBits = 32;
    h.nCount = 1;
    h.nWidth = int32_t(picture.GetWidth());
    h.nHeight = int32_t(picture.GetHeight());
    h.fTexRect[2] = h.fTexRect[3] = 1.0f;
    h.fOpacity = 1.0f;
    h.nBlend = 1;
    m_pOutput->SetTexture(nId, &h, picture.GetBufferDWord(), MemReleaseMode_Copy);
    m_pOutput->Unlock3DRender();
}

// The scene goes into slot layer + 20 and stays stored there.
int CKwVideoLayerVac::LoadLayerScene(int nPlane, uint32_t nLayer, const CPT_CG_LAYER__LAYER_INFO& e)
{
    if (!m_pOutput->Get3DCommon() || !e.pszScenePath) return 0;
    const int nSlot = int(nLayer) + 20;
    m_pOutput->Lock3DRender();
    m_pOutput->SwapCurrentScene(nSlot);
    m_pOutput->Remove3DSceneCommon();
    const int nLoaded = m_pOutput->Preload3DScene(e.pszScenePath);
    if (nLoaded) LoadSceneTimers(nLayer, nSlot, e.pszScenePath);
    if (nLoaded && PreviousPictureFlag(*EventOfElement(e)) == 1) AddPreviousPicture(nPlane);
    m_pOutput->SwapCurrentScene(nSlot);
    m_pOutput->Unlock3DRender();
    return nLoaded;
}

// ---- Start actions ----

int CKwVideoLayerVac::PlayIn(int p, uint32_t nLayer, CPT_CG_LAYER__LAYER_INFO& e, int bWait)
{
    CKwOutputInterfaceVacBase* b = Board();
    VYR_EVENT_INFO_W* ev = EventOfElement(e);
    if (!b || !ev) return pe_cut;
    const int L = Line(), W = Width(), H = Height(), nPos = PositionOf(p);
    CKWFrameBuffer* pImage = e.pImage;
    if (e.pScroll && e.pScroll->RollStartMode == 1) {
        m_pPlaneImage[p]->DeleteFrameBuffer();
        m_pPlaneImage[p]->CreateFrameBuffer(W, H, 1);
        pImage = m_pPlaneImage[p];
    }
    int32_t t[4];
    ReadCompose(t);
    if (t[nPos] == 0) {
        const int nFree = FreeBuffer(t);
        if (nFree) {
            ClearSource(nFree);
            t[nPos] = nFree;
            WriteCompose(t);
            Sleep(33);
        }
    }
    if (e.pMovie) return pe_cut;
    if (e.pszScenePath) {
        if (SceneMode(*ev) == 1) {
            LoadLayerScene(p, nLayer, e);
        } else if (SceneMode(*ev) == 2 && PreviousPictureFlag(*ev) == 1 && m_pOutput->Get3DCommon()) {
            const int nSlot = int(nLayer) + 20;
            m_pOutput->Lock3DRender();
            m_pOutput->SwapCurrentScene(nSlot);
            AddPreviousPicture(p);
            m_pOutput->SwapCurrentScene(nSlot);
            m_pOutput->Unlock3DRender();
        }
        return pe_cut;
    }
    VYR_EVENT_EFFECT_W& in = ev->InEffect;
    const int nSource = t[nPos];
    switch (in.Type) {
    case 2:
    case 3:
    case 5: {
        const int nCode = in.Type == 2 ? (in.Dir ? 2 : 1) : in.Type == 3 ? 3 : 4;
        b->SlideClearNo(L, int(nLayer));
        CKwfbCs* pSlide = SlidePicture(int(nLayer), pImage);
        if (nSource && b->SetSlideAll(L, nSource - 1, nullptr, L, nSource - 1, nullptr, 1, L, nSource - 1, pSlide, 0,
                                      int(nLayer), nCode, SlideAxis(in.Pattern), in.Speed, 0, kStartDelay, 0, 0, W,
                                      H, 0, 0, 0, 0)) {
            b->SlideNowPlay(L, int(nLayer), kNowPlay);
            StartLine();
            if (bWait) WaitBoard([&] { return b->SlideGetPlayModeNo(L, int(nLayer)) == 1; }, u"SlideStart");
            return pe_slide;
        }
        CutIn(nSource, pImage);
        return pe_cut;
    }
    case 4: {
        const int nFade = FreeBuffer(t);
        if (!nFade) {
            CutIn(nSource, pImage);
            return pe_cut;
        }
        PutPicture(nFade, pImage);
        t[nPos] = nFade;
        if (b->FullFadeSet(L, nFade - 1, 1, uint32_t(in.Speed), kStartDelay)) {
            b->FullFadeNowPlay(L, nFade - 1, kNowPlay);
            WriteCompose(t);
            StartLine();
            Sleep(33);
            if (bWait) WaitBoard([&] { return b->FullFadeGetPlayModeNo(L, nFade - 1) == 1; }, u"FullFadeStart");
            return pe_fade;
        }
        WriteCompose(t);
        if (bWait) Sleep(33);
        return pe_cut;
    }
    case 6: {
        if (!InItems(e) || e.pScroll || e.pMovie) {
            in.Type = 1;
            CutIn(nSource, pImage);
            return pe_cut;
        }
        CKWFrameBuffer* pPlane = m_pPlaneImage[p];
        if (in.Dir == 2) {
            pPlane->DeleteFrameBuffer();
            pPlane->CreateFrameBuffer(W, H, 1);
            if (HasPicture(pImage))
                pPlane->FbCopy(pImage, 0, 0, LONG(pImage->GetWidth()), LONG(pImage->GetHeight()), 0, 0, 0);
            for (int i = 0; i < InItems(e); ++i) {
                const VYR_SLIDE_INFO& item = e.pSlideIn[i];
                CKwOutputInterface::ClearFrameRect(pPlane, item.DstX, item.DstY, item.SrcWidth, item.SrcHeight);
            }
            PutPicture(nSource, pPlane);
        } else if (in.Dir != 1) {
            ClearSource(nSource);
            pPlane->Clear();
        }
        return pe_cut;
    }
    case 7: {
        if (b->IsFxCard()) {
            if (!BuildDveTable(p, in.Pattern, 1, in.Speed)) {
                CutIn(nSource, pImage);
                return pe_cut;
            }
            const int nDve = FreeBuffer(t) ? FreeBuffer(t) : nSource;
            t[nPos] = nDve;
            ClearSource(nDve);
            b->DveSetMatrixDefault(L, nDve - 1);
            b->DveSetMatrixTablePlay(L, nDve - 1, m_dveTable[p].data(), int32_t(m_dveTable[p].size() / 16),
                                     kStartDelay);
            Sleep(66);
            StartLine();
            b->DveSetEnable(L, nDve - 1, true);
            b->DveNowPlay(L, nDve - 1, kNowPlay);
            PutPicture(nDve, pImage);
            WriteCompose(t);
            if (bWait) WaitBoard([&] { return b->DveGetPlayMode(L, nDve - 1) == 1; }, u"DveStart");
            return pe_dve;
        }
        if (!m_pOutput->Has3DRender() || !Free3DSource(t)) {
            in.Type = 0;
            CutIn(nSource, pImage);
            return pe_cut;
        }
        in.Speed /= 2;
        m_pOutput->Lock3DRender();
        m_pOutput->SetDve(&in, 1, pImage, RECT {0, 0, W, H});
        ShowThroughRenderer(p, t, 1, bWait);
        m_pOutput->Unlock3DRender();
        return pe_3d;
    }
    case 8: {
        if (!m_pOutput->Has3DRender() || !Free3DSource(t)) {
            in.Type = 0;
            CutIn(nSource, pImage);
            return pe_cut;
        }
        in.Speed /= 2;
        if (in.Dir) ReadSource(nSource, m_pPlaneImage[p]);
        m_pOutput->Lock3DRender();
        m_pOutput->Set2DEffect(&in, 1, pImage, m_pPlaneImage[p], RECT {0, 0, W, H});
        ShowThroughRenderer(p, t, 1, bWait);
        m_pOutput->Unlock3DRender();
        return pe_3d;
    }
    case 9:
    case 10:
        in.Type = 0;
        break;
    default:
        if (in.Type > 12) in.Type = 0;
        break;
    }
    CutIn(nSource, pImage);
    return pe_cut;
}

int CKwVideoLayerVac::PlayAction(int p, uint32_t nLayer, CPT_CG_LAYER__LAYER_INFO& e, int bWait, int32_t* pnStatus,
                                 int32_t* pnTake, int& nResult)
{
    nResult = 0;
    CKwOutputInterfaceVacBase* b = Board();
    VYR_EVENT_INFO_W* ev = EventOfElement(e);
    if (!b || !ev) return pe_cut;
    const int L = Line(), W = Width(), H = Height(), nPos = PositionOf(p);
    int32_t t[4];
    ReadCompose(t);
    const int nSource = t[nPos];
    const auto still = [&] {
        int32_t now[4];
        ReadCompose(now);
        PutPicture(now[nPos], e.pImage);
    };

    if (e.pMovie) {
        if ((W == 1920 && MovieFormat(*ev) != 2) || (H == 720 && MovieFormat(*ev) != 0)) {
            still();
            return pe_cut;
        }
        const int nPlayerSource = FreeMovie(t);
        if (!nPlayerSource) {
            still();
            return pe_cut;
        }
        const int n = nPlayerSource - kFirstPlayer;
        const std::u16string strMovie = MoviePath(*e.pMovie);
        const std::u16string strSound = SoundPathOf(strMovie);
        const bool bSound = m_pOutput->GetEnableMovieAudio() && SoundMode(*ev) == 2 &&
                            CVyrFiles::FileStat(strSound.c_str());
        b->MovieEnable(L, n, false);
        if (!CVyrFiles::FileStat(strMovie.c_str()))
            LogWarning(u" CKwVideoLayerVac::PlayAction %s not found", Printable(strMovie.c_str(), 260).c_str());
        bool bLoaded = false;
        if (!bSound || b->IsFxCard()) {
            bLoaded = b->MovieSetLoop(L, n, strMovie.c_str(), kStartDelay, 0, e.pMovie->MovieLoopCnt,
                                      e.pMovie->MovieEndMode);
        } else {
            b->AudioEnable(L, 0, true);
            b->SetAesEbuOutputMute(L, 0, false);
            b->SetEmbeddedAudioOutputMute(L, false);
            b->SetEmbeddedAudioOutputInsertAll(L, true);
            b->SetAudioVolume(L, CKwOutputInterface::VolumeToGain(SoundVolume(*ev)));
            bLoaded = b->MovieSetLoop_Audio(L, n, strMovie.c_str(), kStartDelay, 0, e.pMovie->MovieLoopCnt,
                                            e.pMovie->MovieEndMode, 0, 0, strSound.c_str(), kStartDelay, 0);
        }
        if (bLoaded && b->MovieGetFrameCount(L, n) < 2) bLoaded = false;
        if (!bLoaded) {
            if (bSound) ReleaseSeparateSound();
            b->MovieClear(L, n);
            still();
            return pe_cut;
        }
        b->MovieEnable(L, n, true);
        b->MovieNowPlay(L, n, kNowPlay);
        const uint32_t nFrames = b->MovieGetFrameCount(L, n);
        if (nFrames < 2) {
            if (nFrames == 1) {
                b->MovieClear(L, n);
                ReleaseSeparateSound();
            }
            still();
            return pe_cut;
        }
        t[nPos] = nPlayerSource;
        WriteCompose(t);
        if (bWait) {
            StartLine();
            WaitBoard([&] { return b->MovieGetPlayMode(L, n) == 1; }, u"MovieStart");
        }
        return pe_movie;
    }

    if (e.pszScenePath) {
        const int nSlot = int(nLayer) + 20;
        const bool bFree = m_pOutput->Has3DRender() && m_pOutput->Get3DCommon() && Free3DSource(t);
        if (bFree) {
            m_pOutput->Lock3DRender();
            int bScene = 1;
            if (!m_pOutput->GetTempSceneHandle(nSlot)) bScene = LoadLayerScene(p, nLayer, e);
            if (bScene) {
                m_pOutput->SwapCurrentScene(nSlot);
                PumpMessages();
                m_pOutput->BeginGlErrorCheck();
                m_pOutput->MakeMesh3DScene();
                if (m_pOutput->CheckGlErrorLog()) {
                    m_pOutput->Switch3DScene(1);
                    ShowThroughRenderer(p, t, bWait, bWait);
                    StartSceneTimers(nLayer, 0);
                    m_pOutput->Unlock3DRender();
                    return pe_3d;
                }
            }
            m_pOutput->RemoveMesh3DScene();
            m_pOutput->Remove3DSceneCommon();
            m_pOutput->Unlock3DRender();
        } else if (m_pOutput->Get3DCommon() && m_pOutput->GetTempSceneHandle(nSlot)) {
            m_pOutput->Lock3DRender();
            m_pOutput->SwapCurrentScene(nSlot);
            m_pOutput->Remove3DSceneCommon();
            m_pOutput->SwapCurrentScene(nSlot);
            m_pOutput->Unlock3DRender();
        }
        still();
        return pe_cut;
    }

    if (e.pScroll) {
        VYR_SCROLL_INFO_W& roll = *e.pScroll;
        // A roll stored in pieces is one the board cannot scroll.
        if (roll.RollSplitCount != 0) {
            if (!m_pOutput->Has3DRender() || !Free3DSource(t)) {
                ClearSource(nSource);
                return pe_cut;
            }
            if (!m_pOutput->SetScroll(&roll, e.pImage, e.pImageScroll)) return pe_cut;
            m_pOutput->Lock3DRender();
            ShowThroughRenderer(p, t, 1, 0);
            m_pOutput->Unlock3DRender();
            return pe_3d;
        }
        const bool bVertical = roll.RollDir != 0;
        if (!HasPicture(e.pImage) || (!bVertical && int(e.pImage->GetWidth()) == W) ||
            (bVertical && int(e.pImage->GetHeight()) == H))
            return pe_cut;
        if (nSource && b->Roll3Set(L, nSource - 1, roll.RollStartMode, bVertical ? 3 : 1, roll.RollStep, 1,
                                   kStartDelay, 0, e.pImage, 0, 0, W, H)) {
            b->Roll3NowPlay(L, kNowPlay);
            StartLine();
            if (bWait) WaitBoard([&] { return b->Roll3GetPlayMode(L) == 1; }, u"RollStart");
            return pe_roll;
        }
        return pe_cut;
    }

    if (e.pZoom) {
        if (!m_pOutput->Has3DRender() || !Free3DSource(t)) {
            ClearSource(nSource);
            return pe_cut;
        }
        m_pOutput->SetZoom(e.pZoom, e.pImage);
        m_pOutput->Lock3DRender();
        ShowThroughRenderer(p, t, 1, 0);
        m_pOutput->Unlock3DRender();
        return pe_3d;
    }

    const bool bItems = ev->InEffect.Type == 6 && InItems(e) > 0;
    if (!Animes(e)) {
        m_bNothingStarted = true;
        if (!bItems) return m_nPlaneEffect[p];
        bool bPlayed = false;
        nResult = PlayNextItems(p, nLayer, e.pImage, InItems(e), e.pSlideIn, 0, bWait, pnStatus, pnTake, bPlayed);
        if (!bPlayed) return m_nPlaneEffect[p];
        m_bNothingStarted = false;
        return CKwOutputInterface::HasItemKind10To14(e.pSlideIn, InItems(e)) ? pe_3d : pe_slide;
    }
    b->AnimeChangeTarget(L, int(nLayer), L, std::max(nSource, 1) - 1, nullptr);
    b->AnimeNowPlay(L, int(nLayer), 0);
    b->AnimeEnable(L, int(nLayer), true);
    StartLine();
    int nEffect = pe_anime;
    if (bItems) {
        bool bPlayed = false;
        nResult = PlayNextItems(p, nLayer, e.pImage, InItems(e), e.pSlideIn, 0, bWait, pnStatus, pnTake, bPlayed);
        if (bPlayed) nEffect = pe_anime_items;
        if (nResult != 0) return nEffect;
    }
    if (bWait) WaitBoard([&] { return b->AnimeGetPlayModeNo(L, int(nLayer)) == 1; }, u"AnimeStart");
    return nEffect;
}

int CKwVideoLayerVac::PlayOut(int p, uint32_t nLayer, CPT_CG_LAYER__LAYER_INFO& e, int bWait)
{
    CKwOutputInterfaceVacBase* b = Board();
    VYR_EVENT_INFO_W* ev = EventOfElement(e);
    if (!b || !ev) return pe_cut;
    const int L = Line(), W = Width(), H = Height(), nPos = PositionOf(p);
    int32_t t[4];
    ReadCompose(t);
    const int nSource = t[nPos];
    if (nSource == 0) return pe_cut;
    VYR_EVENT_EFFECT_W& out = ev->OutEffect;
    if (out.Type != 0) m_bOutPending[p] = 1;
    const auto through3D = [&](bool bDve) {
        if (!m_pOutput->Has3DRender() || !Free3DSource(t)) {
            ClearSource(nSource);
            return int(pe_cut);
        }
        CKWFrameBuffer* pOutput = m_pOutput->GetOutputImage();
        out.Speed /= 2;
        m_pOutput->Lock3DRender();
        if (bDve) m_pOutput->SetDve(&out, 0, pOutput, RECT {0, 0, W, H});
        else m_pOutput->Set2DEffect(&out, 0, pOutput, nullptr, RECT {0, 0, W, H});
        ShowThroughRenderer(p, t, 1, 0);
        m_pOutput->Unlock3DRender();
        return int(pe_3d);
    };
    switch (out.Type) {
    case 2:
    case 3:
    case 5: {
        const int nCode = out.Type == 2 ? -2 : out.Type == 3 ? -3 : -4;
        ReadSource(nSource, m_pPlaneImage[p]);
        b->SlideClearNo(L, int(nLayer));
        CKwfbCs* pSlide = SlidePicture(int(nLayer), m_pPlaneImage[p]);
        const int nPlane = IsBuffer(nSource) ? nSource - 1 : 0;
        b->SetSlideAll(L, nPlane, nullptr, L, nPlane, nullptr, 1, L, nPlane, pSlide, 0, int(nLayer), nCode,
                       SlideAxis(out.Pattern), out.Speed, 0, kStartDelay, 0, 0, W, H, 0, 0, 0, 0);
        b->SlideNowPlay(L, int(nLayer), kNowPlay);
        StartLine();
        if (bWait) WaitBoard([&] { return b->SlideGetPlayModeNo(L, int(nLayer)) == 1; }, u"SlideStart");
        return pe_slide;
    }
    case 4:
        StartLine();
        b->FullFadeSet(L, nSource - 1, 0, uint32_t(out.Speed), kStartDelay);
        Sleep(33);
        b->FullFadeNowPlay(L, nSource - 1, kNowPlay);
        Sleep(34);
        if (bWait) WaitBoard([&] { return b->FullFadeGetPlayModeNo(L, nSource - 1) == 1; }, u"FullFadeStart");
        return pe_fade;
    case 6: {
        if (!OutItems(e)) return pe_cut;
        bool bPlayed = false;
        PlayNextItems(p, nLayer, e.pImage, OutItems(e), e.pSlideOut, 0, bWait, nullptr, nullptr, bPlayed);
        return bPlayed ? pe_slide : pe_cut;
    }
    case 7:
        if (b->IsFxCard()) {
            if (!BuildDveTable(p, out.Pattern, 0, out.Speed)) {
                ClearSource(nSource);
                return pe_cut;
            }
            b->DveSetMatrixDefault(L, nSource - 1);
            b->DveSetMatrixTablePlay(L, nSource - 1, m_dveTable[p].data(), int32_t(m_dveTable[p].size() / 16),
                                     kStartDelay);
            StartLine();
            b->DveSetEnable(L, nSource - 1, true);
            b->DveNowPlay(L, nSource - 1, kNowPlay);
            if (bWait) WaitBoard([&] { return b->DveGetPlayMode(L, nSource - 1) == 1; }, u"DveStart");
            return pe_dve;
        }
        return through3D(true);
    case 8: return through3D(false);
    case 1:
    case 9:
    case 10:
    case 11:
    case 12: ClearSource(nSource); return pe_cut;
    default: return pe_cut;
    }
}

int CKwVideoLayerVac::SetSlideItems(int nSource, int nNo, CKWFrameBuffer* pImage, VYR_SLIDE_INFO* pItems,
                                    int nCount, int nGroup)
{
    CKwOutputInterfaceVacBase* b = Board();
    if (!b || !pItems || nCount <= 0) return 0;
    const int L = Line(), nPlane = IsBuffer(nSource) ? nSource - 1 : 0;
    b->SlideClearNo(L, nNo);
    CKwfbCs* pSlide = SlidePicture(nNo, pImage);
    bool bAny = false;
    ForEachItemOfGroup(pItems, nCount, nGroup, [&](const VYR_SLIDE_INFO& item) {
        int32_t s[16];
        static_assert(sizeof(s) == sizeof(VYR_SLIDE_INFO));
        std::memcpy(s, &item, sizeof(s));
        bool r = b->SetSlideAll(L, nPlane, nullptr, L, nPlane, nullptr, 1, L, nPlane, pSlide, 0, nNo, s[0], s[1],
                                s[2], s[3], s[4] + kStartDelay, s[6], s[7], s[8], s[9], s[11], s[12], uint32_t(s[13]),
                                s[14]);
        if (!r)
            r = b->SetSlideAll(L, nPlane, nullptr, -1, -1, EmptyPicture(), 1, L, nPlane, pSlide, 0, nNo, 0, 0, s[8],
                               1, s[4] + kStartDelay, s[6], s[7], s[8], s[9], s[11], s[12], uint32_t(s[13]), s[14]);
        bAny = bAny || r;
    });
    b->SlideEnable(L, nNo, false);
    return bAny ? 1 : 0;
}

int CKwVideoLayerVac::PlayNextItems(int p, uint32_t nLayer, CKWFrameBuffer* pImage, int nCount,
                                    VYR_SLIDE_INFO* pItems, int nGroup, int bWait, int32_t* pnStatus,
                                    int32_t* pnTake, bool& bPlayed)
{
    bPlayed = false;
    CKwOutputInterfaceVacBase* b = Board();
    if (!b || !pItems || nCount <= 0) return 0;
    const int L = Line(), nPos = PositionOf(p);
    int32_t t[4];
    ReadCompose(t);
    if (CKwOutputInterface::HasItemKind10To14(pItems, nCount)) {
        if (nGroup > 0) {
            WaitBoard(
                [&] {
                    m_pOutput->Lock3DRender();
                    const int nStatus = m_pOutput->Get3DMotionStatus(-1);
                    m_pOutput->Unlock3DRender();
                    return nStatus > 0;
                },
                u"MotionAppear");
            if (pnStatus && pnTake) {
                const int nResult = WaitTake(pnStatus, pnTake);
                if (nResult != 0) return nResult;
            }
            m_pOutput->Lock3DRender();
            m_pOutput->Take3DMotion(-1);
            m_pOutput->Unlock3DRender();
            bPlayed = true;
            return 0;
        }
        if (m_pOutput->Has3DRender() && Free3DSource(t)) {
            ReadSource(t[nPos], m_pPlaneImage[p]);
            m_pOutput->SetEffectImage(pItems, nCount, 0, 1, pImage, m_pPlaneImage[p]);
            m_pOutput->Lock3DRender();
            ShowThroughRenderer(p, t, 1, bWait);
            m_pOutput->Unlock3DRender();
            m_nPlaneEffect[p] = pe_slide;
            bPlayed = true;
            return 0;
        }
        ItemsToBoardKinds(pItems, nCount);
    }
    if (t[nPos] == 0) {
        const int nFree = FreeBuffer(t);
        if (!nFree) return 0;
        ClearSource(nFree);
        t[nPos] = nFree;
        WriteCompose(t);
        Sleep(33);
    }
    const int nSource = t[nPos];
    WaitBoard([&] { return b->SlideGetPlayModeNo(L, int(nLayer)) != 1; }, u"SlideStop");
    const int bSet = SetSlideItems(nSource, int(nLayer), pImage, pItems, nCount, nGroup);
    if (nGroup > 0 && pnStatus && pnTake) {
        const int nResult = WaitTake(pnStatus, pnTake);
        if (nResult != 0) return nResult;
    }
    if (!bSet) return 0;
    b->SlideChangeTarget(L, int(nLayer), L, IsBuffer(nSource) ? nSource - 1 : 0, nullptr);
    b->SlideEnable(L, int(nLayer), true);
    b->SlideNowPlay(L, int(nLayer), kNowPlay);
    StartLine();
    m_nPlaneEffect[p] = pe_slide;
    if (bWait) WaitBoard([&] { return b->SlideGetPlayModeNo(L, int(nLayer)) == 1; }, u"SlideStart");
    bPlayed = true;
    return 0;
}

int CKwVideoLayerVac::PlayNextItemsBoth(int nMask, int32_t* pnStatus, int32_t* pnTake)
{
    CKwOutputInterfaceVacBase* b = Board();
    if (!b) return 0;
    const int L = Line();
    int32_t t[4];
    ReadCompose(t);
    struct {
        CPT_CG_LAYER__LAYER_INFO* e;
        VYR_SLIDE_INFO* pItems;
        int nCount, nGroup;
        bool bSet;
    } plane[2] {};
    for (int p = 0; p < 2; ++p) {
        if (!(nMask & (1 << p))) continue;
        CPT_CG_LAYER__LAYER_INFO* e = ElementOf(m_nPlaneLayer[p]);
        if (!e) continue;
        const bool bOut = m_nPlaneState[p] == ps_out_dur;
        plane[p] = {e, bOut ? e->pSlideOut : e->pSlideIn, bOut ? OutItems(*e) : InItems(*e), m_nPlaneTakeCount[p],
                    false};
        if (t[PositionOf(p)] == 0) {
            const int nFree = FreeBuffer(t);
            if (nFree) {
                ClearSource(nFree);
                t[PositionOf(p)] = nFree;
                WriteCompose(t);
                Sleep(33);
            }
        }
        if (plane[p].nGroup == 0 && plane[p].pItems) ItemsToBoardKinds(plane[p].pItems, plane[p].nCount);
    }
    for (int p = 0; p < 2; ++p) {
        if (!plane[p].e) continue;
        const int nLayer = int(m_nPlaneLayer[p]);
        if (m_nPlaneEffect[p] == pe_3d) {
            WaitBoard(
                [&] {
                    m_pOutput->Lock3DRender();
                    const int nStatus = m_pOutput->Get3DMotionStatus(-1);
                    m_pOutput->Unlock3DRender();
                    return nStatus > 0;
                },
                u"MotionAppear");
            continue;
        }
        WaitBoard([&] { return b->SlideGetPlayModeNo(L, nLayer) != 1; }, u"SlideStop");
        plane[p].bSet = SetSlideItems(t[PositionOf(p)], nLayer, plane[p].e->pImage, plane[p].pItems,
                                      plane[p].nCount, plane[p].nGroup) != 0;
    }
    if (plane[0].nGroup > 0 || plane[1].nGroup > 0) {
        const int nResult = WaitTake(pnStatus, pnTake);
        if (nResult != 0) return nResult;
    }
    if (plane[0].bSet || plane[1].bSet) {
        for (int p = 0; p < 2; ++p)
            if (plane[p].bSet) b->SlideEnable(L, int(m_nPlaneLayer[p]), true);
        for (int p = 0; p < 2; ++p)
            if (plane[p].bSet) b->SlideNowPlay(L, int(m_nPlaneLayer[p]), kNowPlay);
        StartLine();
        for (int p = 0; p < 2; ++p) {
            if (!plane[p].bSet) continue;
            const int nLayer = int(m_nPlaneLayer[p]);
            WaitBoard([&] { return b->SlideGetPlayModeNo(L, nLayer) == 1; }, u"SlideStart");
            m_nPlaneEffect[p] = pe_slide;
        }
    }
    // A plane the renderer shows gets the take whatever the other plane set.
    for (int p = 0; p < 2; ++p) {
        if (!plane[p].e || m_nPlaneEffect[p] != pe_3d) continue;
        m_pOutput->Lock3DRender();
        m_pOutput->Take3DMotion(-1);
        m_pOutput->Unlock3DRender();
    }
    return 0;
}

int CKwVideoLayerVac::WaitStarted(int nMask, int32_t* pnStatus, int32_t* pnTake)
{
    CKwOutputInterfaceVacBase* b = Board();
    if (!b) return 0;
    StartLine();
    if (!LinePlays()) return 0;
    const int L = Line();
    int32_t t[4];
    ReadCompose(t);
    for (int p = 0; p < 2; ++p) {
        if (!(nMask & (1 << p))) continue;
        const int nLayer = int(m_nPlaneLayer[p]), nSource = t[PositionOf(p)];
        int nResult = 0;
        switch (m_nPlaneEffect[p]) {
        case pe_slide:
        case pe_anime_items:
            nResult = WaitBoardChecked([&] { return b->SlideGetPlayModeNo(L, nLayer) != 0; }, u"SlideStart",
                                       pnStatus, pnTake);
            break;
        case pe_fade:
            nResult = WaitBoardChecked([&] { return b->FullFadeGetPlayModeNo(L, nSource - 1) != 0; },
                                       u"FullFadeStart", pnStatus, pnTake);
            break;
        case pe_dve:
            nResult = WaitBoardChecked([&] { return b->DveGetPlayMode(L, nSource - 1) == 1; }, u"DveStart",
                                       pnStatus, pnTake);
            break;
        case pe_anime:
            nResult = WaitBoardChecked([&] { return b->AnimeGetPlayModeNo(L, nLayer) == 1; }, u"AnimeStart",
                                       pnStatus, pnTake);
            break;
        case pe_roll:
            nResult = WaitBoardChecked([&] { return b->Roll3GetPlayMode(L) == 1; }, u"RollStart", pnStatus, pnTake);
            break;
        case pe_movie:
            nResult = WaitBoardChecked([&] { return b->MovieGetPlayMode(L, nSource - kFirstPlayer) == 1; },
                                       u"MovieStart", pnStatus, pnTake);
            break;
        default: break;
        }
        if (nResult != 0) return nResult;
    }
    return 0;
}

int CKwVideoLayerVac::StepEffect(const VYR_LAYER_STEP_INFO* pStep, int32_t* pnStatus, int32_t* pnTake, int bEnd1,
                                 int bEnd2, int nAction1, int nAction2, CPT_CG_LAYER__LAYER_INFO*,
                                 CPT_CG_LAYER__LAYER_INFO*, DATA_LAYER_INFO*, DATA_LAYER_INFO*)
{
    m_pActions->pnStatus = pnStatus;
    m_pActions->pnTake = pnTake;
    return StepEffectByTable(*m_pActions, pStep, pnStatus, pnTake, bEnd1, bEnd2, nAction1, nAction2);
}

int64_t CKwVideoLayerVac::WaitFrame() { return m_pOutput ? m_pOutput->WaitNextFrame(1) : ERROR_KWVIDEO_NO_SUPPORT; }

// ---- Preparing and clearing ----

int CKwVideoLayerVac::PrepareLayers()
{
    m_sceneTimers.NewLayerCaption();
    PreparePlanes();
    CKwOutputInterfaceVacBase* b = Board();
    if (!b) return 1;
    const int L = Line();
    const bool bHalve = FrameMode(m_event) == 3;
    m_animeBackgrounds.clear();
    for (int i = 0; i < GetLayerInfoCount(); ++i) {
        CPT_CG_LAYER__LAYER_INFO& e = m_arLayerInfo[size_t(i)];
        if (!e.pLayerData || e.pScroll || e.pMovie || !Animes(e)) continue;
        const int nNo = i + 1;
        CKwfbCs* pBack = nullptr;
        bool bAny = false;
        for (int k = 0; k < Animes(e); ++k) {
            const VYR_ANIME_INFO_W& a = e.pAnime[k];
            // The record comes from a caption file: its pattern may lack a terminator.
            char16_t szPattern[sizeof(a.FilePath) / sizeof(a.FilePath[0]) + 1] = {};
            std::copy(std::begin(a.FilePath), std::end(a.FilePath), szPattern);
            CKwfbCs* pThisBack = nullptr;
            if (a.CompsMode == 0 && HasPicture(e.pImage)) {
                if (!pBack) {
                    auto pPlane = std::make_unique<CKwfbCs>(LONG(e.pImage->GetWidth()), LONG(e.pImage->GetHeight()));
                    pPlane->FbCopy(e.pImage, 0, 0, LONG(e.pImage->GetWidth()), LONG(e.pImage->GetHeight()), 0, 0, 0);
                    pBack = pPlane.get();
                    m_animeBackgrounds[nNo] = std::move(pPlane);
                }
                pThisBack = pBack;
            }
            const int nStart = bHalve ? a.StartWait / 2 : a.StartWait;
            if (b->AnimeSetFile(L, nNo, a.SceneCnt, a.AnimeWidth, a.AnimeHeight, L, 0, nullptr, a.AnimeX, a.AnimeY, L,
                                0, pThisBack, a.AnimeX, a.AnimeY, a.LoopCnt, nStart, a.AnimeWait, a.EndMode, 0, 1,
                                bHalve ? 1 : 0, a.CompsMode, a.ReadMode, a.Resized, 0, szPattern, 0, a.StartNo, 0,
                                0, nullptr, 0, 0))
                bAny = true;
        }
        if (!bAny) {
            e.nAnimeCount = 0;
            e.pAnime = nullptr;
            m_animeBackgrounds.erase(nNo);
        }
    }
    b->AnimeEnableAll(L, false);
    if (m_pOutput->Get3DCommon()) {
        for (int i = 0; i < GetLayerInfoCount(); ++i) {
            const CPT_CG_LAYER__LAYER_INFO& e = m_arLayerInfo[size_t(i)];
            if (!e.pLayerData || !e.pszScenePath || SceneMode(*EventOfElement(e)) != 2) continue;
            m_pOutput->Lock3DRender();
            m_pOutput->SwapCurrentScene(21 + i);
            m_pOutput->Remove3DSceneCommon();
            if (m_pOutput->Preload3DScene(e.pszScenePath)) LoadSceneTimers(uint32_t(i + 1), 21 + i, e.pszScenePath);
            else m_pOutput->Remove3DSceneCommon();
            m_pOutput->SwapCurrentScene(21 + i);
            m_pOutput->Unlock3DRender();
        }
    }
    return 1;
}

int CKwVideoLayerVac::ClearLayers()
{
    m_sceneTimers.StopLayers();
    if (CKwOutputInterfaceVacBase* b = Board()) {
        for (int i = 0; i < GetLayerInfoCount(); ++i) {
            b->AnimeClearNo(Line(), i + 1);
            b->SlideClearNo(Line(), i + 1);
        }
        ReleaseDveTables();
    }
    ClearLayerScenes();
    ReleaseBoardPictures();
    return 1;
}

// ---- Beginning and ending a play ----

void CKwVideoLayerVac::BeginPlay(int bFirstTake)
{
    if (!Board()) return;
    int32_t t[4];
    if (bFirstTake) {
        PutPicture(2, m_pPlaneImage[0]);
        PutPicture(3, m_pPlaneImage[1]);
        Sleep(33);
        ReadCompose(t);
        t[2] = 2;
        t[1] = 3;
        WriteCompose(t);
        Sleep(33);
        m_nPlaneEffect[0] = m_nPlaneEffect[1] = pe_cut;
        return;
    }
    m_n3DAssign[0] = m_n3DAssign[1] = -1;
    ReadCompose(t);
    const int32_t old[4] = {t[0], t[1], t[2], t[3]};
    t[1] = t[2] = 0;
    const VYR_LAYER_STEP_INFO* pFirst = StepCount() > 0 ? &m_layerList.Step[0] : nullptr;
    const bool bLayer1 = pFirst && pFirst->Plane1LayerNo != 0;
    const bool bLayer2 = pFirst && pFirst->Plane2LayerNo != 0;
    m_nPlaneEffect[0] = m_nPlaneEffect[1] = pe_none;
    if (old[2] && old[1]) {
        if (bLayer1 && bLayer2) {
            ReadSource(old[2], m_pPlaneImage[0]);
            ReadSource(old[1], m_pPlaneImage[1]);
            t[2] = old[2];
            t[1] = old[1];
            m_nPlaneEffect[0] = m_nPlaneEffect[1] = pe_cut;
        } else if (bLayer1 || bLayer2) {
            CKWFrameBuffer merged;
            MergePositions(old, merged);
            const int p = bLayer1 ? 0 : 1;
            int nFree = FreeBuffer(old);
            // No buffer free: the merge replaces position 1's picture.
            const bool bReuse = nFree == 0 && IsBuffer(old[1]);
            if (bReuse) nFree = old[1];
            if (nFree) {
                if (p == 0 && !bReuse) {
                    ClearSource(old[2]);
                    ClearSource(old[1]);
                }
                PutPicture(nFree, &merged);
                t[PositionOf(p)] = nFree;
                m_nPlaneEffect[p] = pe_cut;
            }
        }
    } else if (old[2] || old[1]) {
        const int nSource = old[2] ? old[2] : old[1];
        if (bLayer2) {
            ReadSource(nSource, m_pPlaneImage[1]);
            t[1] = nSource;
            m_nPlaneEffect[1] = pe_cut;
        } else if (bLayer1) {
            ReadSource(nSource, m_pPlaneImage[0]);
            t[2] = nSource;
            m_nPlaneEffect[0] = pe_cut;
        }
    }
    WriteCompose(t);
    Sleep(33);
}

void CKwVideoLayerVac::EndPlay()
{
    m_sceneTimers.StopLayers();
    CKwOutputInterfaceVacBase* b = Board();
    if (!b) return;
    const int L = Line();
    b->Scrub(L, 0);
    Sleep(34);
    int32_t t[4];
    ReadCompose(t);
    CKWFrameBuffer merged;
    const bool bAny = MergePositions(t, merged);
    int nFree = FreeBuffer(t);
    // Every buffer shown: the pictures are read already, buffer 1 takes them.
    if (!nFree) nFree = 1;
    if (bAny) PutPicture(nFree, &merged);
    else ClearSource(nFree);
    t[1] = nFree;
    t[2] = 0;
    WriteCompose(t);
    if (nFree != 1) {
        Sleep(33);
        b->ScreenCopy(L, 0, L, nFree - 1);
        t[1] = 1;
        t[2] = 0;
        WriteCompose(t);
    }
    Sleep(33);
    b->AnimeClearAll(L);
    b->SlideClearAll(L);
    b->Roll3Clear(L);
    b->FullFadeClearAll(L);
    if (b->MovieGetEnable(L, 0)) ReleaseMovie(0, true);
    b->Scrub(L, 0);
    ReleaseDveTables();
    ReleaseBoardPictures();
}

int CKwVideoLayerVac::MakeStandbyMovieImage(const char16_t* pszPath, CKWFrameBuffer* pImage)
{
    CKwOutputInterfaceVacBase* b = Board();
    if (!pszPath || !pImage) return 0;
    if (!CVyrFiles::FileStat(pszPath)) {
        LogWarning(u" CKwVideoLayerVac::MakeStandbyMovieImage %s not found", Printable(pszPath, 260).c_str());
        return 0;
    }
    if (!b) return 0;
    const int L = Line();
    b->MovieEnable(L, 0, true);
    if (!b->MovieSet(L, 0, pszPath, 0, 0)) {
        b->MovieEnable(L, 0, false);
        return 0;
    }
    b->MovieEnable(L, 0, true);
    const bool bRead = b->MovieGetImage(L, 0, pImage, 0);
    b->MovieClear(L, 0);
    b->MovieEnable(L, 0, false);
    return bRead ? 1 : 0;
}

// ---- Merging planes ----

void CKwVideoLayerVac::MergeIntoOtherPlane(int p)
{
    int32_t t[4];
    ReadCompose(t);
    CKWFrameBuffer merged;
    int nTarget = 0;
    if (MergePositions(t, merged)) {
        nTarget = FreeBuffer(t);
        PutPicture(nTarget, &merged);
    }
    t[PositionOf(1 - p)] = nTarget;
    t[PositionOf(p)] = 0;
    WriteCompose(t);
    Sleep(33);
}

int CKwVideoLayerVac::KeyCompInEffectBlane(const VYR_LAYER_STEP_INFO* pStep, int p, int32_t* pnStatus,
                                           int32_t* pnTake)
{
    if (StepLayer(pStep, p) != kBlankLayer || !Board()) return 0;
    const int nResult = EndAllPlanes(1, 0, pnStatus, pnTake);
    if (nResult != 0) return nResult;
    AddLogL3Format(u" CKwVideoLayerVac::KeyCompInEffectBlane(nPlane=%d)", p);
    const int nOther = 1 - p;
    MergeIntoOtherPlane(p);
    m_nPlaneEffect[p] = pe_cut;
    m_nPlaneEffect[nOther] = pe_none;
    m_nPlaneLayer[p] = kBlankLayer;
    m_nPlaneState[p] = ps_clear;
    // The step is the layer's own copy: with layer 0 the step loop treats
    // the plane as done.
    auto* pMutable = const_cast<VYR_LAYER_STEP_INFO*>(pStep);
    (p == 0 ? pMutable->Plane1LayerNo : pMutable->Plane2LayerNo) = 0;
    return 0;
}

int CKwVideoLayerVac::KeyCompInEffect(const VYR_LAYER_STEP_INFO* pStep, int p, int32_t* pnStatus, int32_t* pnTake)
{
    const int nStart = p == 0 ? pStep->Plane1StartState : pStep->Plane2StartState;
    const uint32_t nLayer = StepLayer(pStep, p);
    CPT_CG_LAYER__LAYER_INFO* e = ElementOf(nLayer);
    if (nStart != 1 || !e || !Board()) return 0;
    VYR_EVENT_INFO_W* ev = EventOfElement(*e);
    if (KeyCompositeFlag(*ev) == 0) return 0;
    int nResult = EndAllPlanes(1, 0, pnStatus, pnTake);
    if (nResult != 0) return nResult;
    AddLogL3Format(u" CKwVideoLayerVac::KeyCompInEffect(nPlane=%d)", p);
    MergeIntoOtherPlane(p);
    m_nPlaneLayer[p] = nLayer;
    m_nPlaneEffect[0] = m_nPlaneEffect[1] = pe_none;
    m_nPlaneEffect[p] = pe_cut;
    if (m_bStandbyShown[p]) {
        m_bStandbyShown[p] = 0;
    } else {
        m_nPlaneEffect[p] = PlayIn(p, nLayer, *e, 1);
        nResult = EndPlane(p, 0, 0, pnStatus, pnTake);
        if (nResult != 0) return nResult;
    }
    const int nEnd = StepEndState(pStep, p);
    if (nEnd == 2) {
        m_nPlaneState[p] = ps_in_dur;
    } else if (nEnd == 1) {
        m_nPlaneState[p] = ps_in_end;
    } else {
        m_nPlaneEffect[p] = PlayAction(p, nLayer, *e, 1, pnStatus, pnTake, nResult);
        if (nResult != 0) return nResult;
        const bool bStop = [&] {
            if (ev->InEffect.Type == 6 && InItems(*e) > 0) {
                int nGroup = 1;
                for (; HasMoreItems(e->pSlideIn, InItems(*e), nGroup); ++nGroup) {
                    bool bPlayed = false;
                    nResult = PlayNextItems(p, nLayer, e->pImage, InItems(*e), e->pSlideIn, nGroup, 1, pnStatus,
                                            pnTake, bPlayed);
                    if (nResult != 0) return false;
                }
                m_nPlaneTakeCount[p] = nGroup;
                return Animes(*e) > 0 || e->pScroll != nullptr;
            }
            return true;
        }();
        if (nResult != 0) return nResult;
        if (bStop && !IsPlaneIdle(p)) nResult = WaitPlaneEffects(p + 1, pnStatus, pnTake);
        if (nResult == 0) nResult = EndPlane(p, bStop ? 1 : 0, 0, pnStatus, pnTake);
        if (nResult != 0) return nResult;
        if (nEnd == 3) m_nPlaneState[p] = ps_act_end;
        else if (nEnd == 4) m_nPlaneState[p] = ps_act_dur;
        else {
            PlayStay();
            m_nPlaneState[p] = ps_stay;
        }
    }
    if (KeyCompositeFlag(*ev) == 1) {
        int32_t t[4];
        ReadCompose(t);
        CKWFrameBuffer current;
        const auto putOn = [&](int nPlane, CKWFrameBuffer& picture) {
            const int nFree = FreeBuffer(t);
            if (!nFree) return;
            PutPicture(nFree, &picture);
            t[PositionOf(nPlane)] = nFree;
            m_nPlaneEffect[nPlane] = pe_cut;
        };
        CKWFrameBuffer* p1 = m_pPlaneImage[0];
        CKWFrameBuffer* p2 = m_pPlaneImage[1];
        if (p == 0 && HasPicture(p1)) {
            ReadSource(t[2], &current);
            p1->FbCopy(&current, 0, 0, LONG(current.GetWidth()), LONG(current.GetHeight()), 0, 0, 1);
        }
        if (HasPixels(*p1)) {
            putOn(0, *p1);
        } else {
            if (p == 1 && HasPicture(p2)) {
                ReadSource(t[1], &current);
                current.FbCopy(p2, 0, 0, LONG(p2->GetWidth()), LONG(p2->GetHeight()), 0, 0, 1);
                *p2 = current;
            }
            if (HasPixels(*p2)) putOn(1, *p2);
        }
        WriteCompose(t);
        Sleep(33);
        WriteCompose(t);
        Sleep(33);
    }
    return 0;
}

// ---- Ending planes ----

bool CKwVideoLayerVac::PlaneEffectsIdle(int p, bool bExact3D)
{
    CKwOutputInterfaceVacBase* b = Board();
    if (!b) return true;
    const int L = Line(), nLayer = int(m_nPlaneLayer[p]);
    int32_t t[4];
    ReadCompose(t);
    const int nSource = t[PositionOf(p)];
    if (b->AnimeGetPlayModeNo(L, nLayer) == 1 || b->SlideGetPlayModeNo(L, nLayer) == 1 ||
        b->Roll3GetPlayMode(L) == 1)
        return false;
    if (nSource > 0 && (b->FullFadeGetPlayModeNo(L, nSource - 1) == 1 || b->DveGetPlayMode(L, nSource - 1) == 1))
        return false;
    if (IsPlayer(nSource) && b->MovieGetPlayMode(L, nSource - kFirstPlayer) == 1) return false;
    if (m_n3DAssign[p] >= 0 && m_pOutput->Has3DRender()) {
        m_pOutput->Lock3DRender();
        const int nStatus = m_pOutput->Get3DMotionStatus(m_n3DAssign[p]);
        m_pOutput->Unlock3DRender();
        if (bExact3D ? nStatus != 3 : nStatus < 2) return false;
    }
    return true;
}

bool CKwVideoLayerVac::AllEffectsIdle(bool bExact3D)
{
    CKwOutputInterfaceVacBase* b = Board();
    if (!b) return true;
    const int L = Line();
    int32_t t[4];
    ReadCompose(t);
    for (int p = 0; p < 2; ++p) {
        const int nLayer = int(m_nPlaneLayer[p]), nSource = t[PositionOf(p)];
        if (b->AnimeGetPlayModeNo(L, nLayer) == 1 || b->SlideGetPlayModeNo(L, nLayer) == 1) return false;
        if (nSource > 0 && b->DveGetPlayMode(L, nSource - 1) == 1) return false;
        if (b->MovieGetPlayMode(L, p) == 1) return false;
    }
    if (b->Roll3GetPlayMode(L) == 1 || b->FullFadeGetPlayMode(L) == 1) return false;
    if ((m_n3DAssign[0] >= 0 || m_n3DAssign[1] >= 0) && m_pOutput->Has3DRender()) {
        m_pOutput->Lock3DRender();
        const int nStatus = m_pOutput->Get3DMotionStatus(-1);
        m_pOutput->Unlock3DRender();
        if (bExact3D ? nStatus != 3 : nStatus <= 1) return false;
    }
    return true;
}

void CKwVideoLayerVac::StopAll(const int32_t* t)
{
    CKwOutputInterfaceVacBase* b = Board();
    b->AnimeStopAll(Line());
    b->Roll3Stop(Line());
    for (int p = 0; p < 2; ++p)
        if (IsPlayer(t[PositionOf(p)])) b->MovieStop(Line(), t[PositionOf(p)] - kFirstPlayer);
}

int CKwVideoLayerVac::EndPlane(int p, int bStop, int bOut, int32_t* pnStatus, int32_t* pnTake)
{
    const int nOther = 1 - p;
    const int bOtherPending = m_bOutPending[nOther];
    m_bOutPending[p] = 0;
    CKwOutputInterfaceVacBase* b = Board();
    if (!b || !LinePlays()) return 0;
    const int L = Line(), nPos = PositionOf(p), nLayer = int(m_nPlaneLayer[p]);
    int32_t t[4];
    ReadCompose(t);
    const int nSource = t[nPos];
    const auto stop = [&] {
        b->AnimeStop(L, nLayer);
        b->Roll3Stop(L);
        if (IsPlayer(nSource)) b->MovieStop(L, nSource - kFirstPlayer);
    };
    if (bStop) stop();
    const int nResult = PollEffects([&] { return PlaneEffectsIdle(p, false); }, pnStatus, pnTake);
    if (nResult != 0) {
        if (!bStop) stop();
        return nResult;
    }
    if (IsAllIdle())
        return EndAllPlanes(bStop, bOut ? (1 << p) | (bOtherPending ? 1 << nOther : 0) : 0, pnStatus, pnTake);
    if (IsPlayer(nSource)) {
        const int n = nSource - kFirstPlayer;
        const int nFree = FreeBuffer(t);
        if (bOut) {
            ClearSource(nFree);
        } else {
            b->MovieGetImage(L, n, m_pPlaneImage[p], b->MovieGetFrameTime(L, n));
            PutPicture(nFree, m_pPlaneImage[p]);
        }
        t[nPos] = nFree;
        WriteCompose(t);
        Sleep(66);
        ClearDve(nSource, p);
        if (b->MovieGetEnable(L, n)) ReleaseMovie(n, true);
    } else if (nSource == kSource3D) {
        const int nFree = FreeBuffer(t);
        if (bOut) {
            ClearSource(nFree);
        } else {
            m_pOutput->Lock3DRender();
            m_pOutput->WaitRendering(2);
            m_pOutput->Pause3DMotion(-1);
            m_pOutput->WaitRendering(b->GetFrameMode() ? 4 : 8);
            ReadSource(0, m_pPlaneImage[p]);
            m_pOutput->CaptureRender(m_pPlaneImage[p], -1);
            m_pOutput->Unlock3DRender();
            PutPicture(nFree, m_pPlaneImage[p]);
        }
        t[nPos] = nFree;
        WriteCompose(t);
        Sleep(66);
        StopRenderer();
        m_n3DAssign[p] = -1;
    } else if (IsBuffer(nSource)) {
        if (bOut) b->ScreenClear(L, nSource - 1);
        b->AnimeEnable(L, nLayer, false);
        b->SlideEnable(L, nLayer, false);
        b->Roll3Clear(L);
        b->FullFadeClearNo(L, nSource - 1);
        ClearDve(nSource, p);
    }
    m_nPlaneEffect[p] = pe_slide;
    return 0;
}

int CKwVideoLayerVac::EndAllPlanes(int nMode, int nPlanes, int32_t* pnStatus, int32_t* pnTake)
{
    m_bOutPending[0] = m_bOutPending[1] = 0;
    CKwOutputInterfaceVacBase* b = Board();
    if (!b) return 0;
    const int L = Line();
    int32_t t[4];
    ReadCompose(t);
    if (LinePlays() && nMode != 2) {
        if (nMode == 1) StopAll(t);
        const int nResult = PollEffects([&] { return AllEffectsIdle(false); }, pnStatus, pnTake);
        if (nResult != 0) {
            if (nMode != 1) StopAll(t);
            return nResult;
        }
    }
    const int nFrameWait = b->GetFrameMode() ? 4 : 8;
    if ((t[2] == kSource3D || t[1] == kSource3D) && m_pOutput->Has3DRender()) {
        m_pOutput->Lock3DRender();
        m_pOutput->WaitRendering(2);
        m_pOutput->Pause3DMotion(-1);
        m_pOutput->WaitRendering(nFrameWait);
        m_pOutput->Unlock3DRender();
    }
    if (LinePlays()) b->Stop(L);
    else b->Scrub(L, b->GetPlayTime(L));

    if (IsPlayer(t[2]) || IsPlayer(t[1])) {
        int nBuffers[2];
        FreeTwoBuffers(t, nBuffers[0], nBuffers[1]);
        for (int p = 0; p < 2; ++p) {
            const int nSource = t[PositionOf(p)], nBuffer = nBuffers[p];
            if (!IsPlayer(nSource) || !nBuffer) continue;
            if (nPlanes & (1 << p)) {
                ClearSource(nBuffer);
            } else {
                const int n = nSource - kFirstPlayer;
                b->MovieGetImage(L, n, m_pPlaneImage[p], b->MovieGetFrameTime(L, n));
                PutPicture(nBuffer, m_pPlaneImage[p]);
            }
            t[PositionOf(p)] = nBuffer;
            ClearDve(nSource, p);
        }
        WriteCompose(t);
        Sleep(33);
    }
    for (int p = 0; p < 2; ++p) {
        if (t[PositionOf(p)] != kSource3D) continue;
        const int nFree = FreeBuffer(t);
        if (nPlanes & (1 << p)) {
            ClearSource(nFree);
        } else {
            ReadSource(kSource3D, m_pPlaneImage[p]);
            PutPicture(nFree, m_pPlaneImage[p]);
        }
        Sleep(33);
        t[PositionOf(p)] = nFree;
        WriteCompose(t);
        Sleep(66);
        StopRenderer();
        m_n3DAssign[0] = m_n3DAssign[1] = -1;
    }
    for (int p = 0; p < 2; ++p)
        if (nPlanes & (1 << p)) ClearSource(t[PositionOf(p)]);
    b->AnimeEnableAll(L, false);
    b->SlideEnableAll(L, false);
    b->Roll3Clear(L);
    b->FullFadeClearAll(L);
    for (int p = 0; p < 2; ++p) ClearDve(t[PositionOf(p)], p);
    if (b->MovieGetEnable(L, 0)) ReleaseMovie(0, false);
    if (b->GetPlayMode(L) == 1) {
        b->Scrub(L, 0);
        Sleep(66);
    }
    for (int p = 0; p < 2; ++p)
        if (t[PositionOf(p)] != 0) m_nPlaneEffect[p] = pe_slide;
    return 0;
}

int CKwVideoLayerVac::IsPlaneIdle(int nPlane)
{
    if (!LinePlays()) return 1;
    return PlaneEffectsIdle(nPlane & 1, true) ? 1 : 0;
}

int CKwVideoLayerVac::IsAllIdle()
{
    if (!LinePlays()) return 1;
    return AllEffectsIdle(true) ? 1 : 0;
}
