/*
 * Guards a channel's layer codes with a lock, so that a reader gets four codes from one Set, and
 * checks the engine manager, formats and plane height a stream is given before storing them.
 */
#include "board/core/ComposeLayer.h"

#include <mutex>

#include "board/core/KwfbCs.h"

void CComposeLayer::Get(int32_t codes[4])
{
    std::lock_guard lock(m_cs);
    for (int i = 0; i < 4; ++i) codes[i] = m_values[i];
}

void CComposeLayer::Set(const int32_t codes[4])
{
    std::lock_guard lock(m_cs);
    for (int i = 0; i < 4; ++i) m_values[i] = codes[i];
    for (int i = 4; i < 8; ++i) m_values[i] = 0;
}

void CComposeLayer::CopyTo(CComposeLayer& other)
{
    if (&other == this) return;
    // Takes both locks without deadlock when two threads copy in opposite directions; the test
    // above keeps one lock from being taken twice.
    std::scoped_lock lock(m_cs, other.m_cs);
    for (int i = 0; i < 8; ++i) other.m_values[i] = m_values[i];
}

bool CStream::Initialize(IMvUnknown* pEngineManager, uint32_t nSizeClass, uint32_t nBitDepth)
{
    if (!pEngineManager) return false;
    m_pEngineManager = pEngineManager;
    m_nSizeClass = nSizeClass > 4 ? 0 : nSizeClass;
    m_bStandardDefinition = m_nSizeClass == 1;
    m_nBitDepth = nBitDepth == 8 || nBitDepth == 10 ? nBitDepth : 10;
    return true;
}

bool CStream::BindPlane(CKwfbCs* pPlane)
{
    if (!pPlane) return false;
    static constexpr uint32_t s_heights[3] = {1080, 486, 720};
    if (m_nSizeClass < 3 && pPlane->GetHeight() != s_heights[m_nSizeClass]) return false;
    m_pPlane = pPlane;
    m_bBound = true;
    return true;
}
