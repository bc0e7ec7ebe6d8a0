#pragma once
// What the command server's object fuzz targets share: the packet a
// command's structure travels in, and what they demand of every attribute
// record a command leaves (no more than the 12 decoration slots and no
// brush of more than 16 stops).

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/objects/DrawInfo.h"

// The 12-byte header (length, channel, command) and the structure.
inline std::vector<uint8_t> CptWebConv2Packet(int nChannel, int nCode, const std::vector<uint8_t>& st)
{
    std::vector<uint8_t> packet(12);
    const int32_t h[3] = {int32_t(st.size() + 8), nChannel, nCode};
    std::memcpy(packet.data(), h, 12);
    packet.insert(packet.end(), st.begin(), st.end());
    return packet;
}

inline void CheckCptWebConv2Record(const CDrawInfo& info)
{
    if (info.GetDecorateCnt() > CDrawInfo::DecorateMax || info.GetFace().nColorCnt > 16 ||
        info.GetFace().nColorCnt < 0)
        __builtin_trap();
    for (int i = 0; i < CDrawInfo::DecorateMax; ++i)
        if (info.GetDecorate(i).brush.nColorCnt > 16 || info.GetDecorate(i).brush.nColorCnt < 0) __builtin_trap();
}
