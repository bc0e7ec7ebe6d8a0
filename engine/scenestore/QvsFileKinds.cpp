// The part of a save that depends on the kind of caption: the pictures
// and side files the playout side reads for it, and the fields of the
// event record that tell the playout side how to play it (the main file's
// name, whose ending names the kind, and the take counts). Single-file
// failures are recorded by the file writers; a writer's result only says
// whether the kind could be written at all.

#include "engine/scenestore/QvsFile.h"
#include "engine/scenestore/QvsFileKinds.h"

#include <algorithm>
#include <cstring>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/layers/LayerStep.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawMovie.h"
#include "engine/objects/CptDrawSlide.h"
#include "platform/ShellFiles.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrRecords.h"

namespace kw_qvs {
void ApplySaveFilters(CQvsFile& file, CKWFrameBuffer* pFb, int nCode);
CKWFrameBuffer* PictureToFilter(CQvsFile& file, CKWFrameBuffer& copy, CKWFrameBuffer* pShown, int nCode);
void DrawLayerAlone(CQvsFile& file, CLayer* pLayer, CKWFrameBuffer* pWork, LONG nOffX, LONG nOffY);
CKWFrameBuffer* SavePictures(CQvsFile& file, CLayerCtrl* pCtrl, int bCanvasOnly, int nCode, CKWFrameBuffer& composite,
                             CKWFrameBuffer& full, CKWFrameBuffer*& pComposite, bool& bSame);
void SaveStill(CQvsFile& file, const CString& strPath, CKWFrameBuffer* pFull, CKWFrameBuffer* pComposite, int nCode,
               CString& strPicture);
}

namespace {

constexpr int kItemMovie = 15;
constexpr int kFirstObject = 5000;
constexpr int kPlaneKept = 9999;
constexpr int kEndlessAnime = 1000;
constexpr int kEffectSlide = 6;
constexpr int kEffect2dv = 9;
constexpr int kEffect3dv = 10;

// The pieces that end a take, the last one aside (it ends the effect).
int SlideTakeBreaks(const std::vector<CCptDrawObject*>& pieces)
{
    int n = 0;
    for (size_t i = 0; i + 1 < pieces.size(); ++i)
        if (auto* pSlide = dynamic_cast<CCptDrawSlide*>(pieces[i]); pSlide && pSlide->GetExternalCtrl() == 1) ++n;
    return n;
}

int SlideTakeCount(const std::vector<CCptDrawObject*>& pieces)
{
    return pieces.empty() ? 0 : 1 + SlideTakeBreaks(pieces);
}

// The 3D lock around the pictures of a save, taken only for a caption
// with a 3D layer: the other layers are drawn by their objects alone and
// never reach the shared renderer, so savers of 2D captions on other
// threads (the command server's channels) neither wait for the lock nor
// take a render channel.
class CSave3DScope {
public:
    CSave3DScope(CQvsFile& file, CLayerCtrl* pCtrl) : m_file(file), m_bLocked(Has3DLayer(pCtrl))
    {
        if (m_bLocked) m_file.Lock3D();
    }
    ~CSave3DScope()
    {
        if (m_bLocked) m_file.Unlock3D();
    }
    CSave3DScope(const CSave3DScope&) = delete;
    CSave3DScope& operator=(const CSave3DScope&) = delete;

private:
    static bool Has3DLayer(CLayerCtrl* pCtrl)
    {
        for (int i = 0; pCtrl && i < pCtrl->GetLayerCount(); ++i)
            if (CLayer* pLayer = pCtrl->GetLayer(i); pLayer && pLayer->GetLayerMode() == 2) return true;
        return false;
    }
    CQvsFile& m_file;
    const bool m_bLocked;
};

bool HasEndlessAnime(const std::vector<CCptDrawObject*>& frames)
{
    for (CCptDrawObject* p : frames)
        if (auto* pAnime = dynamic_cast<CCptDrawAnime*>(p); pAnime && pAnime->GetLoopCnt() == 0) return true;
    return false;
}

void CopyPicture(CKWFrameBuffer& dst, CKWFrameBuffer* pSrc)
{
    dst.DeleteFrameBuffer();
    if (pSrc && !pSrc->IsBuffer()) dst = *pSrc;
}

// Transition files of the layer's effects, copied beside the caption under
// the given names; a copy that fails leaves the effect without its file.
void CopyTransitions(CLayer* pLayer, const CString& strIn, const CString& strOut)
{
    const struct {
        int nType;
        int nWanted;
        CString strFrom;
        CString strTo;
    } copies[] = {
        {pLayer->GetInEffectType(), kEffect2dv, pLayer->GetInEffect2dv(), strIn + u".2dv"},
        {pLayer->GetOutEffectType(), kEffect2dv, pLayer->GetOutEffect2dv(), strOut + u".2dv"},
        {pLayer->GetInEffectType(), kEffect3dv, pLayer->GetInEffect3dv(), strIn + u".3dv"},
        {pLayer->GetOutEffectType(), kEffect3dv, pLayer->GetOutEffect3dv(), strOut + u".3dv"},
    };
    for (const auto& c : copies)
        if (c.nType == c.nWanted && !c.strFrom.IsEmpty()) kw::ShellCopyFile(c.strFrom, c.strTo);
}

// The effect speed a layer-step caption stores for its layers: the
// playout side plays types 2 to 6 of a layer at double speed.
int LayerSpeed(CLayerCtrl* pCtrl, int nType, int nSpeed)
{
    return pCtrl->GetLayerMode() == 1 && nType >= 2 && nType <= 6 ? nSpeed / 2 : nSpeed;
}

void PutEffect(VYR_EVENT_EFFECT_W& e, int nType, int nPattern, int nSpeed, int nDir)
{
    e.Type = nType;
    e.Pattern = nPattern;
    e.Speed = nSpeed;
    e.Dir = nDir;
}

} // namespace

namespace kw_qvs {

const char16_t* PictureSuffix(int nCode)
{
    switch (nCode) {
    case 5: return u"-8K.TGA";
    case 4: return u"-4K.TGA";
    case 2:
    case 3: return u"-HD.TGA";
    case 1: return u"-SD.TGA";
    default: return u".TGA";
    }
}

void PutFileName(VYR_EVENT_INFO_W& record, const CString& strName)
{
    std::fill(std::begin(record.FileName), std::end(record.FileName), u'\0');
    const std::u16string& s = strName.str();
    std::copy_n(s.begin(), std::min<size_t>(s.size(), std::size(record.FileName)), record.FileName);
}

SAFE_ARRAYS::SAFE_ARRAYS(CQvsFile& qvs, CLayer* pLayer)
{
    CString strMessage;
    if (!pLayer->GetSlideInArray().empty()) qvs.CreateSafeSlideArray(slideIn, pLayer->GetSlideInArray(), strMessage);
    if (!pLayer->GetSlideOutArray().empty())
        qvs.CreateSafeSlideArray(slideOut, pLayer->GetSlideOutArray(), strMessage);
    if (!pLayer->GetAnimeArray().empty()) qvs.CreateSafeAnimeArray(anime, pLayer->GetAnimeArray(), strMessage);
}

CString MainSuffix(CLayer* pLayer, const SAFE_ARRAYS& safe, int nCode)
{
    if (pLayer->GetCutType() != 0) return u".lm3d";
    if (pLayer->GetRollType() != 0) return u".SCD";
    if (pLayer->GetZoomType() != 0) return u".ZOOM";
    if (!safe.anime.empty()) return u".AND";
    return PictureSuffix(nCode);
}

CString LayerSuffix(CLayer* pLayer, const SAFE_ARRAYS& safe, int nCode)
{
    if (pLayer->GetLayerMode() == 1) return u".LIK";
    if (pLayer->GetLayerMode() == 2) return u".LM3D";
    if (pLayer->GetRollType() != 0) return u".SCD";
    if (pLayer->GetZoomType() != 0) return u".ZOOM";
    if (!safe.anime.empty()) return u".AND";
    return PictureSuffix(nCode);
}

} // namespace kw_qvs

using kw_qvs::ApplySaveFilters;
using kw_qvs::PictureSuffix;
using kw_qvs::PutFileName;

int CQvsFile::SaveDat_0(const CString& strFolder, const CString& strName, VYR_EVENT_INFO_W* pEvent)
{
    CLayerCtrl* pCtrl = m_pLayerCtrl;
    CLayer* pLayer = pCtrl && pCtrl->GetLayerCount() > 0 ? pCtrl->GetLayer(0) : nullptr;
    if (!pLayer || !pEvent) return 0;
    const kw_qvs::SAFE_ARRAYS safe(*this, pLayer);
    const int nCode = GetVideoType(pCtrl);
    const CString E = strFolder + strName;

    CKWFrameBuffer composite, full;
    CKWFrameBuffer* pComposite = &composite;
    CKWFrameBuffer* pFull = &full;
    bool bSame = false;
    {
        CSave3DScope render(*this, pCtrl);
        pFull = kw_qvs::SavePictures(*this, pCtrl, m_bRollDivide, nCode, composite, full, pComposite, bSame);
    }
    // Without a roll the full picture is most often the composite itself:
    // then its filtered pixels and every scaled copy are made once.
    if (!bSame) ApplySaveFilters(*this, pComposite, nCode);
    ApplySaveFilters(*this, pFull, nCode);
    CString strPicture;
    kw_qvs::SaveStill(*this, E, pFull, bSame ? pFull : pComposite, nCode, strPicture);
    if (m_bRollDivide) SaveRollTgaDiv(E, nCode, pLayer, pCtrl, strPicture);
    else SaveRollTga(E, pFull, nCode, pLayer->GetRollType(), strPicture);
    if (!safe.anime.empty() && pLayer->GetRollType() == 0) SaveImageFile(E + u"-Anime.TGA", bSame ? pFull : pComposite);

    if (pLayer->GetCutType() != 0) SaveCutInfo(E + u".lm3d", pLayer, m_p3DCommon);
    if (pLayer->GetRollType() != 0) SaveScroll(E + u".scd", strPicture, pLayer);
    if (pLayer->GetZoomType() != 0) SaveZoom(E + u".zoom", strPicture, pLayer);
    if (!safe.anime.empty()) SaveAnime(E + u".and", strPicture, safe.anime);
    if (!safe.slideIn.empty()) SaveSlide(strFolder + u"CptEvIn.SLD", safe.slideIn);
    if (!safe.slideOut.empty()) SaveSlide(strFolder + u"CptEvOut.SLD", safe.slideOut);
    CopyTransitions(pLayer, strFolder + u"CptEvIn", strFolder + u"CptEvOut");

    int nIn = 1;
    const int nInType = pLayer->GetInEffectType();
    if (pLayer->GetCutType() != 0) nIn = std::max(pLayer->GetCutTakeCount(), 1);
    else if (pLayer->GetRollType() != 0 || pLayer->GetZoomType() != 0) nIn = 1;
    else if (!safe.anime.empty()) nIn = HasEndlessAnime(safe.anime) && m_nLoopTakeCount == 0 ? 2 : 1;
    else if (nInType == kEffectSlide) nIn = SlideTakeCount(safe.slideIn);
    else if (nInType == 0 || nInType == 1) nIn = 0;
    const int nOutType = pLayer->GetOutEffectType();
    const int nOut = nOutType == kEffectSlide ? SlideTakeCount(safe.slideOut) : nOutType == 0 ? 0 : 1;

    PutFileName(*pEvent, strName + kw_qvs::MainSuffix(pLayer, safe, nCode));
    pEvent->Standby = 0;
    pEvent->TakeCount = nIn;
    pEvent->OutTakeCount = nOut;
    pEvent->MultiTake = nIn > 1 ? -1 : 0;
    return 1;
}

int CQvsFile::SaveDat_1(const CString& strFolder, const CString& strName, VYR_EVENT_INFO_W* pEvent)
{
    CLayerCtrl* pCtrl = m_pLayerCtrl;
    if (!pCtrl || !pEvent) return 0;
    for (CLayerStep& step : pCtrl->GetLayerStepArray()) {
        for (int p = 0; p < 2; ++p) {
            const int n = step.GetLayerNo(p);
            if (n == 0 || n == kPlaneKept) {
                step.SetLayerID(p, u"");
                continue;
            }
            const int nIndex = pCtrl->SearchLayerID(step.GetLayerID(p).GetString());
            if (nIndex >= 0) {
                step.SetLayerNo(p, int16_t(nIndex + 1));
            } else {
                step.SetLayerNo(p, 0);
                step.SetStartState(p, 0);
                step.SetEndState(p, 0);
            }
        }
    }
    for (int i = 0; i < pCtrl->GetLayerCount(); ++i)
        if (!SaveDat_Layer(strFolder, i)) return 0;

    const int nCode = GetVideoType(pCtrl);
    const CString E = strFolder + strName;
    CKWFrameBuffer picture;
    CKWFrameBuffer* pPicture = &picture;
    {
        CSave3DScope render(*this, pCtrl);
        const int nThumbnail = pCtrl->GetLayerThumbnailStep();
        if (nThumbnail != 0) GetStepThumbnail(&picture, nThumbnail - 1, 0);
        else pPicture = kw_qvs::PictureToFilter(*this, picture, pCtrl->GetComposite2(0, 0, 0), nCode);
    }
    ApplySaveFilters(*this, pPicture, nCode);
    CString strPicture;
    kw_qvs::SaveStill(*this, E, pPicture, pPicture, nCode, strPicture);

    VYR_LAYER_INFO info;
    std::memset(&info, 0, sizeof info);
    MakeLayerInfo(&info, pCtrl);
    SaveLay(strFolder + u"CptEvlay.lay", &info);

    PutFileName(*pEvent, u"CptEvLay.lay");
    pEvent->Standby = 0;
    pEvent->TakeCount = CalcLayerTakeCount(strFolder);
    pEvent->OutTakeCount = pCtrl->GetGlobalOutEffectType() != 0 ? 1 : 0;
    pEvent->MultiTake = pEvent->TakeCount > 2 ? -1 : 0;
    pEvent->ParaParaFlag = CalcParaParaFlag(pCtrl);
    return 1;
}

int CQvsFile::SaveDat_Layer(const CString& strFolder, int nIndex)
{
    CLayerCtrl* pCtrl = m_pLayerCtrl;
    if (!pCtrl || nIndex < 0 || nIndex >= pCtrl->GetLayerCount()) return 0;
    CLayer* pLayer = pCtrl->GetLayer(nIndex);
    if (!pLayer) return 0;
    const kw_qvs::SAFE_ARRAYS safe(*this, pLayer);
    const int nCode = GetVideoType(pCtrl);
    CString B;
    B.Format(u"%sLay%02d", strFolder.GetString(), nIndex);

    CKWFrameBuffer picture;
    {
        CSave3DScope render(*this, pCtrl);
        if (m_bRollDivide) {
            if (pLayer->GetLayerMode() == 2 || !pLayer->GetObjectsArray().empty()) {
                kw_qvs::DrawLayerAlone(*this, pLayer, &picture, 0, 0);
            } else {
                picture.CreateFrameBuffer(LONG(pLayer->GetBaseWidth()), LONG(pLayer->GetBaseHeight()), 1);
            }
        } else {
            pLayer->GetObjectsFbFull(m_p3DCommon, m_pfb3DVideo, &picture);
        }
    }
    ApplySaveFilters(*this, &picture, nCode);
    CString strPicture;
    SaveTga(B, &picture, nCode, strPicture, 1);
    if (m_bRollDivide) SaveRollTgaDiv(B, nCode, pLayer, nullptr, strPicture);
    else SaveRollTga(B, &picture, nCode, pLayer->GetRollType(), strPicture);

    int nIn = 0, nOut = 0;
    switch (pLayer->GetLayerMode()) {
    case 1:
        if (auto* pMovie = dynamic_cast<CCptDrawMovie*>(pLayer->GetObjectW(kFirstObject));
            pMovie && pMovie->GetType() == kItemMovie) {
            SaveLink(B + u".lik", pMovie->GetMoviePath(), pMovie->GetMovieLoopCnt(), pMovie->GetMovieEndMode());
            nIn = pMovie->GetMovieLoopCnt() == 0 ? kEndlessAnime : 0;
        }
        break;
    case 2:
        if (!kw_qvs::Save3DLayerFiles(*this, B, pLayer, nIn)) return 0;
        break;
    default:
        if (pLayer->GetRollType() != 0) SaveScroll(B + u".scd", CString(), pLayer);
        if (pLayer->GetZoomType() != 0) SaveZoom(B + u".zoom", CString(), pLayer);
        if (!safe.anime.empty()) SaveAnime(B + u".and", CString(), safe.anime);
        if (!safe.slideIn.empty()) SaveSlide(B + u"In.SLD", safe.slideIn);
        if (!safe.slideOut.empty()) SaveSlide(B + u"Out.SLD", safe.slideOut);
        CopyTransitions(pLayer, B + u"In", B + u"Out");
        if (pLayer->GetInEffectType() == kEffectSlide) nIn = SlideTakeBreaks(safe.slideIn);
        if (HasEndlessAnime(safe.anime)) nIn += kEndlessAnime;
        if (pLayer->GetOutEffectType() == kEffectSlide) nOut = SlideTakeBreaks(safe.slideOut);
        break;
    }

    VYR_EVENT_INFO_W record;
    std::memset(&record, 0, sizeof record);
    CString strFile;
    strFile.Format(u"Lay%02d", nIndex);
    PutFileName(record, strFile + kw_qvs::LayerSuffix(pLayer, safe, nCode));
    record.SizeCode = nCode;
    record.GlobalOverlayMode = pLayer->GetOverlayMode();
    record.GlobalAudioNo = pLayer->GetAudioNo();
    record.GlobalAudioDelay = pLayer->GetAudioDelay();
    PutEffect(record.InEffect, pLayer->GetInEffectType(), pLayer->GetInEffectPattern(),
              LayerSpeed(pCtrl, pLayer->GetInEffectType(), pLayer->GetInEffectSpeed()), pLayer->GetInEffectDir());
    PutEffect(record.OutEffect, pLayer->GetOutEffectType(), pLayer->GetOutEffectPattern(),
              LayerSpeed(pCtrl, pLayer->GetOutEffectType(), pLayer->GetOutEffectSpeed()), pLayer->GetOutEffectDir());
    if (pLayer->GetLayerMode() == 2) {
        record.Standby = pLayer->Get3DPreLoad();
        record.DirectPlay = pLayer->Get3DBackCopy();
    }
    record.TakeCount = nIn;
    record.OutTakeCount = nOut;
    SaveDat(B + u".dat", &record);
    return 1;
}

int CQvsFile::SaveDat_2(const CString& strFolder, const CString& strName, VYR_EVENT_INFO_W* pEvent)
{
    CLayerCtrl* pCtrl = m_pLayerCtrl;
    CLayer* pLayer = pCtrl && pCtrl->GetLayerCount() > 0 ? pCtrl->GetLayer(0) : nullptr;
    auto* pMovie = pLayer ? dynamic_cast<CCptDrawMovie*>(pLayer->GetObjectW(kFirstObject)) : nullptr;
    if (!pMovie || pMovie->GetType() != kItemMovie || !pEvent) return 0;
    const int nCode = GetVideoType(pCtrl);
    const CString E = strFolder + strName;
    CKWFrameBuffer picture;
    CopyPicture(picture, pMovie->GetFrameBuffer());
    if (m_bKey0Filter) Key0Filter(&picture);
    CString strPicture;
    kw_qvs::SaveStill(*this, E, &picture, &picture, nCode, strPicture);
    SaveLink(E + u".lik", pMovie->GetMoviePath(), pMovie->GetMovieLoopCnt(), pMovie->GetMovieEndMode());

    PutFileName(*pEvent, strName + u".lik");
    pEvent->Standby = 0;
    pEvent->TakeCount = pMovie->GetMovieLoopCnt() != 0 || m_nLoopTakeCount != 0 ? 1 : 2;
    pEvent->OutTakeCount = pLayer->GetOutEffectType() != 0 ? 1 : 0;
    pEvent->MultiTake = 0;
    return 1;
}
