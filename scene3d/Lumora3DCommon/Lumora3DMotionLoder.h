#pragma once
// The motion loader: reads a motion text (from memory or a file) into a
// motion pack that a scene attaches to an object. The pack belongs to the
// loader and lives until the loader is released.

#include <cstddef>
#include <vector>

// A loaded motion. The scene reads it; callers only pass it on.
class CLumora3DMotionPack {
public:
    std::vector<unsigned char> text;   // the motion text as loaded
};

class CLumora3DMotionLoder {
public:
    virtual ~CLumora3DMotionLoder() = default;
    // 1 when the motion text was read, else 0 (the pack stays empty).
    virtual int LoadFile(const void* pData, size_t nLength) = 0;
    virtual int LoadFile(const char16_t* pszPath) = 0;
    // The loader's pack; never null.
    virtual CLumora3DMotionPack* GetMotionPack() = 0;
};

extern "C" {
// A new loader; null when none can be made.
CLumora3DMotionLoder* CreateLumora3DMotionLoder();
// Deletes a loader and its pack; null is accepted.
void ReleaseLumora3DMotionLoder(CLumora3DMotionLoder* pLoder);
}
