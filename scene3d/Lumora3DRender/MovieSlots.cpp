// The renderer's 200 movie slots: each holds one movie player of this
// library's revision, made and ended with the render thread; the scenes'
// movie requests bind to free slots when their meshes are built, and a
// player's loader starts with its slot's first movie.

#include <algorithm>
#include <cstring>
#include <vector>

#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureSource.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"
#include "scene3d/Lumora3DRender/RenderModule.h"
#include "scene3d/Lumora3DRender/Vyr3DRender.h"
#include "scene3d/Lumora3DRender2/kit/MPlayerEngene.h"

namespace {

constexpr int kPathUnits = 260;

CString RequestPath(const void* pTable, int k)
{
    if (!pTable) return CString();
    const char16_t* p = static_cast<const char16_t*>(pTable) + size_t(k) * kPathUnits;
    int n = 0;
    while (n < kPathUnits && p[n]) ++n;
    return CString(std::u16string(p, static_cast<size_t>(n)).c_str());
}

float PositiveOr1(float f) { return f > 0.0f ? f : 1.0f; }

} // namespace

void CVyr3DRender::InitMoviePlayers()
{
    const CString strPlugins = RenModuleFolder() + u"/plugins";
    for (MovieSlot& s : m_movies) {
        delete s.pPlayer;
        s = MovieSlot {};
        s.pPlayer = new CMPlayerEngene_Entity(nullptr, m_pRecoder.get(), MPLAYER_REVISION::Render1());
        s.pPlayer->SetPluginFolder(strPlugins.GetString());
    }
    for (MovieSlot& s : m_movies) s.pPlayer->SetUploadContext(nullptr, nullptr);
}

void CVyr3DRender::FinishMoviePlayers()
{
    for (MovieSlot& s : m_movies)
        if (s.pPlayer) s.pPlayer->ReleaseGL();
    ReleaseMovieSlots();
}

void CVyr3DRender::ReleaseMovieSlots()
{
    for (MovieSlot& s : m_movies) {
        if (s.pPlayer) {
            s.pPlayer->Terminate(nullptr);
            delete s.pPlayer;
        }
        s.pPlayer = nullptr;
        s.nNumber = -1;
    }
}

void CVyr3DRender::BindSceneMovies(CVyr3DScene* pRoot)
{
    if (!pRoot) return;
    // Large for a stack: 2,000 records of 188 bytes and their pointers.
    std::vector<TextureSourceInfo> requests(kMovieRequests);
    std::vector<void*> names(kMovieRequests, nullptr);
    for (TextureSourceInfo& e : requests)
        std::memset(static_cast<VYR3D_TEXTURE_HEADER*>(&e), 0, sizeof(VYR3D_TEXTURE_HEADER));
    int32_t nNext = kMovieRequests - 1;
    pRoot->CollectTextureSourcesAll(requests.data(), names.data(), &nNext);
    const int nFirst = std::clamp(nNext + 1, 0, kMovieRequests);

    // One request per movie id: the first collected wins.
    for (int i = kMovieRequests - 1; i >= nFirst; --i) {
        if (!requests[i].nDataKind) continue;
        for (int j = i - 1; j >= nFirst; --j)
            if (requests[j].nDataKind == requests[i].nDataKind) requests[j].nDataKind = 0;
    }

    // The channel pass: a slot whose scene a channel with output on
    // displays is tagged with that channel; every other slot, free ones
    // too, is freed and its player stopped and closed.
    for (MovieSlot& s : m_movies) {
        int nChannel = -1;
        if (s.pRoot)
            for (int n = 0; n < kChannels && nChannel < 0; ++n)
                if (m_channels[n].bOutput && m_channels[n].pRoot == s.pRoot) nChannel = n;
        if (nChannel >= 0) {
            s.nNumber |= (nChannel + 1) * 4096;
        } else {
            s.nNumber = -1;
            if (s.pPlayer) {
                s.pPlayer->Stop();
                s.pPlayer->CloseFiles();
            }
        }
    }

    for (int i = kMovieRequests - 1; i >= nFirst; --i) {
        const TextureSourceInfo& e = requests[i];
        if (!e.nDataKind) continue;
        CStringArray paths;
        for (int k = 0; k < std::clamp(e.nCount, 0, kMovieRequests); ++k) paths.push_back(RequestPath(names[i], k));
        MovieSlot* pSlot = nullptr;
        for (MovieSlot& s : m_movies)
            if (s.nNumber < 0 && s.pPlayer) {
                pSlot = &s;
                break;
            }
        if (!pSlot) continue;
        CMPlayerEngene_Entity* p = pSlot->pPlayer;
        // A player's loader thread starts with the first movie its slot
        // takes, not with the render thread: a still caption keeps 200
        // idle loaders out of the process. Later binds find it running.
        p->Initialize(m_info.loadThreadCount, m_info.texLoadBufferSize);
        p->OpenFiles(&paths);
        const MPLAYER_RANGE range {0, e.nStartFrame, e.nEndFrame, p->GetFrameCount(),
                                   e.nLoopCount == 0 ? -1 : e.nLoopCount};
        p->SetRange(&range);
        pSlot->fRate = e.nStep == 0 ? 1.0f : 1.0f / static_cast<float>(e.nStep);
        pSlot->nStartDelay = e.nStartDelay;
        pSlot->nCounter = e.nStartDelay + pRoot->GetStartDelay();
        pSlot->pRoot = pRoot;
        p->SetSpeed(PositiveOr1(pSlot->fRate), PositiveOr1(pRoot->GetSpeed(0)));
        p->Seek(0, 0);
        p->Play(1);
        pSlot->nNumber = e.nDataKind & 0xFF;
    }
}

int CVyr3DRender::UpdateSceneMovieTextures(CVyr3DScene* pRoot)
{
    int nResult = 0;
    for (MovieSlot& s : m_movies) {
        if (s.nNumber < 0 || s.pRoot != pRoot || !s.pPlayer) continue;
        std::lock_guard lock(m_csMovie);
        s.pPlayer->UpdateTextures();
        nResult = 1;
    }
    return nResult;
}

void CVyr3DRender::AdvanceSceneMovies(CVyr3DScene* pRoot)
{
    if (!pRoot) return;
    for (MovieSlot& s : m_movies) {
        if (s.nNumber < 0 || s.pRoot != pRoot || !s.pPlayer) continue;
        if (!pRoot->IsPlaying() || !pRoot->AnyChildAtGoTake(s.nNumber & 0xFF)) continue;
        if (s.nCounter > 0) {
            --s.nCounter;
            continue;
        }
        s.pPlayer->SetSpeed(PositiveOr1(s.fRate), PositiveOr1(pRoot->GetSpeed(0)));
        s.pPlayer->AdvanceClock();
    }
}

void CVyr3DRender::FillMovieTable(CVyr3DScene* pRoot, DrawContext& context)
{
    if (!pRoot) return;
    int nNext = 0;
    bool bOverflow = false;
    for (MovieSlot& s : m_movies) {
        if (s.nNumber < 0 || s.pRoot != pRoot || !s.pPlayer) continue;
        while (nNext < 32 && context.aChannels[nNext].nChannel >= 0) ++nNext;
        if (nNext >= 32) {
            bOverflow = true;
            break;
        }
        DrawChannelEntry& e = context.aChannels[nNext++];
        e.nFirst = s.pPlayer->GetTexture(0);
        e.nSecond = s.pPlayer->GetTexture(1);
        e.fFraction = s.pPlayer->GetBlend();
        e.nChannel = s.nNumber & 0xFF;
    }
    if (bOverflow && m_pMovieOverflowLogged != pRoot) {
        m_pMovieOverflowLogged = pRoot;
        RenDbgLog().Printf(u"FillMovieTable(): more than 32 movies bound; the first 32 are drawn");
    }
}

// The three queries match the low 8 bits of bound slots only: a slot
// tagged with its channel still plays its movie, and a free slot plays
// none (movie 255 would match its -1).
float CVyr3DRender::GetMoviePlayTime(int nMovie)
{
    RenFnc(u"GetMoviePlayTime()");
    for (MovieSlot& s : m_movies) {
        if (s.nNumber < 0 || (s.nNumber & 0xFF) != (nMovie & 0xFF) || !s.pPlayer) continue;
        const int nFrames = s.pPlayer->GetFrameCount();
        if (nFrames <= 0) return -1.0f;
        return static_cast<float>(s.pPlayer->GetLoadedTotal()) / static_cast<float>(nFrames);
    }
    return -1.0f;
}

int CVyr3DRender::GetMovieShownFrame(int nMovie)
{
    RenFnc(u"GetMovieShownFrame()");
    for (MovieSlot& s : m_movies)
        if (s.nNumber >= 0 && (s.nNumber & 0xFF) == (nMovie & 0xFF) && s.pPlayer) return s.pPlayer->GetShownFrame();
    return -1;
}

const std::vector<CString>* CVyr3DRender::GetMoviePathList(int nMovie)
{
    RenFnc(u"GetMoviePathList()");
    for (MovieSlot& s : m_movies)
        if (s.nNumber >= 0 && (s.nNumber & 0xFF) == (nMovie & 0xFF) && s.pPlayer) return s.pPlayer->GetPathList();
    return nullptr;
}
