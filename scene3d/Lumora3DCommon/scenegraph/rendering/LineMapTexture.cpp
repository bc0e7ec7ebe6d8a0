/*
 * Shows one texture across a text line by loading a texture matrix for each character's box, while
 * source, time and storage calls go straight to CTextureChannel. MakeLineMapTexture stores the
 * line box before it builds the textures, and BeginLineMap divides by that box, so it has to run
 * first. Save and Load do not carry the box, so it must be set again after loading. BeginLineMap
 * leaves its matrix in place for the draw that follows.
 */
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LineMapTexture.h"

#include "scene3d/Lumora3DCommon/scenegraph/rendering/SurfacePartSupport.h"

LineMapTexture::LineMapTexture(CGetErrorRecoder* pOwner) : CTextureChannel(pOwner)
{
}

LineMapTexture::~LineMapTexture()
{
    LogHeldTextureNames(this, u"##ERROR##  LineMapTexture::~LineMapTexture() mLineMapTexIDs not null",
                        u"##ERROR##  LineMapTexture::~LineMapTexture() mLineMapTexIDs[%d]:%d");
}

int LineMapTexture::SetSource(const VYR3D_TEXTURE_HEADER* pInfo, void* pData, int nMode)
{
    return CTextureChannel::SetSource(pInfo, pData, nMode);
}

void LineMapTexture::SetSingleTextureMode(int bFlag)
{
    CTextureChannel::SetSingleTextureMode(bFlag);
}

int LineMapTexture::IsFinished() const
{
    return CTextureChannel::IsFinished();
}

void LineMapTexture::Save(CChunkCtrl* pStream) const
{
    CTextureChannel::Save(pStream);
}

uint64_t LineMapTexture::Load(CChunkCtrl* pStream, uint64_t nBytesLeft)
{
    return CTextureChannel::Load(pStream, nBytesLeft);
}

int LineMapTexture::HasLineTexture() const
{
    return m_info.nCount > 0 ? 1 : 0;
}

TextureSourceInfo* LineMapTexture::GetSourceInfo()
{
    return &m_info;
}

int LineMapTexture::MakeLineMapTexture(uint64_t nBytesPresent, const float afLineMin[3], const float afLineMax[3])
{
    for (int i = 0; i < 3; ++i) {
        m_afLineMin[i] = afLineMin[i];
        m_afLineMax[i] = afLineMax[i];
    }
    return MakeTextures(nBytesPresent);
}

int LineMapTexture::ReleaseTextures()
{
    return CTextureChannel::ReleaseTextures();
}

int LineMapTexture::FetchFrames(int bFar)
{
    return CTextureChannel::FetchFrames(bFar);
}

void LineMapTexture::BeginLineMap(float fMinX, float fMinY, float fMaxX, float fMaxY)
{
    if (m_info.nCount == 0) return;
    glEnable(GL_TEXTURE_2D);
    if (!BindCurrentFrame()) return;
    const float fLineW = m_afLineMax[0] - m_afLineMin[0];
    const float fLineH = m_afLineMax[1] - m_afLineMin[1];
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // A line box without width or height has no pieces: the character
    // shows the picture whole rather than a matrix of infinities.
    if (fLineW != 0.0f && fLineH != 0.0f) {
        // Coordinates are scaled first and shifted second, with v counted down from the line's top
        // edge. For a line box of x 0..10, y 0..2 and a character at x 4..6, y 0..1, the shift is
        // (0.4, 0.5) and the scale (0.2, 0.5), so u runs 0.4..0.6 and v runs 0.5..1.
        glTranslatef((fMinX - m_afLineMin[0]) / fLineW, (fMaxY - m_afLineMax[1]) / -fLineH, 0.0f);
        glScalef((fMaxX - fMinX) / fLineW, (fMaxY - fMinY) / fLineH, 1.0f);
    }
    glMatrixMode(GL_MODELVIEW);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void LineMapTexture::AdvanceTime(int nDelta, int bExact)
{
    CTextureChannel::AdvanceTime(nDelta, bExact);
}

void LineMapTexture::SetTime(float fTime)
{
    CTextureChannel::SetTime(fTime);
}

int LineMapTexture::GetFileName(int n, char16_t* pszName) const
{
    return CTextureChannel::GetFileName(n, pszName);
}
