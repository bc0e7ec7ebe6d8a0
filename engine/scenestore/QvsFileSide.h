#pragma once
// The extended-3D record ".ex3d" beside a 3D caption in the scene store:
// the cut-out motion of a layer as the playout side reads it, without the
// draw file. Fixed to the byte; the group size and lock flag of the header
// lie unaligned, so the record is packed to two bytes.

#include <cstddef>
#include <cstdint>

#include "platform/WinTypes.h"

#pragma pack(push, 2)

// One key of a track.
struct VYR_EX3D_ENTRY {
    int32_t Use;        // 1 for a key
    int32_t Time;       // frame of the key
    int32_t X;
    int32_t Y;
    int32_t Width;      // the group's width when the key's is 0 or less
    int32_t Height;
    int32_t Take;       // 1: a take point
    float Rotate;       // about the view axis, stored as its bits
    int32_t Skip;       // non-zero: only the take flag counts
    BYTE Zero36[28];
};

constexpr int VYR_EX3D_TRACK_KEYS = 100;
constexpr int VYR_EX3D_TRACKS = 6;
constexpr int VYR_EX3D_NAME_CHARS = 128;   // a name field of 256 bytes
constexpr int VYR_EX3D_NAME_COPY = 50;     // characters of a key's name kept

// Keys 100 t to 100 t + 99 of the frame list: their entries, then their
// names (UTF-16).
struct VYR_EX3D_TRACK {
    VYR_EX3D_ENTRY Entry[VYR_EX3D_TRACK_KEYS];
    char16_t Name[VYR_EX3D_TRACK_KEYS][VYR_EX3D_NAME_CHARS];
};

struct VYR_EX3D_INFO {
    int32_t SpeedMode;
    int32_t Speed;
    int32_t TotalFrame;     // start wait + stop wait + motion length
    int32_t MotionFrame;
    int32_t StartWait;
    int32_t StopWait;
    int32_t IsSmooth;
    char16_t TargetName[100];
    BYTE Zero228[2];
    int32_t TargetWidth;    // 0 without a cut-out group
    int32_t TargetHeight;
    int32_t IsLock;
    BYTE Zero242[14];
    VYR_EX3D_TRACK Track[VYR_EX3D_TRACKS];
};

#pragma pack(pop)

static_assert(sizeof(VYR_EX3D_ENTRY) == 64);
static_assert(sizeof(VYR_EX3D_TRACK) == 32000);
static_assert(offsetof(VYR_EX3D_TRACK, Name) == 6400);
static_assert(sizeof(VYR_EX3D_INFO) == 192256);
static_assert(offsetof(VYR_EX3D_INFO, TargetName) == 28);
static_assert(offsetof(VYR_EX3D_INFO, TargetWidth) == 230);
static_assert(offsetof(VYR_EX3D_INFO, TargetHeight) == 234);
static_assert(offsetof(VYR_EX3D_INFO, IsLock) == 238);
static_assert(offsetof(VYR_EX3D_INFO, Track) == 256);
