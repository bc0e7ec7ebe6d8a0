#pragma once
// For the render control's tests: an owner that serves make requests at
// once on the calling thread and whose inner lock the test can watch, a
// scene control with a frame texture the test gives, and the small red
// (green marker top-left) and blue pictures the tests draw with.

#include <GL/gl.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/Event.h"
#include "scene3d/Lumora3DRender2/Render2SceneChangeGLSL.h"
#include "scene3d/Lumora3DRender2/RenderMain_Interface.h"
#include "scene3d/Lumora3DRender2/Semaphore_.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_RenderCtrl_Entry.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_SceneCtrl_Entry.h"

namespace r2test {

// The owner as the control sees it: the inner lock is a real semaphore
// whose waiters the test can count, and a make request is served at once
// on the calling thread (its GL context current).
class CFakeOwner : public CRenderMain_Interface {
public:
    void Reqest_MakeMesh() override
    {
        ++nMakeRequests;
        if (pCtrl) pCtrl->RunTextureRequest();
    }
    unsigned int GetOutputProgram() override { return 0; }
    unsigned int GetInterlaceProgram() override { return 0; }
    unsigned int GetInterlaceProgram2() override { return 0; }
    unsigned int GetSceneChangeProgram() override { return nProgram; }
    uint64_t GetFrameCount() override { return 0; }
    int GetWidth() override { return 192; }
    int GetHeight() override { return 108; }
    void SyncRenderLock_inner() override { lockInner.Lock(); }
    void SyncRenderUnlock_inner() override { lockInner.Unlock(); }
    void WakeRender() override { ++nWakes; }
    CKwEvent* GetFrameEvent() override { return &ev; }
    CKwEvent* GetOddFrameEvent() override { return &ev; }
    CErrorRecoder* GetErrorRecoder() override { return nullptr; }
    void CreatePlayers_MPlayer() override {}
    void DestroyPlayers_MPlayer() override {}
    void InitGL_MPlayer() override {}
    void ReleaseGL_MPlayer() override {}
    void makeMesh_Mplayer() override {}
    void destroyMesh_MPlayer() override {}
    int setTextureHeader_MPlayer(CVyr3DScene*, CVyr3DR2_SceneCtrl_Entry*) override { return 0; }
    void removeTextureHeader_MPlayer(CVyr3DScene*) override {}
    void ResumeLoad_MPlayer() override {}
    int UpdateFrame_MPlayer(CVyr3DScene*) override { return 0; }
    void GetInfo_MPlayer(CVyr3DScene*, MPLAYER_TEXTURE_INFO*) override {}
    void Play_MPlayer(CVyr3DScene*) override {}
    void Restart_MPlayer(CVyr3DScene*) override {}
    void SetMuteOthers_MPlayer(int, CVyr3DScene*) override {}
    unsigned int GetSceneChangeProgramOf(int n) override
    {
        return n > 0 && n < kRen2SceneChangeTypes ? nTypePrograms[n] : 0;
    }

    CSemaphore_ lockInner;
    CKwEvent ev {TRUE, FALSE};
    unsigned int nProgram = 0;
    // By change type, as the renderer makes them; 0 leaves the general one.
    unsigned int nTypePrograms[kRen2SceneChangeTypes] = {};
    CVyr3DR2_RenderCtrl_Entry* pCtrl = nullptr;
    std::atomic<int> nMakeRequests {0};
    std::atomic<int> nWakes {0};
};

// A scene control whose frame texture the test gives.
class CPictureScene : public CVyr3DR2_SceneCtrl_Entry {
public:
    CPictureScene(CRenderMain_Interface* pOwner, int nIndex) : CVyr3DR2_SceneCtrl_Entry(pOwner, nIndex) {}
    unsigned int GetFrameTexture() override { return nTexture; }
    bool IsShowing() override { return bShowing; }
    unsigned int nTexture = 0;
    bool bShowing = false;
};

// 16 x 8 texels as the render loop copies a scene: the picture's top line
// in the texture's last row. The red picture carries a green marker over
// its top-left 4 x 2 texels.
inline GLuint MakePicture(bool bRed)
{
    std::vector<uint8_t> rgba(16 * 8 * 4);
    for (int row = 0; row < 8; ++row)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = &rgba[(row * 16 + x) * 4];
            const bool bMarker = bRed && x < 4 && row >= 6;
            p[0] = bRed && !bMarker ? 255 : 0;
            p[1] = bMarker ? 255 : 0;
            p[2] = bRed ? 0 : 255;
            p[3] = 255;
        }
    GLuint n = 0;
    glGenTextures(1, &n);
    glBindTexture(GL_TEXTURE_2D, n);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return n;
}

} // namespace r2test
