// Caption command packets as a client sends them: the input cut into
// frames the way the socket server delivers them (an int32 length and its
// bytes; a length past the input keeps what is there), each checked as a
// channel checks it before dispatch. A packet that passes must hold a
// structure of its command's size with the variable entries inside it.
// Each frame is then dispatched on the calling thread to a channel whose
// caption holds a few tagged objects, as a channel's thread dispatches it.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    static SServer s;
    for (int ch = 1; ch <= CPTWEBCONV2_CHANNELS; ++ch) ResetCaption(s.server->Engine(ch));
    size_t pos = 0;
    while (pos < cb) {
        uint32_t nLength = 0;
        const size_t nHead = std::min<size_t>(4, cb - pos);
        std::memcpy(&nLength, pData + pos, nHead);
        const size_t cbFrame = std::min<size_t>(size_t(nLength) + 4, cb - pos);
        CCheckedPacket out;
        CheckCommandPacket(pData + pos, cbFrame, out);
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
        // Only frames the intake queues reach a channel.
        if (cbFrame >= 12 && out.nResult != 1001 && out.nResult != 1002)
            s.server->ProcessPacket(std::vector<uint8_t>(pData + pos, pData + pos + cbFrame), s.connection);
        pos += cbFrame;
    }
    return 0;
}
