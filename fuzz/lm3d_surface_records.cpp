// The records of a shader effect (kind, texture source, colour) and of a
// screen-fixed edge (texture source, colour) as a decorated text line or a
// mesh object holds them in a scene file. The first byte's low bit picks
// the part and the rest of it takes that many bytes off the record's
// bound, so short records are tried too. What loads is saved; the save
// must load again to the same bytes.

#include <cstdint>
#include <string>

#include "platform/MemFile.h"
#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/EdgePrimitive.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/Effect.h"

namespace {

template <class T>
uint64_t Load(T& part, const uint8_t* p, size_t cb, uint64_t nLeft)
{
    CMemFile file(p, static_cast<UINT>(cb));
    CChunkCtrl stream;
    stream.AttachFile(&file);
    return part.Load(&stream, nLeft);
}

template <class T>
std::string Save(const T& part)
{
    CChunkCtrl stream;
    stream.CreateMemory();
    part.Save(&stream);
    const uint64_t n = stream.Seek(0, CChunkCtrl::end);
    std::string bytes(n, '\0');
    stream.Seek(0, CChunkCtrl::begin);
    stream.Read(bytes.data(), static_cast<UINT>(n));
    return bytes;
}

template <class T>
void Run(const uint8_t* p, size_t n, uint64_t nShort)
{
    T part;
    const uint64_t nUsed = Load(part, p, n, n > nShort ? n - nShort : 0);
    if (nUsed > n) __builtin_trap();
    const std::string saved = Save(part);
    T again;
    if (Load(again, reinterpret_cast<const uint8_t*>(saved.data()), saved.size(), saved.size()) != saved.size())
        __builtin_trap();
    if (Save(again) != saved) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 1) return 0;
    const uint64_t nShort = pData[0] >> 1;
    if (pData[0] & 1) Run<EdgePrimitive>(pData + 1, cb - 1, nShort);
    else Run<Effect>(pData + 1, cb - 1, nShort);
    return 0;
}
