// Caption command packets as a client sends them: the input goes through
// the socket server's frame assembler in pieces whose size its length
// chooses, bounded and charged as the server's connections are, and every
// frame it delivers is checked as a channel checks it before dispatch. A
// packet that passes must hold a structure of its command's size with the
// variable entries inside it. Each frame then goes to the channels as the
// intake hands it over (Receive, a frame the bound refuses or that could
// not be held through RefusePacket), on one connection that owns every
// channel, whose captions hold a few tagged objects. The channels' queued
// packets run on the calling thread, channel by channel in an order the
// input chooses, whenever the connection's bound on what it is owed
// stops the intake, and all at the end: the answers must reach the
// connection in the order its packets came, each packet's own, none
// owed after the last. The whole input is also checked as one frame cut
// short or overlong.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "system/net/SockFrame.h"
#include "tools/CptWebConv2/CommandPacket.h"
#include "tools/CptWebConv2/ServerChannels.h"

namespace {

// Records the answers it is sent, in their order.
class CFuzzConnection : public IServerConnection {
public:
    void Send(const uint8_t* p, size_t cb) override
    {
        if (cb != 8 || p[0] != 4 || p[1] != 0 || p[2] != 0 || p[3] != 0) __builtin_trap();
        int32_t nResult = 0;
        std::memcpy(&nResult, p + 4, 4);
        replies.push_back(nResult);
    }
    CString GetPeerText() const override { return u"127.0.0.1"; }
    std::vector<int> replies;
};

std::vector<uint8_t> ConnectPacket(int nChannel)
{
    std::vector<uint8_t> p(20, 0);
    const int32_t h[3] = {16, nChannel, 0};
    std::memcpy(p.data(), h, 12);
    return p;
}

// Built once: the channel threads are not started, their packets run here.
struct SServer {
    SServer()
    {
        CCptWebConv2Settings settings;
        settings.roots = {"/nonexistent-cptwebconv2-fuzz-root"};   // no packet path opens a file
        server = std::make_unique<CCptWebConv2Channels>(journal, settings);
        for (int ch = 1; ch <= CPTWEBCONV2_CHANNELS; ++ch) {
            server->Receive(connection, ConnectPacket(ch));
            while (server->RunQueuedPacket(ch - 1)) {
            }
        }
        connection->replies.clear();
    }
    CCptWebConv2Journal journal;
    std::shared_ptr<CFuzzConnection> connection = std::make_shared<CFuzzConnection>();
    std::unique_ptr<CCptWebConv2Channels> server;
};

// What one input's packets were owed, by the order they came: the answer
// each gave (none for a packet without one), and which are still queued.
struct SOwed {
    std::vector<std::optional<int>> answers;
    std::array<std::deque<size_t>, CPTWEBCONV2_CHANNELS> queued;
    const uint8_t* pChoice = nullptr;
    size_t cbChoice = 0;
    size_t nChoice = 0;
    bool Pending() const
    {
        for (const auto& q : queued)
            if (!q.empty()) return true;
        return false;
    }
    // Runs the front packet of a channel the input picks among those with
    // one waiting.
    void RunOne(CCptWebConv2Channels& server)
    {
        size_t ch = pChoice[nChoice++ % cbChoice] % CPTWEBCONV2_CHANNELS;
        while (queued[ch].empty()) ch = (ch + 1) % CPTWEBCONV2_CHANNELS;
        std::optional<int> answer;
        if (!server.RunQueuedPacket(int(ch), &answer)) __builtin_trap();
        answers[queued[ch].front()] = answer;
        queued[ch].pop_front();
    }
    void RunAll(CCptWebConv2Channels& server)
    {
        while (Pending()) RunOne(server);
    }
};

void ResetCaption(CCptDrawCommand& engine)
{
    engine.OpenNew();
    CLayer* pLayer = engine.GetLayerCtrl()->GetLayer(0);
    if (!pLayer) return;
    for (const char16_t* pszTag : {u"a", u"b", u"a"}) {
        auto* p = new CCptDrawRect;
        p->SetTagName(pszTag);
        pLayer->AddObject(p);
    }
}

void CheckOne(const uint8_t* pFrame, size_t cbFrame)
{
    CCheckedPacket out;
    CheckCommandPacket(pFrame, cbFrame, out);
    if (out.nResult == 0) {
        if (out.nChannel < 1 || out.nChannel > CPTWEBCONV2_CHANNELS || !out.strError.IsEmpty()) __builtin_trap();
        const size_t at = VariableEntriesOffset(out.nCommand);
        if (at != 0 && !out.bFullForm39) {
            const size_t cbEntry = out.nCommand == 26 ? 130 : 522;
            if (out.nCount < 0 || at + size_t(out.nCount) * cbEntry != out.structure.size()) __builtin_trap();
        }
        if (out.structure.size() > cbFrame) {
            // Only the older forms of 9 and 19 are widened, by their fixed amounts.
            const size_t grown = out.structure.size() - (cbFrame - 12);
            if (!((out.nCommand == 9 && grown == 4) || (out.nCommand == 19 && grown == 8))) __builtin_trap();
        }
    } else if (out.strError.IsEmpty() || !out.structure.empty()) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    static SServer s;
    if (cb < 1) return 0;
    for (int ch = 1; ch <= CPTWEBCONV2_CHANNELS; ++ch) ResetCaption(s.server->Engine(ch));
    CheckOne(pData, cb);
    CCptWebConv2Channels& server = *s.server;
    IServerConnection& connection = *s.connection;
    SOwed owed;
    owed.pChoice = pData;
    owed.cbChoice = cb;
    // A refusal waits until its answer is out: every answer owed before it
    // is given first, as the channel threads would give them.
    const auto refuse = [&](int64_t cbFrame) {
        owed.RunAll(server);
        server.RefusePacket(connection, cbFrame);
        owed.answers.push_back(1001);
    };
    const size_t nPiece = 1 + cb % 61;
    CSockFrameBudget budget;
    budget.nMax = 4096;   // frames past a stream's own part are charged, and the longest refused
    CSockFrameAssembler frames;
    // The server's bound on a frame, small enough to be met here.
    constexpr int kMaxFrame = CSockFrameBudget::kOwnBytes + 8192;
    frames.SetMaxFrame(kMaxFrame);
    frames.SetBudget(&budget);
    frames.SetLost([&](int nFrame) { refuse(nFrame); });
    const CSockFrameAssembler::DELIVER fnDeliver = [&](BYTE* pFrame, int nLength) {
        const std::unique_ptr<BYTE[]> frame(pFrame);
        if (nLength < 5 || nLength > kMaxFrame) __builtin_trap();
        int32_t nHeader = 0;
        std::memcpy(&nHeader, pFrame, 4);
        if (int64_t(nHeader) + 4 != nLength) __builtin_trap();
        CheckOne(pFrame, size_t(nLength));
        // The intake reads no more while the connection is owed its bound.
        while (!server.HasRoom(connection)) {
            if (!owed.Pending()) __builtin_trap();
            owed.RunOne(server);
        }
        CCheckedPacket out;
        CheckCommandPacket(pFrame, size_t(nLength), out);
        const size_t nQueued = server.GetQueuedCount(connection);
        server.Receive(s.connection, std::vector<uint8_t>(pFrame, pFrame + nLength));
        const size_t nSeq = owed.answers.size();
        owed.answers.emplace_back();
        // Only frames the intake refuses (its own two checks) are answered
        // at once; the rest wait on their channel.
        const bool bRefused = nLength < 12 || out.nResult == 1001 || out.nResult == 1002;
        if (server.GetQueuedCount(connection) != nQueued + (bRefused ? 0 : 1)) __builtin_trap();
        if (bRefused) owed.answers[nSeq] = nLength < 12 ? 1001 : out.nResult;
        else {
            int32_t nChannel = 0;
            std::memcpy(&nChannel, pFrame + 4, 4);
            owed.queued[size_t(nChannel - 1)].push_back(nSeq);
        }
        if (server.GetOwedCount(connection) > CCptWebConv2Channels::kOwedAnswersMax) __builtin_trap();
    };
    for (size_t i = 0; i < cb; i += nPiece) {
        const size_t n = std::min(nPiece, cb - i);
        if (!frames.Feed(pData + i, int(n), fnDeliver)) {
            refuse(frames.GetRefusedFrame());
            break;
        }
    }
    frames.Reset();
    owed.RunAll(server);
    if (budget.nHeld.load() != 0 || server.GetOwedCount(connection) != 0) __builtin_trap();
    // Every answer out, in the order its packet came.
    std::vector<int> expected;
    for (const std::optional<int>& answer : owed.answers)
        if (answer) expected.push_back(*answer);
    if (s.connection->replies != expected) __builtin_trap();
    s.connection->replies.clear();
    return 0;
}
