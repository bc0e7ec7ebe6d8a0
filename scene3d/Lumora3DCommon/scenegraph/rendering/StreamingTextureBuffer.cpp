/*
 * Holds decoded frames in a fixed set of slots and uploads the wanted one into a single texture. A
 * producer, possibly on another thread, fills free slots through PushFrame. UseFrame looks a key
 * up, uploads its slot, marks the states and prunes older slots; on a miss it posts the time from
 * which the producer should fetch. A slot is free while its key is negative. Where locks nest, the
 * order is m_csBuffer, the slot's lock, then m_csOrder. SetFrameSize has to run before
 * CreateTexture, which allocates storage at that size.
 */
#include "scene3d/Lumora3DCommon/scenegraph/rendering/StreamingTextureBuffer.h"

#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "scene3d/Lumora3DCommon/GlErrorList.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/FrameCopy.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureFit.h"

namespace {

std::atomic<void (*)(CStreamingTextureBuffer*, int)> s_pfnSlotFreedProbe {nullptr};

} // namespace

// The three vertices coincide, so the polygon has no area and covers no pixel; CreateTexture
// issues it with the new texture bound.
void Lm3dDrawAllocationPolygon()
{
    glBegin(GL_POLYGON);
    for (int i = 0; i < 3; ++i) {
        glTexCoord2f(0.0f, 0.0f);
        glVertex3f(0.0f, 0.0f, 0.0f);
    }
    glEnd();
}

CStreamingTextureBuffer::CStreamingTextureBuffer()
{
    for (int i = 0; i < kSlots; ++i) m_order[i].store(i, std::memory_order_relaxed);
}

// Expects Reset to have deleted the texture: one still held is logged as an error and deleted
// here, which needs a current GL context. Pixels are freed without locks, so no thread may still
// use the buffer.
CStreamingTextureBuffer::~CStreamingTextureBuffer()
{
    if (m_nTexID) {
        Lm3dDbgLog().Printf(u"##ERROR##  CStreamingTextureBuffer::~CStreamingTextureBuffer() mTexID:%d",
                            static_cast<int>(m_nTexID));
        glDeleteTextures(1, &m_nTexID);
        m_nTexID = 0;
    }
    for (StreamFrameSlot& slot : m_slots) delete[] slot.pPixels;
}

void CStreamingTextureBuffer::Reset()
{
    {
        std::lock_guard lock(m_csBuffer);
        if (m_nTexID) {
            RecordGlError();
            glDeleteTextures(1, &m_nTexID);
            RecordGlError();
            m_nTexID = 0;
        }
    }
    std::lock_guard lock(m_csBuffer);
    for (int i = 0; i < kSlots; ++i) {
        StreamFrameSlot& slot = m_slots[i];
        {
            std::lock_guard slotLock(slot.lock);
            delete[] slot.pPixels;
            slot.pPixels = nullptr;
            slot.nBytes = 0;
        }
        slot.nSequence.store(0, std::memory_order_relaxed);
        slot.nKey.store(-1, std::memory_order_release);
        // A state left from the last stream would mark the next frame in
        // this slot as uploaded already and hold back every prune.
        slot.nState.store(0);
    }
    {
        std::lock_guard order(m_csOrder);
        for (int i = 0; i < kSlots; ++i) m_order[i].store(i, std::memory_order_relaxed);
    }
    // With the pixels gone, a zero width and depth make the next size comparison fail, so even a
    // source of the same size gets its slots allocated again.
    m_nWidth = 0;
    m_nBits = 0;
    m_nNextSequence.store(1);
}

// Replaces the pixel memory but leaves keys and states alone, so the caller must empty the slots
// after a change of size. 1920 x 1080 takes 8,294,400 bytes a slot; a failed allocation leaves
// null pixels and nBytes 0, which PushFrame and UploadSlot check.
void CStreamingTextureBuffer::SetFrameSize(int nWidth, int nHeight)
{
    std::lock_guard lock(m_csBuffer);
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nBits = 32;
    const int64_t nArea = static_cast<int64_t>(nWidth) * nHeight;
    const uint64_t nBytes = nArea > 0 ? static_cast<uint64_t>(nArea) * 4 : 0;
    for (StreamFrameSlot& slot : m_slots) {
        std::lock_guard slotLock(slot.lock);
        delete[] slot.pPixels;
        slot.pPixels = nullptr;
        slot.nBytes = 0;
        if (!nBytes) continue;
        slot.pPixels = new (std::nothrow) uint8_t[nBytes];
        if (slot.pPixels) slot.nBytes = nBytes;
    }
}

void CStreamingTextureBuffer::CreateTexture()
{
    {
        std::lock_guard lock(m_csBuffer);
        if (m_nTexID) {
            glDeleteTextures(1, &m_nTexID);
            m_nTexID = 0;
        }
    }
    std::lock_guard lock(m_csBuffer);
    RecordGlError();
    glGenTextures(1, &m_nTexID);
    glBindTexture(GL_TEXTURE_2D, m_nTexID);
    if (m_nBits == 24) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        TexImage2DFit(GL_TEXTURE_2D, 0, GL_RGB, m_nWidth, m_nHeight, 0, GL_BGR, GL_UNSIGNED_BYTE, nullptr);
    } else {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        TexImage2DFit(GL_TEXTURE_2D, 0, GL_RGBA, m_nWidth, m_nHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    RecordGlError();
    glBindTexture(GL_TEXTURE_2D, m_nTexID);
    Lm3dDrawAllocationPolygon();
}

// Returns 0 when no slot is free, leaving the last key and request time as they were. pPixels must
// hold a whole frame of the buffer's current size and depth.
int CStreamingTextureBuffer::PushFrame(const void* pPixels, int nKey, int nTime)
{
    for (int i = 0; i < kSlots; ++i) {
        StreamFrameSlot& slot = m_slots[i];
        if (slot.nKey.load(std::memory_order_acquire) >= 0) continue;
        std::unique_lock slotLock(slot.lock);
        // Checked again under the lock, as another producer may have taken the slot since the
        // first look.
        if (slot.nKey.load(std::memory_order_acquire) >= 0) continue;
        const int64_t nBytes = static_cast<int64_t>(m_nWidth) * m_nHeight * m_nBits / 8;
        const uint64_t nCopy = std::min<uint64_t>(nBytes > 0 ? static_cast<uint64_t>(nBytes) : 0, slot.nBytes);
        if (pPixels && slot.pPixels && nCopy)
            Lm3dCopyFrameForOtherThread(slot.pPixels, static_cast<const uint8_t*>(pPixels), nCopy);
        slot.nSequence.store(m_nNextSequence.fetch_add(1), std::memory_order_relaxed);
        // Stored after pixels and sequence: a reader that finds the key with an acquire load also
        // sees what was written before it.
        slot.nKey.store(nKey, std::memory_order_release);
        m_nLastPushedKey.store(nKey);
        m_nRequestTime.store(nTime);
        SortSlots();
        return 1;
    }
    return 0;
}

// The order may be stale after a prune, but each key is compared afresh. If two slots hold the
// same key, the one earlier in the order wins.
int CStreamingTextureBuffer::FindSlot(int nKey) const
{
    std::lock_guard order(m_csOrder);
    for (int i = 0; i < kSlots; ++i) {
        const int nSlot = m_order[i].load(std::memory_order_relaxed);
        if (nSlot >= 0 && nSlot < kSlots && m_slots[nSlot].nKey.load(std::memory_order_acquire) == nKey) return nSlot;
    }
    return -1;
}

void CStreamingTextureBuffer::UploadSlot(int nSlot)
{
    StreamFrameSlot& slot = m_slots[nSlot];
    std::lock_guard slotLock(slot.lock);
    const uint64_t nArea = m_nWidth > 0 && m_nHeight > 0 ? static_cast<uint64_t>(m_nWidth) * m_nHeight : 0;
    if (!slot.pPixels) return;
    if (m_nBits == 32 && slot.nBytes >= nArea * 4) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        TexSubImage2DFit(GL_TEXTURE_2D, 0, 0, 0, m_nWidth, m_nHeight, GL_BGRA, GL_UNSIGNED_BYTE, slot.pPixels);
    } else if (m_nBits == 24 && slot.nBytes >= nArea * 3) {
        // Rows are packed without padding: at width 5 a row has 15 bytes, which an alignment of 4
        // would read as 16.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        TexSubImage2DFit(GL_TEXTURE_2D, 0, 0, 0, m_nWidth, m_nHeight, GL_BGR, GL_UNSIGNED_BYTE, slot.pPixels);
    }
}

GLuint CStreamingTextureBuffer::UseFrame(int nKey, int nTime)
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m_nTexID);
    const int nSlot = FindSlot(nKey);
    if (nSlot < 0) {
        std::lock_guard lock(m_csBuffer);
        m_nRequestTime.store(nTime);
        // Clearing the last key lets the producer fetch that frame again instead of skipping it as
        // just pushed. The texture keeps its previous picture meanwhile.
        m_nLastPushedKey.store(-1);
        MarkFrameStates(-1, 1);
        PruneFrames();
        return m_nTexID;
    }
    if (m_slots[nSlot].nState.load() == 1) return m_nTexID;
    UploadSlot(nSlot);
    MarkFrameStates(nSlot, 1);
    PruneFrames();
    return m_nTexID;
}

// States: 0 idle, 1 uploaded, 3 chosen but not uploaded, 2 and 4 the same one step later. Choosing
// slot B while A is 1 makes A 2; the next choice of another slot makes A 0, so a frame outlives
// its turn by one step.
void CStreamingTextureBuffer::MarkFrameStates(int nSlot, int bUploaded)
{
    const bool bValid = nSlot >= 0 && nSlot < kSlots;
    // The others already aged when this slot was set to 3; ageing them again would drop the
    // previous frame a step early.
    if (bUploaded && bValid && m_slots[nSlot].nState.load() == 3) {
        m_slots[nSlot].nState.store(1);
        return;
    }
    for (int i = 0; i < kSlots; ++i) {
        std::atomic<int32_t>& state = m_slots[i].nState;
        if (bValid && i == nSlot) {
            state.store(bUploaded ? 1 : 3);
            continue;
        }
        const int32_t n = state.load();
        state.store(n == 1 ? 2 : n == 3 ? 4 : 0);
    }
}

// Frees held slots older than the oldest one with a nonzero state. With sequences 4, 5, 6 and
// states 0, 2, 1, nOldest is 5 and only the first is freed. With no state set, nOldest stays at
// the maximum and held frames go, as after repeated misses.
void CStreamingTextureBuffer::PruneFrames()
{
    int32_t nOldest = std::numeric_limits<int32_t>::max();
    bool bAny = false;
    for (const StreamFrameSlot& slot : m_slots) {
        if (slot.nState.load() == 0) continue;
        bAny = true;
        nOldest = std::min(nOldest, slot.nSequence.load(std::memory_order_relaxed));
    }
    if (!bAny) DebugPrintf(u"all delete\n");
    for (int i = 0; i < kSlots; ++i) {
        StreamFrameSlot& slot = m_slots[i];
        if (slot.nKey.load(std::memory_order_acquire) < 0 || slot.nSequence.load(std::memory_order_relaxed) >= nOldest)
            continue;
        // The key goes last: once it is free a producer may fill the slot
        // at once, and a mark written after it would replace the new
        // frame's place in the order, so the next prune would drop it.
        slot.nSequence.store(-1, std::memory_order_relaxed);
        slot.nKey.store(-1, std::memory_order_release);
        if (auto pfnProbe = s_pfnSlotFreedProbe.load()) pfnProbe(this, i);
    }
}

void Lm3dSetStreamSlotFreedProbeForTest(void (*pfnProbe)(CStreamingTextureBuffer* pBuffer, int nSlot))
{
    s_pfnSlotFreedProbe = pfnProbe;
}

// Orders slot indices by ascending sequence, working on a snapshot so that concurrent changes
// cannot upset the sort. Sequences 7, -1, 3 in slots 0 to 2 give 1, 2, 0.
void CStreamingTextureBuffer::SortSlots()
{
    std::lock_guard order(m_csOrder);
    std::pair<int32_t, int32_t> pairs[kSlots];
    for (int i = 0; i < kSlots; ++i) pairs[i] = {m_slots[i].nSequence.load(std::memory_order_relaxed), i};
    for (int i = 0; i < kSlots; ++i)
        for (int j = i + 1; j < kSlots; ++j)
            if (pairs[j].first < pairs[i].first) std::swap(pairs[i], pairs[j]);
    for (int i = 0; i < kSlots; ++i) m_order[i].store(pairs[i].second, std::memory_order_relaxed);
}
