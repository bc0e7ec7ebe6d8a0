#pragma once
// Fixtures of the output-interface tests: a concrete output whose device
// operations do nothing, a renderer that records its calls with the
// channel current at each, and a capture of the log lines.

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/tests/Lumora3DRecorder.h"
#include "platform/CodePage.h"
#include "scene3d/Lumora3DCommon/ErrorMessenger.h"
#include "system/base/Render3DService.h"
#include "system/base/VyrLog.h"
#include "system/output/KwOutputInterface.h"
#include "system/tests/TestOutput.h"

namespace outputtest {

// Every line while it lives, none to a file.
class CLogLines {
public:
    struct Line {
        int level;
        std::string source, message;
        int flush;
    };
    CLogLines() { CVyrLog::SetHookFuncInfo(&Hook, this); }
    ~CLogLines() { CVyrLog::SetHookFuncInfo(nullptr, nullptr); }
    std::vector<Line> Lines()
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    // "level|message" of every line of the source.
    std::vector<std::string> Of(const char* pszSource)
    {
        std::vector<std::string> out;
        for (const auto& l : Lines())
            if (l.source == pszSource) out.push_back(std::to_string(l.level) + "|" + l.message);
        return out;
    }
    // "level|message" of the source's last line, empty when it has none;
    // cheap enough to ask at every poll of a waiting loop.
    std::string LastOf(const char* pszSource)
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_lines.rbegin(); it != m_lines.rend(); ++it)
            if (it->source == pszSource) return std::to_string(it->level) + "|" + it->message;
        return {};
    }
    void Clear()
    {
        std::lock_guard lock(m_mutex);
        m_lines.clear();
    }

private:
    static int64_t Hook(void* pValue, SYSTEMTIME, int level, int, const char16_t* pszSource,
                        const char16_t* pszMessage, int flush)
    {
        auto* p = static_cast<CLogLines*>(pValue);
        std::lock_guard lock(p->m_mutex);
        p->m_lines.push_back({level, kw::Utf16ToUtf8(pszSource), kw::Utf16ToUtf8(pszMessage), flush});
        return 1;
    }
    std::mutex m_mutex;
    std::vector<Line> m_lines;
};

// An error list of a library, with the entries given by the test.
class CTestRecorder : public CErrorMessenger {
public:
    struct Entry {
        int type, no;
        std::u16string func, path, msg;
    };
    std::vector<Entry> entries;
    int nLocks = 0, nUnlocks = 0;

    void Lock() override { ++nLocks; }
    void Unlock() override { ++nUnlocks; }
    void ClearRecords() override { entries.clear(); }
    int GetCount() override { return int(entries.size()); }
    int GetType(int i) override { return entries[size_t(i)].type; }
    int GetNo(int i) override { return entries[size_t(i)].no; }
    void GetPath(int i, char16_t* p, int n) override { Copy(entries[size_t(i)].path, p, n); }
    void GetMsg(int i, char16_t* p, int n) override { Copy(entries[size_t(i)].msg, p, n); }
    void GetFunc(int i, char16_t* p, int n) override { Copy(entries[size_t(i)].func, p, n); }

private:
    static void Copy(const std::u16string& s, char16_t* p, int n)
    {
        const size_t c = std::min(s.size(), size_t(n - 1));
        s.copy(p, c);
        p[c] = 0;
    }
};

// A renderer of four channels, each with its recording scene object. It
// writes every call as "name(args)@channel"; the answers of the logged
// calls come from nAnswer. With bCheckOwner set, every call checks that
// the current channel is the one the calling thread registered.
class CChannelRender : public CLumora3DRender {
public:
    CLumora3DRecorder scenes[4];
    CTestRecorder recorder;
    int nAnswer = 1;
    bool bCheckOwner = false;
    std::map<std::thread::id, int> owners;   // set before the threads run
    int nChannel = 0;

    std::vector<std::string> Calls()
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    int OwnerFaults() const { return m_nOwnerFaults; }

    int Init() override { return 1; }
    void SetMode_RequestDraw(int b) override { Log("SetMode_RequestDraw(%d)", b); }
    void SetMode_RequestStep(int b) override { Log("SetMode_RequestStep(%d)", b); }
    int Load3DScene(const char16_t*) override { return 0; }
    int Remove3DScene(int n) override { return Log("Remove3DScene(%d)", n), nAnswer; }
    int Play() override { return Log("Play()"), nAnswer; }
    int Pause() override { return Log("Pause()"), nAnswer; }
    int Play3DMotion(int n) override { return Log("Play3DMotion(%d)", n), nAnswer; }
    int Pause3DMotion(int n) override { return Log("Pause3DMotion(%d)", n), nAnswer; }
    int Take3DMotion(int n) override { return Log("Take3DMotion(%d)", n), nAnswer; }
    int CheckEnd3DMotion(int n) override { return Log("CheckEnd3DMotion(%d)", n), nAnswer; }
    int CheckEnd3DSceneMotion(int n) override { return Log("CheckEnd3DSceneMotion(%d)", n), nAnswer; }
    int CheckStillEnd3DMotion(int n) override { return Log("CheckStillEnd3DMotion(%d)", n), nAnswer; }
    int CheckLastTake(int n) override { return Log("CheckLastTake(%d)", n), nAnswer; }
    int CheckInfTake(int n, int f) override { return Log("CheckInfTake(%d,%d)", n, f), nAnswer; }
    void StepMotionFrame(int n) override { Log("StepMotionFrame(%d)", n); }
    int ChangeCurrentTargetChannel(int n) override
    {
        if (n < 0 || n > 3) return 0;
        {
            std::lock_guard lock(m_mutex);
            nChannel = n;
        }
        Log("ChangeCurrentTargetChannel(%d)", n);
        return 1;
    }
    CLumora3DCommon* Get3DCommon() override { return Log("Get3DCommon()"), &scenes[nChannel]; }
    CErrorMessenger* GetErrorRecoder() override { return &recorder; }
    int DetachAttachScene(int n, int a, int b, int c, int d) override
    {
        return Log("DetachAttachScene(%d,%d,%d,%d,%d)", n, a, b, c, d), nAnswer;
    }
    int WaitRendering(int n, int ms) override { return Log("WaitRendering(%d,%d)", n, ms), 0; }
    int DoRequestDraw(int n, int ms) override { return Log("DoRequestDraw(%d,%d)", n, ms), 0; }
    int DoRequestStep(int n, int ms) override { return Log("DoRequestStep(%d,%d)", n, ms), 0; }
    int SwapCurrentScene(int n) override { return Log("SwapCurrentScene(%d)", n), nAnswer; }
    int SetCtrlTextureFrame(int k, int f) override { return Log("SetCtrlTextureFrame(%d,%d)", k, f), nAnswer; }
    // Written with the channel named in place of the current one.
    int SetChannelTextureFrame(int c, int k, int f) override
    {
        std::lock_guard lock(m_mutex);
        m_calls.push_back("SetCtrlTextureFrame(" + std::to_string(k) + "," + std::to_string(f) + ")@" +
                          std::to_string(c));
        return nAnswer;
    }

private:
    void Log(const char* pszFormat, ...)
    {
        char sz[256];
        va_list args;
        va_start(args, pszFormat);
        std::vsnprintf(sz, sizeof(sz), pszFormat, args);
        va_end(args);
        std::lock_guard lock(m_mutex);
        if (bCheckOwner) {
            auto it = owners.find(std::this_thread::get_id());
            // The channel selection itself is the caller making it current.
            if (it != owners.end() && std::string(sz).rfind("ChangeCurrentTargetChannel", 0) != 0 &&
                it->second != nChannel)
                ++m_nOwnerFaults;
        }
        m_calls.push_back(std::string(sz) + "@" + std::to_string(nChannel));
    }
    std::mutex m_mutex;
    std::vector<std::string> m_calls;
    int m_nOwnerFaults = 0;
};

// A channel renderer that the render library seam creates and releases,
// the last one made kept for the test to look at.
template <class TRender>
class TLastChannelRender : public CChannelRender {
public:
    static inline TRender* s_pLast = nullptr;
    static CLumora3DRender* Create(const RenderCreateInfo*) { return s_pLast = new TRender; }
    static int Release(CLumora3DRender* p)
    {
        if (p == s_pLast) s_pLast = nullptr;
        delete p;
        return 1;
    }
};

} // namespace outputtest
