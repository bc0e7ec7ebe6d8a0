// The object-edit commands of the command server on a caption that holds
// a rectangle, texts with their whole-object fill and decoration on and
// off, a group of tagged members and a locked object. The first byte picks
// the command, the rest is its structure as a client sends it (cut or
// padded to the command's size), checked and dispatched as a channel does.
// Every change must stay within the 12 decoration slots and the 16 stops.
//
// Kept out of the commands' reach here: sizes and relative moves far past
// any caption (the engine renders what it is given, and a frame of
// gigabytes is the engine's own bound to test), and texture paths that are
// only stored (a render would load them).

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawText.h"
#include "fuzz/CptWebConv2Records.h"
#include "system/base/VyrLog.h"
#include "tools/CptWebConv2/CommandPacket.h"
#include "tools/CptWebConv2/ObjectCommands.h"
#include "tools/CptWebConv2/ServerChannels.h"

namespace {

constexpr struct { int nCode; size_t cb; } s_commands[] = {
    {12, 526}, {13, 534}, {14, 534}, {15, 526}, {16, 554}, {17, 530},
    {36, 670}, {37, 1068}, {42, 554}, {43, 674}, {44, 1072},
};

struct SServer {
    SServer()
    {
        // The server's own program sends the log lines to its thread log;
        // here they go nowhere.
        CVyrLog::SetHookFuncInfo([](void*, SYSTEMTIME, int, int, const char16_t*, const char16_t*, int) -> int64_t {
            return 1;
        }, nullptr);
        CCptWebConv2Settings settings;
        settings.roots = {"/nonexistent-cptwebconv2-fuzz-root"};   // no texture is copied
        server = std::make_unique<CCptWebConv2Channels>(journal, settings);
        RegisterObjectHandlers(*server);
    }
    CCptWebConv2Journal journal;
    std::unique_ptr<CCptWebConv2Channels> server;
};

CCptDrawRect* Rect(const char16_t* pszTag, double l, double t)
{
    auto* p = new CCptDrawRect;
    p->SetTagName(pszTag);
    p->SetLeft(l), p->SetTop(t), p->SetRight(l + 30), p->SetBottom(t + 20);
    return p;
}

void ResetCaption(CCptDrawCommand& engine)
{
    // Built without their pictures: a command renders every object it
    // addresses, and the rest are only checked.
    CDrawInfo::CThreadEcoMode eco(1);
    engine.OpenNew();
    CLayer* pLayer = engine.GetLayerCtrl()->GetLayer(0);
    if (!pLayer) return;
    pLayer->AddObject(Rect(u"r", 10, 10));
    for (int bOn : {0, 1}) {
        auto* t = new CCptDrawText;
        t->SetTagName(u"t");
        // Typed as one run and laid out once, still in editing as after
        // typing: a laying out per character was most of each input's time.
        t->SetEdit(1);
        t->AddText(u"ab");
        t->Create();
        t->SetFillOn(bOn), t->SetDecorateOn(bOn);
        pLayer->AddObject(t);
    }
    auto* g = new CCptDrawGroup;
    g->SetTagName(u"g");
    g->AddGroup(Rect(u"m", 40, 40));
    g->AddGroup(Rect(u"r", 80, 40));
    pLayer->AddObject(g);
    CCptDrawRect* pLocked = Rect(u"l", 5, 80);
    pLocked->SetLock(1);
    pLayer->AddObject(pLocked);
}

int32_t Get(const std::vector<uint8_t>& st, size_t at)
{
    int32_t v;
    std::memcpy(&v, st.data() + at, 4);
    return v;
}
void Put(std::vector<uint8_t>& st, size_t at, int32_t v) { std::memcpy(st.data() + at, &v, 4); }

// Made before the first input, so that no input's run carries its set-up.
SServer* g_pServer = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static SServer s;
    g_pServer = &s;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    SServer& s = *g_pServer;
    if (cb < 1) return 0;
    const auto& command = s_commands[pData[0] % std::size(s_commands)];
    std::vector<uint8_t> st(command.cb);
    std::memcpy(st.data(), pData + 1, std::min(cb - 1, command.cb));
    if (command.nCode == 13 || command.nCode == 14) {
        Put(st, 526, std::clamp(Get(st, 526), -100000, 100000));
        Put(st, 530, std::clamp(Get(st, 530), -100000, 100000));
        if (command.nCode == 14) {
            Put(st, 526, std::clamp(Get(st, 526), -2000, 2000));
            Put(st, 530, std::clamp(Get(st, 530), -2000, 2000));
        }
    }
    if ((command.nCode == 37 || command.nCode == 44) && Get(st, 1044) == 0) std::fill_n(st.begin() + 522, 522, 0);

    CCptDrawCommand& engine = s.server->Engine(1);
    ResetCaption(engine);
    // What the run built is freed within it: a run that leaves more
    // allocations than it found is run again for a leak check.
    struct SEmpty {
        CCptDrawCommand& engine;
        ~SEmpty() { engine.OpenNew(); }
    } empty{engine};
    const std::vector<uint8_t> packet = CptWebConv2Packet(1, command.nCode, st);
    CCheckedPacket checked;
    CheckCommandPacket(packet.data(), packet.size(), checked);
    if (checked.nResult != 0) __builtin_trap();
    const int nResult = s.server->RunHandler(1, 1, command.nCode, checked);
    if (nResult < 0 || nResult > 3) __builtin_trap();

    for (CCptDrawObject* p : engine.GetLayerCtrl()->GetLayer(0)->GetObjectsArray()) {
        CheckCptWebConv2Record(*p);
        if (auto* t = dynamic_cast<CCptDrawText*>(p))
            for (int i = 0; i < t->GetLength(); ++i) CheckCptWebConv2Record(*t->GetTextDrawInfo(i));
    }
    return 0;
}
