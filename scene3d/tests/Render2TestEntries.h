#pragma once
// Counting controls for the renderer's tests: a scene control, a render
// control and a hardware output that write each call the render and make
// threads make into one journal, so a test sees which stage ran, in which
// order and how often. A scene control can also draw one colour into the
// scene buffer and give a frame texture made on the make thread, and can
// hold its make pass at a gate until the test opens it. Installed with
// CR2TestMakers for the life of a test.

#include <GL/gl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/Format.h"
#include "platform/ThreadName.h"
#include "scene3d/Lumora3DRender2/Lumora3DRender2_Main.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_OutputKinds.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_RenderCtrl_Entry.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_SceneCtrl_Entry.h"

namespace r2test {

class CJournal {
public:
    void Add(const std::string& s)
    {
        {
            std::lock_guard lock(m_cs);
            m_lines.push_back(s);
        }
        m_cv.notify_all();
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard lock(m_cs);
        return m_lines;
    }
    int Count(const std::string& s)
    {
        std::lock_guard lock(m_cs);
        int n = 0;
        for (const auto& l : m_lines) n += l == s;
        return n;
    }
    void Clear()
    {
        std::lock_guard lock(m_cs);
        m_lines.clear();
    }
    // Waits at most 10 s of real time for n lines equal to s.
    bool WaitCount(const std::string& s, int n)
    {
        std::unique_lock lock(m_cs);
        return m_cv.wait_for(lock, std::chrono::seconds(10), [&] {
            int k = 0;
            for (const auto& l : m_lines) k += l == s;
            return k >= n;
        });
    }

private:
    std::mutex m_cs;
    std::condition_variable m_cv;
    std::vector<std::string> m_lines;
};

// A gate a thread waits at until the test opens it; the test can wait
// until someone arrived.
class CGate {
public:
    void Arrive()
    {
        std::unique_lock lock(m_cs);
        m_bArrived = true;
        m_cv.notify_all();
        m_cv.wait(lock, [&] { return m_bOpen; });
    }
    bool WaitArrived()
    {
        std::unique_lock lock(m_cs);
        return m_cv.wait_for(lock, std::chrono::seconds(10), [&] { return m_bArrived; });
    }
    void Open()
    {
        std::lock_guard lock(m_cs);
        m_bOpen = true;
        m_cv.notify_all();
    }

private:
    std::mutex m_cs;
    std::condition_variable m_cv;
    bool m_bArrived = false;
    bool m_bOpen = false;
};

class CCountingScene : public CVyr3DR2_SceneCtrl_Entry {
public:
    CCountingScene(CRenderMain_Interface* pOwner, int nIndex, CJournal* pJournal, std::atomic<int>* pRenderTid,
                   std::atomic<int>* pMakeTid)
        : CVyr3DR2_SceneCtrl_Entry(pOwner, nIndex), m_pJournal(pJournal), m_pRenderTid(pRenderTid),
          m_pMakeTid(pMakeTid)
    {
    }
    ~CCountingScene() override { m_pJournal->Add(Name("deleted")); }

    void UpdateFrame() override
    {
        // The odd-frame event as the frame's first stage finds it.
        const bool bOdd = m_pOwner->GetOddFrameEvent()->Wait(0) == WAIT_OBJECT_0;
        *m_pRenderTid = static_cast<int>(GetCurrentThreadId());
        m_pJournal->Add(Name(bOdd ? "UpdateFrame odd" : "UpdateFrame"));
    }
    void DrawScene(float, float, float, float, float) override
    {
        m_pJournal->Add(Name("DrawScene"));
        if (bDrawColour) {
            glClearColor(fColour[0], fColour[1], fColour[2], 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
    }
    void DrawCapture(float, float, float, float, float) override
    {
        m_pJournal->Add(Name("DrawCapture"));
        // Readers in other contexts see the copied frame once it is done.
        if (bDrawColour) glFinish();
    }
    unsigned int GetFrameTexture() override { return m_nTexture; }
    int RunMakeRemoveMesh(KwGLSurface*, int nWidth, int nHeight) override
    {
        // Make done as the pass finds it: never set while requests wait.
        auto* pMain = dynamic_cast<CLumora3DRender2_Main*>(m_pOwner);
        const bool bDone = pMain && pMain->GetMakeDoneEvent()->Wait(0) == WAIT_OBJECT_0;
        m_pJournal->Add(Name(bDone ? "Make while done" : "Make"));
        *m_pMakeTid = static_cast<int>(GetCurrentThreadId());
        if (pGate) pGate->Arrive();
        if (bMakeTexture && !m_nTexture) {
            GLuint nTexture = 0;
            glGenTextures(1, &nTexture);
            glBindTexture(GL_TEXTURE_2D, nTexture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, nWidth, nHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
            glBindTexture(GL_TEXTURE_2D, 0);
            glFinish();
            m_nTexture = nTexture;
        }
        return 1;
    }

    bool bDrawColour = false;
    float fColour[3] = {0, 0, 0};
    bool bMakeTexture = false;
    CGate* pGate = nullptr;
    GLuint Texture() const { return m_nTexture; }

private:
    std::string Name(const char* pszWhat) const { return "scene" + std::to_string(m_nIndex) + "." + pszWhat; }
    CJournal* m_pJournal;
    std::atomic<int>* m_pRenderTid;
    std::atomic<int>* m_pMakeTid;
    std::atomic<GLuint> m_nTexture {0};
};

class CCountingRender : public CVyr3DR2_RenderCtrl_Entry {
public:
    CCountingRender(CRenderMain_Interface* pOwner, EFFECT_PLUGIN_BINDING* pBinding, int nWidth, int nHeight,
                    CJournal* pJournal)
        : CVyr3DR2_RenderCtrl_Entry(pOwner, pBinding, nWidth, nHeight, -960, -540, 960, 540), m_pJournal(pJournal)
    {
    }
    void DrawFrame() override { m_pJournal->Add("render.DrawFrame"); }
    bool IsShowing() override { return bShowing; }
    void RunTextureRequest() override { m_pJournal->Add("render.Make"); }

    std::atomic<bool> bShowing {false};

private:
    CJournal* m_pJournal;
};

class CCountingHW : public Vyr3DR2_HWCtrl_Entry {
public:
    CCountingHW(CRenderMain_Interface* pOwner, CJournal* pJournal) : Vyr3DR2_HWCtrl_Entry(pOwner), m_pJournal(pJournal) {}
    int IsDrawEnabled() override { return bEnabled; }
    void PrepareFrame() override { m_pJournal->Add("hw.PrepareFrame"); }
    int GetPassCount() override { return 2; }
    // The second pass has no frame to put.
    int Draw(int nPass) override
    {
        m_pJournal->Add("hw.Draw(" + std::to_string(nPass) + ")");
        return nPass == 0;
    }
    void PutFrame(const std::atomic<uint8_t>*, int nPass) override
    {
        m_pJournal->Add("hw.PutFrame(" + std::to_string(nPass) + ")");
    }
    void RunRequest(KwGLSurface*, KwGLContext*, int, int) override { m_pJournal->Add("hw.Make"); }

    std::atomic<int> bEnabled {1};

private:
    CJournal* m_pJournal;
};

// Installs the counting controls for its lifetime; each made control is
// kept (by place for the scenes) so the test can set it up.
class CR2TestMakers {
public:
    CR2TestMakers()
    {
        R2_ENTRY_MAKERS m;
        m.scene = [this](CRenderMain_Interface* pOwner, int n) {
            auto* p = new CCountingScene(pOwner, n, &journal, &nRenderTid, &nMakeTid);
            if (fnSceneMade) fnSceneMade(p);
            return p;
        };
        m.render = [this](CRenderMain_Interface* pOwner, EFFECT_PLUGIN_BINDING* pBinding, int w, int h) {
            return new CCountingRender(pOwner, pBinding, w, h, &journal);
        };
        m.hw = [this](CRenderMain_Interface* pOwner) { return new CCountingHW(pOwner, &journal); };
        Ren2SetEntryMakersForTest(m);
    }
    ~CR2TestMakers() { Ren2SetEntryMakersForTest(R2_ENTRY_MAKERS {}); }
    CR2TestMakers(const CR2TestMakers&) = delete;
    CR2TestMakers& operator=(const CR2TestMakers&) = delete;

    CJournal journal;
    std::function<void(CCountingScene*)> fnSceneMade;
    // The kernel ids of the threads that last called the scene controls.
    std::atomic<int> nRenderTid {0};
    std::atomic<int> nMakeTid {0};
};

} // namespace r2test
