// The item downloader as the monitor's tests script it: it holds the
// downloader's mutex and a top-level target with its property, answers
// every WM_COPYDATA with argv[1] ("hang": never, within the monitor's
// wait), appends "kind size path" lines to $KW_FAKE_DOWNLOADER_LOG, prints
// "ready" once it can be found and ends when its standard input closes.

#include <sys/prctl.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/MessageTarget.h"
#include "platform/NamedSync.h"
#include "tools/CptMonitor/ItemDownloader.h"

int main(int argc, char** argv)
{
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (argc < 2) return 2;
    const std::string strAnswer = argv[1];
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
            return std::atoi(strAnswer.c_str());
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
