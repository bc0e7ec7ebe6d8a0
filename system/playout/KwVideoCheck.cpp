// Normalisation of a loaded caption, its take information, the next info
// picture and the sub picture of slide captions.
#include "system/playout/KwVideo.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/CString.h"
#include "platform/WinPath.h"
#include "raster/KWFrameBuffer.h"
#include "system/output/KwOutputInterface.h"
#include "system/pictures/KwImgFillter.h"
#include "system/pictures/NextImageParam.h"

namespace {

bool IsKey0Cleared(DWORD dwKey0Mode) { return dwKey0Mode == 0x100000 || dwKey0Mode == 0x300000; }

bool ExtIs(const char16_t* pszExt, const char16_t* pszWanted)
{
    return CString(pszExt).CompareNoCase(pszWanted) == 0;
}

// The event's file name with ".TGA" in place of its extension, cut to the
// field's 40 characters.
void ReplaceExtWithTga(VYR_EVENT_INFO_W& e)
{
    char16_t szDrive[_MAX_DRIVE], szDir[_MAX_DIR], szFname[_MAX_FNAME];
    CKwVideo::SplitEventPath(&e, szDrive, _MAX_DRIVE, szDir, _MAX_DIR, szFname, _MAX_FNAME, nullptr, 0);
    CString strName(szDrive);
    strName += szDir;
    strName += szFname;
    strName += u".TGA";
    const int n = std::min(strName.GetLength(), 40);
    std::fill(std::begin(e.FileName), std::end(e.FileName), u'\0');
    std::copy_n(strName.GetString(), n, e.FileName);
}

// Halves v; a result of 0 or less becomes 1.
int32_t HalfAtLeastOne(int32_t v)
{
    v /= 2;
    return v <= 0 ? 1 : v;
}

// The steps a caption and its layers share; bLayer selects the layer's
// differences.
template <class TData>
void CheckCommon(TData& d, bool bLayer, int bMovieUse, int b3DUse, int nLoopCount, int nStartWaitMode,
                 int nTimingMode)
{
    VYR_EVENT_INFO_W& e = d.event;
    const int nKind = CKwVideo::GetEventPathType(&e);
    char16_t szExt[_MAX_EXT];
    CKwVideo::SplitEventPath(&e, nullptr, 0, nullptr, 0, nullptr, 0, szExt, _MAX_EXT);
    const int nAnime = std::clamp(d.animeCount, 0, KWVIDEO_ANIME_MAX);
    const int nOut = std::clamp(d.slideOutCount, 0, KWVIDEO_SLIDE_MAX);

    if (nKind == CKwVideo::actionZoom || nKind == CKwVideo::actionMovie || nKind == CKwVideo::action3D) {
        e.InEffect.Type = 1;
        e.InEffect.Pattern = 0;
        e.InEffect.Dir = 0;
        e.InEffect.Speed = 0;
        d.slideInCount = 0;
    }
    if ((nKind == CKwVideo::actionMovie && !bMovieUse) ||
        ((nKind == CKwVideo::action3D || nKind == CKwVideo::actionZoom) && !b3DUse))
        ReplaceExtWithTga(e);
    if (!b3DUse) {
        if (e.InEffect.Type == 8) e.InEffect.Type = 1;
        if (e.OutEffect.Type == 8) e.OutEffect.Type = 1;
    }
    const int32_t nInType = e.InEffect.Type;
    if (nInType == 12) {
        if (bLayer || !ExtIs(szExt, u".lay")) e.InEffect.Type = 1;
    } else if (nInType < 1 || nInType > 10) {
        e.InEffect.Type = 1;
    }
    if (e.OutEffect.Type != 0 && (e.OutEffect.Type < 1 || e.OutEffect.Type > 10)) e.OutEffect.Type = 1;
    if (bLayer) {
        if (e.InEffect.Speed <= 0) e.InEffect.Speed = 1;
        if (e.OutEffect.Speed <= 0) e.OutEffect.Speed = 1;
    } else {
        e.InEffect.Speed = HalfAtLeastOne(e.InEffect.Speed);
        e.OutEffect.Speed = HalfAtLeastOne(e.OutEffect.Speed);
    }

    const int nIn = std::clamp(d.slideInCount, 0, KWVIDEO_SLIDE_MAX);
    const int m = nTimingMode;
    for (int i = 0; i < nAnime; ++i) {
        if (m == 1 || (m == 0 && nStartWaitMode == 0)) d.anime[i].StartWait /= 2;
        if (m == 1) d.anime[i].AnimeWait /= 2;
    }
    const auto slides = [&](VYR_SLIDE_INFO* p, int n) {
        for (int i = 0; i < n; ++i) {
            if (m == 1 || m == 3) p[i].StartDelay /= 2;
            if (m == 3) p[i].SpeedDelay /= 2;
        }
    };
    slides(d.slideIn, nIn);
    slides(d.slideOut, nOut);
    if (m == 3) {
        d.zoom.ZoomDelay /= 2;
        d.zoom.ZoomSpeed = HalfAtLeastOne(d.zoom.ZoomSpeed);
    }

    const auto minimumStep = [](VYR_SLIDE_INFO* p, int n) {
        for (int i = 0; i < n; ++i)
            if (p[i].SpeedDelay < 1) p[i].SpeedDelay = 1, p[i].SpeedMode = 0;
    };
    minimumStep(d.slideIn, nIn);
    minimumStep(d.slideOut, nOut);

    if (nLoopCount == -1) {
        CKwVideo::AnimeCommonMultiple(d.anime, nAnime, 0);
        if (d.movie.MovieLoopCnt == 0) d.movie.MovieLoopCnt = 1;
    } else if (nLoopCount > 0) {
        for (int i = 0; i < nAnime; ++i)
            if (d.anime[i].LoopCnt == 0) d.anime[i].LoopCnt = nLoopCount;
        if (d.movie.MovieLoopCnt == 0) d.movie.MovieLoopCnt = nLoopCount;
    }

    if (d.animeCount > 0) {
        for (int i = 0; i < nIn; ++i) {
            VYR_SLIDE_INFO& s = d.slideIn[i];
            if (s.SlideMode < 10 || s.SlideMode > 14) continue;
            s.SlideMode = s.SlideMode == 11 ? -4 : 4;
            s.SpeedDelay = 1;
            s.SpeedMode = 0;
        }
    }
}

} // namespace

void CKwVideo::CheckDataInfo(DATA_INFO* pData, int bMovieUse, int b3DUse, DWORD dwKey0Mode, int nLoopCount,
                             int nStartWaitMode)
{
    if (pData == nullptr) return;
    DATA_INFO& d = *pData;
    const int nTimingMode = KwEventTimingMode(d.event);
    CheckCommon(d, false, bMovieUse, b3DUse, nLoopCount, nStartWaitMode, nTimingMode);
    if (IsKey0Cleared(dwKey0Mode)) {
        CKWFrameBuffer* const pictures[] = {d.imageOA, d.imageBase, d.imageSub, d.imageNext};
        for (size_t i = 0; i < std::size(pictures); ++i)
            if (pictures[i] && std::find(pictures, pictures + i, pictures[i]) == pictures + i)
                CKwImgFillter::Key0Clear(pictures[i]);
    }
    if (d.layers == nullptr) return;
    for (int i = 0, n = std::clamp(d.layerCount, 0, KWVIDEO_LAYER_MAX); i < n; ++i)
        CheckDataInfoLayer(&d.layers[i], bMovieUse, b3DUse, dwKey0Mode, nLoopCount, nStartWaitMode, nTimingMode);
}

void CKwVideo::CheckDataInfoLayer(DATA_LAYER_INFO* pLayer, int bMovieUse, int b3DUse, DWORD dwKey0Mode,
                                  int nLoopCount, int nStartWaitMode, int nTimingMode)
{
    if (pLayer == nullptr) return;
    CheckCommon(*pLayer, true, bMovieUse, b3DUse, nLoopCount, nStartWaitMode, nTimingMode);
    if (IsKey0Cleared(dwKey0Mode) && pLayer->image) CKwImgFillter::Key0Clear(pLayer->image);
}

void CKwVideo::AnimeCommonMultiple(VYR_ANIME_INFO_W* pAnime, int nCount, int)
{
    if (pAnime == nullptr || nCount <= 0) return;
    struct SItem {
        VYR_ANIME_INFO_W* p;
        int64_t period, length;
        int repeats;
    };
    std::vector<SItem> items;
    int64_t nMax = 0;
    for (int i = 0; i < nCount; ++i) {
        VYR_ANIME_INFO_W& a = pAnime[i];
        if (a.LoopCnt != 0) continue;
        const int64_t period = (int64_t{a.AnimeWait} + 1) * a.SceneCnt;
        if (period <= 0) {
            // It never reaches any end frame: it plays once.
            a.LoopCnt = 1;
            continue;
        }
        items.push_back({&a, period, period + a.StartWait, 1});
        nMax = std::max(nMax, items.back().length);
    }
    int64_t nTarget = nMax;
    bool bChanged = true;
    for (int nPass = 0; nPass < 1000 && bChanged; ++nPass) {
        bChanged = false;
        for (SItem& it : items) {
            if (it.length >= nTarget) continue;
            ++it.repeats;
            it.length += it.period;
            nTarget = std::max(nTarget, it.length);
            bChanged = true;
        }
    }
    for (SItem& it : items) {
        if (!bChanged) {
            it.p->LoopCnt = it.repeats;
        } else {
            const int64_t n = (nMax - it.p->StartWait) / it.period;
            it.p->LoopCnt = n == 0 ? 1 : static_cast<int32_t>(n);
        }
    }
}

void CKwVideo::GetTakeInfo(const VYR_EVENT_INFO_W* pEvent, int& bNoTake, int& nTakes, int& bSound)
{
    bNoTake = 1;
    nTakes = 0;
    bSound = 0;
    if (pEvent == nullptr) return;
    const VYR_EVENT_INFO_W& e = *pEvent;
    if (GetEventPathType(&e) != actionStill) {
        nTakes = e.TakeCount;
    } else {
        switch (e.InEffect.Type) {
        case 2: case 3: case 4: case 5: case 7: case 8: nTakes = 1; break;
        case 6: nTakes = e.TakeCount; break;
        default: nTakes = 0; break;
        }
    }
    if (nTakes > 0) bNoTake = 0;
    const int nRule = KwEventTakeRule(e);
    if (nRule == 1) {
        if (nTakes == 0) nTakes = 1;
    } else if (nRule != 2 && nTakes > 0) {
        --nTakes;
    }
    if (e.OutEffect.Type == 6) nTakes += e.OutTakeCount;
    else if (e.OutEffect.Type != 0) nTakes += 1;
    bSound = KwEventSoundMark(e) == 2 ? 1 : 0;
}

void CKwVideo::MakeNextInfoImage(NEXT_LOAD_INFO* pInfo)
{
    if (pInfo == nullptr || pInfo->data == nullptr || pInfo->data->imageNext2 == nullptr) return;
    const DATA_INFO& d = *pInfo->data;
    CKWFrameBuffer* pImage = d.imageNext2;
    pImage->DeleteFrameBuffer();
    int W = 0, H = 0;
    GetOutputImageSize(pInfo->format, W, H);
    if (W == 0 || H == 0) return;

    char16_t szTitle[41] = {};
    std::copy_n(d.event.Title, 40, szTitle);
    CNextImageParam param;
    param.SetTitleParam(pInfo->titleFace, pInfo->titleHeight, pInfo->titleColour, pInfo->titleX, pInfo->titleY,
                        pInfo->titleWidth, pInfo->titleBoxHeight, pInfo->titleBackColour);
    param.SetInfoParam(pInfo->infoFace, pInfo->infoHeight, pInfo->infoColour, pInfo->infoX, pInfo->infoY,
                       pInfo->infoAlign, pInfo->infoBackColour);
    const int64_t tx = pInfo->titleX, ty = pInfo->titleY, tw = pInfo->titleWidth, th = pInfo->titleBoxHeight;
    const bool bTitle = d.event.TitleDraw == 1 && param.m_szTitleFace[0] != 0 && szTitle[0] != 0 &&
                        pInfo->titleHeight != 0 && tw > 0 && th > 0 && tx >= 0 && ty >= 0 && tx + tw <= W &&
                        ty + th <= H;
    int bNoTake = 1, nTakes = 0, bSound = 0;
    GetTakeInfo(&d.event, bNoTake, nTakes, bSound);
    bool bInfo = param.m_szInfoFace[0] != 0 && pInfo->infoHeight != 0 && pInfo->infoAlign >= 0 &&
                 pInfo->infoAlign <= 2 && pInfo->infoX >= 0 && pInfo->infoX <= W && pInfo->infoY >= 0 &&
                 pInfo->infoY <= H;
    if (bNoTake && nTakes == 0 && !bSound) bInfo = false;
    if (!bTitle && !bInfo) return;
    if (pImage->CreateFrameBuffer(W, H, 1) != 0) return;

    if (bTitle) param.DrawNextTitle(szTitle, pImage);
    if (bInfo) {
        CString strLine;
        strLine.Format(u"%s%s%d", bSound ? u"\u266A" : u"", KwEventTakeRule(d.event) == 1 ? u"C" : u"", nTakes);
        param.DrawNextInfoText(strLine.GetString(), pImage);
    }
}

void CKwVideo::MonoBmpCopy(CKWFrameBuffer* pDst, const CKWMonoBitmap* pBitmap, int x, int y, DWORD dwClearColor,
                           DWORD dwSetColor)
{
    PutMonoBitmap(pDst, pBitmap, x, y, dwClearColor, dwSetColor);
}

int CKwVideo::MakeSubImage(CKwOutputInterface*, DATA_INFO* pData)
{
    if (pData == nullptr || pData->imageSub == nullptr || pData->imageBase == nullptr) return 1;
    DATA_INFO& d = *pData;
    if (d.event.InEffect.Type != 6 || d.event.InEffect.Dir != 2) return 1;
    *d.imageSub = *d.imageBase;
    for (int i = 0, n = std::clamp(d.slideInCount, 0, KWVIDEO_SLIDE_MAX); i < n; ++i) {
        const VYR_SLIDE_INFO& s = d.slideIn[i];
        CKwOutputInterface::ClearFrameRect(d.imageSub, s.DstX, s.DstY, s.SrcWidth, s.SrcHeight);
    }
    return 1;
}
