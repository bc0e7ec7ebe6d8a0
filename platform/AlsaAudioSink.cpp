// The ALSA form of the sound output. The device is opened non-blocking
// with a half-second buffer; one feeder thread per open sink moves the
// queued bytes into it, so that Write never waits for the device. Heard
// bytes are the frames handed to ALSA less the frames it still holds
// (snd_pcm_delay). A device that does not open for the format leaves a
// null sink in its place and, once a process, one debug line.
//
// alsa-lib is bound on the first open rather than linked: the programs
// that link this library mostly never play a sound, and each of their
// processes would otherwise map and bind it at its start. A library that
// cannot be bound is a device that does not open.

#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/AudioSink.h"
#include "platform/DebugOutput.h"
#include "platform/ThreadName.h"

namespace {

// The entries this sink calls, at the version the link would bind.
struct CAlsaEntries {
    decltype(&snd_lib_error_set_handler) pfnSetErrorHandler = nullptr;
    decltype(&snd_pcm_open) pfnOpen = nullptr;
    decltype(&snd_pcm_set_params) pfnSetParams = nullptr;
    decltype(&snd_pcm_close) pfnClose = nullptr;
    decltype(&snd_strerror) pfnStrError = nullptr;
    decltype(&snd_pcm_delay) pfnDelay = nullptr;
    decltype(&snd_pcm_drop) pfnDrop = nullptr;
    decltype(&snd_pcm_prepare) pfnPrepare = nullptr;
    decltype(&snd_pcm_writei) pfnWritei = nullptr;
    decltype(&snd_pcm_wait) pfnWait = nullptr;
    decltype(&snd_pcm_recover) pfnRecover = nullptr;
};

constexpr const char* kAlsaLibrary = "libasound.so.2";

template <typename TFunction>
bool BindAlsa(void* hModule, const char* pszName, TFunction& pfn)
{
    pfn = reinterpret_cast<TFunction>(::dlvsym(hModule, pszName, "ALSA_0.9"));
    return pfn != nullptr;
}

void QuietAlsaError(const char*, int, const char*, int, const char*, ...);

// Bound once a process, the library then kept for it as a linked one
// would be; null when it or an entry is missing.
const CAlsaEntries* Alsa()
{
    static const CAlsaEntries* const s_pEntries = []() -> const CAlsaEntries* {
        void* hModule = ::dlopen(kAlsaLibrary, RTLD_NOW | RTLD_LOCAL);
        if (hModule == nullptr) return nullptr;
        static CAlsaEntries s_entries;
        CAlsaEntries& e = s_entries;
        const bool bBound = BindAlsa(hModule, "snd_lib_error_set_handler", e.pfnSetErrorHandler) &&
                            BindAlsa(hModule, "snd_pcm_open", e.pfnOpen) &&
                            BindAlsa(hModule, "snd_pcm_set_params", e.pfnSetParams) &&
                            BindAlsa(hModule, "snd_pcm_close", e.pfnClose) &&
                            BindAlsa(hModule, "snd_strerror", e.pfnStrError) &&
                            BindAlsa(hModule, "snd_pcm_delay", e.pfnDelay) &&
                            BindAlsa(hModule, "snd_pcm_drop", e.pfnDrop) &&
                            BindAlsa(hModule, "snd_pcm_prepare", e.pfnPrepare) &&
                            BindAlsa(hModule, "snd_pcm_writei", e.pfnWritei) &&
                            BindAlsa(hModule, "snd_pcm_wait", e.pfnWait) &&
                            BindAlsa(hModule, "snd_pcm_recover", e.pfnRecover);
        if (!bBound) return nullptr;
        // alsa-lib writes its own failures to standard error; this sink
        // reports them once, as its own line.
        e.pfnSetErrorHandler(&QuietAlsaError);
        return &e;
    }();
    return s_pEntries;
}

snd_pcm_format_t AlsaFormat(uint16_t wBits)
{
    switch (wBits) {
    case 8: return SND_PCM_FORMAT_U8;
    case 16: return SND_PCM_FORMAT_S16_LE;
    case 24: return SND_PCM_FORMAT_S24_3LE;
    case 32: return SND_PCM_FORMAT_S32_LE;
    default: return SND_PCM_FORMAT_UNKNOWN;
    }
}

void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

class CKwAlsaAudioSink : public IKwAudioSink {
public:
    explicit CKwAlsaAudioSink(std::string strDevice) : m_strDevice(std::move(strDevice)) {}
    ~CKwAlsaAudioSink() override { Close(); }

    bool Open(const KW_PCM_FORMAT& format) override
    {
        if (m_pcm || m_pFallback) return false;
        const snd_pcm_format_t eFormat = AlsaFormat(format.wBitsPerSample);
        if (eFormat == SND_PCM_FORMAT_UNKNOWN || format.nBlockAlign == 0 || format.nChannels == 0) return false;
        const CAlsaEntries* pAlsa = Alsa();
        snd_pcm_t* pcm = nullptr;
        int nError = -ENOSYS;
        if (pAlsa) nError = pAlsa->pfnOpen(&pcm, m_strDevice.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        if (nError >= 0)
            nError = pAlsa->pfnSetParams(pcm, eFormat, SND_PCM_ACCESS_RW_INTERLEAVED, format.nChannels,
                                         format.nSamplesPerSec, 1, 500000);
        if (nError < 0) {
            if (pcm) pAlsa->pfnClose(pcm);
            // Once a process: a looping sound reopens its output every run.
            static std::atomic<bool> s_bTold {false};
            if (!s_bTold.exchange(true)) {
                const std::string strReason = pAlsa ? pAlsa->pfnStrError(nError) : std::string(kAlsaLibrary) + " is missing";
                const std::string strLine = "AudioSink: ALSA device \"" + m_strDevice + "\" did not open (" +
                                            strReason + "); sound goes to the null sink\n";
                OutputDebugStringA(strLine.c_str());
            }
            m_pFallback = std::make_unique<CKwNullAudioSink>();
            return m_pFallback->Open(format);
        }
        m_pAlsa = pAlsa;
        m_pcm = pcm;
        m_format = format;
        m_nFramesWritten = 0;
        m_bStop = false;
        m_thread = std::thread([this] { Feed(); });
        return true;
    }

    bool Write(const void* pData, size_t cb) override
    {
        if (m_pFallback) return m_pFallback->Write(pData, cb);
        if (!m_pcm) return false;
        const auto* p = static_cast<const uint8_t*>(pData);
        {
            std::lock_guard lock(m_mutex);
            m_queue.emplace_back(p, p + cb);
        }
        m_cvWake.notify_all();
        return true;
    }

    bool GetPlayed(uint64_t* pcbPlayed) override
    {
        if (m_pFallback) return m_pFallback->GetPlayed(pcbPlayed);
        if (!m_pcm) return false;
        std::lock_guard lock(m_mutex);
        snd_pcm_sframes_t nDelay = 0;
        if (m_pAlsa->pfnDelay(m_pcm, &nDelay) < 0) nDelay = 0;
        const uint64_t nHeld = nDelay > 0 ? uint64_t(nDelay) : 0;
        const uint64_t nFrames = m_nFramesWritten > nHeld ? m_nFramesWritten - nHeld : 0;
        *pcbPlayed = nFrames * m_format.nBlockAlign;
        return true;
    }

    void Reset() override
    {
        if (m_pFallback) return m_pFallback->Reset();
        if (!m_pcm) return;
        std::lock_guard lock(m_mutex);
        m_queue.clear();
        m_nQueueOffset = 0;
        m_pAlsa->pfnDrop(m_pcm);
        m_pAlsa->pfnPrepare(m_pcm);
        m_nFramesWritten = 0;
    }

    void Close() override
    {
        if (m_pFallback) {
            m_pFallback->Close();
            m_pFallback.reset();
            return;
        }
        if (!m_pcm) return;
        {
            std::lock_guard lock(m_mutex);
            m_bStop = true;
        }
        m_cvWake.notify_all();
        if (m_thread.joinable()) m_thread.join();
        m_pAlsa->pfnDrop(m_pcm);
        m_pAlsa->pfnClose(m_pcm);
        m_pcm = nullptr;
        m_queue.clear();
        m_nQueueOffset = 0;
    }

private:
    // Hands queued frames to the device as it takes them; waits on the
    // device's poll (outside the lock) while it is full and on the wake
    // condition while nothing is queued.
    void Feed()
    {
        KwNameThisThread("KwAlsaFeed");
        std::unique_lock lock(m_mutex);
        while (!m_bStop) {
            if (m_queue.empty()) {
                m_cvWake.wait(lock, [this] { return m_bStop || !m_queue.empty(); });
                continue;
            }
            const std::vector<uint8_t>& front = m_queue.front();
            const size_t nFrames = (front.size() - m_nQueueOffset) / m_format.nBlockAlign;
            if (nFrames == 0) {
                m_queue.pop_front();
                m_nQueueOffset = 0;
                continue;
            }
            const snd_pcm_sframes_t n = m_pAlsa->pfnWritei(m_pcm, front.data() + m_nQueueOffset, nFrames);
            if (n == -EAGAIN) {
                lock.unlock();
                m_pAlsa->pfnWait(m_pcm, 100);
                lock.lock();
            } else if (n < 0) {
                if (m_pAlsa->pfnRecover(m_pcm, int(n), 1) < 0) {
                    // A device gone for good: what is queued cannot play.
                    m_queue.clear();
                    m_nQueueOffset = 0;
                }
            } else {
                m_nFramesWritten += uint64_t(n);
                m_nQueueOffset += size_t(n) * m_format.nBlockAlign;
            }
        }
    }

    std::string m_strDevice;
    std::unique_ptr<IKwAudioSink> m_pFallback;
    const CAlsaEntries* m_pAlsa = nullptr;  // set with m_pcm
    snd_pcm_t* m_pcm = nullptr;
    KW_PCM_FORMAT m_format;
    std::mutex m_mutex;                   // the device handle's calls, the queue, the counts
    std::condition_variable m_cvWake;
    std::deque<std::vector<uint8_t>> m_queue;
    size_t m_nQueueOffset = 0;            // bytes of the front already written
    uint64_t m_nFramesWritten = 0;
    bool m_bStop = false;
    std::thread m_thread;
};

} // namespace

std::unique_ptr<IKwAudioSink> KwCreateAlsaAudioSink(const std::string& strDevice)
{
    return std::make_unique<CKwAlsaAudioSink>(strDevice);
}
