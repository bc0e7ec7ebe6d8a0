#pragma once
// Records the 3D scene interface takes from its callers, laid out as the
// library reads them (they are copied whole into the scene and saved into
// scene files), and the codes that go with them. Callers clear a record to
// zero before filling it.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/WinTypes.h"

// The base light of a scene: 24 four-byte values. Position, attenuation
// and spot values are the library's; the three position values are pixels
// and follow the scene's reduction mode.
struct VYR3D_LIGHT_INFO {
    int32_t LightType;          // 0 parallel, 1 point light, 2 spot
    float Diffuse[4];           // R, G, B, A
    float Ambient[4];
    float Specular[4];
    float Position[3];          // X, Y, Z
    float ConstantAttenuation;
    float LinearAttenuation;
    float QuadraticAttenuation;
    float SpotDirection[3];     // X, Y, Z
    float SpotExponent;
    float SpotCutoff;           // degrees
};
static_assert(sizeof(VYR3D_LIGHT_INFO) == 96);
static_assert(offsetof(VYR3D_LIGHT_INFO, Position) == 52);
static_assert(offsetof(VYR3D_LIGHT_INFO, SpotDirection) == 76);
static_assert(offsetof(VYR3D_LIGHT_INFO, SpotCutoff) == 92);

// Size-reduction mode of the monitor picture: 0 full, 1 half, 2 quarter.
enum MoniterMode : int32_t {};

// Ownership of texture data handed to the library.
enum MemReleaseMode : int32_t {
    MemReleaseMode_Copy = 0,    // the library copies the data at once
    MemReleaseMode_Borrow = 1,  // the library keeps the caller's pointer and never frees it
    MemReleaseMode_Free = 2,    // memory from Lumora3DCommonMalloc; the library frees it
};

// The in (0) or out (1) side of a 2D effect.
enum VYR3D_2DEffect_Take : int32_t {};
// Transition codes below 1000 are the library's own; 11 is an effect plug-in.
enum VYR3D_2DEffect_Type : int32_t {};
enum VYR3D_2DEffect_Direction : int32_t {};
enum VYR3D_2DEffect_FilterType : int32_t {};
// Depth-sort mode of a scene layer (0..3).
enum VYR3D_RENDERING_LAYER_MODE : int32_t {};
enum VYR3D_ImportSizeAdjust : int32_t {};

struct VYR3D_COLOR4F {
    float r, g, b, a;
};
static_assert(sizeof(VYR3D_COLOR4F) == 16);

// What a mesh object builds and how thick; the parameter block of the
// build follows separately, fParamSize bytes of it.
struct VYR3D_OBJECT_BUILDINFO {
    int32_t nDataSize;              // bytes of the separate parameter block
    char16_t szBuildName[64];       // "Build_Rectangle" ...
    float fDepth;                   // extrusion depth
    float fBevelWidth;
    float fOffsetX, fOffsetY, fOffsetZ;  // centre of the object, scene units
    float fFitWidth;
    int16_t nBevelSteps;            // the option word's low half
    int16_t nCurveDivisions;        // the option word's high half
    int32_t nKeepSize;              // shrink by the bevel width on each side
    int32_t nTexMapMode[5];
    int32_t nMaterialFactors;
    float fMaterialFactors[17];
    float fBevelDepth;
    int32_t nGlyphOutline;          // 1 for "Build_PlainString"
    float fEdgeWidth;
    uint8_t reserved[36];
};
static_assert(sizeof(VYR3D_OBJECT_BUILDINFO) == 304);
static_assert(offsetof(VYR3D_OBJECT_BUILDINFO, szBuildName) == 4);
static_assert(offsetof(VYR3D_OBJECT_BUILDINFO, fDepth) == 132);
static_assert(offsetof(VYR3D_OBJECT_BUILDINFO, fBevelWidth) == 136);
static_assert(offsetof(VYR3D_OBJECT_BUILDINFO, fOffsetX) == 140);
static_assert(offsetof(VYR3D_OBJECT_BUILDINFO, fFitWidth) == 152);
static_assert(offsetof(VYR3D_OBJECT_BUILDINFO, nBevelSteps) == 156);
static_assert(offsetof(VYR3D_OBJECT_BUILDINFO, nCurveDivisions) == 158);
static_assert(offsetof(VYR3D_OBJECT_BUILDINFO, nKeepSize) == 160);
static_assert(offsetof(VYR3D_OBJECT_BUILDINFO, nTexMapMode) == 164);
static_assert(offsetof(VYR3D_OBJECT_BUILDINFO, nMaterialFactors) == 184);
static_assert(offsetof(VYR3D_OBJECT_BUILDINFO, fMaterialFactors) == 188);
static_assert(offsetof(VYR3D_OBJECT_BUILDINFO, fBevelDepth) == 256);
static_assert(offsetof(VYR3D_OBJECT_BUILDINFO, nGlyphOutline) == 260);
static_assert(offsetof(VYR3D_OBJECT_BUILDINFO, fEdgeWidth) == 264);

// The parameter block of "Build_PlainString": one polygon character.
struct VYR3D_PLAINSTRING_PARAM {
    uint32_t nCode;                 // UTF-16 code unit or glyph index
    MAT2 mat;                       // glyph transform, 16.16 each
    LOGFONTW lf;                    // the character's font
    int32_t nGlyphIndex;            // 1: nCode is a glyph index
    uint8_t reserved[124];
};
static_assert(sizeof(LOGFONTW) == 92);
static_assert(sizeof(VYR3D_PLAINSTRING_PARAM) == 240);
static_assert(offsetof(VYR3D_PLAINSTRING_PARAM, mat) == 4);
static_assert(offsetof(VYR3D_PLAINSTRING_PARAM, lf) == 20);
static_assert(offsetof(VYR3D_PLAINSTRING_PARAM, nGlyphIndex) == 112);

// A texture source: one image, a sequence, a movie path or live video.
struct VYR3D_TEXTURE_HEADER {
    int32_t nBits;
    int32_t nCount;                 // images; 0 for a movie file
    int32_t nWidth, nHeight;
    float fTexRect[4];              // 0, 0, 1, 1
    int32_t nFilter;
    float fOpacity;
    int32_t nBlend;
    int32_t nLoopCount;
    int32_t nStep;
    int32_t nStartFrame, nEndFrame;
    int32_t nDataKind;              // 0 pixels, 1 a path, 3 image pointers, 6 + channel live video, ...
    uint8_t reserved1[16];
    int32_t nUnitLoopCount;
    int32_t nStartDelay;
    int32_t nStartCut;
    uint8_t reserved2[12];
    float fChangeDelay;
    int32_t nNearest;
    uint8_t reserved3[76];
};
static_assert(sizeof(VYR3D_TEXTURE_HEADER) == 188);
static_assert(offsetof(VYR3D_TEXTURE_HEADER, fTexRect) == 16);
static_assert(offsetof(VYR3D_TEXTURE_HEADER, nFilter) == 32);
static_assert(offsetof(VYR3D_TEXTURE_HEADER, nBlend) == 40);
static_assert(offsetof(VYR3D_TEXTURE_HEADER, nDataKind) == 60);
static_assert(offsetof(VYR3D_TEXTURE_HEADER, nUnitLoopCount) == 80);
static_assert(offsetof(VYR3D_TEXTURE_HEADER, nStartCut) == 88);
static_assert(offsetof(VYR3D_TEXTURE_HEADER, fChangeDelay) == 104);
static_assert(offsetof(VYR3D_TEXTURE_HEADER, nNearest) == 108);

// Fields of the texture header that live inside reserved1 and reserved2.
// Those two arrays stay as they are because callers address them by
// offset; the library names the fields by these offsets instead.
inline constexpr size_t kTexHeaderSingleTexture = 64;  // 0 texture per frame, 1 refilled on change, 2 on every draw
inline constexpr size_t kTexHeaderNoData = 68;         // frames are not written to or read from records
inline constexpr size_t kTexHeaderShowWidth = 72;      // pixels shown by a 2D effect
inline constexpr size_t kTexHeaderShowHeight = 76;
inline constexpr size_t kTexHeaderBorderColor = 92;    // R, G, B, A bytes
inline constexpr size_t kTexHeaderFrozen = 96;         // time stands and the source counts as played out
inline constexpr size_t kTexHeaderStream = 100;        // frames are streamed, not counted
static_assert(kTexHeaderSingleTexture == offsetof(VYR3D_TEXTURE_HEADER, reserved1));
static_assert(kTexHeaderBorderColor == offsetof(VYR3D_TEXTURE_HEADER, reserved2));

inline int32_t GetTexHeaderInt(const VYR3D_TEXTURE_HEADER& h, size_t nOffset)
{
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(&h) + nOffset, sizeof v);
    return v;
}
inline void SetTexHeaderInt(VYR3D_TEXTURE_HEADER& h, size_t nOffset, int32_t v)
{
    std::memcpy(reinterpret_cast<uint8_t*>(&h) + nOffset, &v, sizeof v);
}
inline int32_t GetTexSingleTexture(const VYR3D_TEXTURE_HEADER& h) { return GetTexHeaderInt(h, kTexHeaderSingleTexture); }
inline void SetTexSingleTexture(VYR3D_TEXTURE_HEADER& h, int32_t v) { SetTexHeaderInt(h, kTexHeaderSingleTexture, v); }
inline int32_t GetTexNoData(const VYR3D_TEXTURE_HEADER& h) { return GetTexHeaderInt(h, kTexHeaderNoData); }
inline void SetTexNoData(VYR3D_TEXTURE_HEADER& h, int32_t v) { SetTexHeaderInt(h, kTexHeaderNoData, v); }
inline int32_t GetTexShowWidth(const VYR3D_TEXTURE_HEADER& h) { return GetTexHeaderInt(h, kTexHeaderShowWidth); }
inline void SetTexShowWidth(VYR3D_TEXTURE_HEADER& h, int32_t v) { SetTexHeaderInt(h, kTexHeaderShowWidth, v); }
inline int32_t GetTexShowHeight(const VYR3D_TEXTURE_HEADER& h) { return GetTexHeaderInt(h, kTexHeaderShowHeight); }
inline void SetTexShowHeight(VYR3D_TEXTURE_HEADER& h, int32_t v) { SetTexHeaderInt(h, kTexHeaderShowHeight, v); }
inline int32_t GetTexFrozen(const VYR3D_TEXTURE_HEADER& h) { return GetTexHeaderInt(h, kTexHeaderFrozen); }
inline void SetTexFrozen(VYR3D_TEXTURE_HEADER& h, int32_t v) { SetTexHeaderInt(h, kTexHeaderFrozen, v); }
inline int32_t GetTexStream(const VYR3D_TEXTURE_HEADER& h) { return GetTexHeaderInt(h, kTexHeaderStream); }
inline void SetTexStream(VYR3D_TEXTURE_HEADER& h, int32_t v) { SetTexHeaderInt(h, kTexHeaderStream, v); }
inline void GetTexBorderColor(const VYR3D_TEXTURE_HEADER& h, uint8_t rgba[4])
{
    std::memcpy(rgba, reinterpret_cast<const uint8_t*>(&h) + kTexHeaderBorderColor, 4);
}
inline void SetTexBorderColor(VYR3D_TEXTURE_HEADER& h, const uint8_t rgba[4])
{
    std::memcpy(reinterpret_cast<uint8_t*>(&h) + kTexHeaderBorderColor, rgba, 4);
}

// The material of a mesh part. Bytes 0..67 are the 17 colour floats.
struct VYR3D_MATERIAL_INFO {
    float fDiffuse[4];
    float fAmbient[4];
    float fSpecular[4];
    float fShininess;
    float fEmission[4];
    int32_t nUnlit;
    int32_t nRenderKind;            // 0 ordinary, 1 key mask (cut-out), 2 clipping stencil
    uint8_t nBlendMode[4];          // always 6, 2, 6, 5
};
static_assert(sizeof(VYR3D_MATERIAL_INFO) == 80);
static_assert(offsetof(VYR3D_MATERIAL_INFO, fShininess) == 48);
static_assert(offsetof(VYR3D_MATERIAL_INFO, fEmission) == 52);
static_assert(offsetof(VYR3D_MATERIAL_INFO, nUnlit) == 68);
static_assert(offsetof(VYR3D_MATERIAL_INFO, nRenderKind) == 72);
static_assert(offsetof(VYR3D_MATERIAL_INFO, nBlendMode) == 76);

// One motion key handed to a scene object: the time in fields, the value
// and the curve's four tensions.
struct VYR3D_MOTION_KEY {
    int32_t nTime;
    float fValue;
    float fTension[4];
};
static_assert(sizeof(VYR3D_MOTION_KEY) == 24);

// Memory the library may free itself (texture data of MemReleaseMode 2).
// Freed blocks of 1 MB and more are kept for about a second, up to 256 MB
// in all, for the next blocks of about their size.
void* Lumora3DCommonMalloc(size_t nBytes);
void Lumora3DCommonFree(void* p);
