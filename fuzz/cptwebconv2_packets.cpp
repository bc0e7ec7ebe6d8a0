// Caption command packets as a client sends them: the input goes through
// the socket server's frame assembler in pieces whose size its length
// chooses, bounded and charged as the server's connections are (a frame
// the bound refuses, or one that could not be held, is answered as the
// intake answers it), and every frame it delivers is checked as a channel
// checks it before dispatch. A packet that passes must hold a structure of
// its command's size with the variable entries inside it. Each frame is
// then dispatched on the calling thread to a channel whose caption holds
// a few tagged objects, as a channel's thread dispatches it. The whole
// input is also checked as one frame cut short or overlong.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "system/net/SockFrame.h"
#include "tools/CptWebConv2/CommandPacket.h"
#include "tools/CptWebConv2/ServerChannels.h"

namespace {

class CFuzzConnection : public IServerConnection {
public:
    void Send(const uint8_t*, size_t cb) override
    {
        if (cb != 8) __builtin_trap();
    }
    CString GetPeerText() const override { return u"127.0.0.1"; }
};

// Built once: the channel threads are not started, the frames run here.
struct SServer {
    SServer()
    {
        CCptWebConv2Settings settings;
        settings.roots = {"/nonexistent-cptwebconv2-fuzz-root"};   // no packet path opens a file
        server = std::make_unique<CCptWebConv2Channels>(journal, settings);
        for (int ch = 1; ch <= CPTWEBCONV2_CHANNELS; ++ch) {
            std::vector<uint8_t> p(20, 0);
            const int32_t h[3] = {16, ch, 0};
            std::memcpy(p.data(), h, 12);
            server->ProcessPacket(p, connection);
        }
    }
    CCptWebConv2Journal journal;
    CFuzzConnection connection;
    std::unique_ptr<CCptWebConv2Channels> server;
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
    const size_t nPiece = 1 + cb % 61;
    CSockFrameBudget budget;
    budget.nMax = 4096;   // frames past a stream's own part are charged, and the longest refused
    CSockFrameAssembler frames;
    // The server's bound on a frame, small enough to be met here.
    constexpr int kMaxFrame = CSockFrameBudget::kOwnBytes + 8192;
    frames.SetMaxFrame(kMaxFrame);
    frames.SetBudget(&budget);
    frames.SetLost([](int nFrame) { s.server->RefusePacket(s.connection, nFrame); });
    const CSockFrameAssembler::DELIVER fnDeliver = [](BYTE* pFrame, int nLength) {
        const std::unique_ptr<BYTE[]> frame(pFrame);
        if (nLength < 5 || nLength > kMaxFrame) __builtin_trap();
        int32_t nHeader = 0;
        std::memcpy(&nHeader, pFrame, 4);
        if (int64_t(nHeader) + 4 != nLength) __builtin_trap();
        CheckOne(pFrame, size_t(nLength));
        CCheckedPacket out;
        CheckCommandPacket(pFrame, size_t(nLength), out);
        // Only frames the intake queues reach a channel.
        if (nLength >= 12 && out.nResult != 1001 && out.nResult != 1002)
            s.server->ProcessPacket(std::vector<uint8_t>(pFrame, pFrame + nLength), s.connection);
    };
    for (size_t i = 0; i < cb; i += nPiece) {
        const size_t n = std::min(nPiece, cb - i);
        if (!frames.Feed(pData + i, int(n), fnDeliver)) {
            s.server->RefusePacket(s.connection, frames.GetRefusedFrame());
            break;
        }
    }
    frames.Reset();
    if (budget.nHeld.load() != 0) __builtin_trap();
    return 0;
}
