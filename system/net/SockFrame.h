#pragma once
// Length-prefixed frames of the client and server connections: a 4-byte
// payload length L, little-endian, then L bytes. A delivered frame holds
// the same L + 4 bytes, header included, allocated with new[]; the
// receiver frees it with delete[]. A header announcing 0 or fewer bytes
// carries no frame; the next 4 bytes are read as a new header.
//
// A user may bound the frames it takes (SetMaxFrame): a header announcing
// a longer frame, or a negative length, refuses the rest of the stream,
// since its payload can no longer be told from a next header; the user
// then ends the connection.

#include <atomic>
#include <cstdint>
#include <functional>

#include "platform/WinTypes.h"

// What the open frames of several streams (a listening object's
// connections) may hold together. Each stream's open frame holds up to
// kOwnBytes of its own; only what lies beyond is counted here, so that
// small frames always get through however much the others hold.
struct CSockFrameBudget {
    static constexpr int kOwnBytes = 64 * 1024;
    std::atomic<int64_t> nHeld{0};
    int64_t nMax = 0;   // 0: no bound
};

class CSockFrameAssembler {
public:
    using DELIVER = std::function<void(BYTE* pFrame, int nLength)>;

    CSockFrameAssembler() = default;
    ~CSockFrameAssembler() { Reset(); }
    CSockFrameAssembler(const CSockFrameAssembler&) = delete;
    CSockFrameAssembler& operator=(const CSockFrameAssembler&) = delete;

    // One chunk may finish a frame, carry whole further frames and begin
    // another; every complete frame goes to fnDeliver in order. False once
    // a frame above the bound was announced: the frames before it were
    // delivered, nothing after it is.
    bool Feed(const BYTE* pData, int nLength, const DELIVER& fnDeliver);
    // Drops a half-assembled frame (and a refusal).
    void Reset();

    // The longest frame taken, header included; 0 (the default) for no
    // bound but the int's.
    void SetMaxFrame(int nMaxFrame) { m_nMaxFrame = nMaxFrame > 0 ? nMaxFrame : 0; }
    // Shares pBudget (null: none) with other streams; set before the first
    // Feed. A frame whose growth would take the budget past its bound is
    // refused as an oversize one is (IsOverBudget then tells which).
    void SetBudget(CSockFrameBudget* pBudget) { m_pBudget = pBudget; }
    bool IsOverBudget() const { return m_bOverBudget; }
    bool IsRefused() const { return m_bRefused; }
    // The announced frame size, header included, of the refused frame (3
    // or less for a negative length).
    int64_t GetRefusedFrame() const { return m_nRefused; }

private:
    enum class EGrow { kDone, kNoMemory, kOverBudget };
    // Grows the open frame to hold nNeeded bytes, header included, never
    // beyond its announced size.
    EGrow Reserve(int nNeeded);
    // Frees the open frame's buffer (unless it was taken) and gives back
    // what it held of the budget.
    void Release(bool bFree);
    // The complete open frame as the receiver frees it (delete[]); the
    // buffer stays to be released. Null when memory ran out.
    BYTE* TakeFrame();
    // Open frames above this many bytes are held in pages of their own.
    static constexpr int kHeapBytes = 1 << 20;

    BYTE m_header[4] = {};
    int m_nHeader = 0;         // header bytes collected
    int32_t m_nExpected = 0;   // payload length of the open frame
    int m_nReceived = 0;       // payload bytes of the open frame so far
    BYTE* m_pFrame = nullptr;  // open frame, header included; grows with its data
    int m_nCapacity = 0;       // bytes m_pFrame holds room for
    bool m_bOpen = false;      // a header was read and its payload is due
    bool m_bDropping = false;  // the open frame could not grow and is skipped
    int m_nMaxFrame = 0;       // 0: no bound
    int64_t m_nRefused = 0;    // announced size of the refused frame
    bool m_bRefused = false;   // a frame above the bound, or a negative length, was announced
    CSockFrameBudget* m_pBudget = nullptr;
    int64_t m_nCharged = 0;    // of the budget, for the open frame
    bool m_bMapped = false;    // m_pFrame is pages of its own (KwMapPages)
    bool m_bOverBudget = false;
};
