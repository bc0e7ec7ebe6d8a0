// A texture source record as scene files hold it inside the records of
// textured parts: the header size, the 188-byte header and the data of its
// kind. The first byte takes that many bytes off the record's bound, so
// records that claim more than their block holds are tried too. Whatever
// loads is asked for its frames, its end and its file names at a few
// times, stepped, and saved; the save must load again to the same bytes.

#include <cstdint>
#include <string>

#include "platform/MemFile.h"
#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureChannel.h"

namespace {

uint64_t Load(CTextureChannel& channel, const uint8_t* p, size_t cb, uint64_t nLeft)
{
    CMemFile file(p, static_cast<UINT>(cb));
    CChunkCtrl stream;
    stream.AttachFile(&file);
    return channel.Load(&stream, nLeft);
}

std::string Save(const CTextureChannel& channel)
{
    CChunkCtrl stream;
    stream.CreateMemory();
    channel.Save(&stream);
    const uint64_t n = stream.Seek(0, CChunkCtrl::end);
    std::string bytes(n, '\0');
    stream.Seek(0, CChunkCtrl::begin);
    stream.Read(bytes.data(), static_cast<UINT>(n));
    return bytes;
}

void Walk(CTextureChannel& channel)
{
    char16_t szName[kTexNameUnits];
    const int nCount = channel.m_info.nCount;
    for (int n : {0, 1, 2, nCount > INT32_MIN ? nCount - 1 : nCount, nCount, -1}) channel.GetFileName(n, szName);
    for (int t : {-5, 0, 1, 7, 100, 100000, 2147483647}) {
        channel.SetTime(static_cast<float>(t));
        channel.CurrentFrame();
        channel.IsFinished();
        channel.m_info.SelectFrame(t, 2, 3, 1.5f, 0);
        channel.m_info.IsFinished(t, 0, -7, 0.5f, 1);
    }
    channel.AdvanceTime(3, 0);
    channel.AdvanceTime(-2147483647, 1);
    for (int nLoop : {-1, 0, 1, 5})
        TextureSourceInfo::GetPlayLength(&channel.m_info, nLoop, 2, 0.5f, 0);
    channel.SetSingleTextureMode(1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 1) return 0;
    const uint64_t nShort = pData[0];
    const uint8_t* p = pData + 1;
    const size_t n = cb - 1;
    CTextureChannel channel;
    const uint64_t nUsed = Load(channel, p, n, n > nShort ? n - nShort : 0);
    if (nUsed > n) __builtin_trap();
    if (!nUsed) {
        if (channel.m_pData) __builtin_trap();
        return 0;
    }
    const std::string saved = Save(channel);
    Walk(channel);
    CTextureChannel again;
    if (Load(again, reinterpret_cast<const uint8_t*>(saved.data()), saved.size(), saved.size()) != saved.size())
        __builtin_trap();
    if (Save(again) != saved) __builtin_trap();
    return 0;
}
