#pragma once
// The motion loader: reads a motion text (from memory or a file) into a
// tree of motion packs that a scene applies to an object tree. The tree
// belongs to the loader and lives until the next load or the release of
// the loader.

#include <cstddef>
#include <cstdint>

class FilePackBase;

// An object pack of a loaded motion: the block of one object, with the
// object blocks of its children. The scene reaches the pack itself
// (FilePackBase) from this interface.
class CLumora3DMotionPack {
public:
    // Layer 1, group and line 2, mesh 3, character 4, figure 5, 2D effect
    // 6, any other 0, from the block's name.
    virtual int32_t GetObjectKind() = 0;
    // The child packs whose names begin with "Object".
    virtual int32_t GetObjectCount() = 0;
    // The n-th of them; null when there is none.
    virtual FilePackBase* GetObject(int32_t n) = 0;

protected:
    ~CLumora3DMotionPack() = default;
};

class CLumora3DMotionLoder {
public:
    // 1 when a head, a version and a root block were read ("bin" texts: 1
    // with no pack), else 0. The memory form reads the buffer in place.
    virtual int LoadFile(const void* pData, size_t nLength) = 0;
    virtual int LoadFile(const char16_t* pszPath) = 0;
    // The format version of the last load; 0 before one.
    virtual int32_t GetVersion() = 0;
    // The root pack when it is an object's, else null (a "bin" text, no
    // load, a root of another block).
    virtual CLumora3DMotionPack* GetMotionPack() = 0;
    virtual ~CLumora3DMotionLoder() = default;
    // A new pack of the class of a block name; the caller owns it.
    virtual FilePackBase* CreatePack(const char16_t* pszName) = 0;
};

extern "C" {
// A new loader; null when none can be made.
CLumora3DMotionLoder* CreateLumora3DMotionLoder();
// Deletes a loader and its packs; null is accepted. Always 1.
int ReleaseLumora3DMotionLoder(CLumora3DMotionLoder* pLoder);
}
