#pragma once
// The light picture drawn at build time (LightPictureGen.cpp): 512 x 1024
// grey pixels of three bytes, bottom row first.

#include <cstddef>

inline constexpr int kLightPictureWidth = 512;
inline constexpr int kLightPictureHeight = 1024;
inline constexpr size_t kLightPictureBytes = size_t {512} * 1024 * 3;
extern const char kLightPictureBits[kLightPictureBytes + 1];
