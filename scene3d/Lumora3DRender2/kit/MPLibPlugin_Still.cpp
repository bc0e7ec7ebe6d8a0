/*
 * Plays still images as frames: the path list maps a frame number to a file, the ring's loader
 * threads decode the files, and callers borrow the pixels until they release the frame. Setting a
 * path ends the old conversion, refills the lists and reads the first image, whose size each frame
 * must then have. For a wide first image a conversion thread works through the list of sources,
 * and the path list grows in source order as the reduced copies are done. Requests take the entry
 * lock before the list lock, so a holder of the list lock must not ask for the entry lock.
 */
#include "scene3d/Lumora3DRender2/kit/MPLibPlugin_Still.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <new>

#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/ThreadPriority.h"
#include "platform/WinPath.h"
#include "scene3d/Lumora3DCommon/ErrorRecoder.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureFit.h"
#include "scene3d/Lumora3DRender2/kit/LogicalCompare.h"
#include "scene3d/Lumora3DRender2/kit/TgaRle.h"
#include "scene3d/Lumora3DRender2/kit/ZilImageFile.h"

namespace {

constexpr const char16_t* s_extensions[] = {u"png", u"jpeg", u"jpg", u"tga", u"tif", u"tiff", u"psd"};

bool IsImageName(const CString& strName)
{
    const int nDot = strName.ReverseFind(u'.');
    if (nDot < 0) return false;
    const CString strExt = strName.Mid(nDot + 1);
    return std::any_of(std::begin(s_extensions), std::end(s_extensions),
                       [&](const char16_t* psz) { return strExt.CompareNoCase(psz) == 0; });
}

void SortLogical(CStringArray& list)
{
    std::stable_sort(list.begin(), list.end(), [](const CString& a, const CString& b) {
        return Ren2CompareLogical(a.GetString(), b.GetString()) < 0;
    });
}

// Claims the target's name: false when anything (a file, a link) stands
// there already or the folder refuses it.
bool CreateNew(const CString& strPath)
{
    // O_CREAT with O_EXCL makes the test and the creation one step, so two writers cannot both
    // claim a name. The file stays behind empty for WriteTgaRle to fill by path.
    const int fd = ::open(kw::LocalPath(strPath).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

} // namespace

// pPixels points into pImage, so it is set to null before the image is released.
struct CMPLibPlugin_Still::CEntry : CMPLibRing::CEntry {
    std::unique_ptr<CZilImageFile> pImage = std::make_unique<CZilImageFile>();
    void* pPixels = nullptr;            // into pImage, no copy
    CString strPath;
};

// One image to reduce. ConvertThread owns the jobs and fills one in before a worker gets it; the
// worker answers through nState, which is atomic because ConvertThread polls it meanwhile.
struct CMPLibPlugin_Still::CJob {
    CString strSource, strTarget;
    int nWidth = 0, nHeight = 0;
    int nIndex = 0;
    std::atomic<int> nState {0};        // 0 converting, 1 converted, 2 in the path list
    CBuffering* pWorker = nullptr;
};

class CMPLibPlugin_Still::CImgLoad final : public CBuffering {
public:
    CImgLoad(CMPLibPlugin_Still& owner, int nPriority) : CBuffering(nPriority), m_owner(owner) {}
    ~CImgLoad() override { Close(); }
    void SetJob(CEntry* pEntry) { m_pJob = pEntry; }

    // Loads the entry's file, trying up to four times with a 4 ms sleep after each failure, about
    // 16 ms of sleep for a file that stays unreadable. The entry ends as kLoaded either way, with
    // bMissing telling a failure, so that a waiter is not left with an entry stuck in loading.
    int func() override
    {
        CEntry* pEntry = m_pJob;
        if (!pEntry) return 1;
        m_owner.m_loadSemaphore.acquire();
        bool bOpened = false;
        for (int nTry = 0; nTry < 4 && !bOpened; ++nTry) {
            bOpened = pEntry->pImage->Load(pEntry->strPath.GetString()) != 0;
            if (!bOpened) std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        if (!bOpened && m_owner.m_pRecoder)
            m_owner.m_pRecoder->SetReadError(u"CMPLibPlugin_Still::CImgLoad::func", pEntry->strPath.GetString(),
                                             pEntry->pImage->GetLastError(), this);
        // Readers take width x height x 4 bytes by the sequence's size, so an image of another
        // size than the first counts as missing.
        const bool bFits = bOpened && pEntry->pImage->Width() == m_owner.m_nWidth &&
                           pEntry->pImage->Height() == m_owner.m_nHeight;
        pEntry->pPixels = bFits ? pEntry->pImage->GetBits() : nullptr;
        pEntry->bMissing = pEntry->pPixels == nullptr;
        // Set after pPixels and bMissing, so a thread that sees kLoaded finds both in place.
        pEntry->nState = CMPLibRing::kLoaded;
        ++m_owner.m_ring.m_nLoaded;
        m_owner.m_loadSemaphore.release();
        return 1;
    }

private:
    CMPLibPlugin_Still& m_owner;
    CEntry* m_pJob = nullptr;
};

class CMPLibPlugin_Still::CImgConvert final : public CBuffering {
public:
    explicit CImgConvert(CMPLibPlugin_Still& owner) : CBuffering(0), m_owner(owner) {}
    ~CImgConvert() override { Close(); }
    void SetJob(CJob* pJob) { m_pJob = pJob; }

    // Reads the source, scales it to the job's size and writes the target. A job ends in state 1
    // whether or not a file was written, because ConvertThread collects the jobs in order and
    // would otherwise wait at this one.
    int func() override
    {
        CJob* pJob = m_pJob;
        if (!pJob) return 1;
        if (auto pfn = m_owner.m_pfnConvertProbe) pfn(pJob->nIndex);
        uint8_t* pScaled = nullptr;
        // The source is empty when the conversion list was emptied before this job was given out;
        // the job then passes without writing.
        if (!pJob->strSource.IsEmpty()) {
            CZilImageFile image;
            if (image.Load(pJob->strSource.GetString()) && image.GetBits())
                pScaled = ResamplePixels32(static_cast<const uint8_t*>(image.GetBits()), image.Width(),
                                           image.Height(), pJob->nWidth, pJob->nHeight);
        }
        // Without pixels nothing is written: the target's load fails later.
        if (pScaled && CreateNew(pJob->strTarget) &&
            !WriteTgaRle(pJob->strTarget.GetString(), pScaled, pJob->nWidth, pJob->nHeight))
            ::unlink(kw::LocalPath(pJob->strTarget).c_str());
        delete[] pScaled;
        pJob->nState = 1;
        return 1;
    }

private:
    CMPLibPlugin_Still& m_owner;
    CJob* m_pJob = nullptr;
};

// m_loadSemaphore counts from m_nLoadersAllowed, which the class declares earlier and which is
// therefore already set. The factory makes the ring's entries as this class's CEntry, which the
// casts below rely on.
CMPLibPlugin_Still::CMPLibPlugin_Still(int nLoaders, int nLength)
    : CMPLibPluginBase(m_ring),
      m_nLoadersAllowed(CMPLibRing::ClampLoaders(nLoaders)),
      m_loadSemaphore(m_nLoadersAllowed),
      m_ring(*this, CMPLibRing::ClampLength(nLength), m_nLoadersAllowed, [] { return std::make_unique<CEntry>(); })
{
}

// Tears down in order of use: the conversion ends first because its workers use the lists and the
// private folder, then the loaders go, and after them the images they decode into.
CMPLibPlugin_Still::~CMPLibPlugin_Still()
{
    StopConversion(true);
    {
        std::lock_guard lock(m_csLists);
        m_convert.clear();
        m_listEvent.SetEvent();
    }
    {
        std::lock_guard lock(m_ring.EntryLock());
        m_ring.ClearLocked(true);
    }
    m_ring.DeleteLoaders();
    for (int i = 0; i < m_ring.GetLength(); ++i) {
        auto& e = static_cast<CEntry&>(m_ring.At(i));
        e.pPixels = nullptr;
        e.pImage->Release();
    }
    m_privateFolder.Remove();
}

void CMPLibPlugin_Still::SetLoadThreadPriority(int nPriority) { m_nPriority = nPriority; }

void CMPLibPlugin_Still::SetTempFolder(const char16_t* pszFolder)
{
    m_strTempFolder = pszFolder ? CString(pszFolder) : CString();
}

void CMPLibPlugin_Still::SetErrorRecoder(CErrorRecoder* pRecoder) { m_pRecoder = pRecoder; }

// Ignores its argument and empties the whole conversion list. A running conversion passes through
// its remaining jobs with empty sources; their targets still enter the path list, which keeps the
// frame numbers, but those frames load as missing.
void CMPLibPlugin_Still::CancelConvert(const CStringArray&)
{
    std::lock_guard lock(m_csLists);
    m_convert.clear();
    m_listEvent.SetEvent();
}

// Waits for the conversion thread to end. With bCancel no further job is given out, though started
// ones are finished. The flag is lowered after the join so that the next conversion does not stop
// at once.
void CMPLibPlugin_Still::StopConversion(bool bCancel)
{
    if (bCancel) m_bCancel = true;
    if (m_convertThread.joinable()) m_convertThread.join();
    m_bCancel = false;
}

int CMPLibPlugin_Still::SetPath(const CStringArray& paths)
{
    ClearAllFrames(1);
    {
        std::lock_guard lock(m_csLists);
        m_paths.clear();
        m_convert.clear();
        m_listEvent.SetEvent();
    }
    // The emptied conversion list makes a running conversion pass over its
    // remaining jobs at once.
    StopConversion(false);
    {
        std::lock_guard lock(m_csLists);
        for (const CString& str : paths) {
            m_paths.push_back(str);
            m_convert.push_back(str);
            m_listEvent.SetEvent();
        }
    }
    m_ring.m_nLoaded = 0;
    if (paths.empty()) {
        if (m_pRecoder) m_pRecoder->SetReadError(u"CMPLibPlugin_Still::SetPath", u"mPathList Is Empty", errno, this);
        return 0;
    }
    return FirstImage(true);
}

// Takes the images directly in the folder, not those in subfolders. A null path, an unreadable
// folder and one without images answer 0, with the old sequence already cleared.
int CMPLibPlugin_Still::SetPath(const char16_t* pszFolder)
{
    StopConversion(true);
    m_ring.m_nLoaded = 0;
    {
        std::lock_guard lock(m_csLists);
        m_paths.clear();
        m_convert.clear();
        m_listEvent.SetEvent();
    }
    ClearAllFrames(1);
    if (!pszFolder) return 0;
    CString strFolder(pszFolder);
    strFolder.TrimRight(u"\\/");
    // A backslash joins only when the path has backslashes and no slash: "D:\clips\" is trimmed to
    // "D:\clips" and gives "D:\clips\a.png".
    const char16_t* pszSeparator = strFolder.Find(u'/') < 0 && strFolder.Find(u'\\') >= 0 ? u"\\" : u"/";
    CStringArray found;
    std::error_code ec;
    std::filesystem::directory_iterator it(kw::LocalPath(CString(pszFolder)), ec);
    if (ec) return 0;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) return 0;
        std::error_code ecType;
        if (it->is_directory(ecType)) continue;
        const CString strName(it->path().filename().string());
        if (IsImageName(strName)) found.push_back(strFolder + pszSeparator + strName);
    }
    if (found.empty()) return 0;
    SortLogical(found);
    {
        std::lock_guard lock(m_csLists);
        for (const CString& str : found) {
            m_paths.push_back(str);
            m_convert.push_back(str);
            m_listEvent.SetEvent();
        }
    }
    return FirstImage(m_bFolderReadError);
}

// Reads the first image for the size of the sequence and chooses between playing the files as they
// are and reducing them. The path list must hold at least one path. If the private folder cannot
// be made, the original files are played.
int CMPLibPlugin_Still::FirstImage(bool bRecordError)
{
    CString strFirst;
    int nFrames = 0;
    {
        std::lock_guard lock(m_csLists);
        strFirst = m_paths.front();
        nFrames = static_cast<int>(m_paths.size());
    }
    CZilImageFile image;
    errno = 0;
    if (!image.Load(strFirst.GetString())) {
        if (m_pRecoder && bRecordError)
            m_pRecoder->SetReadError(u"CMPLibPlugin_Still::SetPath", strFirst.GetString(), errno, this);
        return 0;
    }
    int nWidth = image.Width();
    int nHeight = image.Height();
    image.Release();
    bool bConvert = false;
    if (nWidth > kMaxWidth && !m_strTempFolder.IsEmpty()) {
        // A fresh folder of this plug-in alone for each conversion; the old
        // one's files are no longer in any list.
        m_privateFolder.Remove();
        CString strPrefix = m_strTempFolder;
        strPrefix.TrimRight(u"\\/");
        bConvert = m_privateFolder.Create(strPrefix + u"/CMPL");
    }
    m_nFormat = 2;
    m_nFrames = nFrames;
    if (bConvert) {
        m_fProgress = 0.0f;
        {
            std::lock_guard lock(m_csLists);
            // The list's length bounds the requests, so they answer kNotNow until HandOver puts
            // the reduced files in one by one.
            m_paths.clear();
        }
        // Keeps the first image's proportions: 3840 x 2160 gives a height of 1080. The product is
        // taken in 64 bits so that it cannot overflow int.
        nHeight = static_cast<int>(int64_t(nHeight) * kMaxWidth / nWidth);
        nWidth = kMaxWidth;
        m_nWidth = nWidth;
        m_nHeight = nHeight;
        // The size is set first because ConvertThread copies it into each job. Both SetPath
        // methods have joined the old thread by now; assigning to a std::thread that is still
        // joinable would end the program.
        m_convertThread = KwStartThread("R2 convert",
                                        m_bReduceAboveNormal ? THREAD_PRIORITY_ABOVE_NORMAL : THREAD_PRIORITY_BELOW_NORMAL, [this] { ConvertThread(); });
    } else {
        m_nWidth = nWidth;
        m_nHeight = nHeight;
        std::lock_guard lock(m_csLists);
        m_convert.clear();
        m_listEvent.SetEvent();
    }
    return 1;
}

// Adds a finished job's target to the path list. ConvertThread calls it in job order, so a
// target's index is its source's index, even when no file was written.
void CMPLibPlugin_Still::HandOver(CJob& job)
{
    if (job.nState.load() != 1) return;
    std::lock_guard lock(m_csLists);
    m_paths.push_back(job.strTarget);
    m_listEvent.SetEvent();
    job.nState = 2;
}

// Gives the jobs to at most m_nLoadersAllowed workers, made as they are first needed. Cancelled or
// not, it waits for the started jobs before it ends, since the jobs live here and the workers hold
// plain pointers to them.
void CMPLibPlugin_Still::ConvertThread()
{
    m_fProgress = 0.0f;
    size_t nJobs = 0;
    {
        std::lock_guard lock(m_csLists);
        nJobs = m_convert.size();
    }
    if (nJobs == 0) return;
    const float fDivisor = static_cast<float>(std::max<size_t>(nJobs, 1));
    const CString strFolder = m_privateFolder.GetPath();
    std::vector<std::unique_ptr<CImgConvert>> workers(static_cast<size_t>(m_nLoadersAllowed));
    std::vector<std::unique_ptr<CJob>> jobs;
    for (size_t f = 0; f < nJobs; ++f) jobs.push_back(std::make_unique<CJob>());
    size_t nStarted = 0, nCollected = 0;
    for (size_t f = 0; f < nJobs && !m_bCancel; ++f) {
        CImgConvert* pWorker = nullptr;
        while (!pWorker && !m_bCancel) {
            for (auto& w : workers) {
                if (!w) {
                    w = std::make_unique<CImgConvert>(*this);
                    pWorker = w.get();
                    break;
                }
                if (!w->IsBusy()) {
                    pWorker = w.get();
                    break;
                }
                w->WaitDone(8);
            }
        }
        if (!pWorker) break;
        CJob& job = *jobs[f];
        {
            std::lock_guard lock(m_csLists);
            job.strSource = f < m_convert.size() ? m_convert[f] : CString();
        }
        job.strTarget = strFolder + CString(KwFormat(u"/CMPL_tmp%05d.tga", static_cast<int>(f)).c_str());
        job.nWidth = m_nWidth;
        job.nHeight = m_nHeight;
        job.nIndex = static_cast<int>(f);
        job.nState = 0;
        job.pWorker = pWorker;
        pWorker->SetJob(&job);
        pWorker->Request();
        ++nStarted;
        // Gives the new job a moment, then collects finished jobs from the front: with 0 and 2
        // done and 1 still running, 0 is handed over and 2 waits for 1.
        pWorker->WaitDone(8);
        while (nCollected < nStarted && jobs[nCollected]->nState.load() != 0) HandOver(*jobs[nCollected++]);
        m_fProgress = static_cast<float>(nCollected) / fDivisor;
    }
    for (size_t j = nCollected; j < nStarted; ++j) {
        CJob& job = *jobs[j];
        // A worker takes a new job only when idle, so one whose job is still in state 0 is working
        // on that very job and the wait is for the right one.
        if (job.nState.load() == 0) job.pWorker->WaitDone(INFINITE);
        HandOver(job);
        m_fProgress = static_cast<float>(j) / fDivisor;
    }
    {
        std::lock_guard lock(m_csLists);
        m_convert.clear();
        m_listEvent.SetEvent();
    }
    workers.clear();
    jobs.clear();
    m_fProgress = 1.0f;
}

int CMPLibPlugin_Still::GetBufferCount(int nKind)
{
    std::lock_guard lock(m_ring.EntryLock());
    return m_ring.CountLocked(nKind, m_nFrames);
}

// The bound is the path list's present length, so during a conversion a frame not yet reduced
// answers kNotNow. The list lock is let go before the entry lock is taken, because PrepareLoad
// takes them in the other order.
int CMPLibPlugin_Still::RequestFrame(int nFrame)
{
    size_t nBound = 0;
    {
        std::lock_guard lock(m_csLists);
        nBound = m_paths.size();
    }
    if (nFrame < 0 || static_cast<size_t>(nFrame) >= nBound) return kNotNow;
    std::lock_guard lock(m_ring.EntryLock());
    bool bHeld = false;
    const int nResult = m_ring.RequestLocked(nFrame, &bHeld);
    if (bHeld && m_ring.GetLength() >= m_nFrames) {
        int nHolding = 0;
        for (int i = 0; i < m_ring.GetLength(); ++i)
            if (m_ring.At(i).nFrame >= 0) ++nHolding;
        // The whole sequence is in memory: idle loaders give up their threads.
        if (nHolding >= m_nFrames) {
            for (int i = 0; i < CMPLibRing::kMaxLoaders; ++i) {
                CBuffering* pLoader = m_ring.LoaderAt(i);
                if (pLoader && !pLoader->IsBusy()) {
                    pLoader->StopThread(true);
                    ++m_nLoaderStops;
                }
            }
        }
    }
    return nResult;
}

// Fills the ring ahead of need when the whole sequence fits, one image a call: with frames 0, 1
// and 3 held it asks for 2. Answers 1 when it asked for a frame or the ring is too short for the
// sequence, 0 while a load is running or nothing is missing.
int CMPLibPlugin_Still::IdleLoad()
{
    const int nLength = m_ring.GetLength();
    if (nLength < m_nFrames) return 1;
    int nFree = -1;
    {
        std::lock_guard lock(m_ring.EntryLock());
        for (int i = 0; i < nLength; ++i)
            if (m_ring.At(i).nState.load() == CMPLibRing::kLoading) return 0;
        const int nLimit = std::min(nLength, m_nFrames.load());
        for (int n = 0; n < nLimit && nFree < 0; ++n) {
            bool bHeld = false;
            for (int i = 0; i < nLength && !bHeld; ++i) bHeld = m_ring.At(i).nFrame == n;
            if (!bHeld) nFree = n;
        }
    }
    if (nFree < 0) return 0;
    RequestFrame(nFree);
    return 1;
}

void* CMPLibPlugin_Still::GetFrameBuffer(int nFrame, int nMilliseconds)
{
    // Polling spends the caller's wait in steps of 4 ms: a wait of 10 is looked at with 10, 6, 2
    // and -2 left, then given up. What is left when the frame turns up goes on to the ring.
    if (m_bPollForEntry) {
        while (!m_ring.HoldsFrame(nFrame)) {
            if (nMilliseconds <= 0) return nullptr;
            Sleep(4);
            nMilliseconds -= 4;
        }
    }
    return m_ring.GetFrameBuffer(nFrame, nMilliseconds,
                                 [](CMPLibRing::CEntry& e) { return static_cast<CEntry&>(e).pPixels; });
}

void CMPLibPlugin_Still::ReleaseFrameEx(int nFrame, int bForget)
{
    if (nFrame < 0) return;
    std::lock_guard lock(m_ring.EntryLock());
    m_ring.ReleaseLocked(nFrame, bForget != 0);
}

void CMPLibPlugin_Still::ClearAllFrames(int bForget)
{
    std::lock_guard lock(m_ring.EntryLock());
    m_ring.ClearLocked(bForget != 0);
}

CStringArray CMPLibPlugin_Still::GetPathListForTest()
{
    std::lock_guard lock(m_csLists);
    return m_paths;
}

CString CMPLibPlugin_Still::GetConvertFolderForTest() { return m_privateFolder.GetPath(); }

// Stays true after the thread has run out, until StopConversion joins it.
bool CMPLibPlugin_Still::IsConvertingForTest() { return m_convertThread.joinable(); }

std::unique_ptr<CBuffering> CMPLibPlugin_Still::MakeLoader() { return std::make_unique<CImgLoad>(*this, m_nPriority); }

void CMPLibPlugin_Still::SetJob(CBuffering& loader, CMPLibRing::CEntry& entry)
{
    static_cast<CImgLoad&>(loader).SetJob(&static_cast<CEntry&>(entry));
}

// The entry forgets its old frame and pixels before the image is released, so a reader under the
// entry lock finds no pointer into freed memory. The list may have shrunk since the request's
// bound check; the path is then left empty.
bool CMPLibPlugin_Still::PrepareLoad(CMPLibRing::CEntry& entry, int nFrame)
{
    auto& e = static_cast<CEntry&>(entry);
    e.nFrame = -1;
    e.pPixels = nullptr;
    e.pImage->Release();
    std::lock_guard lock(m_csLists);
    e.strPath = static_cast<size_t>(nFrame) < m_paths.size() ? m_paths[static_cast<size_t>(nFrame)] : CString();
    return true;
}
