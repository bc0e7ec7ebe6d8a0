#pragma once
// The three movie texture back-ends: CGVHQCtrl plays HQ/HQX AVI files
// through an HQ reader's slots, CQTCtrl every other movie through the
// movie host, and CMatroxCtrl accepts any file and delivers no frames.
// The texture channels pick CGVHQCtrl or CQTCtrl by file name; no rule
// picks CMatroxCtrl.

#include "scene3d/Lumora3DCommon/movie/MovieTexInterface.h"
#include "scene3d/Lumora3DCommon/movie/QtHostBridge.h"

struct LM3D_MOVIE_TEX_MAKER;

namespace kw::lumora3d {

class CGVHQCtrlOrg;

class CGVHQCtrl final : public CMovieTexInterface {
public:
    // pReader: the reader whose slots this back-end takes (null: the
    // library's own).
    explicit CGVHQCtrl(CGVHQCtrlOrg* pReader = nullptr);
    ~CGVHQCtrl() = default;

    // The lowest slot without frames, opened under the slot lock and the
    // reader's cache lock; 0 when every slot holds a movie. A slot this
    // back-end already holds is not closed.
    int Open(const char16_t* pszPath) override;
    void* GetFrame(int nFrame) override;
    int Close() override;
    int GetFrameCount() override;
    // 0 with the reader's last error set when no slot is open.
    int GetWidth() override;
    int GetHeight() override;
    int IsOpened() override { return m_bOpened; }
    // The rate plus 0.5, truncated.
    int GetFps() override;

    int GetSlot() const { return m_nSlot; }

private:
    CGVHQCtrlOrg* m_pReader;
    int m_nSlot = -1;
    int m_bOpened = 0;
};

class CQTCtrl final : public CMovieTexInterface {
public:
    CQTCtrl() = default;
    ~CQTCtrl() = default;

    // 0 (nothing sent) when no host runs or can be started, or the path
    // is null.
    int Open(const char16_t* pszPath) override;
    void* GetFrame(int nFrame) override;
    // Clears the opened flag whatever the host answers.
    int Close() override;
    int GetFrameCount() override { return m_client.GetFrameCount(); }
    int GetWidth() override { return m_client.GetWidth(); }
    int GetHeight() override { return m_client.GetHeight(); }
    int IsOpened() override { return m_client.IsOpen(); }
    int GetFps() override { return m_client.GetFourth(); }

    CQtHostClient& GetClient() { return m_client; }

private:
    CQtHostClient m_client;
};

class CMatroxCtrl final : public CMovieTexInterface {
public:
    int Open(const char16_t*) override { return 1; }
    void* GetFrame(int) override { return nullptr; }
    int Close() override { return 1; }
    int GetFrameCount() override { return 0; }
    int GetWidth() override { return 0; }
    int GetHeight() override { return 0; }
    int IsOpened() override { return 1; }
    int GetFps() override { return 0; }
};

// The maker that gives every texture channel made afterwards these three
// back-ends (CGVHQCtrl over the library's reader); the library's entry
// installs it with SetMovieTexMaker(Lm3dMovieTexMaker()).
const LM3D_MOVIE_TEX_MAKER* Lm3dMovieTexMaker();

} // namespace kw::lumora3d

using kw::lumora3d::CGVHQCtrl;
using kw::lumora3d::CMatroxCtrl;
using kw::lumora3d::CQTCtrl;
