#pragma once
// The controller's image: a GL texture made from a video-input name, an
// image file read by the image loader, or a movie decoded on a reader
// thread; and the loaders that make it.

#include <cstdint>

class CqglMovieTexture;
struct QGL_FX_EFFECT;

class CqglVirtualImage {
public:
    virtual void Release() = 0;
    // nFrame: the movie frame to show; nIgnored is not read; nValue goes to
    // the video-input layer. Answers the texture bound (0 for a movie).
    virtual int BindImage(float fFrame, intptr_t nIgnored, intptr_t nValue) = 0;
    virtual void Unbind() = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    // 0 or less: -1, nothing changes; else the channel, stored.
    virtual int SetVideoInputChannel(int nChannel) = 0;
    virtual void SetTextureMatrix(const float* pMatrix) = 0;
    virtual void GetTextureMatrix(float* pMatrix) = 0;

protected:
    ~CqglVirtualImage() = default;
};

class CqglImage final : public CqglVirtualImage {
public:
    static constexpr int kTextureRenderer = 17;

    CqglImage();
    CqglImage(const CqglImage&) = delete;
    CqglImage& operator=(const CqglImage&) = delete;

    void Release() override;
    int BindImage(float fFrame, intptr_t nIgnored, intptr_t nValue) override;
    void Unbind() override;
    int GetWidth() override { return m_nWidth; }
    int GetHeight() override { return m_nHeight; }
    int SetVideoInputChannel(int nChannel) override;
    void SetTextureMatrix(const float* pMatrix) override;
    void GetTextureMatrix(float* pMatrix) override;

    uint32_t m_nPixelFormat = 0;
    int32_t m_bKeep = 0;
    uint32_t m_nTarget;
    uint32_t m_nTexture = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_bMipmap = 0;
    int32_t m_nVideoInput = 0;
    CqglMovieTexture* m_pMovie = nullptr;
    float m_textureMatrix[16];

private:
    ~CqglImage();
};

// The loaders. Paths are CP932, stored Windows form or local.
//
// A video-input name gives its channel (1 to 16, 17 for the texture
// renderer) and loads nothing; an image file or an ".avi" movie the new
// texture (the image keeps it, so its release deletes it); -1 on failure.
int LoadImageByName(CqglImage* pImage, uint32_t nFormat, uint32_t nTarget, const char* pszPath);
// An image file with every mipmap level; video-input names and movies -1.
int LoadMipmappedImage(CqglImage* pImage, uint32_t nFormat, uint32_t nTarget, const char* pszPath);
// A zero-filled texture; the keep flag is the inverse of bKeep.
int CreateBlankTexture(CqglImage* pImage, uint32_t nFormat, int nWidth, int nHeight, uint32_t nTarget, int bKeep);
// An effect's image texture, mipmapped, at most 1024 x 1024; the three
// reserved names give their fixed texture names; 0 on failure.
uint32_t LoadEffectImage(const char* pszPath);

// The power of two nearest a side, the break at three quarters, from 2 up
// to nMax (4096 for scene images, 1024 for effect images).
int QglRoundTextureSide(int nSide, int nMax);
// The smallest power of two from 2 to 2048 not below the side; 0 above.
int QglPowerOfTwoUpTo2048(int nSide);

// Tests: how many image files the loaders have handed to a reader.
int QglImageReadsForTest();
