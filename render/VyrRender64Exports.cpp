// The exports of libVyrRender64.so. Each takes the library lock for its
// whole run and catches everything at its entry: no exception reaches a
// host, which gets the export's failure code instead.

#include "render/VyrRender64.h"

#include <mutex>
#include <string>

#include "render/VyrRenderCaptions.h"
#include "render/VyrRenderFrames.h"
#include "render/VyrRenderLibrary.h"

namespace {

// Runs the body of an export: takes the library lock, calls fn with it and returns fn's result, or
// nFailure when anything is thrown. The export picks nFailure from its own codes, so to the host
// an exception looks like an ordinary failure of that call. The lock is handed on by reference for
// FinalizeVyrRender, whose body needs it; the other bodies leave the parameter unnamed.
template <class Fn>
int32_t Guarded(int32_t nFailure, Fn fn)
{
    try {
        // Locking happens inside the try, so an exception from the mutex itself also ends as
        // nFailure and does not cross the C interface.
        std::unique_lock lock(VyrRenderLock());
        return fn(lock);
    } catch (...) {
        return nFailure;
    }
}

// For the two exports that must answer without the lock while a
// sequential read runs: they take the lock themselves otherwise.
template <class Fn>
int32_t Caught(int32_t nFailure, Fn fn)
{
    // Guarded would wait for the lock before the body could look at the sequential flag. A body
    // run from here has to take the lock itself before it touches the caption lists.
    try {
        return fn();
    } catch (...) {
        return nFailure;
    }
}

// A path longer than the system can name is refused before any of it is
// resolved: resolving looks at every prefix of it, so a huge one would
// hold the library lock for minutes. The refusal is logged under the lock.
bool RefusedPath(const char16_t* pszExport, const char16_t* pszPath, const char16_t* pszOther = nullptr)
{
    // An export with one path leaves pszOther null, so VyrPathTooLong must answer false for null.
    // A null pszPath passes as well and is left to the function behind the export.
    if (!VyrPathTooLong(pszPath) && !VyrPathTooLong(pszOther)) return false;
    // The log line is an extra: when building or writing it throws, the refusal still stands and
    // true is returned.
    try {
        std::lock_guard lock(VyrRenderLock());
        // For OpenQvo the line reads "VyrRender::OpenQvo(path longer than the system allows)=2".
        // The 2 is VYR_ERR_ARGUMENT, also for exports that can only return a null handle to the
        // host.
        VyrRenderLibrary().WriteLog(
            (std::u16string(u"VyrRender::") + pszExport + u"(path longer than the system allows)=2").c_str());
    } catch (...) {
    }
    return true;
}

} // namespace

extern "C" {

int32_t InitializeVyrRender(void)
{
    // The open functions call Initialize too when the library has not been started, so a host that
    // skips this export can still open captions.
    return Guarded(VYR_ERR_FAILED, [](auto&) { return VyrRenderLibrary().Initialize(); });
}

int32_t FinalizeVyrRender(void)
{
    // An exception while ending is reported as success, so the host cannot tell it from a normal
    // end.
    return Guarded(VYR_SUCCESS, [](auto& lock) { return VyrRenderLibrary().Finalize(lock); });
}

int32_t SetPlugInType(unsigned int nType)
{
    return Guarded(VYR_ERR_ARGUMENT, [=](auto&) { return VyrRenderLibrary().SetPlugInType(nType); });
}

int32_t GetCaptoDefaultSaveFolder(char16_t* pszBuffer, unsigned int nSize)
{
    return Guarded(VYR_ERR_ARGUMENT,
                   [=](auto&) { return VyrRenderLibrary().GetCaptoDefaultSaveFolder(pszBuffer, nSize); });
}

int32_t GetImageDefaultSaveFolder(char16_t* pszBuffer, unsigned int nSize)
{
    return Guarded(VYR_ERR_ARGUMENT,
                   [=](auto&) { return VyrRenderLibrary().GetImageDefaultSaveFolder(pszBuffer, nSize); });
}

int32_t GetCaptoEditorBackgroundImagePath(char16_t* pszBuffer, unsigned int nSize)
{
    return Guarded(VYR_ERR_ARGUMENT,
                   [=](auto&) { return VyrRenderLibrary().GetCaptoEditorBackgroundImagePath(pszBuffer, nSize); });
}

int32_t GetCaptoEditorName(char16_t* pszBuffer, unsigned int nSize)
{
    return Guarded(VYR_ERR_FAILED, [=](auto&) { return VyrRenderLibrary().GetCaptoEditorName(pszBuffer, nSize); });
}

int32_t GetCaptoEditorPath(char16_t* pszBuffer, unsigned int nSize)
{
    return Guarded(VYR_ERR_ARGUMENT, [=](auto&) { return VyrRenderLibrary().GetCaptoEditorPath(pszBuffer, nSize); });
}

int32_t CallCaptoEditor(const char16_t* pszQvoPath)
{
    // The length test stands before Guarded because it takes the lock on its own to log. A refused
    // path answers 2, an exception in the call itself 11.
    if (RefusedPath(u"CallCaptoEditor", pszQvoPath)) return VYR_ERR_ARGUMENT;
    return Guarded(VYR_ERR_START_PROGRAM, [=](auto&) { return VyrRenderLibrary().CallCaptoEditor(pszQvoPath); });
}

void InitLog(const char16_t* pszName, int32_t nDays)
{
    // Guarded needs a body that returns a code; here it is dropped, so the host gets no sign of a
    // failure.
    Guarded(VYR_SUCCESS, [=](auto&) {
        VyrRenderLibrary().InitLog(pszName, nDays);
        return VYR_SUCCESS;
    });
}

void WriteLog(const char16_t* pszText)
{
    Guarded(VYR_SUCCESS, [=](auto&) {
        VyrRenderLibrary().WriteLog(pszText);
        return VYR_SUCCESS;
    });
}

int32_t MakeNewQvo(const char16_t* pszPath, unsigned int nFormat)
{
    if (RefusedPath(u"MakeNewQvo", pszPath)) return VYR_ERR_ARGUMENT;
    return Guarded(VYR_ERR_WRITE_NEW, [=](auto&) { return VyrMakeNewQvo(pszPath, nFormat); });
}

VYRQVOHANDLE OpenQvo(const char16_t* pszPath, int32_t nLock)
{
    // A handle export has no room for a code: a refused path, a failed open and an exception all
    // come back as null, and the log has to tell them apart.
    if (RefusedPath(u"OpenQvo", pszPath)) return nullptr;
    // Guarded returns int32_t, which cannot carry a pointer, so the handle exports repeat its lock
    // and its catch-all here.
    try {
        std::lock_guard lock(VyrRenderLock());
        return VyrOpenQvo(pszPath, nLock);
    } catch (...) {
        return nullptr;
    }
}

VYRQVOHANDLE OpenQvoEx(const char16_t* pszPath, int32_t nLock, int32_t nRate, int32_t nFieldMode)
{
    if (RefusedPath(u"OpenQvoEx", pszPath)) return nullptr;
    try {
        std::lock_guard lock(VyrRenderLock());
        return VyrOpenQvoEx(pszPath, nLock, nRate, nFieldMode);
    } catch (...) {
        return nullptr;
    }
}

int32_t CloseQvo(VYRQVOHANDLE hQvo)
{
    // An exception gives the same 1 as a handle that is not open.
    return Guarded(VYR_ERR_HANDLE, [=](auto&) { return VyrCloseQvo(hQvo); });
}

int32_t CheckQvo(VYRQVOHANDLE hQvo)
{
    // VyrCheckQvo locks for itself, and only when no sequential read is flagged.
    return Caught(VYR_ERR_FAILED, [=] { return VyrCheckQvo(hQvo); });
}

int32_t RenewQvo(VYRQVOHANDLE hQvo)
{
    return Guarded(VYR_ERR_FAILED, [=](auto&) { return VyrRenewQvo(hQvo); });
}

int32_t LockQvo(VYRQVOHANDLE hQvo)
{
    // As with CheckQvo the lock is taken inside. An exception reads as 5, the same as a caption
    // file that cannot be opened for the lock.
    return Caught(VYR_ERR_LOCK_OPEN, [=] { return VyrLockQvo(hQvo); });
}

int32_t UnlockQvo(VYRQVOHANDLE hQvo)
{
    // Unlike LockQvo this goes through Guarded, so it waits until a running call gives the lock
    // back.
    return Guarded(VYR_ERR_FAILED, [=](auto&) { return VyrUnlockQvo(hQvo); });
}

int32_t GetQvoInfo(VYRQVOHANDLE hQvo, VYR_QVO_INFO* pInfo)
{
    return Guarded(VYR_ERR_NOT_LOADED, [=](auto&) { return VyrGetQvoInfo(hQvo, pInfo); });
}

int32_t GetQvoThumbnail(VYRQVOHANDLE hQvo, void* pPixels, unsigned int nWidth, unsigned int nHeight)
{
    // Both thumbnail exports share one function; the final false marks the plain form, which has
    // no scale to give and passes 0.
    return Guarded(VYR_ERR_NO_PICTURE,
                   [=](auto&) { return VyrGetQvoThumbnail(hQvo, pPixels, nWidth, nHeight, 0, false); });
}

int32_t GetQvoThumbnailEx(VYRQVOHANDLE hQvo, void* pPixels, unsigned int nWidth, unsigned int nHeight, double dScale)
{
    return Guarded(VYR_ERR_NO_PICTURE,
                   [=](auto&) { return VyrGetQvoThumbnail(hQvo, pPixels, nWidth, nHeight, dScale, true); });
}

int32_t GetQvoImageRandom(VYRQVOHANDLE hQvo, unsigned int nFrame, unsigned int nTotal, void* pPixels, int32_t nWidth,
                          int32_t nHeight)
{
    // The plain form passes zeros for the scale and the two field arguments, with false to say
    // that the host gave none of them.
    return Guarded(VYR_ERR_NO_PICTURE, [=](auto&) {
        return VyrGetQvoImageRandom(hQvo, nFrame, nTotal, pPixels, nWidth, nHeight, 0, 0, 0, false);
    });
}

int32_t GetQvoImageRandomEx(VYRQVOHANDLE hQvo, unsigned int nFrame, unsigned int nTotal, void* pPixels,
                            int32_t nWidth, int32_t nHeight, double dScale, int32_t nFieldOrder, int32_t nFieldSelect)
{
    return Guarded(VYR_ERR_NO_PICTURE, [=](auto&) {
        return VyrGetQvoImageRandom(hQvo, nFrame, nTotal, pPixels, nWidth, nHeight, dScale, nFieldOrder, nFieldSelect,
                                    true);
    });
}

int32_t GetQvoImageSequential(VYRQVOHANDLE hQvo, unsigned int nFrame, unsigned int nTotal, void* pPixels,
                              int32_t nWidth, int32_t nHeight)
{
    // The lock is held for the whole read, so other exports wait for it, apart from CheckQvo and
    // LockQvo when they find the sequential flag set.
    return Guarded(VYR_ERR_NO_PICTURE, [=](auto&) {
        return VyrGetQvoImageSequential(hQvo, nFrame, nTotal, pPixels, nWidth, nHeight, 0, 0, 0, false);
    });
}

int32_t GetQvoImageSequentialEx(VYRQVOHANDLE hQvo, unsigned int nFrame, unsigned int nTotal, void* pPixels,
                                int32_t nWidth, int32_t nHeight, double dScale, int32_t nFieldOrder,
                                int32_t nFieldSelect)
{
    return Guarded(VYR_ERR_NO_PICTURE, [=](auto&) {
        return VyrGetQvoImageSequential(hQvo, nFrame, nTotal, pPixels, nWidth, nHeight, dScale, nFieldOrder,
                                        nFieldSelect, true);
    });
}

int32_t SetQvoImageTake(VYRQVOHANDLE hQvo, unsigned int nIndex, unsigned int nFrame)
{
    return Guarded(VYR_ERR_NOT_LOADED, [=](auto&) { return VyrSetQvoImageTake(hQvo, nIndex, nFrame); });
}

int32_t GetQvoDefaultFilePath(VYRQVOHANDLE hQvo, char16_t* pszBuffer, unsigned int nSize, int32_t* pnKind)
{
    // One function serves the three default-path exports and the enum value picks the name. Only
    // this export has a kind to return; the other two pass null for pnKind, which
    // VyrGetQvoDefaultPath must therefore accept.
    return Guarded(VYR_ERR_ARGUMENT, [=](auto&) {
        return VyrGetQvoDefaultPath(hQvo, pszBuffer, nSize, pnKind, EVyrDefaultName::ByKind);
    });
}

int32_t GetQvoDefaultImageFilePath(VYRQVOHANDLE hQvo, char16_t* pszBuffer, unsigned int nSize)
{
    return Guarded(VYR_ERR_ARGUMENT, [=](auto&) {
        return VyrGetQvoDefaultPath(hQvo, pszBuffer, nSize, nullptr, EVyrDefaultName::Still);
    });
}

int32_t GetQvoDefaultMovieFilePath(VYRQVOHANDLE hQvo, char16_t* pszBuffer, unsigned int nSize)
{
    return Guarded(VYR_ERR_ARGUMENT, [=](auto&) {
        return VyrGetQvoDefaultPath(hQvo, pszBuffer, nSize, nullptr, EVyrDefaultName::Movie);
    });
}

int32_t SaveQvoImageFile(VYRQVOHANDLE hQvo, const char16_t* pszPath)
{
    if (RefusedPath(u"SaveQvoImageFile", pszPath)) return VYR_ERR_ARGUMENT;
    return Guarded(VYR_ERR_SAVE, [=](auto&) { return VyrSaveQvoImageFile(hQvo, pszPath); });
}

int32_t SaveQvoMovieFile(VYRQVOHANDLE hQvo, const char16_t* pszPath, unsigned int nFrameCount, void* pEvent)
{
    if (RefusedPath(u"SaveQvoMovieFile", pszPath)) return VYR_ERR_ARGUMENT;
    // pEvent is handed on as it came. The write can go on after this call has returned and
    // released the lock.
    return Guarded(VYR_ERR_FAILED, [=](auto&) { return VyrSaveQvoMovieFile(hQvo, pszPath, nFrameCount, pEvent); });
}

int32_t CancelQvoMovieFile(VYRQVOHANDLE hQvo)
{
    return Guarded(VYR_ERR_HANDLE, [=](auto&) { return VyrCancelQvoMovieFile(hQvo); });
}

int32_t GetQvoMovieFileStatus(VYRQVOHANDLE hQvo, int32_t* pnProgress)
{
    return Guarded(VYR_ERR_HANDLE, [=](auto&) { return VyrGetQvoMovieFileStatus(hQvo, pnProgress); });
}

int32_t CallQvoMovieFileMaker(VYRQVOHANDLE hQvo, const char16_t* pszOutputPath, unsigned int nLength)
{
    if (RefusedPath(u"CallQvoMovieFileMaker", pszOutputPath)) return VYR_ERR_ARGUMENT;
    return Guarded(VYR_ERR_START_PROGRAM,
                   [=](auto&) { return VyrCallQvoMovieFileMaker(hQvo, pszOutputPath, nLength); });
}

int32_t CopyQvoData(const char16_t* pszSource, const char16_t* pszFolder, char16_t* pszResult, unsigned int nSize)
{
    // Either path being too long refuses the call before the lock is taken for the copy.
    if (RefusedPath(u"CopyQvoData", pszSource, pszFolder)) return VYR_ERR_ARGUMENT;
    return Guarded(VYR_ERR_FAILED, [=](auto&) { return VyrCopyQvoData(pszSource, pszFolder, pszResult, nSize); });
}

int32_t GetOAQvoPath(char16_t* pszBuffer, unsigned int nSize)
{
    return Guarded(VYR_ERR_FAILED, [=](auto&) { return VyrGetOAQvoPath(pszBuffer, nSize); });
}

int32_t ChangeOAQvo(void)
{
    return Guarded(VYR_ERR_FAILED, [](auto&) { return VyrChangeOAQvo(); });
}

VYRQVOHANDLE OpenZip(const char16_t* pszPath)
{
    if (RefusedPath(u"OpenZip", pszPath)) return nullptr;
    try {
        std::lock_guard lock(VyrRenderLock());
        return VyrOpenZip(pszPath);
    } catch (...) {
        return nullptr;
    }
}

int32_t CloseZip(VYRQVOHANDLE hQvo)
{
    return Guarded(VYR_ERR_HANDLE, [=](auto&) { return VyrCloseZip(hQvo); });
}

int32_t ChangeText(VYRQVOHANDLE hQvo, const char16_t* pszTag, const char16_t* pszText)
{
    // Tag and text are not paths, so no length test comes first.
    return Guarded(VYR_ERR_FAILED, [=](auto&) { return VyrChangeText(hQvo, pszTag, pszText); });
}

int32_t StandbyZip(VYRQVOHANDLE hQvo, int32_t nRate, int32_t nFieldMode)
{
    // An exception gives 3, the same answer as for a caption that is not a package.
    return Guarded(VYR_ERR_FAILED, [=](auto&) { return VyrStandbyZip(hQvo, nRate, nFieldMode); });
}

} // extern "C"
