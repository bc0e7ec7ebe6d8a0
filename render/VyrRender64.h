#ifndef VYRRENDER64_H
#define VYRRENDER64_H
/* The render library's plain C interface, for C and C++ hosts that load
 * libVyrRender64.so by path and bind its functions by name (dlsym).
 *
 * Texts are UTF-16 (char16_t), zero-terminated; a buffer's size counts
 * UTF-16 units and must hold the text and its terminating zero. A handle
 * is an opaque pointer the library made; the host never frees it. Results
 * are the codes below. No exception leaves a function: each one catches
 * everything at its entry and returns its failure code.
 *
 * The Windows form bound the functions by fixed ordinals; ELF binds by
 * name only, and the library exports these names and nothing else:
 *
 *   1 InitializeVyrRender                22 SetPlugInType
 *   2 FinalizeVyrRender                  23 GetOAQvoPath
 *   3 GetCaptoDefaultSaveFolder          24 ChangeOAQvo
 *   4 GetCaptoEditorBackgroundImagePath  25 OpenQvoEx
 *   5 GetCaptoEditorName                 26 GetQvoThumbnailEx
 *   6 GetCaptoEditorPath                 27 GetQvoImageRandomEx
 *   7 CallCaptoEditor                    28 GetQvoImageSequentialEx
 *   8 MakeNewQvo                         29 GetImageDefaultSaveFolder
 *   9 OpenQvo                            30 SetQvoImageTake
 *  10 CloseQvo                           31 GetQvoDefaultFilePath
 *  11 CheckQvo                           32 GetQvoDefaultImageFilePath
 *  12 RenewQvo                           33 GetQvoDefaultMovieFilePath
 *  13 LockQvo                            34 SaveQvoImageFile
 *  14 UnlockQvo                          35 SaveQvoMovieFile
 *  15 GetQvoInfo                         36 CancelQvoMovieFile
 *  16 GetQvoThumbnail                    37 GetQvoMovieFileStatus
 *  17 GetQvoImageRandom                  38 CallQvoMovieFileMaker
 *  18 GetQvoImageSequential              39 OpenZip
 *  19 InitLog                            40 CloseZip
 *  20 WriteLog                           41 ChangeText
 *  21 CopyQvoData                        42 StandbyZip
 *
 * Pictures are width x height 32-bit pixels, top row first, bytes blue,
 * green, red, alpha (the key) in memory; the host's buffer holds at least
 * width x height x 4 bytes.
 */

#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
#else
#include <stddef.h>
#include <stdint.h>
#include <uchar.h>
#endif

#if defined(VYRRENDER64_BUILD)
#define VYRRENDER_API __attribute__((visibility("default")))
#else
#define VYRRENDER_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef void* VYRQVOHANDLE;

/* Result codes, shared by every function that returns no handle. */
enum {
    VYR_SUCCESS = 0,
    VYR_ERR_HANDLE = 1,          /* null handle; not the movie job's handle */
    VYR_ERR_ARGUMENT = 2,        /* null or too small buffer, value out of range */
    VYR_ERR_FAILED = 3,          /* the start or the operation failed */
    VYR_ERR_NOT_FOUND = 4,       /* a file does not exist */
    VYR_ERR_LOCK_OPEN = 5,       /* the caption file cannot be opened for the lock */
    VYR_ERR_READ = 6,            /* the draw file cannot be read */
    VYR_ERR_NO_PICTURE = 7,      /* no picture can be made of the caption */
    VYR_ERR_NOT_LOADED = 8,      /* no caption is loaded */
    VYR_ERR_EXISTS = 9,          /* the file to create exists already */
    VYR_ERR_WRITE_NEW = 10,      /* the new file cannot be written */
    VYR_ERR_START_PROGRAM = 11,  /* a program cannot be started */
    VYR_ERR_ITEM_RECORD = 13,    /* the scene-store item's record cannot be read */
    VYR_ERR_NOT_FOLDER = 14,     /* not a folder; the 3D scene file is missing */
    VYR_ERR_EFFECT_DATA = 16,    /* an effect data file cannot be read */
    VYR_ERR_NO_MAIN_WINDOW = 32, /* the main program's window is not found */
    VYR_ERR_MAIN_REFUSED = 33,   /* the main program cannot give the caption */
    VYR_ERR_SAVE = 34,           /* writing the picture or the movie failed */
    VYR_ERR_CANCELLED = 35,      /* the movie write was cancelled */
    VYR_CHANGED = 0x8001         /* the file changed; the movie write runs */
};

/* Host kinds of SetPlugInType. */
enum {
    VYR_PLUGIN_EDIUS = 0,
    VYR_PLUGIN_AVID = 1,
    VYR_PLUGIN_PREMIERE = 2,
    VYR_PLUGIN_CAPTO = 3
};

/* The caption's description, 272 bytes. The in and out lengths count
 * frames at the rate given at open (1/60 s units for rate 0). */
typedef struct VYR_QVO_INFO {
    char16_t szTitle[128];
    int32_t nWidth;
    int32_t nHeight;
    int32_t nInLength;
    int32_t nOutLength;
} VYR_QVO_INFO;

#ifdef __cplusplus
static_assert(sizeof(VYR_QVO_INFO) == 272, "VYR_QVO_INFO is 272 bytes");
static_assert(offsetof(VYR_QVO_INFO, nWidth) == 256, "width at 256");
static_assert(offsetof(VYR_QVO_INFO, nHeight) == 260, "height at 260");
static_assert(offsetof(VYR_QVO_INFO, nInLength) == 264, "in length at 264");
static_assert(offsetof(VYR_QVO_INFO, nOutLength) == 268, "out length at 268");
#else
_Static_assert(sizeof(VYR_QVO_INFO) == 272, "VYR_QVO_INFO is 272 bytes");
_Static_assert(offsetof(VYR_QVO_INFO, nWidth) == 256, "width at 256");
_Static_assert(offsetof(VYR_QVO_INFO, nOutLength) == 268, "out length at 268");
#endif

/* The library: start, end, host kind, settings, the caption editor, log. */
VYRRENDER_API int32_t InitializeVyrRender(void);
VYRRENDER_API int32_t FinalizeVyrRender(void);
VYRRENDER_API int32_t SetPlugInType(unsigned int nType);
VYRRENDER_API int32_t GetCaptoDefaultSaveFolder(char16_t* pszBuffer, unsigned int nSize);
VYRRENDER_API int32_t GetImageDefaultSaveFolder(char16_t* pszBuffer, unsigned int nSize);
VYRRENDER_API int32_t GetCaptoEditorBackgroundImagePath(char16_t* pszBuffer, unsigned int nSize);
VYRRENDER_API int32_t GetCaptoEditorName(char16_t* pszBuffer, unsigned int nSize);
VYRRENDER_API int32_t GetCaptoEditorPath(char16_t* pszBuffer, unsigned int nSize);
VYRRENDER_API int32_t CallCaptoEditor(const char16_t* pszQvoPath);
/* pszName: 1 to 64 letters, digits, "_" or "-" give hourly log files of
 * that name; any other name writes to the debugger output. */
VYRRENDER_API void InitLog(const char16_t* pszName, int32_t nDays);
VYRRENDER_API void WriteLog(const char16_t* pszText);

/* Caption handles. A value the library does not hold (never opened, or
 * closed and since freed) answers 1 wherever a handle is taken; CloseQvo
 * takes only an open handle, so a second close answers 1. */
VYRRENDER_API int32_t MakeNewQvo(const char16_t* pszPath, unsigned int nFormat);
VYRRENDER_API VYRQVOHANDLE OpenQvo(const char16_t* pszPath, int32_t nLock);
VYRRENDER_API VYRQVOHANDLE OpenQvoEx(const char16_t* pszPath, int32_t nLock, int32_t nRate, int32_t nFieldMode);
VYRRENDER_API int32_t CloseQvo(VYRQVOHANDLE hQvo);
VYRRENDER_API int32_t CheckQvo(VYRQVOHANDLE hQvo);
VYRRENDER_API int32_t RenewQvo(VYRQVOHANDLE hQvo);
VYRRENDER_API int32_t LockQvo(VYRQVOHANDLE hQvo);
VYRRENDER_API int32_t UnlockQvo(VYRQVOHANDLE hQvo);
VYRRENDER_API int32_t GetQvoInfo(VYRQVOHANDLE hQvo, VYR_QVO_INFO* pInfo);

/* Frames and files. */
VYRRENDER_API int32_t GetQvoThumbnail(VYRQVOHANDLE hQvo, void* pPixels, unsigned int nWidth, unsigned int nHeight);
VYRRENDER_API int32_t GetQvoThumbnailEx(VYRQVOHANDLE hQvo, void* pPixels, unsigned int nWidth, unsigned int nHeight,
                                        double dScale);
VYRRENDER_API int32_t GetQvoImageRandom(VYRQVOHANDLE hQvo, unsigned int nFrame, unsigned int nTotal, void* pPixels,
                                        int32_t nWidth, int32_t nHeight);
VYRRENDER_API int32_t GetQvoImageRandomEx(VYRQVOHANDLE hQvo, unsigned int nFrame, unsigned int nTotal, void* pPixels,
                                          int32_t nWidth, int32_t nHeight, double dScale, int32_t nFieldOrder,
                                          int32_t nFieldSelect);
VYRRENDER_API int32_t GetQvoImageSequential(VYRQVOHANDLE hQvo, unsigned int nFrame, unsigned int nTotal,
                                            void* pPixels, int32_t nWidth, int32_t nHeight);
VYRRENDER_API int32_t GetQvoImageSequentialEx(VYRQVOHANDLE hQvo, unsigned int nFrame, unsigned int nTotal,
                                              void* pPixels, int32_t nWidth, int32_t nHeight, double dScale,
                                              int32_t nFieldOrder, int32_t nFieldSelect);
VYRRENDER_API int32_t SetQvoImageTake(VYRQVOHANDLE hQvo, unsigned int nIndex, unsigned int nFrame);
VYRRENDER_API int32_t GetQvoDefaultFilePath(VYRQVOHANDLE hQvo, char16_t* pszBuffer, unsigned int nSize,
                                            int32_t* pnKind);
VYRRENDER_API int32_t GetQvoDefaultImageFilePath(VYRQVOHANDLE hQvo, char16_t* pszBuffer, unsigned int nSize);
VYRRENDER_API int32_t GetQvoDefaultMovieFilePath(VYRQVOHANDLE hQvo, char16_t* pszBuffer, unsigned int nSize);
VYRRENDER_API int32_t SaveQvoImageFile(VYRQVOHANDLE hQvo, const char16_t* pszPath);
/* pEvent: null, or a CKwNamedEvent (platform/NamedSync.h) of the calling
 * process, set when the write has ended; it must outlive the write. */
VYRRENDER_API int32_t SaveQvoMovieFile(VYRQVOHANDLE hQvo, const char16_t* pszPath, unsigned int nFrameCount,
                                       void* pEvent);
VYRRENDER_API int32_t CancelQvoMovieFile(VYRQVOHANDLE hQvo);
VYRRENDER_API int32_t GetQvoMovieFileStatus(VYRQVOHANDLE hQvo, int32_t* pnProgress);
VYRRENDER_API int32_t CallQvoMovieFileMaker(VYRQVOHANDLE hQvo, const char16_t* pszOutputPath, unsigned int nLength);

/* Copies, the caption on air, packages. A null result buffer answers 2.
 * The main program is given 10 s to answer; no answer is 3. No package
 * can be opened: OpenZip answers null; for a caption's handle CloseZip
 * answers 1 and StandbyZip 3, and the caption stays as it was. */
VYRRENDER_API int32_t CopyQvoData(const char16_t* pszSource, const char16_t* pszFolder, char16_t* pszResult,
                                  unsigned int nSize);
VYRRENDER_API int32_t GetOAQvoPath(char16_t* pszBuffer, unsigned int nSize);
VYRRENDER_API int32_t ChangeOAQvo(void);
VYRRENDER_API VYRQVOHANDLE OpenZip(const char16_t* pszPath);
VYRRENDER_API int32_t CloseZip(VYRQVOHANDLE hQvo);
VYRRENDER_API int32_t ChangeText(VYRQVOHANDLE hQvo, const char16_t* pszTag, const char16_t* pszText);
VYRRENDER_API int32_t StandbyZip(VYRQVOHANDLE hQvo, int32_t nRate, int32_t nFieldMode);

#ifdef __cplusplus
}
#endif

#endif
