#pragma once
// A layer's timer file as the scene writer leaves it beside the layer's
// scene: one timer with one-pixel digits, its parts in the layer's folder.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/CString.h"
#include "platform/CodePage.h"
#include "raster/KWFrameBuffer.h"
#include "scene3d/Lumora3DCommon/Lumora3DRecorder.h"
#include "system/output/PlumoTimerCtrl.h"

namespace captiontimerstest {

// Timer nNumber on counter 0 showing the seconds' ones, and the
// milliseconds' ones and tens when asked (a redraw nearly every step),
// written as the timer file of the scene file strScene: its name with
// ".TMR".
inline void SaveTimerBeside(const std::u16string& strScene, int nNumber, bool bMilliseconds)
{
    constexpr int kSecondOnes = 12, kMilliOnes = 16, kMilliTens = 17;
    ovrin::plumo::CTimerCtrl timers;
    ovrin::plumo::TIMER_DATA d {};
    d.nNumber = nNumber;
    d.qwPeriodEnd = UINT64_MAX;
    d.aDisp[kSecondOnes] = d.aZero[kSecondOnes] = 1;
    if (bMilliseconds) d.aDisp[kMilliOnes] = d.aDisp[kMilliTens] = 1;
    timers.GetData(0)->SetData(&d);
    for (int n = 0; n < 10; ++n) {
        CKWFrameBuffer fb;
        ASSERT_EQ(fb.CreateFrameBuffer(1, 1, 1), 0);
        fb.GetBufferDWord()[0] = 0xFF000000u | uint32_t(n + 1);
        timers.GetData(0)->SetPartsNumber(n, fb);
    }
    const size_t nDot = strScene.rfind(u'.');
    const std::u16string strTmr = strScene.substr(0, nDot) + u".TMR";
    ASSERT_TRUE(timers.SaveTMR(CString(strTmr.c_str())));
}

// The scene file a layer's timer scene is written as: its bytes.
constexpr const char* kTimerSceneBytes = "timer";

// A layer's timer scene "Lay01.lm3d" with timer 1 beside it, written into
// the folder; the scene's path.
inline std::u16string WriteTimerSceneIn(const std::string& strFolder)
{
    std::ofstream(strFolder + "/Lay01.lm3d", std::ios::binary) << kTimerSceneBytes;
    const std::u16string strScene = kw::Utf8ToUtf16(strFolder + "/Lay01.lm3d");
    SaveTimerBeside(strScene, 1, true);
    return strScene;
}

// For a recording scene object's Load3DSceneFromMemFile: when the file
// just loaded is a timer scene, the scene now holds the plane of timer 1.
inline void AddTimerPlaneOnLoad(CLumora3DRecorder& scene)
{
    const std::string strTimer(kTimerSceneBytes);
    if (scene.loadedImages.empty() || scene.loadedImages.back() != std::vector<uint8_t>(strTimer.begin(), strTimer.end()))
        return;
    if (!scene.AddObject(0, u"Object_Plain_2DEffect", u"#Timer[1]#")) {
        scene.MakeNewScene();
        scene.AddObject(0, u"Object_Plain_2DEffect", u"#Timer[1]#");
    }
}

// A renderer's page switches from threads other than the test's, and how
// many of those threads have ended: Note from SetCtrlTextureFrame.
class CThreadSwitches {
public:
    void Note()
    {
        if (std::this_thread::get_id() == m_test) return;
        // Destroyed when the switching thread ends, before a join returns.
        thread_local struct CExitNote {
            std::atomic<int>* p = nullptr;
            ~CExitNote()
            {
                if (p) ++*p;
            }
        } note;
        if (note.p != &threadsEnded) ++threadsSwitching;
        note.p = &threadsEnded;
        std::lock_guard lock(m_cs);
        ++m_nSwitches;
        m_cv.notify_all();
    }
    // Bounded: true once a thread other than the test's switched a page,
    // or had switched more than nSeen pages.
    bool Wait(int nSeen = 0)
    {
        std::unique_lock lock(m_cs);
        return m_cv.wait_for(lock, std::chrono::seconds(5), [&] { return m_nSwitches > nSeen; });
    }
    int Count()
    {
        std::lock_guard lock(m_cs);
        return m_nSwitches;
    }
    std::atomic<int> threadsSwitching {0}, threadsEnded {0};

private:
    std::mutex m_cs;
    std::condition_variable m_cv;
    int m_nSwitches = 0;
    const std::thread::id m_test = std::this_thread::get_id();
};

} // namespace captiontimerstest
