#pragma once
// CRenderMain_Interface: the renderer as its own controls and threads see
// it. Scene, render and output controls hold it as their owner and call
// back through it: make requests, the frame events, the inner lock, the
// GLSL programs made by the make thread and the movie-player channels.
// The declaration order is the interface's.

#include <cstdint>

class CErrorRecoder;
class CKwEvent;
class CVyr3DScene;
class CVyr3DR2_SceneCtrl_Entry;

// One channel's entry of the table GetInfo_MPlayer fills (32 entries, by
// channel number).
struct MPLAYER_TEXTURE_INFO {
    unsigned int nTexture0;
    unsigned int nTexture1;
    float fFraction;
    int nId;                            // the low byte of the channel id
};

class CRenderMain_Interface {
public:
    // Queues one request for the make thread and wakes it.
    virtual void Reqest_MakeMesh() = 0;
    // The programs are 0 until the make thread made them and after it ended.
    virtual unsigned int GetOutputProgram() = 0;
    virtual unsigned int GetInterlaceProgram() = 0;
    virtual unsigned int GetInterlaceProgram2() = 0;
    virtual unsigned int GetSceneChangeProgram() = 0;
    // Frames the render loop completed.
    virtual uint64_t GetFrameCount() = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    // The render loop's second lock, taken inside the render lock.
    virtual void SyncRenderLock_inner() = 0;
    virtual void SyncRenderUnlock_inner() = 0;
    virtual void WakeRender() = 0;
    // Manual-reset events: set at the end of each frame, and in frames
    // whose counter is odd; both set when the render thread ends.
    virtual CKwEvent* GetFrameEvent() = 0;
    virtual CKwEvent* GetOddFrameEvent() = 0;
    // What the make thread's waits give way to: set in odd frames, and also
    // while the loop sleeps with nothing to draw (a sleeping loop needs no
    // room, so a build never waits out its time-out for it); reset at the
    // start of each frame.
    virtual CKwEvent* GetMakeWaitEvent() { return GetOddFrameEvent(); }
    // The render thread's scene picture as the read source (a multisampled
    // picture cannot be copied or read back until it is resolved), and
    // drawing into it again; nothing where the loop draws into no buffer.
    virtual void BindScenePictureForRead() {}
    virtual void BindSceneBuffer() {}
    // The composition drawn straight into a texture of the output size in
    // place of the output buffer's colour (false where it cannot be), and
    // the output buffer bound again after it.
    virtual bool BindOutputTexture(unsigned int) { return false; }
    virtual void BindOutputBuffer() {}
    virtual CErrorRecoder* GetErrorRecoder() = 0;
    // The movie-player channels; every one answers at once (or with its
    // not-found value) while the players do not exist.
    virtual void CreatePlayers_MPlayer() = 0;
    virtual void DestroyPlayers_MPlayer() = 0;
    virtual void InitGL_MPlayer() = 0;
    virtual void ReleaseGL_MPlayer() = 0;
    virtual void makeMesh_Mplayer() = 0;
    virtual void destroyMesh_MPlayer() = 0;
    // 1 when a channel was newly assigned.
    virtual int setTextureHeader_MPlayer(CVyr3DScene* pRoot, CVyr3DR2_SceneCtrl_Entry* pCtrl) = 0;
    virtual void removeTextureHeader_MPlayer(CVyr3DScene* pRoot) = 0;
    virtual void ResumeLoad_MPlayer() = 0;
    // 1 when some channel showing the root was served.
    virtual int UpdateFrame_MPlayer(CVyr3DScene* pRoot) = 0;
    virtual void GetInfo_MPlayer(CVyr3DScene* pRoot, MPLAYER_TEXTURE_INFO* pTable) = 0;
    virtual void Play_MPlayer(CVyr3DScene* pRoot) = 0;
    virtual void Restart_MPlayer(CVyr3DScene* pRoot) = 0;
    virtual void SetMuteOthers_MPlayer(int bMute, CVyr3DScene* pRoot) = 0;
    // The scene-change program made for one changeType alone (the same
    // picture as the general program's at that type, cheaper to run), or
    // 0 where none was made: the caller then takes the general one.
    virtual unsigned int GetSceneChangeProgramOf(int nChangeType)
    {
        (void)nChangeType;
        return 0;
    }
    // The output program made for one hardware line format (0 RGBA, 1
    // 10-bit with key, 2 v210, 3 PA16) and pass (1 the key pass of 2 and
    // 3), the same words as the general one's, or 0 where none was made:
    // the caller then takes the general one.
    virtual unsigned int GetOutputProgramOf(int nFormat, int bKey)
    {
        (void)nFormat;
        (void)bKey;
        return 0;
    }
    // The same with the layer count (1 to 4), the HLG curve and a
    // progressive line fixed too (Ren2BuildOutputProgramFor), made at the
    // first call for those settings on the calling thread, whose context
    // shares the renderer's; 0 where none could be made.
    virtual unsigned int GetOutputProgramFor(int nFormat, int bKey, int nLayers, int bHlg, int bProgressive)
    {
        (void)nFormat;
        (void)bKey;
        (void)nLayers;
        (void)bHlg;
        (void)bProgressive;
        return 0;
    }

protected:
    ~CRenderMain_Interface() = default;
};
