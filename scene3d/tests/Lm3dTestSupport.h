#pragma once
// What the 3D library tests share: a private folder per test, a clock that
// answers a queue of local times, reading a file back as bytes, and the
// library's debug log caught in a folder of the test.

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

#include <unistd.h>

#include "platform/Clock.h"
#include "platform/tests/FilesTestSupport.h"
#include "platform/CodePage.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"

namespace lm3dtest {

// Each read of the local time takes the next queued time; once the queue
// is empty the last time read stays. Sleeping takes no time.
class CQueueClock : public IKwClock {
public:
    CQueueClock() { KwSetClock(this); }
    ~CQueueClock() override { KwSetClock(nullptr); }
    void Push(WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s, WORD ms)
    {
        std::lock_guard lock(m_cs);
        m_times.push_back(SYSTEMTIME {y, mo, 0, d, h, mi, s, ms});
    }
    void GetLocalTime(SYSTEMTIME* p) override
    {
        std::lock_guard lock(m_cs);
        if (!m_times.empty()) {
            m_last = m_times.front();
            m_times.pop_front();
        }
        *p = m_last;
    }
    DWORD GetTickCount() override { return 0; }
    int64_t QueryPerformanceCounter() override { return 42; }
    int64_t QueryPerformanceFrequency() override { return 10000000; }
    void Sleep(DWORD) override {}

private:
    std::mutex m_cs;
    std::deque<SYSTEMTIME> m_times;
    SYSTEMTIME m_last {2026, 1, 0, 5, 9, 0, 0, 0};
};

class CTempFolder {
public:
    explicit CTempFolder(const std::string& strName, bool bInMemory = false)
        : m_path((bInMemory ? std::filesystem::path(kwtest::TestFolderParent(true)) : std::filesystem::temp_directory_path())
                 / ("lm3d-" + strName + "-" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~CTempFolder() { std::filesystem::remove_all(m_path); }
    const std::filesystem::path& Path() const { return m_path; }
    std::u16string Wide() const { return kw::Utf8ToUtf16(m_path.string()); }

private:
    std::filesystem::path m_path;
};

// Tests whose loads fail: the library's folder is a private one, as the
// first failure makes the log folder in it, and one made beside the built
// library would take every later run's logs.
class CPrivateLibraryFolderTest : public ::testing::Test {
protected:
    void SetUp() override { Lm3dSetModuleFolderForTest(m_library.Wide().c_str()); }
    void TearDown() override { Lm3dSetModuleFolderForTest(u""); }
    CTempFolder m_library {"library"};
};

inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::u16string RunName(const char16_t* pszBase)
{
    return std::u16string(pszBase) + u"-" + kw::Utf8ToUtf16(std::to_string(::getpid()));
}

// The debug log pointed at a folder of its own while the object lives
// (switched off afterwards, as a log keeps a folder once found).
class CDebugLogCatch {
public:
    explicit CDebugLogCatch(const std::string& strName) : m_folder(strName)
    {
        Lm3dDbgLog().SetLogPath(m_folder.Wide().c_str(), u"Dbg");
    }
    ~CDebugLogCatch() { Lm3dDbgLog().SwitchOff(); }
    // Every line written so far.
    std::string Text() const
    {
        Lm3dDbgLog().Flush();
        std::string text;
        for (const auto& e : std::filesystem::directory_iterator(m_folder.Path())) text += ReadBytes(e.path());
        return text;
    }
    // The lines holding strPart.
    int Count(const std::string& strPart) const
    {
        const std::string text = Text();
        int n = 0;
        for (size_t at = text.find(strPart); at != std::string::npos; at = text.find(strPart, at + 1)) ++n;
        return n;
    }

private:
    CTempFolder m_folder;
};

} // namespace lm3dtest
