/*
 * Gives the tests control over process-wide state: the log hook and the clock are taken over in a
 * constructor and handed back in the destructor, so each holds for exactly one scope. The folder
 * helper works on its own and maps short relative names to files under a fresh temporary
 * directory.
 */
#pragma once
// Shared by the scene writer's tests: the global log's lines caught while
// an object lives, and a private folder removed with everything in it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/Clock.h"
#include "system/base/VyrLog.h"

struct QVS_LOG_LINE {
    int nLevel;
    std::u16string strSource, strMessage;
    int nFlush;
};

// The hook keeps this object's address, so the object must stay where it was built. The destructor
// clears the hook instead of restoring an earlier one, so two of these should not overlap.
class CQvsLogLines {
public:
    CQvsLogLines()
    {
        CVyrLog::SetHookFuncInfo(
            [](void* p, SYSTEMTIME, int level, int, const char16_t* s, const char16_t* m, int flush) -> int64_t {
                // The texts are copied into strings here, so the logger's pointers need to be
                // valid only during the call.
                static_cast<CQvsLogLines*>(p)->m_lines.push_back({level, s, m, flush});
                return 1;
            },
            this);
    }
    ~CQvsLogLines() { CVyrLog::SetHookFuncInfo(nullptr, nullptr); }
    std::vector<std::u16string> Messages() const
    {
        std::vector<std::u16string> v;
        for (const auto& l : m_lines) v.push_back(l.strMessage);
        return v;
    }
    std::vector<QVS_LOG_LINE> m_lines;
};

class CQvsFolder {
public:
    CQvsFolder()
    {
        // mkdtemp replaces the X's in place, so it needs a writable string that ends with them.
        std::string sz = ::testing::TempDir() + "kwqvs-XXXXXX";
        const char* p = mkdtemp(sz.data());
        m_strRoot = p ? p : "";
    }
    ~CQvsFolder()
    {
        std::error_code ec;
        // The root is empty if the folder could not be made, and then nothing is removed. The
        // error code form keeps the destructor from throwing.
        if (!m_strRoot.empty()) std::filesystem::remove_all(m_strRoot, ec);
    }
    // The folder as the store names it, with its trailing backslash.
    CString Store(const std::string& strSub = "") const
    {
        return CString(m_strRoot + (strSub.empty() ? "" : "/" + strSub)) + u"\\";
    }
    std::string Local(const std::string& strRel) const { return m_strRoot + "/" + strRel; }
    void Write(const std::string& strRel, const std::string& strData = "x") const
    {
        // Opening a stream does not create folders, so the parents are made first and a test can
        // write "a/b/c.txt" directly.
        std::filesystem::create_directories(std::filesystem::path(Local(strRel)).parent_path());
        std::ofstream(Local(strRel), std::ios::binary) << strData;
    }
    bool Exists(const std::string& strRel) const { return std::filesystem::exists(Local(strRel)); }
    std::string Read(const std::string& strRel) const
    {
        std::ifstream in(Local(strRel), std::ios::binary);
        // A file that cannot be opened reads as an empty string, so a caller that must tell the
        // two apart should ask Exists first.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string m_strRoot;
};

// A fixed local time (9 March 2026, 7 o'clock and the minute and second
// given); sleeping costs nothing, only the tick count moves.
class CQvsFixedClock final : public IKwClock {
public:
    explicit CQvsFixedClock(WORD wMinute = 0, WORD wSecond = 0) : m_wMinute(wMinute), m_wSecond(wSecond)
    {
        // Installed for the whole process, and the destructor passes null instead of the previous
        // clock, so only one should live at a time.
        KwSetClock(this);
    }
    ~CQvsFixedClock() override { KwSetClock(nullptr); }
    void GetLocalTime(SYSTEMTIME* p) override
    {
        *p = SYSTEMTIME{};
        p->wYear = 2026, p->wMonth = 3, p->wDay = 9, p->wHour = 7, p->wMinute = m_wMinute, p->wSecond = m_wSecond;
    }
    DWORD GetTickCount() override { return m_dwTicks; }
    // Shares the millisecond tick count, which fits the frequency of 1000: Sleep(250) moves both
    // counters by 250, a quarter of a second, while the local time stays put.
    int64_t QueryPerformanceCounter() override { return m_dwTicks; }
    int64_t QueryPerformanceFrequency() override { return 1000; }
    void Sleep(DWORD ms) override { m_dwTicks += ms; }
    DWORD m_dwTicks = 0;

private:
    WORD m_wMinute, m_wSecond;
};
