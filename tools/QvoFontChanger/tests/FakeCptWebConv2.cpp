// A scripted command server for the controller's tests: holds the server's
// mutex and window property, appends "code size" of each WM_COPYDATA to
// $KW_FAKE_CWC2_RECORD, answers with the number in $KW_FAKE_CWC2_REPLY_FILE
// (1 when it is missing) and quits on code 1 unless $KW_FAKE_CWC2_IGNORE_QUIT
// is set. While the file $KW_FAKE_CWC2_HOLD_FILE exists (at most a minute)
// a request other than Quit waits for its reply, so a run's test can act
// while a refresh is under way.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/MessageTarget.h"
#include "platform/NamedSync.h"

int main()
{
    CKwNamedMutex mutex;
    if (!mutex.CreateMutex(TRUE, u"CptWebConv2") || mutex.AlreadyExisted()) return 0;
    const char* pszRecord = std::getenv("KW_FAKE_CWC2_RECORD");
    const char* pszReply = std::getenv("KW_FAKE_CWC2_REPLY_FILE");
    const bool bIgnoreQuit = std::getenv("KW_FAKE_CWC2_IGNORE_QUIT") != nullptr;
    const char* pszHold = std::getenv("KW_FAKE_CWC2_HOLD_FILE");
    HWND hWnd = nullptr;
    hWnd = KwCreateMessageTarget(
        u"FakeCptWebConv2", u"",
        [&](HWND, UINT nMsg, WPARAM, LPARAM lParam) -> LRESULT {
            if (nMsg != WM_COPYDATA) return 0;
            const auto* pData = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (pszRecord) std::ofstream(pszRecord, std::ios::app) << pData->dwData << ' ' << pData->cbData << '\n';
            if (pData->dwData == 1) {
                if (bIgnoreQuit) return 1;
                DestroyWindow(hWnd);
                PostQuitMessage(0);
                return 1;
            }
            for (int i = 0; pszHold && i < 3000 && std::filesystem::exists(pszHold); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            long nReply = 1;
            if (pszReply) std::ifstream(pszReply) >> nReply;
            return LRESULT(nReply);
        },
        KWMT_TOPLEVEL);
    if (!hWnd) return 1;
    SetProp(hWnd, u"CptWebConv2", 1);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    return 0;
}
