/*
 * Keeps a fixed pool of movie engines and ties them to the distinct movies of one scene.
 * BindMovies gathers the scene's movies, drops repeats and hands the remaining ones to free pool
 * entries; an entry counts as bound while its channel is not negative. From then on the per-object
 * calls act on bound entries whose owner is the object passed in, and KeepInStep makes the bound
 * engines follow the editor's play state. An entry that got no engine is never bound, which is why
 * code that has checked the channel uses the engine without a null test.
 */
#include "windows3d/Lumora3DMotionEditorRUi/EditorMoviePlayers.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureSource.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"
#include "scene3d/Lumora3DMotionEditorR/Lumora3DMotionEditorR.h"
#include "scene3d/Lumora3DRender2/Lumora3DRender2.h"
#include "scene3d/Lumora3DRender2/kit/MPlayerEngene.h"

namespace {

// Records have a fixed width of 260 units, so name 2 starts at unit 520. The scan stops at a zero
// or at the record's end, so a name that fills its whole record does not run into the next one.
CString NameAt(const void* pTable, int k)
{
    if (!pTable) return CString();
    const char16_t* p = static_cast<const char16_t*>(pTable) + static_cast<size_t>(k) * CEditorMoviePlayers::kNameUnits;
    int n = 0;
    while (n < CEditorMoviePlayers::kNameUnits && p[n]) ++n;
    return CString(std::u16string(p, static_cast<size_t>(n)).c_str());
}

float PositiveOr1(float f) { return f > 0.0f ? f : 1.0f; }

} // namespace

CEditorMoviePlayers::CEditorMoviePlayers()
{
    void* const block[4] = {};
    for (ENTRY& e : m_entries) {
        e.pPlayer = mplCreateMPlayerEngene(block, &GetMEditorErrorRecoder());
        if (!e.pPlayer) continue;
        e.pPlayer->Initialize(4, 0);
        e.pPlayer->SetLoadThreadCount(2);
        e.nChannel = -1;
    }
}

CEditorMoviePlayers::~CEditorMoviePlayers()
{
    for (ENTRY& e : m_entries) {
        if (!e.pPlayer) continue;
        e.pPlayer->Terminate(nullptr);
        mplReleaseMPlayerEngene(e.pPlayer);
        e.pPlayer = nullptr;
    }
}

CMPlayerEngene* CEditorMoviePlayers::GetPlayer(int nIndex)
{
    return nIndex >= 0 && nIndex < kPlayers ? m_entries[nIndex].pPlayer : nullptr;
}

int CEditorMoviePlayers::BoundCount() const
{
    int n = 0;
    for (const ENTRY& e : m_entries) n += e.nChannel >= 0;
    return n;
}

void CEditorMoviePlayers::InitPlayersGL()
{
    for (ENTRY& e : m_entries)
        if (e.pPlayer) e.pPlayer->SetUploadContext(nullptr, nullptr);
}

void CEditorMoviePlayers::ReleasePlayersGL()
{
    for (ENTRY& e : m_entries)
        if (e.pPlayer) e.pPlayer->ReleaseGL();
}

int CEditorMoviePlayers::BindScene(CVyr3DScene* pRoot)
{
    const int nResult = BindMovies(pRoot);
    // A null scene leaves the earlier bindings in place, so those players are updated here even
    // though the result is 0.
    for (ENTRY& e : m_entries)
        if (e.nChannel >= 0 && e.pPlayer) e.pPlayer->Update(1);
    return nResult;
}

int CEditorMoviePlayers::BindMovies(CVyr3DScene* pRoot)
{
    if (!pRoot) return 0;
    std::vector<TextureSourceInfo> movies(kMaxMovies);
    std::vector<void*> names(kMaxMovies, nullptr);
    for (TextureSourceInfo& m : movies)
        std::memset(static_cast<VYR3D_TEXTURE_HEADER*>(&m), 0, sizeof(VYR3D_TEXTURE_HEADER));
    // Index of the next free slot, counting down from 1998. After three movies it is 1995, so
    // nFirst is 1996; with none it stays 1998, nFirst becomes 1999 and the loops over the table do
    // not run.
    int32_t nNext = kMaxMovies - 1;
    pRoot->CollectTextureSourcesAll(movies.data(), names.data(), &nNext);
    const int nFirst = nNext + 1 < 0 ? 0 : nNext + 1;

    // The table fills from its end, so collection order runs downwards.
    for (int i = kMaxMovies - 1; i >= nFirst; --i) {
        if (!movies[i].nDataKind) continue;
        // The movie collected first keeps its kind; later ones of the same kind are zeroed, and a
        // zero kind is skipped from then on.
        for (int j = i - 1; j >= nFirst; --j)
            if (movies[j].nDataKind == movies[i].nDataKind) movies[j].nDataKind = 0;
    }

    // All earlier bindings are dropped before new ones are made, because the search further down
    // takes entries whose channel is negative.
    for (ENTRY& e : m_entries) {
        if (e.pPlayer) {
            e.pPlayer->Stop();
            e.pPlayer->CloseFiles();
        }
        e.nChannel = -1;
        e.pOwner = nullptr;
    }

    int nBound = 0;
    for (int i = kMaxMovies - 1; i >= nFirst; --i) {
        const TextureSourceInfo& m = movies[i];
        if (!m.nDataKind) continue;
        ENTRY* pFree = nullptr;
        for (ENTRY& e : m_entries)
            if (e.nChannel < 0 && e.pPlayer) {
                pFree = &e;
                break;
            }
        // Once no entry is free the remaining movies stay unbound, so those collected first win.
        if (!pFree) break;
        CMPlayerEngene* p = pFree->pPlayer;
        CStringArray paths;
        const int nNames = m.nCount < 0 ? 0 : m.nCount;
        for (int k = 0; k < nNames; ++k) paths.push_back(NameAt(names[i], k));
        // The files are opened before the range is built, because the range includes the engine's
        // frame count.
        p->OpenFiles(&paths);
        const MPLAYER_RANGE range {0, m.nStartFrame, m.nEndFrame, p->GetFrameCount(),
                                   m.nLoopCount == 0 ? -1 : m.nLoopCount};
        p->SetRange(&range);
        // An nStep of 4 gives 0.25 player frames per time unit and 0 gives 1; a negative nStep
        // gives a negative quotient, which the next line turns into 1.
        const float fStep = m.nStep != 0 ? 1.0f / static_cast<float>(m.nStep) : 1.0f;
        pFree->fStep = fStep > 0.0f ? fStep : 1.0f;
        pFree->nDelayReset = pFree->nDelay = m.nStartDelay;
        // Masking leaves 0 to 255, so a bound channel cannot be mistaken for the free mark -1; a
        // kind of 0x0103 becomes channel 3.
        pFree->nChannel = m.nDataKind & 0xFF;
        // The owner is the scene root itself, so the per-object calls find no entry when given one
        // of its children.
        pFree->pOwner = pRoot;
        p->SetSpeed(PositiveOr1(pFree->fStep), PositiveOr1(pRoot->GetSpeed(1)));
        const int nCues = pRoot->GetCueCount();
        p->SetPausePointCount(nCues);
        for (int k = 0; k < nCues; ++k) p->SetPausePoint(k, pRoot->GetCue(k));
        p->Seek(0, 0);
        p->Play(1);
        ++nBound;
    }
    return nBound > 0 ? 1 : 0;
}

void CEditorMoviePlayers::ResumeAll()
{
    for (ENTRY& e : m_entries)
        if (e.nChannel >= 0) e.pPlayer->SetAutoRun();
}

void CEditorMoviePlayers::UpdateFor(CVyr3DObject* pObject)
{
    for (ENTRY& e : m_entries) {
        if (e.nChannel < 0 || e.pOwner != pObject) continue;
        for (int k = 0; k < 12; ++k) e.pPlayer->Update(0);
    }
}

void CEditorMoviePlayers::FillTextureTable(CVyr3DObject* pObject, DrawContext* pContext)
{
    if (!pContext) return;
    for (int i = 0; i < kPlayers; ++i) {
        ENTRY& e = m_entries[i];
        // The table slot is the pool index, not the channel; slots of unbound entries and of other
        // owners keep what they held.
        if (e.nChannel < 0 || e.pOwner != pObject) continue;
        pContext->aChannels[i] = {e.pPlayer->GetTexture(0), e.pPlayer->GetTexture(1), e.pPlayer->GetFraction(),
                                  e.nChannel};
    }
}

void CEditorMoviePlayers::StepFor(CVyr3DObject* pObject)
{
    if (!pObject) return;
    for (ENTRY& e : m_entries) {
        if (e.nChannel < 0 || e.pOwner != pObject) continue;
        // Tested before the delay, so the countdown stands still while either condition fails.
        if (!pObject->IsPlaying() || !pObject->AnyChildAtGoTake(e.nChannel)) continue;
        // A delay of 3 uses up three calls, and the fourth is the first to advance the clock.
        if (e.nDelay > 0) {
            --e.nDelay;
            continue;
        }
        e.pPlayer->SetHoldPoint(-1);
        e.pPlayer->AdvanceClock();
    }
}

void CEditorMoviePlayers::RestartFor(CVyr3DObject* pObject)
{
    for (ENTRY& e : m_entries) {
        if (e.nChannel < 0 || e.pOwner != pObject) continue;
        e.pPlayer->Stop();
        // The countdown starts over as well, so StepFor waits the full delay again after a
        // restart.
        e.nDelay = e.nDelayReset;
        e.pPlayer->Play(1);
    }
}

bool CEditorMoviePlayers::KeepInStep(int nPlayState, int nFrame)
{
    if (BoundCount() == 0) return false;
    bool bRedraw = false;
    for (ENTRY& e : m_entries)
        if (e.nChannel >= 0 && e.pPlayer->GetLoadedCount() != e.pPlayer->GetFrameCount()) bRedraw = true;
    const double t = 2.0 * nFrame;
    for (ENTRY& e : m_entries) {
        if (e.nChannel < 0) continue;
        CMPlayerEngene* p = e.pPlayer;
        switch (nPlayState) {
        case kMEditorPlayStopped: {
            if (!p->IsStopped()) p->Stop();
            // With nFrame 7 and fStep 0.25, t is 14 and f is 3.5: the player belongs on frame 3
            // with a fraction of 0.5.
            const double f = t * e.fStep;
            const double whole = std::floor(f);
            // Only a player off its frame is sought again, so a stopped
            // player keeps the texture it shows.
            if (p->GetDispFrame() != static_cast<int>(whole)) p->Seek(static_cast<int>(whole), 0);
            // Set even without a seek, since f can move while its whole frame stays the same.
            p->SetFraction(static_cast<float>(f - whole));
            break;
        }
        case kMEditorPlayPaused:
            if (!p->IsPaused()) p->Pause();
            break;
        default:
            // Play is called only on a player that is not yet playing, so repeated calls in the
            // same state do not start it again.
            if (!p->IsPlaying()) p->Play(1);
            break;
        }
    }
    return bRedraw;
}
