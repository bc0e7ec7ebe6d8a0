#pragma once
// The operations of the scene interface, one row per slot in slot order:
// the entry line each writes to the library's function log and what a
// scene object without a scene answers. The scene object writes its entry
// lines and its answers from here, so the two never drift apart.

#include <cstdint>

// Which group of operations a slot belongs to.
enum class Lm3dFamily : uint8_t {
    Interface,      // the object itself: reduction, version, constants, recorder
    Scenes,         // current and stored scenes, layer groups
    SceneFile,      // scene files, memory images and the text dump
    ObjectsLayers,  // layers, objects, ids and stamps
    Materials,      // materials, textures, builds, used files
    Effects2D,      // 2D effects, filters and effect plug-ins
    Motions,        // motions, takes and the root's timing
    SoundImport,    // sound, the model pool and import objects
    Capture,        // rendering into the caller's pixels
};

enum class Lm3dAnswer : uint8_t {
    Value,          // fValue, a pointer answer as 0 for null
    None,           // the operation answers nothing
    Recorder,       // the object's own error recorder
};

struct Lm3dOperation {
    int nNumber;
    const char* pszName;
    const char16_t* pszLog;         // format of the entry line; null: none
    Lm3dAnswer answer;
    double fValue;                  // without a scene (a valid call's arguments)
    Lm3dFamily family;
};

inline constexpr int kLm3dOperationCount = 226;
extern const Lm3dOperation kLm3dOperations[kLm3dOperationCount];
