/*
 * The pieces fit together as one round trip: Ints and PutInt build a command's fields, Packet puts
 * the header in front, and CTestConnection collects the answers the server sends back. CLines
 * receives the journal text of the same exchange.
 */
#pragma once
// What the server's tests share: a connection that records its replies,
// packets built field by field, and a journal list of plain lines.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <vector>

#include "tools/CptWebConv2/ServerChannels.h"

namespace cptwebconv2test {

using namespace std::chrono_literals;

class CTestConnection : public IServerConnection {
public:
    explicit CTestConnection(const char* pszPeer) : m_strPeer(pszPeer) {}
    // A reply is two 32-bit integers, the length 4 and then the result code. After Close it is
    // dropped unchecked. The lock is needed because a reply may arrive while the test waits in
    // WaitReply.
    void Send(const uint8_t* p, size_t cb) override
    {
        std::lock_guard lock(m_mutex);
        if (m_bClosed) return;
        ASSERT_EQ(cb, 8u);
        int32_t v[2];
        std::memcpy(v, p, 8);
        EXPECT_EQ(v[0], 4);
        replies.push_back(v[1]);
        m_cv.notify_all();
    }
    CString GetPeerText() const override { return m_strPeer; }
    bool IsOpen() const override
    {
        std::lock_guard lock(m_mutex);
        return !m_bClosed;
    }
    // The next reply, or -999 when none came within the bound.
    int WaitReply()
    {
        std::unique_lock lock(m_mutex);
        // The condition compares the read position with the replies stored, so a reply that came
        // before the wait is not missed and each one is handed out once, in order.
        if (!m_cv.wait_for(lock, 10s, [&] { return m_nTaken < replies.size(); })) return -999;
        return replies[m_nTaken++];
    }
    size_t ReplyCount()
    {
        std::lock_guard lock(m_mutex);
        return replies.size();
    }
    void Close()
    {
        std::lock_guard lock(m_mutex);
        m_bClosed = true;
    }

private:
    CString m_strPeer;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<int> replies;   // guarded by m_mutex
    size_t m_nTaken = 0;
    bool m_bClosed = false;
};

inline std::vector<uint8_t> Packet(int nChannel, int nCommand, std::vector<uint8_t> st, int nLengthDelta = 0)
{
    std::vector<uint8_t> p(12);
    // The length covers channel, command and fields but not itself: 4 bytes of fields give 12 in a
    // packet of 16 bytes. A nonzero nLengthDelta makes the header disagree with the real size.
    const int32_t h[3] = {int32_t(st.size() + 8 + nLengthDelta), nChannel, nCommand};
    std::memcpy(p.data(), h, 12);
    p.insert(p.end(), st.begin(), st.end());
    return p;
}
inline std::vector<uint8_t> Ints(std::initializer_list<int32_t> v, size_t cb = 0)
{
    // Bytes beyond the given values are zero: Ints({1, 2}, 12) ends in four zero bytes.
    std::vector<uint8_t> st(std::max(cb, v.size() * 4));
    std::memcpy(st.data(), v.begin(), v.size() * 4);
    return st;
}
// Does not grow the vector, so at + 4 must not exceed its size.
inline void PutInt(std::vector<uint8_t>& st, size_t at, int32_t v) { std::memcpy(st.data() + at, &v, 4); }

class CLines : public IJournalList {
public:
    int GetCount() const override { return int(lines.size()); }
    void DeleteFirst() override { lines.erase(lines.begin()); }
    // Drops the 24-character time stamp. substr throws if the line is shorter than that.
    void Append(const CString& s) override { lines.push_back(s.ToUtf8().substr(24)); }
    std::vector<std::string> lines;
};

} // namespace cptwebconv2test
