#pragma once
// The movie host program as every bridge of the process runs it: started
// only as "<program folder>/OvrinQtHost" with the arguments {path,
// "OvrinQtPipe"}, never from PATH or the working folder, with a pipe on
// its standard input and one on its standard output, our standard error,
// and nothing else; capped in memory and file size. Its replies are read
// by a thread of the bridge until the reply pipe breaks; its requests are
// laid out here.

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "platform/CString.h"
#include "platform/Process.h"
#include "outside/OvrinQtHost/QtHostReplies.h"

struct CMovieHostProcess {
    std::unique_ptr<CKwProcess> pHost;
    int hRequest = -1; // ours to write
    int hReply = -1;   // ours to read
};

// Starts the host from the program folder; false (nothing left open) when
// it cannot be.
bool LaunchMovieHost(CMovieHostProcess* pProcess);
// The same from a folder of the system's own (with its trailing
// separator), for a library that also looks beside itself.
bool LaunchMovieHostFrom(CMovieHostProcess* pProcess, const CString& strFolder);

// True when the host was started and has ended since: it crashed, was
// killed or was ended after a time-out. Its bridge then starts a new one
// at the next start or open.
bool MovieHostEnded(CMovieHostProcess& process);

// Reads replies until the pipe breaks, handing each whole one on.
void ReadMovieHostReplies(int hReply, const std::function<void(const qthost::CReply&)>& fnHandle);

// Ends the host: the end of its input tells it to end; it gets 5 s, then
// it is ended. The reader ends with the host's end of the reply pipe and
// is joined before that pipe is closed.
void StopMovieHostProcess(CMovieHostProcess process, std::thread reader);

// The requests as they go down the pipe (the unaligned fields of the open
// for writing included); p holds the request's whole length.
namespace moviehost {
void PutOpenRead(uint8_t* p, int32_t nId, const CString& strPath);
void PutOpenWrite(uint8_t* p, int32_t nId, const CString& strPath, const uint32_t (&values)[6]);
void PutStartTimeCode(uint8_t* p, int32_t nId, const uint32_t (&values)[4]);
// Close and frame written (12 bytes), get frame (16 bytes with the number).
void PutShort(uint8_t* p, int32_t nId, uint32_t dwType, uint32_t dwFrame = 0);
} // namespace moviehost
