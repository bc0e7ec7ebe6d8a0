#pragma once
// TrackingReceiver: parameter records ("AR" records) from an outside
// tracking source over UDP. A receive thread reassembles them from
// datagrams and keeps the last eight in a history; once per render pass
// the render thread asks for the current record and gets the newest one,
// the midpoint of the two newest when they came in quick succession, or an
// extrapolation while no new record comes.
//
// The records come from the network, so nothing in them is trusted: a
// record is taken only when its length word lies between the record's own
// size and the most the buffer lets pile up, and every read stays inside
// the bytes received. Only the fixed 1,524 bytes of a record are kept.

#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/CString.h"

static_assert(std::endian::native == std::endian::little, "tracking records are read in place, little-endian");

// One tracked marker as sent: its ID, its 4 x 4 matrix (element 15 is 1.0
// for a valid entry and 0 for an absent one) and three fields the render
// side passes through.
struct TrackingEntry {
    int32_t nMarkerID;
    float afMatrix[16];
    int16_t nValue16;
    uint8_t nValue8A;
    uint8_t nValue8B;
};
static_assert(sizeof(TrackingEntry) == 72);
static_assert(offsetof(TrackingEntry, afMatrix) == 4);
static_assert(offsetof(TrackingEntry, nValue16) == 68);
static_assert(offsetof(TrackingEntry, nValue8A) == 70);
static_assert(offsetof(TrackingEntry, nValue8B) == 71);

inline constexpr int kTrackingEntries = 20;

// The record as sent. In the history byte 0 is the fresh mark (the "A" of
// a record straight off the network, 0 once it was handed out, averaged
// or extrapolated) and a length word of 0 marks an empty place.
struct TrackingRecord {
    uint8_t abSignature[2];             // "A", "R"
    uint8_t abUnread1[6];
    uint32_t nLength;                   // the record's length in bytes, as sent
    uint8_t abUnread2[4];
    float afHeader[16];
    int32_t nHeaderNumber;
    TrackingEntry aEntries[kTrackingEntries];
};
static_assert(sizeof(TrackingRecord) == 1524);
static_assert(offsetof(TrackingRecord, nLength) == 8);
static_assert(offsetof(TrackingRecord, afHeader) == 16);
static_assert(offsetof(TrackingRecord, nHeaderNumber) == 80);
static_assert(offsetof(TrackingRecord, aEntries) == 84);

// out = Q with byte 0 = 0; the header values and, for the entries valid
// in both, the 16 matrix floats become (P + Q) x 0.5.
void InterpolateRecords(const TrackingRecord& older, const TrackingRecord& newer, TrackingRecord* pOut);
// out = C, each header value and (for entries valid in all three) each
// matrix float stepped on: d1 = B - A, d2 = C - B; C + |d2 / d1| x d2 when
// d1 is not 0 (NaN counts as not 0), C + d2 when only d2 is not 0, else C.
void ExtrapolateRecords(const TrackingRecord& a, const TrackingRecord& b, const TrackingRecord& c,
                        TrackingRecord* pOut);

// The tick count (milliseconds of the platform clock) at which any
// receiver of the library last stored a record; one value for the library.
std::atomic<uint32_t>& TrackingLastStoredTime();

// Where the receiver listens and whom it hears, from section "AR" of the
// library's "Render.ini".
struct TRACKING_SETTINGS {
    int nPort = 39599;                  // "PORT_NO": its leading digits
    // "BIND_ADDR": an IPv4 address; empty is the any address. One that
    // does not read as an address binds nothing.
    std::string strBindAddress;
    // "SENDERS": when given, datagrams from addresses outside the list
    // (IPv4, network order) are dropped, even when the list is empty.
    bool bSendersGiven = false;
    std::vector<uint32_t> senders;
};
TRACKING_SETTINGS ReadTrackingSettings(const CString& strIniPath);

class TrackingReceiver {
public:
    static constexpr int kHistory = 8;
    static constexpr size_t kBufferBytes = 40000;
    // More than this pending without a complete record drops the buffer;
    // also the longest length word a record is taken with.
    static constexpr size_t kMostPending = 20000;
    // Senders named in the log as they are first refused; beyond these a
    // flood of forged addresses is only counted.
    static constexpr size_t kLoggedSenders = 64;
    // Senders (address and port) whose unfinished records are held at
    // once, each in a buffer of its own; a further one takes the place of
    // the one heard from longest ago.
    static constexpr size_t kPendingSenders = 8;

    explicit TrackingReceiver(const TRACKING_SETTINGS& settings = TRACKING_SETTINGS());
    ~TrackingReceiver();
    TrackingReceiver(const TrackingReceiver&) = delete;
    TrackingReceiver& operator=(const TrackingReceiver&) = delete;

    const TRACKING_SETTINGS& GetSettings() const { return m_settings; }
    int GetPort() const { return m_settings.nPort; }

    // Opens the socket and starts the receive thread: 0 when the socket
    // cannot be made or bound (nothing runs then); 1 when started, or when
    // already running.
    int Start();
    // 0 when no socket was ever bound; 1 when already stopped; else ends
    // the thread, closes the socket → 1. The history stays.
    int Stop();
    // The current record (render thread).
    void GetRecord(TrackingRecord* pDestination);

    // Bytes as a receive hands them on: appended to their sender's pending
    // buffer (cut to its free part, as a datagram is), then every complete
    // record in it taken into the history. A record is only ever made of
    // one sender's (address and port) bytes, and another sender's bytes
    // between them lose it nothing. Only the receive thread calls it while
    // running; tests and the fuzz target call it on an unstarted receiver.
    void Feed(const uint8_t* pData, size_t cb, uint64_t nSender = 0);

    // ---- for tests ----
    // The port the socket is bound to (the one given, or the system's pick
    // for 0); 0 while not running.
    int GetBoundPort() const { return m_nBoundPort.load(); }
    void CopyHistory(TrackingRecord (&aOut)[kHistory]);
    // The bytes pending of the sender with the most, and of one sender.
    size_t GetPending() const;
    size_t GetPending(uint64_t nSender) const;
    // The senders with bytes pending, each holding a place in the table.
    size_t GetPendingSenders() const;
    uint64_t GetDatagrams() const { return m_nDatagrams.load(); }
    uint64_t GetRefusedDatagrams() const { return m_nRefused.load(); }
    uint64_t GetStoredRecords() const { return m_nStored.load(); }
    // Waits at most nMilliseconds until at least nDatagrams datagrams were
    // read (taken or refused).
    bool WaitForDatagrams(uint64_t nDatagrams, int nMilliseconds);

private:
    // One sender's unfinished bytes; nUsed 0 marks a free place.
    struct Pending {
        uint64_t nSender = 0;
        uint64_t nUsed = 0;             // when its sender was last heard, in datagrams
        size_t nBytes = 0;
        std::vector<uint8_t> buffer;    // kBufferBytes once the place is first taken
    };

    void ReceiveLoop();
    Pending* FindPending(uint64_t nSender);
    Pending& NewPending(uint64_t nSender);
    // Stores every complete record of the bytes; the answer is how many of
    // them are done with, the rest being a record's start still to come.
    size_t TakeRecords(const uint8_t* p, size_t cb);
    void Store(const uint8_t* pRecord);
    bool IsSenderAllowed(uint32_t nAddress);
    void Counted();

    TRACKING_SETTINGS m_settings;
    int m_fdSocket = -1;
    int m_fdStop = -1;                  // eventfd; -1 while not running
    bool m_bSocketValid = false;        // a bind succeeded and no later one failed
    std::atomic<int> m_nBoundPort {0};

    std::mutex m_csHistory;
    TrackingRecord m_history[kHistory] {}; // guarded by m_csHistory; [7] newest

    // The receive thread's own.
    std::vector<uint8_t> m_datagram;    // what a receive reads into
    Pending m_pending[kPendingSenders]; // by sender: address << 16 | port
    uint64_t m_nHeard = 0;              // datagrams given to the table
    std::vector<uint32_t> m_loggedSenders;

    std::atomic<uint64_t> m_nDatagrams {0}, m_nRefused {0}, m_nStored {0};
    std::mutex m_csCount;
    std::condition_variable m_cvCount;

    std::thread m_thread;               // last: what it uses exists before it runs
};
