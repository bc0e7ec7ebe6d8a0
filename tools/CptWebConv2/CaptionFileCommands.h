#pragma once
// The commands that move a channel's caption between its engine and files
// outside the scene-store addresses: caption read (10) and write (51), the
// information update of a scene's event record (9), the history copy of a
// stored caption (32), the still image of the caption (7) and the HQX
// movie of a list of image files (39).
//
// Every path of a packet passes the roots before a file is looked at; the
// history folder is a root of its own for the copy's targets.

#include <cstddef>
#include <cstdint>

class CCptWebConv2Channels;

#pragma pack(push, 1)
// Command 9; the older form stops before wttype (-1 then). -1 leaves a
// field of the event record as it is.
struct CAPTION_INFO_RECORD {
    char16_t dat[261];
    int32_t pskp;
    int32_t pdaily;
    int32_t wttype;
};
// Commands 31 and 32.
struct CAPTION_HISTORY_RECORD {
    char16_t db[261];
    char16_t opt[261];
    char16_t prog[261];
    char16_t bcas[261];
    int32_t area;
    int32_t addr;
};
// Command 7.
struct IMAGE_SAVE_RECORD {
    char16_t qvo[261];
    char16_t path[261];
    int32_t qual;
    int32_t opt;
    int32_t trim;
    int32_t x;
    int32_t y;
    int32_t w;
    int32_t h;
    int32_t size;
    int32_t width;
    int32_t height;
};
// Command 8.
struct MOVIE_SAVE_RECORD {
    char16_t qvo[261];
    char16_t path[261];
    int32_t frate;
    int32_t qual;
    int32_t opt;
    int32_t trim;
    int32_t x;
    int32_t y;
    int32_t w;
    int32_t h;
    int32_t size;
    int32_t width;
    int32_t height;
};
// Command 39 in its numbered form; the list form has total entries of
// 261 characters from files on, as many as arrived.
struct HQX_MOVIE_RECORD {
    char16_t path[261];
    int32_t frameRate;   // hundredths of a frame per second
    int32_t total;
    int32_t thumFrame;
    char16_t files[1][261];
};
#pragma pack(pop)
static_assert(sizeof(CAPTION_INFO_RECORD) == 534);
static_assert(offsetof(CAPTION_INFO_RECORD, pskp) == 522);
static_assert(offsetof(CAPTION_INFO_RECORD, pdaily) == 526);
static_assert(offsetof(CAPTION_INFO_RECORD, wttype) == 530);
static_assert(sizeof(CAPTION_HISTORY_RECORD) == 2096);
static_assert(offsetof(CAPTION_HISTORY_RECORD, opt) == 522);
static_assert(offsetof(CAPTION_HISTORY_RECORD, prog) == 1044);
static_assert(offsetof(CAPTION_HISTORY_RECORD, bcas) == 1566);
static_assert(offsetof(CAPTION_HISTORY_RECORD, area) == 2088);
static_assert(offsetof(CAPTION_HISTORY_RECORD, addr) == 2092);
static_assert(sizeof(IMAGE_SAVE_RECORD) == 1084);
static_assert(offsetof(IMAGE_SAVE_RECORD, path) == 522);
static_assert(offsetof(IMAGE_SAVE_RECORD, qual) == 1044);
static_assert(offsetof(IMAGE_SAVE_RECORD, opt) == 1048);
static_assert(offsetof(IMAGE_SAVE_RECORD, trim) == 1052);
static_assert(offsetof(IMAGE_SAVE_RECORD, x) == 1056);
static_assert(offsetof(IMAGE_SAVE_RECORD, size) == 1072);
static_assert(offsetof(IMAGE_SAVE_RECORD, height) == 1080);
static_assert(sizeof(MOVIE_SAVE_RECORD) == 1088);
static_assert(offsetof(MOVIE_SAVE_RECORD, path) == 522);
static_assert(offsetof(MOVIE_SAVE_RECORD, frate) == 1044);
static_assert(offsetof(MOVIE_SAVE_RECORD, qual) == 1048);
static_assert(offsetof(MOVIE_SAVE_RECORD, opt) == 1052);
static_assert(offsetof(MOVIE_SAVE_RECORD, trim) == 1056);
static_assert(offsetof(MOVIE_SAVE_RECORD, x) == 1060);
static_assert(offsetof(MOVIE_SAVE_RECORD, size) == 1076);
static_assert(offsetof(MOVIE_SAVE_RECORD, height) == 1084);
static_assert(sizeof(HQX_MOVIE_RECORD) == 1056);
static_assert(offsetof(HQX_MOVIE_RECORD, frameRate) == 522);
static_assert(offsetof(HQX_MOVIE_RECORD, total) == 526);
static_assert(offsetof(HQX_MOVIE_RECORD, thumFrame) == 530);
static_assert(offsetof(HQX_MOVIE_RECORD, files) == 534);
constexpr size_t kHqxFileEntryBytes = sizeof(HQX_MOVIE_RECORD::files[0]);
static_assert(kHqxFileEntryBytes == 522);

// Before the channels start. Reads the program folder's drawing
// environment for the history folder.
void RegisterCaptionFileHandlers(CCptWebConv2Channels& channels);
