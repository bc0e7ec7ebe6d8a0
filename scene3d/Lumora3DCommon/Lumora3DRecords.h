#pragma once
// Records the 3D scene interface takes from its callers, laid out as the
// library reads them (they are copied whole into the scene).

#include <cstddef>
#include <cstdint>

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
