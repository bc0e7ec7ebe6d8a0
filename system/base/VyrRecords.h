#pragma once
// The programme-data records of the scene store and the schedules. Each
// record has a stored form (texts as code page 932 bytes, the layout of the
// files and fixed to the byte) and, where it carries text, an in-memory
// form with "_W" appended whose texts are UTF-16 with the same number of
// characters. The stored forms are read and written little-endian as they
// lie in memory; every size and offset is asserted below.
//
// The event and roll records have fields that are not naturally aligned
// (the event's several-takes flag at 186, the roll's image size at 300),
// so both forms of these two are packed to two bytes. Fields of packed
// records must be copied out before they are bound to a reference.

#include <cstddef>
#include <cstdint>

#include "platform/CString.h"
#include "platform/WinTypes.h"

// The text of a fixed-width wide field: up to its first NUL or its width.
inline CString VyrFieldText(const char16_t* pField, int nWidth)
{
    int n = 0;
    while (n < nWidth && pField[n]) ++n;
    return CString(pField, n);
}

// ---------------------------------------------------------------------------
// Programme record: one 256-character line of "PROGRAM.MST"/"PROGRAM.LST".

struct VYR_PROGRAM_INFO {
    char Code[8];         // "%04d" and spaces
    char Title[80];
    char OaDateFROM[8];   // yyyymmdd
    char OaDateTO[8];     // yyyymmdd, "99999999" for no end
    char OaWeekFlag[7];   // Monday first, "1" on air
    char Flag;            // carried unchanged
    char Reserve[142];    // spaces in a stored record
    char LineEnd[2];      // CR LF, carried unchanged

    // A getter returns at most the field's width, stops at a zero byte and
    // drops trailing white space. A setter copies at most the width without
    // splitting a double-byte character and zero-fills the rest.
    CStringA getCode() const;
    CStringA getTitle() const;
    CStringA getOaDateFROM() const;
    CStringA getOaDateTO() const;
    CStringA getOaWeekFlag() const;
    void setCode(const char* pszText);
    void setTitle(const char* pszText);
    void setOaDateFROM(const char* pszText);
    void setOaDateTO(const char* pszText);
    void setOaWeekFlag(const char* pszText);
    static int GetTotalCount() { return 256; }
};

struct VYR_PROGRAM_INFO_W {
    char16_t Code[8];
    char16_t Title[80];
    char16_t OaDateFROM[8];
    char16_t OaDateTO[8];
    char16_t OaWeekFlag[7];
    char16_t Flag;
    char16_t Reserve[142]; // the programme list keeps its own fields here
    char16_t LineEnd[2];

    CString getCode() const;
    CString getTitle() const;
    CString getOaDateFROM() const;
    CString getOaDateTO() const;
    CString getOaWeekFlag() const;
    void setCode(const char16_t* pszText);
    void setTitle(const char16_t* pszText);
    void setOaDateFROM(const char16_t* pszText);
    void setOaDateTO(const char16_t* pszText);
    void setOaWeekFlag(const char16_t* pszText);
    static int GetTotalCount() { return 256; }
};

// ---------------------------------------------------------------------------
// Event record: the scene's information file, the layer files and the slots
// of the schedule file "Event.QVS".

#pragma pack(push, 2)

struct VYR_EVENT_EFFECT {
    int32_t Reserve0;
    int32_t Reserve4;
    int32_t Type;       // 0 none, 6 slide, 8 3D transition, 9 2D file, 10 3D file
    int32_t Pattern;
    int32_t Speed;
    int32_t Dir;        // for type 8 also the transition mode 1 to 4
    char Text[40];
    BYTE Raw[36];
};

struct VYR_EVENT_EFFECT_W {
    int32_t Reserve0;
    int32_t Reserve4;
    int32_t Type;
    int32_t Pattern;
    int32_t Speed;
    int32_t Dir;
    char16_t Text[40];
    BYTE Raw[36];
};

// Both forms list the same fields; T is the text unit.
#define VYR_EVENT_INFO_FIELDS(T, EFFECT)                                                          \
    T Title[40];                                                                                  \
    int32_t Use;                 /* 1 in a saved record */                                       \
    int32_t Slot;                /* slot value of the schedule file */                           \
    int32_t Reserve48;                                                                            \
    int32_t Addr;                /* area number x 1000 + number; -1 a free slot */               \
    int32_t SizeCode;            /* 0 720, 1 864, 2 1920, 3 1280, 4 3840, 5 7680, -1 other */     \
    int32_t Reserve60[4];                                                                         \
    int8_t AudioMode;                                                                             \
    int8_t AudioOption;                                                                           \
    int16_t SubCaptionMode;                                                                       \
    T FileName[40];              /* its extension gives the caption kind */                     \
    int32_t SaveDate;            /* YYYYMMDD */                                                  \
    int32_t SaveTime;            /* HHMMSS */                                                    \
    int32_t Caller128[4];                                                                         \
    int16_t Reserve144[4];                                                                        \
    BYTE Raw152[24];                                                                              \
    uint8_t AutoTextUpdateFlags;                                                                  \
    uint8_t AutoTextUpdateNextTime;                                                               \
    uint8_t AutoTextUpdateOaTime;                                                                 \
    uint8_t Reserve179;                                                                           \
    BYTE Reserve180[4];                                                                           \
    int16_t Reserve184;                                                                           \
    int32_t MultiTake;           /* -1 or 0; unaligned in the stored form */                     \
    int16_t DebugAudioDelay;                                                                      \
    int16_t TitleDraw;                                                                            \
    int16_t Reserve194;                                                                           \
    int32_t Caller196;                                                                            \
    int32_t Reserve200;                                                                           \
    int32_t GlobalAudioNo;                                                                        \
    int32_t GlobalAudioDelay;                                                                     \
    int32_t DirectPlay;                                                                           \
    int32_t Standby;                                                                              \
    int32_t GlobalOverlayMode;                                                                    \
    int32_t Reserve224[6];                                                                        \
    int32_t SaveDate2;                                                                            \
    int32_t Reserve252[7];                                                                        \
    int32_t AnimeStartWaitMode;                                                                   \
    int32_t Reserve284;                                                                           \
    int16_t EditFlag;                                                                             \
    int16_t Reserve290;                                                                           \
    int32_t TakeCount;                                                                            \
    int32_t OutTakeCount;                                                                         \
    EFFECT InEffect;                                                                              \
    EFFECT OutEffect;                                                                             \
    int32_t Reserve500;                                                                           \
    int32_t ParaParaFlag;                                                                         \
    int32_t Reserve508;

struct VYR_EVENT_INFO {
    VYR_EVENT_INFO_FIELDS(char, VYR_EVENT_EFFECT)
};

struct VYR_EVENT_INFO_W {
    VYR_EVENT_INFO_FIELDS(char16_t, VYR_EVENT_EFFECT_W)
};

#undef VYR_EVENT_INFO_FIELDS

// ---------------------------------------------------------------------------
// Roll record (".SCD"): 310 bytes; an older 300-byte file ends before the
// image size.

#define VYR_SCROLL_INFO_FIELDS(T)                                                                 \
    T Text[260];                                                                                  \
    int32_t RollStep;                                                                             \
    int32_t RollDir;             /* non-zero: the roll's images are "VR", else "HR" */           \
    int32_t RollStartMode;                                                                        \
    int32_t RollTiming;                                                                           \
    int32_t RollWait;                                                                             \
    int32_t RollQuality;                                                                          \
    int32_t RollSpec;                                                                             \
    int32_t RollLimit;                                                                            \
    int16_t RollLimitAreaX;                                                                       \
    int16_t RollLimitAreaY;                                                                       \
    int16_t RollLimitAreaW;                                                                       \
    int16_t RollLimitAreaH;                                                                       \
    int32_t RollWidth;                                                                            \
    int32_t RollHeight;                                                                           \
    int16_t RollSplitCount;      /* "%02d" parts; 0 stored whole */

struct VYR_SCROLL_INFO {
    VYR_SCROLL_INFO_FIELDS(char)
};

struct VYR_SCROLL_INFO_W {
    VYR_SCROLL_INFO_FIELDS(char16_t)
};

#undef VYR_SCROLL_INFO_FIELDS

#pragma pack(pop)

// ---------------------------------------------------------------------------
// Zoom record (".ZOOM").

#define VYR_ZOOM_INFO_FIELDS(T)                                                                   \
    T Text[260];                                                                                  \
    int32_t ZoomSpeed;                                                                            \
    int32_t ZoomDelay;                                                                            \
    int32_t ZoomStopX;                                                                            \
    int32_t ZoomStopY;                                                                            \
    int32_t ZoomStopW;                                                                            \
    int32_t ZoomStopH;                                                                            \
    int32_t ZoomStartX;                                                                           \
    int32_t ZoomStartY;                                                                           \
    int32_t ZoomStartW;                                                                           \
    int32_t ZoomStartH;                                                                           \
    BYTE Raw[84];

struct VYR_ZOOM_INFO {
    VYR_ZOOM_INFO_FIELDS(char)
};

struct VYR_ZOOM_INFO_W {
    VYR_ZOOM_INFO_FIELDS(char16_t)
};

#undef VYR_ZOOM_INFO_FIELDS

// ---------------------------------------------------------------------------
// Slide record (".SLD" files: int32 count, then the records).

struct VYR_SLIDE_INFO {
    int32_t SlideMode;
    int32_t Dir;
    int32_t SpeedDelay;
    int32_t SpeedMode;
    int32_t StartDelay;
    int32_t DstBank;
    int32_t DstX;
    int32_t DstY;
    int32_t SrcWidth;
    int32_t SrcHeight;
    int32_t SrcBank;
    int32_t SrcX;
    int32_t SrcY;
    int32_t ClearColor;    // K in bits 24-31, R 16-23, G 8-15, B 0-7
    int32_t Size;
    int32_t ExternalCtrl;  // 1: a new take starts after this slide
};

// ---------------------------------------------------------------------------
// Animation record (".AND" files: int32 -1, a 260-byte name, int32 count,
// then the records).

#define VYR_ANIME_INFO_NUMBERS                                                                    \
    int32_t StartNo;                                                                              \
    int32_t SceneCnt;                                                                             \
    int32_t AnimeWidth;                                                                           \
    int32_t AnimeHeight;                                                                          \
    int32_t ReadMode;                                                                             \
    int32_t ReadBank;                                                                             \
    int32_t AnimeX;                                                                               \
    int32_t AnimeY;                                                                               \
    int32_t LoopCnt;             /* 0 in any record: the caption has two takes */                \
    int32_t StartWait;                                                                            \
    int32_t AnimeWait;                                                                            \
    int32_t EndMode;                                                                              \
    int32_t StartTiming;                                                                          \
    int32_t Resized;             /* 1 when the size differs from the base size */                \
    int32_t CompsMode;                                                                            \
    int32_t Reserve;

struct VYR_ANIME_INFO {
    char TagName[22];
    char FilePath[260];
    BYTE Padding[2];
    VYR_ANIME_INFO_NUMBERS
};

struct VYR_ANIME_INFO_W {
    char16_t TagName[22];
    char16_t FilePath[260];
    VYR_ANIME_INFO_NUMBERS
};

#undef VYR_ANIME_INFO_NUMBERS

// ---------------------------------------------------------------------------
// Movie link (".LIK", three text lines) in memory.

struct VYR_MOVIE_INFO {
    char MoviePath[261];        // 260 bytes and a terminator
    int32_t MovieLoopCnt;       // 0: the movie has two takes
    int32_t MovieEndMode;
};

struct VYR_MOVIE_INFO_W {
    char16_t MoviePath[261];    // 260 characters and a terminator
    int32_t MovieLoopCnt;
    int32_t MovieEndMode;
};

// ---------------------------------------------------------------------------
// Composite record (".COMP"): the second caption laid over the first.

struct VYR_COMP_INFO {
    int32_t MustLoad;     // 0 the first, 1 the second
    int32_t Store1;
    int32_t Addr1;        // area number x 1000 + number
    int32_t Store2;
    int32_t Addr2;
    BYTE Reserve[28];
};

// ---------------------------------------------------------------------------
// Layer file "CptEvLay.lay".

struct VYR_LAYER_STEP_INFO {
    int16_t TakeType;
    int16_t TakeWait;
    int32_t Zero4;
    int16_t Plane1LayerNo;
    int16_t Plane2LayerNo;
    int16_t Plane1StartState;
    int16_t Plane2StartState;
    int16_t Plane1EndState;
    int16_t Plane2EndState;
    BYTE Zero20[8];
};

constexpr int VYR_LAYER_STEP_MAX = 100;

struct VYR_LAYER_INFO {
    char Tag[12];          // "Lumora Lay"; readers ignore it
    BYTE Zero12[4];
    int16_t LayerStepSize;
    int16_t LayerCount;    // number of "Lay%02d.DAT" files
    int16_t LayerWaitType;
    BYTE Zero22[26];
    VYR_LAYER_STEP_INFO Step[VYR_LAYER_STEP_MAX];
};

// ---------------------------------------------------------------------------
// 3D transition record "CptEvIn.vfx": the rest is the playout engine's.

constexpr int VYR_3DDVE_ENTRY_MAX = 32;

struct VYR_3DDVE_INFO {
    int16_t EntryCount;
    BYTE Data[3110];
};

// ---------------------------------------------------------------------------
// Auto-play and touch-option records belong to the programs that use them.

struct VYR_AUTOPLAY_INFO {
    BYTE Data[824];
};

struct VYR_TOUCH_OPT_INFO {
    BYTE Data[260];
};

constexpr int VYR_AUTOPLAY_TIME_ROWS = 21;
constexpr int VYR_AUTOPLAY_TIME_COLUMNS = 200;

struct VYR_AUTOPLAY_TIMESET_INFO {
    int32_t ColumnCount; // 0 to 200
    // [row][0] is the row's first value, [row][1..200] its columns.
    int32_t Value[VYR_AUTOPLAY_TIME_ROWS][VYR_AUTOPLAY_TIME_COLUMNS + 1];
};

// ---------------------------------------------------------------------------

#define VYR_ASSERT_AT(T, F, N) static_assert(offsetof(T, F) == (N), #T "." #F)

static_assert(sizeof(VYR_PROGRAM_INFO) == 256);
VYR_ASSERT_AT(VYR_PROGRAM_INFO, Title, 8);
VYR_ASSERT_AT(VYR_PROGRAM_INFO, OaDateFROM, 88);
VYR_ASSERT_AT(VYR_PROGRAM_INFO, OaDateTO, 96);
VYR_ASSERT_AT(VYR_PROGRAM_INFO, OaWeekFlag, 104);
VYR_ASSERT_AT(VYR_PROGRAM_INFO, Flag, 111);
VYR_ASSERT_AT(VYR_PROGRAM_INFO, Reserve, 112);
VYR_ASSERT_AT(VYR_PROGRAM_INFO, LineEnd, 254);
static_assert(sizeof(VYR_PROGRAM_INFO_W) == 512);
VYR_ASSERT_AT(VYR_PROGRAM_INFO_W, Flag, 222);
VYR_ASSERT_AT(VYR_PROGRAM_INFO_W, LineEnd, 508);

static_assert(sizeof(VYR_EVENT_EFFECT) == 100);
VYR_ASSERT_AT(VYR_EVENT_EFFECT, Type, 8);
VYR_ASSERT_AT(VYR_EVENT_EFFECT, Dir, 20);
VYR_ASSERT_AT(VYR_EVENT_EFFECT, Text, 24);
VYR_ASSERT_AT(VYR_EVENT_EFFECT, Raw, 64);
static_assert(sizeof(VYR_EVENT_EFFECT_W) == 140);
VYR_ASSERT_AT(VYR_EVENT_EFFECT_W, Raw, 104);

static_assert(sizeof(VYR_EVENT_INFO) == 512);
VYR_ASSERT_AT(VYR_EVENT_INFO, Use, 40);
VYR_ASSERT_AT(VYR_EVENT_INFO, Slot, 44);
VYR_ASSERT_AT(VYR_EVENT_INFO, Addr, 52);
VYR_ASSERT_AT(VYR_EVENT_INFO, SizeCode, 56);
VYR_ASSERT_AT(VYR_EVENT_INFO, AudioMode, 76);
VYR_ASSERT_AT(VYR_EVENT_INFO, SubCaptionMode, 78);
VYR_ASSERT_AT(VYR_EVENT_INFO, FileName, 80);
VYR_ASSERT_AT(VYR_EVENT_INFO, SaveDate, 120);
VYR_ASSERT_AT(VYR_EVENT_INFO, Caller128, 128);
VYR_ASSERT_AT(VYR_EVENT_INFO, Reserve144, 144);
VYR_ASSERT_AT(VYR_EVENT_INFO, Raw152, 152);
VYR_ASSERT_AT(VYR_EVENT_INFO, AutoTextUpdateFlags, 176);
VYR_ASSERT_AT(VYR_EVENT_INFO, Reserve180, 180);
VYR_ASSERT_AT(VYR_EVENT_INFO, Reserve184, 184);
VYR_ASSERT_AT(VYR_EVENT_INFO, MultiTake, 186);
VYR_ASSERT_AT(VYR_EVENT_INFO, DebugAudioDelay, 190);
VYR_ASSERT_AT(VYR_EVENT_INFO, TitleDraw, 192);
VYR_ASSERT_AT(VYR_EVENT_INFO, Caller196, 196);
VYR_ASSERT_AT(VYR_EVENT_INFO, GlobalAudioNo, 204);
VYR_ASSERT_AT(VYR_EVENT_INFO, DirectPlay, 212);
VYR_ASSERT_AT(VYR_EVENT_INFO, GlobalOverlayMode, 220);
VYR_ASSERT_AT(VYR_EVENT_INFO, SaveDate2, 248);
VYR_ASSERT_AT(VYR_EVENT_INFO, AnimeStartWaitMode, 280);
VYR_ASSERT_AT(VYR_EVENT_INFO, EditFlag, 288);
VYR_ASSERT_AT(VYR_EVENT_INFO, TakeCount, 292);
VYR_ASSERT_AT(VYR_EVENT_INFO, OutTakeCount, 296);
VYR_ASSERT_AT(VYR_EVENT_INFO, InEffect, 300);
VYR_ASSERT_AT(VYR_EVENT_INFO, OutEffect, 400);
VYR_ASSERT_AT(VYR_EVENT_INFO, Reserve500, 500);
VYR_ASSERT_AT(VYR_EVENT_INFO, ParaParaFlag, 504);
static_assert(sizeof(VYR_EVENT_INFO_W) == 672);
VYR_ASSERT_AT(VYR_EVENT_INFO_W, Use, 80);
VYR_ASSERT_AT(VYR_EVENT_INFO_W, Addr, 92);
VYR_ASSERT_AT(VYR_EVENT_INFO_W, FileName, 120);
VYR_ASSERT_AT(VYR_EVENT_INFO_W, SaveDate, 200);
VYR_ASSERT_AT(VYR_EVENT_INFO_W, AutoTextUpdateFlags, 256);
VYR_ASSERT_AT(VYR_EVENT_INFO_W, MultiTake, 266);
VYR_ASSERT_AT(VYR_EVENT_INFO_W, Caller196, 276);
VYR_ASSERT_AT(VYR_EVENT_INFO_W, OutTakeCount, 376);
VYR_ASSERT_AT(VYR_EVENT_INFO_W, InEffect, 380);
VYR_ASSERT_AT(VYR_EVENT_INFO_W, OutEffect, 520);
VYR_ASSERT_AT(VYR_EVENT_INFO_W, ParaParaFlag, 664);

static_assert(sizeof(VYR_SCROLL_INFO) == 310);
VYR_ASSERT_AT(VYR_SCROLL_INFO, RollStep, 260);
VYR_ASSERT_AT(VYR_SCROLL_INFO, RollLimit, 288);
VYR_ASSERT_AT(VYR_SCROLL_INFO, RollLimitAreaX, 292);
VYR_ASSERT_AT(VYR_SCROLL_INFO, RollLimitAreaH, 298);
VYR_ASSERT_AT(VYR_SCROLL_INFO, RollWidth, 300);
VYR_ASSERT_AT(VYR_SCROLL_INFO, RollHeight, 304);
VYR_ASSERT_AT(VYR_SCROLL_INFO, RollSplitCount, 308);
static_assert(sizeof(VYR_SCROLL_INFO_W) == 570);
VYR_ASSERT_AT(VYR_SCROLL_INFO_W, RollStep, 520);

static_assert(sizeof(VYR_ZOOM_INFO) == 384);
VYR_ASSERT_AT(VYR_ZOOM_INFO, ZoomSpeed, 260);
VYR_ASSERT_AT(VYR_ZOOM_INFO, ZoomStartH, 296);
VYR_ASSERT_AT(VYR_ZOOM_INFO, Raw, 300);
static_assert(sizeof(VYR_ZOOM_INFO_W) == 644);
VYR_ASSERT_AT(VYR_ZOOM_INFO_W, ZoomSpeed, 520);

static_assert(sizeof(VYR_SLIDE_INFO) == 64);
VYR_ASSERT_AT(VYR_SLIDE_INFO, ClearColor, 52);
VYR_ASSERT_AT(VYR_SLIDE_INFO, ExternalCtrl, 60);

static_assert(sizeof(VYR_ANIME_INFO) == 348);
VYR_ASSERT_AT(VYR_ANIME_INFO, FilePath, 22);
VYR_ASSERT_AT(VYR_ANIME_INFO, Padding, 282);
VYR_ASSERT_AT(VYR_ANIME_INFO, StartNo, 284);
VYR_ASSERT_AT(VYR_ANIME_INFO, LoopCnt, 316);
VYR_ASSERT_AT(VYR_ANIME_INFO, Resized, 336);
VYR_ASSERT_AT(VYR_ANIME_INFO, Reserve, 344);
static_assert(sizeof(VYR_ANIME_INFO_W) == 628);
VYR_ASSERT_AT(VYR_ANIME_INFO_W, StartNo, 564);

static_assert(sizeof(VYR_COMP_INFO) == 48);
VYR_ASSERT_AT(VYR_COMP_INFO, Addr2, 16);
VYR_ASSERT_AT(VYR_COMP_INFO, Reserve, 20);

static_assert(sizeof(VYR_LAYER_STEP_INFO) == 28);
VYR_ASSERT_AT(VYR_LAYER_STEP_INFO, Plane1LayerNo, 8);
VYR_ASSERT_AT(VYR_LAYER_STEP_INFO, Plane2EndState, 18);
VYR_ASSERT_AT(VYR_LAYER_STEP_INFO, Zero20, 20);
static_assert(sizeof(VYR_LAYER_INFO) == 2848);
VYR_ASSERT_AT(VYR_LAYER_INFO, LayerStepSize, 16);
VYR_ASSERT_AT(VYR_LAYER_INFO, LayerCount, 18);
VYR_ASSERT_AT(VYR_LAYER_INFO, LayerWaitType, 20);
VYR_ASSERT_AT(VYR_LAYER_INFO, Step, 48);

static_assert(sizeof(VYR_3DDVE_INFO) == 3112);
static_assert(sizeof(VYR_AUTOPLAY_INFO) == 824);
static_assert(sizeof(VYR_TOUCH_OPT_INFO) == 260);
static_assert(sizeof(VYR_AUTOPLAY_TIMESET_INFO) == 16888);

#undef VYR_ASSERT_AT
