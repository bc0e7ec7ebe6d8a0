#pragma once
// Object records and keys laid out by hand, field by field as the record format
// gives them, for comparing with what the scene graph writes and for
// feeding its readers.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/MemFile.h"
#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/KeyFrameArray.h"

namespace lm3dtest {

class CBytes {
public:
    CBytes& I32(int32_t v) { return Raw(&v, 4); }
    CBytes& U32(uint32_t v) { return Raw(&v, 4); }
    CBytes& U64(uint64_t v) { return Raw(&v, 8); }
    CBytes& I64(int64_t v) { return Raw(&v, 8); }
    CBytes& F32(float v) { return Raw(&v, 4); }
    CBytes& Name(const std::u16string& s)
    {
        uint8_t field[128] = {};
        for (size_t i = 0; i < s.size() && i < 63; ++i) {
            field[2 * i] = static_cast<uint8_t>(s[i] & 0xFF);
            field[2 * i + 1] = static_cast<uint8_t>(s[i] >> 8);
        }
        return Raw(field, 128);
    }
    CBytes& Zeros(size_t n) { m_bytes.append(n, '\0'); return *this; }
    CBytes& Raw(const void* p, size_t n)
    {
        m_bytes.append(static_cast<const char*>(p), n);
        return *this;
    }
    CBytes& Append(const CBytes& other) { m_bytes += other.m_bytes; return *this; }
    size_t Size() const { return m_bytes.size(); }
    const std::string& Str() const { return m_bytes; }

private:
    std::string m_bytes;
};

// One record without its children: the header fields, the child table and
// the own data; the lengths are what a sound writer stores.
inline CBytes Record(const std::u16string& type, int32_t nID, uint32_t nStamp, const std::u16string& name,
                     const std::vector<int64_t>& offsets, const CBytes& own)
{
    CBytes b;
    b.Name(type).U64(284 + 8 * offsets.size() + own.Size()).U64(own.Size());
    b.I32(nID).U32(nStamp).Name(name).I32(static_cast<int32_t>(offsets.size()));
    for (int64_t o : offsets) b.I64(o);
    return b.Append(own);
}

// A stream over a copy of the bytes, positioned at its start.
class CByteStream {
public:
    explicit CByteStream(const std::string& bytes)
        : m_file(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()))
    {
        m_stream.AttachFile(&m_file);
    }
    CChunkCtrl* operator->() { return &m_stream; }
    CChunkCtrl* Get() { return &m_stream; }

private:
    CMemFile m_file;
    CChunkCtrl m_stream;
};

// A key at frame t with value v and flat handles.
inline LM3D_KEY_RECORD Key(int32_t t, float v = 0.0f)
{
    LM3D_KEY_RECORD key {};
    key.time = t;
    key.value = v;
    return key;
}

// Everything a memory stream holds.
inline std::string StreamBytes(CChunkCtrl& stream)
{
    const uint64_t nPos = stream.GetPosition();
    const uint64_t nLength = stream.Seek(0, CChunkCtrl::end);
    std::string bytes(nLength, '\0');
    stream.Seek(0, CChunkCtrl::begin);
    stream.Read(bytes.data(), static_cast<UINT>(nLength));
    stream.Seek(static_cast<int64_t>(nPos), CChunkCtrl::begin);
    return bytes;
}

} // namespace lm3dtest
