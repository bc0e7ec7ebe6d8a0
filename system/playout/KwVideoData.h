#pragma once
// The engine's in-memory caption records: one DATA_INFO per data slot for
// the caption as a whole, 100 DATA_LAYER_INFO per slot for the layers of a
// layered caption, and NEXT_LOAD_INFO, the parameter block of a next load.
// None is stored in a file or sent to a peer; the pictures they point at
// belong to the engine object.

#include <cstdint>

#include "platform/WinTypes.h"
#include "system/base/VyrRecords.h"

class CKWFrameBuffer;

constexpr int KWVIDEO_ANIME_MAX = 128;
constexpr int KWVIDEO_SLIDE_MAX = 128;
constexpr int KWVIDEO_LAYER_MAX = 100;
constexpr int KWVIDEO_SCROLL_MAX = 100;

// The leading fields of both slot records, in order, so that one reader
// and one conversion serve a caption and each of its layers.
#define KWVIDEO_DATA_COMMON_FIELDS                                                                \
    VYR_EVENT_INFO_W event;                                                                       \
    VYR_SCROLL_INFO_W scroll;                                                                     \
    VYR_ZOOM_INFO_W zoom;                                                                         \
    VYR_ANIME_INFO_W anime[KWVIDEO_ANIME_MAX];                                                    \
    int32_t animeCount;                                                                           \
    VYR_SLIDE_INFO slideIn[KWVIDEO_SLIDE_MAX];   /* when the in-effect type is 6 */               \
    int32_t slideInCount;                                                                         \
    VYR_SLIDE_INFO slideOut[KWVIDEO_SLIDE_MAX];  /* when the out-effect type is 6 */              \
    int32_t slideOutCount;                                                                        \
    VYR_3DDVE_INFO dve3D;                        /* a layer never loads it */                     \
    VYR_MOVIE_INFO_W movie;

struct DATA_LAYER_INFO {
    KWVIDEO_DATA_COMMON_FIELDS
    char16_t scenePath[260];
    CKWFrameBuffer* image;         // layer picture i of the slot
    CKWFrameBuffer* imageScroll;   // the first of the layer's 100 roll pieces
};

struct DATA_INFO {
    KWVIDEO_DATA_COMMON_FIELDS
    VYR_LAYER_INFO layerInfo;
    DATA_LAYER_INFO* layers;       // the slot's block of 100
    int32_t layerCount;
    char16_t scenePath[260];       // 3D scene or composite, loaded on air
    CKWFrameBuffer* imageOA;
    CKWFrameBuffer* imageBase;     // the same buffer as imageOA
    CKWFrameBuffer* imageSub;
    CKWFrameBuffer* imageNext;
    CKWFrameBuffer* imageNext2;    // the next info picture
    CKWFrameBuffer* imageScroll;   // the first of the slot's 100 roll pieces
    RECT area43;                   // set for a "4:3 Area" up-conversion only
};

#undef KWVIDEO_DATA_COMMON_FIELDS

struct NEXT_LOAD_INFO {
    int32_t format;          // low four bits of the connection's option word
    int32_t sdUpFormat;      // CKwVideo::ConvertFormat
    int32_t sdwDownFormat;
    int32_t hdDownFormat;    // carried, never consulted
    int32_t sdUpSmooth;
    int32_t sdwDownSmooth;
    int32_t hdDownSmooth;    // carried, never consulted
    int32_t sdUpArea;        // 1 "4:3 Area": area43 is recorded
    int64_t failStep;        // 0, or 20 files, 21 pictures, 22 conversion, 23 placement
    char16_t folder[261];    // ends in a separator
    char16_t fileName[257];  // without its extension
    int32_t cancel;
    DATA_INFO* data;
    int32_t logLevel;
    int32_t logFlush;
    int32_t loopCount;       // -1 common multiple, 0 none, above 0 the count
    int32_t startWaitMode;
    int32_t movieUse;
    int32_t use3D;
    int32_t divScrollUse;
    uint32_t key0Mode;       // option bits 20-23 in place
    char16_t titleFace[32];  // always terminated
    int32_t titleHeight;
    uint32_t titleColour;
    int32_t titleX;
    int32_t titleY;
    int32_t titleWidth;
    int32_t titleBoxHeight;
    uint32_t titleBackColour;
    char16_t infoFace[32];   // always terminated
    int32_t infoHeight;
    uint32_t infoColour;
    uint32_t infoBackColour;
    int32_t infoX;
    int32_t infoY;
    int32_t infoAlign;       // 0 top left, 1 bottom right, 2 centred on the anchor
};

// Event fields the engine reads under names of its own. The event record's
// stored layout names them after the editor's document fields.
inline int32_t KwEventTakeRule(const VYR_EVENT_INFO_W& e) { return e.DirectPlay; }
inline int32_t KwEventTimingMode(const VYR_EVENT_INFO_W& e) { return e.AnimeStartWaitMode; }
// 2: the caption has sound.
inline int32_t KwEventSoundMark(const VYR_EVENT_INFO_W& e) { return e.AudioMode; }
