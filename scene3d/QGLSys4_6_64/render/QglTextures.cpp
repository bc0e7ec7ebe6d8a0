/*
 * Turns image files and raw pixels into GL textures, and builds display lists that draw them. A
 * DDS file is read whole, parsed into faces and levels, and uploaded to a target chosen from its
 * kind and size; the levels are offsets into the file's bytes, so those bytes must live until the
 * last upload. The controller's methods wrap other images in entry records, copy or partly
 * overwrite their textures, and make screen quads and sprites on textures with power-of-two sides.
 * All of this needs a current GL context. CopyImage and TransferSubTexture judge success by
 * glGetError, so they empty the error queue before they start.
 */
#include "scene3d/QGLSys4_6_64/render/QglTextures.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/CodePage.h"
#include "platform/WinPath.h"
#include "platform/gl/KwPlatformGL.h"
#include "scene3d/QGLSys4_6_64/render/QglDds.h"
#include "scene3d/QGLSys4_6_64/render/QglImage.h"
#include "scene3d/QGLSys4_6_64/render/QglLog.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"
#include "scene3d/QGLSys4_6_64/render/QglVirtualScene.h"

namespace {

// A DDS file's bytes are read whole; a file above this is no texture the
// controller could upload and is refused before anything is allocated.
constexpr uint64_t kMaxDdsBytes = uint64_t(1) << 30;

// Stays 0 until a DDS load succeeds; a failed load leaves the previous target in place.
std::atomic<uint32_t> s_nLastDdsTarget {0};

// Entry points looked up at run time. One may be null when the driver lacks it, so callers test
// each pointer before using it.
struct CDdsGl {
    PFNGLCOMPRESSEDTEXIMAGE1DPROC Compressed1D;
    PFNGLCOMPRESSEDTEXIMAGE2DPROC Compressed2D;
    PFNGLCOMPRESSEDTEXIMAGE3DPROC Compressed3D;
    PFNGLTEXIMAGE3DPROC TexImage3D;
};

const CDdsGl& DdsGl()
{
    // Filled once, on the first call, and kept for the life of the process. A lookup that gave
    // null is not tried again.
    static const CDdsGl s_gl = [] {
        auto p = [](const char* n) { return KwGLGetProcAddress(n); };
        return CDdsGl {
            reinterpret_cast<PFNGLCOMPRESSEDTEXIMAGE1DPROC>(p("glCompressedTexImage1D")),
            reinterpret_cast<PFNGLCOMPRESSEDTEXIMAGE2DPROC>(p("glCompressedTexImage2D")),
            reinterpret_cast<PFNGLCOMPRESSEDTEXIMAGE3DPROC>(p("glCompressedTexImage3D")),
            reinterpret_cast<PFNGLTEXIMAGE3DPROC>(p("glTexImage3D")),
        };
    }();
    return s_gl;
}

// Reads a file given by a code page 932 path into pBytes. A null path is treated as an empty one.
// False means the file could not be opened, measured or fully read, or is over the limit; after a
// short read pBytes has already been resized, so its content counts only when the result is true.
// An empty file gives true and zero bytes.
bool ReadWhole(const char* pszPath, std::vector<uint8_t>* pBytes)
{
    const std::string strLocal = kw::LocalPath(CString(kw::Cp932ToUtf16(pszPath ? pszPath : "")));
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(strLocal.c_str(), "rb"), std::fclose);
    if (!f || std::fseek(f.get(), 0, SEEK_END) != 0) return false;
    const long n = std::ftell(f.get());
    // The sign is tested first because ftell reports failure as -1, which would turn into a huge
    // value in the unsigned comparison. The seek back to the start is needed since measuring left
    // the position at the end.
    if (n < 0 || uint64_t(n) > kMaxDdsBytes || std::fseek(f.get(), 0, SEEK_SET) != 0) return false;
    pBytes->resize(size_t(n));
    return std::fread(pBytes->data(), 1, pBytes->size(), f.get()) == pBytes->size();
}

// For the compressed formats nFormat and nType are 0 and go unused, as the compressed upload calls
// take only the internal format and a byte count.
struct CGlFormat {
    GLenum nInternal;
    GLenum nFormat;     // uncompressed source layout
    GLenum nType;
};

// Maps the parser's format to what GL needs for the upload. Dxt1 uses the RGBA variant, so its
// one-bit transparency is kept. A value outside the enumeration gives all zeros.
CGlFormat FormatOf(EQglDdsFormat n)
{
    switch (n) {
    case EQglDdsFormat::Dxt1: return {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0};
    case EQglDdsFormat::Dxt3: return {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0};
    case EQglDdsFormat::Dxt5: return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0};
    case EQglDdsFormat::Bgra: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
    case EQglDdsFormat::Rgba: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
    case EQglDdsFormat::Bgr: return {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE};
    case EQglDdsFormat::Rgb: return {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE};
    case EQglDdsFormat::Luminance: return {GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE};
    }
    return {};
}

// Uploads one level to the texture that is bound now. nTarget may be a single cube face, which
// differs from the target the texture is bound to, so binding is left to the caller.
void Upload2D(GLenum nTarget, const CqglDdsFile& dds, const CqglDdsLevel& l, int nLevel, const uint8_t* pBase)
{
    const CGlFormat f = FormatOf(dds.nFormat);
    if (dds.IsCompressed()) {
        if (DdsGl().Compressed2D)
            DdsGl().Compressed2D(nTarget, nLevel, f.nInternal, l.nWidth, l.nHeight, 0, GLsizei(l.nSize),
                                 pBase + l.nOffset);
    } else {
        glTexImage2D(nTarget, nLevel, GLint(f.nInternal), l.nWidth, l.nHeight, 0, f.nFormat, f.nType,
                     pBase + l.nOffset);
    }
}

} // namespace

// Returns the new texture's name, or -1 when the file cannot be read or parsed; both are settled
// before any GL object is made. The caller owns the name, and the texture is still bound to its
// target on return.
int QglLoadDdsTexture(const char* pszPath)
{
    std::vector<uint8_t> bytes;
    CqglDdsFile dds;
    if (!ReadWhole(pszPath, &bytes) || !QglParseDds(bytes.data(), bytes.size(), &dds, nullptr)) return -1;
    GLuint nTexture = 0;
    glGenTextures(1, &nTexture);
    GLint nOldAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &nOldAlignment);
    // The rows of a level follow each other without padding. With the default alignment of 4, a
    // three-pixel Bgr row of 9 bytes would be read as 12 and each later row would start too far
    // on.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const CGlFormat f = FormatOf(dds.nFormat);
    const uint8_t* p = bytes.data();
    GLenum nTarget;
    if (dds.nKind == EQglDdsKind::Cube) {
        nTarget = GL_TEXTURE_CUBE_MAP;
        glBindTexture(nTarget, nTexture);
        // The six face targets are consecutive GL values, so the face index is simply added to the
        // first. It relies on the faces being in GL's order: +X, -X, +Y, -Y, +Z, -Z.
        for (int nFace = 0; nFace < 6; ++nFace)
            for (size_t i = 0; i < dds.faces[size_t(nFace)].size(); ++i)
                Upload2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(nFace), dds, dds.faces[size_t(nFace)][i], int(i), p);
    } else if (dds.nKind == EQglDdsKind::Volume) {
        nTarget = GL_TEXTURE_3D;
        glBindTexture(nTarget, nTexture);
        for (size_t i = 0; i < dds.faces[0].size(); ++i) {
            const CqglDdsLevel& l = dds.faces[0][i];
            if (dds.IsCompressed()) {
                if (DdsGl().Compressed3D)
                    DdsGl().Compressed3D(nTarget, GLint(i), f.nInternal, l.nWidth, l.nHeight, l.nDepth, 0,
                                         GLsizei(l.nSize), p + l.nOffset);
            } else if (DdsGl().TexImage3D) {
                DdsGl().TexImage3D(nTarget, GLint(i), GLint(f.nInternal), l.nWidth, l.nHeight, l.nDepth, 0,
                                   f.nFormat, f.nType, p + l.nOffset);
            }
        }
    } else if (dds.nHeight == 1) {
        // Any flat picture one row high comes here, before the square test below, so a 1x1 file
        // becomes a 1D texture as well.
        nTarget = GL_TEXTURE_1D;
        glBindTexture(nTarget, nTexture);
        for (size_t i = 0; i < dds.faces[0].size(); ++i) {
            const CqglDdsLevel& l = dds.faces[0][i];
            if (dds.IsCompressed()) {
                if (DdsGl().Compressed1D)
                    DdsGl().Compressed1D(nTarget, GLint(i), f.nInternal, l.nWidth, 0, GLsizei(l.nSize), p + l.nOffset);
            } else {
                glTexImage1D(nTarget, GLint(i), GLint(f.nInternal), l.nWidth, 0, f.nFormat, f.nType, p + l.nOffset);
            }
        }
    } else {
        // A rectangle texture has no mip levels: only the first is stored.
        const bool bSquare = dds.nWidth == dds.nHeight;
        // A 256x256 picture becomes a 2D texture and a 256x128 one a rectangle texture. Rectangle
        // textures are addressed in texels instead of 0 to 1, so users of the name need to know
        // which target it has.
        nTarget = bSquare ? GL_TEXTURE_2D : GL_TEXTURE_RECTANGLE;
        glBindTexture(nTarget, nTexture);
        const size_t nLevels = bSquare ? dds.faces[0].size() : 1;
        for (size_t i = 0; i < nLevels; ++i) Upload2D(nTarget, dds, dds.faces[0][i], int(i), p);
        if (!bSquare) {
            // The rectangle target accepts neither mipmapped filters nor repeating wrap modes.
            glTexParameteri(nTarget, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(nTarget, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(nTarget, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
    }
    // A chain may stop before 1x1, and GL treats a texture as incomplete if levels up to its
    // maximum are missing. With 5 levels the maximum becomes 4. A texture with one level gets a
    // linear filter instead, since the default minifying filter expects mipmaps.
    if (dds.nMipCount > 1 && nTarget != GL_TEXTURE_RECTANGLE)
        glTexParameteri(nTarget, GL_TEXTURE_MAX_LEVEL, dds.nMipCount - 1);
    else if (nTarget != GL_TEXTURE_RECTANGLE)
        glTexParameteri(nTarget, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, nOldAlignment);
    s_nLastDdsTarget = nTarget;
    return int(nTexture);
}

uint32_t QglLastDdsTargetForTest() { return s_nLastDdsTarget; }

// Makes an entry that owns a newly loaded image; it is given back through ReleaseImage. Null means
// that memory ran out or the file did not load, and in both cases nothing made here is left
// behind.
QGL_IMAGE_ENTRY* CqglRendCtrl::CreateImageFromFile(const char* pszPath)
{
    auto* pEntry = new (std::nothrow) QGL_IMAGE_ENTRY {};
    auto* pImage = pEntry ? new (std::nothrow) CqglImage() : nullptr;
    if (!pImage) {
        delete pEntry;
        SetResultCode(this, QGL_ERR_MEMORY);
        return nullptr;
    }
    if (LoadImageByName(pImage, m_nPixelFormat, GL_TEXTURE_2D, pszPath) == -1) {
        pImage->Release();
        delete pEntry;
        char sz[320];
        // snprintf cuts a long path to fit the buffer, so the message may end early but stays
        // terminated.
        std::snprintf(sz, sizeof sz, "Cannot create image from %s\n", pszPath ? pszPath : "");
        Log(sz);
        return nullptr;
    }
    pEntry->pImage = pImage;
    pEntry->bAlias = 0;
    pEntry->nOffsetX = 0;
    return pEntry;
}

// Accepts null, and also an entry without an image. The image is let go through its own Release,
// while the entry itself is deleted here.
void CqglRendCtrl::ReleaseImage(QGL_IMAGE_ENTRY* pEntry)
{
    if (!pEntry) return;
    if (pEntry->pImage) pEntry->pImage->Release();
    delete pEntry;
}

// Copies level 0 by reading it into memory and uploading it under a new name. The two entries must
// hold different images, because the destination's texture is deleted before the source is read.
int CqglRendCtrl::CopyImage(QGL_IMAGE_ENTRY* pDst, QGL_IMAGE_ENTRY* pSrc)
{
    if (!pDst || !pSrc || !pDst->pImage || !pSrc->pImage) return -1;
    CqglImage* d = pDst->pImage;
    CqglImage* s = pSrc->pImage;
    if (d->m_nTexture) {
        glDeleteTextures(1, &d->m_nTexture);
        d->m_nTexture = 0;
    }
    // Four bytes per pixel, so 640x480 needs 1,228,800 bytes. Negative sides count as 0, and the
    // allocation below asks for at least one byte.
    const size_t nBytes = size_t(std::max(s->m_nWidth, 0)) * size_t(std::max(s->m_nHeight, 0)) * 4;
    std::unique_ptr<uint8_t[]> pPixels(new (std::nothrow) uint8_t[nBytes ? nBytes : 1]);
    if (!pPixels) {
        SetResultCode(this, QGL_ERR_MEMORY);
        return -1;
    }
    // Errors left by earlier calls are dropped here, so that the check at the end reports on this
    // copy alone.
    while (glGetError() != GL_NO_ERROR) {}
    GLint nOldPack = 4, nOldUnpack = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &nOldPack);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &nOldUnpack);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    s->BindImage(0, 0, 0);
    glGetTexImage(s->m_nTarget, 0, m_nPixelFormat, GL_UNSIGNED_BYTE, pPixels.get());
    s->Unbind();
    d->m_nTarget = s->m_nTarget;
    glGenTextures(1, &d->m_nTexture);
    glBindTexture(d->m_nTarget, d->m_nTexture);
    glTexImage2D(d->m_nTarget, 0, m_nPixelFormat == GL_RGB ? 3 : 4, s->m_nWidth, s->m_nHeight, 0, m_nPixelFormat,
                 GL_UNSIGNED_BYTE, pPixels.get());
    glPixelStorei(GL_PACK_ALIGNMENT, nOldPack);
    glPixelStorei(GL_UNPACK_ALIGNMENT, nOldUnpack);
    d->m_nWidth = s->m_nWidth;
    d->m_nHeight = s->m_nHeight;
    d->m_bKeep = s->m_bKeep;
    pDst->bAlias = pSrc->bAlias;
    pDst->bExternal = pSrc->bExternal;
    return glGetError() == GL_NO_ERROR ? 0 : -1;
}

// Overwrites a rectangle of level 0 with pixels in the controller's format. The given position is
// relative to the entry's own offset within the texture: x = 10 in an entry with nOffsetX = 64
// writes from column 74.
int CqglRendCtrl::TransferSubTexture(QGL_IMAGE_ENTRY* pEntry, const void* pPixels, int x, int y, int nWidth,
                                     int nHeight)
{
    if (!pEntry || !pEntry->pImage) return -1;
    char sz[600];
    if (x < 0 || y < 0) {
        std::snprintf(sz, sizeof sz, "* Subtexture transfer failed at \"%s\". (invalid offset:[%d,%d])\n",
                      pEntry->szName, x, y);
        Log(sz);
        return -1;
    }
    CqglImage* pImage = pEntry->pImage;
    while (glGetError() != GL_NO_ERROR) {}
    pImage->BindImage(0, 0, 0);
    const GLenum nTarget = pImage->m_nTarget;
    auto Write = [&] {
        glTexSubImage2D(nTarget, 0, x + pEntry->nOffsetX, y + pEntry->nOffsetY, nWidth, nHeight, m_nPixelFormat,
                        GL_UNSIGNED_BYTE, pPixels);
    };
    if (pImage->m_bMipmap && m_pCaps && m_pCaps->GenerateMipmap) {
        // With this switched on, writing the base level makes GL rebuild the smaller levels, so it
        // has to be set before the write. It is switched off again so that later writes do not
        // trigger a rebuild.
        glTexParameteri(nTarget, GL_GENERATE_MIPMAP, GL_TRUE);
        glTexParameteri(nTarget, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
        Write();
        glTexParameteri(nTarget, GL_GENERATE_MIPMAP, GL_FALSE);
    } else {
        GLint bCompressed = 0;
        if (m_pCaps && m_pCaps->Reserved9) glGetTexLevelParameteriv(nTarget, 0, GL_TEXTURE_COMPRESSED, &bCompressed);
        if (bCompressed) {
            // A compressed level may not accept a write at an arbitrary position. It is therefore
            // read back decoded and stored again as plain four-component pixels before the write,
            // and the texture stays uncompressed from then on. A 512x512 level needs 1,048,576
            // bytes for this.
            const size_t nBytes = size_t(pImage->m_nWidth) * size_t(pImage->m_nHeight) * 4;
            std::unique_ptr<uint8_t[]> pLevel(new (std::nothrow) uint8_t[nBytes ? nBytes : 1]);
            if (pLevel) {
                glGetTexImage(nTarget, 0, m_nPixelFormat, GL_UNSIGNED_BYTE, pLevel.get());
                glTexImage2D(nTarget, 0, 4, pImage->m_nWidth, pImage->m_nHeight, 0, m_nPixelFormat,
                             GL_UNSIGNED_BYTE, pLevel.get());
            }
        }
        Write();
    }
    pImage->Unbind();
    if (glGetError() == GL_INVALID_OPERATION) {
        std::snprintf(sz, sizeof sz,
                      "Subtexture transfer with offset failed at \"%s\". (dst:[%d,%d] -> src:[%d,%d](offset:[%d,%d]))\n",
                      pEntry->szName, pEntry->nOffsetWidth, pEntry->nOffsetHeight, nWidth, nHeight, x, y);
        Log(sz);
        return -1;
    }
    return 0;
}

namespace {

// The texture, its zeroed buffer and format of a quad or sprite; false
// (nothing made) when a side is above 2048.
template <class T> bool MakeTexture(T* p, int w, int h, int nOrder)
{
    const int W = QglPowerOfTwoUpTo2048(w), H = QglPowerOfTwoUpTo2048(h);
    if (W == 0 || H == 0 || w < 0 || h < 0) return false;
    p->nFormat = nOrder == 2 ? GL_BGRA : GL_RGBA;
    // The trailing parentheses zero the buffer, so the area between the requested size and the
    // rounded-up size starts as transparent black.
    p->pPixels = new (std::nothrow) uint8_t[size_t(W) * size_t(H) * 4]();
    if (!p->pPixels) return false;
    p->nWidth = W;
    p->nHeight = H;
    glGenTextures(1, &p->nTexture);
    glBindTexture(GL_TEXTURE_2D, p->nTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, W, H, 0, p->nFormat, GL_UNSIGNED_BYTE, p->pPixels);
    return true;
}

} // namespace

// Builds a quad that fills the viewport with its texture. Null is returned only when the record
// itself cannot be allocated; if the texture was not made, the record comes back with nTexture and
// nList at 0. The pixel buffer stays with the record.
QGL_SCREEN_QUAD* CqglRendCtrl::CreateScreenQuad(int nWidth, int nHeight, int nOrder)
{
    auto* p = new (std::nothrow) QGL_SCREEN_QUAD {};
    if (!p || !MakeTexture(p, nWidth, nHeight, nOrder)) return p;
    // The share of the texture that the picture covers. A 640x480 picture in a 1024x512 texture
    // gives s = 0.625 and t = 0.9375, which keeps the unused border out of the quad.
    const float s = float(nWidth) / float(p->nWidth), t = float(nHeight) / float(p->nHeight);
    static const float s_white[4] = {1, 1, 1, 1}, s_black[4] = {0, 0, 0, 1};
    p->nList = glGenLists(1);
    // GL_COMPILE only records: the state changes and the drawing below take effect each time the
    // list is called, not now.
    glNewList(p->nList, GL_COMPILE);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Maps -1 to 1 onto the whole viewport, so the quad's corners need no knowledge of the
    // window's size.
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_ONE, GL_ZERO);
    glBindTexture(GL_TEXTURE_2D, p->nTexture);
    // White ambient material under white ambient light already gives full brightness, and black
    // specular adds nothing, so with lighting on the texture keeps its own colours.
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, s_white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, s_white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, s_black);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, s_white);
    glEnable(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    // Texture row 0 goes to the top edge (y = 1), so pixels stored from the top row down appear
    // upright.
    glTexCoord2f(0, 0);
    glVertex2f(-1, 1);
    glTexCoord2f(0, t);
    glVertex2f(-1, -1);
    glTexCoord2f(s, t);
    glVertex2f(1, -1);
    glTexCoord2f(s, 0);
    glVertex2f(1, 1);
    glEnd();
    // Only the projection matrix is put back. The model-view and texture matrices stay at identity
    // and the blend function at One, Zero after the list has run, and depth testing is on whatever
    // it was before.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    glEndList();
    return p;
}

// Builds a sprite whose quad is measured in units of its pixels, with a corner at the origin. As
// with the screen quad, a record without a texture or list is returned when MakeTexture refuses;
// here its scales are already 1.
QGL_SPRITE* CqglRendCtrl::CreateSprite(int nWidth, int nHeight, const void* pPixels, int nOrder)
{
    auto* p = new (std::nothrow) QGL_SPRITE {};
    if (!p) return nullptr;
    p->fScaleX = p->fScaleY = 1.0f;
    if (!MakeTexture(p, nWidth, nHeight, nOrder)) return p;
    // Without pixels the texture keeps the zeros it was created with.
    if (pPixels) {
        GLint nOld = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &nOld);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Only the requested part of the texture is written. Alignment 1 matches source rows
        // without padding: under an alignment of 8, a row of 3 pixels (12 bytes) would be taken as
        // 16.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, nWidth, nHeight, p->nFormat, GL_UNSIGNED_BYTE, pPixels);
        glPixelStorei(GL_UNPACK_ALIGNMENT, nOld);
    }
    // GL holds its own copy after the upload, so the zeroed buffer is no longer needed; a sprite
    // keeps no pixels in memory.
    delete[] p->pPixels;
    p->pPixels = nullptr;
    const float s = float(nWidth) / float(p->nWidth), t = float(nHeight) / float(p->nHeight);
    p->nList = glGenLists(1);
    glNewList(p->nList, GL_COMPILE);
    glBindTexture(GL_TEXTURE_2D, p->nTexture);
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glTexCoord2f(0, t);
    // The corners run from 0 to the requested size, not the texture's size. For 100x50 in a 128x64
    // texture, the corner at (100, 50) gets the coordinates (0.78125, 0.78125). The scale fields
    // are not part of the list.
    glVertex3f(0, float(nHeight), 0);
    glTexCoord2f(0, 0);
    glVertex3f(0, 0, 0);
    glTexCoord2f(s, 0);
    glVertex3f(float(nWidth), 0, 0);
    glTexCoord2f(s, t);
    glVertex3f(float(nWidth), float(nHeight), 0);
    glEnd();
    glEndList();
    return p;
}
