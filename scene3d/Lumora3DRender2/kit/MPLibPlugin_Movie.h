#pragma once
// CMPLibPlugin_Movie: one movie file as a sequence of frames. Files named
// "*.mov" (any case) are read through the movie host (CQTCtrl), every
// other file through the library's HQ reader (CGVHQCtrl). Loader threads
// fetch frames one at a time under the fetch lock, because a back-end
// serves one frame at a time; they overlap only their copying and waiting.
// When nothing loads after a release the back-end is closed, and the next
// request opens it again with the kept path.

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/CString.h"
#include "scene3d/Lumora3DCommon/movie/MovieTexControls.h"
#include "scene3d/Lumora3DRender2/kit/MPLibPlugin.h"

namespace kw::lumora3d {
class CGVHQCtrlOrg;
}
using kw::lumora3d::CGVHQCtrlOrg;

// The library's own HQ reader, its codec bound from the library's folder
// at the first movie plug-in; every slot closed and the codec ended when
// the library goes.
CGVHQCtrlOrg& Ren2GVHQReader();

class CMPLibPlugin_Movie final : public CMPLibPluginBase, private CMPLibRing::COwner {
public:
    // pReader: the HQ reader to read through (null: the library's).
    CMPLibPlugin_Movie(int nLoaders, int nLength, CGVHQCtrlOrg* pReader = nullptr);
    ~CMPLibPlugin_Movie() override;

    int GetPluginType() override { return 1; }
    void SetLoadThreadPriority(int nPriority) override;
    // The first path; an empty list answers 0.
    int SetPath(const CStringArray& paths) override;
    int SetPath(const char16_t* pszPath) override;
    int GetBufferCount(int nKind) override;
    int RequestFrame(int nFrame) override;
    int IdleLoad() override { return 1; }
    void* GetFrameBuffer(int nFrame, int nMilliseconds) override;
    void ReleaseFrame(int nFrame) override { ReleaseFrameEx(nFrame, 0); }
    void StopAll() override { ClearAllFrames(0); }
    void SetTempFolder(const char16_t*) override {}
    void CancelConvert(const CStringArray&) override {}
    float GetConvertProgress() override { return 0.0f; }
    void SetErrorRecoder(CErrorRecoder* pRecoder) override { m_pRecoder = pRecoder; }
    // Without a movie host (the 3D render library's revision) "mov" files
    // never open; the open records the read error.
    void SetMovieHost(bool bHost) { m_bMovieHost = bHost; }

    virtual int Reserved29() { return 0; }
    virtual void ReleaseFrameEx(int nFrame, int bForget);
    virtual void ClearAllFrames(int bForget);

    // Tests: the back-end in use, the HQ one and the host one, and whether
    // the back-end is open.
    CMovieTexInterface* GetBackendForTest() { return m_pBackend; }
    CMovieTexInterface* GetHqBackendForTest() { return &m_hq; }
    CMovieTexInterface* GetHostBackendForTest() { return &m_qt; }
    bool IsBackendOpenForTest();
    int GetLoadersInUseForTest() const { return m_ring.GetLoadersInUse(); }

private:
    struct CEntry;
    class CImgLoad;

    std::unique_ptr<CBuffering> MakeLoader() override;
    void SetJob(CBuffering& loader, CMPLibRing::CEntry& entry) override;
    bool PrepareLoad(CMPLibRing::CEntry& entry, int nFrame) override;
    int LoaderPriority() override { return m_nPriority; }
    void CloseBackendLocked();

    CGVHQCtrl m_hq;
    CQTCtrl m_qt;
    CMatroxCtrl m_matrox;
    CMovieTexInterface* m_pBackend;     // guarded by the entry lock once a path is set
    bool m_bOpen = false;               // the entry lock
    std::mutex m_csFetch;
    CString m_strPath;
    int m_nPriority = -1;
    CErrorRecoder* m_pRecoder = nullptr;
    bool m_bMovieHost = true;
    CMPLibRing m_ring;                  // last: its loaders go before what they use
};
