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
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/WinTypes.h"

class CSockFrameAssembler;

// What the open frames of several streams (a listening object's
// connections) may hold together. Each stream's open frame holds up to
// kOwnBytes of its own; only what lies beyond is counted here, so that
// small frames always get through however much the others hold.
//
// A stream whose growth finds the bound reached takes the room of the
// open frames that have gone longest without a byte (those whose user
// said how to end them, SetEvict): they are ended and the stream waits
// for what they give back. A peer that stops or trickles cannot keep a
// client that sends from being heard.
class CSockFrameBudget {
public:
    static constexpr int kOwnBytes = 64 * 1024;
    std::atomic<int64_t> nHeld{0};
    int64_t nMax = 0;   // 0: no bound

    // Takes nBytes when they fit under the bound, all or nothing, so that
    // a charge that fails never holds any of the room meanwhile.
    bool TryCharge(int64_t nBytes);
    // Gives nBytes back and wakes the streams waiting for room.
    void Give(int64_t nBytes);
    // How long a stream waits for the streams it ended (milliseconds).
    void SetEvictWait(int nMs) { m_nEvictWaitMs = nMs > 0 ? nMs : 0; }

private:
    friend class CSockFrameAssembler;
    // TryCharge, else ends the stalest frames that together free enough
    // and waits for them; false when no room was made.
    bool Charge(CSockFrameAssembler& stream, int64_t nBytes);
    void Enter(CSockFrameAssembler& stream);
    void Leave(CSockFrameAssembler& stream);

    std::mutex m_mutex;
    std::condition_variable m_room;
    std::vector<CSockFrameAssembler*> m_open;   // charged frames that can be ended; guarded by m_mutex
    int m_nEvictWaitMs = 5000;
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
    // How the user ends this stream when another one takes its frame's
    // room (called on that stream's thread, under the budget's lock: it
    // must only wake this stream, e.g. shut its socket down). Set before
    // the first Feed; without it the stream's frame is never taken.
    void SetEvict(std::function<void()> fnEvict) { m_fnEvict = std::move(fnEvict); }
    // The open frame's room was taken by another stream.
    bool IsEvicted() const { return m_bEvicted.load(); }
    // Called for a complete frame that could not be held for want of
    // memory (its size, header included), in its place in the stream.
    void SetLost(std::function<void(int nFrame)> fnLost) { m_fnLost = std::move(fnLost); }
    // A frame is under way: part of a header or of a payload arrived.
    bool IsMidFrame() const { return m_bOpen || m_nHeader > 0; }
    // The announced size of the open frame, header included (0 while only
    // part of its header came).
    int64_t GetOpenFrame() const { return m_bOpen ? int64_t(m_nExpected) + 4 : 0; }
    // Steady-clock milliseconds (KwFrameClockMs) of the frame's first byte
    // and of its last bytes.
    int64_t GetFrameStartMs() const { return m_nStartMs; }
    int64_t GetLastProgressMs() const { return m_nProgressMs.load(); }
    bool IsRefused() const { return m_bRefused; }
    // The announced frame size, header included, of the refused frame (3
    // or less for a negative length).
    int64_t GetRefusedFrame() const { return m_nRefused; }

private:
    friend class CSockFrameBudget;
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
    // Open frames above a stream's own part are held in pages of their
    // own: grown in place and given back whole, they leave nothing behind
    // in the allocator of the connection's thread.
    static constexpr int kHeapBytes = CSockFrameBudget::kOwnBytes;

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
    std::atomic<int64_t> m_nCharged{0};   // of the budget, for the open frame
    bool m_bMapped = false;    // m_pFrame is pages of its own (KwMapPages)
    bool m_bOverBudget = false;
    std::function<void()> m_fnEvict;
    std::function<void(int)> m_fnLost;
    std::atomic<bool> m_bEvicted{false};
    bool m_bEntered = false;   // in the budget's list of frames that can be ended
    int64_t m_nStartMs = 0;
    std::atomic<int64_t> m_nProgressMs{0};
};

// The clock of a frame's times: steady milliseconds.
int64_t KwFrameClockMs();
