/*
 * Carries time-stamped lines from the threads that call Add to the thread that drains them into
 * the list. Add stamps and queues a line; Drain takes lines off one by one for ShowJournalLine,
 * which trims the list. One mutex guards the queue and its drop counters and is not held while the
 * list is touched. A separate search finds a channel that has been busy too long.
 */
#include "tools/CptWebConv2/ServerJournal.h"

#include "platform/Clock.h"

void ShowJournalLine(IJournalList& list, const CString& strText)
{
    while (list.GetCount() > 5000) list.DeleteFirst();
    list.Append(strText.GetLength() > CPTWEBCONV2_JOURNAL_SHOWN ? strText.Left(CPTWEBCONV2_JOURNAL_SHOWN) : strText);
}

namespace {

CString Stamped(const CString& strText)
{
    SYSTEMTIME t{};
    GetLocalTime(&t);
    CString strLine;
    strLine.Format(u"%04d/%02d/%02d %02d:%02d:%02d.%03d %s", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                   t.wSecond, t.wMilliseconds, (const char16_t*)strText);
    // The stamp takes 24 of the 400 characters, so at most 376 of the text remain. Cutting here
    // also keeps an overlong text out of the queue.
    if (strLine.GetLength() > CPTWEBCONV2_JOURNAL_SHOWN) strLine = strLine.Left(CPTWEBCONV2_JOURNAL_SHOWN);
    return strLine;
}

} // namespace

void CCptWebConv2Journal::Add(const CString& strText)
{
    if (!m_bReady) return;
    CString strLine = Stamped(strText);
    std::lock_guard lock(m_mutex);
    if (m_queue.size() >= kQueueMax) {
        m_queue.pop_front();
        ++m_nDropped;
    }
    m_queue.push_back(std::move(strLine));
}

int CCptWebConv2Journal::Drain(IJournalList& list, int nMax)
{
    int nShown = 0;
    while (nShown < nMax) {
        CString strLine;
        {
            std::lock_guard lock(m_mutex);
            // The count line uses up one of nMax. With 7 lines lost and 4 of them already named it
            // says 3.
            if (m_nDropped != m_nDroppedShown) {
                CString strCount;
                strCount.Format(u"ジャーナルの%lld行を破棄しました。", (long long)(m_nDropped - m_nDroppedShown));
                strLine = Stamped(strCount);
                m_nDroppedShown = m_nDropped;
            } else {
                if (m_queue.empty()) break;
                strLine = std::move(m_queue.front());
                m_queue.pop_front();
            }
        }
        ShowJournalLine(list, strLine);
        ++nShown;
    }
    return nShown;
}

size_t CCptWebConv2Journal::GetQueuedCount() const
{
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

uint64_t CCptWebConv2Journal::GetDroppedCount() const
{
    std::lock_guard lock(m_mutex);
    return m_nDropped;
}

int FindTimedOutChannel(const std::atomic<bool>* pBusy, const std::atomic<int64_t>* pLastActivity, int nChannels,
                        int64_t nNow, int nMinutes)
{
    if (nMinutes <= 0) return -1;
    // The minutes are widened to 64 bits before the multiplication. With nMinutes 5, 300 seconds
    // without activity pass and 301 report the channel.
    for (int i = 0; i < nChannels; ++i)
        if (pBusy[i] && nNow - pLastActivity[i] > int64_t(nMinutes) * 60) return i;
    return -1;
}
