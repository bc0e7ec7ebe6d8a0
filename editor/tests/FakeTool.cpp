// The stand-in for the programs the editor starts, in tests only. It
// appends its arguments (argv[1] on), one UTF-8 line each, to the file
// $KW_FAKE_TOOL_LOG names, and exits with $KW_FAKE_TOOL_EXIT (default 0).
// While the file $KW_FAKE_TOOL_HOLD names is missing it keeps running
// (at most 20 s, then it logs "KW_FAKE_TOOL_HOLD timed out"), so that a
// test can see a caller return before it ends. It ends at once when the
// hold file's folder is gone: the test that started it has finished, and
// ctest would otherwise wait for it, as it holds the test's output open.
// With $KW_FAKE_TOOL_LOG_ARGV0 set argv[0] is logged first. As the
// proofreading program, with $KW_FAKE_PROOF_XML set, it reads the option
// file an argument "/OptFile/<path>" names (UTF-16LE with its byte-order
// mark) and, once released, copies that file to the output path the option
// file gives.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

std::string LocalFromWindows(std::string s)
{
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

// UTF-16LE bytes to UTF-8; enough for the option file's paths and keys.
std::string Utf8FromUtf16Le(const std::string& bytes)
{
    std::string out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        unsigned int u = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
            const unsigned int l = static_cast<unsigned char>(bytes[i + 2]) | (static_cast<unsigned char>(bytes[i + 3]) << 8);
            u = 0x10000 + ((u - 0xD800) << 10) + (l - 0xDC00);
            i += 2;
        }
        if (u < 0x80) {
            out += char(u);
        } else if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        } else {
            out += char(0xF0 | (u >> 18));
            out += char(0x80 | ((u >> 12) & 0x3F));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
    return out;
}

void CopyProofResult(int argc, char** argv, const char* pszXml)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("/OptFile/", 0) != 0) continue;
        std::ifstream in(LocalFromWindows(arg.substr(9)), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.size() < 2) return;
        const std::string text = Utf8FromUtf16Le(bytes.substr(2));
        const std::string key = "出力ファイル=\"";
        const size_t at = text.find(key);
        if (at == std::string::npos) return;
        const size_t end = text.find('"', at + key.size());
        if (end == std::string::npos) return;
        std::error_code ec;
        std::filesystem::copy_file(pszXml, LocalFromWindows(text.substr(at + key.size(), end - at - key.size())),
                                   std::filesystem::copy_options::overwrite_existing, ec);
        return;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (const char* pszLog = std::getenv("KW_FAKE_TOOL_LOG"); pszLog != nullptr && *pszLog != 0) {
        if (FILE* pFile = std::fopen(pszLog, "a"); pFile != nullptr) {
            if (const char* p0 = std::getenv("KW_FAKE_TOOL_LOG_ARGV0"); p0 != nullptr && *p0 != 0)
                std::fprintf(pFile, "%s\n", argv[0]);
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
    if (const char* pszXml = std::getenv("KW_FAKE_PROOF_XML"); pszXml != nullptr && *pszXml != 0)
        CopyProofResult(argc, argv, pszXml);
    const char* pszExit = std::getenv("KW_FAKE_TOOL_EXIT");
    return pszExit != nullptr ? std::atoi(pszExit) : 0;
}
