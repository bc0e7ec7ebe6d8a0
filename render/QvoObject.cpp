/*
 * Ties one caption object to its files on disk: it locks them, notices when they change, lists the
 * host in a shared lock file and keeps the take marks. Open runs Lock, then Renew, then
 * AddLockList; Close undoes this in reverse and empties the path last. Lock settles whether the
 * caption has a record file, a draw file or both, and Check and the lock-list methods act on that
 * choice. The file names used beside the caption are built from m_strPath, so the path has to
 * outlive every step that touches them.
 */
#include "render/QvoObject.h"

#include <algorithm>
#include <cstring>

#include "platform/Clock.h"
#include "platform/ComputerName.h"
#include "platform/WinPath.h"
#include "render/MainRender.h"
#include "render/VyrRenderLibrary.h"
#include "render/VyrRenderLog.h"
#include "system/base/KwTextFile.h"
#include "system/base/VyrFiles.h"

namespace {

// The lock list is read and written with exclusive sharing, so two hosts
// never rewrite it at once; UTF-16 with a byte-order mark.
constexpr UINT kLockListRead = 0x10801;
constexpr UINT kLockListWrite = 0x10802;
// Other programs can still read a file held with these flags, but cannot open it for writing.
constexpr UINT kLockFlags = CFile::modeRead | CFile::shareDenyWrite;
// A lock list is a handful of lines; a longer file is not ours to keep.
constexpr int kMaxLockLines = 4096;

// Indexed by the library's plug-in type in GetLockName, so the order matters and its bound of 4
// must match. The texts are stored in lock lists, where RemoveLockList finds an entry by exact
// comparison.
constexpr const char16_t* s_hostNames[] = {u"EDIUS", u"Avid Media Composer", u"Adobe Premiere", u"NEC CAPTO"};

int64_t NowSeconds() { return _time64(nullptr); }

} // namespace

CQvoObject::CQvoObject(int nRate, int nFieldMode)
{
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    m_hOwnerWnd = lib.m_hWnd1;
    m_pMainRender = &lib.m_mainRender;
    m_bDebug = lib.m_bDebug;
    m_bNoError = lib.m_bNoError;
    m_bDbLock = lib.m_bDbLock;
    m_nRate = nRate;
    m_nEffectiveRate = nRate;
    m_nFieldMode = nFieldMode;
    m_tLastCheck = NowSeconds();
    if (m_bDebug)
        WriteLogFormat(u"CQvoObject::CQvoObject(0x%08X,0x%016llX,%d)",
                       static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_hOwnerWnd)),
                       static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(m_pMainRender)), m_bDebug);
    // With a field mode set, time is counted in fields: a rate of 30 becomes 60.
    if (m_nFieldMode != 0) m_nEffectiveRate = 2 * nRate;
    Clear();
}

CQvoObject::~CQvoObject()
{
    if (m_bDebug) WriteLogLine(u"CQvoObject::~CQvoObject()");
    // Abort closes a file without throwing, which a destructor needs. Only the file handles are
    // released here; the lock-list entry and the scenes are given up through Close.
    m_fileRecord.Abort();
    m_fileDraw.Abort();
}

// The path without its extension, to which the companion extensions are added: "D:\cap\A001.xyz"
// gives "D:\cap\A001", hence "D:\cap\A001.dat" and "D:\cap\A001.lck2".
CString CQvoObject::GetBase() const
{
    CString strDrive, strDir, strTitle;
    kw::SplitPath(m_strPath, &strDrive, &strDir, &strTitle, nullptr);
    return strDrive + strDir + strTitle;
}

int CQvoObject::Open(const CString& strPath, int bLock)
{
    if (m_bLoaded) {
        // Must come before the path is emptied or replaced, because the lock list's location is
        // derived from the old path.
        RemoveLockList();
        if (m_bLocked) Unlock();
        Clear();
        m_strPath.Empty();
        if (m_bDebug) WriteLogFormat(u"CQvoObject::Close()=%d", 0);
    }
    m_strPath = strPath;
    // Locking before loading keeps the files from being rewritten while Renew reads them.
    if (bLock) {
        const int nLock = Lock();
        if (nLock != 0) {
            WriteLogFormat(u"CQvoObject::Open(%s,%d)=%d", VyrLogText(m_strPath.GetString()).GetString(), bLock, nLock);
            m_strPath.Empty();
            return nLock;
        }
    }
    const int nResult = Renew();
    if (nResult != 0 || m_bDebug)
        WriteLogFormat(u"CQvoObject::Open(%s,%d)=%d", VyrLogText(strPath.GetString()).GetString(), bLock, nResult);
    AddLockList();
    return nResult;
}

int CQvoObject::Close()
{
    RemoveLockList();
    if (m_bLocked) {
        Unlock();
    }
    if (m_bLoaded) Clear();
    m_strPath.Empty();
    if (m_bDebug) WriteLogFormat(u"CQvoObject::Close()=%d", 0);
    return 0;
}

// Resets what was loaded, but leaves the path, the lock, the open files and the choice between
// record and draw file as they are.
int CQvoObject::Clear()
{
    // The renderer drops its scenes for this object before the document and pictures are
    // destroyed.
    if (m_pMainRender != nullptr) m_pMainRender->DeleteScene(this);
    m_document.Destroy();
    m_eventInfo = VYR_EVENT_INFO_W{};
    m_info = INFO{};
    m_movieInfo = VYR_MOVIE_INFO_W{};
    m_zoomInfo = VYR_ZOOM_INFO_W{};
    m_scrollInfo = VYR_SCROLL_INFO_W{};
    std::memset(m_animeInfo, 0, sizeof(m_animeInfo));
    std::memset(m_inSlide, 0, sizeof(m_inSlide));
    std::memset(m_outSlide, 0, sizeof(m_outSlide));
    m_nAnimeCount = m_nInSlideCount = m_nOutSlideCount = 0;
    m_animeImage.DeleteFrameBuffer();
    m_stillImage.DeleteFrameBuffer();
    m_orgStillImage.DeleteFrameBuffer();
    m_itemFiles.clear();
    m_layerParts.clear();
    m_tLoaded = kNoTime;
    m_tLastCheck = NowSeconds();
    m_bLoaded = m_n3DState = m_bRateConverted = m_bMovie = m_bRenderThreadStep = m_bCutObject = 0;
    std::fill(std::begin(m_nTakeMark), std::end(m_nTakeMark), 0);
    // -1 marks an unused take position; 0 is a real position.
    std::fill(std::begin(m_nTakePos), std::end(m_nTakePos), -1);
    if (m_bDebug) WriteLogFormat(u"CQvoObject::Clear()=%d", 0);
    return 0;
}

int CQvoObject::Lock()
{
    if (m_bLocked) {
        if (m_bDebug) WriteLogFormat(u"CQvoObject::Lock()=%d", 0);
        return 0;
    }
    m_bLocked = m_bSceneStore = m_bDrawFile = 0;
    const CString strRecord = GetBase() + u".dat";
    if (CVyrFiles::FileStat(strRecord.GetString()) && CVyrFiles::FileOpen(&m_fileRecord, strRecord.GetString(), kLockFlags))
        m_bSceneStore = 1;
    int nResult = 4;
    if (CVyrFiles::FileStat(m_strPath.GetString())) {
        if (CVyrFiles::FileOpen(&m_fileDraw, m_strPath.GetString(), kLockFlags)) {
            m_bDrawFile = 1;
            nResult = 0;
        } else {
            nResult = 5;
        }
    }
    // Either file is enough. With the record open and the draw file missing, nResult is 4 but the
    // lock still succeeds with 0.
    if (m_bSceneStore || m_bDrawFile) {
        m_bLocked = 1;
        return 0;
    }
    WriteLogFormat(u"CQvoObject::Lock()=%d", nResult);
    return nResult;
}

void CQvoObject::Unlock()
{
    if (m_bLocked) {
        m_fileRecord.Abort();
        m_fileDraw.Abort();
        // m_bSceneStore and m_bDrawFile stay set, so an unlocked Check still knows which path to
        // examine.
        m_bLocked = 0;
    }
    if (m_bDebug) WriteLogFormat(u"CQvoObject::Unlock()=%d", 0);
}

int CQvoObject::Check()
{
    const int64_t tNow = NowSeconds();
    // Files are examined at most once in four seconds: after a check at 100, calls at 101 to 103
    // return 0 without looking, and 104 looks again. A 0 can therefore mean "not examined yet".
    if (tNow < m_tLastCheck + 4) return 0;
    m_tLastCheck = tNow;
    CFileStatus status;
    if (m_bLocked) {
        const CFile& file = m_bSceneStore ? m_fileRecord : m_fileDraw;
        if (!file.GetStatus(status)) {
            WriteLogFormat(u"CQvoObject::Check()=%d", 3);
            // The no-error flag hides the failure from the caller, but it is logged either way.
            return m_bNoError ? 0 : 3;
        }
    } else {
        const CString strPath = m_bSceneStore ? GetBase() + u".dat" : m_strPath;
        if (!CFile::GetStatus(strPath.GetString(), status)) {
            WriteLogFormat(u"CQvoObject::Check()=%d", 4);
            return m_bNoError ? 0 : 4;
        }
    }
    // Compared for equality, not order, so a file replaced by an older copy also counts as
    // changed.
    if (status.m_mtime == m_tLoaded) return 0;
    if (m_bDebug) WriteLogFormat(u"CQvoObject::Check()=%d", 32769);
    return 0x8001;
}

int CQvoObject::SetEmptyCaption()
{
    m_eventInfo = VYR_EVENT_INFO_W{};
    m_eventInfo.SizeCode = 2;
    m_eventInfo.AnimeStartWaitMode = 2;
    static constexpr char16_t szName[] = u"A000-HD.tga";
    // sizeof includes the terminator: 11 characters and the null, 24 bytes.
    std::memcpy(m_eventInfo.FileName, szName, sizeof(szName));
    m_eventInfo.InEffect.Type = 1;
    m_info.nWidth = 1920;
    m_info.nHeight = 1080;
    m_info.nInLength = m_info.nOutLength = m_info.nRawInLength = m_info.nRawOutLength = 0;
    m_stillImage.DeleteFrameBuffer();
    m_stillImage.CreateFrameBuffer(1920, 1080, 1);
    m_n3DState = 0;
    // Makes SetImageTake skip its conversion to 1/60 s.
    m_bRateConverted = 1;
    m_tLoaded = kNoTime;
    m_tLastCheck = NowSeconds();
    m_bLoaded = 1;
    return 0;
}

// Stores one take mark and rebuilds the sorted position table from all marks. A mark of 0 means
// unset, so frame 0 clears the entry.
int CQvoObject::SetImageTake(uint64_t nIndex, unsigned int nFrame)
{
    if (!m_bLoaded) return 8;
    if (nIndex > 99) return 2;
    unsigned int t = m_nFieldMode != 0 ? 2 * nFrame : nFrame;
    // Converts to 1/60 s, truncating: frame 50 at rate 25 without field mode gives 50 * 60 / 25 =
    // 120. In field mode the frame and the rate are both doubled, so the result is still in 1/60
    // s.
    if (m_nEffectiveRate > 0 && m_bRateConverted == 0) t = t * 60u / static_cast<unsigned>(m_nEffectiveRate);
    if (m_nTakeMark[nIndex] == static_cast<int>(t)) return 0;
    m_nTakeMark[nIndex] = static_cast<int>(t);
    bool bAny = false;
    for (int i = 0; i < kMaxTakes; ++i) {
        if (m_nTakeMark[i] != 0) {
            m_nTakePos[i] = m_nTakeMark[i];
            bAny = true;
        } else {
            // Unset entries ahead of the first mark become 0, later ones -1. Marks of 120 at index
            // 1 and 60 at index 2 give 0, 120, 60, -1, which the sort below turns into 0, 60, 120,
            // -1.
            m_nTakePos[i] = bAny ? -1 : 0;
        }
    }
    if (!bAny) {
        std::fill(std::begin(m_nTakePos), std::end(m_nTakePos), -1);
    } else {
        // The first -1 ends the run that is sorted.
        for (int i = 0; i < kMaxTakes && m_nTakePos[i] != -1; ++i)
            for (int j = i + 1; j < kMaxTakes && m_nTakePos[j] != -1; ++j)
                if (m_nTakePos[j] < m_nTakePos[i]) std::swap(m_nTakePos[i], m_nTakePos[j]);
    }
    if (t != 0 && m_n3DState == 2 && bAny) m_n3DState = 1;
    // The channels playing this caption step again from the start, so that
    // the new take position is met.
    if (m_pMainRender != nullptr)
        for (int c = 0; c < CMainRender::kChannels; ++c)
            if (m_pMainRender->m_pOwner[c] == this) m_pMainRender->m_nMotionStep[c] = -1;
    return 0;
}

int CQvoObject::GetEventPathType(const VYR_EVENT_INFO_W* pInfo)
{
    // A null record or an unlisted extension gives 0. The name is read for at most 40 characters,
    // so it may lack a terminator; case is ignored, so ".LAY" gives 6.
    if (pInfo == nullptr) return 0;
    int nLength = 0;
    while (nLength < 40 && pInfo->FileName[nLength] != 0) ++nLength;
    CString strExt;
    kw::SplitPath(CString(std::u16string(pInfo->FileName, nLength).c_str()), nullptr, nullptr, nullptr, &strExt);
    static constexpr struct { const char16_t* pszExt; int nKind; } s_kinds[] = {
        {u".SCD", 1}, {u".ZOOM", 2}, {u".AND", 3}, {u".LIK", 4}, {u".lm3d", 5}, {u".lay", 6},
    };
    for (const auto& kind : s_kinds)
        if (strExt.CompareNoCase(kind.pszExt) == 0) return kind.nKind;
    return 0;
}

CString CQvoObject::GetLockListPath() const { return GetBase() + u".lck2"; }

CString CQvoObject::GetLockName() const
{
    const unsigned nKind = static_cast<unsigned>(VyrRenderLibrary().m_nPlugInType);
    // The unsigned cast turns a negative type into a large number, so one test covers both ends.
    // Type 9 on a machine named STUDIO-7 gives "STUDIO-7,".
    const char16_t* pszHost = nKind < 4 ? s_hostNames[nKind] : u"";
    return KwGetComputerName().Left(15) + u"," + pszHost;
}

// A missing file, a failed open and a failed read all leave the list empty.
void CQvoObject::ReadLockList(std::vector<CString>& lines) const
{
    lines.clear();
    const CString strPath = GetLockListPath();
    if (!CVyrFiles::FileStat(strPath.GetString())) return;
    CKwTextFile file;
    if (!CVyrFiles::FileOpen(&file, strPath.GetString(), kLockListRead)) return;
    try {
        CString strLine;
        while (static_cast<int>(lines.size()) < kMaxLockLines && file.ReadString(strLine)) lines.push_back(strLine);
    } catch (CFileException* e) {
        // These exceptions are thrown by pointer, so the handler has to delete them.
        e->Delete();
        lines.clear();
    }
    file.Abort();
}

void CQvoObject::WriteLockList(const std::vector<CString>& lines) const
{
    CKwTextFile file;
    if (!CVyrFiles::FileOpen(&file, GetLockListPath().GetString(), kLockListWrite)) return;
    try {
        for (const CString& strLine : lines) file.WriteString((strLine + u"\n").GetString());
        // Closing can write out buffered text and throw, so it stays inside the try; Abort then
        // closes the file without throwing again.
        file.Close();
    } catch (CFileException* e) {
        e->Delete();
        file.Abort();
    }
}

void CQvoObject::AddLockList()
{
    // Any nonzero m_bDbLock adds the entry, but removal needs 2 or more, so at 1 the entry stays
    // in the list after Close.
    if (m_bDbLock == 0 || !m_bSceneStore) return;
    std::vector<CString> lines;
    ReadLockList(lines);
    const CString strName = GetLockName();
    // A machine and host pair is listed once, however many captions objects open it.
    if (std::find(lines.begin(), lines.end(), strName) != lines.end()) return;
    lines.push_back(strName);
    WriteLockList(lines);
}

void CQvoObject::RemoveLockList()
{
    if (m_bDbLock < 2 || !m_bSceneStore) return;
    std::vector<CString> lines;
    ReadLockList(lines);
    const CString strName = GetLockName();
    lines.erase(std::remove(lines.begin(), lines.end(), strName), lines.end());
    // When the last entry goes, the file is deleted instead of being left empty. A failed delete
    // is swallowed so that Close can carry on.
    if (lines.empty()) {
        try {
            CFile::Remove(GetLockListPath().GetString());
        } catch (CFileException* e) {
            e->Delete();
        }
        return;
    }
    WriteLockList(lines);
}
