#pragma once
// Runs an outside program (ffprobe, ffmpeg, nm) for a test: an argument
// vector, no standard input, a bounded wait after which it is killed, and
// its standard output collected through a file.

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/Process.h"

namespace kwtest {

struct CRunResult {
    bool bEnded = false;
    DWORD dwExit = STILL_ACTIVE;
    std::string out;
};

inline CRunResult RunProgram(const std::string& strProgram, const std::vector<std::string>& args,
                             const std::string& strOutFile)
{
    CRunResult r;
    const int fdOut = ::open(strOutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int fdNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    KW_STARTUPINFO si;
    si.hStdInput = si.hStdError = fdNull;
    si.hStdOutput = fdOut;
    std::vector<CString> argv;
    for (const std::string& s : args) argv.emplace_back(s.c_str());
    CKwProcess process;
    if (fdOut >= 0 && fdNull >= 0 && process.CreateProcess(CString(strProgram.c_str()), argv, &si)) {
        r.bEnded = process.WaitForSingleObject(60000) == WAIT_OBJECT_0;
        if (!r.bEnded) {
            process.TerminateProcess(1);
            process.WaitForSingleObject(10000);
        }
        process.GetExitCodeProcess(&r.dwExit);
    }
    if (fdOut >= 0) ::close(fdOut);
    if (fdNull >= 0) ::close(fdNull);
    std::ifstream in(strOutFile, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    r.out = ss.str();
    return r;
}

} // namespace kwtest
