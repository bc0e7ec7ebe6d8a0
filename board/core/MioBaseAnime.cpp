// The board object's forwarders to a channel's animations.
#include "board/core/MioBase.h"

#include "board/actions/ActionControl.h"
#include "board/actions/Anime.h"
#include "board/core/MioSession.h"
#include "board/core/MioThread.h"

namespace {

SAnimeSetup Values(int32_t nNo, int32_t nCount, int32_t nWidth, int32_t nHeight, CKwfbCs* pTarget, int32_t x,
                   int32_t y, CKwfbCs* pBack, int32_t nBackX, int32_t nBackY, int32_t nLoop, int32_t nStartDelay,
                   int32_t nHold, int32_t nStopAtOnce, int32_t nEndMode, int32_t nStopAtLast, int32_t nFieldImages,
                   int32_t nLiveComposition, int32_t nCompositionMode, int32_t nResizeMode, int32_t nSpare,
                   int32_t nSwitch, int32_t nSwitchIndex, CKwfbCs* pBack2, int32_t nBack2X, int32_t nBack2Y)
{
    SAnimeSetup v;
    v.nNo = nNo;
    v.nCount = nCount;
    v.nWidth = nWidth;
    v.nHeight = nHeight;
    v.pTarget = pTarget;
    v.x = x;
    v.y = y;
    v.pBack = pBack;
    v.nBackX = nBackX;
    v.nBackY = nBackY;
    v.nLoop = nLoop;
    v.nStartDelay = nStartDelay;
    v.nHold = nHold;
    v.bStopAtOnce = nStopAtOnce;
    v.nEndMode = nEndMode;
    v.bStopAtLast = nStopAtLast;
    v.bFieldImages = nFieldImages;
    v.bLiveComposition = nLiveComposition;
    v.nCompositionMode = nCompositionMode;
    v.nResizeMode = nResizeMode;
    v.nSpare = nSpare;
    v.bSwitch = nSwitch;
    v.nSwitchIndex = nSwitchIndex;
    v.pBack2 = pBack2;
    v.nBack2X = nBack2X;
    v.nBack2Y = nBack2Y;
    return v;
}

CAnime& AsAnime(CAction& a) { return static_cast<CAnime&>(a); }

} // namespace

bool CMioBase::AnimeBuffers(SAnimeSetup& v, int32_t nTargetChannel, int32_t nTargetPlane, int32_t nBackChannel,
                            int32_t nBackPlane)
{
    if (!v.pTarget && !(v.pTarget = SlidePlane(nTargetChannel, nTargetPlane))) return false;
    if (!v.pBack && !(v.pBack = SlidePlane(nBackChannel, nBackPlane))) return false;
    return true;
}

bool CMioBase::AnimeSetFile(int32_t nChannel, int32_t nNo, int32_t nCount, int32_t nWidth, int32_t nHeight,
                            int32_t nTargetChannel, int32_t nTargetPlane, CKwfbCs* pTarget, int32_t x, int32_t y,
                            int32_t nBackChannel, int32_t nBackPlane, CKwfbCs* pBack, int32_t nBackX, int32_t nBackY,
                            int32_t nLoop, int32_t nStartDelay, int32_t nHold, int32_t nStopAtOnce, int32_t nEndMode,
                            int32_t nStopAtLast, int32_t nFieldImages, int32_t nLiveComposition,
                            int32_t nCompositionMode, int32_t nResizeMode, int32_t nSpare, const char16_t* pszPattern,
                            int32_t nSourceKind, int32_t nFirstNo, int32_t nSwitch, int32_t nSwitchIndex,
                            CKwfbCs* pBack2, int32_t nBack2X, int32_t nBack2Y)
{
    SAnimeSetup v = Values(nNo, nCount, nWidth, nHeight, pTarget, x, y, pBack, nBackX, nBackY, nLoop, nStartDelay,
                           nHold, nStopAtOnce, nEndMode, nStopAtLast, nFieldImages, nLiveComposition,
                           nCompositionMode, nResizeMode, nSpare, nSwitch, nSwitchIndex, pBack2, nBack2X, nBack2Y);
    CActionControl* p = CheckedActions(nChannel);
    if (!p || !AnimeBuffers(v, nTargetChannel, nTargetPlane, nBackChannel, nBackPlane)) return false;
    const CString strPattern(pszPattern ? pszPattern : u"");
    return p->SetAnime([&](CAnime& a) { return a.SetFile(v, strPattern, nSourceKind, nFirstNo); });
}

bool CMioBase::AnimeSetBuffer(int32_t nChannel, int32_t nNo, int32_t nCount, int32_t nWidth, int32_t nHeight,
                              int32_t nTargetChannel, int32_t nTargetPlane, CKwfbCs* pTarget, int32_t x, int32_t y,
                              int32_t nBackChannel, int32_t nBackPlane, CKwfbCs* pBack, int32_t nBackX,
                              int32_t nBackY, int32_t nLoop, int32_t nStartDelay, int32_t nHold, int32_t nStopAtOnce,
                              int32_t nEndMode, int32_t nStopAtLast, int32_t nFieldImages, int32_t nLiveComposition,
                              int32_t nCompositionMode, int32_t nResizeMode, int32_t nSpare, CKWFrameBuffer* pStrip,
                              int32_t nStripCount, int32_t nImageWidth, int32_t nImageHeight, int32_t nSwitch,
                              int32_t nSwitchIndex, CKwfbCs* pBack2, int32_t nBack2X, int32_t nBack2Y)
{
    SAnimeSetup v = Values(nNo, nCount, nWidth, nHeight, pTarget, x, y, pBack, nBackX, nBackY, nLoop, nStartDelay,
                           nHold, nStopAtOnce, nEndMode, nStopAtLast, nFieldImages, nLiveComposition,
                           nCompositionMode, nResizeMode, nSpare, nSwitch, nSwitchIndex, pBack2, nBack2X, nBack2Y);
    CActionControl* p = CheckedActions(nChannel);
    if (!p || !AnimeBuffers(v, nTargetChannel, nTargetPlane, nBackChannel, nBackPlane)) return false;
    return p->SetAnime(
        [&](CAnime& a) { return a.SetBuffer(v, pStrip, nStripCount, nImageWidth, nImageHeight); });
}

int32_t CMioBase::AnimeGetProgressCount(int32_t nChannel)
{
    CActionControl* p = CheckedActions(nChannel);
    return p ? p->WithLoadingAnime(0, [](CAnime& a) { return a.GetProgressCount(); }) : 0;
}

int32_t CMioBase::AnimeGetProgressMax(int32_t nChannel)
{
    CActionControl* p = CheckedActions(nChannel);
    return p ? p->WithLoadingAnime(0, [](CAnime& a) { return a.GetProgressMax(); }) : 0;
}

bool CMioBase::AnimeSetLoadCancel(int32_t nChannel)
{
    CActionControl* p = CheckedActions(nChannel);
    return p && p->WithLoadingAnime(false, [](CAnime& a) {
        a.SetLoadCancel();
        return true;
    });
}

#define KW_ANIME_EACH(call)                                                                                        \
    CActionControl* p = CheckedActions(nChannel);                                                                  \
    return p && p->ForEachNo(CActionControl::kAnime, nNo, [&](CAction& a) { AsAnime(a).call; })
#define KW_ANIME_ALL(call)                                                                                         \
    CActionControl* p = CheckedActions(nChannel);                                                                  \
    return p && p->ForEachKind(CActionControl::kAnime, [&](CAction& a) { AsAnime(a).call; })

bool CMioBase::AnimeChangeParam(int32_t nChannel, int32_t nNo, int32_t nLoop, int32_t nStartDelay, int32_t nHold,
                                int32_t nStopAtOnce, int32_t nEndMode, int32_t nStopAtLast, int32_t nFieldImages)
{
    KW_ANIME_EACH(ChangeParam(nLoop, nStartDelay, nHold, nStopAtOnce, nEndMode, nStopAtLast, nFieldImages));
}

bool CMioBase::AnimeChangeTarget(int32_t nChannel, int32_t nNo, int32_t nChannel2, int32_t nTargetPlane,
                                 CKwfbCs* pTarget)
{
    if (!CheckedActions(nChannel)) return false;
    if (!pTarget && !(pTarget = SlidePlane(nChannel2, nTargetPlane))) return false;
    KW_ANIME_EACH(ChangeTarget(pTarget));
}

bool CMioBase::AnimeChangeStartDeley(int32_t nChannel, int32_t nNo, int32_t nDelay)
{
    KW_ANIME_EACH(ChangeStartDeley(nDelay));
}
bool CMioBase::AnimePlayFrameCount(int32_t nChannel, int32_t nNo, uint32_t nFrame)
{
    KW_ANIME_EACH(PlayFrameCount(nFrame));
}
bool CMioBase::AnimeNowPlay(int32_t nChannel, int32_t nNo, int32_t nOffset) { KW_ANIME_EACH(NowPlay(nOffset)); }
bool CMioBase::AnimePlay(int32_t nChannel, int32_t nNo) { KW_ANIME_EACH(Play()); }
bool CMioBase::AnimePlayAll(int32_t nChannel) { KW_ANIME_ALL(Play()); }
bool CMioBase::AnimeStop(int32_t nChannel, int32_t nNo) { KW_ANIME_EACH(Stop()); }
bool CMioBase::AnimeStopAll(int32_t nChannel) { KW_ANIME_ALL(Stop()); }
bool CMioBase::AnimeForceStop(int32_t nChannel, int32_t nNo) { KW_ANIME_EACH(ForceStop()); }
bool CMioBase::AnimeForceStopAll(int32_t nChannel) { KW_ANIME_ALL(ForceStop()); }
bool CMioBase::AnimeEnable(int32_t nChannel, int32_t nNo, bool bEnable) { KW_ANIME_EACH(Enable(bEnable)); }
bool CMioBase::AnimeEnableAll(int32_t nChannel, bool bEnable) { KW_ANIME_ALL(Enable(bEnable)); }

#undef KW_ANIME_EACH
#undef KW_ANIME_ALL

bool CMioBase::AnimeGetEnable(int32_t nChannel, int32_t nNo)
{
    CActionControl* p = CheckedActions(nChannel);
    return p && p->FirstNo(CActionControl::kAnime, nNo, false, [](CAction& a) { return AsAnime(a).GetEnable(); });
}

int32_t CMioBase::AnimeGetCount(int32_t nChannel)
{
    CActionControl* p = CheckedActions(nChannel);
    return p ? p->GetAnimeCount() : 0;
}

uint32_t CMioBase::AnimeGetMaxFrameTime(int32_t nChannel)
{
    CActionControl* p = CheckedActions(nChannel);
    return p ? p->GetEndFrame(CActionControl::kAnime) : 0;
}

int32_t CMioBase::AnimeGetPlayModeNo(int32_t nChannel, int32_t nNo)
{
    CActionControl* p = CheckedActions(nChannel);
    return p ? p->GetPlayModeNo(CActionControl::kAnime, nNo, [](CAction& a) { return AsAnime(a).IsLoaded(); }) : 0;
}

// 0 without an animation or while the channel does not play; 2 once the
// position is past the end of every animation or all of them are done;
// else 1.
int32_t CMioBase::AnimeGetPlayMode(int32_t nChannel)
{
    CMioSession* pSession = CheckedSession(nChannel);
    if (!pSession) return 0;
    CActionControl& actions = pSession->m_actionControl;
    CMioThread* pThread = pSession->GetMioThread();
    if (!pThread || pThread->GetState() != 2 || actions.GetAnimeCount() == 0) return 0;
    if (pThread->GetPosition() > actions.GetEndFrame(CActionControl::kAnime)) return 2;
    bool bRunning = false;
    actions.ForEachKind(CActionControl::kAnime, [&](CAction& a) { bRunning |= a.GetPlayMode() != 2; });
    return bRunning ? 1 : 2;
}

bool CMioBase::AnimeClearNo(int32_t nChannel, int32_t nNo)
{
    CActionControl* p = CheckedActions(nChannel);
    return p && p->RemoveNo(CActionControl::kAnime, nNo);
}

bool CMioBase::AnimeClearAll(int32_t nChannel)
{
    CActionControl* p = CheckedActions(nChannel);
    return p && p->RemoveKind(CActionControl::kAnime);
}
