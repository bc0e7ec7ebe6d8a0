#include "scene3d/yqSystem16_64/YqHeartbeat.h"

#include <cstring>

#include "platform/Clock.h"
#include "platform/SharedMemory.h"

namespace {

int64_t Get(const uint8_t* p, int nOffset)
{
    int64_t n = 0;
    std::memcpy(&n, p + nOffset, 8);
    return n;
}

void Set(uint8_t* p, int nOffset, int64_t n) { std::memcpy(p + nOffset, &n, 8); }

// A new sample averaged with the previous value when there is one; every
// halving truncates toward zero.
int64_t Running(int64_t nPrevious, int64_t nSample) { return nPrevious != 0 ? (nPrevious + nSample) / 2 : nSample; }

} // namespace

CyqHeartbeat::CyqHeartbeat() = default;
CyqHeartbeat::~CyqHeartbeat() { Close(); }

bool CyqHeartbeat::Open(const std::u16string& strName)
{
    auto p = std::make_unique<CKwSharedMemory>();
    const bool bMade = p->CreateFileMapping(strName.c_str(), kSize);
    std::lock_guard lock(m_lock);
    m_pMapping.reset();
    if (!bMade) return false;
    m_pMapping = std::move(p);
    std::memset(m_copy, 0, sizeof m_copy);
    return true;
}

void CyqHeartbeat::Close()
{
    std::lock_guard lock(m_lock);
    m_pMapping.reset();
}

void CyqHeartbeat::Read()
{
    if (!m_pMapping) return;
    if (const void* pView = m_pMapping->MapViewOfFile(FILE_MAP_READ, 0, kSize)) {
        std::memcpy(m_copy, pView, kSize);
        m_pMapping->UnmapViewOfFile(pView);
    }
}

void CyqHeartbeat::Write()
{
    if (!m_pMapping) return;
    if (void* pView = m_pMapping->MapViewOfFile(FILE_MAP_WRITE, 0, kSize)) {
        std::memcpy(pView, m_copy, kSize);
        m_pMapping->UnmapViewOfFile(pView);
    }
}

void CyqHeartbeat::MarkA()
{
    std::lock_guard lock(m_lock);
    Read();
    const int64_t nFreq = KwClock().QueryPerformanceFrequency();
    const int64_t nCounter = KwClock().QueryPerformanceCounter();
    Set(m_copy, 152, nFreq);
    Set(m_copy, 184, nCounter);
    Set(m_copy, 160, Running(Get(m_copy, 160), (Get(m_copy, 144) + nFreq) / 2));
    Set(m_copy, 192, Running(Get(m_copy, 192), nCounter - Get(m_copy, 176)));
    Set(m_copy, 0, Get(m_copy, 0) + 1);
    Write();
}

void CyqHeartbeat::MarkB()
{
    std::lock_guard lock(m_lock);
    Read();
    Set(m_copy, 144, KwClock().QueryPerformanceFrequency());
    Set(m_copy, 176, KwClock().QueryPerformanceCounter());
    Write();
}
