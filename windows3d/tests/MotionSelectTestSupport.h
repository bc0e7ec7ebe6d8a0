#pragma once
// What the motion selector's tests share: the offscreen application, a
// folder tree written by the test, motion files written through a real
// scene, scene images, and a recording renderer that stands in for the
// render library (its calls as text, its scene a recording scene).

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/MemFile.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "scene3d/Lumora3DCommon/Lumora3DRecorder.h"
#include "windows3d/tests/MotionSelectFixtures.h"
#include "windows3d/Lumora3DMotionSelector/FileListBox.h"
#include "windows3d/Lumora3DMotionSelector/FolderListBox.h"
#include "windows3d/Lumora3DMotionSelector/MotionSelectDlg.h"
#include "scene3d/Lumora3DRender/Lumora3DRender.h"

namespace mselecttest {

inline void EnsureApplication()
{
    if (QApplication::instance() != nullptr) return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int s_argc = 1;
    static char s_szName[] = "scene3d_mselect_tests";
    static char* s_argv[] = {s_szName, nullptr};
    new QApplication(s_argc, s_argv);
}

inline std::vector<uint8_t> Bytes(CMemFile& file)
{
    const ULONGLONG nPos = file.GetPosition();
    std::vector<uint8_t> bytes(static_cast<size_t>(file.GetLength()));
    file.Seek(0, CFile::begin);
    if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    file.Seek(static_cast<LONGLONG>(nPos), CFile::begin);
    return bytes;
}

// The renderer the window makes through the test seam: every call the
// selector makes, as text, in one log the test reads after the window has
// gone; its scene is the test's recording scene.
struct CRenderLog {
    std::vector<std::string> calls;
    CLumora3DRecorder* pScene = nullptr;
    int nCreated = 0, nReleased = 0;
    RenderCreateInfo info {};
    int Count(const std::string& s) const { return static_cast<int>(std::count(calls.begin(), calls.end(), s)); }
};
inline CRenderLog& RenderLog()
{
    static CRenderLog s_log;
    return s_log;
}

class CRecordingRender : public CLumora3DRender {
public:
    int Init() override { return Put("Init()"), 1; }
    void SetMode_RequestDraw(int b) override { Put("SetMode_RequestDraw(" + std::to_string(b) + ")"); }
    void SetMode_RequestStep(int b) override { Put("SetMode_RequestStep(" + std::to_string(b) + ")"); }
    int Load3DScene(const char16_t*) override { return Put("Load3DScene(path)"), 1; }
    int Load3DScene(CMemFile* p) override
    {
        Put("Load3DScene(image)");
        if (RenderLog().pScene) RenderLog().pScene->Load3DSceneFromMemFile(p);
        return 1;
    }
    int Remove3DScene(int) override { return 1; }
    int Play() override { return 1; }
    int Pause() override { return 1; }
    int Play3DMotion(int n) override { return Put("Play3DMotion(" + std::to_string(n) + ")"), 1; }
    int Pause3DMotion(int) override { return 1; }
    int Take3DMotion(int n) override { return Put("Take3DMotion(" + std::to_string(n) + ")"), 1; }
    int CheckEnd3DMotion(int) override { return 1; }
    int CheckEnd3DSceneMotion(int) override { return 1; }
    int CheckStillEnd3DMotion(int) override { return 1; }
    void StepMotionFrame(int n) override { Put("StepMotionFrame(" + std::to_string(n) + ")"); }
    CLumora3DCommon* Get3DCommon() override { return RenderLog().pScene; }
    int DoRequestDraw(int n, int w) override
    {
        return Put("DoRequestDraw(" + std::to_string(n) + "," + std::to_string(w) + ")"), 0;
    }
    int ReSet3DMotionAndTake() override { return Put("ReSet3DMotionAndTake()"), 1; }
    int SwapCurrentScene(int n) override { return Put("SwapCurrentScene(" + std::to_string(n) + ")"), 1; }
    void StartSceneRendering() override { Put("StartSceneRendering()"); }
    void ChangeBGColor(float r, float, float, float a) override
    {
        Put("ChangeBGColor(" + std::to_string(int(r * 10 + 0.5f)) + "," + std::to_string(int(a)) + ")");
    }
    void SetViewport(int x, int y, int w, int h) override
    {
        Put("SetViewport(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," +
            std::to_string(h) + ")");
    }

private:
    static void Put(const std::string& s) { RenderLog().calls.push_back(s); }
};

inline CLumora3DRender* CreateRecordingRender(const RenderCreateInfo* pInfo)
{
    RenderLog().info = *pInfo;
    ++RenderLog().nCreated;
    return new CRecordingRender;
}
inline int ReleaseRecordingRender(CLumora3DRender* p)
{
    ++RenderLog().nReleased;
    delete p;
    return 1;
}

// Runs the selector's dialog; fnDrive runs once the window exists and
// ends it (by OK, Cancel or EndDialog). The dialog's answer.
inline int RunSelector(CMotionSelect_Dlg& dlg, const std::function<void(CMotionSelectWnd&)>& fnDrive)
{
    QTimer::singleShot(0, [&] {
        CMotionSelectWnd* pWnd = dlg.GetWindow();
        if (pWnd == nullptr) return;
        fnDrive(*pWnd);
        // An ended dialog is hidden until its loop returns.
        if (pWnd->window()->isVisible()) pWnd->EndDialog(IDCANCEL);
    });
    return dlg.DoModal();
}

// The row of a name in the file list, -1 when missing.
inline int RowOf(CMotionSelectWnd& wnd, const char16_t* pszName)
{
    for (int i = 0; i < wnd.List().GetItemCount(); ++i)
        if (wnd.List().GetItemText(i, 0) == pszName) return i;
    return -1;
}

// The row selected as the operator's click selects it.
inline void PickRow(CMotionSelectWnd& wnd, int nRow)
{
    wnd.List().SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

} // namespace mselecttest
