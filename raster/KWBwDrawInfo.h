#pragma once
// The decoration settings record. Text and figure records store it byte
// for byte, so its layout is a file format: every offset is fixed below.

#include <cstddef>
#include <cstring>

#include "platform/WinTypes.h"

struct tagGRADINFO {
    LONG lMode;        // kept and returned; the rasteriser does not read it
    LONG lPatern;
    LONG x;            // centre, or a value outside the layer for none
    LONG y;
    DWORD dwCol1;      // 0xAARRGGBB
    DWORD dwCol2;
};

struct tagTEXTUREINFO {
    LONG lMode;        // 0 centred, 1 tiled, 2 stretched
    LONG lPadding;
    // Zero-terminated file name owned by whoever holds the record; as stored
    // in a file these eight bytes mean nothing.
    char16_t* lpFile;
};

struct tagKWBWDRAWINFO {
    LONG lAntiScale;   // 1, 4, 8 or 16
    LONG x;
    LONG y;
    LONG lEdgeType;
    LONG lEdgeSize;
    LONG lEdgeSoftPen;
    LONG lShadType;
    LONG lShadSize;
    LONG lShadSoftSize;
    LONG lShadSoftPen;
    LONG lBodyMode;    // 0 colour, 1 gradation, 2 texture
    LONG lEdgeMode;
    LONG lShadMode;
    DWORD dwBodyCol;   // 0xAARRGGBB
    DWORD dwEdgeCol;
    DWORD dwShadCol;
    tagGRADINFO BodyGrad;
    tagGRADINFO EdgeGrad;
    tagGRADINFO ShadGrad;
    tagTEXTUREINFO BodyText;
    tagTEXTUREINFO EdgeText;
    tagTEXTUREINFO ShadText;
};

static_assert(sizeof(tagGRADINFO) == 24);
static_assert(offsetof(tagGRADINFO, lMode) == 0);
static_assert(offsetof(tagGRADINFO, lPatern) == 4);
static_assert(offsetof(tagGRADINFO, x) == 8);
static_assert(offsetof(tagGRADINFO, y) == 12);
static_assert(offsetof(tagGRADINFO, dwCol1) == 16);
static_assert(offsetof(tagGRADINFO, dwCol2) == 20);
static_assert(sizeof(tagTEXTUREINFO) == 16);
static_assert(offsetof(tagTEXTUREINFO, lMode) == 0);
static_assert(offsetof(tagTEXTUREINFO, lPadding) == 4);
static_assert(offsetof(tagTEXTUREINFO, lpFile) == 8);
static_assert(sizeof(tagKWBWDRAWINFO) == 184);
static_assert(offsetof(tagKWBWDRAWINFO, lAntiScale) == 0);
static_assert(offsetof(tagKWBWDRAWINFO, x) == 4);
static_assert(offsetof(tagKWBWDRAWINFO, y) == 8);
static_assert(offsetof(tagKWBWDRAWINFO, lEdgeType) == 12);
static_assert(offsetof(tagKWBWDRAWINFO, lEdgeSize) == 16);
static_assert(offsetof(tagKWBWDRAWINFO, lEdgeSoftPen) == 20);
static_assert(offsetof(tagKWBWDRAWINFO, lShadType) == 24);
static_assert(offsetof(tagKWBWDRAWINFO, lShadSize) == 28);
static_assert(offsetof(tagKWBWDRAWINFO, lShadSoftSize) == 32);
static_assert(offsetof(tagKWBWDRAWINFO, lShadSoftPen) == 36);
static_assert(offsetof(tagKWBWDRAWINFO, lBodyMode) == 40);
static_assert(offsetof(tagKWBWDRAWINFO, lEdgeMode) == 44);
static_assert(offsetof(tagKWBWDRAWINFO, lShadMode) == 48);
static_assert(offsetof(tagKWBWDRAWINFO, dwBodyCol) == 52);
static_assert(offsetof(tagKWBWDRAWINFO, dwEdgeCol) == 56);
static_assert(offsetof(tagKWBWDRAWINFO, dwShadCol) == 60);
static_assert(offsetof(tagKWBWDRAWINFO, BodyGrad) == 64);
static_assert(offsetof(tagKWBWDRAWINFO, EdgeGrad) == 88);
static_assert(offsetof(tagKWBWDRAWINFO, ShadGrad) == 112);
static_assert(offsetof(tagKWBWDRAWINFO, BodyText) == 136);
static_assert(offsetof(tagKWBWDRAWINFO, EdgeText) == 152);
static_assert(offsetof(tagKWBWDRAWINFO, ShadText) == 168);

// The stored form: the record's 184 bytes, little-endian like the host,
// with the three name slots written as zero so no address leaks into a file.
inline void KWBwDrawInfoStore(const tagKWBWDRAWINFO& info, BYTE (&aBytes)[sizeof(tagKWBWDRAWINFO)])
{
    tagKWBWDRAWINFO copy = info;
    copy.BodyText.lpFile = copy.EdgeText.lpFile = copy.ShadText.lpFile = nullptr;
    std::memcpy(aBytes, &copy, sizeof copy);
}

// Reads the stored form; the name slots are ignored and come back null, for
// the holder to point at its own strings.
inline void KWBwDrawInfoLoad(const BYTE* pBytes, tagKWBWDRAWINFO& info)
{
    std::memcpy(&info, pBytes, sizeof info);
    info.BodyText.lpFile = info.EdgeText.lpFile = info.ShadText.lpFile = nullptr;
}

// The decoration setters and getters of every holder of the record (the
// drawing information, the figure and the text object). A gradient set on
// a layer makes that layer's mode 1.
inline void KWBwDrawInfoSetGrad(LONG& lLayerMode, tagGRADINFO& grad, LONG lMode, LONG lPatern, LONG x, LONG y,
                                DWORD dwCol1, DWORD dwCol2)
{
    lLayerMode = 1;
    grad = tagGRADINFO{lMode, lPatern, x, y, dwCol1, dwCol2};
}

inline void KWBwDrawInfoGetGrad(const tagGRADINFO& grad, LONG* pMode, LONG* pPatern, LONG* pX, LONG* pY, DWORD* pCol1,
                                DWORD* pCol2)
{
    *pMode = grad.lMode;
    *pPatern = grad.lPatern;
    *pX = grad.x;
    *pY = grad.y;
    *pCol1 = grad.dwCol1;
    *pCol2 = grad.dwCol2;
}

inline void KWBwDrawInfoSetEdgeType(tagKWBWDRAWINFO& info, LONG lType, LONG lSize, LONG lSoftPen)
{
    info.lEdgeType = lType;
    info.lEdgeSize = lSize;
    info.lEdgeSoftPen = lSoftPen;
}

inline void KWBwDrawInfoSetShadType(tagKWBWDRAWINFO& info, LONG lType, LONG lSize, LONG lSoftSize, LONG lSoftPen)
{
    info.lShadType = lType;
    info.lShadSize = lSize;
    info.lShadSoftSize = lSoftSize;
    info.lShadSoftPen = lSoftPen;
}

inline void KWBwDrawInfoGetEdgeType(const tagKWBWDRAWINFO& info, LONG* pType, LONG* pSize, LONG* pSoftPen)
{
    *pType = info.lEdgeType;
    *pSize = info.lEdgeSize;
    *pSoftPen = info.lEdgeSoftPen;
}

inline void KWBwDrawInfoGetShadType(const tagKWBWDRAWINFO& info, LONG* pType, LONG* pSize, LONG* pSoftSize,
                                    LONG* pSoftPen)
{
    *pType = info.lShadType;
    *pSize = info.lShadSize;
    *pSoftSize = info.lShadSoftSize;
    *pSoftPen = info.lShadSoftPen;
}
