// Object records of the 3D scene graph as a scene file holds them: a
// motion of any kind with its four key-frame channels, or an object's take
// list. The first byte picks the kind (mod 11) and the file version
// (1 to 8); the rest is the record from its type name on. Whatever loads
// is played: channel values at a few frames, take steps, the text block,
// and saves whose reloads settle on the same bytes.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/MemFile.h"
#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/FrameGroupArray.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motions.h"

namespace {

std::unique_ptr<CEditorObject> Make(int nKind)
{
    switch (nKind) {
    case 0: return std::make_unique<CPostureMotion>();
    case 1: return std::make_unique<CRotateMotion>();
    case 2: return std::make_unique<CSizeMotion>();
    case 3: return std::make_unique<CColorMotion>();
    case 4: return std::make_unique<CDiffuseMotion>();
    case 5: return std::make_unique<CAmbientMotion>();
    case 6: return std::make_unique<CSpecularMotion>();
    case 7: return std::make_unique<CShininessMotion>();
    case 8: return std::make_unique<CEmissionMotion>();
    case 9: return std::make_unique<CEffectMotion>();
    default: return std::make_unique<CFrameGroupArray>();
    }
}

int Load(CEditorObject& node, const uint8_t* p, size_t cb, int nVersion)
{
    CMemFile file(p, static_cast<UINT>(cb));
    CChunkCtrl stream;
    stream.AttachFile(&file);
    CString strType;
    if (!node.ReadRecordType(&stream, strType)) return 0;
    return node.LoadRecord(&stream, nVersion);
}

std::string Save(CEditorObject& node)
{
    CChunkCtrl stream;
    stream.CreateMemory();
    if (!node.SaveRecord(&stream)) __builtin_trap();
    const uint64_t n = stream.Seek(0, CChunkCtrl::end);
    std::string bytes(n, '\0');
    stream.Seek(0, CChunkCtrl::begin);
    stream.Read(bytes.data(), static_cast<UINT>(n));
    return bytes;
}

void Play(CEditorObject& node)
{
    CString text;
    if (auto* pMotion = dynamic_cast<CMotion*>(&node)) {
        for (int ch = 0; ch < CMotion::kChannels; ++ch) {
            CKeyFrameArray* p = pMotion->GetChannel(ch);
            const float fLast = static_cast<float>(p->GetLastKeyTime(0));
            for (float t : {-1.0f, 0.0f, 1.5f, 7.0f, fLast - 1.0f, fLast, fLast + 3.0f})
                pMotion->GetChannelValue(t, ch, 1);
            p->GetMaxValue(1);
            p->FindKey(fLast, 1, 1, 1);
        }
        pMotion->WriteText(text, u"\t", 0, 1);
        pMotion->GetFirstKeyTime(1);
    } else if (auto* pTakes = dynamic_cast<CFrameGroupArray*>(&node)) {
        const int32_t n = pTakes->GetTakeCount();
        for (int32_t take = 0; take <= n && take < 8; ++take) {
            pTakes->ResetPlay(take);
            float t = 0.0f;
            for (int i = 0; i < 40; ++i) t = pTakes->NextTime(take, t, 1);
            pTakes->ClampTime(take, t, 1);
        }
        pTakes->WriteText(text, u"");
        pTakes->DumpOwnInfo(text, u"");
    }
    node.DumpInfo(text, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 1) return 0;
    const int nKind = pData[0] % 11;
    const int nVersion = 1 + (pData[0] / 11) % 8;
    std::unique_ptr<CEditorObject> pNode = Make(nKind);
    const int bLoaded = Load(*pNode, pData + 1, cb - 1, nVersion);
    Play(*pNode);
    if (!bLoaded) return 0;
    // What loaded saves, and its save loads back. One cycle may still
    // change the bytes (a rotate motion read without channel records
    // leaves its fourth channel unnamed, a load names it); after that the
    // bytes stay.
    std::string saved = Save(*pNode);
    std::string previous;
    for (int nCycle = 0; nCycle < 2; ++nCycle) {
        std::unique_ptr<CEditorObject> pAgain = Make(nKind);
        if (!Load(*pAgain, reinterpret_cast<const uint8_t*>(saved.data()), saved.size(), 8)) __builtin_trap();
        previous.swap(saved);
        saved = Save(*pAgain);
    }
    if (saved != previous) __builtin_trap();
    return 0;
}
