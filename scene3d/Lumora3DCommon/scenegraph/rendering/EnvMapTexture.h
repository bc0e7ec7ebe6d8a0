#pragma once
// EnvMapTexture: a picture reflected on a text line's characters by
// sphere mapping on the second texture unit. The owner calls BeginEnvMap
// and EndEnvMap around its characters' drawing; without frames both do
// nothing and the owner draws plain.

#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureChannel.h"

class EnvMapTexture : public CTextureChannel {
public:
    explicit EnvMapTexture(CGetErrorRecoder* pOwner = nullptr);
    // Texture names still held are logged, not deleted.
    virtual ~EnvMapTexture();

    virtual int SetSource(const VYR3D_TEXTURE_HEADER* pInfo, void* pData, int nMode);
    virtual void SetSingleTextureMode(int bFlag);
    virtual int IsFinished() const;
    virtual void Save(CChunkCtrl* pStream) const;
    virtual uint64_t Load(CChunkCtrl* pStream, uint64_t nBytesLeft);
    virtual int MakeEnvMapTexture(uint64_t nBytesPresent);
    virtual int ReleaseTextures();
    virtual int FetchFrames(int bFar);
    // Leaves texture unit 0 active, whatever happened on unit 1.
    virtual void BeginEnvMap();
    virtual void EndEnvMap();
    virtual void AdvanceTime(int nDelta, int bExact);
    virtual void SetTime(float fTime);
    virtual int GetFileName(int n, char16_t* pszName) const;
};
