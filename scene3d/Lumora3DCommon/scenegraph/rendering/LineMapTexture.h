#pragma once
// LineMapTexture: one picture stretched across a whole text line, each
// character showing the piece of it that lies over the character's box.
// The line box is stored by MakeLineMapTexture; BeginLineMap maps the
// character's own 0..1 texture coordinates into it.

#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureChannel.h"

class LineMapTexture : public CTextureChannel {
public:
    explicit LineMapTexture(CGetErrorRecoder* pOwner = nullptr);
    // Texture names still held are logged, not deleted.
    virtual ~LineMapTexture();

    virtual int SetSource(const VYR3D_TEXTURE_HEADER* pInfo, void* pData, int nMode);
    virtual void SetSingleTextureMode(int bFlag);
    virtual int IsFinished() const;
    virtual void Save(CChunkCtrl* pStream) const;
    virtual uint64_t Load(CChunkCtrl* pStream, uint64_t nBytesLeft);
    virtual int HasLineTexture() const;
    virtual TextureSourceInfo* GetSourceInfo();
    virtual int MakeLineMapTexture(uint64_t nBytesPresent, const float afLineMin[3], const float afLineMax[3]);
    virtual int ReleaseTextures();
    virtual int FetchFrames(int bFar);
    virtual void BeginLineMap(float fMinX, float fMinY, float fMaxX, float fMaxY);
    virtual void AdvanceTime(int nDelta, int bExact);
    virtual void SetTime(float fTime);
    virtual int GetFileName(int n, char16_t* pszName) const;

    float m_afLineMin[3] = {};
    float m_afLineMax[3] = {};
};
