/*
 * Stands in for the board's file side: playlists, file descriptions and a reader that serves
 * movies through CMovieDecoder. A playlist element carries a local path, and SetPlayList opens the
 * first one and makes the pools the reads draw from. Play sets the position, a decode thread fills
 * a window of frames from there on, and ReadVideoFields waits for its frame and copies it into
 * pooled surfaces. Audio has no such window and is decoded inside the read call. A generation
 * number, raised with each new list, keeps frames of an old list from reaching readers of the new
 * one.
 */
#include "outside/vboard/VbFileReader.h"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/CString.h"
#include "platform/RowSplitter.h"
#include "platform/WinPath.h"
#include "raster/MovieDecoder.h"
#include "outside/vboard/VbAudio.h"
#include "outside/vboard/VbFaults.h"
#include "outside/vboard/VbSurface.h"
#include "outside/vboard/VbTopology.h"

namespace {

// The rates the board has codes for.
constexpr struct { uint32_t eCode; int nNum, nDen; } s_rates[] = {
    {1, 24, 1},     {2, 24000, 1001}, {3, 25, 1}, {4, 30, 1},  {5, 30000, 1001},
    {6, 48, 1},     {7, 48000, 1001}, {8, 50, 1}, {9, 60, 1},  {10, 60000, 1001},
};

// A stored path in its local form; empty for a path the map cannot place.
std::string LocalFile(const char16_t* pszPath)
{
    // Null and empty paths end here, and callers treat the empty result as a bad parameter.
    if (!pszPath || !*pszPath) return {};
    return kw::LocalPath(CString(pszPath));
}

// The audio buffers a reader hands out: stereo (or mono) 32-bit samples
// of 24 valid bits at 48 kHz, up to a frame of the slowest rate.
constexpr uint32_t kMaxAudioSamples = 8192;

class CVbPlayListElement : public CMvUnknown, public IMvPlayListElement {
public:
    CVbPlayListElement(std::string strPath, uint64_t nLength, bool bAudio)
        : CMvUnknown("CVbPlayListElement"), m_strPath(std::move(strPath)), m_nLength(nLength), m_bAudio(bAudio)
    {
    }
    // The fields are const, so the reader can use an element without a lock. The length is the
    // creator's figure and is not compared with the file.
    const std::string m_strPath;
    const uint64_t m_nLength;
    const bool m_bAudio;
};

// One class serves both kinds of list; the flag given at construction decides which elements and
// which create call it accepts.
class CVbPlayList : public CMvUnknown, public IMvVideoPlayList, public IMvAudioPlayList {
public:
    explicit CVbPlayList(bool bAudio) : CMvUnknown(bAudio ? "CVbAudioPlayList" : "CVbVideoPlayList"), m_bAudio(bAudio) {}

    HRESULT SetUp(bool) override { return MV_NOERROR; }
    HRESULT AppendElement(IMvPlayListElement* pElement) override
    {
        auto* p = dynamic_cast<CVbPlayListElement*>(pElement);
        // Refuses foreign elements and keeps video and audio apart, since the reader picks its
        // decoder by the list's kind and not by the element's.
        if (!p || p->m_bAudio != m_bAudio) return MV_E_INVALID_PARAMETER;
        std::lock_guard lock(m_mutex);
        m_elements.emplace_back(p);
        return MV_NOERROR;
    }
    HRESULT Empty() override
    {
        std::lock_guard lock(m_mutex);
        m_elements.clear();
        return MV_NOERROR;
    }
    HRESULT GetLength(uint64_t* pLength) override
    {
        if (!pLength) return MV_E_INVALID_PARAMETER;
        std::lock_guard lock(m_mutex);
        uint64_t n = 0;
        // Adds up all elements, although a reader plays just the first.
        for (const auto& p : m_elements) n += p->m_nLength;
        *pLength = n;
        return MV_NOERROR;
    }
    HRESULT CreateElement(const char16_t* pszPath, const SMvVideoElementInfo& info,
                          IMvPlayListElement** ppElement) override
    {
        // Both create calls exist on every list, so the one of the other kind has to be refused
        // here.
        if (m_bAudio || info.size != sizeof info) return MV_E_INVALID_PARAMETER;
        return Make(pszPath, info.ui64Values[1], ppElement);
    }
    HRESULT CreateElementWithIndex(const char16_t* pszPath, uint32_t, const SMvAudioElementInfo& info,
                                   IMvPlayListElement** ppElement) override
    {
        if (!m_bAudio || info.size != sizeof info) return MV_E_INVALID_PARAMETER;
        return Make(pszPath, info.ui64Values[1], ppElement);
    }

    bool IsAudio() const { return m_bAudio; }
    // The first element (a reader plays one), or null.
    TMvSmartPtr<CVbPlayListElement> First()
    {
        // Returns a smart pointer, so the element stays valid if the list is emptied meanwhile.
        std::lock_guard lock(m_mutex);
        return m_elements.empty() ? TMvSmartPtr<CVbPlayListElement>() : m_elements.front();
    }

private:
    HRESULT Make(const char16_t* pszPath, uint64_t nLength, IMvPlayListElement** ppElement)
    {
        if (!ppElement) return MV_E_INVALID_PARAMETER;
        *ppElement = nullptr;
        std::string strPath = LocalFile(pszPath);
        if (strPath.empty()) return MV_E_INVALID_PARAMETER;
        return MvHandOut<IMvPlayListElement>(new CVbPlayListElement(std::move(strPath), nLength, m_bAudio), ppElement);
    }

    const bool m_bAudio;
    std::mutex m_mutex;
    std::vector<TMvSmartPtr<CVbPlayListElement>> m_elements;
};

class CVbPlayListCreator : public CMvUnknown, public IMvPlayListCreator {
public:
    CVbPlayListCreator() : CMvUnknown("CVbPlayListCreator") {}
    HRESULT CreateVideoPlayList(IMvPlayList** ppList) override
    {
        // The list reaches IMvPlayList through both of its interfaces, so the cast names which one
        // to go through.
        return MvHandOut<IMvPlayList>(static_cast<IMvVideoPlayList*>(new CVbPlayList(false)), ppList);
    }
    HRESULT CreateAudioPlayList(IMvPlayList** ppList) override
    {
        return MvHandOut<IMvPlayList>(static_cast<IMvAudioPlayList*>(new CVbPlayList(true)), ppList);
    }
};

class CVbFileInformation : public CMvUnknown, public IMvFlexFileInformation3 {
public:
    CVbFileInformation() : CMvUnknown("CVbFileInformation") {}

    HRESULT GetFileInformation(const char16_t* pszPath, const SMvGuid&, SMvFileInformation* pRecord) override
    {
        if (!pRecord || pRecord->size != sizeof(SMvFileInformation)) return MV_E_INVALID_PARAMETER;
        const std::string strPath = LocalFile(pszPath);
        if (strPath.empty()) return MV_E_INVALID_PARAMETER;
        // Filled locally and copied out at the end, so a failed call leaves the caller's record
        // unchanged.
        SMvFileInformation info {};
        info.size = sizeof info;
        CMovieDecoder decoder;
        bool bAny = false;
        // Picture and sound are opened separately, and a file with either one is described; the
        // part it lacks stays zero.
        if (decoder.Open(strPath.c_str())) {
            int nNum = 0, nDen = 1;
            decoder.GetFrameRate(&nNum, &nDen);
            const uint32_t eRate = VbRateCode(nNum, nDen);
            // A picture with a rate outside the table or without frames fails the whole call, even
            // if the file has usable sound.
            if (eRate == 0 || decoder.GetFrameCount() <= 0) return MV_E_NOT_SUPPORTED;
            const uint32_t nWidth = static_cast<uint32_t>(decoder.GetWidth());
            const uint32_t nHeight = static_cast<uint32_t>(decoder.GetHeight());
            const CMovieDecoder::EFieldOrder eOrder = decoder.GetFieldOrder();
            info.eVideoFormat = keMvSurfaceFormatYUYV422;
            // The aspect code is 2 from 5:3 upwards and 1 below: 1920 x 1080 compares 5760 with
            // 5400 and gives 2, 720 x 576 compares 2160 with 2880 and gives 1. The products are
            // 64-bit so that large sizes cannot wrap. The last field is 1 for top first, 2 for
            // bottom first and 3 for anything else.
            info.sResolution = {sizeof(SMvResolutionInfo), nWidth, nHeight, 10,
                                uint64_t(nWidth) * 3 >= uint64_t(nHeight) * 5 ? 2u : 1u, eRate,
                                eOrder == CMovieDecoder::kTopFirst      ? 1u
                                : eOrder == CMovieDecoder::kBottomFirst ? 2u
                                                                        : 3u};
            info.ui64VideoLength = static_cast<uint64_t>(decoder.GetFrameCount());
            bAny = true;
        }
        if (decoder.OpenAudio(strPath.c_str())) {
            // Capped at two channels, the same limit ReadAudioSamples applies.
            const uint32_t nChannels = std::min(decoder.GetChannelCount(), 2);
            info.sWaveFormat = {sizeof(SMvWaveFormatInfo), nChannels, keMvAudioDataTypePCM,
                                static_cast<uint32_t>(decoder.GetSampleRate()), 32, 24};
            info.ui64AudioSampleCount = info.ui64AudioElementSampleCount =
                static_cast<uint64_t>(decoder.GetSampleCount());
            bAny = true;
        }
        if (!bAny) return MV_E_NOT_FOUND;
        *pRecord = info;
        return MV_NOERROR;
    }
};

// The older description has nothing to add to what FFmpeg told.
class CVbFileInfo : public CMvUnknown, public IMvFileInfo {
public:
    CVbFileInfo() : CMvUnknown("CFileInfo") {}
    HRESULT DescribeFile(const char16_t*, uint8_t*, uint32_t) override { return MV_E_NOT_SUPPORTED; }
};

// A decoded frame, packed; bFailed when the decoder could not give it.
struct CVbReaderFrame {
    // One word a pixel, line after line with no padding, so line n starts at n times the width.
    std::vector<uint32_t> words;
    // A failed frame is stored like a good one: the waiting read gets its answer at once and the
    // decode thread does not try the frame again.
    bool bFailed = false;
};

class CVbFlexReader : public CMvUnknown, public IMvFlexReaderControl {
public:
    explicit CVbFlexReader(uint32_t nCard) : CMvUnknown("CVbFlexReader")
    {
        // Started in the constructor's body, when all members that Run touches have been
        // initialised.
        m_thread = std::thread([this, nCard] {
            // Linux limits thread names to 16 bytes with the terminator, and snprintf cuts a
            // longer name to fit.
            char szName[16];
            std::snprintf(szName, sizeof szName, "VbReader%u", nCard);
            pthread_setname_np(pthread_self(), szName);
            Run();
        });
    }

    // IMvFlexReaderControl
    HRESULT SetPipelineSize(uint32_t nSize) override
    {
        if (const HRESULT hr = VbFaultAt("reader.pipeline"); FAILED(hr)) return hr;
        // A size of 0 would leave the window empty, and no frame would ever be decoded for a
        // waiting read.
        if (nSize == 0) return MV_E_INVALID_PARAMETER;
        std::lock_guard lock(m_mutex);
        m_nPipeline = nSize;
        m_cvWork.notify_all();
        return MV_NOERROR;
    }

    HRESULT SetPlayList(IMvPlayList* pList, const SMvReaderSettings& settings) override
    {
        auto* pVbList = dynamic_cast<CVbPlayList*>(pList);
        if (!pVbList || settings.size != sizeof settings) return MV_E_INVALID_PARAMETER;
        TMvSmartPtr<CVbPlayListElement> pElement = pVbList->First();
        // The decoder is opened with no lock held but the decoder's own,
        // so reads of the old list go on until the new one is in.
        std::unique_lock decodeLock(m_decodeMutex);
        auto pDecoder = std::make_unique<CMovieDecoder>();
        TMvSmartPtr<IMvSurfacePool> pFieldPool, pFramePool;
        TMvSmartPtr<IMvAudioSamplesPool> pAudioPool;
        // An empty list is valid and simply closes the reader. A failure in this block returns
        // before any member is changed, so the old list keeps playing.
        if (pElement) {
            const char* pszPath = pElement->m_strPath.c_str();
            if (pVbList->IsAudio()) {
                if (!pDecoder->OpenAudio(pszPath)) return MV_E_NOT_FOUND;
                SMvCreateAudioSamplesDescription desc {};
                desc.size = sizeof desc;
                // Room for the largest read: 8192 samples of 2 channels at 4 bytes, 65536 bytes.
                desc.ulMaxBufferLength = kMaxAudioSamples * 2 * 4;
                desc.ePolarity = keMvPolarityProgressiveFrame;
                desc.eMemoryLocation = 1;
                desc.sWaveFormat = {sizeof(SMvWaveFormatInfo), keMvChannelTypeStereo, keMvAudioDataTypePCM, 48000, 32, 24};
                pAudioPool = new CVbAudioSamplesPool("VbReaderAudio", 16, &desc);
            } else {
                if (!pDecoder->Open(pszPath)) return MV_E_NOT_FOUND;
                const uint32_t w = static_cast<uint32_t>(pDecoder->GetWidth());
                const uint32_t h = static_cast<uint32_t>(pDecoder->GetHeight());
                // Checked on the whole frame before any pool is built from the file's size.
                if (!VbValidSurfaceDescription(VbSurfaceDescription(w, h, keMvSurfaceFormatYUAYVA4224, 10)))
                    return MV_E_NOT_SUPPORTED;
                // All field surfaces start out as first fields; ReadVideoFields changes the
                // polarity of the second.
                const SMvCreateSurfaceDescription field =
                    VbSurfaceDescription(w, h / 2, keMvSurfaceFormatYUAYVA4224, 10, keMvPolarityFirstField);
                const SMvCreateSurfaceDescription frame = VbSurfaceDescription(w, h, keMvSurfaceFormatYUAYVA4224, 10);
                pFieldPool = new CVbSurfacePool("VbReaderFields", 32, &field);
                pFramePool = new CVbSurfacePool("VbReaderFrames", 16, &frame);
            }
        }
        // Everything belonging to the new list is swapped in under one lock, so a read sees either
        // the old set or the new one. The old decoder can be destroyed here because m_decodeMutex
        // is still held.
        std::lock_guard lock(m_mutex);
        m_pDecoder = std::move(pDecoder);
        m_bOpen = pElement != nullptr;
        m_bAudio = pVbList->IsAudio();
        m_settings = settings;
        m_pFieldPool = pFieldPool;
        m_pFramePool = pFramePool;
        m_pAudioPool = pAudioPool;
        m_nWidth = m_bOpen && !m_bAudio ? static_cast<uint32_t>(m_pDecoder->GetWidth()) : 0;
        m_nHeight = m_bOpen && !m_bAudio ? static_cast<uint32_t>(m_pDecoder->GetHeight()) : 0;
        m_nFrames = m_bOpen && !m_bAudio ? static_cast<uint64_t>(m_pDecoder->GetFrameCount()) : 0;
        // Frames are keyed by number alone, so those of the old file would pass for the new one's.
        m_frames.clear();
        // Tells a decode or a read that began with the old list to drop its work.
        ++m_nGeneration;
        m_nPosition = 0;
        m_nAudioSample = 0;
        m_cvWork.notify_all();
        // Wakes reads waiting on the old list, which then see the changed generation and give up.
        m_cvReady.notify_all();
        return MV_NOERROR;
    }

    HRESULT Play(uint64_t nPosition, bool bPause) override
    {
        std::lock_guard lock(m_mutex);
        // Frames already decoded are kept: those inside the new window are served again, the
        // others go when the next frame is stored.
        m_nPosition = nPosition;
        m_bPaused = bPause;
        // Uses the frame rate from the reader settings, so Play belongs after SetPlayList, which
        // also resets both positions to 0.
        m_nAudioSample = AudioSampleOf(nPosition);
        m_cvWork.notify_all();
        return MV_NOERROR;
    }

    HRESULT SetSpeed(double dSpeed) override
    {
        std::lock_guard lock(m_mutex);
        m_dSpeed = dSpeed;
        return MV_NOERROR;
    }

    // IMvFlexReader
    HRESULT ReadVideoFields(void*, double, uint32_t nFields, IMvSurface** ppSurfaces) override
    {
        if (!ppSurfaces || (nFields != 1 && nFields != 2)) return MV_E_INVALID_PARAMETER;
        // Cleared up front so that every later failure leaves null surfaces behind.
        for (uint32_t i = 0; i < nFields; ++i) ppSurfaces[i] = nullptr;
        if (const HRESULT hr = VbFaultAt("reader.read"); FAILED(hr)) return hr;
        std::unique_lock lock(m_mutex);
        // A read does not advance m_nPosition: the same frame is given again until Play moves it.
        if (!m_bOpen || m_bAudio || m_nPosition >= m_nFrames) return MV_E_NOT_FOUND;
        const uint64_t nPosition = m_nPosition, nGeneration = m_nGeneration;
        m_cvWork.notify_all();
        // "reader.late" makes the frame miss its time without the wait.
        const bool bReady = SUCCEEDED(VbFaultAt("reader.late")) &&
                            m_cvReady.wait_for(lock, std::chrono::milliseconds(kVbReaderWait), [&] {
                                return m_bStop || m_nGeneration != nGeneration || m_frames.count(nPosition) != 0;
                            });
        // Tested before lateness, so a read overtaken by a new list is not reported as a late
        // transfer.
        if (m_nGeneration != nGeneration || m_bStop) return MV_E_NOT_FOUND;
        if (!bReady) {
            // Released first, so that the topology calls do not run under m_mutex.
            lock.unlock();
            TellLate();
            return MV_E_NOT_FOUND;
        }
        // The entry exists, because the wait ended with it present and the lock has been held
        // since. Sharing ownership keeps the pixels alive when the decode thread drops the frame
        // from the window.
        const std::shared_ptr<const CVbReaderFrame> pFrame = m_frames[nPosition];
        if (pFrame->bFailed) return MV_E_FAIL;
        const uint32_t w = m_nWidth, h = m_nHeight;
        // The pool is held by a local pointer and the size copied with it, so a SetPlayList during
        // the copy below cannot change them.
        TMvSmartPtr<IMvSurfacePool> pPool = nFields == 2 ? m_pFieldPool : m_pFramePool;
        lock.unlock();

        // If the second surface cannot be had, the first is released by its smart pointer and the
        // caller still sees nulls.
        TMvSmartPtr<IMvSurface> out[2];
        for (uint32_t f = 0; f < nFields; ++f) {
            HRESULT hr = pPool->GetSurface(0, &out[f]);
            if (FAILED(hr)) return hr;
            if (nFields == 2)
                out[f]->ChangePolarity(f == 0 ? keMvPolarityFirstField : keMvPolaritySecondField);
            const CVbSurface::CView v = static_cast<CVbSurface*>(out[f].p())->WriteView();
            // The top field (even lines) is the first field.
            const uint32_t nRows = nFields == 2 ? h / 2 : h;
            for (uint32_t y = 0; y < nRows && y < v.nHeight; ++y) {
                const uint32_t nLine = nFields == 2 ? 2 * y + f : y;
                // Needs no conversion, since Decode packs its words in the 10-bit layout these
                // pools are made with.
                std::memcpy(v.pMemory + size_t(y) * v.nPitch, pFrame->words.data() + size_t(nLine) * w,
                            size_t(std::min(w, v.nWidth)) * 4);
            }
        }
        // Handed over once all surfaces are filled, so the caller gets the full set or none.
        for (uint32_t f = 0; f < nFields; ++f) ppSurfaces[f] = out[f].Detach();
        return MV_NOERROR;
    }

    HRESULT ReadAudioSamples(void*, double, uint32_t nValue, uint32_t nFlag, uint32_t nBuffers,
                             IMvAudioSamples** ppSamples, uint32_t* pnDelivered) override
    {
        if (pnDelivered) *pnDelivered = 0;
        if (!ppSamples || nBuffers < 1 || nBuffers > 2) return MV_E_INVALID_PARAMETER;
        for (uint32_t i = 0; i < nBuffers; ++i) ppSamples[i] = nullptr;
        // The two parameters are the sample counts of the first and the second buffer, whatever
        // their names say.
        const uint32_t counts[2] = {nValue, nFlag};
        // Held for the whole call: it guards the decoder and keeps two audio reads from starting
        // at the same sample.
        std::unique_lock decodeLock(m_decodeMutex);
        std::unique_lock lock(m_mutex);
        if (!m_bOpen || !m_bAudio) return MV_E_NOT_FOUND;
        TMvSmartPtr<IMvAudioSamplesPool> pPool = m_pAudioPool;
        const uint32_t nChannels = std::min(m_pDecoder->GetChannelCount(), 2);
        int64_t nSample = m_nAudioSample;
        lock.unlock();
        std::vector<int32_t> stereo;
        uint32_t nDelivered = 0;
        TMvSmartPtr<IMvAudioSamples> out[2];
        for (uint32_t i = 0; i < nBuffers; ++i) {
            const uint32_t n = counts[i];
            // Just the counts of the buffers asked for are tested, so the second may be 0 when
            // nBuffers is 1.
            if (n == 0 || n > kMaxAudioSamples) return MV_E_INVALID_PARAMETER;
            // The decoder's output is taken as pairs, even for a mono file, hence two values a
            // sample.
            stereo.resize(size_t(n) * 2);
            if (!m_pDecoder->DecodeAudio(nSample, n, stereo.data())) return MV_E_FAIL;
            HRESULT hr = pPool->GetAudioSamples(0, &out[i]);
            if (FAILED(hr)) return hr;
            auto* pBuffer = static_cast<CVbAudioSamples*>(out[i].p());
            pBuffer->SetWaveFormatInternal(
                {sizeof(SMvWaveFormatInfo), nChannels, keMvAudioDataTypePCM, 48000, 32, 24});
            const CVbAudioSamples::CView v = pBuffer->View();
            auto* pOut = reinterpret_cast<int32_t*>(v.pMemory);
            // Packs the pairs down to the file's channel count; for mono that keeps the first
            // value of each pair.
            for (uint32_t s = 0; s < n; ++s)
                for (uint32_t c = 0; c < nChannels; ++c) pOut[s * nChannels + c] = stereo[size_t(s) * 2 + c];
            pBuffer->SetLengthInternal(n * nChannels * 4);
            // The second buffer goes on where the first ended: counts of 801 and 800 advance the
            // position by 1601 in all.
            nSample += n;
            ++nDelivered;
        }
        lock.lock();
        // Stored after every buffer succeeded, so a failed read can be repeated from the same
        // sample.
        m_nAudioSample = nSample;
        lock.unlock();
        for (uint32_t i = 0; i < nBuffers; ++i) ppSamples[i] = out[i].Detach();
        if (pnDelivered) *pnDelivered = nDelivered;
        return MV_NOERROR;
    }

    HRESULT GiveBackAudioSamples(IMvAudioSamples* pSamples) override
    {
        // The reader keeps no record of the buffers it gave out, so there is nothing to undo here.
        return pSamples ? MV_NOERROR : MV_E_INVALID_PARAMETER;
    }

protected:
    ~CVbFlexReader() override
    {
        {
            // Setting the flag under the lock means the decode thread cannot miss it between
            // testing its condition and going to sleep.
            std::lock_guard lock(m_mutex);
            m_bStop = true;
        }
        m_cvWork.notify_all();
        m_cvReady.notify_all();
        // The thread uses the members, so it has to end before they are destroyed.
        m_thread.join();
    }

private:
    // The 48 kHz sample at which output frame nPosition of the reader's
    // rate begins.
    int64_t AudioSampleOf(uint64_t nPosition) const
    {
        // Multiplies before dividing and rounds down. At 30000/1001, frame 1 begins at sample 1601
        // (1601.6) and frame 100 at 160160. A rate code outside the table gives 0. The settings
        // are read here, so the caller holds m_mutex.
        for (const auto& r : s_rates)
            if (r.eCode == m_settings.eFrameRate)
                return static_cast<int64_t>(nPosition * 48000ull * uint64_t(r.nDen) / uint64_t(r.nNum));
        return 0;
    }

    // Each topology hears of the late transfer at its own clock's time.
    void TellLate()
    {
        for (const auto& pTopology : VbSystemTopologies()) {
            uint64_t nTime = 0;
            TMvSmartPtr<IMvSystemClock> pClock;
            // A topology without a clock is still told, with time 0.
            if (SUCCEEDED(pTopology->GetSystemClock(&pClock)) && pClock) pClock->GetTime(&nTime);
            const SMvTopologyErrorInfo info {nTime, 0, MV_E_NOT_FOUND, keMvTopologyErrorSourceTransferStream,
                                             static_cast<IMvFlexReader*>(this)};
            VbRaiseTopologyError(pTopology, info);
        }
    }

    // The next frame of the window that is not decoded yet, under m_mutex.
    bool NextWanted(uint64_t* pFrame) const
    {
        if (!m_bOpen || m_bAudio) return false;
        // The pipeline size is a wish: the window never exceeds kVbReaderAhead frames.
        const uint64_t nAhead = std::min<uint64_t>(m_nPipeline, kVbReaderAhead);
        // Goes from the position upwards, so the frame a read is waiting for comes first. With a
        // window of 4 at position 10 and frames 10 and 12 present, the answer is 11.
        for (uint64_t n = m_nPosition; n < m_nPosition + nAhead && n < m_nFrames; ++n)
            if (!m_frames.count(n)) {
                *pFrame = n;
                return true;
            }
        return false;
    }

    void Run()
    {
        // Kept outside the loop so that its memory is reused from frame to frame.
        std::vector<uint16_t> planes;
        for (;;) {
            uint64_t nFrame = 0, nGeneration = 0;
            {
                std::unique_lock lock(m_mutex);
                // The condition also picks the frame, leaving its number in nFrame when the wait
                // ends.
                m_cvWork.wait(lock, [&] { return m_bStop || NextWanted(&nFrame); });
                if (m_bStop) return;
                nGeneration = m_nGeneration;
            }
            auto pFrame = std::make_shared<CVbReaderFrame>();
            {
                // m_mutex was released before this lock because of the lock order, so a new list
                // may have come in between.
                std::lock_guard decodeLock(m_decodeMutex);
                bool bCurrent;
                {
                    std::lock_guard lock(m_mutex);
                    // Without this test a frame number of the old file could be decoded from the
                    // new one. Once it passes, the decoder stays put, since SetPlayList needs
                    // m_decodeMutex to replace it.
                    bCurrent = nGeneration == m_nGeneration;
                }
                if (!bCurrent) continue;
                pFrame->bFailed = !Decode(nFrame, planes, pFrame->words);
            }
            std::lock_guard lock(m_mutex);
            // The decode lock is gone again, so the list may have changed since the frame was
            // decoded; such a frame is dropped.
            if (nGeneration != m_nGeneration) continue;
            const uint64_t nAhead = std::min<uint64_t>(m_nPipeline, kVbReaderAhead);
            // Clears out what Play has moved out of the window, using the position as it is now.
            // This bounds the map to the window and the frame being added.
            for (auto it = m_frames.begin(); it != m_frames.end();)
                it = it->first < m_nPosition || it->first >= m_nPosition + nAhead ? m_frames.erase(it) : std::next(it);
            m_frames[nFrame] = std::move(pFrame);
            m_cvReady.notify_all();
        }
    }

    // Under m_decodeMutex.
    bool Decode(uint64_t nFrame, std::vector<uint16_t>& planes, std::vector<uint32_t>& words)
    {
        CMovieDecoder::CYuvPlanes yuv {};
        // A false return becomes bFailed in Run, and ReadVideoFields reports it as MV_E_FAIL
        // instead of waiting.
        if (!m_pDecoder->DecodeFrameYuv(static_cast<int>(nFrame), planes, &yuv)) return false;
        const uint32_t w = static_cast<uint32_t>(m_pDecoder->GetWidth());
        const uint32_t h = static_cast<uint32_t>(m_pDecoder->GetHeight());
        words.resize(size_t(w) * h);
        const uint16_t* const planesIn[4] = {yuv.p[0], yuv.p[1], yuv.p[2], yuv.p[3]};
        VbPackYuv422p10Frame(planesIn, yuv.nStride, words.data(), w, h, m_packSplitter);
        return true;
    }

    std::mutex m_decodeMutex;              // guards m_pDecoder's use; taken before m_mutex
    std::mutex m_mutex;                    // guards the fields below
    std::condition_variable m_cvWork;      // the decode thread's wake-up
    std::condition_variable m_cvReady;     // a frame came in
    std::unique_ptr<CMovieDecoder> m_pDecoder = std::make_unique<CMovieDecoder>();
    bool m_bOpen = false;
    bool m_bAudio = false;
    bool m_bPaused = true;
    bool m_bStop = false;
    double m_dSpeed = 1.0;
    SMvReaderSettings m_settings {};
    // One frame until SetPipelineSize is called: just the current position is decoded.
    uint32_t m_nPipeline = 1;
    uint32_t m_nWidth = 0, m_nHeight = 0;
    uint64_t m_nFrames = 0;
    uint64_t m_nPosition = 0;
    int64_t m_nAudioSample = 0;
    // Raised by each SetPlayList and compared by reads and by the decode thread.
    uint64_t m_nGeneration = 0;
    std::map<uint64_t, std::shared_ptr<const CVbReaderFrame>> m_frames;
    TMvSmartPtr<IMvSurfacePool> m_pFieldPool, m_pFramePool;
    TMvSmartPtr<IMvAudioSamplesPool> m_pAudioPool;
    CKwRowSplitter m_packSplitter {"VbReaderPack"};   // the decode thread's
    std::thread m_thread;                  // last: what it uses exists before it runs
};

} // namespace

uint32_t VbRateCode(int nNumerator, int nDenominator)
{
    // 0 means no code, which works because the table's codes start at 1.
    if (nNumerator <= 0 || nDenominator <= 0) return 0;
    // Cross-multiplied in 64 bits, so unreduced rates match exactly: 60000/2002 equals 30000/1001,
    // as both products are 60060000.
    for (const auto& r : s_rates)
        if (int64_t(nNumerator) * r.nDen == int64_t(r.nNum) * nDenominator) return r.eCode;
    return 0;
}

HRESULT VbCreateFlexReader(uint32_t nCard, IMvFlexReaderControl** ppReader)
{
    return MvHandOut<IMvFlexReaderControl>(new CVbFlexReader(nCard), ppReader);
}

HRESULT VbCreatePlayListCreator(IMvPlayListCreator** ppCreator)
{
    return MvHandOut<IMvPlayListCreator>(new CVbPlayListCreator(), ppCreator);
}

HRESULT MvCreateFileInformation(IMvFlexFileInformation3** ppInformation)
{
    return MvHandOut<IMvFlexFileInformation3>(new CVbFileInformation(), ppInformation);
}

HRESULT MvCreateFileInfo(IMvFileInfo** ppInfo)
{
    return MvHandOut<IMvFileInfo>(new CVbFileInfo(), ppInfo);
}
