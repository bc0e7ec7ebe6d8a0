/*
 * Starts the movie host as a child process joined by two pipes, turns its reply stream into whole
 * replies and shuts it down again. A launch hands over the process and the two pipe ends kept on
 * this side; the read loop then runs on the reply end, and the stop takes over both the process
 * and the reader thread. The request functions only fill a caller's buffer and write to no pipe.
 */
#include "outside/OvrinQtHost/MovieHostProcess.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/CString.h"
#include "platform/Sanitizers.h"

namespace {

constexpr DWORD kStopWaitMs = 5000;
// The host holds a few frames of the largest pictures it accepts.
constexpr uint64_t kHostMemory = uint64_t(8) << 30;
// The movies it writes: an hour of the largest pictures run-length coded
// stays below this.
constexpr uint64_t kHostFileBytes = uint64_t(1) << 40;

} // namespace

bool LaunchMovieHost(CMovieHostProcess* pProcess) { return LaunchMovieHostFrom(pProcess, kw::ProgramFolder()); }

bool LaunchMovieHostFrom(CMovieHostProcess* pProcess, const CString& strFolder)
{
    if (strFolder.IsEmpty()) return false;
    int hRequestRead = -1, hRequestWrite = -1, hReplyRead = -1, hReplyWrite = -1;
    if (!KwCreatePipe(&hRequestRead, &hRequestWrite)) return false;
    if (!KwCreatePipe(&hReplyRead, &hReplyWrite)) {
        KwClosePipe(hRequestRead), KwClosePipe(hRequestWrite);
        return false;
    }
    // The host gets its two pipe ends and our error stream, nothing else:
    // every other descriptor of ours closes on exec.
    KW_STARTUPINFO startup;
    startup.hStdInput = hRequestRead;
    startup.hStdOutput = hReplyWrite;
    startup.cbMaxFileSize = kHostFileBytes;
    // An instrumented host cannot start under an address-space cap.
    if (!kw::kAddressSanitizer) startup.cbMaxMemory = kHostMemory;
    const CString strPath = strFolder + u"OvrinQtHost";
    auto pHost = std::make_unique<CKwProcess>();
    const BOOL bStarted = pHost->CreateProcess(strPath, {strPath, CString(u"OvrinQtPipe")}, &startup);
    // The host's ends are closed here whether or not it started. If this process kept a write end
    // of the reply pipe, the reader would never see that pipe break when the host ends.
    KwClosePipe(hRequestRead), KwClosePipe(hReplyWrite);
    if (!bStarted) {
        KwClosePipe(hRequestWrite), KwClosePipe(hReplyRead);
        return false;
    }
    pProcess->pHost = std::move(pHost);
    pProcess->hRequest = hRequestWrite;
    pProcess->hReply = hReplyRead;
    return true;
}

void ReadMovieHostReplies(int hReply, const std::function<void(const qthost::CReply&)>& fnHandle)
{
    qthost::CReplyReader reader;
    uint8_t buffer[qthost::kOpenReplyBytes];
    for (;;) {
        // An empty reader wants 16 bytes; when they turn out to head a successful open for
        // reading, the next round wants the other 16. So no read exceeds the 32-byte buffer.
        const size_t cbWanted = reader.Wanted();
        DWORD cbRead = 0;
        const BOOL bRead = KwReadPipe(hReply, buffer, DWORD(cbWanted), &cbRead);
        reader.Append(buffer, cbRead);
        qthost::CReply reply;
        while (reader.Take(&reply)) fnHandle(reply);
        // A short read ends the loop too, but only after the whole replies it completed were
        // handed on.
        if (!bRead || cbRead < cbWanted) break;
    }
}

bool MovieHostEnded(CMovieHostProcess& process)
{
    DWORD dwCode = STILL_ACTIVE;
    return process.pHost && process.pHost->GetExitCodeProcess(&dwCode) && dwCode != STILL_ACTIVE;
}

void StopMovieHostProcess(CMovieHostProcess process, std::thread reader)
{
    KwClosePipe(process.hRequest);
    if (process.pHost && process.pHost->WaitForSingleObject(kStopWaitMs) != WAIT_OBJECT_0) {
        process.pHost->TerminateProcess(1);
        // The killed host is waited for as well, since the join below returns only once its end of
        // the reply pipe is gone.
        process.pHost->WaitForSingleObject(INFINITE);
    }
    if (reader.joinable()) reader.join();
    KwClosePipe(process.hReply);
}

namespace moviehost {

void PutShort(uint8_t* p, int32_t nId, uint32_t dwType, uint32_t dwFrame)
{
    // Every type but a frame request gets the 12-byte head, and dwFrame is then dropped; the
    // longer requests below start from that head.
    const size_t cbHead = dwType == qthost::kGetFrame ? qthost::kGetFrameBytes : qthost::kCloseBytes;
    qthost::PutHead(p, {qthost::kMagic, uint32_t(nId), dwType, dwFrame}, cbHead);
}

void PutOpenRead(uint8_t* p, int32_t nId, const CString& strPath)
{
    // The zeros end the path and pad it; a path over 260 units is cut so that one NUL remains.
    std::memset(p, 0, qthost::kOpenReadBytes);
    PutShort(p, nId, qthost::kOpenRead);
    const int nUnits = std::min(strPath.GetLength(), int(qthost::kPathUnits) - 1);
    for (int i = 0; i < nUnits; ++i) {
        p[qthost::kPathAt + 2 * i] = uint8_t(strPath.GetAt(i));
        p[qthost::kPathAt + 1 + 2 * i] = uint8_t(strPath.GetAt(i) >> 8);
    }
}

void PutStartTimeCode(uint8_t* p, int32_t nId, const uint32_t (&values)[4])
{
    PutShort(p, nId, qthost::kStartTimeCode);
    for (int i = 0; i < 4; ++i) qthost::Put32(p + qthost::kArgumentAt + 4 * i, values[i]);
}

void PutOpenWrite(uint8_t* p, int32_t nId, const CString& strPath, const uint32_t (&values)[6])
{
    PutOpenRead(p, nId, strPath);
    std::memset(p + qthost::kOpenReadBytes, 0, qthost::kOpenWriteBytes - qthost::kOpenReadBytes);
    // Turns the open for reading laid out above into one for writing. The six values start at 12 +
    // 261 * 2 = 534, which is no multiple of four, hence the bytewise Put32.
    qthost::Put32(p + qthost::kKindAt, qthost::kOpenWrite);
    for (int i = 0; i < 6; ++i) qthost::Put32(p + qthost::kOpenReadBytes + 4 * i, values[i]);
}

} // namespace moviehost
