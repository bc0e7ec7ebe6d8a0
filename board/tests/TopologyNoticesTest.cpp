/*
 * Feeds made-up notices to the topology error handler and to the genlock and card callbacks, then
 * checks the text they log. The fixture holds one handler and two named nodes; its helpers build
 * notices, and the log is read back as whole lines or as the suppressed counts at their ends. Time
 * comes from the notices themselves, so bursts and pauses need no waiting. The handler carries its
 * thinning state from one notice to the next, so the order of calls inside a test decides the
 * expected counts.
 */
#include "board/core/MvErrorCallbackHandler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "board/core/ErrorNotificationCallback.h"
#include "board/core/GenlockStatusCallback.h"
#include "board/core/ThreadLog.h"
#include "board/tests/BoardLogFixture.h"

namespace {

// A node that only has a name.
class CNamedNode : public CMvUnknown, public IMvNode {
public:
    explicit CNamedNode(const char* pszName) : CMvUnknown("CNamedNode"), m_strName(pszName) {}
    HRESULT GetName(char* psz, uint32_t cb) override
    {
        // snprintf cuts the name to cb bytes and ends it with a zero; a cut name still counts as
        // success.
        std::snprintf(psz, cb, "%s", m_strName.c_str());
        return MV_NOERROR;
    }
    HRESULT GetNodeDescription(SMvNodeDescription*) override { return MV_E_NOT_SUPPORTED; }
    HRESULT GetVideoDescription(SMvVideoDescription*) override { return MV_E_NOT_SUPPORTED; }
    HRESULT SetNodeContentFrame(IMvSurface*, IMvAudioSamples*) override { return MV_E_NOT_SUPPORTED; }
    HRESULT SetNodeContentFields(IMvSurface*, IMvSurface*, IMvAudioSamples*, IMvAudioSamples*) override
    {
        return MV_E_NOT_SUPPORTED;
    }
    HRESULT ReadFrame(IMvSurface*) override { return MV_E_NOT_SUPPORTED; }
    HRESULT ReadField(IMvSurface*) override { return MV_E_NOT_SUPPORTED; }
    HRESULT ReadFields(IMvSurface*, IMvSurface*) override { return MV_E_NOT_SUPPORTED; }
    HRESULT DestroyNode() override { return MV_NOERROR; }

private:
    // Private, so a node can be neither a local variable nor deleted from outside; the tests let
    // go of it through their smart pointers.
    ~CNamedNode() override = default;
    std::string m_strName;
};

constexpr uint64_t kMs = 10000;   // board ticks in a millisecond

} // namespace

class TopologyNotices : public CBoardLogTest {
protected:
    void SetUp() override
    {
        CBoardLogTest::SetUp();
        m_pHandler = new CMvErrorCallbackHandler(0, 1);
        m_pNodeA = new CNamedNode("MixerIn0");
        m_pNodeB = new CNamedNode("MixerIn1");
    }
    void TearDown() override
    {
        m_pHandler.Release();
        m_pNodeA.Release();
        m_pNodeB.Release();
        CBoardLogTest::TearDown();
    }

    void Node(uint64_t nTime, IMvNode* pNode, HRESULT hr = MV_E_NODE_CONTENT_DROPPED)
    {
        m_pHandler->NotifyError({nTime, 333667, hr, keMvTopologyErrorSourceNode, pNode});
    }
    void Transfer(uint64_t nTime, HRESULT hr = MV_E_NOT_FOUND)
    {
        m_pHandler->NotifyError({nTime, 0, hr, keMvTopologyErrorSourceTransferStream, nullptr});
    }
    // The suppressed counts of the lines logged so far, in order.
    std::vector<int> Counts()
    {
        std::vector<int> counts;
        for (const auto& line : m_debug.Lines()) {
            // The count stands last, as in (0:Node:MixerIn0)<0>, so the search runs from the end,
            // and atoi stops at the closing bracket. Lines without the mark are passed over.
            const size_t n = line.rfind('<');
            if (n != std::string::npos) counts.push_back(std::atoi(line.c_str() + n + 1));
        }
        return counts;
    }

    TMvSmartPtr<CMvErrorCallbackHandler> m_pHandler;
    TMvSmartPtr<IMvNode> m_pNodeA, m_pNodeB;
};

TEST_F(TopologyNotices, NodeErrorsOfOneNodeAreThinnedUntilAPause)
{
    const uint64_t t0 = 1000 * kMs;
    Node(t0, m_pNodeA);
    Node(t0 + 10 * kMs, m_pNodeA);
    Node(t0 + 20 * kMs, m_pNodeA);
    ASSERT_EQ(m_debug.Lines(),
              std::vector<std::string> {"Topology[0:1] TopologyErrorCallback [efac9011][MV_E_NODE_CONTENT_DROPPED],"
                                        "Time(10000000),Duration(333667)eType(0:Node:MixerIn0)<0>"});
    // This comes 40 ms after the latest notice, which is a pause; the 10 ms steps before it were
    // not. The 2 stands for the notices at 10 and 20 ms.
    Node(t0 + 60 * kMs, m_pNodeA);
    EXPECT_EQ(Counts(), (std::vector<int> {0, 2}));
    // Another node is logged at once; so is any other code.
    Node(t0 + 61 * kMs, m_pNodeB);
    Node(t0 + 62 * kMs, m_pNodeB, MV_E_FAIL);
    EXPECT_EQ(Counts(), (std::vector<int> {0, 2, 0, 0}));
    // A burst of more than 300 is logged with its count even without a
    // pause.
    for (int i = 0; i < 303; ++i) Node(t0 + 70 * kMs + i, m_pNodeA);
    // The 303 notices lie one tick apart, so no pause is involved: the first is logged with 0
    // because the notice before it came from another node, 301 are counted, and the last is
    // logged.
    EXPECT_EQ(Counts(), (std::vector<int> {0, 2, 0, 0, 0, 301}));
}

TEST_F(TopologyNotices, TransferNotFoundNoticesKeepTheirOwnTimeAndCount)
{
    // 403 within 2 s: the first logged, 401 counted, the 403rd logged.
    for (int i = 0; i < 403; ++i) Transfer(5000 * kMs + i * 4 * kMs);
    // At 4 ms a step the last notice comes 402 * 4 = 1608 ms after the first, so it is the number
    // of notices, not a pause, that brings the second line.
    EXPECT_EQ(Counts(), (std::vector<int> {0, 401}));
    // A node error in between (logged: a new node) leaves the transfer
    // count alone.
    Transfer(6700 * kMs);
    Node(6701 * kMs, m_pNodeA);
    Node(6702 * kMs, m_pNodeA);
    Transfer(6703 * kMs);
    // 20040001 ticks are just over 2004 ms, which puts this notice 2005 ms after the transfer
    // before it. Its count of 2 covers the transfers at 6700 and 6703 ms, not the node notice held
    // back at 6702 ms.
    Transfer(6704 * kMs + 20040001);
    EXPECT_EQ(Counts(), (std::vector<int> {0, 401, 0, 2}));
    // Another code of the transfer stream is always logged.
    Transfer(6705 * kMs + 20040001, MV_E_FAIL);
    EXPECT_EQ(m_debug.Lines().back(),
              "Topology[0:1] TopologyErrorCallback [89998fff][MV_E_FAIL],Time(87090001),Duration(0)"
              "eType(1:Transfer stream:)<0>");
}

TEST_F(TopologyNotices, SourceKindsHaveTheirTexts)
{
    // The index is the number of the source kind. Numbers 10 and 13 have no text and give question
    // marks.
    const char16_t* expected[] = {u"Node", u"Transfer stream", u"Encoder stream", u"Muxer stream",
                                  u"RTP sender stream", u"Host transform stream", u"CompressedWriterStream",
                                  u"EchoStream", u"CompressedHostNode", u"Decoder stream", u"???",
                                  u"Universal Clock", u"Last", u"???"};
    for (uint32_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(std::u16string(CMvErrorCallbackHandler::SourceKindText(i)), expected[i]) << i;
}

TEST_F(TopologyNotices, ThinningCountsEveryNoticeFromConcurrentMixers)
{
    // Two mixers of one topology report at once; every notice is either
    // logged or counted into the next logged line.
    constexpr int kPerThread = 200000;
    std::atomic<int> nReady {0};
    auto run = [&](int nThread) {
        ++nReady;
        // Each thread spins until both run, so that their calls overlap. One then uses even ticks
        // and the other odd ones, 40 ms in all, and times may reach the handler out of order.
        while (nReady.load() < 2) {}
        for (int i = 0; i < kPerThread; ++i) Transfer(5000 * kMs + static_cast<uint64_t>(i) * 2 + nThread);
    };
    std::thread a(run, 0), b(run, 1);
    a.join();
    b.join();
    Transfer(1000000000ull);   // after a pause: logs what is still counted
    int nTotal = 0;
    // A line stands for itself and for the notices it counts, so the sum is 400001 however the
    // threads interleave; a lost update would make it smaller.
    for (const int n : Counts()) nTotal += n + 1;
    EXPECT_EQ(nTotal, 2 * kPerThread + 1);
}

TEST_F(TopologyNotices, GenlockAndCardNoticesAreLoggedWithTheirTexts)
{
    const struct { uint32_t eState, eSwitch; const char* pszLine; } cases[] = {
        {0, 0, "Topology[1:0] GenLock State[Invalid] TermSW[Not Available]"},
        {1, 1, "Topology[1:0] GenLock State[Locked] TermSW[On]"},
        {2, 2, "Topology[1:0] GenLock State[Unlocked] TermSW[Off]"},
        {3, 3, "Topology[1:0] GenLock State[Free running] TermSW[???]"},
        {4, 1, "Topology[1:0] GenLock State[Recovering] TermSW[On]"},
        {5, 2, "Topology[1:0] GenLock State[Relocking] TermSW[Off]"},
        {6, 9, "Topology[1:0] GenLock State[???] TermSW[???]"},
    };
    TMvSmartPtr<CGenlockStatusCallback> pGenlock(new CGenlockStatusCallback(1, 0));
    for (const auto& c : cases) {
        SMvGenlockInfo info {};
        info.size = sizeof info;
        info.eState = c.eState;
        info.eTerminationSwitch = c.eSwitch;
        EXPECT_EQ(pGenlock->NotifyGenlockStatus(info), MV_NOERROR);
        EXPECT_EQ(m_debug.Lines().back(), c.pszLine);
    }
    TMvSmartPtr<CErrorNotificationCallback> pErrors(new CErrorNotificationCallback(1, 0));
    EXPECT_EQ(pErrors->NotifyError(MV_E_OUT_OF_MEMORY), MV_NOERROR);
    EXPECT_EQ(m_debug.Lines().back(), "Topology[1:0] CardConfig Error Callback [89998043][MV_E_OUT_OF_MEMORY]");
    // Dropping these references must run the destructors, whose log lines show that nothing else
    // still holds the callbacks.
    pGenlock.Release();
    pErrors.Release();
    EXPECT_TRUE(m_debug.Has("~CGenlockStatusCallback"));
    EXPECT_TRUE(m_debug.Has("~CErrorNotificationCallback"));
}
