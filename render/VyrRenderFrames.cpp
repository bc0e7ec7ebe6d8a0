/*
 * Draws captions into the caller's pixel buffers, saves them as stills, and writes them as movies
 * on a background thread. Movies go through the library's single job record: VyrSaveQvoMovieFile
 * fills it and starts MovieWriter, the status and cancel calls read or mark it, and a new write is
 * refused until its status has left MOVIE_RUNNING. The exports count on their caller holding the
 * library lock, while the writer takes that lock itself for short steps, so other calls get their
 * turn between two frames. Calls log their arguments on entry in debug mode, and their result in
 * debug mode or on failure.
 */
#include "render/VyrRenderFrames.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "platform/DebugOutput.h"
#include "platform/Format.h"
#include "platform/NamedSync.h"
#include "platform/Process.h"
#include "platform/SafeWrite.h"
#include "platform/Sanitizers.h"
#include "platform/ShellFiles.h"
#include "platform/ThreadName.h"
#include "platform/WinPath.h"
#include "raster/ImgFile.h"
#include "render/QvoObject.h"
#include "render/VyrRenderCaptions.h"
#include "render/VyrRenderLibrary.h"
#include "render/VyrRenderLog.h"
#include "render/VyrRenderSettings.h"
#include "system/output/MovieHostUse.h"
#include "system/output/QtHostClient.h"

namespace {

// The job's status while its writer runs. The writer ends with 0 for a finished movie, 34 for a
// failure or 35 for a cancel, and VyrGetQvoMovieFileStatus hands these values to the caller as
// they are.
constexpr int64_t MOVIE_RUNNING = 0x8001;
// Frames and totals past this are taken as it: doubled in field mode they
// still fit an int.
constexpr unsigned int kMaxFrame = 0x3FFFFFFF;
// "rle ": QuickTime Animation, which keeps the key.
constexpr DWORD kCodecRle = 0x726C6520;
constexpr char16_t kDesktopOpener[] = u"/usr/bin/xdg-open";

unsigned long long Hex(const void* p) { return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)); }

// Cuts before the cast, so a huge unsigned value can't turn negative: 0xFFFFFFFF becomes
// 0x3FFFFFFF, and twice that is 0x7FFFFFFE, still an int.
int Frame(unsigned int n) { return static_cast<int>(std::min(n, kMaxFrame)); }

// Outside programs the library starts run with bounds on what they may
// take: the movie maker writes whole movies, a file manager only reads.
int StartBounded(const CString& strProgram, const std::vector<CString>& args, uint64_t cbMaxFile)
{
    KW_STARTUPINFO startup;
    startup.cbMaxFileSize = cbMaxFile;
    // An instrumented program cannot start under an address-space cap.
    startup.cbMaxMemory = kw::kAddressSanitizer ? 0 : uint64_t(16) << 30;
    CKwProcess process;
    return process.CreateProcess(strProgram, args, &startup) ? 1 : 0;
}
int StartReveal(const CString& strProgram, const std::vector<CString>& args)
{
    return StartBounded(strProgram, args, uint64_t(1) << 30);
}
int StartMovieMaker(const CString& strProgram, const std::vector<CString>& args)
{
    return StartBounded(strProgram, args, uint64_t(256) << 30);
}
// Both launchers can be exchanged through the setters below. They are never null, since a null
// passed to a setter brings the built-in function back, so the callers call them without a test.
VyrLaunchFn s_pfnReveal = &StartReveal;
VyrLaunchFn s_pfnMovieMaker = &StartMovieMaker;

// The sequential export's running statistics, never reset.
int64_t s_nSequentialMs = 0;
// Counts the calls of the plain sequential export that got as far as drawing. It is raised before
// the average is worked out, so that division never meets a 0.
int64_t s_nSequentialCount = 0;

// One renderer serves both the frame exports and the movie writer, which is why the writer takes
// the library lock around each GetImage.
CMainRender& Render() { return VyrRenderLibrary().m_mainRender; }

// A failure is logged even outside debug mode; a success needs debug mode.
void ResultLine(int nResult, const CString& strCall)
{
    if (nResult != 0 || VyrRenderLibrary().m_bDebug) WriteLogFormat(u"%s=%d", strCall.GetString(), nResult);
}

void EntryLine(const CString& strCall)
{
    if (VyrRenderLibrary().m_bDebug) WriteLogLine(strCall.GetString());
}

// 0, 1 or 2 before a frame request: the object, or the answer.
int CheckFrameRequest(VYRQVOHANDLE hQvo, void* pPixels, CQvoObject*& pQvo)
{
    // The handle is judged before the buffer, so a call with both null answers 1, not 2. pQvo may
    // be used as soon as the answer is 0.
    if (hQvo == nullptr) return 1;
    pQvo = VyrFindQvo(hQvo);
    if (pQvo == nullptr) return 1;
    if (pPixels == nullptr) return 2;
    return 0;
}

// Body of the writer thread, started with the job's fields already filled in. It draws under the
// library lock, passes each frame to the movie host outside it, and reports through nProgress,
// nStatus and the optional event.
void MovieWriter(CVyrMovieJob* pJob)
{
    KwNameThisThread("VyrMovieWriter");
    std::recursive_mutex& cs = VyrRenderLock();
    // A plain pointer, used until the last frame is drawn: the object has to live until the status
    // leaves MOVIE_RUNNING. VyrMovieWrites answers whether an object is in such use.
    CQvoObject* pQvo = pJob->pHandle;
    int w = 0, h = 0, nFieldMode = 0;
    {
        // Size and field mode are read once and hold for the whole movie. The frame buffer and the
        // host's movie are both laid out for this size, so a later change to the caption must not
        // reach them.
        std::lock_guard lock(cs);
        w = pQvo->m_info.nWidth;
        h = pQvo->m_info.nHeight;
        nFieldMode = pQvo->m_nFieldMode;
    }
    const int nFrames = pJob->nFrameCount;
    int64_t nStatus = 0;
    {
        // The movie is written beside its target under a name of its own
        // and renamed over it only once the host has closed it whole: a
        // kill, a full disk or a cancel leaves the older movie, and two
        // writers of one name never write into one file.
        kw::CTempBeside temp;
        // The host is started under the library lock: its start forks this
        // process, and until the child runs the host program it holds every
        // file this process had open, with the share modes they were opened
        // with. An export that had just written a caption (a new caption,
        // a still) and closed it would otherwise find it held by that child
        // and fail to open it.
        std::unique_ptr<CQtHostClient> pClient;
        {
            // The lock covers the start of the host alone; opening, writing and closing the movie
            // run without it and don't hold up other calls.
            std::lock_guard lock(cs);
            pClient = std::make_unique<CQtHostClient>();
        }
        CQtHostClient& client = *pClient;
        // Paired with ReleaseMovieHost at the end of this function, which the failing paths reach
        // as well; an early return added in between would leave the use counted.
        AddMovieHostUse();
        const bool bSize = w > 0 && h > 0 && w <= CMainRender::kMaxSide && h <= CMainRender::kMaxSide;
        // A killed write's temporary (up to gigabytes) would otherwise stay
        // until its own name is written again, and the default names carry
        // the time: each write clears its folder's abandoned movies.
        if (bSize) kw::RemoveAbandonedTempFilesOfKind(pJob->strPath);
        // With a bad size no temporary is created at all, and when creating one fails there is
        // nothing to discard; both cases end as 34.
        if (!bSize || kw::CreateTempBeside(pJob->strPath, temp) != CFileException::none) {
            nStatus = 34;
        } else {
            // The host is the temporary's one writer; the claim stays held.
            temp.m_file.Abort();
            if (client.OpenWrite(CString(temp.GetTempPath()), w, h, nFrames, nFieldMode == 0 ? 1 : 0, kCodecRle,
                                 512) <= 0) {
                nStatus = 34;
            } else {
                // One buffer serves all frames: GetImage fills it, WriteFrame sends it, and the
                // next round draws into it again.
                CKWFrameBuffer frame(w, h, 1);
                for (int i = 0; i < nFrames; ++i) {
                    // Looked at once per frame, so a cancel takes effect after the frame in hand,
                    // not in the middle of it.
                    if (pJob->nCancel != 0) {
                        // The 35 survives a failing close below, which puts 34 only in place of a
                        // 0. Being non-zero, it also keeps the movie from being committed.
                        nStatus = 35;
                        break;
                    }
                    {
                        // Held for one frame at a time. Holding it across the loop would block
                        // every export that needs the lock until the movie is done.
                        std::lock_guard lock(cs);
                        // The same arguments as the plain sequential export: scale 0, the
                        // caption's field mode, no field selection, and 1 as the last one.
                        Render().GetImage(pQvo, i, nFrames, frame.GetBufferDWord(), w, h, 0, nFieldMode, 0, 1);
                    }
                    if (client.WriteFrame(frame.GetBufferByte()) <= 0) {
                        nStatus = 34;
                        break;
                    }
                    // Counts frames the host has accepted, not the index: it is 1 after frame 0
                    // and reaches nFrames after the last.
                    pJob->nProgress = i + 1;
                }
                // The host answers its close only once the file is whole.
                if (client.Close() <= 0 && nStatus == 0) nStatus = 34;
            }
            // Reached with 0 only when each frame was written and the host closed the file. A
            // failing rename turns the result into 34, so the next line still removes the
            // temporary.
            if (nStatus == 0 && kw::CommitTempFile(temp) != CFileException::none) nStatus = 34;
            if (nStatus != 0) kw::DiscardTempFile(temp);
        }
    }
    // Stands after the inner block on purpose: the block's end has by then destroyed the client,
    // so the use is given back only when this writer no longer has one.
    ReleaseMovieHost();
    void* pEvent = pJob->pEvent;
    // Stored after the commit or discard, so a caller that reads 0 finds the movie under its final
    // name. From here on the thread must not take the library lock: VyrSaveQvoMovieFile joins it
    // while its own caller holds that lock, and both would wait for ever.
    pJob->nStatus = nStatus;
    // Signalled after the status is stored, so whoever wakes up reads the final value and not
    // MOVIE_RUNNING. The event has to stay valid until then.
    if (pEvent != nullptr) static_cast<CKwNamedEvent*>(pEvent)->SetEvent();
}

// The title's characters that cannot stand in a file name, and theirs.
char16_t FileNameChar(char16_t ch)
{
    switch (ch) {
    // Each forbidden character gets a look-alike that file names accept, mostly its full-width
    // form; the backslash becomes the full-width yen sign and the quote a right curly one. The
    // length stays the same.
    case u'\\': return u'\uFFE5';
    case u'/': return u'\uFF0F';
    case u':': return u'\uFF1A';
    case u',': return u'\uFF0C';
    case u';': return u'\uFF1B';
    case u'*': return u'\uFF0A';
    case u'?': return u'\uFF1F';
    case u'"': return u'\u201D';
    case u'<': return u'\uFF1C';
    case u'>': return u'\uFF1E';
    case u'|': return u'\uFF5C';
    case u'\t': return u' ';
    default: return ch;
    }
}

// A still or movie must never replace a caption the library has open:
// its own path, one of its files, or a file one of its items names.
bool IsOpenCaptionFile(const CQvoObject& qvo, const char16_t* pszPath)
{
    const CString strTarget(pszPath);
    // The caption itself is tested apart from the open list, because VyrFindQvo also finds closed
    // captions and packages, which that list need not hold.
    if (VyrIsCaptionFile(qvo.m_strPath, strTarget) || VyrIsItemFile(qvo.m_itemFiles, strTarget)) return true;
    for (const CQvoObject* pOpen : VyrRenderLibrary().m_arrOpen)
        if (pOpen != &qvo && (VyrIsCaptionFile(pOpen->m_strPath, strTarget) || VyrIsItemFile(pOpen->m_itemFiles, strTarget)))
            return true;
    return false;
}

// One non-zero length, in or out, is enough to make it a movie.
bool IsMovieCaption(const CQvoObject& qvo) { return qvo.m_info.nInLength != 0 || qvo.m_info.nOutLength != 0; }

} // namespace

void VyrSetRevealLauncher(VyrLaunchFn fn) { s_pfnReveal = fn != nullptr ? fn : &StartReveal; }
void VyrSetMovieMakerLauncher(VyrLaunchFn fn) { s_pfnMovieMaker = fn != nullptr ? fn : &StartMovieMaker; }

CString VyrMovieMakerPath()
{
    // The address of this very function tells which module the code sits in, so the movie maker is
    // looked for in that module's folder and not in the current directory.
    return kw::ModuleFolderOf(reinterpret_cast<const void*>(&VyrMovieMakerPath)) + u"/VyrMovieMaker64";
}

bool VyrMovieWrites(const CQvoObject* pQvo)
{
    const CVyrMovieJob& job = VyrRenderLibrary().m_movieJob;
    // The status has to be tested too: pHandle keeps its value after the write has ended, so on
    // its own it would report a finished movie as still being written.
    return pQvo != nullptr && job.pHandle == pQvo && job.nStatus == MOVIE_RUNNING;
}

int VyrGetQvoThumbnail(VYRQVOHANDLE hQvo, void* pPixels, unsigned int nWidth, unsigned int nHeight, double dScale,
                       bool bEx)
{
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    // Ends the sequential mode that VyrGetQvoImageSequential sets. It happens ahead of the checks,
    // so even a refused request ends it; VyrGetQvoImageRandom does the same.
    lib.m_bSequential = 0;
    const CString strCall(
        (bEx ? KwFormat(u"VyrRender::GetQvoThumbnailEx(0x%016llX,0x%016llX,%d,%d,%f)", Hex(hQvo), Hex(pPixels),
                        int(nWidth), int(nHeight), dScale)
             : KwFormat(u"VyrRender::GetQvoThumbnail(0x%016llX,0x%016llX,%d,%d)", Hex(hQvo), Hex(pPixels), int(nWidth),
                        int(nHeight)))
            .c_str());
    EntryLine(strCall);
    CQvoObject* pQvo = nullptr;
    int nResult = CheckFrameRequest(hQvo, pPixels, pQvo);
    // Tested while still unsigned: 0xFFFFFFFF fails here as too large, where the cast to int
    // further down would make it -1.
    if (nResult == 0 && (nWidth == 0 || nHeight == 0 || nWidth > unsigned(CMainRender::kMaxSide) ||
                         nHeight > unsigned(CMainRender::kMaxSide)))
        nResult = 2;
    if (nResult == 0)
        nResult = pQvo->GetThumbnail(static_cast<DWORD*>(pPixels), int(nWidth), int(nHeight), bEx ? dScale : 0);
    ResultLine(nResult, strCall);
    return nResult;
}

int VyrGetQvoImageRandom(VYRQVOHANDLE hQvo, unsigned int nFrame, unsigned int nTotal, void* pPixels, int32_t nWidth,
                         int32_t nHeight, double dScale, int32_t nFieldOrder, int32_t nFieldSelect, bool bEx)
{
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    lib.m_bSequential = 0;
    const CString strCall(
        (bEx ? KwFormat(u"VyrRender::GetQvoImageRandomEx(0x%016llX,%d,%d,0x%016llX,%d,%d,%f,%d,%d)", Hex(hQvo),
                        int(nFrame), int(nTotal), Hex(pPixels), nWidth, nHeight, dScale, nFieldOrder, nFieldSelect)
             : KwFormat(u"VyrRender::GetQvoImageRandom(0x%016llX,%d,%d,0x%016llX,%d,%d)", Hex(hQvo), int(nFrame),
                        int(nTotal), Hex(pPixels), nWidth, nHeight))
            .c_str());
    EntryLine(strCall);
    CQvoObject* pQvo = nullptr;
    int nResult = CheckFrameRequest(hQvo, pPixels, pQvo);
    if (nResult == 0) {
        // The plain export has no such parameters of its own: it draws at scale 0 in the caption's
        // own field mode. This waits until the checks are over because it needs pQvo.
        if (!bEx) dScale = 0, nFieldOrder = pQvo->m_nFieldMode, nFieldSelect = 0;
        nResult = Render().GetImage(pQvo, Frame(nFrame), Frame(nTotal), static_cast<DWORD*>(pPixels), nWidth, nHeight,
                                    dScale, nFieldOrder, nFieldSelect, 0);
    }
    ResultLine(nResult, strCall);
    return nResult;
}

int VyrGetQvoImageSequential(VYRQVOHANDLE hQvo, unsigned int nFrame, unsigned int nTotal, void* pPixels,
                             int32_t nWidth, int32_t nHeight, double dScale, int32_t nFieldOrder, int32_t nFieldSelect,
                             bool bEx)
{
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    // Set before the handle is checked, so a call answered with 1 or 2 switches the mode on as
    // well.
    lib.m_bSequential = 1;
    const CString strCall(
        (bEx ? KwFormat(u"VyrRender::GetQvoImageSequentialEx(0x%016llX,%d,%d,0x%016llX,%d,%d,%f,%d,%d)", Hex(hQvo),
                        int(nFrame), int(nTotal), Hex(pPixels), nWidth, nHeight, dScale, nFieldOrder, nFieldSelect)
             : KwFormat(u"VyrRender::GetQvoImageSequential(0x%016llX,%d,%d,0x%016llX,%d,%d)", Hex(hQvo), int(nFrame),
                        int(nTotal), Hex(pPixels), nWidth, nHeight))
            .c_str());
    // The Ex export writes no entry line even in debug mode; its result line below still comes.
    if (!bEx) EntryLine(strCall);
    CQvoObject* pQvo = nullptr;
    int nResult = CheckFrameRequest(hQvo, pPixels, pQvo);
    if (nResult == 0) {
        if (!bEx) dScale = 0, nFieldOrder = pQvo->m_nFieldMode, nFieldSelect = 0;
        IKwClock& clock = KwClock();
        const int64_t t0 = clock.QueryPerformanceCounter();
        nResult = Render().GetImage(pQvo, Frame(nFrame), Frame(nTotal), static_cast<DWORD*>(pPixels), nWidth, nHeight,
                                    dScale, nFieldOrder, nFieldSelect, 1);
        if (!bEx) {
            const int64_t nFrequency = clock.QueryPerformanceFrequency();
            // Ticks to milliseconds: 250,000 ticks at 10,000,000 per second give 250,000 * 1000 /
            // 10,000,000 = 25. A frequency of 0 counts as 0 ms and avoids the division.
            const int64_t nElapsed = nFrequency > 0 ? (clock.QueryPerformanceCounter() - t0) * 1000 / nFrequency : 0;
            s_nSequentialMs += nElapsed;
            ++s_nSequentialCount;
            OutputDebugStringW(KwFormat(u"Sequential %d/%d w=%d h=%d %dms Ave=%dms\n", int(nFrame), int(nTotal),
                                        nWidth, nHeight, int(nElapsed), int(s_nSequentialMs / s_nSequentialCount))
                                   .c_str());
        }
    }
    ResultLine(nResult, strCall);
    return nResult;
}

int VyrSetQvoImageTake(VYRQVOHANDLE hQvo, unsigned int nIndex, unsigned int nFrame)
{
    const CString strCall(
        KwFormat(u"VyrRender::SetQvoImageTake(0x%016llX,%d,%d)", Hex(hQvo), int(nIndex), int(nFrame)).c_str());
    EntryLine(strCall);
    CQvoObject* pQvo = VyrFindQvo(hQvo);
    // Index and frame go on unchecked; the answer for them is whatever the object's SetImageTake
    // returns.
    const int nResult = pQvo == nullptr ? 1 : pQvo->SetImageTake(nIndex, nFrame);
    ResultLine(nResult, strCall);
    return nResult;
}

CString VyrDefaultOutputName(const CQvoObject& qvo, bool bMovie, const SYSTEMTIME& time)
{
    CString strFolder = ReadVyrRenderSetting(u"Image", u"DefaultSaveFolder");
    if (strFolder.IsEmpty()) strFolder = kw::PersonalFolder();
    CString strTitle;
    kw::SplitPath(qvo.m_strPath, nullptr, nullptr, &strTitle, nullptr);
    std::u16string strName = strTitle.GetString();
    // Stops at the first zero, or at the end of the array when the title fills it without one, so
    // the text never runs past the field.
    const std::u16string strCaptionTitle(qvo.m_info.szTitle,
                                         std::find(std::begin(qvo.m_info.szTitle), std::end(qvo.m_info.szTitle), u'\0'));
    // The caption's own title joins the name only for an object with m_bSceneStore set and a title
    // that is not empty; otherwise the name goes straight from the file's title to the time.
    if (qvo.m_bSceneStore != 0 && !strCaptionTitle.empty()) {
        strName += u'_';
        for (char16_t ch : strCaptionTitle) strName += FileNameChar(ch);
    }
    // Fixed widths with leading zeros, so names of one caption sort by time: at 09:05:07 this part
    // ends in 090507.
    strName += KwFormat(u"_%04d%02d%02d%02d%02d%02d", time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute,
                        time.wSecond);
    const char16_t* pszExtension = bMovie ? u"_000000.mov" : u".tga";
    return CString(KwFormat(u"%s\\%s%s", strFolder.GetString(), strName.c_str(), pszExtension).c_str());
}

int VyrGetQvoDefaultPath(VYRQVOHANDLE hQvo, char16_t* pszBuffer, unsigned int nSize, int32_t* pnKind,
                         EVyrDefaultName eName)
{
    const char16_t* pszName = eName == EVyrDefaultName::ByKind  ? u"GetQvoDefaultFilePath"
                              : eName == EVyrDefaultName::Still ? u"GetQvoDefaultImageFilePath"
                                                                : u"GetQvoDefaultMovieFilePath";
    // Built twice, on entry and on exit, because the buffer and the kind may have changed in
    // between; the result line shows what the caller got.
    const auto call = [&] {
        const CString strBuffer = VyrLogText(pszBuffer, nSize);
        if (eName == EVyrDefaultName::ByKind)
            return CString(KwFormat(u"VyrRender::%s(0x%016llX,%s,%d,%d)", pszName, Hex(hQvo), strBuffer.GetString(),
                                    int(nSize), pnKind != nullptr ? *pnKind : 0)
                               .c_str());
        return CString(
            KwFormat(u"VyrRender::%s(0x%016llX,%s,%d)", pszName, Hex(hQvo), strBuffer.GetString(), int(nSize)).c_str());
    };
    EntryLine(call());
    CQvoObject* pQvo = VyrFindQvo(hQvo);
    int nResult = 0;
    if (pQvo == nullptr) {
        nResult = 1;
    } else if (!pQvo->m_bLoaded) {
        nResult = 8;
    } else if (pszBuffer == nullptr || (eName == EVyrDefaultName::ByKind && pnKind == nullptr)) {
        nResult = 2;
    } else {
        bool bMovie = eName == EVyrDefaultName::Movie;
        if (eName == EVyrDefaultName::ByKind) {
            // The kind is stored before the buffer's size is tested, so an answer of 2 for a
            // buffer that is too small still leaves a valid kind.
            bMovie = IsMovieCaption(*pQvo);
            *pnKind = bMovie ? 1 : 0;
        }
        SYSTEMTIME time{};
        GetLocalTime(&time);
        const CString strPath = VyrDefaultOutputName(*pQvo, bMovie, time);
        const size_t nLength = size_t(strPath.GetLength());
        // Room for the closing zero is needed too: a path of 30 units takes an nSize of 31. A
        // shorter buffer is left as it was, not filled with a cut path.
        if (nSize < nLength + 1) {
            nResult = 2;
        } else {
            std::copy(strPath.GetString(), strPath.GetString() + nLength + 1, pszBuffer);
        }
    }
    ResultLine(nResult, call());
    return nResult;
}

int VyrSaveQvoImageFile(VYRQVOHANDLE hQvo, const char16_t* pszPath)
{
    const CString strCall(
        KwFormat(u"VyrRender::SaveQvoImageFile(0x%016llX,%s)", Hex(hQvo), VyrLogText(pszPath).GetString()).c_str());
    EntryLine(strCall);
    CQvoObject* pQvo = VyrFindQvo(hQvo);
    int nResult = 0;
    if (pQvo == nullptr) {
        nResult = 1;
    } else if (!pQvo->m_bLoaded) {
        nResult = 8;
    } else if (pszPath == nullptr || *pszPath == 0 || IsOpenCaptionFile(*pQvo, pszPath)) {
        // Refused before anything is written, as saving over a caption's own file would destroy
        // what the library has open.
        nResult = 2;
    } else {
        // IsBuffer answering 0 is what marks a usable picture here. The original still is
        // preferred, with the other one as the fallback, and when that has none either the answer
        // is 3.
        CKWFrameBuffer* pPicture = !pQvo->m_orgStillImage.IsBuffer() ? &pQvo->m_orgStillImage : &pQvo->m_stillImage;
        if (pPicture->IsBuffer()) {
            nResult = 3;
        } else {
            CImgFile file;
            if (file.SaveImage(pPicture, pszPath) != 0) {
                nResult = 34;
            } else {
                // The file manager is shown the file's folder; a failed
                // start does not undo the save.
                const std::filesystem::path local(kw::LocalPath(CString(pszPath)));
                const CString strFolder(local.parent_path().string().c_str());
                // The program's path is also the first argument, as the started program expects
                // its own name there. The launcher's answer is dropped.
                s_pfnReveal(kDesktopOpener, {CString(kDesktopOpener), strFolder});
            }
        }
    }
    ResultLine(nResult, strCall);
    return nResult;
}

int VyrSaveQvoMovieFile(VYRQVOHANDLE hQvo, const char16_t* pszPath, unsigned int nFrameCount, void* pEvent)
{
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    const CString strCall(KwFormat(u"VyrRender::SaveQvoMovieFile(0x%016llX,%s,%d,0x%016llX)", Hex(hQvo),
                                   VyrLogText(pszPath).GetString(), int(nFrameCount), Hex(pEvent))
                              .c_str());
    EntryLine(strCall);
    CQvoObject* pQvo = VyrFindQvo(hQvo);
    CVyrMovieJob& job = lib.m_movieJob;
    int nResult = 0;
    if (pQvo == nullptr) {
        nResult = 1;
    } else if (!pQvo->m_bLoaded) {
        nResult = 8;
    } else if (job.nStatus == MOVIE_RUNNING) {
        // Tested before the path, so during a write even a null path answers 3. There is one job
        // for the whole library: a write of another caption blocks this one too.
        nResult = 3;
    } else if (pszPath == nullptr || *pszPath == 0 || IsOpenCaptionFile(*pQvo, pszPath)) {
        nResult = 2;
    } else {
        // The last writer has stored its status: it only has its end left.
        if (job.writer.joinable()) job.writer.join();
        // The job is filled in completely before the thread starts, since the writer reads these
        // fields without taking the lock for them.
        job.pHandle = pQvo;
        job.strPath = pszPath;
        job.nFrameCount = Frame(nFrameCount);
        job.nProgress = 0;
        job.nCancel = 0;
        // Has to be set before the thread exists: set afterwards, it could overwrite the final
        // status of a very short write, and the job would look busy for ever.
        job.nStatus = MOVIE_RUNNING;
        job.pEvent = pEvent;
        try {
            job.writer = std::thread(&MovieWriter, &job);
        } catch (const std::system_error&) {
            // No writer: the job must not stay running for ever.
            job.nStatus = 34;
            nResult = 3;
        }
    }
    ResultLine(nResult, strCall);
    return nResult;
}

int VyrCancelQvoMovieFile(VYRQVOHANDLE hQvo)
{
    CVyrMovieJob& job = VyrRenderLibrary().m_movieJob;
    const CString strCall(KwFormat(u"VyrRender::CancelQvoMovieFile(0x%016llX)", Hex(hQvo)).c_str());
    EntryLine(strCall);
    int nResult = 1;
    // The handle is compared with the job's and not looked up. A job that has ended still matches
    // and answers 0; the mark then does nothing and is cleared by the next start.
    if (hQvo == job.pHandle) {
        // Just a mark: the call does not wait. The writer sees it before its next frame, drops the
        // temporary and ends with 35.
        job.nCancel = 1;
        nResult = 0;
    }
    ResultLine(nResult, strCall);
    return nResult;
}

int VyrGetQvoMovieFileStatus(VYRQVOHANDLE hQvo, int32_t* pnProgress)
{
    CVyrMovieJob& job = VyrRenderLibrary().m_movieJob;
    const auto call = [&] {
        return CString(KwFormat(u"VyrRender::GetQvoMovieFileStatus(0x%016llX,%d)", Hex(hQvo),
                                pnProgress != nullptr ? *pnProgress : 0)
                           .c_str());
    };
    EntryLine(call());
    int nResult = 1;
    // The last job keeps its handle, so the outcome can be asked for repeatedly until another
    // write starts. Any other handle answers 1.
    if (hQvo == job.pHandle) {
        if (pnProgress == nullptr) {
            nResult = 2;
        } else {
            // The status first: a write that has ended has its last
            // progress stored by then.
            nResult = static_cast<int>(job.nStatus.load());
            *pnProgress = job.nProgress;
        }
    }
    ResultLine(nResult, call());
    return nResult;
}

int VyrCallQvoMovieFileMaker(VYRQVOHANDLE hQvo, const char16_t* pszOutputPath, unsigned int nLength)
{
    const CString strOutput = VyrLogText(pszOutputPath);
    EntryLine(CString(
        KwFormat(u"VyrRender::CallQvoMovieFileMaker(0x%016llX,%s,%d)", Hex(hQvo), strOutput.GetString(), int(nLength))
            .c_str()));
    CQvoObject* pQvo = VyrFindQvo(hQvo);
    int nResult = 0;
    if (pQvo == nullptr) {
        nResult = 1;
    } else if (pszOutputPath == nullptr) {
        nResult = 2;
    } else {
        const int nInterlace = ReadVyrRenderSettingInt(u"Image", u"Interlace");
        const int r = pQvo->m_nEffectiveRate;
        if (r > 0) {
            // A field-mode rate of 1 would divide by 0: it counts as 1.
            const unsigned int nDivisor = std::max(1u, unsigned(pQvo->m_nFieldMode != 0 ? r / 2 : r));
            // Turns a length in the caption's rate into 60ths of a second: 150 at rate 30 gives
            // 150 * 60 / 30 = 300, and in field mode, with a divisor of 15, 600. The product is
            // taken in 64 bits, as it outgrows 32 bits from 71,582,789 on. A rate of 0 or less
            // leaves the length alone.
            nLength = static_cast<unsigned int>(uint64_t(nLength) * 60u / nDivisor);
        }
        // Copied, because the halving below must not change the caption's own take positions.
        int nTakes[10];
        for (int i = 0; i < 10; ++i) nTakes[i] = pQvo->m_nTakePos[i];
        if (nInterlace == 1) {
            // Halves and rounds up, so an odd count loses nothing: 301 becomes 151 and 300 becomes
            // 150. The take positions follow the same rule to stay in step with the length.
            nLength = (nLength + 1) / 2;
            for (int& t : nTakes) t = (t + 1) / 2;
        }
        const CString strProgram = VyrMovieMakerPath();
        const auto number = [](int64_t n) { return CString(std::to_string(n).c_str()); };
        // The order is fixed, as the values carry no names: program, caption, output, length, ten
        // take positions, interlace setting, 15 in all.
        std::vector<CString> args{strProgram, pQvo->m_strPath, CString(pszOutputPath), number(int(nLength))};
        for (int t : nTakes) args.push_back(number(t));
        args.push_back(number(nInterlace));
        // 0 says that the program was started, not that a movie was made; 11 says that it could
        // not be started.
        nResult = s_pfnMovieMaker(strProgram, args) ? 0 : 11;
    }
    // nLength is by now the converted value, so this line can show another number than the entry
    // line of the same call.
    ResultLine(nResult, CString(KwFormat(u"VyrRender::CallQvoMovieFileMaker(0x%016llX,%s,%d)", Hex(hQvo),
                                         strOutput.GetString(), int(nLength))
                                    .c_str()));
    return nResult;
}
