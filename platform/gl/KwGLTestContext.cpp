/*
 * Gives a test a GL context on its own off-screen surface, reads the drawn pixels back and writes
 * a picture out as PNG. The constructor either gets surface and context both working or leaves
 * both null, so one check of IsValid covers the whole setup. Saving a picture needs no context.
 */
#include "platform/gl/KwGLTestContext.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <png.h>

#include <cstdio>
#include <cstring>

CKwGLTestContext::CKwGLTestContext(int nWidth, int nHeight, int nSamples) : m_nWidth(nWidth), m_nHeight(nHeight)
{
    m_pSurface = KwGLCreatePbuffer(nWidth, nHeight, 1, nSamples);
    if (!m_pSurface) return;
    m_hContext = KwGLCreateContext(m_pSurface);
    // A context that cannot be made current is deleted at once, so the block below sees the same
    // null for both failures and gives back the surface.
    if (m_hContext && !KwGLMakeCurrent(m_pSurface, m_hContext)) {
        KwGLDeleteContext(m_hContext);
        m_hContext = nullptr;
    }
    if (!m_hContext) {
        KwGLDestroySurface(m_pSurface);
        m_pSurface = nullptr;
        return;
    }
    glViewport(0, 0, nWidth, nHeight);
}

CKwGLTestContext::~CKwGLTestContext()
{
    if (m_hContext) {
        if (KwGLGetCurrentContext() == m_hContext) KwGLMakeCurrent(nullptr, nullptr);
        KwGLDeleteContext(m_hContext);
    }
    if (m_pSurface) KwGLDestroySurface(m_pSurface);
}

std::vector<uint8_t> CKwGLTestContext::ReadBGRA() const
{
    const size_t nRow = static_cast<size_t>(m_nWidth) * 4;
    std::vector<uint8_t> bottomUp(nRow * static_cast<size_t>(m_nHeight)), out(bottomUp.size());
    // Without a context the result is a full-size picture of zero bytes, not an empty vector.
    if (!IsValid()) return out;
    glFinish();
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, m_nWidth, m_nHeight, GL_BGRA, GL_UNSIGNED_BYTE, bottomUp.data());
    glPopClientAttrib();
    // With 3 rows, output row 0 comes from row 2 as GL read it.
    for (int y = 0; y < m_nHeight; ++y) std::memcpy(&out[nRow * y], &bottomUp[nRow * (m_nHeight - 1 - y)], nRow);
    return out;
}

bool CKwGLTestContext::SavePng(const std::string& path, const std::vector<uint8_t>& bgra, int nWidth, int nHeight)
{
    if (nWidth <= 0 || nHeight <= 0 || bgra.size() < static_cast<size_t>(nWidth) * nHeight * 4) return false;
    FILE* pFile = std::fopen(path.c_str(), "wb");
    if (!pFile) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool bOk = false;
    // libpng reports an error by jumping back to setjmp, which then returns non-zero: the writing
    // is skipped, bOk stays false and the clean-up below still runs.
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, pFile);
        png_set_IHDR(png, info, nWidth, nHeight, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_bgr(png);
        png_write_info(png, info);
        for (int y = 0; y < nHeight; ++y)
            png_write_row(png, const_cast<png_bytep>(&bgra[static_cast<size_t>(y) * nWidth * 4]));
        png_write_end(png, nullptr);
        bOk = true;
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(pFile);
    return bOk;
}
