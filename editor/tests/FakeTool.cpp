// The stand-in for the programs the editor starts, in tests only. It
// appends its arguments (argv[1] on), one UTF-8 line each, to the file
// $KW_FAKE_TOOL_LOG names, and exits with $KW_FAKE_TOOL_EXIT (default 0).
// While the file $KW_FAKE_TOOL_HOLD names is missing it keeps running
// (at most 20 s, then it logs "KW_FAKE_TOOL_HOLD timed out"), so that a
// test can see a caller return before it ends. It ends at once when the
// hold file's folder is gone: the test that started it has finished, and
// ctest would otherwise wait for it, as it holds the test's output open.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

int main(int argc, char** argv)
{
    if (const char* pszLog = std::getenv("KW_FAKE_TOOL_LOG"); pszLog != nullptr && *pszLog != 0) {
        if (FILE* pFile = std::fopen(pszLog, "a"); pFile != nullptr) {
            for (int i = 1; i < argc; ++i) std::fprintf(pFile, "%s\n", argv[i]);
            std::fclose(pFile);
        }
    }
    if (const char* pszHold = std::getenv("KW_FAKE_TOOL_HOLD"); pszHold != nullptr && *pszHold != 0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        const std::filesystem::path folder = std::filesystem::path(pszHold).parent_path();
        while (!std::filesystem::exists(pszHold)) {
            if (!folder.empty() && !std::filesystem::exists(folder)) break;
            if (std::chrono::steady_clock::now() >= end) {
                // Tells the test that nobody released the tool in time.
                if (const char* pszLog = std::getenv("KW_FAKE_TOOL_LOG"); pszLog != nullptr && *pszLog != 0) {
                    if (FILE* pFile = std::fopen(pszLog, "a"); pFile != nullptr) {
                        std::fputs("KW_FAKE_TOOL_HOLD timed out\n", pFile);
                        std::fclose(pFile);
                    }
                }
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    const char* pszExit = std::getenv("KW_FAKE_TOOL_EXIT");
    return pszExit != nullptr ? std::atoi(pszExit) : 0;
}
