#pragma once
// What the command server's object fuzz targets demand of every attribute
// record a command leaves: no more than the 12 decoration slots and no
// brush of more than 16 stops.

#include "engine/objects/DrawInfo.h"

inline void CheckCptWebConv2Record(const CDrawInfo& info)
{
    if (info.GetDecorateCnt() > CDrawInfo::DecorateMax || info.GetFace().nColorCnt > 16 ||
        info.GetFace().nColorCnt < 0)
        __builtin_trap();
    for (int i = 0; i < CDrawInfo::DecorateMax; ++i)
        if (info.GetDecorate(i).brush.nColorCnt > 16 || info.GetDecorate(i).brush.nColorCnt < 0) __builtin_trap();
}
