#include "scene3d/Lumora3DCommon/scenegraph/rendering/StreamServices.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <mutex>

#include "platform/CString.h"
#include "scene3d/Lumora3DCommon/ErrorRecoder.h"
#include "scene3d/Lumora3DCommon/movie/MovieTexInterface.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/ImageFile.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureSource.h"
#include "scene3d/zil30_64/ZilImage.h"

namespace {

std::mutex s_csMaker;
LM3D_MOVIE_TEX_MAKER s_maker {};

// Kinds whose frames come from files or a movie; the others (frames in
// memory, channels without data) are ready as they are.
bool LoadsFrames(const StreamRequest* pRequest)
{
    const int nKind = pRequest->pInfo->nDataKind;
    return pRequest->nMode != 0 || nKind == kTexKindFile || nKind == kTexKindPattern || nKind == kTexKindFileList;
}

bool IsMovie(const StreamRequest* pRequest)
{
    return pRequest->nMode == 2 || (pRequest->nMode == 0 && pRequest->pInfo->nDataKind == kTexKindFile);
}

// Name i of a file source (260 units, terminated): the pattern's one
// integer field filled with the first number plus i, or entry i of a
// list, or the one name of a still. False when there is none.
bool FileName(const StreamRequest* pRequest, int i, char16_t* pszName)
{
    const TextureSourceInfo& info = *pRequest->pInfo;
    pszName[0] = 0;
    switch (info.nDataKind) {
    case kTexKindPattern: {
        if (i < 0 || (i >= info.nCount && i != 0)) return false;
        const int nFirst = pRequest->pTimeBlock ? pRequest->pTimeBlock->nFirstNumber : 0;
        return FormatNumberedName(static_cast<const char16_t*>(pRequest->pData), nFirst + i, pszName);
    }
    case kTexKindFileList:
        if (i < 0 || i >= info.nCount) return false;
        return info.GetFileName(pRequest->pData, i, pszName) != 0;
    case kTexKindFile: return i == 0 && info.GetFileName(pRequest->pData, 0, pszName) != 0;
    default: return false;
    }
}

// The movie's path: the data's name, or the first entry of a list.
void MoviePath(const StreamRequest* pRequest, char16_t* pszName)
{
    const auto* psz = static_cast<const char16_t*>(pRequest->pData);
    size_t i = 0;
    for (; i < kTexNameUnits - 1 && psz[i]; ++i) pszName[i] = psz[i];
    pszName[i] = 0;
}

// A relative name is taken from the library's folder; the current folder
// is never changed, as other threads depend on it.
CString ResolveFromLibrary(const char16_t* pszName)
{
    const CString strName(pszName);
    const bool bAbsolute = pszName[0] == u'/' || pszName[0] == u'\\' ||
                           (pszName[0] && pszName[1] == u':');
    if (bAbsolute) return strName;
    return Lumora3DModuleFolder() + u"/" + strName;
}

void ReadError(const StreamRequest* pRequest, const char16_t* pszFunc, const char16_t* pszPath, int nError)
{
    if (pRequest->pErrorRecoder) pRequest->pErrorRecoder->SetReadError(pszFunc, pszPath, nError, pRequest->pOwner);
}

// Every slot emptied, its state back to idle; pixels are kept.
void ClearSlots(CStreamingTextureBuffer& buffer)
{
    std::lock_guard lock(buffer.m_csBuffer);
    for (StreamFrameSlot& slot : buffer.m_slots) {
        slot.nKey.store(-1, std::memory_order_release);
        slot.nSequence.store(0, std::memory_order_relaxed);
        slot.nState.store(0);
    }
    buffer.SortSlots();
}

// Sizes the buffer for frames of w x h; slots holding frames of another
// size are emptied even when the caller keeps the buffer.
void SizeBuffer(CStreamingTextureBuffer& buffer, int nWidth, int nHeight, bool bKeep)
{
    const bool bSame = buffer.m_nWidth.load() == nWidth && buffer.m_nHeight.load() == nHeight &&
                       buffer.m_nBits.load() == 32;
    if (!bSame) buffer.SetFrameSize(nWidth, nHeight);
    if (!bKeep || !bSame) ClearSlots(buffer);
}

bool HasFreeSlot(const CStreamingTextureBuffer& buffer)
{
    for (const StreamFrameSlot& slot : buffer.m_slots)
        if (slot.nKey.load(std::memory_order_acquire) < 0) return true;
    return false;
}

int LoopOverride(const StreamRequest* pRequest)
{
    return pRequest->pTimeBlock ? pRequest->pTimeBlock->nLoopOverride : -1;
}

int StartMovie(StreamRequest* pRequest, int bKeep)
{
    CMovieTexInterface* pMovie = pRequest->pControl;
    if (!pMovie || pMovie->IsOpened()) return 0;
    char16_t szPath[kTexNameUnits];
    MoviePath(pRequest, szPath);
    const CString strPath = ResolveFromLibrary(szPath);
    for (int nTry = 0; nTry < 2; ++nTry) {
        if (!pMovie->Open(strPath.GetString())) continue;
        TextureSourceInfo& info = *pRequest->pInfo;
        info.nCount = pMovie->GetFrameCount();
        // A movie without a rate keeps its step: 60 / 0 has no value.
        if (info.nStep == 0 && pMovie->GetFps() > 0) info.nStep = int(60.0 / pMovie->GetFps() + 0.5);
        CStreamingTextureBuffer& buffer = *pRequest->pBuffer;
        buffer.m_nNextSequence.store(1);
        buffer.m_nRequestTime.store(0);
        buffer.m_nLastPushedKey.store(-1);
        SizeBuffer(buffer, pMovie->GetWidth(), pMovie->GetHeight(), bKeep != 0);
        if (pMovie->IsOpened()) {
            // The frames are drawn from the buffer's one texture, made at
            // the movie's size; without it they would go into texture 0.
            if (!bKeep) buffer.CreateTexture();
            return 1;
        }
        ReadError(pRequest, u"StartStreamSetTexture_Helper", strPath.GetString(), errno);
        return 0;
    }
    ReadError(pRequest, u"StartStreamSetTexture_Helper", strPath.GetString(), errno);
    return 0;
}

int StartFiles(StreamRequest* pRequest)
{
    char16_t szName[kTexNameUnits];
    if (!FileName(pRequest, 0, szName)) {
        ReadError(pRequest, u"StartStreamSetTexture_Helper", szName, ENOENT);
        return 0;
    }
    const CString strPath = ResolveFromLibrary(szName);
    for (int nTry = 0; nTry < 2; ++nTry) {
        ZilImage* pImage = LoadZilImage(strPath.GetString());
        if (!pImage) continue;
        SizeBuffer(*pRequest->pBuffer, pImage->width, pImage->height, false);
        zilReleaseImage(pImage);
        pRequest->pBuffer->CreateTexture();
        return 1;
    }
    ReadError(pRequest, u"StartStreamSetTexture_Helper", strPath.GetString(), errno);
    return 0;
}

// Loads image i for position x: a movie frame or a file.
void LoadImage(StreamRequest* pRequest, int i, int x, int q)
{
    CStreamingTextureBuffer& buffer = *pRequest->pBuffer;
    if (IsMovie(pRequest)) {
        CMovieTexInterface* pMovie = pRequest->pControl;
        for (int nTry = 0; pMovie && nTry < 2; ++nTry) {
            const void* p = pMovie->GetFrame(i);
            if (!p) continue;
            // The buffer copies its own size out of the frame: a movie of
            // another size than the buffer's would be overrun.
            if (buffer.m_nRequestTime.load() == q && pMovie->GetWidth() == buffer.m_nWidth.load() &&
                pMovie->GetHeight() == buffer.m_nHeight.load() && buffer.m_nBits.load() == 32)
                buffer.PushFrame(p, i, x + 1);
            return;
        }
        char16_t szPath[kTexNameUnits];
        MoviePath(pRequest, szPath);
        ReadError(pRequest, u"RunStreamSetTexture_Helper", ResolveFromLibrary(szPath).GetString(), errno);
        return;
    }
    char16_t szName[kTexNameUnits];
    if (!FileName(pRequest, i, szName)) {
        ReadError(pRequest, u"RunStreamSetTexture_Helper", szName, ENOENT);
        return;
    }
    const CString strPath = ResolveFromLibrary(szName);
    for (int nTry = 0; nTry < 2; ++nTry) {
        ZilImage* pImage = LoadZilImage(strPath.GetString());
        if (!pImage) continue;
        if (buffer.m_nRequestTime.load() == q && pImage->width == buffer.m_nWidth.load() &&
            pImage->height == buffer.m_nHeight.load() && buffer.m_nBits.load() == 32)
            buffer.PushFrame(pImage->bits, i, x);
        zilReleaseImage(pImage);
        return;
    }
    ReadError(pRequest, u"RunStreamSetTexture_Helper", strPath.GetString(), errno);
}

} // namespace

void SetMovieTexMaker(const LM3D_MOVIE_TEX_MAKER* pMaker)
{
    std::lock_guard lock(s_csMaker);
    s_maker = pMaker ? *pMaker : LM3D_MOVIE_TEX_MAKER {};
}

LM3D_MOVIE_TEX_MAKER GetMovieTexMaker()
{
    std::lock_guard lock(s_csMaker);
    return s_maker;
}

int StartStreamSetTexture_Helper(StreamRequest* pRequest, int bDelayTexture)
{
    if (!pRequest || !pRequest->pData || !pRequest->pInfo || !pRequest->pBuffer) return 1;
    std::unique_lock<std::mutex> lock;
    if (pRequest->pLock) lock = std::unique_lock(*pRequest->pLock);
    if (IsMovie(pRequest)) return StartMovie(pRequest, bDelayTexture);
    const int nKind = pRequest->pInfo->nDataKind;
    if (pRequest->nMode == 1 || nKind == kTexKindPattern || nKind == kTexKindFileList) return StartFiles(pRequest);
    return 0;
}

int RunStreamSetTexture_Helper(StreamRequest* pRequest, int bFar)
{
    if (!pRequest || !pRequest->pData || !pRequest->pInfo || !pRequest->pBuffer) return 1;
    const TextureSourceInfo& info = *pRequest->pInfo;
    if (info.Stream() || !LoadsFrames(pRequest)) return 1;
    CStreamingTextureBuffer& buffer = *pRequest->pBuffer;
    if (!HasFreeSlot(buffer) || pRequest->nMode == 1) return 1;

    std::unique_lock<std::mutex> lock;
    if (pRequest->pLock) lock = std::unique_lock(*pRequest->pLock);
    const int nLoop = LoopOverride(pRequest);
    const int q = buffer.m_nRequestTime.load();
    const int64_t w = int64_t(std::max(1, info.nStep)) * (bFar ? 16 : 2);
    for (int64_t x = q; x <= q + w && HasFreeSlot(buffer); ++x) {
        const int i = info.SelectFrame(int(x), nLoop, pRequest->nStartTime, pRequest->fSpeed, pRequest->bAbsolute);
        if (i == buffer.m_nLastPushedKey.load()) continue;
        const int nHeld = buffer.FindSlot(i);
        if (nHeld >= 0) {
            // The held image goes to a free slot as the newest arrival, so
            // that pruning by age keeps it.
            std::lock_guard bufferLock(buffer.m_csBuffer);
            buffer.PushFrame(buffer.m_slots[nHeld].pPixels, i, int(x) + 1);
            break;
        }
        LoadImage(pRequest, i, int(x), q);
        break;
    }
    const int64_t nEnd = std::min<int64_t>(int64_t(q) + w, INT32_MAX);
    int nResult = info.IsFinished(int(nEnd), nLoop, pRequest->nStartTime, pRequest->fSpeed, pRequest->bAbsolute);
    if (!HasFreeSlot(buffer)) nResult |= 1;
    return nResult;
}

int CStreamingTextureBuffer::BindFrame(CStreamingTextureBuffer* pBuffer, std::mutex* pOwnerLock, int nKey, int nTime,
                                       GLenum nUnit)
{
    if (!pBuffer) return 0;
    // A frame not yet there may be on its way: waiting for the loader's
    // fetch in progress spares a miss.
    if (pBuffer->FindSlot(nKey) < 0 && pOwnerLock) {
        pOwnerLock->lock();
        pOwnerLock->unlock();
    }
    glEnable(GL_TEXTURE_2D);
    if (nUnit != 0 && Lm3dGl().glActiveTextureARB) Lm3dGl().glActiveTextureARB(nUnit);
    glBindTexture(GL_TEXTURE_2D, pBuffer->m_nTexID);
    const int nSlot = pBuffer->FindSlot(nKey);
    if (nSlot < 0) {
        std::lock_guard lock(pBuffer->m_csBuffer);
        pBuffer->m_nRequestTime.store(nTime);
        pBuffer->m_nLastPushedKey.store(-1);
        pBuffer->MarkFrameStates(-1, 1);
        pBuffer->PruneFrames();
        return 0;
    }
    if (pBuffer->m_slots[nSlot].nState.load() == 1) return 1;
    // BGRA for 32 bits, BGR for 24, nothing for any other depth.
    pBuffer->UploadSlot(nSlot);
    pBuffer->MarkFrameStates(nSlot, 1);
    pBuffer->PruneFrames();
    return 1;
}
