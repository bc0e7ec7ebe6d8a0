#pragma once
// Commands 25 and 26: the extended 3D settings of a 3D caption (one layer
// in 3D mode) read from an extended 3D file, or set from a request with
// its frame list replaced or merged. Merging keeps the caption's own
// frames and their take marks by tag, and drops the frames an earlier
// merge added before it adds the request's, so the same merge twice
// leaves the same list.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/layers/Layer.h"

struct CCommandContext;

#pragma pack(push, 1)
struct EX3D_SET_RECORD {
    int32_t speed_mode;
    int32_t speed;
    int32_t start_wait;
    int32_t stop_wait;
    int32_t opt;
    int32_t lock;
    int32_t frame;
    int32_t take_inherit;
    int32_t count;
};
struct EX3D_SET_FRAME {
    int32_t pos;
    int32_t x;
    int32_t y;
    int32_t w;
    int32_t h;
    float rotate;
    int32_t take;
    char16_t tag[51];
};
#pragma pack(pop)
static_assert(sizeof(EX3D_SET_RECORD) == 36);
static_assert(offsetof(EX3D_SET_RECORD, count) == 32);
static_assert(sizeof(EX3D_SET_FRAME) == 130);
static_assert(offsetof(EX3D_SET_FRAME, rotate) == 20);
static_assert(offsetof(EX3D_SET_FRAME, take) == 24);
static_assert(offsetof(EX3D_SET_FRAME, tag) == 28);

// Frames a request applies at most.
constexpr int kEx3DMaxFrames = 600;

// The merge of command 26 on a layer's frame list. The frame's skip flag
// marks the entries a merge added.
void MergeEx3DFrames(std::vector<CLayer::EX3D_FRAME>& list, const std::vector<CLayer::EX3D_FRAME>& request);

int Ex3DReadCommand(CCommandContext& c);
int Ex3DSetCommand(CCommandContext& c);
