/*
 * Runs one output on a worker thread while the GUI follows it by polling. Prepare loads the event,
 * fixes the pixel size and connects the engine, so it has to succeed before Start. OutputThread
 * then takes the caption through a counting pass and a writing pass, and once more for the key
 * file of an MXF; PlayStages drives the engine through each played pass. The thread reports
 * through m_nState, m_nCurrent and m_nTotal, which Tick reads, and m_bCancel carries the cancel
 * the other way. Tick also writes the progress record for some window modes, and joins the thread
 * and disconnects the engine at the end.
 */
#include "tools/CptOutput/CptOutputWorker.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/ShellFiles.h"
#include "platform/ThreadPriority.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/VyrFiles.h"
#include "system/output/KwOutputSaveImage.h"

namespace {

using V = CKwVideo;

// The movie kinds whose file takes the name as it stands.
constexpr const char16_t* s_movieExts[] = {u".avi", u".mov", u".matrox", u".gvhq", u".qth264", u".toshibaMXF"};

// Case is ignored. ".mxf" is not in the table because MakeOutputPaths gives it a pair of names.
bool IsMovieExt(const CString& strExt)
{
    for (const char16_t* psz : s_movieExts)
        if (strExt.CompareNoCase(psz) == 0) return true;
    return false;
}

// A kept number of the record's first line: the characters [nFirst,
// nLast], leading blanks skipped, then decimal digits; absent ones are 0.
// Held at the int range, as the other program's line is outside input.
int KeptNumber(const std::string& strLine, size_t nFirst, size_t nLast)
{
    // A field that the line does not cover completely counts as 0 and is not read in part. This
    // also keeps every index up to nLast inside the string.
    if (strLine.size() <= nLast) return 0;
    size_t i = nFirst;
    while (i <= nLast && (strLine[i] == ' ' || strLine[i] == '\t')) ++i;
    bool bNegative = false;
    if (i <= nLast && (strLine[i] == '-' || strLine[i] == '+')) bNegative = strLine[i++] == '-';
    int64_t n = 0;
    // Holding the value after each digit keeps the next multiplication far inside 64 bits, however
    // many digits follow: 9999999999 ends as 2147483647.
    for (; i <= nLast && strLine[i] >= '0' && strLine[i] <= '9'; ++i) n = std::min<int64_t>(n * 10 + (strLine[i] - '0'), INT32_MAX);
    return static_cast<int>(bNegative ? -n : n);
}

// The causes after which WriteProgressRecord tries to open the file again; with others it gives up
// at once.
bool IsSharingCause(int nCause)
{
    return nCause == CFileException::accessDenied || nCause == CFileException::sharingViolation ||
           nCause == CFileException::lockViolation || nCause == CFileException::removeCurrentDir;
}

} // namespace

// strKey stays empty for all kinds but ".mxf", and the worker takes a filled strKey as the sign
// that a key file has to be written as well.
CCptOutputPaths MakeOutputPaths(const CString& strFolder, const CString& strName, int nDigit, const CString& strExt,
                                int nNameRule)
{
    CCptOutputPaths paths;
    const char16_t* F = strFolder.GetString();
    const char16_t* N = strName.GetString();
    const char16_t* E = strExt.GetString();
    if (IsMovieExt(strExt)) {
        paths.strFile.Format(u"%s\\%s%s", F, N, E);
    } else if (strExt.CompareNoCase(u".mxf") == 0) {
        paths.strFile.Format(nNameRule == 0 ? u"%s\\%s_Fill%s" : u"%s\\%s%s", F, N, E);
        paths.strKey.Format(u"%s\\%s_Key%s", F, N, E);
    } else if (nNameRule == 0) {
        // The result still holds a number pattern: folder D:\out, name cap, 5 digits and ".tga"
        // give D:\out\cap%05d.tga. The "%0" is passed as an argument so that Format does not read
        // it as a field of its own.
        paths.strFile.Format(u"%s\\%s%s%dd%s", F, N, u"%0", nDigit, E);
    } else {
        paths.strFile.Format(u"%s\\%s%dd%s%s", F, u"%0", nDigit, N, E);
    }
    return paths;
}

int FileModeOf(const CCptOutputSettings& s)
{
    return s.outputExt.CompareNoCase(u".avi") == 0 && s.fileMode == 0 ? 3 : s.fileMode;
}

// Clears bits 1 to 3 and sets bit 0, leaving the rate and the other bits alone: 0x102 becomes
// 0x101, and 0x110 becomes 0x111.
int64_t KeyPassOption(int64_t nOption) { return (nOption & ~int64_t(0xE)) | 1; }

// File mode 1, format mode 2 and aspect 1 give 0x2 | 0x200 | 0x1000 = 0x1202. An index outside its
// table adds no bits, which equals file mode 0 or format mode 1.
int64_t OutputOptionWord(int nFileMode, int nFormatMode, int nSizeAspect)
{
    constexpr int64_t s_channels[] = {0, 2, 1, 0x10, 0x10};
    constexpr int64_t s_rates[] = {0x100, 0, 0x200, 0x400};
    int64_t n = 0;
    if (nFileMode >= 0 && nFileMode < 5) n |= s_channels[nFileMode];
    if (nFormatMode >= 0 && nFormatMode < 4) n |= s_rates[nFormatMode];
    if (nSizeAspect == 1) n |= 0x1000;
    return n;
}

CSize OutputBaseSize(int nSizeCode)
{
    if (nSizeCode == 4) return CSize(3840, 2160);
    if (nSizeCode == 5) return CSize(7680, 4320);
    return CSize(1920, 1080);
}

// One long side is enough, so 1920 x 2160 gives 7. The larger size is tested first because it
// would pass the smaller test too.
int OutputFormatCode(int nWidth, int nHeight)
{
    if (nWidth >= 7680 || nHeight >= 4320) return 8;
    if (nWidth >= 3840 || nHeight >= 2160) return 7;
    return 2;
}

// Updates a one-line record shared with another program. Columns 0 to 22 and 46 to 48 are ours
// (percent, total, current, half percent); the three numbers in columns 23 to 45 are read first
// and written back. Frame 30 of 120 gives 025 and, in the last field, 012. A total of 0 gives 0
// for both.
bool WriteProgressRecord(const CString& strPath, int nCurrent, int nTotal)
{
    CFile file;
    // modeNoTruncate keeps the old line of an existing file, which must still be there to be read.
    // shareDenyWrite stops others from changing it between the read and the write.
    constexpr UINT nFlags = CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate | CFile::shareDenyWrite;
    bool bOpen = false;
    for (int nTry = 0; nTry < 3 && !bOpen; ++nTry) {
        CFileException error;
        if (file.Open(strPath.GetString(), nFlags, &error)) {
            bOpen = true;
            break;
        }
        if (!IsSharingCause(error.m_cause) || nTry == 2) return false;
        // Two waits at most, so a file that stays locked holds up the caller, the dialog's Tick,
        // for about 600 ms.
        Sleep(300);
    }
    if (!bOpen) return false;
    try {
        char buffer[256];
        const UINT cb = file.Read(buffer, sizeof buffer);
        std::string strLine(buffer, cb);
        // A new file reads as an empty line, and its kept numbers become 0. Without a line end the
        // whole text is taken.
        strLine = strLine.substr(0, strLine.find_first_of("\r\n"));
        const int nKept1 = KeptNumber(strLine, 23, 25);
        const int nKept2 = KeptNumber(strLine, 26, 35);
        const int nKept3 = KeptNumber(strLine, 36, 45);
        const int64_t nPercent = nTotal != 0 ? int64_t(nCurrent) * 100 / nTotal : 0;
        const int64_t nHalf = nTotal != 0 ? int64_t(nCurrent) * 50 / nTotal : 0;
        CStringA strRecord;
        strRecord.Format("%03d%010d%010d%03d%010d%010d%03d", int(nPercent), nTotal, nCurrent, nKept1, nKept2, nKept3,
                         int(nHalf));
        char line[256];
        std::memset(line, ' ', sizeof line);
        // The limit of 254 leaves the last two bytes for the line end. The blanks around the text
        // overwrite whatever an earlier line held in these 256 bytes.
        std::memcpy(line, strRecord.GetString(), std::min<size_t>(strRecord.GetLength(), 254));
        line[254] = '\r';
        line[255] = '\n';
        file.SeekToBegin();
        file.Write(line, sizeof line);
        file.Flush();
        file.Close();
        return true;
    } catch (CFileException* e) {
        delete e;
    } catch (...) {
    }
    file.Abort();
    return false;
}

CCptOutputWorker::CCptOutputWorker(const CCptOutputSettings& settings)
    : m_s(settings), m_pVideo(std::make_unique<CKwVideo>())
{
}

CCptOutputWorker::~CCptOutputWorker()
{
    // A dialog closed while its worker runs still waits for it: the worker
    // uses the engine, which goes with this object.
    m_bCancel = true;
    // The thread looks at the cancel only between engine calls, so this wait can last until a
    // running OAPlay returns.
    if (m_thread.joinable()) m_thread.join();
}

CString CCptOutputWorker::GetProgressRecordPath() const
{
    CString str;
    str.Format(u"%s\\%spph.dat", m_s.outputFolder.GetString(), m_s.outputFName.GetString());
    return str;
}

// Returns 0, or the code also kept in m_nResult: 2 when the event cannot be loaded, 4 when the
// kind refuses the settings. Both failures return before the engine is connected.
int CCptOutputWorker::Prepare(HWND hDialog, HWND hCountText, HWND hStageText)
{
    m_pVideo->SetLog(2, 1);
    if (CVyrFiles::LoadEventInfo(m_s.src.GetString(), &m_event) != 1) return m_nResult = 2;
    const CSize base = OutputBaseSize(m_event.SizeCode);
    m_nWidth = m_s.widthScale;
    m_nHeight = m_s.heightScale;
    m_bPixel = m_s.sizeMode != 0;
    if (!m_bPixel) {
        // 50 percent of a full HD base gives 960 x 540. From here on the size is in pixels, which
        // SetOutputFile relies on.
        m_nWidth = int(int64_t(base.cx) * m_nWidth / 100);
        m_nHeight = int(int64_t(base.cy) * m_nHeight / 100);
        m_bPixel = true;
    }
    // A side that is missing or has come out as 0 takes the full base size, so the format code
    // below is chosen from the real size.
    if (m_nWidth <= 0) m_nWidth = base.cx;
    if (m_nHeight <= 0) m_nHeight = base.cy;
    m_nFormatCode = OutputFormatCode(m_nWidth, m_nHeight);
    // A kind that cannot write these settings is refused here, with its
    // rule, not after the caption was counted through.
    if (m_s.mode == 0) {
        const CCptOutputPaths paths = MakeOutputPaths(m_s.outputFolder, m_s.outputFName, m_s.outputDigit,
                                                      m_s.outputExt, m_s.nOutputFileNameRules);
        const int64_t nOption = OutputOptionWord(FileModeOf(m_s), m_s.formatMode, m_s.sizeAspect);
        CString strRule;
        // The key file is asked about separately because its pass uses another option word. It is
        // not asked once the first file is refused, so strRule keeps the rule that failed.
        if (CKwOutputSaveImage::CheckKind(paths.strFile, nOption, m_nWidth, m_nHeight, strRule) != 0 ||
            (!paths.strKey.IsEmpty() &&
             CKwOutputSaveImage::CheckKind(paths.strKey, KeyPassOption(nOption), m_nWidth, m_nHeight, strRule) != 0)) {
            m_strRefusal.Format(u"%s: %s", m_s.outputExt.GetString(), strRule.GetString());
            return m_nResult = 4;
        }
    }
    m_pVideo->Connect(V::deviceFile, DWORD(m_nFormatCode) | 0x300, 0, hDialog, hCountText, hStageText, nullptr, nullptr,
                      nullptr);
    return 0;
}

int CCptOutputWorker::Start()
{
    try {
        m_thread = KwStartThread("CptOutputWorker", THREAD_PRIORITY_NORMAL, [this] { Run(); });
    } catch (...) {
        // No thread exists then and Tick will never report an end, so the caller has to act on
        // this return value.
        return m_nResult = 1;
    }
    m_nState = stateInit;
    return 0;
}

void CCptOutputWorker::EnterState(int nState)
{
    // The old stage's time is closed before m_nTimedState changes; otherwise it would be added to
    // the new stage.
    EndStageTime();
    m_nTimedState = nState;
    m_nState = nState;
}

void CCptOutputWorker::EndStageTime()
{
    const int64_t nNow = KwStageNow();
    // Times add up, so the two writing passes of an MXF share one entry. The range test keeps the
    // index inside the array and skips stateNone.
    if (m_nTimedState > stateNone && m_nTimedState < kStates) m_nStageNs[m_nTimedState] += nNow - m_nStageStart;
    m_nStageStart = nNow;
}

void CCptOutputWorker::Run()
{
    int nResult = 4;
    try {
        nResult = OutputThread();
    } catch (...) {
        // An engine that throws is a rendering failure, never a success.
        nResult = 4;
    }
    EndStageTime();
    m_nThreadResult = nResult;
    // Set last, because Tick takes it as the sign to join the thread and collect the result.
    m_bEnded = true;
}

void CCptOutputWorker::SetOutputFile(const CString& strPath, int64_t nOption)
{
    // The size is always in pixels after Prepare; a worker started without
    // it reads percent of full HD.
    int nWidth = m_nWidth, nHeight = m_nHeight;
    if (!m_bPixel) {
        nWidth = 1920 * m_s.widthScale / 100;
        nHeight = 1080 * m_s.heightScale / 100;
    }
    if (nWidth == 0) nWidth = 1920;
    if (nHeight == 0) nHeight = 1080;
    m_pVideo->SetOutputFile(strPath.GetString(), nOption, m_s.outputStart, m_s.optTopBlank, 0, m_s.optBottomBlank,
                            m_s.optWait, DWORD(nWidth), DWORD(nHeight));
}

// Returns 0 when finished, 2 for a failed load, 3 or 4 for a failed engine stage or output start,
// 5 for too many frames and 6 for a cancel.
int CCptOutputWorker::OutputThread()
{
    V& video = *m_pVideo;
    // 1.
    EnterState(stateInit);
    m_paths = MakeOutputPaths(m_s.outputFolder, m_s.outputFName, m_s.outputDigit, m_s.outputExt,
                              m_s.nOutputFileNameRules);
    const int nFileMode = FileModeOf(m_s);
    // 2.-3.
    const int64_t nOption = OutputOptionWord(nFileMode, m_s.formatMode, m_s.sizeAspect);
    SetOutputFile(m_paths.strFile, nOption);
    video.SetOutputFileTimeCode(m_s.nHour, m_s.nMinute, m_s.nSecond, m_s.nFrame);
    int nQuality = m_s.MXFQuality;
    video.CommandDebug(9800, &nQuality, nullptr, nullptr);
    for (int i = 0; i < 4; ++i)
        video.CommandDebug(9801 + i, const_cast<char16_t*>(m_s.MXFAudio(i).GetString()), nullptr, nullptr);
    if (m_s.EnableStopFrame == 0) {
        int nOne = 1;
        video.CommandDebug(9995, &nOne, nullptr, nullptr);
    }
    video.SetNextLoadLoopCnt(1);
    // 4.
    if (nFileMode == 4) {
        CKWFrameBuffer fb(640, 360, 0);
        // The top byte is forced to FF whatever fileColor holds there: 0x00123456 becomes
        // 0xFF123456.
        fb.ClearCol(m_s.fileColor | 0xFF000000u);
        video.SetBackground(V::modeImage, &fb);
    }

    // 5.
    EnterState(stateLoad);
    if (m_bCancel) return 6;
    video.NextCancel();
    video.NextClear();
    if (video.NextLoad(&m_event, m_s.src.GetString()) != SUCCESS_KWVIDEO) return 2;
    V::NextStatus nNext;
    while ((nNext = video.NextCheckStatus()) == V::statusLoading) Sleep(kPollMs);
    if (nNext != V::statusLoaded) return 2;
    // The loading loop does not look at the cancel, so one given meanwhile takes effect here.
    if (m_bCancel) return 6;
    video.OASet();

    // 6.
    const bool bCountOnly = m_s.mode == 2;
    const int64_t nTarget = int64_t(m_s.optTotal) + m_s.optBottomBlank + m_s.optTopBlank;
    // Pass 0 plays without writing to learn the frame count, and pass 1 writes. A frame count
    // needs pass 0 alone.
    for (int nPass = 0; nPass < (bCountOnly ? 1 : 2); ++nPass) {
        m_nCurrent = 0;
        if (nPass == 0) {
            EnterState(stateCount);
            video.StartOutputFile(FALSE);
            // With a given total this mode skips the counting play. The counter is set to the
            // target instead, so that the writing pass finds nothing to refuse or to fill up.
            if (m_s.window == 4 && m_s.optTotal != 0) {
                video.SetOutputFileCounter(nTarget);
                m_nTotal = int(video.GetOutputFileCounter());
                continue;
            }
        } else {
            kw::ShellCreateFolder(m_s.outputFolder);
            EnterState(stateWrite);
            // Read before the output is started again, as this is the count left by pass 0.
            const int64_t nCounted = video.GetOutputFileCounter();
            // A total of 100 with blanks of 10 and 10 makes a target of 120: a count of 125 ends
            // with 5, and a count of 90 gets 30 more still frames.
            if (m_s.optTotal > 0 && nCounted > nTarget) return 5;
            if (nCounted < nTarget) {
                video.AppendOutputFileStillWait(nTarget - nCounted);
                m_nTotal = int(nTarget);
            }
            if (video.StartOutputFile(TRUE) != SUCCESS_KWVIDEO) return 4;
        }
        if (const int n = PlayStages(0, false); n >= 0) return n;
        const int64_t nCounter = video.GetOutputFileCounter();
        // The key file takes a second full play, so the total covers both files: 300 frames make
        // 600.
        m_nTotal = int(m_paths.strKey.IsEmpty() ? nCounter : nCounter * 2);
    }

    // 7.
    if (m_paths.strKey.IsEmpty() || bCountOnly) {
        EnterState(stateEnd);
        video.OutClear();
        video.EndOutputFile();
        EnterState(stateDone);
        return 0;
    }

    // 8. The key file of an MXF: the key channel alone.
    const int nOffset = m_nCurrent;
    video.EndOutputFile();
    SetOutputFile(m_paths.strKey, KeyPassOption(nOption));
    EnterState(stateWrite);
    if (video.StartOutputFile(TRUE) != SUCCESS_KWVIDEO) return 4;
    if (const int n = PlayStages(nOffset, true); n >= 0) return n;
    EnterState(stateEnd);
    video.OutClear();
    video.EndOutputFile();
    EnterState(stateDone);
    return 0;
}

// Takes the loaded caption through effect setting, play and Out. Returns -1 when the caller may go
// on, otherwise the result code to end with. nOffset is added to the engine's counter for the
// display.
int CCptOutputWorker::PlayStages(int nOffset, bool bKeyPass)
{
    V& video = *m_pVideo;
    const auto current = [&] { m_nCurrent = int(nOffset + video.GetOutputFileCounter()); };
    const auto overOr4 = [&] { return video.GetOutputLastError() == ERROR_KWVIDEO_FILE_TOTAL_OVER ? 5 : 4; };
    // Clears the stage that was reached, then ends the file and disconnects, and hands the code
    // through so that a failing step can leave in one statement.
    const auto giveUp = [&](bool bOAClear, bool bOutClear, int nResult) {
        if (bOAClear) video.OAClear();
        if (bOutClear) video.OutClear();
        video.EndOutputFile();
        video.Disconnect();
        return nResult;
    };

    // The engine refuses the image clear while its Out stage has ended (the
    // pass before ended there), which is no failure: it is asked only when
    // it can take it.
    if (video.OutCheckStatus() != V::statusOutEnd) video.OAImageClear();
    if (video.OAEffectSet() != SUCCESS_KWVIDEO) return giveUp(false, false, 3);
    V::OAStatus nOA;
    while ((nOA = video.OACheckStatus()) == V::statusOAEffSetting) {
        current();
        if (m_bCancel) return 6;
        Sleep(kPollMs);
    }
    if (nOA != V::statusOAEffSet) return giveUp(true, false, 3);
    if (video.OAPlay(1) != SUCCESS_KWVIDEO) return giveUp(true, false, 4);
    // The engine returns from the play only once the caption has played
    // through, still frames and all: a cancel confirmed meanwhile is seen
    // here, or the loop below could end at once and report a success.
    current();
    if (m_bCancel) return 6;
    for (;;) {
        nOA = video.OACheckStatus();
        // The caption is waiting for a take here. Nobody gives one during an output, so the loop
        // does, or the wait would not end.
        if (nOA == V::statusOATake) video.OATake(V::takeOK);
        else if (nOA != V::statusOAPlay && nOA != V::statusOAAction) break;
        current();
        if (m_bCancel) return 6;
        Sleep(kPollMs);
    }
    // statusOAWait is the regular end of the play; any other status that left the loop is a
    // failure.
    if (nOA != V::statusOAWait) {
        // The error is read before giveUp, whose clearing calls could replace it.
        const int nResult = overOr4();
        return giveUp(true, false, nResult);
    }
    video.OAOutSet();
    if (video.OutPlay() != SUCCESS_KWVIDEO) return giveUp(true, false, 3);
    V::OutStatus nOut;
    for (;;) {
        nOut = video.OutCheckStatus();
        if (nOut == V::statusOutTake) video.OATake(V::takeOK);
        else if (nOut != V::statusOutPlay) break;
        current();
        if (m_bCancel) return bKeyPass ? giveUp(false, true, 6) : 6;
        Sleep(kPollMs);
    }
    if (nOut != V::statusOutEnd) {
        const int nResult = overOr4();
        return giveUp(false, true, nResult);
    }
    // Not 0, since the callers return any code from 0 up as the result of the whole run.
    return -1;
}

CCptOutputWorker::TICK CCptOutputWorker::Tick()
{
    TICK tick;
    // Read once, so that text, count, bar and record of this tick agree even if the thread moves
    // on meanwhile.
    const int nState = m_nState;
    if (nState != m_nShownState) {
        static constexpr const char16_t* s_stages[] = {nullptr, u"初期化中", u"ロード中", u"枚数計算中", u"出力中",
                                                       u"終了処理中"};
        // The index must match the state values. A state without a text is still remembered below,
        // so the next change is noticed.
        if (nState >= 1 && nState <= 5) {
            tick.bStageChanged = true;
            tick.strStage = s_stages[nState];
        }
        m_nShownState = nState;
    }
    const int nCurrent = m_nCurrent, nTotal = m_nTotal;
    if (nState == stateCount) {
        tick.bCount = true;
        tick.strCount.Format(u"%d", nCurrent);
    } else if (nState == stateWrite) {
        tick.bCount = true;
        tick.strCount.Format(u"%d/%d", nCurrent, nTotal);
        tick.bBar = true;
        tick.nRange = nTotal;
        tick.nPos = nCurrent;
    }
    const bool bRecord = m_s.window != 0 && m_s.window != 3 && m_s.window != 4;
    // No record is written while loading or counting; the file then keeps what the last written
    // state left.
    if (bRecord && (nState == stateInit || nState == stateWrite || nState == stateEnd))
        WriteProgressRecord(GetProgressRecordPath(), nCurrent, nTotal);

    // After the join the thread is no longer joinable, so the end is reported in one tick only.
    if (!m_thread.joinable() || !m_bEnded) return tick;
    m_thread.join();
    m_nResult = m_nThreadResult;
    m_nState = stateNone;
    // Comes after the join, because the thread uses the same engine until it returns.
    m_pVideo->Disconnect();
    tick.bEnded = true;
    return tick;
}
