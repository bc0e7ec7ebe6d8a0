#include "platform/AudioSink.h"

#include <cstdlib>
#include <cstring>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/ProfileIni.h"
#include "platform/WinPath.h"

std::unique_ptr<IKwAudioSink> KwCreateAlsaAudioSink(const std::string& strDevice);

namespace {

std::mutex s_recordMutex;
std::shared_ptr<CKwAudioRecord> s_pRecord;

} // namespace

void KwSetNullAudioRecord(std::shared_ptr<CKwAudioRecord> pRecord)
{
    std::lock_guard lock(s_recordMutex);
    s_pRecord = std::move(pRecord);
}

std::string KwAudioDeviceName()
{
    if (const char* psz = std::getenv("KW_AUDIO"); psz != nullptr && *psz != '\0') return psz;
    const std::u16string strIni = kw::Utf8ToUtf16(kw::KwRootFolder() + "/Platform.ini");
    char16_t sz[256] = {};
    GetPrivateProfileString(u"Audio", u"Device", u"", sz, 256, strIni.c_str());
    const std::string strDevice = kw::Utf16ToUtf8(sz);
    return strDevice.empty() ? std::string("default") : strDevice;
}

std::unique_ptr<IKwAudioSink> KwCreateAudioSink()
{
    const std::string strDevice = KwAudioDeviceName();
    if (strDevice == "null") return std::make_unique<CKwNullAudioSink>();
    return KwCreateAlsaAudioSink(strDevice);
}

CKwNullAudioSink::CKwNullAudioSink()
{
    std::lock_guard lock(s_recordMutex);
    m_pRecord = s_pRecord;
}

bool CKwNullAudioSink::Open(const KW_PCM_FORMAT& format)
{
    std::lock_guard lock(m_mutex);
    if (m_bOpen || format.nBlockAlign == 0 || format.nAvgBytesPerSec == 0) return false;
    m_format = format;
    m_bOpen = true;
    m_cbWritten = m_cbBase = 0;
    m_tBase = GetTickCount64();
    if (m_pRecord) m_pRecord->Add({CKwAudioRecord::Event::kOpen, format, {}});
    return true;
}

uint64_t CKwNullAudioSink::PlayedLocked()
{
    const uint64_t tNow = GetTickCount64();
    const uint64_t nElapsed = tNow > m_tBase ? tNow - m_tBase : 0;
    // Whole frames only; an elapsed time too long to multiply has played
    // everything anyway.
    uint64_t cb = nElapsed < (UINT64_MAX / 1000) / (m_format.nAvgBytesPerSec + 1)
                      ? nElapsed * m_format.nAvgBytesPerSec / 1000
                      : UINT64_MAX;
    cb -= cb % m_format.nBlockAlign;
    return cb >= m_cbWritten - m_cbBase ? m_cbWritten : m_cbBase + cb;
}

bool CKwNullAudioSink::Write(const void* pData, size_t cb)
{
    std::lock_guard lock(m_mutex);
    if (!m_bOpen) return false;
    const uint64_t cbPlayed = PlayedLocked();
    if (cbPlayed == m_cbWritten) {
        // Idle until now: this write starts playing now.
        m_cbBase = cbPlayed;
        m_tBase = GetTickCount64();
    }
    m_cbWritten += cb;
    if (m_pRecord) {
        const auto* p = static_cast<const uint8_t*>(pData);
        m_pRecord->Add({CKwAudioRecord::Event::kWrite, {}, std::vector<uint8_t>(p, p + cb)});
    }
    return true;
}

bool CKwNullAudioSink::GetPlayed(uint64_t* pcbPlayed)
{
    std::lock_guard lock(m_mutex);
    if (!m_bOpen) return false;
    *pcbPlayed = PlayedLocked();
    return true;
}

void CKwNullAudioSink::Reset()
{
    std::lock_guard lock(m_mutex);
    if (!m_bOpen) return;
    m_cbWritten = m_cbBase = 0;
    m_tBase = GetTickCount64();
    if (m_pRecord) m_pRecord->Add({CKwAudioRecord::Event::kReset, {}, {}});
}

void CKwNullAudioSink::Close()
{
    std::lock_guard lock(m_mutex);
    if (!m_bOpen) return;
    m_bOpen = false;
    if (m_pRecord) m_pRecord->Add({CKwAudioRecord::Event::kClose, {}, {}});
}
