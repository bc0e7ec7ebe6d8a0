#pragma once
// A texture source: the 188-byte texture header as every textured part
// keeps it, with the rules that pick the frame shown at a time, decide
// when the source has played out and name the files of file-based frames.
//
// The header's values come from scene files and callers alike, so the
// rules never trap on them: arithmetic is done wide and a loop span of
// zero or less plays to the last frame and holds it.

#include <cstddef>
#include <cstdint>

#include "scene3d/Lumora3DCommon/Lumora3DRecords.h"

// What the data of a source is, by nDataKind.
enum : int32_t {
    kTexKindFrames = 0,         // every frame back to back in one block
    kTexKindFile = 1,           // one file name: a still or a movie
    kTexKindPattern = 2,        // a numbered-file pattern with one integer field
    kTexKindFramePointers = 3,  // count pointers to frames the channel copies
    kTexKindFileList = 4,       // count names of 260 units each
    kTexKindCallerFrames = 5,   // count pointers to frames the caller keeps; ownership 2 hands over the frames too
    kTexKindNameBit = 0x100,    // name-like data of the byte length held in nWidth
};
inline constexpr int kTexNameUnits = 260;
// Byte counts of a source are held below this, whatever its header says.
inline constexpr uint64_t kTexBytesLimit = uint64_t(1) << 62;

struct TextureSourceInfo : VYR3D_TEXTURE_HEADER {
    // The frame index at a time. A negative nLoop takes nLoopCount; the
    // speed counts only when positive and not absolute.
    int SelectFrame(int nTime, int nLoop, int nStartTime, float fSpeed, int bAbsolute) const;
    // 1 when the source has played out at that time.
    int IsFinished(int nTime, int nLoop, int nStartTime, float fSpeed, int bAbsolute) const;
    // The file of frame n into pszName (260 units, always terminated): 1
    // when a name was written. The data is trusted to hold what the kind
    // says; callers that hold fewer bytes check first.
    int GetFileName(const void* pData, int n, char16_t* pszName) const;
    // The frames the source plays, for a 2D effect's length.
    static int GetPlayLength(const TextureSourceInfo* pInfo, int nLoop, int nFrameOffset, float fTimeScale,
                             int bRoot);

    int SingleTexture() const { return GetTexSingleTexture(*this); }
    int NoData() const { return GetTexNoData(*this); }
    int Frozen() const { return GetTexFrozen(*this); }
    int Stream() const { return GetTexStream(*this); }
    // Bytes of one frame held in memory; 0 for sizes that are not positive.
    uint64_t FrameBytes() const;
    // The bytes of all nCount frames.
    uint64_t FramesBytes() const;
};
static_assert(sizeof(TextureSourceInfo) == sizeof(VYR3D_TEXTURE_HEADER));

// The byte length of a source's data by its kind, as a source is taken:
// kinds 1 and 2 measure the name in pData, kind 3 counts its frame blocks
// (not the pointer array), and kinds 0 and 3 count 0 with the no-data
// flag. Name-like kinds (0x100) take nWidth.
uint64_t TextureSourceLength(const TextureSourceInfo& info, const void* pData);
// The bytes of data a source record holds after its header: 0 with the
// no-data flag; names (kinds 1, 2, 4 and 0x100) the byte length in nWidth.
uint64_t TextureRecordLength(const TextureSourceInfo& info);

// The pattern with its one integer field expanded, at most 259 units, into
// pszName (260 units). The pattern comes from scene files and is never
// used as a printf format: only one conversion among d, i, u, x, X, o with
// flags, width and precision is expanded and "%%" is a percent; any other
// conversion, a second field or a "*" refuses the pattern (false, empty).
bool FormatNumberedName(const char16_t* pszPattern, int n, char16_t* pszName);
