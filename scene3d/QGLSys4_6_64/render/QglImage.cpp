#include "scene3d/QGLSys4_6_64/render/QglImage.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "scene3d/QGLSys4_6_64/render/QglCapabilities.h"
#include "scene3d/QGLSys4_6_64/render/QglMatrix.h"
#include "scene3d/QGLSys4_6_64/render/QglMovieTexture.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"
#include "scene3d/zil30_64/ZilImage.h"

namespace {

std::atomic<int> s_nReadsForTest {0};

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct CPathParts {
    std::string strName;        // without folder or extension
    std::string strExtension;   // with its dot; empty when none
};

CPathParts SplitPath(const char* pszPath)
{
    std::string s = pszPath ? pszPath : "";
    const size_t nSlash = s.find_last_of("\\/");
    if (nSlash != std::string::npos) s.erase(0, nSlash + 1);
    const size_t nDot = s.find_last_of('.');
    if (nDot == std::string::npos) return {s, {}};
    return {s.substr(0, nDot), s.substr(nDot)};
}

bool Same(const std::string& a, const char* b) { return qgl::IsSameTextNoCase(a.c_str(), b) != 0; }

// The channel of a video-input name: 1 to 16, 17 for the texture
// renderer, 0 for any other name.
int VideoInputName(const std::string& strName)
{
    char sz[32];
    for (int k = 1; k <= 16; ++k) {
        std::snprintf(sz, sizeof sz, "videoinput%d", k);
        if (Same(strName, sz)) return k;
    }
    if (Same(strName, "texture_renderer")) return CqglImage::kTextureRenderer;
    for (const char* pszPrefix : {"vin", "aux"}) {
        for (int k = 1; k <= 16; ++k) {
            std::snprintf(sz, sizeof sz, "%s%d", pszPrefix, k);
            if (Same(strName, sz)) return k;
        }
    }
    return 0;
}

struct CZilRelease {
    void operator()(ZilImage* p) const { zilReleaseImage(p); }
};
using ZilPtr = std::unique_ptr<ZilImage, CZilRelease>;

// Every reader whose extension matches is asked in turn and the last one
// that matched decides, as the loader has always done (only one can match).
ZilPtr ReadImageFile(const char* pszPath, const std::string& strExt, int nOption, bool bTiff)
{
    ZilPtr p;
    auto Try = [&](ZilImage* (*pfn)(const char*, int), std::initializer_list<const char*> exts) {
        for (const char* pszExt : exts) {
            if (!Same(strExt, pszExt)) continue;
            ++s_nReadsForTest;
            p.reset(pfn(pszPath, nOption));
        }
    };
    Try(zilCreateFromBMP, {".bmp"});
    Try(zilCreateFromTARGA, {".tga", ".vda", ".icb", ".vst"});
    Try(zilCreateFromJPEG, {".jpg", ".jpeg"});
    if (Same(strExt, ".gif")) {
        ++s_nReadsForTest;
        p.reset(zilCreateFromGIF(pszPath, nOption, 0));
    }
    Try(zilCreateFromPNG, {".png"});
    if (bTiff) Try(zilCreateFromTIFF, {".tif"});
    return p;
}

int LoaderOption(uint32_t nFormat)
{
    if (nFormat == GL_RGB) return 0;
    return nFormat == GL_BGRA ? 0x11 : 0x10;
}

// The image's pixels at w x h: a plain read at its own size, else
// resampled. Rows are tight: 3 bytes a pixel for option 0, else 4.
std::unique_ptr<uint8_t[]> ReadAt(const ZilImage* pImage, int w, int h)
{
    std::unique_ptr<uint8_t[]> p(new (std::nothrow) uint8_t[size_t(w) * size_t(h) * 4]);
    if (!p) return p;
    if (w == zilGetWidth(pImage) && h == zilGetHeight(pImage)) {
        if (zilReadPixels(pImage, 0, 0, w, h, p.get()) < 0) p.reset();
    } else if (zilStretchReadPixels(pImage, w, h, p.get(), 0) < 0) {
        p.reset();
    }
    return p;
}

// Tight rows of any width: 3-byte pixels would otherwise break GL's
// default 4-byte row alignment for every width not a multiple of 4.
class CTightRows {
public:
    CTightRows() { glGetIntegerv(GL_UNPACK_ALIGNMENT, &m_nOld); glPixelStorei(GL_UNPACK_ALIGNMENT, 1); }
    ~CTightRows() { glPixelStorei(GL_UNPACK_ALIGNMENT, m_nOld); }

private:
    GLint m_nOld = 4;
};

bool TextureCompression()
{
    CqglRendCtrl* p = QglMostRecentRender();
    return p && p->m_pCaps && p->m_pCaps->Reserved9;
}

int SceneSide(int n) { return QglHasNonPowerOfTwo() ? n : QglRoundTextureSide(n, 4096); }

// Steps 2 and 3 of the scene image loader; bMipmap builds every level.
int LoadFileTexture(CqglImage* pImage, uint32_t nFormat, uint32_t nTarget, const char* pszPath,
                    const std::string& strExt, bool bMipmap)
{
    ZilPtr pZil = ReadImageFile(pszPath, strExt, LoaderOption(nFormat), true);
    if (!pZil) return -1;
    const int w = SceneSide(zilGetWidth(pZil.get())), h = SceneSide(zilGetHeight(pZil.get()));
    if (w < 1 || h < 1) return -1;
    auto pPixels = ReadAt(pZil.get(), w, h);
    if (!pPixels) return -1;
    GLuint nTexture = 0;
    glGenTextures(1, &nTexture);
    glBindTexture(nTarget, nTexture);
    {
        CTightRows tight;
        const GLint nComponents = nFormat == GL_RGB ? 3 : 4;
        if (bMipmap) {
            gluBuild2DMipmaps(nTarget, nComponents, w, h, nFormat, GL_UNSIGNED_BYTE, pPixels.get());
        } else {
            const GLint nInternal = TextureCompression()
                                        ? GLint(nFormat == GL_RGB ? GL_COMPRESSED_RGB_ARB : GL_COMPRESSED_RGBA_ARB)
                                        : nComponents;
            glTexImage2D(nTarget, 0, nInternal, w, h, 0, nFormat, GL_UNSIGNED_BYTE, pPixels.get());
        }
    }
    pImage->m_nPixelFormat = nFormat;
    pImage->m_nTarget = nTarget;
    pImage->m_bKeep = 0;
    pImage->m_nWidth = w;
    pImage->m_nHeight = h;
    pImage->m_nTexture = nTexture;
    if (bMipmap) pImage->m_bMipmap = 1;
    return int(nTexture);
}

} // namespace

int QglRoundTextureSide(int nSide, int nMax)
{
    // n rounds to 2^k from three quarters of 2^k up to just below three
    // quarters of 2^(k+1).
    int nPower = 2;
    while (nPower < nMax && nSide >= nPower * 2 * 3 / 4) nPower *= 2;
    return nPower;
}

int QglPowerOfTwoUpTo2048(int nSide)
{
    for (int n = 2; n <= 2048; n *= 2)
        if (n >= nSide) return n;
    return 0;
}

int QglImageReadsForTest() { return s_nReadsForTest; }

CqglImage::CqglImage() : m_nTarget(GL_TEXTURE_2D) { std::memcpy(m_textureMatrix, kIdentity, sizeof kIdentity); }

CqglImage::~CqglImage() = default;

void CqglImage::Release()
{
    if (m_pMovie) {
        CloseMovieTexture(m_pMovie);
        delete m_pMovie;
        m_pMovie = nullptr;
    }
    if (m_nTexture) glDeleteTextures(1, &m_nTexture);
    delete this;
}

int CqglImage::BindImage(float fFrame, intptr_t, intptr_t)
{
    if (m_pMovie) {
        UpdateMovieTexture(m_pMovie, static_cast<int>(fFrame));
        glEnable(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        return 0;
    }
    if (m_nVideoInput) {
        CqglRendCtrl* pCtrl = QglMostRecentRender();
        GLuint nTexture = GLuint(m_nVideoInput);
        if (pCtrl) {
            nTexture = GLuint(pCtrl->BindVideoInput(m_nVideoInput));
        } else {
            glMatrixMode(GL_TEXTURE);
            glLoadIdentity();
            glMatrixMode(GL_MODELVIEW);
        }
        glBindTexture(GL_TEXTURE_2D, nTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        return int(nTexture);
    }
    if (m_nTexture) {
        glBindTexture(GL_TEXTURE_2D, m_nTexture);
        glEnable(GL_TEXTURE_2D);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glTexParameteri(m_nTarget, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(m_nTarget, GL_TEXTURE_MIN_FILTER, m_bMipmap ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR);
        glMatrixMode(GL_MODELVIEW);
        return int(m_nTexture);
    }
    return 0;
}

void CqglImage::Unbind() { glDisable(m_nTarget); }

int CqglImage::SetVideoInputChannel(int nChannel)
{
    if (nChannel <= 0) return -1;
    m_nVideoInput = nChannel;
    return nChannel;
}

void CqglImage::SetTextureMatrix(const float* pMatrix) { std::memcpy(m_textureMatrix, pMatrix, sizeof m_textureMatrix); }

void CqglImage::GetTextureMatrix(float* pMatrix) { std::memcpy(pMatrix, m_textureMatrix, sizeof m_textureMatrix); }

int LoadImageByName(CqglImage* pImage, uint32_t nFormat, uint32_t nTarget, const char* pszPath)
{
    if (!pImage) return -1;
    const CPathParts parts = SplitPath(pszPath);
    if (const int k = VideoInputName(parts.strName)) {
        int nChannel = k;
        if (k != CqglImage::kTextureRenderer) {
            CqglRendCtrl* pCtrl = QglMostRecentRender();
            nChannel = pCtrl ? pCtrl->m_videoInputChannels[k - 1] : k;
        }
        pImage->m_nVideoInput = nChannel;
        return nChannel;
    }
    const int nTexture = LoadFileTexture(pImage, nFormat, nTarget, pszPath, parts.strExtension, false);
    if (nTexture >= 0) return nTexture;
    if (!Same(parts.strExtension, ".avi")) return -1;
    GLuint nMovieTexture = 0;
    glGenTextures(1, &nMovieTexture);
    auto* pMovie = new (std::nothrow) CqglMovieTexture(nMovieTexture);
    if (!pMovie || OpenMovieTexture(pMovie, pszPath) != 0) {
        if (pMovie) CloseMovieTexture(pMovie);
        delete pMovie;
        glDeleteTextures(1, &nMovieTexture);
        return -1;
    }
    pImage->m_pMovie = pMovie;
    pImage->m_nTexture = nMovieTexture;
    pImage->m_nPixelFormat = nFormat;
    pImage->m_nTarget = nTarget;
    pImage->m_bKeep = 0;
    return int(nMovieTexture);
}

int LoadMipmappedImage(CqglImage* pImage, uint32_t nFormat, uint32_t nTarget, const char* pszPath)
{
    if (!pImage) return -1;
    const CPathParts parts = SplitPath(pszPath);
    if (VideoInputName(parts.strName)) return -1;
    return LoadFileTexture(pImage, nFormat, nTarget, pszPath, parts.strExtension, true);
}

int CreateBlankTexture(CqglImage* pImage, uint32_t nFormat, int nWidth, int nHeight, uint32_t nTarget, int bKeep)
{
    const int w = SceneSide(nWidth), h = SceneSide(nHeight);
    pImage->m_nWidth = w;
    pImage->m_nHeight = h;
    GLuint nTexture = 0;
    glGenTextures(1, &nTexture);
    glBindTexture(nTarget, nTexture);
    if (w > 0 && h > 0) {
        std::unique_ptr<uint8_t[]> pZero(new (std::nothrow) uint8_t[size_t(w) * size_t(h) * 4]());
        if (pZero) {
            CTightRows tight;
            glTexImage2D(nTarget, 0, nFormat == GL_RGB ? 3 : 4, w, h, 0, nFormat, GL_UNSIGNED_BYTE, pZero.get());
        }
    }
    pImage->m_nTexture = nTexture;
    pImage->m_bKeep = bKeep == 0 ? 1 : 0;
    pImage->m_nPixelFormat = nFormat;
    pImage->m_nTarget = nTarget;
    return int(nTexture);
}

uint32_t LoadEffectImage(const char* pszPath)
{
    const CPathParts parts = SplitPath(pszPath);
    if (Same(parts.strName, "videoinput1")) return 1;
    if (Same(parts.strName, "videoinput2")) return 2;
    if (Same(parts.strName, "texture_renderer")) return 3;
    ZilPtr pZil = ReadImageFile(pszPath, parts.strExtension, 17, false);
    if (!pZil) return 0;
    const int w = QglRoundTextureSide(zilGetWidth(pZil.get()), 1024);
    const int h = QglRoundTextureSide(zilGetHeight(pZil.get()), 1024);
    auto pPixels = ReadAt(pZil.get(), w, h);
    if (!pPixels) return 0;
    GLuint nTexture = 0;
    glGenTextures(1, &nTexture);
    glBindTexture(GL_TEXTURE_2D, nTexture);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 4, w, h, GL_BGRA, GL_UNSIGNED_BYTE, pPixels.get());
    return nTexture;
}
