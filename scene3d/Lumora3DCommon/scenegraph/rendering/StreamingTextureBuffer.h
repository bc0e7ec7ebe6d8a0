#pragma once
// CStreamingTextureBuffer: where the stream services hand decoded movie
// and sequence frames to the renderer. Up to 16 frames wait in slots, each
// with its own lock; one GL texture is refilled from the slot holding the
// frame a draw wants.
//
// Producers run on the stream services' threads, the renderer on the GL
// thread. A slot's lock guards its pixels between the copy in PushFrame
// and the upload; the buffer lock guards the texture, the size and the
// bookkeeping after a miss. Keys, sequences and states are read without a
// lock by both sides, so they are atomics: a producer publishes a key with
// release after the pixels and the sequence, and readers take it with
// acquire. The order array is rewritten whole by every push while the GL
// thread walks it, and a walk over a half-rewritten array can pass a slot
// that holds the frame (a false miss, which shows the old frame and ages
// the states), so rewriting and walking take the order lock. GL calls
// happen on the GL thread only (UseFrame, CreateTexture, Reset, BindFrame,
// ShowFrame).

#include <GL/gl.h>

#include <atomic>
#include <cstdint>
#include <mutex>

class CMovieTexInterface;
class CErrorRecoder;
struct TextureSourceInfo;

struct StreamFrameSlot {
    std::atomic<int32_t> nKey {-1};     // frame held; -1 free
    std::atomic<int32_t> nSequence {0}; // order of arrival; -1 or 0 when free
    // 0 idle, 1 current and uploaded, 2 was current (uploaded), 3 current
    // but not uploaded, 4 was current (not uploaded)
    std::atomic<int32_t> nState {0};
    uint8_t* pPixels = nullptr;         // guarded by lock; kept across reuse
    uint64_t nBytes = 0;                // what pPixels holds
    std::mutex lock;
};

class CStreamingTextureBuffer {
public:
    enum { kSlots = 16 };

    CStreamingTextureBuffer();
    CStreamingTextureBuffer(const CStreamingTextureBuffer&) = delete;
    CStreamingTextureBuffer& operator=(const CStreamingTextureBuffer&) = delete;
    // A texture still held is a usage error: it is logged and deleted.
    ~CStreamingTextureBuffer();

    // Deletes the texture and empties every slot, its state back to idle.
    void Reset();
    // Bits become 32; every slot gets pixels of the new size (none when the
    // area is not positive).
    void SetFrameSize(int nWidth, int nHeight);
    void CreateTexture();
    // 1, or 0 when all 16 slots are taken.
    int PushFrame(const void* pPixels, int nKey, int nTime);
    // Binds the texture, refilled with the frame of nKey when a slot holds
    // it; the texture name.
    GLuint UseFrame(int nKey, int nTime);
    void MarkFrameStates(int nSlot, int bUploaded);
    void PruneFrames();
    void SortSlots();

    // Binds the texture on nUnit (0: the active unit) and refills it with
    // the frame of nKey: 1 when a slot holds it, 0 after a miss.
    static int BindFrame(CStreamingTextureBuffer* pBuffer, std::mutex* pOwnerLock, int nKey, int nTime, GLenum nUnit);
    // Marks the slot of frame nFrame as shown: 1 shown or already shown (or
    // nothing requested yet), 0 not in the buffer.
    static int ShowFrame(CStreamingTextureBuffer* pBuffer, int nFrame);

    // The slot index holding nKey, oldest arrival first; -1 for none.
    int FindSlot(int nKey) const;
    // Uploads a slot's pixels into the bound texture under its lock.
    void UploadSlot(int nSlot);

    StreamFrameSlot m_slots[kSlots];
    std::atomic<int32_t> m_order[kSlots];       // slot indices by ascending sequence; m_csOrder
    mutable std::mutex m_csOrder;
    // Changed under m_csBuffer; atomics because a push reads them under
    // its slot's lock only.
    std::atomic<int32_t> m_nWidth {0}, m_nHeight {0};
    std::atomic<int32_t> m_nBits {0};
    std::atomic<int32_t> m_nNextSequence {1};
    std::atomic<int32_t> m_nRequestTime {0};
    GLuint m_nTexID = 0;
    std::mutex m_csBuffer;
    std::atomic<int32_t> m_nLastPushedKey {-1};
};

// Tests: called with the buffer and the slot each time PruneFrames hands
// a slot back to the producers, at once (null: nothing called); a push
// made there stands for a producer that takes the slot at that moment.
void Lm3dSetStreamSlotFreedProbeForTest(void (*pfnProbe)(CStreamingTextureBuffer* pBuffer, int nSlot));

// The time fields of a texture channel, in the order the stream services
// read them.
struct TextureChannelTime {
    int32_t nTime = 0;                  // the channel's own time units
    int32_t nAbsTime = 0;
    int32_t nLoopOverride = -1;         // negative: the source's loop count
    int32_t nFirstNumber = 0;           // kind 2: the first file number found
};

// The record an owner fills for each call of the stream services.
struct StreamRequest {
    CMovieTexInterface* pControl;       // the movie control in use
    CStreamingTextureBuffer* pBuffer;
    TextureSourceInfo* pInfo;
    void* pData;
    TextureChannelTime* pTimeBlock;
    std::mutex* pLock;                  // the owner's channel lock
    int32_t nMode;                      // 0 by kind, 1 a still's file name, 2 a movie's
    int32_t nStartTime;
    float fSpeed;
    int32_t bAbsolute;
    CErrorRecoder* pErrorRecoder;
    void* pOwner;
};

// Draws a degenerate triangle with the bound texture, so that the driver
// allocates a texture when it is made rather than at its first real draw.
void Lm3dDrawAllocationPolygon();
