// The item downloader as the monitor's tests script it: it holds the
// downloader's mutex and a top-level target with its property, answers
// the WM_COPYDATA requests in turn with the comma-separated answers of
// argv[1], the last one repeated ("hang": never, within the monitor's
// wait), appends "kind size path" lines to $KW_FAKE_DOWNLOADER_LOG, prints
// "ready" once it can be found and ends when its standard input closes.
//
// "hold-frame-mutex ms" instead stands for an editor stuck in a frame
// copy: it takes the monitor's frame-memory mutex, prints "held", keeps it
// that long and ends.

#include <sys/prctl.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string>
#include <thread>

#include "platform/MessageTarget.h"
#include <vector>

#include "editor/frame/MonitorRecords.h"
#include "platform/NamedSync.h"
#include "tools/CptMonitor/ItemDownloader.h"

int main(int argc, char** argv)
{
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (argc < 2) return 2;
    const std::string strAnswer = argv[1];
    if (strAnswer == "hold-frame-mutex" && argc > 2) {
        CKwNamedMutex frameMutex;
        if (!frameMutex.CreateMutex(FALSE, MONITOR_MEMORY_MUTEX_NAME)) return 5;
        if (frameMutex.WaitForSingleObject(10000) != WAIT_OBJECT_0) return 6;
        std::printf("held\n");
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
        frameMutex.ReleaseMutex();
        return 0;
    }
    std::vector<int> answers;
    for (size_t nAt = 0; nAt < strAnswer.size();) {
        const size_t nComma = std::min(strAnswer.find(',', nAt), strAnswer.size());
        answers.push_back(std::atoi(strAnswer.substr(nAt, nComma - nAt).c_str()));
        nAt = nComma + 1;
    }
    size_t nNext = 0;
    CKwNamedMutex mutex;
    if (!mutex.CreateMutex(TRUE, ITEM_DOWNLOADER_NAME)) return 3;
    const HWND hWnd = KwCreateMessageTarget(
        u"FakeItemDownloader", u"FakeItemDownloader",
        [&](HWND, UINT nMsg, WPARAM, LPARAM lParam) -> LRESULT {
            if (nMsg != WM_COPYDATA) return 0;
            const auto& cds = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (const char* pszLog = std::getenv("KW_FAKE_DOWNLOADER_LOG")) {
                if (FILE* pFile = std::fopen(pszLog, "a")) {
                    std::string strPath;
                    const auto* p = static_cast<const char16_t*>(cds.lpData);
                    for (size_t i = 0; i < cds.cbData / 2 && p[i] != 0; ++i) strPath += static_cast<char>(p[i]);
                    bool bZeros = true;
                    for (size_t i = strPath.size(); i < cds.cbData / 2; ++i) bZeros = bZeros && p[i] == 0;
                    std::fprintf(pFile, "%u %u %s %s\n", static_cast<unsigned>(cds.dwData), static_cast<unsigned>(cds.cbData),
                                 strPath.c_str(), bZeros ? "zeros" : "junk");
                    std::fclose(pFile);
                }
            }
            if (strAnswer == "hang") {
                std::this_thread::sleep_for(std::chrono::milliseconds(3000));
                return 1;
            }
            const int nAnswer = answers.empty() ? 0 : answers[std::min(nNext, answers.size() - 1)];
            ++nNext;
            return nAnswer;
        },
        KWMT_TOPLEVEL);
    if (hWnd == nullptr) return 4;
    SetProp(hWnd, ITEM_DOWNLOADER_NAME, 1);
    std::printf("ready\n");
    std::fflush(stdout);
    std::thread stdinWatch([] {
        char c;
        while (std::fread(&c, 1, 1, stdin) == 1) {
        }
        std::_Exit(0);
    });
    stdinWatch.detach();
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    return 0;
}
