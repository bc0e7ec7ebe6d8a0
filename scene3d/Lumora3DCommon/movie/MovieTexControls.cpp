/*
 * Gives texture channels their movie back-ends through a table of three functions that make, close
 * and release one set of controls. An HQ control claims a free slot of a shared reader and uses
 * that slot's number for its later calls, while the Qt control hands its work to a client of the
 * movie host. Close must come before release, since destroying an HQ control leaves its slot
 * taken.
 */
#include "scene3d/Lumora3DCommon/movie/MovieTexControls.h"

#include <mutex>

#include "scene3d/Lumora3DCommon/movie/GVHQCtrlOrg.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/StreamServices.h"

namespace kw::lumora3d {

namespace {

// Shared by every CGVHQCtrl, so two back-ends never pick the same slot.
std::mutex s_csSlots;

} // namespace

CGVHQCtrl::CGVHQCtrl(CGVHQCtrlOrg* pReader) : m_pReader(pReader ? pReader : &GetLumora3DGVHQReader()) {}

int CGVHQCtrl::Open(const char16_t* pszPath)
{
    // Finding a free slot and opening it must be one step; otherwise two controls could both see
    // slot 3 without frames and both take it.
    std::lock_guard slots(s_csSlots);
    int nSlot = -1;
    for (int i = 0; i < 100; ++i) {
        if (m_pReader->GetReadVideoFreams(i) == 0) {
            nSlot = i;
            break;
        }
    }
    if (nSlot < 0) return 0;
    std::lock_guard cache(m_pReader->GetCacheLock());
    m_bOpened = m_pReader->OpenReadVideoFile(nSlot, pszPath) ? 1 : 0;
    if (m_bOpened) m_nSlot = nSlot;
    return m_bOpened;
}

void* CGVHQCtrl::GetFrame(int nFrame) { return m_pReader->ReadVideoFrame(m_nSlot, nFrame); }

int CGVHQCtrl::Close()
{
    // The reader's close holds the cache lock itself, so only the slot lock is taken here.
    std::lock_guard slots(s_csSlots);
    const int n = m_pReader->CloseReadVideoFile(m_nSlot);
    m_bOpened = 0;
    m_nSlot = -1;
    return n;
}

int CGVHQCtrl::GetFrameCount() { return int(m_pReader->GetReadVideoFreams(m_nSlot)); }
int CGVHQCtrl::GetWidth() { return int(m_pReader->GetReadVideoWidth(m_nSlot)); }
int CGVHQCtrl::GetHeight() { return int(m_pReader->GetReadVideoHeight(m_nSlot)); }
// 29.97 becomes 30 and 23.976 becomes 24.
int CGVHQCtrl::GetFps() { return int(m_pReader->GetReadVideoFps(m_nSlot) + 0.5); }

int CQTCtrl::Open(const char16_t* pszPath)
{
    if (!pszPath) return 0;
    return m_client.Open(CString(pszPath));
}

void* CQTCtrl::GetFrame(int nFrame) { return const_cast<BYTE*>(m_client.GetFrame(nFrame)); }

int CQTCtrl::Close() { return m_client.Close(); }

namespace {

void MakeControls(CTextureChannel*, CMovieTexInterface* apControls[kMovieTexControls])
{
    apControls[kMovieTexGVHQ] = new CGVHQCtrl();
    apControls[kMovieTexQT] = new CQTCtrl();
    apControls[kMovieTexMatrox] = new CMatroxCtrl();
}

void CloseControl(CMovieTexInterface* pControl)
{
    if (pControl && pControl->IsOpened()) pControl->Close();
}

void ReleaseControls(CMovieTexInterface* apControls[kMovieTexControls])
{
    // The interface's destructor is not virtual, so each delete needs the concrete type that
    // MakeControls put at that index.
    delete static_cast<CGVHQCtrl*>(apControls[kMovieTexGVHQ]);
    delete static_cast<CQTCtrl*>(apControls[kMovieTexQT]);
    delete static_cast<CMatroxCtrl*>(apControls[kMovieTexMatrox]);
    for (int i = 0; i < kMovieTexControls; ++i) apControls[i] = nullptr;
}

const LM3D_MOVIE_TEX_MAKER s_maker {MakeControls, CloseControl, ReleaseControls};

} // namespace

const LM3D_MOVIE_TEX_MAKER* Lm3dMovieTexMaker() { return &s_maker; }

} // namespace kw::lumora3d
