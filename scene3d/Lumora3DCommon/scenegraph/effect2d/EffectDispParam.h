#pragma once
// EFFECT_DISP_PARAM: the parameter block of an effect plug-in's Disp call,
// 216 bytes, filled by the caller and only read by the plug-in. Both the
// 3D libraries and the plug-in build against this layout, so every offset
// is fixed.

#include <cstddef>
#include <cstdint>

struct EFFECT_DISP_PARAM {
    int32_t effect;                 // effect index
    int32_t type;                   // type index of the effect
    float progress;                 // 0 to 1 is the transition
    int32_t enable;                 // 0: the door and melt effects draw nothing
    float x1, y1, x2, y2;           // picture rectangle in caller units, y1 the lower edge
    float texStartU, texStartV;     // texture window start
    float texScaleU, texScaleV;     // texture window extent
    float tintR, tintG, tintB, tintA;   // colour offsets, 0 none
    const void* context1;           // caller context values the effects do not read
    const void* context2;
    int32_t singleSided;            // non-zero: no back faces
    uint8_t reserved[132];          // zero
};
static_assert(sizeof(void*) == 8, "the block's context slots are 64-bit");
static_assert(offsetof(EFFECT_DISP_PARAM, effect) == 0);
static_assert(offsetof(EFFECT_DISP_PARAM, type) == 4);
static_assert(offsetof(EFFECT_DISP_PARAM, progress) == 8);
static_assert(offsetof(EFFECT_DISP_PARAM, enable) == 12);
static_assert(offsetof(EFFECT_DISP_PARAM, x1) == 16);
static_assert(offsetof(EFFECT_DISP_PARAM, y2) == 28);
static_assert(offsetof(EFFECT_DISP_PARAM, texStartU) == 32);
static_assert(offsetof(EFFECT_DISP_PARAM, texScaleV) == 44);
static_assert(offsetof(EFFECT_DISP_PARAM, tintR) == 48);
static_assert(offsetof(EFFECT_DISP_PARAM, tintA) == 60);
static_assert(offsetof(EFFECT_DISP_PARAM, context1) == 64);
static_assert(offsetof(EFFECT_DISP_PARAM, context2) == 72);
static_assert(offsetof(EFFECT_DISP_PARAM, singleSided) == 80);
static_assert(offsetof(EFFECT_DISP_PARAM, reserved) == 84);
static_assert(sizeof(EFFECT_DISP_PARAM) == 216);
