// Media objects of a 3D layer become 2D-effect planes: image sequences
// (with the scene's anime texture cache), movies, continuous images,
// effect clips and live video.
#include "engine/layers/Layer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/command/EngineLog.h"
#include "engine/layers/Layer3DMaterial.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawAfterEffects.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawContImage.h"
#include "engine/objects/CptDrawMovie.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/CptDrawVideo.h"
#include "engine/primitives/KWTrunc.h"
#include "engine/objects/CptDrawTimer.h"
#include "raster/ImgFile.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "system/base/VyrLog.h"
#include "system/output/PlumoTimerCtrl.h"

namespace {

constexpr int kSlot = 260;   // characters of one file-name slot

void FailLog(const char16_t* pszFormat, const CString& strName)
{
    AddEngineLog(1, 0, u"CLayer", pszFormat, strName.GetString());
}

// Frame counts go to the scene doubled, unless the start-wait mode passes
// them as they are.
int Fields(int n) { return CLayer::GetStartWaitMode2() == 3 ? n : n * 2; }
// One more than the wait, in the same units as Fields: a wait of 4 gives 5 in mode 3 and 10
// otherwise, and a wait of 0 still gives a step of 1 or 2.
int StepOf(int nWait) { return CLayer::GetStartWaitMode2() == 3 ? nWait + 1 : nWait * 2 + 2; }

VYR3D_TEXTURE_HEADER PlayHeader(int nCount, int w, int h, int bNearest)
{
    VYR3D_TEXTURE_HEADER header = kw3d::PictureHeader(w, h, bNearest);
    header.nCount = nCount;
    return header;
}

// A block of n file-name slots from the library's heap, each name cut so
// that its slot keeps a terminating zero; null when it cannot be had.
char16_t* MakeNameBlock(int n, const std::vector<CString>& names)
{
    // The division keeps the byte count below from overflowing, and a count of 0 or less gets no
    // block at all.
    if (n <= 0 || static_cast<size_t>(n) > std::numeric_limits<size_t>::max() / (kSlot * sizeof(char16_t))) return nullptr;
    const size_t nBytes = static_cast<size_t>(n) * kSlot * sizeof(char16_t);
    auto* p = static_cast<char16_t*>(Lumora3DCommonMalloc(nBytes));
    if (!p) return nullptr;
    std::memset(p, 0, nBytes);
    // Slots past the end of the list stay all zero from the memset, and names past n are dropped.
    // A name of 300 characters keeps its first 259.
    for (int i = 0; i < n && i < static_cast<int>(names.size()); ++i) {
        const size_t nLen = std::min<size_t>(static_cast<size_t>(names[i].GetLength()), kSlot - 1);
        std::memcpy(p + static_cast<size_t>(i) * kSlot, names[i].GetString(), nLen * sizeof(char16_t));
    }
    return p;
}

} // namespace

// ------------------------------------------------------ anime texture cache

void CLayer::ClearAnimeTextureCache()
{
    // The data blocks belong to the library and are not freed here.
    std::vector<VYR_ANIME_INFO_W>().swap(m_aAnimeCheck);
    // The three lists are parallel: one index names the check record, the header and the data of
    // the same texture, so they are emptied together. Data kind numbers count from the list length
    // and therefore start over here.
    m_a3DTexHeader.clear();
    m_a3DTexData.clear();
}

// Reserves an index for a texture that is not shared. Continuous images and effect clips build
// their data kind from the length of m_aAnimeCheck, so without this entry the next one would get
// the same number: at length 2 a continuous image gets 359, and the blank moves the next to 360.
void CLayer::AppendAnimeTextureBlank()
{
    VYR_ANIME_INFO_W blank;
    std::memset(&blank, 0, sizeof blank);
    VYR3D_TEXTURE_HEADER header;
    std::memset(&header, 0, sizeof header);
    m_aAnimeCheck.push_back(blank);
    m_a3DTexHeader.push_back(header);
    m_a3DTexData.push_back(nullptr);
}

// The identity of an image sequence: its name pattern, numbering and timing. Position and size on
// the layer are left out, so the same sequence shown at two places can share one texture. An
// object of another kind gives an all-zero record.
VYR_ANIME_INFO_W CLayer::Get3DAnimeCheckInfo(CCptDrawObject* pObject) const
{
    VYR_ANIME_INFO_W info;
    // CheckReuseTexture compares the whole record byte by byte, so padding and the unused end of
    // the path must be zero too.
    std::memset(&info, 0, sizeof info);
    auto* p = dynamic_cast<CCptDrawAnime*>(pObject);
    if (!p) return info;
    const CString strPath = p->GetFilePath();
    const size_t nLen = std::min<size_t>(static_cast<size_t>(strPath.GetLength()), std::size(info.FilePath));
    std::memcpy(info.FilePath, strPath.GetString(), nLen * sizeof(char16_t));
    info.StartNo = p->GetStartNo();
    info.SceneCnt = p->GetSceneCnt();
    info.LoopCnt = p->GetLoopCnt();
    info.StartWait = p->GetStartWait();
    info.AnimeWait = p->GetAnimeWait();
    info.EndMode = p->GetEndMode();
    return info;
}

// A linear search that returns the first equal record, or -1. The index is valid in m_a3DTexHeader
// and m_a3DTexData as well, but the entry may hold no data, so the caller has to look at the data
// pointer.
int CLayer::CheckReuseTexture(CCptDrawObject* pObject) const
{
    const VYR_ANIME_INFO_W info = Get3DAnimeCheckInfo(pObject);
    for (size_t i = 0; i < m_aAnimeCheck.size(); ++i)
        if (std::memcmp(&m_aAnimeCheck[i], &info, sizeof info) == 0) return static_cast<int>(i);
    return -1;
}

// Prepares the data of an image sequence and enters it in the cache. Depending on m_n3DAnimeRead,
// pData becomes an array of pointers to decoded frames or one block of file names. On 0 neither
// the outputs nor the cache have been changed; on 1 the data comes from the library's heap, and
// the caller passes it to the scene with MemReleaseMode_Free.
int CLayer::MakeAnimeTexture(CCptDrawObject* pObject, VYR3D_TEXTURE_HEADER& header, void*& pData)
{
    auto* p = dynamic_cast<CCptDrawAnime*>(pObject);
    if (!p) return 0;
    const int n = p->GetSceneCnt();
    if (n <= 0) return 0;
    const CString strPattern = p->GetFilePath();
    auto FrameName = [&](int i) { return CCptDrawAnime::FormatAnimeFileName(strPattern, p->GetStartNo() + i); };
    int w = 0, h = 0, nKind = 0;
    if (m_n3DAnimeRead) {
        void** pFrames = nullptr;
        size_t nFrameBytes = 0;
        bool bLogged = false;
        // Undoes a half-built array: nMade is the number of frames already allocated, and the
        // array of pointers goes last because the loop still reads it.
        auto GiveBack = [&](int nMade) {
            for (int k = 0; k < nMade; ++k) Lumora3DCommonFree(pFrames[k]);
            Lumora3DCommonFree(pFrames);
        };
        for (int i = 0; i < n; ++i) {
            CKWFrameBuffer fb;
            const CString strName = FrameName(i);
            const bool bLoaded = CImgFile::LoadImg(strName.GetString(), &fb, nullptr) == 0 && !fb.IsBuffer();
            if (!bLoaded) {
                if (!bLogged) {
                    CString strMsg;
                    strMsg.Format(u"連番アニメ読み込み失敗(%s)", strName.GetString());
                    CVyrLog::AddGlobalLog(1, 0, u"LAYER", strMsg.GetString(), 0);
                    bLogged = true;
                }
                // The first frame sets the size for all the others, so the sequence cannot go on
                // without it. No frame memory has been allocated at this point.
                if (i == 0) return 0;
            } else if (i == 0) {
                w = static_cast<int>(fb.GetWidth());
                h = static_cast<int>(fb.GetHeight());
                nFrameBytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
                pFrames = static_cast<void**>(Lumora3DCommonMalloc(sizeof(void*) * static_cast<size_t>(n)));
                if (!pFrames) return 0;
                std::memset(pFrames, 0, sizeof(void*) * static_cast<size_t>(n));
            }
            pFrames[i] = Lumora3DCommonMalloc(nFrameBytes);
            if (!pFrames[i]) {
                GiveBack(i);
                return 0;
            }
            if (!bLoaded) {
                // A missing frame repeats the one before it, which exists because frame 0 was
                // loaded. With frames 1 and 2 missing both show frame 0, and the frame count stays
                // as it was.
                std::memcpy(pFrames[i], pFrames[i - 1], nFrameBytes);
                continue;
            }
            // Only w x h pixels a frame belong to the texture: a frame of
            // another size is scaled to the first frame's.
            CKWFrameBuffer scaled;
            const CKWFrameBuffer* pSrc = &fb;
            if (static_cast<int>(fb.GetWidth()) != w || static_cast<int>(fb.GetHeight()) != h) {
                fb.SizeChange(&scaled, w, h);
                pSrc = &scaled;
            }
            // The copy runs only if the source has exactly the bytes of one frame. If the scaling
            // gave nothing usable, the frame is cleared to zero rather than filled from a buffer
            // of the wrong size.
            if (!pSrc->IsBuffer() && static_cast<size_t>(pSrc->GetWidth()) * pSrc->GetHeight() * 4 == nFrameBytes)
                std::memcpy(pFrames[i], pSrc->GetBufferByte(), nFrameBytes);
            else
                std::memset(pFrames[i], 0, nFrameBytes);
        }
        pData = pFrames;
        nKind = 3;
    } else {
        w = p->GetAnimeBaseWidth();
        h = p->GetAnimeBaseHeight();
        std::vector<CString> names;
        for (int i = 0; i < n; ++i) names.push_back(FrameName(i));
        char16_t* pBlock = MakeNameBlock(n, names);
        if (!pBlock) return 0;
        // One missing dimension is enough to take both from the first file: 640 by 0 is not
        // completed but replaced.
        if (w == 0 || h == 0) {
            CImgFile img;
            img.SetFileName(names[0].GetString());
            img.LoadImg();
            LONG lw = 0, lh = 0;
            img.GetSize(&lw, &lh);
            w = lw;
            h = lh;
        }
        if (w == 0 || h == 0) {
            // The name block was made before the size was settled, and nothing else holds it yet.
            Lumora3DCommonFree(pBlock);
            return 0;
        }
        pData = pBlock;
        // Taken before the record is added, so the number minus 257 is the index this texture gets
        // in the cache: with two entries present it is 259 and the index is 2. Adding the record
        // first would shift it by one.
        nKind = 257 + static_cast<int>(m_aAnimeCheck.size());
    }
    header = PlayHeader(n, w, h, p->Get3DNearest());
    header.nDataKind = nKind;
    header.nBlend = 1;
    header.nLoopCount = p->GetLoopCnt();
    header.nStep = StepOf(p->GetAnimeWait());
    // The three lists grow together, and only after every step that can return 0, which keeps
    // their indexes in line.
    m_aAnimeCheck.push_back(Get3DAnimeCheckInfo(pObject));
    m_a3DTexHeader.push_back(header);
    m_a3DTexData.push_back(pData);
    return 1;
}

// ---------------------------------------------------------- still planes

namespace {

// The object's current picture as a still texture the object keeps; an
// empty picture is made at the given size (100 when not positive) first.
void StillTexture(CLumora3DCommon* pScene, int nId, CCptDrawObject* pObject, const CString& strName, LONG w, LONG h,
                  const char16_t* pszImageError, const char16_t* pszTexture, const char16_t* pszInfo)
{
    // The object's own buffer is handed over with MemReleaseMode_Borrow, so it has to stay in
    // place while the scene uses the texture.
    CKWFrameBuffer* pFb = pObject->GetFrameBuffer();
    // IsBuffer is true when there is no picture yet. With a null pszImageError the picture is made
    // without a log entry, as for movies.
    if (pFb->IsBuffer()) {
        pFb->CreateFrameBuffer(w > 0 ? w : 100, h > 0 ? h : 100, 1);
        if (pszImageError) FailLog(pszImageError, strName);
    }
    VYR3D_TEXTURE_HEADER header =
        kw3d::PictureHeader(static_cast<int>(pFb->GetWidth()), static_cast<int>(pFb->GetHeight()), pObject->Get3DNearest());
    if (!pScene->SetTexture(nId, &header, pFb->GetBufferByte(), MemReleaseMode_Borrow)) FailLog(pszTexture, strName);
    if (!pScene->Set2DEffectInfo(nId, VYR3D_2DEffect_Type(30), VYR3D_2DEffect_Direction(0), VYR3D_2DEffect_Take(0)))
        FailLog(pszInfo, strName);
}

// Type 512 goes with the textures that play; StillTexture sets 30 for a single picture.
int PlayInfo(CLumora3DCommon* pScene, int nId)
{
    return pScene->Set2DEffectInfo(nId, VYR3D_2DEffect_Type(512), VYR3D_2DEffect_Direction(0), VYR3D_2DEffect_Take(0));
}

} // namespace

// ------------------------------------------------------------- builders

void CLayer::Calc3DMovieFrames(long long n, int nStart, int nEnd, int& s, int& e)
{
    // A start or end at or past the frame count falls back to 0, and so does an end that is not
    // after the start. With 300 frames, 50 to 200 stays as it is, 50 to 300 becomes 50 to 0, and
    // 200 to 100 becomes 200 to 0. Without frames both are 0.
    s = e = 0;
    if (n <= 0) return;
    s = nStart < n ? nStart : 0;
    e = nEnd < n ? nEnd : 0;
    if (s >= e) e = 0;
}

// Plays the sequence when nMotion is set and there is more than one scene, else shows the object's
// current picture. Returns 0 when the object is no image sequence, its texture cannot be made or
// the scene gives no object; later failures do not stop the build, and the id is still returned.
int CLayer::Create3DObject_Anime(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, int nMotion, int nTiming)
{
    auto* p = dynamic_cast<CCptDrawAnime*>(pObject);
    if (!p) return 0;
    const CString strName = Make3DObjName(pObject);
    int nId = 0;
    if (nMotion && p->GetSceneCnt() > 1) {
        VYR3D_TEXTURE_HEADER header;
        void* pData = nullptr;
        MemReleaseMode nMode = MemReleaseMode_Free;
        // The texture is settled before AddObject, so a sequence that cannot be made leaves no
        // empty object in the scene.
        const int nIndex = CheckReuseTexture(pObject);
        // Blank records of other kinds carry no data and are never shared.
        if (nIndex >= 0 && m_a3DTexData[static_cast<size_t>(nIndex)]) {
            header = m_a3DTexHeader[static_cast<size_t>(nIndex)];
            pData = m_a3DTexData[static_cast<size_t>(nIndex)];
            // The object that made the entry passes the data with MemReleaseMode_Free; asking for
            // that again would release the same block twice.
            nMode = MemReleaseMode_Borrow;
        } else if (!MakeAnimeTexture(pObject, header, pData)) {
            FailLog(u"Create3DObject_Anime(%s) MakeAnimeTextureError", strName);
            return 0;
        }
        nId = pScene->AddObject(nParent, u"Object_Plain_2DEffect", strName.GetString());
        if (!nId) {
            FailLog(u"Create3DObject_Anime(%s) AddObject=NULL", strName);
            return 0;
        }
        pObject->Set3DID(static_cast<uint32_t>(nId));
        if (!pScene->SetTexture(nId, &header, pData, nMode)) FailLog(u"Create3DObject_Anime(%s) SetTexture=FALSE", strName);
        pScene->Set2DEffectFirstDelay(nId, Fields(p->GetStartWait()), VYR3D_2DEffect_Take(0));
        if (!PlayInfo(pScene, nId)) FailLog(u"Create3DObject_Anime(%s) Set2DEffectInfo=FALSE", strName);
    } else {
        nId = pScene->AddObject(nParent, u"Object_Plain_2DEffect", strName.GetString());
        if (!nId) {
            FailLog(u"Create3DObject_Anime(%s) AddObject=NULL", strName);
            return 0;
        }
        pObject->Set3DID(static_cast<uint32_t>(nId));
        StillTexture(pScene, nId, pObject, strName, 100, 100, u"Create3DObject_Anime(%s) ImageError",
                     u"Create3DObject_Anime(%s) SetTexture=FALSE", u"Create3DObject_Anime(%s) Set2DEffectInfo=FALSE");
    }
    const Plane3D plane = Calc3DPlane(p->GetAnimeX(), p->GetAnimeY(), p->GetAnimeWidth(), p->GetAnimeHeight());
    pScene->Set2DEffectBoundingBox(nId, plane.left, plane.bottom, plane.right, plane.top);
    Create3DObjectTail(pScene, nId, pObject, nMotion, nTiming, false);
    return nId;
}

// With motion the scene gets only the movie's path and frame range, without it the object's
// current picture. Once the scene object exists, failures are logged and the box and the tail are
// still done.
int CLayer::Create3DObject_Movie(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, int nMotion, int nTiming)
{
    auto* p = dynamic_cast<CCptDrawMovie2*>(pObject);
    if (!p) return 0;
    const CString strName = Make3DObjName(pObject);
    const int nId = pScene->AddObject(nParent, u"Object_Plain_2DEffect", strName.GetString());
    if (!nId) {
        FailLog(u"Create3DObject_Movie(%s) AddObject=NULL", strName);
        return 0;
    }
    pObject->Set3DID(static_cast<uint32_t>(nId));
    if (nMotion) {
        int s = 0, e = 0;
        Calc3DMovieFrames(p->GetMovieOrgFrame(), p->GetMovieStartFrame(), p->GetMovieEndFrame(), s, e);
        VYR3D_TEXTURE_HEADER header = PlayHeader(0, 0, 0, p->Get3DNearest());
        header.nDataKind = 1;
        header.nLoopCount = p->GetMovieLoop();
        header.nStartFrame = s;
        header.nEndFrame = e;
        header.nStartDelay = p->GetMovieDelay() * 2;
        CString strPath = p->GetMoviePath();
        // strPath ends with this block, so the scene must not be left with a pointer into it.
        if (!pScene->SetTexture(nId, &header, const_cast<char16_t*>(strPath.GetString()), MemReleaseMode_Copy))
            FailLog(u"Create3DObject_Movie(%s) SetTexture=FALSE", strName);
        if (!PlayInfo(pScene, nId)) FailLog(u"Create3DObject_Movie(%s) Set2DEffectInfo=FALSE", strName);
    } else {
        StillTexture(pScene, nId, pObject, strName, pObject->GetFbW(), pObject->GetFbH(), nullptr,
                     u"Create3DObject_Movie(%s) SetTexture=FALSE", u"Create3DObject_Movie(%s) Set2DEffectInfo=FALSE");
    }
    const Plane3D plane = Calc3DPlane(pObject->GetFbX(), pObject->GetFbY(), pObject->GetFbW(), pObject->GetFbH());
    if (!pScene->Set2DEffectBoundingBox(nId, plane.left, plane.bottom, plane.right, plane.top))
        FailLog(u"Create3DObject_Movie(%s) Set2DEffectBoundingBox=FALSE", strName);
    Create3DObjectTail(pScene, nId, pObject, nMotion, nTiming, false);
    return nId;
}

// Takes the same two ways as Create3DObject_Anime, but builds its name block anew for each object,
// because no check record is kept by which it could be found again.
int CLayer::Create3DObject_ContImage(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, int nMotion,
                                     int nTiming)
{
    auto* p = dynamic_cast<CCptDrawContImage*>(pObject);
    if (!p) return 0;
    const CString strName = Make3DObjName(pObject);
    int nId = 0;
    const int n = p->GetFileListSize();
    if (nMotion && n > 1) {
        std::vector<CString> names;
        for (int i = 0; i < n; ++i) names.push_back(p->GetFileListData(i));
        char16_t* pBlock = MakeNameBlock(n, names);
        if (!pBlock) return 0;
        VYR3D_TEXTURE_HEADER header = PlayHeader(n, p->GetImageBaseW(), p->GetImageBaseH(), p->Get3DNearest());
        header.nBlend = 1;
        header.nLoopCount = p->GetLoopCount();
        header.nStep = StepOf(p->GetDispDelay());
        // Has to be read before AppendAnimeTextureBlank below raises the length. The base differs
        // from the 257 of image sequences passed by name.
        header.nDataKind = 357 + static_cast<int>(m_aAnimeCheck.size());
        header.fChangeDelay = static_cast<float>(Fields(p->GetChangeDelay()));
        nId = pScene->AddObject(nParent, u"Object_Plain_2DEffect", strName.GetString());
        if (!nId) {
            // The scene has not received the block yet, so it is freed here; after SetTexture with
            // MemReleaseMode_Free that is no longer this method's task.
            Lumora3DCommonFree(pBlock);
            FailLog(u"Create3DObject_ContImage(%s) AddObject=NULL", strName);
            return 0;
        }
        pObject->Set3DID(static_cast<uint32_t>(nId));
        if (!pScene->SetTexture(nId, &header, pBlock, MemReleaseMode_Free))
            FailLog(u"Create3DObject_ContImage(%s) SetTexture=FALSE", strName);
        pScene->Set2DEffectFirstDelay(nId, Fields(p->GetStartDelay()), VYR3D_2DEffect_Take(0));
        AppendAnimeTextureBlank();
        if (!PlayInfo(pScene, nId)) FailLog(u"Create3DObject_ContImage(%s) Set2DEffectInfo=FALSE", strName);
    } else {
        nId = pScene->AddObject(nParent, u"Object_Plain_2DEffect", strName.GetString());
        if (!nId) {
            FailLog(u"Create3DObject_ContImage(%s) AddObject=NULL", strName);
            return 0;
        }
        pObject->Set3DID(static_cast<uint32_t>(nId));
        StillTexture(pScene, nId, pObject, strName, 100, 100, u"Create3DObject_ContImage(%s) ImageError",
                     u"Create3DObject_ContImage(%s) SetTexture=FALSE", u"Create3DObject_ContImage(%s) Set2DEffectInfo=FALSE");
    }
    const Plane3D plane = Calc3DPlane(p->GetImageX(), p->GetImageY(), p->GetImageW(), p->GetImageH());
    pScene->Set2DEffectBoundingBox(nId, plane.left, plane.bottom, plane.right, plane.top);
    Create3DObjectTail(pScene, nId, pObject, nMotion, nTiming, false);
    return nId;
}

// Fills the plane in one of three ways: the current picture without motion or with at most one
// frame, a block of file names for a picture sequence, or the path of an AVI file. The object is
// added first, so a failed texture still leaves an object with its box and tail.
int CLayer::Create3DObject_AfterEffects(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, int nMotion,
                                        int nTiming)
{
    auto* p = dynamic_cast<CCptDrawAfterEffects*>(pObject);
    if (!p) return 0;
    const CString strName = Make3DObjName(pObject);
    const int nId = pScene->AddObject(nParent, u"Object_Plain_2DEffect", strName.GetString());
    if (!nId) {
        FailLog(u"Create3DObject_AfterEffects(%s) AddObject=NULL", strName);
        return 0;
    }
    pObject->Set3DID(static_cast<uint32_t>(nId));
    const char16_t* pszTexture = u"Create3DObject_AfterEffects(%s) SetTexture=FALSE";
    const char16_t* pszInfo = u"Create3DObject_AfterEffects(%s) Set2DEffectInfo=FALSE";
    if (!nMotion || p->GetAeFrame() <= 1) {
        StillTexture(pScene, nId, pObject, strName, 100, 100,
                     u"Create3DObject_AfterEffects(%s) ImageError", pszTexture, pszInfo);
    } else if (!p->IsAviFile()) {
        const int n = p->GetAeFrame();
        std::vector<CString> names;
        for (int i = 0; i < n; ++i) names.push_back(p->GetSequenceFilePath(i));
        // A clip whose size has no whole part an int holds gets no texture.
        int32_t nWidth = 0, nHeight = 0;
        // The size is tested before the names are packed. A null block stands for either failure
        // and is logged as a failed texture.
        char16_t* pBlock = TruncToInt(p->GetAeWidth(), nWidth) && TruncToInt(p->GetAeHeight(), nHeight)
                               ? MakeNameBlock(n, names)
                               : nullptr;
        if (pBlock) {
            VYR3D_TEXTURE_HEADER header = PlayHeader(n, nWidth, nHeight, p->Get3DNearest());
            header.nLoopCount = 1;
            // A clip at 60 frames a second gets half the step of the others, which stay twice as
            // long on each picture.
            header.nStep = p->IsFrameRate60() ? 1 : 2;
            header.nDataKind = 357 + static_cast<int>(m_aAnimeCheck.size());
            if (!pScene->SetTexture(nId, &header, pBlock, MemReleaseMode_Free)) FailLog(pszTexture, strName);
            AppendAnimeTextureBlank();
        } else {
            FailLog(pszTexture, strName);
        }
        if (!PlayInfo(pScene, nId)) FailLog(pszInfo, strName);
    } else {
        VYR3D_TEXTURE_HEADER header = PlayHeader(0, 0, 0, p->Get3DNearest());
        header.nDataKind = 1;
        header.nLoopCount = 1;
        CString strPath = p->GetAeImagePath();
        if (!pScene->SetTexture(nId, &header, const_cast<char16_t*>(strPath.GetString()), MemReleaseMode_Copy))
            FailLog(pszTexture, strName);
        if (!PlayInfo(pScene, nId)) FailLog(pszInfo, strName);
    }
    SetAfterEffects2DEffectBox(pScene, nId, pObject, static_cast<int>(GetBaseWidth()), static_cast<int>(GetBaseHeight()));
    Create3DObjectTail(pScene, nId, pObject, nMotion, nTiming, false);
    return nId;
}

// Live video hands over no picture data: the header carries the size and a kind of 6 plus the
// channel, and the data pointer is null. nMotion does not change the texture and only goes on to
// the tail.
int CLayer::Create3DObject_Video(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, int nMotion, int nTiming)
{
    auto* p = dynamic_cast<CCptDrawVideo*>(pObject);
    if (!p) return 0;
    const int nId = pScene->AddObject(nParent, u"Object_Plain_2DEffect", Make3DObjName(pObject).GetString());
    pObject->Set3DID(static_cast<uint32_t>(nId));
    LONG w = pObject->GetFbW(), h = pObject->GetFbH();
    // From level 2 on the size comes from the frame buffer, and it counts for both the header and
    // the box.
    if (pObject->Get3DBugFix() >= 2) {
        w = static_cast<LONG>(pObject->GetFrameBuffer()->GetWidth());
        h = static_cast<LONG>(pObject->GetFrameBuffer()->GetHeight());
    }
    VYR3D_TEXTURE_HEADER header = kw3d::PictureHeader(w, h, 0);
    header.nDataKind = 6 + p->GetVideoChannel();
    pScene->SetTexture(nId, &header, nullptr, MemReleaseMode_Copy);
    // The corner points are scaled from the base size to a 1920 by 1080 picture. With a base of
    // 960 by 540 both factors are 2, so the point (480, 270) becomes (960, 540).
    const float sx = static_cast<float>(1920 / GetBaseWidth()), sy = static_cast<float>(1080 / GetBaseHeight());
    // The points go in the order 1, 2, 4, 3, so the third pair of arguments is point 4.
    pScene->Set2DEffect_TexCood(nId, static_cast<float>(p->GetVideoPoint1X()) * sx, static_cast<float>(p->GetVideoPoint1Y()) * sy,
                                static_cast<float>(p->GetVideoPoint2X()) * sx, static_cast<float>(p->GetVideoPoint2Y()) * sy,
                                static_cast<float>(p->GetVideoPoint4X()) * sx, static_cast<float>(p->GetVideoPoint4Y()) * sy,
                                static_cast<float>(p->GetVideoPoint3X()) * sx, static_cast<float>(p->GetVideoPoint3Y()) * sy);
    const Plane3D plane = Calc3DPlane(pObject->GetFbX(), pObject->GetFbY(), w, h);
    pScene->Set2DEffectBoundingBox(nId, plane.left, plane.bottom, plane.right, plane.top);
    Create3DObjectTail(pScene, nId, pObject, nMotion, nTiming, false);
    return nId;
}

// Takes the first timer slot that is not enabled, fills it from the object and gives it to the
// 2D-effect builder. Without a timer controller, a timer object or a free slot the builder is
// still called, with a null timer.
int CLayer::Create3DObject_Timer(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, int nMotion, int nTiming)
{
    ovrin::plumo::CTimerObject* pTimerObject = nullptr;
    if (ovrin::plumo::CTimerCtrl* pCtrl = GetTimerCtrl(); pCtrl) {
        auto* pTimer = dynamic_cast<CCptDrawTimer*>(pObject);
        for (int n = 0; n < ovrin::plumo::CTimerCtrl::kTimers && pTimer; ++n) {
            ovrin::plumo::CTimerObject* pSlot = pCtrl->GetData(n);
            if (pSlot->IsEnable()) continue;
            pTimer->PasteParamTimerObject(pSlot);
            // Set after the paste, so that the paste cannot overwrite it; slot 0 gets number 1.
            pSlot->GetData()->nNumber = n + 1;
            pTimerObject = pSlot;
            break;
        }
    }
    return Create3DObject_2DEffect(pScene, nParent, pObject, nMotion, nTiming, pTimerObject);
}
