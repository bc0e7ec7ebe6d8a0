#pragma once
// For tests that draw with GL: a context of the process share group made
// current on this thread on a w x h pbuffer (stencil 8), released and
// destroyed with the object. No test framework is needed; callers check
// IsValid and compare what ReadBGRA gives, and save a failed picture
// with SavePng to look at it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gl/KwPlatformGL.h"

class CKwGLTestContext {
public:
    CKwGLTestContext(int nWidth, int nHeight, int nSamples = 0);
    ~CKwGLTestContext();
    CKwGLTestContext(const CKwGLTestContext&) = delete;
    CKwGLTestContext& operator=(const CKwGLTestContext&) = delete;

    bool IsValid() const { return m_hContext != nullptr; }
    HGLRC Context() const { return m_hContext; }
    KwGLSurface* Surface() const { return m_pSurface; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }

    // The pixels of the framebuffer bound for reading (the pbuffer unless
    // the test bound another), BGRA, top row first, after a glFinish.
    std::vector<uint8_t> ReadBGRA() const;
    // A BGRA picture, top row first, as an RGBA PNG file; false when the
    // file cannot be written.
    static bool SavePng(const std::string& path, const std::vector<uint8_t>& bgra, int nWidth, int nHeight);

private:
    int m_nWidth, m_nHeight;
    KwGLSurface* m_pSurface = nullptr;
    HGLRC m_hContext = nullptr;
};
