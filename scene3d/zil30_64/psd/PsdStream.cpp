#include "scene3d/zil30_64/psd/PsdStream.h"

#include "scene3d/zil30_64/psd/PsdAlloc.h"

#include <cstring>

namespace zil::psd {

bool MakeBlock(CBlock& block, const uint8_t* pData, uint64_t cb)
{
    block.cb = 0;
    block.p = static_cast<uint8_t*>(Alloc(pData ? cb + 1 : 1));
    if (!block.p) return false;
    if (pData && cb) std::memcpy(block.p, pData, cb);
    block.cb = pData ? cb : 0;
    block.p[block.cb] = 0;
    return true;
}

void FreeBlock(CBlock& block)
{
    Free(block.p);
    block = {};
}

namespace {

uint64_t ReadBe(CStream& s, int n, bool& ok)
{
    if (s.Left() < uint64_t(n)) {
        ok = false;
        return 0;
    }
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | s.p[s.pos + i];
    s.pos += n;
    return v;
}

} // namespace

uint8_t CStream::U8(bool& ok) { return static_cast<uint8_t>(ReadBe(*this, 1, ok)); }
uint16_t CStream::U16(bool& ok) { return static_cast<uint16_t>(ReadBe(*this, 2, ok)); }
uint32_t CStream::U32(bool& ok) { return static_cast<uint32_t>(ReadBe(*this, 4, ok)); }
uint64_t CStream::U64(bool& ok) { return ReadBe(*this, 8, ok); }

double CStream::F64(bool& ok)
{
    const uint64_t v = U64(ok);
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
}

uint32_t CStream::CheckedLength(bool& ok)
{
    const uint32_t n = U32(ok);
    return n <= Left() ? n : 0;
}

uint64_t CStream::SectionLength(bool& ok)
{
    const uint64_t n = version == 2 ? U64(ok) : U32(ok);
    return n <= Left() ? n : 0;
}

bool CStream::Skip(uint64_t n)
{
    if (n > Left()) return false;
    pos += n;
    return true;
}

CBlock CStream::Block(uint64_t n, bool& ok)
{
    CBlock block {};
    if (n > Left()) {
        ok = false;
        MakeBlock(block, nullptr, 0);
        return block;
    }
    if (!MakeBlock(block, p + pos, n)) ok = false;
    else pos += n;
    return block;
}

CBlock CStream::Key(bool& ok)
{
    const uint32_t n = U32(ok);
    return Block(n ? n : 4, ok);
}

CBlock CStream::Unicode(bool& ok)
{
    const uint32_t n = U32(ok);
    return Block(uint64_t{n} * 2, ok);
}

} // namespace zil::psd
