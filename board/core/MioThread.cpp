/*
 * Turns one channel's layer order into timed surfaces for the compositor, tick by tick.
 * OutputFrame takes plane surfaces from the pool, copies the compose order to a work order, draws
 * the next frame or field times from the engine clock, prepares planes and movies, and hands the
 * layer list over in one pass per frame or field. _SetupThread must come first, as it copies the
 * session's settings and fetches the clock. Control calls meet the frame work through atomics and
 * locks; m_csFrame is taken before m_csLayer and m_csField. The OpenGL ring and live DVE calls
 * share the same topology object.
 */
#include "board/core/MioThread.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "board/core/EngineManager.h"
#include "board/core/FrameTiming.h"
#include "board/core/Kw3DPBuf.h"
#include "board/core/KwfbCs.h"
#include "board/core/MioSession.h"
#include "board/core/MioTpCapture.h"
#include "board/core/MioTpInputOutput.h"
#include "board/core/MvErrorText.h"
#include "board/core/ThreadLog.h"
#include "board/players/AudioDirect.h"
#include "board/players/EfMovie.h"
#include "board/players/Movie.h"
#include "board/players/Sound.h"
#include "platform/FramePasses.h"

namespace {

// The words [first, end) of a row of n words outside which it holds 0;
// {0, 0} for a row of 0. Looked at eight words at a time: a caption
// plane's rows are mostly 0.
IMvSurfaceClearRows::CSpan NonZeroSpan(const uint32_t* p, uint32_t n)
{
    const auto zero8 = [p](uint32_t i) {
        uint32_t v = 0;
        for (uint32_t k = 0; k < 8; ++k) v |= p[i + k];
        return v == 0;
    };
    // With n = 20 and word 10 alone set, a jumps to 8 and steps to 10; b drops from 20 to 12 in
    // one jump and then steps to 11, so the span is {10, 11}.
    uint32_t a = 0;
    while (a + 8 <= n && zero8(a)) a += 8;
    while (a < n && p[a] == 0) ++a;
    if (a == n) return {0, 0};
    // From here p[a] is known not to be 0, so the single-word loop stops at a + 1 at the latest
    // and needs no lower bound. The test b >= a + 8 keeps the block reads from going below a.
    uint32_t b = n;
    while (b >= a + 8 && zero8(b - 8)) b -= 8;
    while (p[b - 1] == 0) --b;
    return {a, b};
}

constexpr uint64_t kMaxBackStep = 600000000;   // 60 s of 100-ns ticks
constexpr uint32_t kSettingSeventeen = 17;
// Below this a copy is not worth a hand-over to the helper thread.
constexpr uint32_t kMinSplitRows = 64;
// Answer of the live DVE calls for an input other than 0 or 1; a missing topology object answers
// MV_E_FAIL instead.
constexpr HRESULT kLiveDveFail = static_cast<HRESULT>(0x80004005u);

// The field slot of a sample kind: kinds 1 and 4 use the first.
int FieldSlot(int32_t nKind) { return nKind == keMvPolaritySecondField ? 1 : 0; }

// Decides the shape of a tick: progressive modes take one clock time and one output pass, the
// others two times and two passes.
bool IsProgressive(const SMvResolutionInfo& r) { return r.eScanMode >= 3; }

} // namespace

CMioThread::CMioThread() = default;

CMioThread::~CMioThread()
{
    // The ring buffers live until here, even after the input video is switched off, so a pointer
    // given out by GetOpenGlVideoBuffer stays good for the life of this object.
    for (auto& p : m_pOpenGlBuffers) delete[] p.exchange(nullptr);
    m_p3DPBuf.reset();
    m_p3DPBuf2.reset();
    m_pAudioDirect.reset();
    WriteMioLog(u"[%d:%d]~CMioThread END", m_nBoardIndex, m_nChannel);
    // The streams' surfaces are let go before the engine manager whose pools they came from. The
    // inner count is 4 for the planes and 2 for the movie and effect movie streams.
    for (CStream* streams : {m_planeStreams, m_movieStreams, m_efMovieStreams})
        for (int i = 0; i < (streams == m_planeStreams ? 4 : 2); ++i)
            for (auto& f : streams[i].m_fields) {
                f.pSource.Release();
                f.pOutput.Release();
                f.pRead.Release();
                f.pEffect.Release();
            }
    m_pClock.Release();
    m_pEngineManager.Release();
}

// Copies the session's settings, so a later change to them there is not seen here until set-up
// runs again. The sound, the players and the engine are still reached through m_pSession at each
// use. Session, engine manager and engine may each be null; the methods that need them test for
// that.
bool CMioThread::_SetupThread(CMioSession* pSession, CEngineManager* pEngineManager)
{
    m_pSession = pSession;
    m_pEngineManager = pEngineManager;
    if (pSession) {
        m_pInputOutput = pSession->m_pInputOutput;
        m_nCompositorIndex = pSession->m_nCompositorIndex;
        m_nCaptureIndex[0] = pSession->m_nCaptureIndex[0];
        m_nCaptureIndex[1] = pSession->m_nCaptureIndex[1];
        m_b4K = pSession->m_b4K;
        m_bArgb = pSession->m_bArgb;
        m_bSimul = pSession->m_bSimul;
        m_bCardKind = pSession->m_bCardKind;
        m_bDviBufInp = pSession->m_bDviBufInp;
        m_nBoardIndex = pSession->m_nBoardIndex;
        m_nChannel = pSession->m_nChannel;
        m_nTicksPerMs = pSession->m_nTicksPerMs;
        m_nClockOffset = pSession->m_nClockOffset;
    }
    if (pEngineManager) m_resolution = pEngineManager->GetEngineConfiguration().sResolution;
    IMvFlexEngine* pEngine = pSession ? pSession->m_pFlexEngine.p() : nullptr;
    if (pEngine) {
        // GetClock writes into the bare pointer, so a clock from an earlier set-up is released
        // first or its reference would be lost.
        m_pClock.Release();
        pEngine->GetClock(&m_pClock);
    }
    // Added to the clock's time when a capture sample is chosen, in the clock's own 100-ns ticks;
    // the output uses the session's offset instead.
    m_nCaptureClockOffset = m_resolution.eScanMode == 1 || m_resolution.eScanMode == 2 ? 8 : 4;
    if (pEngine) pEngine->SetEngineSetting(kSettingSeventeen, 1);
    m_fDefaultLevel = 1.0f;
    m_bOpenGlInput = false;
    if (pSession && pSession->m_b3DPBufMode) m_p3DPBuf = std::make_unique<CKw3DPBuf>(this);
    if (pSession && pSession->m_b3DPBufFrameMode) m_p3DPBuf2 = std::make_unique<CKw3DPBuf2>(this);
    m_pAudioDirect = std::make_unique<CAudioDirect>(this);
    return true;
}

// ---- The clock -----------------------------------------------------------

uint64_t CMioThread::NextSample(int32_t nKind, int64_t nOffset, uint64_t& nLast, uint64_t& nLastClock, bool bOutput,
                                const char16_t* pszTimeDown)
{
    uint64_t nNow = 0;
    if (m_pClock) m_pClock->GetTime(&nNow);
    bool bHasLast = nLastClock != 0 || nLast != 0;
    if (nNow < nLastClock) {
        WriteMioLog(pszTimeDown, m_nBoardIndex, m_nChannel, nNow, nLastClock,
                    static_cast<double>(nLastClock - nNow) / 10000.0);
        // A small step back repeats the last sample's time and leaves the memory as it was, so the
        // count goes on once the clock has caught up. A clock 59 s behind takes this way; one 61 s
        // behind counts as restarted, and the numbers then follow the new time.
        if (nLastClock - nNow <= kMaxBackStep) return FrameCountToTime(nLast, m_resolution);
        // A restart of the clock: the samples count on from the new time.
        bHasLast = false;
        nLast = 0;
    }
    const uint64_t s = TimeToFrameCount(nNow + static_cast<uint64_t>(nOffset), m_resolution);
    // Going through the time and back settles on a number both conversions agree on. Where they
    // are exact inverses, s = 100 gives m = 101 and t = 103, which leaves a lead of some samples
    // for the surfaces to be filled and handed over.
    const uint64_t m = TimeToFrameCount(FrameCountToTime(s + 1, m_resolution), m_resolution);
    const bool bField = nKind == keMvPolarityFirstField || nKind == keMvPolaritySecondField;
    const auto parity = [&](uint64_t t) {
        // Moves up by one when the number has the wrong parity for its field: 103 asked for a
        // first field becomes 104, while 103 for a second field stays.
        return bField && (t & 1) != static_cast<uint64_t>(nKind == keMvPolaritySecondField) ? t + 1 : t;
    };
    uint64_t t = m + 2;
    if (bOutput) {
        // The floor comes before the parity step, so the result still fits its field. With s = 100
        // the first field gets 104; the second starts at 103 again, is lifted to 105 and keeps it.
        // Two frames of a pair or two ticks that fall close together thus never share a number.
        if (bHasLast && t < nLast + 1) t = nLast + 1;
        t = parity(t);
        // A gap is worth a log line in state 2 alone; in the other states ticks may be left out,
        // so jumps in the numbers are expected.
        if (bHasLast && GetState() == 2 && t != nLast + 1)
            WriteMioLog(u"mio[%d:%d] Next sample is not sequential. (diff: %d %s)", m_nBoardIndex, m_nChannel,
                        static_cast<int>(t - nLast), nKind == keMvPolarityProgressiveFrame ? u"Frame" : u"Field");
        // The log counter keeps the low 32 bits of the sample number.
        m_counters[28].store(static_cast<uint32_t>(t), std::memory_order_relaxed);
    } else {
        t = parity(t);
        if (bHasLast && t < nLast + 1) t = nLast + 1;
    }
    nLast = t;
    nLastClock = nNow;
    return FrameCountToTime(t, m_resolution);
}

// Takes no lock of its own. OutputFrame calls it under the frame lock, first field before second,
// and that order gives the second field the higher number.
uint64_t CMioThread::GetNextClock(int32_t nKind)
{
    return NextSample(nKind, m_nClockOffset, m_nLastSample, m_nLastClock, true,
                      u"mio[%d:%d] GetNextClock TimeDown Now(%I64u),Last(%I64u),Diff(%.4f)");
}

// Has its own last sample and lock, so asking for a capture time does not use up an output number
// and may be done from outside the frame lock.
uint64_t CMioThread::_GetCaptureNextClockTime(int32_t nKind)
{
    std::lock_guard lock(m_csCaptureClock);
    return NextSample(nKind, m_nCaptureClockOffset, m_nLastCaptureSample, m_nLastCaptureClock, false,
                      u"mio[%d:%d]_GetCaptureNextClockTime TimeDown Now(%I64u),Last(%I64u),Diff(%.4f)");
}

// ---- The per-frame output --------------------------------------------------

bool CMioThread::OutputFrame(uint32_t /*nFrame*/)
{
    // A dry pool waits up to a second per plane; the control calls that
    // take the frame and layer locks must not wait behind that.
    CPlaneSurfaces taken;
    // This must stay ahead of both locks, and its result is only a first guess: the order may
    // change before it is copied below. UploadPlane copes with a plane that came in, and the loop
    // after the locked block with one that left.
    TakePlaneSurfaces(taken);
    {
        std::lock_guard frameLock(m_csFrame);
        m_counters[3].store(0, std::memory_order_relaxed);
        m_counters[1].fetch_add(1, std::memory_order_relaxed);
        CSound* pSound = m_pSession ? m_pSession->GetSound() : nullptr;
        m_csLayer.Lock();
        // The rest of the tick reads the work order. A plane switched on or off meanwhile
        // therefore shows up in the next tick as a whole and cannot give the two fields of one
        // frame different layers.
        m_composeLayer.CopyTo(m_workLayer);
        if (IsProgressive(m_resolution)) {
            const uint64_t t = GetNextClock(keMvPolarityProgressiveFrame);
            // Preparing runs under the layer lock because ClearMovieOutput takes the same lock to
            // drop movie surfaces; without it a surface could go while it is being read into the
            // stream.
            PrepareLayers(t, 0, taken);
            if (pSound) pSound->ReadAll(t, 0);
            m_csLayer.Unlock();
            _OutputField(t, keMvPolarityProgressiveFrame);
            if (GetOpenGlInputVideo()) FillOpenGlBuffer(keMvPolarityProgressiveFrame);
        } else {
            const uint64_t t1 = GetNextClock(keMvPolarityFirstField);
            // Both times are drawn before anything is prepared, since the movie and sound reads
            // need the times of both fields at once.
            const uint64_t t2 = GetNextClock(keMvPolaritySecondField);
            PrepareLayers(t1, t2, taken);
            if (pSound) pSound->ReadAll(t1, t2);
            m_csLayer.Unlock();
            {
                // Held across both passes so that whoever takes the field lock finds a complete
                // pair, not a first field without its second.
                std::lock_guard fieldLock(m_csField);
                _OutputField(t1, keMvPolarityFirstField);
                _OutputField(t2, keMvPolaritySecondField);
            }
            if (GetOpenGlInputVideo()) {
                FillOpenGlBuffer(keMvPolarityFirstField);
                FillOpenGlBuffer(keMvPolaritySecondField);
            }
        }
        // Cleared once the frame is handed over. Counter 1 rises at the start of a frame and
        // counter 2 here, so a difference between them means a frame under way.
        m_bChanged.store(false, std::memory_order_relaxed);
        m_counters[2].fetch_add(1, std::memory_order_relaxed);
    }
    // Planes that left the order meanwhile give their surfaces back.
    if (m_pEngineManager)
        for (auto& p : taken.surfaces) m_pEngineManager->SignalAllCompletions(p);
    if (m_pEngineManager)
        for (int i = 0; i < 5; ++i) {
            // Reset for each pool, so a pool that does not exist reports 0 free surfaces and not
            // the figure of the one before. Counters 23 to 27 hold the five results.
            uint32_t nFree = 0, nInUse = 0, nMaximum = 0;
            if (IMvSurfacePool* pPool = m_pEngineManager->GetSurfacePool(static_cast<CEngineManager::ESurfacePool>(i)))
                pPool->GetCounts(&nFree, &nInUse, &nMaximum);
            m_counters[23 + i].store(nFree, std::memory_order_relaxed);
        }
    return true;
}

// Says whether a tick has to put out a frame. States 2 and 3 and running direct audio ask for one
// in any case; in the other states frames keep going out unless the stop mode control is on.
bool CMioThread::IsFrameOutput() const
{
    const CAudioDirect* pDirect = m_pAudioDirect.get();
    if (pDirect && pDirect->IsOutputOn()) return true;
    switch (GetState()) {
    case 2:
    case 3: return true;
    default: return !GetTchStopModeControl();
    }
}

void CMioThread::PrepareLayers(uint64_t nTime1, uint64_t nTime2, CPlaneSurfaces& taken)
{
    // The ready flags belong to one tick. Left standing, they would make _OutputField send the
    // last movie audio again or add effect layers that were not composed for this frame.
    m_bMovieAudioReady = false;
    m_nMovieAudio = -1;
    m_bEfMovieReady = false;
    int32_t codes[4];
    m_workLayer.Get(codes);
    for (const int32_t nCode : codes) {
        // Codes 1 to 4 mean planes 0 to 3, 11 and 12 movies 0 and 1, and 31 the effect movie.
        // Codes 21, 91 and 92 need nothing here, as _OutputField deals with them directly. Planes
        // get the first time alone because they are uploaded once per frame.
        if (nCode >= 1 && nCode <= 4) UploadPlane(nCode - 1, nTime1, taken);
        else if (nCode == 11 || nCode == 12) PrepareMovie(nCode - 11, nTime1, nTime2);
        else if (nCode == 31) PrepareEfMovie();
    }
}

// Gives the notes on what a surface holds, making a blank entry for one not met before. The
// pointer leads into a vector, so the next call that adds an entry makes it invalid.
CMioThread::CUploadRecord* CMioThread::FindRecord(IMvSurface* pSurface)
{
    for (auto& r : m_uploads)
        if (r.pSurface == pSurface) return &r;
    // Plane -1 and count 0 say that nothing is known of the content, which leads to a full upload.
    // The surface pointer holds no reference: a counted one would keep the count above 0, and
    // PreferredSurface could not see the surface as free. The surface has to outlive its entry.
    m_uploads.push_back({pSurface, -1, 0, {}});
    return &m_uploads.back();
}

// The newest surface that holds this plane and is back in its pool (no
// reference, nothing pending: the mixer's nodes keep their last content
// referenced). The pool gives another when it was taken meanwhile, and the
// upload then copies what that one lacks.
IMvSurface* CMioThread::PreferredSurface(int nPlane)
{
    IMvSurface* pBest = nullptr;
    uint64_t nBest = 0;
    for (const auto& r : m_uploads) {
        // Starting from 0, this passes over blank entries too. With counts 40, 55 and 57 noted for
        // the plane and 57 still referenced, the answer is 55, and the upload has just the rows
        // written since then to copy.
        if (r.nPlane != nPlane || r.nWriteCount <= nBest) continue;
        const auto* pObject = dynamic_cast<const CMvUnknown*>(r.pSurface);
        // Both start at 1 so that a count that cannot be read makes the surface look busy.
        uint32_t nRead = 1, nWrite = 1;
        r.pSurface->GetReadCount(&nRead);
        r.pSurface->GetWriteCount(&nWrite);
        if (pObject && pObject->GetRefCount() == 0 && nRead == 0 && nWrite == 0) {
            pBest = r.pSurface;
            nBest = r.nWriteCount;
        }
    }
    return pBest;
}

void CMioThread::ClearPlaneSources(CStream& stream)
{
    for (auto& f : stream.m_fields) {
        f.pSource.Release();
        f.bSourceNew = 0;
    }
    stream.m_bSourceFrameReady = false;
}

// The plane streams' surfaces are the copy thread's alone (its uploads and
// field outputs), so their last upload is let go here, without the layer
// lock, and the pool may give that very surface again.
void CMioThread::TakePlaneSurfaces(CPlaneSurfaces& taken)
{
    if (!m_pEngineManager) return;
    int32_t codes[4];
    m_composeLayer.Get(codes);
    for (const int32_t nCode : codes) {
        // The asked flag stops a code given twice from taking a second surface. It is set even
        // when the pool then fails, so UploadPlane does not ask a dry pool again under the layer
        // lock.
        if (nCode < 1 || nCode > 4 || taken.bAsked[nCode - 1]) continue;
        const int nPlane = nCode - 1;
        CStream& stream = m_planeStreams[nPlane];
        if (!stream.m_bBound || !stream.m_pPlane) continue;
        // The old upload has to go first, since a surface still referenced by the stream cannot be
        // the preferred one.
        ClearPlaneSources(stream);
        taken.bAsked[nPlane] = true;
        if (FAILED(m_pEngineManager->GetSurfaceFromPoolCgArgbP(&taken.surfaces[nPlane], PreferredSurface(nPlane))))
            taken.surfaces[nPlane].Release();
    }
}

void CMioThread::UploadPlane(int nPlane, uint64_t nTime, CPlaneSurfaces& taken)
{
    // A code given twice uploads its plane once.
    if (taken.bUploaded[nPlane]) return;
    taken.bUploaded[nPlane] = true;
    CStream& stream = m_planeStreams[nPlane];
    // Clears the new-source mark as well, so whatever makes the upload end early, _OutputField
    // passes a null surface for this plane and not the one from the tick before.
    ClearPlaneSources(stream);
    CKwfbCs* pPlane = stream.m_pPlane;
    if (!stream.m_bBound || !pPlane || !m_pEngineManager) return;

    // A plane that came into the order after the surfaces were taken asks
    // the pool without waiting, as the layer lock is held.
    TMvSmartPtr<IMvSurface> pSurface = std::move(taken.surfaces[nPlane]);
    if (!taken.bAsked[nPlane]
        && FAILED(m_pEngineManager->GetSurfaceFromPoolCgArgbP(&pSurface, PreferredSurface(nPlane), 0)))
        pSurface.Release();
    if (!pSurface) {
        WriteMioLog(u"[%d:%d]GetSurfaceFromPoolCgArgbP Full Surface TimeOut", m_nBoardIndex, m_nChannel);
        return;
    }
    SMvLockSurfaceDescription lock {};
    lock.size = sizeof lock;
    if (FAILED(pSurface->Lock(&lock)) || !lock.pBuffer) {
        m_pEngineManager->SignalAllCompletions(pSurface);
        return;
    }
    // Looked up once and used to the end of the method; nothing in between may add an entry.
    CUploadRecord* pRecord = FindRecord(pSurface);
    // The plane stays locked until its write count and rows have been used, so the count noted for
    // the surface matches the pixels copied into it.
    pPlane->LockForUpload();
    const uint8_t* pSrc = pPlane->GetBufferByte();
    if (pSrc) {
        const uint32_t nRows = std::min<uint32_t>(lock.ulRowCount, pPlane->GetHeight());
        const uint32_t nSrcPitch = pPlane->GetLineByte();
        const uint32_t nDstPitch = lock.ulRowPitchInBytes;
        const uint32_t nRowBytes = std::min(nSrcPitch, nDstPitch);
        auto* pDst = static_cast<uint8_t*>(lock.pBuffer);
        const uint64_t nCount = pPlane->GetWriteCount();
        // The plane's write count at the time this surface was last filled from it. 0 stands for
        // unknown content, for another plane's content or for a forced full upload, and makes the
        // copy take all rows.
        const uint64_t nHeld = !m_bFullUpload && pRecord->nPlane == nPlane ? pRecord->nWriteCount : 0;
        // The rows' spans are known only where the plane fills every word
        // of the surface: beyond it the surface holds whatever it held.
        const bool bSpans = nSrcPitch == nDstPitch && nRows == lock.ulRowCount && nDstPitch % 4 == 0
            && reinterpret_cast<uintptr_t>(pDst) % 4 == 0 && (nHeld == 0 || pRecord->spans.size() == nRows);
        // A partial upload renews just the spans of the rows it copies, so it needs a complete
        // list from before. Once a list has been cleared, the surface goes without spans until a
        // full upload builds them anew.
        if (bSpans) pRecord->spans.resize(nRows);
        else pRecord->spans.clear();
        // Parts may run on the helper thread at the same time as on this one. Each writes its own
        // rows and their entries in the span list, which is why the list gets its size beforehand
        // and must not change size in here.
        const std::function<void(uint32_t, uint32_t)> copyPart = [&](uint32_t nFirst, uint32_t nEnd) {
            if (nSrcPitch == nDstPitch)
                std::memcpy(pDst + size_t(nFirst) * nDstPitch, pSrc + size_t(nFirst) * nSrcPitch,
                            size_t(nEnd - nFirst) * nSrcPitch);
            else
                for (uint32_t y = nFirst; y < nEnd; ++y)
                    std::memcpy(pDst + size_t(y) * nDstPitch, pSrc + size_t(y) * nSrcPitch, nRowBytes);
            // The copy above uses the whole pitch when both pitches are equal and goes row by row
            // with the smaller one otherwise. Spans exist in the first case only.
            if (!bSpans) return;
            for (uint32_t y = nFirst; y < nEnd; ++y)
                pRecord->spans[y] = NonZeroSpan(reinterpret_cast<const uint32_t*>(pDst + size_t(y) * nDstPitch),
                                                nDstPitch / 4);
            KwTallyFramePass(kKwPassPlaneUpload, uint64_t(nEnd - nFirst) * nDstPitch);
        };
        const auto copyRows = [&](uint32_t nFirst, uint32_t nEnd) {
            m_uploadSplitter.Run(nFirst, nEnd, kMinSplitRows, copyPart);
            m_nUploadedRows.fetch_add(nEnd - nFirst, std::memory_order_relaxed);
            KwTallyFramePass(kKwPassPlaneUpload, 2 * uint64_t(nEnd - nFirst) * nRowBytes);
        };
        if (nHeld == 0) {
            copyRows(0, nRows);
        } else if (nHeld != nCount) {
            const std::vector<uint64_t>& rows = pPlane->GetRowWrites();
            for (uint32_t y = 0; y < nRows;) {
                // Neighbouring changed rows are joined into one copy. With 40 held and rows 10 to
                // 12 written at 42 and 43, the loop skips to 10, finds nEnd = 13 and copies [10,
                // 13). When the held count equals the plane's count, this branch is not entered
                // and nothing is copied.
                if (rows[y] <= nHeld) { ++y; continue; }
                uint32_t nEnd = y + 1;
                while (nEnd < nRows && rows[nEnd] > nHeld) ++nEnd;
                copyRows(y, nEnd);
                y = nEnd;
            }
        }
        pRecord->nPlane = nPlane;
        pRecord->nWriteCount = nCount;
    } else {
        // Without a source buffer nothing was copied, so the notes are wiped and the next upload
        // into this surface is a full one.
        pRecord->nPlane = -1;
        pRecord->nWriteCount = 0;
        pRecord->spans.clear();
    }
    pPlane->Unlock();
    pSurface->Unlock();
    // The lock made the mixer forget what it knew of the surface.
    TMvSmartPtr<IMvSurfaceClearRows> pTell;
    if (!pRecord->spans.empty() && SUCCEEDED(MvQueryInterface(pSurface.p(), &pTell)))
        pTell->TellClearRows(0, pRecord->spans.data(), static_cast<uint32_t>(pRecord->spans.size()));
    pSurface->SignalWriteCompletion();
    pSurface->SetTimeStampInfo(nTime);
    // Only the first slot is filled, as a plane is a whole frame. In an interlaced tick the first
    // pass hands the surface over, and the second pass adds the same code with a null surface.
    stream.m_fields[0].pSource = pSurface;
    stream.m_fields[0].bSourceNew = 1;
}

// Reads a movie's current frame into pool surfaces when it has changed and offers the surfaces it
// holds on each tick. A closed movie is marked unused and left alone.
void CMioThread::PrepareMovie(int nMovie, uint64_t nTime1, uint64_t nTime2)
{
    CStream& stream = m_movieStreams[nMovie];
    CMovie* pMovie = m_pSession ? m_pSession->GetMovie() : nullptr;
    if (!pMovie || !pMovie->IsOpen(nMovie)) {
        stream.m_bInUse = false;
        return;
    }
    stream.m_bInUse = true;
    const uint32_t nFrame = pMovie->GetCurrentFrame(nMovie);
    // A movie standing still costs no new read: the surfaces from the last one are offered again
    // below. The read flag covers the first frame and the time after ClearMovieOutput, when the
    // number alone might match.
    if (!m_bMovieRead[nMovie] || nFrame != m_nMovieLastFrame[nMovie]) {
        const bool b4K = m_b4K != 0;
        TMvSmartPtr<IMvSurface> pFirst, pSecond;
        HRESULT hr = m_pInputOutput ? m_pInputOutput->ReadVideoFields(nullptr, pMovie->GetReader(nMovie), nFrame,
                                                                      &pFirst, &pSecond, !b4K)
                                    : MV_E_FAIL;
        TMvSmartPtr<IMvSurface> pRead[2];
        if (SUCCEEDED(hr) && pFirst) {
            // The reader's surfaces are copied into surfaces of the 4224 pools, and the stream
            // keeps the copies. For 4K the copy takes its polarity from the source; otherwise it
            // is fixed here, first field for the first surface and second for the other.
            hr = b4K ? CopySurface4224(pFirst, &pRead[0]) : CopySurface4224I(keMvPolarityFirstField, pFirst, &pRead[0]);
            if (SUCCEEDED(hr) && pSecond)
                hr = b4K ? CopySurface4224(pSecond, &pRead[1])
                         : CopySurface4224I(keMvPolaritySecondField, pSecond, &pRead[1]);
        } else if (SUCCEEDED(hr)) {
            // A read that succeeds without a first surface is treated as failed, since there would
            // be nothing to show.
            hr = MV_E_FAIL;
        }
        if (FAILED(hr)) {
            if (b4K) WriteMioLog(u"ReadVideoFields Error (%d)", static_cast<int>(nFrame));
            // On an error the old picture is dropped too, so the layer goes out with a null
            // surface and not with a frame that no longer matches the movie's position. The frame
            // number is not noted, and the read is tried again on a later tick.
            for (auto& f : stream.m_fields) {
                f.pRead.Release();
                f.pOutput.Release();
                f.bOutputPresent = 0;
            }
            stream.m_hrLastRead = hr;
            pMovie->SetReadError(nMovie);
            return;
        }
        stream.m_hrLastRead = MV_NOERROR;
        stream.m_fields[0].pRead = pRead[0];
        stream.m_fields[1].pRead = pRead[1];
        m_bMovieRead[nMovie] = true;
        m_nMovieLastFrame[nMovie] = nFrame;
        // Sits inside the new-frame branch so that a repeated picture does not repeat its sound.
        // One movie's audio goes out per tick: if both have some, the one later in the layer order
        // wins.
        if (pMovie->ReadFrameAudio(nMovie, nTime1, b4K ? 0 : nTime2)) {
            m_bMovieAudioReady = true;
            m_nMovieAudio = nMovie;
        }
    }
    for (auto& f : stream.m_fields) {
        // _OutputField clears the present mark as it uses it, so it has to be set again on each
        // tick, even for an unchanged picture.
        f.pOutput = f.pRead;
        f.bOutputPresent = f.pRead ? 1 : 0;
    }
}

// Drops a movie's held pictures from outside the tick. The layer lock keeps this from falling into
// the middle of PrepareLayers.
void CMioThread::ClearMovieOutput(int nMovie)
{
    if (nMovie < 0 || nMovie > 1) return;
    std::lock_guard lock(m_csLayer);
    for (auto& f : m_movieStreams[nMovie].m_fields) {
        if (m_pEngineManager) {
            m_pEngineManager->SignalAllCompletions(f.pRead);
            // Usually both pointers name the same surface, and it is then signalled once.
            if (f.pOutput != f.pRead) m_pEngineManager->SignalAllCompletions(f.pOutput);
        }
        f.pRead.Release();
        f.pOutput.Release();
        f.bOutputPresent = 0;
    }
    // Makes PrepareMovie read again even if the movie stands at the same frame number as before.
    m_bMovieRead[nMovie] = false;
}

void CMioThread::PrepareEfMovie()
{
    CEfMovie* pEfMovie = m_pSession ? m_pSession->GetEfMovie() : nullptr;
    if (!pEfMovie) return;
    // Both slots are read before either result is tested, so a failure in the first does not keep
    // the second from being read. If one fails, the ready flag stays false and code 31 adds no
    // layer in this tick.
    const bool bSlot0 = pEfMovie->ReadFrame(0);
    const bool bSlot1 = pEfMovie->ReadFrame(1);
    if (!bSlot0 || !bSlot1) return;
    pEfMovie->ComposeEffect(GetPosition());
    // Any source count other than 2 is handled as a single stream.
    m_nEfMovieStreams = pEfMovie->GetSourceCount() == 2 ? 2 : 1;
    for (int n = 0; n < m_nEfMovieStreams; ++n) {
        CStream& stream = m_efMovieStreams[n];
        stream.m_bFadeActive.store(pEfMovie->IsEffectActive(n), std::memory_order_relaxed);
        for (int f = 0; f < 2; ++f) {
            stream.m_fields[f].pOutput = pEfMovie->GetSourceSurface(n, f);
            stream.m_fields[f].bOutputPresent = stream.m_fields[f].pOutput ? 1 : 0;
            stream.m_fields[f].fLevel.store(pEfMovie->GetSourceLevel(n, f), std::memory_order_relaxed);
        }
    }
    m_bEfMovieReady = true;
}

// Builds the layer list of one field or frame and gives it to the compositor, followed by the
// audio. The list holds bare pointers; the streams and m_p3DSurface keep the surfaces alive during
// the call. Entries follow the work order, and a code may stand there with a null surface when it
// has nothing new.
void CMioThread::_OutputField(uint64_t nClock, int32_t nKind)
{
    if (CSound* pSound = m_pSession ? m_pSession->GetSound() : nullptr) pSound->OutputAudio(nClock, nKind);
    const int nSlot = FieldSlot(nKind);
    CLayerList list {};
    list.nKind = nKind;
    list.nClock = nClock;
    const auto add = [&](IMvSurface* pSurface, float fLevel, int32_t nCode, uint32_t eFormat, uint32_t ePolarity) {
        // Entries past the limit are left out. The limit matters because code 31 can add two
        // layers for a single code.
        if (list.nCount >= kMaxLayers) return;
        const int i = list.nCount++;
        list.surfaces[i] = pSurface;
        list.levels[i] = fLevel;
        list.codes[i] = nCode;
        list.formats[i] = eFormat;
        list.polarities[i] = ePolarity;
        if (pSurface) pSurface->SetTimeStampInfo(nClock);
    };
    // A stored fade level counts only while the stream's fade is active; otherwise the layer is at
    // full level, whatever value was left behind.
    const auto level = [&](const CStream& s) {
        return s.m_bFadeActive.load(std::memory_order_relaxed)
            ? s.m_fields[nSlot].fLevel.load(std::memory_order_relaxed) : 1.0f;
    };
    int32_t codes[4];
    m_workLayer.Get(codes);
    for (const int32_t nCode : codes) {
        if (nCode >= 1 && nCode <= 4) {
            CStream::CField& f = m_planeStreams[nCode - 1].m_fields[nSlot];
            IMvSurface* p = f.bSourceNew ? f.pSource.p() : nullptr;
            // Each upload is handed over once; on later passes the code goes in with a null
            // surface until UploadPlane sets the mark again.
            f.bSourceNew = 0;
            add(p, level(m_planeStreams[nCode - 1]), nCode, keMvSurfaceFormatARGBGraphic, keMvPolarityProgressiveFrame);
        } else if (nCode == 11 || nCode == 12) {
            CStream& s = m_movieStreams[nCode - 11];
            CStream::CField& f = s.m_fields[nSlot];
            IMvSurface* p = f.bOutputPresent ? f.pOutput.p() : nullptr;
            f.bOutputPresent = 0;
            uint32_t eFormat = keMvSurfaceFormatYUAYVA4224;
            uint32_t ePolarity = static_cast<uint32_t>(nKind);
            SMvSurfaceDescription d {};
            d.size = sizeof d;
            // Movie surfaces differ in format and polarity between 4K and the other modes, so the
            // surface itself is asked. The values set above stand when there is no surface or it
            // gives no answer.
            if (p && SUCCEEDED(p->GetSurfaceDescription(&d))) {
                eFormat = d.eFormat;
                ePolarity = d.ePolarity;
            }
            add(p, level(s), nCode, eFormat, ePolarity);
        } else if (nCode == 21) {
            if (m_bDviBufInp) continue;
            IMvSurface* p = nullptr;
            uint32_t ePolarity = static_cast<uint32_t>(nKind);
            if (m_p3DPBuf) m_p3DPBuf->GetImageBuffer(&p, nKind);
            // The second source is asked when the first gave nothing. It delivers whole frames, so
            // it is left out of the second field's pass and its layer is marked progressive.
            if (!p && m_p3DPBuf2 && nKind != keMvPolaritySecondField) {
                m_p3DPBuf2->GetImageBuffer(&p);
                ePolarity = keMvPolarityProgressiveFrame;
            }
            // Takes over the reference that came with the surface and holds it until the next pass
            // through this code, so the bare pointer in the list stays valid.
            m_p3DSurface.Attach(p);
            add(p, 1.0f, nCode, m_bArgb ? keMvSurfaceFormatARGBGraphic : keMvSurfaceFormatYUAYVA4224, ePolarity);
        } else if (nCode == 31) {
            if (!m_bEfMovieReady) continue;
            for (int n = 0; n < m_nEfMovieStreams; ++n) {
                CStream::CField& f = m_efMovieStreams[n].m_fields[nSlot];
                IMvSurface* p = f.bOutputPresent ? f.pOutput.p() : nullptr;
                f.bOutputPresent = 0;
                add(p, level(m_efMovieStreams[n]), nCode, keMvSurfaceFormatYUAYVA4224,
                    nSlot == 1 ? keMvPolaritySecondField : keMvPolarityFirstField);
            }
        } else if (nCode == 91 || nCode == 92) {
            // These two codes only mark the place of a live input in the order. The picture comes
            // from the capture that LiveDveEnable tied to the same code.
            add(nullptr, 1.0f, nCode, keMvSurfaceFormatYUYV422, static_cast<uint32_t>(nKind));
        }
    }
    if (m_fnLayerHook) m_fnLayerHook(list);
    const HRESULT hr = m_pInputOutput
        ? m_pInputOutput->SetCompositorSurface(m_nCompositorIndex, nKind, nClock, list.nCount, list.surfaces,
                                               list.levels, list.codes, list.formats, list.polarities, nullptr)
        : MV_E_FAIL;
    // Without a compositor (its topology could not be made) the call
    // answers success, yet nothing reads the layers: their surfaces go
    // back to their pools as after a failure, or the pools run dry.
    const bool bComposed = m_pInputOutput && m_pInputOutput->GetCompositor(m_nCompositorIndex);
    if (FAILED(hr) || !bComposed) {
        if (FAILED(hr))
            WriteMioLog(u"[%d:%d]SetCompositorSurface Error[%s]", m_nBoardIndex, m_nChannel, MvErrorText(hr).c_str());
        if (m_pEngineManager)
            for (int i = 0; i < list.nCount; ++i) m_pEngineManager->SignalAllCompletions(list.surfaces[i]);
        // A refused layer list also keeps this field's movie and direct audio back. With no
        // compositor at all the code goes on, so audio still runs without a picture.
        if (FAILED(hr)) return;
    }
    CMovie* pMovie = m_pSession ? m_pSession->GetMovie() : nullptr;
    if (m_bMovieAudioReady && pMovie) pMovie->OutputAudio(m_nMovieAudio, GetState() == 2, nClock, nKind);
    if (m_pAudioDirect && m_pAudioDirect->IsOutputOn()) m_pAudioDirect->OutputAudio(nClock, nKind);
}

// ---- The OpenGL input ring ---------------------------------------------------

void CMioThread::FillOpenGlBuffer(int32_t nKind)
{
    if (!m_pEngineManager || !m_pInputOutput || !m_pSession || !m_pSession->m_pFlexEngine) return;
    // One missing buffer stops the whole ring, so a failed allocation means no pictures and not a
    // ring with holes.
    for (const auto& p : m_pOpenGlBuffers)
        if (!p.load()) return;
    const bool bFrame = nKind == keMvPolarityProgressiveFrame;
    TMvSmartPtr<IMvSurface> pCapture, pArgb;
    // Used on each way out once a surface has been taken, so both go back to their pools even when
    // a step in the middle fails.
    const auto drop = [&] {
        m_pEngineManager->SignalAllCompletions(pCapture);
        m_pEngineManager->SignalAllCompletions(pArgb);
    };
    HRESULT hr = bFrame ? m_pEngineManager->GetSurfaceFromPool422PCap(&pCapture)
                        : m_pEngineManager->GetSurfaceFromPool422ICap(&pCapture);
    if (FAILED(hr)) return;
    // Both fields come from the same interlaced pool, so the surface must be told which field it
    // is to hold this time.
    if (!bFrame) pCapture->ChangePolarity(static_cast<uint32_t>(nKind));
    pCapture->SetTimeStampInfo(_GetCaptureNextClockTime(nKind));
    hr = m_pInputOutput->CaptureFrame(m_nCaptureIndex[GetLiveInputChannel()], pCapture);
    if (SUCCEEDED(hr))
        hr = bFrame ? m_pEngineManager->GetSurfaceFromPoolARGBPCap(&pArgb)
                    : m_pEngineManager->GetSurfaceFromPoolArgbI(&pArgb);
    if (SUCCEEDED(hr) && !bFrame) pArgb->ChangePolarity(static_cast<uint32_t>(nKind));
    if (SUCCEEDED(hr)) hr = m_pSession->m_pFlexEngine->CopySurface(pCapture, pArgb);
    if (FAILED(hr)) {
        drop();
        return;
    }
    // Frames use the slots one by one. Fields use them in pairs: with the write index at 1, kind 1
    // goes to slot 2 and kind 2 to slot 3.
    const int nIndex = bFrame ? m_nOpenGlWriteIndex : 2 * m_nOpenGlWriteIndex + (nKind - 1);
    SMvLockSurfaceDescription lock {};
    lock.size = sizeof lock;
    if (FAILED(pArgb->Lock(&lock)) || !lock.pBuffer) {
        drop();
        return;
    }
    {
        std::lock_guard bufferLock(m_csOpenGl[nIndex]);
        // The smaller size rules, so a surface larger than the buffer is cut off at its end and a
        // smaller one leaves the rest of the buffer as it was.
        const size_t nBytes = std::min<size_t>(size_t(lock.ulRowPitchInBytes) * lock.ulRowCount, m_nOpenGlBufferBytes);
        std::memcpy(m_pOpenGlBuffers[nIndex].load(), lock.pBuffer, nBytes);
        if (m_fnOpenGlFillHook) m_fnOpenGlFillHook(nIndex);
        // Set after the pixels and under the slot's lock, so a reader holding that lock sees flag,
        // last index and picture together.
        m_bOpenGlFilled[nIndex].store(1);
        m_nOpenGlLastIndex.store(nIndex);
    }
    pArgb->Unlock();
    // A field pair moves on only after its second field has been stored; if that one fails, the
    // next pair writes over the same two slots.
    if (bFrame) m_nOpenGlWriteIndex = (m_nOpenGlWriteIndex + 1) % kOpenGlBufferCount;
    else if (nKind == keMvPolaritySecondField) m_nOpenGlWriteIndex ^= 1;
    drop();
}

void CMioThread::SetOpenGlInputVideo(bool bOn)
{
    if (bOn) {
        // The frame lock keeps a tick from filling the ring while size and buffers are being set.
        // Buffers that exist are kept, so switching on again allocates just the missing ones.
        std::lock_guard frameLock(m_csFrame);
        m_nOpenGlBufferBytes = m_b4K ? kOpenGlBufferBytes4K : kOpenGlBufferBytesHd;
        for (auto& p : m_pOpenGlBuffers)
            if (!p.load()) p.store(new (std::nothrow) uint8_t[m_nOpenGlBufferBytes]());
    }
    m_bOpenGlInput.store(bOn, std::memory_order_relaxed);
}

// A reader calls this to mark a slot as used; the next fill sets the flag again. Like the other
// slot calls, it accepts a number out of range and does nothing with it.
void CMioThread::SetOpenGlBufferDisable(int nIndex)
{
    if (nIndex >= 0 && nIndex < kOpenGlBufferCount) m_bOpenGlFilled[nIndex].store(0);
}

bool CMioThread::GetOpenGlBufferEnable(int nIndex) const
{
    return nIndex >= 0 && nIndex < kOpenGlBufferCount && m_bOpenGlFilled[nIndex].load() != 0;
}

CCriticalSection* CMioThread::GetOpenGlBufferCriticalSection(int nIndex)
{
    return nIndex >= 0 && nIndex < kOpenGlBufferCount ? &m_csOpenGl[nIndex] : nullptr;
}

uint8_t* CMioThread::GetOpenGlVideoBuffer(int nIndex) const
{
    return nIndex >= 0 && nIndex < kOpenGlBufferCount ? m_pOpenGlBuffers[nIndex].load() : nullptr;
}

uint32_t CMioThread::GetOpenGlVideoBufferSize() const { return m_nOpenGlBufferBytes; }

uint64_t CMioThread::GetOpenGlFieldCounter() const
{
    return m_pSession ? m_pSession->m_nFieldCounter.load(std::memory_order_relaxed) : 0;
}

// ---- Play state, fades and switches -----------------------------------------

void CMioThread::Stop()
{
    if (CSound* pSound = m_pSession ? m_pSession->GetSound() : nullptr) pSound->ResetAll();
    SetState(1);
}

void CMioThread::StopClear()
{
    Stop();
    if (m_pInputOutput) m_pInputOutput->Noop();
}

void CMioThread::Pause()
{
    if (CSound* pSound = m_pSession ? m_pSession->GetSound() : nullptr) pSound->ResetAll();
    SetState(4);
}

// The changed and armed marks are set together with the new target, so scrubbing to the frame
// already shown asks for output again.
void CMioThread::Scrub(uint32_t nFrame)
{
    SetState(3);
    SetPosition(nFrame);
    m_nScrubTarget.store(nFrame, std::memory_order_relaxed);
    m_bScrubArmed.store(true, std::memory_order_relaxed);
    m_bChanged.store(true, std::memory_order_relaxed);
}

void CMioThread::SetChanged()
{
    m_bChanged.store(true, std::memory_order_relaxed);
    // During a scrub the picture is otherwise settled, so a change to a plane or fade has to arm
    // it again to be seen.
    if (GetState() == 3) m_bScrubArmed.store(true, std::memory_order_relaxed);
}

bool CMioThread::SetBackgroundBlack(bool bBlack)
{
    // Waits for the running frame, so the background cannot change between its two fields.
    std::lock_guard frameLock(m_csFrame);
    return m_pInputOutput && SUCCEEDED(m_pInputOutput->SetCompositorBackgroundBlack(m_nCompositorIndex, bBlack));
}

// Plane numbers are the layer codes less one: 0 to 3 for the planes, 10 and 11 for the movies. The
// effect movie has no entry, as PrepareEfMovie sets its fade and levels from the movie itself.
CStream* CMioThread::FadeStream(int32_t nPlane)
{
    if (nPlane >= 0 && nPlane < 4) return &m_planeStreams[nPlane];
    if (nPlane == 10 || nPlane == 11) return &m_movieStreams[nPlane - 10];
    return nullptr;
}

void CMioThread::SetPlaneFade(int32_t nPlane, bool bActive)
{
    CStream* pStream = FadeStream(nPlane);
    if (!pStream) return;
    pStream->m_bFadeActive.store(bActive, std::memory_order_relaxed);
    SetChanged();
}

// Each field has its own level, so a fade can move on between the two fields of a frame, for
// example 0.50 and then 0.52. The effect surface is dropped because it was made for the former
// level.
void CMioThread::SetPlaneFadeLevel(int32_t nPlane, int32_t nField, float fLevel)
{
    CStream* pStream = FadeStream(nPlane);
    if (!pStream || nField < 0 || nField > 1) return;
    pStream->m_fields[nField].fLevel.store(fLevel, std::memory_order_relaxed);
    pStream->m_fields[nField].pEffect.Release();
}

void CMioThread::SetLiveInputChannel(int nChannel)
{
    // Anything but 0 or 1 becomes 0, because FillOpenGlBuffer uses the value unchecked as an index
    // into the two capture indices.
    m_nLiveInputChannel.store(nChannel == 0 || nChannel == 1 ? nChannel : 0, std::memory_order_relaxed);
}

bool CMioThread::SetOpenGlDirectOutput(bool bOn)
{
    m_bOpenGlDirectOutput.store(bOn, std::memory_order_relaxed);
    return bOn;
}

bool CMioThread::SetTchStopModeControl(bool bOn)
{
    std::lock_guard frameLock(m_csFrame);
    m_bTchStopMode.store(bOn, std::memory_order_relaxed);
    return true;
}

bool CMioThread::SetTchLayerControl(bool bOn)
{
    std::lock_guard frameLock(m_csFrame);
    m_bTchLayer.store(bOn, std::memory_order_relaxed);
    return true;
}

const uint32_t* CMioThread::GetLogCounter()
{
    // The lock covers the copying. The answer points to this object's own array, which the next
    // call overwrites, so a caller that needs the values longer has to copy them.
    std::lock_guard lock(m_csCounters);
    if (m_pSession) m_counters[0].store(static_cast<uint32_t>(m_pSession->m_nFrameCounter.load()));
    uint32_t n29 = 0;
    if (m_pSession && m_pSession->m_b3DPBufMode && m_p3DPBuf) n29 = m_p3DPBuf->GetCounter();
    else if (m_pSession && m_pSession->m_b3DPBufFrameMode && m_p3DPBuf2) n29 = m_p3DPBuf2->GetCounter();
    m_counters[29].store(n29);
    for (int i = 0; i < kLogCounterCount; ++i) m_counterCopy[i] = m_counters[i].load(std::memory_order_relaxed);
    return m_counterCopy;
}

void CMioThread::SetLogCounter(int nIndex, uint32_t nValue)
{
    if (nIndex >= 0 && nIndex < kLogCounterCount) m_counters[nIndex].store(nValue, std::memory_order_relaxed);
}

// ---- Internal super mode ----------------------------------------------------

bool CMioThread::SetInternalSuperMode(bool bOn, int32_t nKeyMode)
{
    std::lock_guard frameLock(m_csFrame);
    m_bInternalSuper.store(bOn, std::memory_order_relaxed);
    m_nInternalSuperKey.store(nKeyMode, std::memory_order_relaxed);
    bool bResult = true;
    if (m_pInputOutput) {
        CMioTpInputOutput& io = *m_pInputOutput;
        if (bOn) {
            IMvSdiVideoInputConnector* pFill0 = nullptr;
            IMvSdiVideoInputConnector* pKey0 = nullptr;
            IMvSdiVideoInputConnector* pFill1 = nullptr;
            io.GetCaptureConnectors(m_nCaptureIndex[0], &pFill0, &pKey0);
            io.GetCaptureConnectors(m_nCaptureIndex[1], &pFill1, nullptr);
            int32_t nBackground = m_nCaptureIndex[0];
            if (nKeyMode == 1) {
                IMvSdiVideoInputConnector* pPeer = nullptr;
                if (pFill0 && !pKey0 && SUCCEEDED(io.GetSdiInputConnectorPeerByBit(1, &pPeer)) && pPeer) {
                    // The peer may be serving as the second capture's fill. It is taken away there
                    // first, so that one connector is not tied to two captures at once.
                    if (pFill1 == pPeer) io.SetCaptureInputConnector(m_nCaptureIndex[1], nullptr, nullptr);
                    io.SetCaptureInputConnector(m_nCaptureIndex[0], pFill0, pPeer);
                }
            } else {
                if (pKey0) {
                    // Hold the key connector: the capture lets go of its reference.
                    TMvSmartPtr<IMvSdiVideoInputConnector> pFormerKey(pKey0);
                    io.SetCaptureInputConnector(m_nCaptureIndex[0], pFill0, nullptr);
                    // Undoes key mode 1. Going from mode 1 to mode 2, capture 0 keeps its fill,
                    // its key connector becomes the fill of capture 1 if that has none, and the
                    // background then comes from capture 1.
                    if (!pFill1) io.SetCaptureInputConnector(m_nCaptureIndex[1], pFormerKey, nullptr);
                }
                if (nKeyMode == 2) nBackground = m_nCaptureIndex[1];
            }
            bResult = SUCCEEDED(io.SetCompositorBackground(m_nCompositorIndex, nBackground, 0));
        } else {
            io.ClearCompositorBackground(m_nCompositorIndex);
        }
    } else {
        bResult = !bOn;
    }
    m_bChanged.store(true, std::memory_order_relaxed);
    return bResult;
}

// ---- Surface copies ----------------------------------------------------------

HRESULT CMioThread::CopySurface4224I(uint32_t ePolarity, IMvSurface* pSource, IMvSurface** ppOut)
{
    if (ppOut) *ppOut = nullptr;
    if (!m_pEngineManager || !pSource || !ppOut || !m_pSession || !m_pSession->m_pFlexEngine) return MV_E_FAIL;
    TMvSmartPtr<IMvSurface> p;
    HRESULT hr = m_pEngineManager->GetSurfaceFromPool4224I(&p);
    if (FAILED(hr)) {
        WriteMioLog(u"[%d:%d]CopySurface4224I:GetSurfaceFromPool4224I[%s]", m_nBoardIndex, m_nChannel,
                    MvErrorText(hr).c_str());
        // A source that could not be copied will not be read any more, so its completions are
        // signalled here and the caller has no such work left on this path.
        m_pEngineManager->SignalAllCompletions(pSource);
        return hr;
    }
    p->ChangePolarity(ePolarity);
    uint64_t nTime = 0;
    pSource->GetTimeStampInfo(&nTime);
    p->SetTimeStampInfo(nTime);
    hr = m_pSession->m_pFlexEngine->CopySurface(pSource, p);
    if (FAILED(hr)) {
        WriteMioLog(u"[%d:%d]CopySurface4224I:CopySurface[%s]", m_nBoardIndex, m_nChannel, MvErrorText(hr).c_str());
        m_pEngineManager->SignalAllCompletions(pSource);
        m_pEngineManager->SignalAllCompletions(p);
        return hr;
    }
    *ppOut = p.Detach();
    return MV_NOERROR;
}

// Like CopySurface4224I, but the source's own polarity picks the pool and is carried over to the
// copy.
HRESULT CMioThread::CopySurface4224(IMvSurface* pSource, IMvSurface** ppOut)
{
    if (ppOut) *ppOut = nullptr;
    if (!m_pEngineManager || !pSource || !ppOut || !m_pSession || !m_pSession->m_pFlexEngine) return MV_E_FAIL;
    SMvSurfaceDescription d {};
    d.size = sizeof d;
    HRESULT hr = pSource->GetSurfaceDescription(&d);
    if (FAILED(hr)) {
        WriteMioLog(u"[%d:%d]CopySurface4224:GetSurfaceDescription[%s]", m_nBoardIndex, m_nChannel,
                    MvErrorText(hr).c_str());
        m_pEngineManager->SignalAllCompletions(pSource);
        return hr;
    }
    TMvSmartPtr<IMvSurface> p;
    hr = d.ePolarity == keMvPolarityProgressiveFrame ? m_pEngineManager->GetSurfaceFromPool4224P(&p)
                                                      : m_pEngineManager->GetSurfaceFromPool4224I(&p);
    if (FAILED(hr)) {
        WriteMioLog(u"[%d:%d]CopySurface4224:GetSurfaceFromPool4224PorI[%s]", m_nBoardIndex, m_nChannel,
                    MvErrorText(hr).c_str());
        m_pEngineManager->SignalAllCompletions(pSource);
        return hr;
    }
    // Needed even with the right pool, as a surface from the interlaced pool may still be marked
    // for the other field.
    p->ChangePolarity(d.ePolarity);
    uint64_t nTime = 0;
    pSource->GetTimeStampInfo(&nTime);
    p->SetTimeStampInfo(nTime);
    hr = m_pSession->m_pFlexEngine->CopySurface(pSource, p);
    if (FAILED(hr)) {
        WriteMioLog(u"[%d:%d]CopySurface4224:CopySurface[%s]", m_nBoardIndex, m_nChannel, MvErrorText(hr).c_str());
        m_pEngineManager->SignalAllCompletions(pSource);
        m_pEngineManager->SignalAllCompletions(p);
        return hr;
    }
    *ppOut = p.Detach();
    return MV_NOERROR;
}

// ---- Live DVE --------------------------------------------------------------

HRESULT CMioThread::LiveDveEnable(int32_t nInput, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (nInput < 0 || nInput > 1) return kLiveDveFail;
    if (!m_pInputOutput) return MV_E_FAIL;
    const CLiveDveRects rects = LiveDveRectangles(x, y, w, h, static_cast<int32_t>(m_resolution.ulWidth),
                                                  static_cast<int32_t>(m_resolution.ulHeight));
    // The layer is set up before the capture starts to feed it. If this fails, the capture stays
    // as it was and no live picture runs without a place to go.
    const HRESULT hr = m_pInputOutput->SetCompositorLiveDveLayer(m_nCompositorIndex, m_nCaptureIndex[nInput],
                                                                 nInput == 0 ? 91 : 92, &rects.source,
                                                                 &rects.destination, 0);
    if (FAILED(hr)) return hr;
    return m_pInputOutput->SetCaptureLiveDve(m_nCaptureIndex[nInput], 1);
}

// Switches off the capture's side only; the rectangles given to the compositor are left, and the
// next LiveDveEnable replaces them.
HRESULT CMioThread::LiveDveDesable(int32_t nInput)
{
    if (nInput < 0 || nInput > 1) return kLiveDveFail;
    return m_pInputOutput ? m_pInputOutput->SetCaptureLiveDve(m_nCaptureIndex[nInput], 0) : MV_E_FAIL;
}

HRESULT CMioThread::LiveDveStop(int32_t nInput, bool bStop)
{
    if (nInput < 0 || nInput > 1) return kLiveDveFail;
    return m_pInputOutput ? m_pInputOutput->StopCaptureLiveDve(m_nCaptureIndex[nInput], bStop ? 1 : 0) : MV_E_FAIL;
}

bool CMioThread::LiveDveGetEnable(int32_t nInput)
{
    if (nInput < 0 || nInput > 1 || !m_pInputOutput) return false;
    return m_pInputOutput->IsCaptureLiveDveEnabled(m_nCaptureIndex[nInput]);
}

bool CMioThread::LiveDveGetStop(int32_t nInput)
{
    if (nInput < 0 || nInput > 1) return false;
    // Without a topology object nothing can be running, so the answer is stopped; LiveDveGetEnable
    // answers false in the same case.
    return !m_pInputOutput || m_pInputOutput->IsCaptureLiveDveStopped(m_nCaptureIndex[nInput]);
}
