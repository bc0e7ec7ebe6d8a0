/*
 * Lays a reflection texture over an object through texture unit 1, with coordinates generated by
 * sphere mapping. MakeEnvMapTexture prepares the frames through the base class; BeginEnvMap binds
 * the current one and turns generation on, and EndEnvMap clears that state again. Each BeginEnvMap
 * needs its EndEnvMap, or unit 1 would keep generating coordinates for whatever is drawn next.
 * Both return with unit 0 selected and do nothing without frames.
 */
#include "scene3d/Lumora3DCommon/scenegraph/rendering/EnvMapTexture.h"

#include <GL/glext.h>

#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/SurfacePartSupport.h"

namespace {

void ActiveTexture(GLenum nUnit)
{
    if (Lm3dGl().glActiveTextureARB) Lm3dGl().glActiveTextureARB(nUnit);
}

// Works on the active unit's texture matrix, so the unit must be chosen first.
void TextureMatrixIdentity()
{
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

} // namespace

EnvMapTexture::EnvMapTexture(CGetErrorRecoder* pOwner) : CTextureChannel(pOwner)
{
}

EnvMapTexture::~EnvMapTexture()
{
    LogHeldTextureNames(this, u"##ERROR##  EnvMapTexture::~EnvMapTexture() mEnvMapTexIDs not null",
                        u"##ERROR##  EnvMapTexture::~EnvMapTexture() mEnvMapTexIDs[%d]:%d");
}

int EnvMapTexture::SetSource(const VYR3D_TEXTURE_HEADER* pInfo, void* pData, int nMode)
{
    return CTextureChannel::SetSource(pInfo, pData, nMode);
}

void EnvMapTexture::SetSingleTextureMode(int bFlag)
{
    CTextureChannel::SetSingleTextureMode(bFlag);
}

int EnvMapTexture::IsFinished() const
{
    return CTextureChannel::IsFinished();
}

void EnvMapTexture::Save(CChunkCtrl* pStream) const
{
    CTextureChannel::Save(pStream);
}

uint64_t EnvMapTexture::Load(CChunkCtrl* pStream, uint64_t nBytesLeft)
{
    return CTextureChannel::Load(pStream, nBytesLeft);
}

int EnvMapTexture::MakeEnvMapTexture(uint64_t nBytesPresent)
{
    return MakeTextures(nBytesPresent);
}

int EnvMapTexture::ReleaseTextures()
{
    return CTextureChannel::ReleaseTextures();
}

int EnvMapTexture::FetchFrames(int bFar)
{
    return CTextureChannel::FetchFrames(bFar);
}

void EnvMapTexture::BeginEnvMap()
{
    if (m_info.nCount == 0) return;
    ActiveTexture(GL_TEXTURE1_ARB);
    // Without a frame, unit 0 is put back so that later texture calls do not land on unit 1.
    if (!BindCurrentFrame(GL_TEXTURE1_ARB)) {
        ActiveTexture(GL_TEXTURE0_ARB);
        return;
    }
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // Flips the picture top to bottom: a generated t of 0.25 becomes -0.25, which GL_REPEAT below
    // reads as 0.75.
    glScalef(1.0f, -1.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    ActiveTexture(GL_TEXTURE0_ARB);
}

void EnvMapTexture::EndEnvMap()
{
    if (m_info.nCount == 0) return;
    ActiveTexture(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    TextureMatrixIdentity();
    ActiveTexture(GL_TEXTURE0_ARB);
    // The matrix of unit 0 is reset too, which drops whatever the caller had loaded there.
    TextureMatrixIdentity();
}

void EnvMapTexture::AdvanceTime(int nDelta, int bExact)
{
    CTextureChannel::AdvanceTime(nDelta, bExact);
}

void EnvMapTexture::SetTime(float fTime)
{
    CTextureChannel::SetTime(fTime);
}

int EnvMapTexture::GetFileName(int n, char16_t* pszName) const
{
    return CTextureChannel::GetFileName(n, pszName);
}
