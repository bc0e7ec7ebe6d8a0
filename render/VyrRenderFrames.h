#pragma once
// The frame and file exports of the render library: thumbnails, random
// and sequential frames, take positions, default output names, the still
// as an image file, the background movie write and the movie maker.
// Unless stated, each function runs with the library lock held by its
// caller (VyrRender64Exports.cpp); the movie writer is the library's one
// thread and takes the lock only around each frame it renders.

#include <cstdint>
#include <vector>

#include "platform/CString.h"
#include "platform/Clock.h"
#include "render/VyrRender64.h"

class CQvoObject;

int VyrGetQvoThumbnail(VYRQVOHANDLE hQvo, void* pPixels, unsigned int nWidth, unsigned int nHeight, double dScale,
                       bool bEx);
int VyrGetQvoImageRandom(VYRQVOHANDLE hQvo, unsigned int nFrame, unsigned int nTotal, void* pPixels, int32_t nWidth,
                         int32_t nHeight, double dScale, int32_t nFieldOrder, int32_t nFieldSelect, bool bEx);
int VyrGetQvoImageSequential(VYRQVOHANDLE hQvo, unsigned int nFrame, unsigned int nTotal, void* pPixels,
                             int32_t nWidth, int32_t nHeight, double dScale, int32_t nFieldOrder, int32_t nFieldSelect,
                             bool bEx);
int VyrSetQvoImageTake(VYRQVOHANDLE hQvo, unsigned int nIndex, unsigned int nFrame);

// Which name the default path export builds.
enum class EVyrDefaultName { ByKind, Still, Movie };
// 2 also for a null buffer or (ByKind) a null kind.
int VyrGetQvoDefaultPath(VYRQVOHANDLE hQvo, char16_t* pszBuffer, unsigned int nSize, int32_t* pnKind,
                         EVyrDefaultName eName);
// The default name of a loaded caption at a local time.
CString VyrDefaultOutputName(const CQvoObject& qvo, bool bMovie, const SYSTEMTIME& time);

int VyrSaveQvoImageFile(VYRQVOHANDLE hQvo, const char16_t* pszPath);
int VyrSaveQvoMovieFile(VYRQVOHANDLE hQvo, const char16_t* pszPath, unsigned int nFrameCount, void* pEvent);
// Without the library lock for the status: it only reads the movie job.
int VyrCancelQvoMovieFile(VYRQVOHANDLE hQvo);
int VyrGetQvoMovieFileStatus(VYRQVOHANDLE hQvo, int32_t* pnProgress);
int VyrCallQvoMovieFileMaker(VYRQVOHANDLE hQvo, const char16_t* pszOutputPath, unsigned int nLength);

// True while the movie writer runs on the object: it is not freed then.
bool VyrMovieWrites(const CQvoObject* pQvo);

// How the library starts a program: its file and whole argument vector,
// never a shell; 1 started, 0 not. Tests record the calls instead.
using VyrLaunchFn = int (*)(const CString& strProgram, const std::vector<CString>& args);
// The file manager's reveal of a saved still, and the movie maker; null
// gives the real start back.
void VyrSetRevealLauncher(VyrLaunchFn fn);
void VyrSetMovieMakerLauncher(VyrLaunchFn fn);
// "<the library's folder>/VyrMovieMaker64".
CString VyrMovieMakerPath();
