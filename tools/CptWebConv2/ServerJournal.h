#pragma once
// The server's journal: any thread adds a time-stamped line to a queue;
// the window thread drains the queue into the journal list on a timer, so
// no channel thread ever touches the list. Also the time-out watch over
// the channels' busy flags.

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>

#include "platform/CString.h"

// The journal list as the drain sees it (list box 1000 in the program).
class IJournalList {
public:
    virtual ~IJournalList() = default;
    virtual int GetCount() const = 0;
    virtual void DeleteFirst() = 0;
    virtual void Append(const CString& strText) = 0;
};

// What the list shows of a line: its first 400 characters, the time
// stamp ("yyyy/mm/dd hh:mm:ss.mmm ") included.
constexpr int CPTWEBCONV2_JOURNAL_SHOWN = 400;
constexpr int CPTWEBCONV2_JOURNAL_STAMP = 24;

// Keeps the list at 5001 entries at most and a line to its first 400
// characters, so a long-running server's list stays small.
void ShowJournalLine(IJournalList& list, const CString& strText);

class CCptWebConv2Journal {
public:
    // Lines added before the dialog has a window are dropped, as the
    // server always did.
    void SetWindowReady(bool bReady) { m_bReady = bReady; }
    // "yyyy/mm/dd hh:mm:ss.mmm text" in local time of the platform clock,
    // cut to what the list shows. A queue that is full (lines come faster
    // than the list takes them) loses its oldest line, so the list stays
    // near the present; the lines lost are counted.
    void Add(const CString& strText);
    // Shows up to nMax queued lines in order, the lock released while each
    // is shown; the number shown. Lines lost since the last drain are
    // named by a line of their count first.
    int Drain(IJournalList& list, int nMax = 101);
    size_t GetQueuedCount() const;
    // Lines lost to a full queue since the journal began.
    uint64_t GetDroppedCount() const;

    static constexpr size_t kQueueMax = 20000;

private:
    std::atomic<bool> m_bReady{false};
    mutable std::mutex m_mutex;
    std::deque<CString> m_queue;   // guarded by m_mutex
    uint64_t m_nDropped = 0;       // guarded by m_mutex
    uint64_t m_nDroppedShown = 0;  // guarded by m_mutex
};

// The first channel index that has been busy strictly more than nMinutes
// minutes at nNow (seconds since 1970), or -1; nMinutes 0 watches nothing.
int FindTimedOutChannel(const std::atomic<bool>* pBusy, const std::atomic<int64_t>* pLastActivity, int nChannels,
                        int64_t nNow, int nMinutes);
