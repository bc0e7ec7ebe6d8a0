// The command server's text-range, creation, image, movie and 3D
// transition commands on a caption that holds texts with their
// whole-object switches on and off, a text inside a group, a picture, an
// anime, a continuous image and a movie. The first byte picks the command,
// the rest is its structure as a client sends it (cut or padded to the
// command's size; for the continuous-image list the count the input gives,
// its entries as far as the input reaches), checked and dispatched as a
// channel does. Every character record must stay in step with the text,
// and within the 12 decoration slots and the 16 stops.
//
// The roots name no folder, so every path of the image and movie commands
// is refused before a file is looked at. Kept out of the commands' reach
// here: texture paths that are only stored (a render would load them) and
// font sizes and percentages far past any caption (the engine renders what
// it is given, and a glyph of gigabytes is the engine's own bound to test).

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawContImage.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawMovie.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawText.h"
#include "fuzz/CptWebConv2Records.h"
#include "system/base/VyrLog.h"
#include "tools/CptWebConv2/CommandPacket.h"
#include "tools/CptWebConv2/ImageCommands.h"
#include "tools/CptWebConv2/ServerChannels.h"

namespace {

constexpr struct { int nCode; size_t cb; size_t nTextureFlagAt; } s_commands[] = {
    {19, 1052, 0}, {20, 616, 0}, {21, 534, 0}, {45, 678, 0}, {46, 1076, 1044}, {47, 562, 0}, {48, 538, 0},
    {49, 682, 0},  {50, 1080, 1044}, {35, 530, 0}, {18, 1048, 0}, {24, 538, 0}, {38, 538, 0}, {40, 1076, 0},
    {28, 550, 0},
};

struct SServer {
    SServer()
    {
        CVyrLog::SetHookFuncInfo([](void*, SYSTEMTIME, int, int, const char16_t*, const char16_t*, int) -> int64_t {
            return 1;
        }, nullptr);
        CCptWebConv2Settings settings;
        settings.roots = {"/nonexistent-cptwebconv2-fuzz-root"};
        server = std::make_unique<CCptWebConv2Channels>(journal, settings);
        RegisterTextAndImageHandlers(*server);
    }
    CCptWebConv2Journal journal;
    std::unique_ptr<CCptWebConv2Channels> server;
};

CCptDrawText* Text(const char16_t* pszTag, int bOn)
{
    auto* t = new CCptDrawText;
    t->SetTagName(pszTag);
    // Typed as one run and laid out once: a laying out per character was
    // most of each input's time, and the commands lay the text out again.
    t->AddText(u"abcd");
    t->Create();
    t->SetEdit(0);
    t->SetFillOn(bOn), t->SetDecorateOn(bOn);
    return t;
}

template <typename T>
T* Tagged(T* p, const char16_t* pszTag)
{
    p->SetTagName(pszTag);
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
    pLayer->AddObject(Text(u"t", 0));
    pLayer->AddObject(Text(u"t", 1));
    auto* g = Tagged(new CCptDrawGroup, u"g");
    g->AddGroup(Text(u"m", 0));
    g->AddGroup(Tagged(new CCptDrawContImage, u"c"));
    pLayer->AddObject(g);
    pLayer->AddObject(Tagged(new CCptDrawPicture, u"p"));
    pLayer->AddObject(Tagged(new CCptDrawAnime, u"a"));
    pLayer->AddObject(Tagged(new CCptDrawContImage, u"c"));
    pLayer->AddObject(Tagged(new CCptDrawMovie2, u"v"));
}

int32_t Get(const std::vector<uint8_t>& st, size_t at)
{
    int32_t v;
    std::memcpy(&v, st.data() + at, 4);
    return v;
}

void Put(std::vector<uint8_t>& st, size_t at, int32_t v) { std::memcpy(st.data() + at, &v, 4); }

void CheckText(CCptDrawText& t)
{
    if (t.GetLength() != int(t.GetDrawCharArray().size())) __builtin_trap();
    for (int i = 0; i < t.GetLength(); ++i) CheckCptWebConv2Record(*t.GetTextDrawInfo(i));
}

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
    const size_t cbGiven = cb - 1;
    size_t cbStructure = command.cb;
    if (command.nCode == 24 && cbGiven >= 538) {
        // The count as given, the entries as far as the input reaches: the
        // packet check refuses a count the entries do not match.
        cbStructure = std::min<size_t>(cbGiven, 538 + 522 * 64);
    }
    std::vector<uint8_t> st(cbStructure);
    std::memcpy(st.data(), pData + 1, std::min(cbGiven, cbStructure));
    if (command.nTextureFlagAt && Get(st, command.nTextureFlagAt) == 0) std::fill_n(st.begin() + 522, 522, 0);
    if (command.nCode == 20)
        for (size_t at : {596, 600, 604}) Put(st, at, std::clamp(Get(st, at), -400, 400));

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
    if (checked.nResult != 0) {
        if (command.nCode != 24) __builtin_trap();
        return 0;
    }
    const int nResult = s.server->RunHandler(1, 1, command.nCode, checked);
    if (nResult < 0 || nResult > 3) __builtin_trap();

    for (CCptDrawObject* p : engine.GetLayerCtrl()->GetLayer(0)->GetObjectsArray()) {
        CheckCptWebConv2Record(*p);
        if (auto* t = dynamic_cast<CCptDrawText*>(p)) CheckText(*t);
        if (auto* g = dynamic_cast<CCptDrawGroup*>(p))
            for (int i = 0; i < g->GetObjectCnt(); ++i)
                if (auto* t = dynamic_cast<CCptDrawText*>(g->GetObjectW(i))) CheckText(*t);
    }
    return 0;
}
