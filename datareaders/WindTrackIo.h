#pragma once
// WindTrackIo64: writes and reads the typhoon information file and the
// common typhoon information file. The records below cross the library
// boundary as they are, so every offset and size is fixed and asserted.
//
// Every field is ANSI text (code page 932 bytes, passed through unchanged):
// a field of width w takes w + 1 bytes, up to w characters and a NUL.
//
// Paths are ANSI (code page 932) file names; they are converted to the
// file system's UTF-8 names before use. A path that does not convert
// cannot be opened (-2) or created (-3).
//
// Results: 1 (or a count) success, -1 a null argument (or, for writers, a
// point count that is not positive), -2 the file cannot be opened, -3 the
// file cannot be created or written, -4 format error. A writer builds the
// whole file under a temporary name beside the target and renames it over
// the target only when every byte is written, so a failed write leaves any
// earlier file untouched and no partial one.

#include <cstddef>
#include <cstdint>

#if defined(__GNUC__)
#define WINDTRACKIO_API extern "C" __attribute__((visibility("default")))
#else
#define WINDTRACKIO_API extern "C"
#endif

#pragma pack(push, 1)

// ---- Typhoon information file -------------------------------------------

struct TyphoonInfoHeader {               // 73 bytes
    char szField1[13];
    char szField2[5];
    char szField3[6];
    char szField4[10];
    char szField5[4];
    char szField6[3];
    char szField7[7];
    char szField8[2];
    char szField9[3];
    char szField10[13];                  // issue time, local, "YYYYMMDDhhmm"
    char szField11[7];                   // optional on reading
};

// The main line of a position block or forecast entry (155 bytes). The
// fields marked "forecast only" are reserved in position blocks: position
// lines carry constant spaces there, and readers leave those bytes zero.
struct TyphoonMainLine {
    char szField1[5];
    char szField2[4];                    // forecast only
    char szField3[2];
    char szField4[2];
    char szField5[2];
    char szField6[6];
    char szField7[3];
    char szField8[5];
    char szField9[16];
    char szField10[2];
    char szField11[5];
    char szField12[6];
    char szField13[2];
    char szField14[4];                   // written after one extra space
    char szField15[5];                   // written after one extra space
    char szField16[2];
    char szField17[3];
    char szField18[4];
    char szField19[5];
    char szField20[4];
    char szField21[4];
    char szField22[4];
    char szField23[5];                   // forecast only
    char szField24[4];                   // forecast only
    char szField25[51];                  // optional on reading
};

// One wind line (21 bytes): five fields behind a line code and sub-code.
struct TyphoonWindLine {
    char szField1[5];
    char szField2[3];
    char szField3[5];
    char szField4[3];
    char szField5[5];
};

struct TyphoonPositionBlock {            // 197 bytes
    TyphoonMainLine main;
    TyphoonWindLine wind25;
    TyphoonWindLine wind15;
};

struct TyphoonForecastEntry {            // 218 bytes
    TyphoonMainLine main;
    TyphoonWindLine wind25;
    TyphoonWindLine wind15;
    TyphoonWindLine wind25b;             // third wind line, sub-code "25"
};

// Forecast entries: 12 in files of the plain functions, 14 in files of the
// functions ending in 5. With 12, the last two entries are unused.
struct TyphoonInfoRecord {               // 4504 bytes
    TyphoonInfoHeader header;
    TyphoonPositionBlock current;
    TyphoonPositionBlock positions[6];
    TyphoonForecastEntry forecasts[14];
};

struct TyphoonTrackPoint {               // 28 bytes
    char szField1[13];
    char szField2[2];
    char szField3[5];
    char szField4[6];
    char szField5[2];
};

// ---- Common typhoon information file ------------------------------------

struct CommonTyphoonGroupA {             // 20 bytes: widths 3, 1, 1, 5, 5
    char szField1[4];
    char szField2[2];
    char szField3[2];
    char szField4[6];
    char szField5[6];
};

struct CommonTyphoonGroupB {             // 12 bytes: widths 1, 4, 4
    char szField1[2];
    char szField2[5];
    char szField3[5];
};

struct CommonTyphoonGroupC {             // 54 bytes: widths 3, 3, 3, 3, 2, 2, 3 x 8
    char szField1[4];
    char szField2[4];
    char szField3[4];
    char szField4[4];
    char szField5[3];
    char szField6[3];
    char szField7[4];
    char szField8[4];
    char szField9[4];
    char szField10[4];
    char szField11[4];
    char szField12[4];
    char szField13[4];
    char szField14[4];
};

// One entry line (262 fields, 1046 bytes). Member names carry the number
// of the entry's first field they hold.
struct CommonTyphoonEntry {
    char szField1[3];
    char szField2[2];
    char szField3[3];
    char szField4[6];
    char szField5[6];
    char szField6[2];
    char szField7[6];
    char szField8[6];
    char szField9[2];
    char szField10[6];
    char szField11[6];
    CommonTyphoonGroupA aField12[8];     // fields 12 ... 51
    char szField52[2];
    char szField53[2];
    char szField54[2];
    char szField55[2];
    char szField56[2];
    char szField57[2];
    char szField58[6];
    char szField59[6];
    char szField60[6];
    char szField61[6];
    char szField62[4];
    CommonTyphoonGroupB aField63[12];    // fields 63 ... 98
    CommonTyphoonGroupB aField99[2];     // fields 99 ... 104
    char aszField105[12][5];             // fields 105 ... 116
    char aszField117[4][5];              // fields 117 ... 120
    char szField121[5];
    char szField122[5];
    CommonTyphoonGroupC aField123[10];   // fields 123 ... 262
};

// The trailer line (30 fields, 165 bytes).
struct CommonTyphoonTrailer {
    char szField1[11];
    char szField2[2];
    char szField3[7];
    char szField4[8];
    char szField5[7];
    char szField6[8];
    char szField7[8];
    char szField8[7];
    char szField9[7];
    char szField10[5];
    char szField11[5];
    char szField12[2];
    char szField13[6];
    char szField14[5];
    char szField15[5];
    char szField16[5];
    char szField17[5];
    char szField18[2];
    char aszField19[12][5];              // fields 19 ... 30
};

struct CommonTyphoonRecord {             // 4349 bytes
    CommonTyphoonEntry entries[4];
    CommonTyphoonTrailer trailer;
};

#pragma pack(pop)

static_assert(sizeof(TyphoonInfoHeader) == 73);
static_assert(offsetof(TyphoonInfoHeader, szField2) == 13);
static_assert(offsetof(TyphoonInfoHeader, szField4) == 24);
static_assert(offsetof(TyphoonInfoHeader, szField7) == 41);
static_assert(offsetof(TyphoonInfoHeader, szField10) == 53);
static_assert(offsetof(TyphoonInfoHeader, szField11) == 66);
static_assert(sizeof(TyphoonMainLine) == 155);
static_assert(offsetof(TyphoonMainLine, szField2) == 5);
static_assert(offsetof(TyphoonMainLine, szField3) == 9);
static_assert(offsetof(TyphoonMainLine, szField9) == 29);
static_assert(offsetof(TyphoonMainLine, szField14) == 60);
static_assert(offsetof(TyphoonMainLine, szField15) == 64);
static_assert(offsetof(TyphoonMainLine, szField17) == 71);
static_assert(offsetof(TyphoonMainLine, szField22) == 91);
static_assert(offsetof(TyphoonMainLine, szField23) == 95);
static_assert(offsetof(TyphoonMainLine, szField24) == 100);
static_assert(offsetof(TyphoonMainLine, szField25) == 104);
static_assert(sizeof(TyphoonWindLine) == 21);
static_assert(offsetof(TyphoonWindLine, szField3) == 8);
static_assert(offsetof(TyphoonWindLine, szField5) == 16);
static_assert(sizeof(TyphoonPositionBlock) == 197);
static_assert(offsetof(TyphoonPositionBlock, wind25) == 155);
static_assert(offsetof(TyphoonPositionBlock, wind15) == 176);
static_assert(sizeof(TyphoonForecastEntry) == 218);
static_assert(offsetof(TyphoonForecastEntry, wind25b) == 197);
static_assert(sizeof(TyphoonInfoRecord) == 4504);
static_assert(offsetof(TyphoonInfoRecord, current) == 73);
static_assert(offsetof(TyphoonInfoRecord, positions) == 270);
static_assert(offsetof(TyphoonInfoRecord, forecasts) == 1452);
static_assert(offsetof(TyphoonInfoRecord, forecasts[12]) == 4068);
static_assert(sizeof(TyphoonTrackPoint) == 28);
static_assert(offsetof(TyphoonTrackPoint, szField2) == 13);
static_assert(offsetof(TyphoonTrackPoint, szField3) == 15);
static_assert(offsetof(TyphoonTrackPoint, szField4) == 20);
static_assert(offsetof(TyphoonTrackPoint, szField5) == 26);

static_assert(sizeof(CommonTyphoonGroupA) == 20);
static_assert(sizeof(CommonTyphoonGroupB) == 12);
static_assert(offsetof(CommonTyphoonGroupB, szField3) == 7);
static_assert(sizeof(CommonTyphoonGroupC) == 54);
static_assert(offsetof(CommonTyphoonGroupC, szField6) == 19);
static_assert(offsetof(CommonTyphoonGroupC, szField14) == 50);
static_assert(sizeof(CommonTyphoonEntry) == 1046);
static_assert(offsetof(CommonTyphoonEntry, szField11) == 42);
static_assert(offsetof(CommonTyphoonEntry, aField12) == 48);
static_assert(offsetof(CommonTyphoonEntry, szField52) == 208);
static_assert(offsetof(CommonTyphoonEntry, szField58) == 220);
static_assert(offsetof(CommonTyphoonEntry, szField62) == 244);
static_assert(offsetof(CommonTyphoonEntry, aField63) == 248);
static_assert(offsetof(CommonTyphoonEntry, aField99) == 392);
static_assert(offsetof(CommonTyphoonEntry, aszField105) == 416);
static_assert(offsetof(CommonTyphoonEntry, aszField117) == 476);
static_assert(offsetof(CommonTyphoonEntry, szField121) == 496);
static_assert(offsetof(CommonTyphoonEntry, szField122) == 501);
static_assert(offsetof(CommonTyphoonEntry, aField123) == 506);
static_assert(sizeof(CommonTyphoonTrailer) == 165);
static_assert(offsetof(CommonTyphoonRecord, entries[1]) == 1046);
static_assert(offsetof(CommonTyphoonRecord, entries[3]) == 3138);
static_assert(offsetof(CommonTyphoonRecord, trailer) == 4184);
static_assert(offsetof(CommonTyphoonRecord, trailer.szField2) == 4195);
static_assert(offsetof(CommonTyphoonRecord, trailer.szField9) == 4242);
static_assert(offsetof(CommonTyphoonRecord, trailer.szField10) == 4249);
static_assert(offsetof(CommonTyphoonRecord, trailer.szField13) == 4261);
static_assert(offsetof(CommonTyphoonRecord, trailer.szField18) == 4287);
static_assert(offsetof(CommonTyphoonRecord, trailer.aszField19) == 4289);
static_assert(sizeof(CommonTyphoonRecord) == 4349);

// The track readers that take no capacity refuse (-4) a count line above
// this: the most the writer's three-digit count field holds. The caller's
// array must still hold as many points as ReadTyphoonInfo returned.
constexpr int TYPHOON_TRACK_MAX_POINTS = 999;

// Files with 12 forecast entries.
WINDTRACKIO_API int WriteTyphoonInfo(const char* pszPath, const TyphoonInfoRecord* pRecord,
                                     int nPoints, const TyphoonTrackPoint* pPoints);
// Returns the point count on the file's count line (>= 0).
WINDTRACKIO_API int ReadTyphoonInfo(const char* pszPath, TyphoonInfoRecord* pRecord);
WINDTRACKIO_API int ReadTyphoonKiseki(const char* pszPath, TyphoonTrackPoint* pPoints);

// Files with 14 forecast entries. When the result is positive and pnOld is
// not null, *pnOld becomes 1 when the issue time lies more than 28799
// seconds before now, else 0; otherwise it is left as it was.
WINDTRACKIO_API int WriteTyphoonInfo5(const char* pszPath, const TyphoonInfoRecord* pRecord,
                                      int nPoints, const TyphoonTrackPoint* pPoints);
WINDTRACKIO_API int ReadTyphoonInfo5(const char* pszPath, TyphoonInfoRecord* pRecord, int* pnOld);
WINDTRACKIO_API int ReadTyphoonKiseki5(const char* pszPath, TyphoonTrackPoint* pPoints);

// Checked track readers: pPoints holds nCapacity points; a count line above
// nCapacity is refused (-4) before any point is stored. A negative
// capacity is -1.
WINDTRACKIO_API int ReadTyphoonKisekiEx(const char* pszPath, TyphoonTrackPoint* pPoints, int nCapacity);
WINDTRACKIO_API int ReadTyphoonKiseki5Ex(const char* pszPath, TyphoonTrackPoint* pPoints, int nCapacity);

// The common typhoon information file; the functions ending in 5 are the
// same as the plain ones.
WINDTRACKIO_API int WriteCommonTyphoonInfo(const char* pszPath, const CommonTyphoonRecord* pRecord);
WINDTRACKIO_API int WriteCommonTyphoonInfo5(const char* pszPath, const CommonTyphoonRecord* pRecord);
WINDTRACKIO_API int ReadCommonTyphoonInfo(const char* pszPath, CommonTyphoonRecord* pRecord);
WINDTRACKIO_API int ReadCommonTyphoonInfo5(const char* pszPath, CommonTyphoonRecord* pRecord);
