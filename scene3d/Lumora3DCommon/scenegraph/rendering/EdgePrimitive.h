#pragma once
// EdgePrimitive: a coloured edge whose texture is fixed to the screen.
// Its program maps the output frame onto one period of the edge texture,
// so the texture stays upright and still whatever the object's shape or
// motion. Without shading-language support the program is 0 and the
// edge texture follows the object's own texture coordinates.

#include <cstdint>

#include "scene3d/Lumora3DCommon/scenegraph/rendering/RenderStacks.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureChannel.h"

class EdgePrimitive : public CTextureChannel {
public:
    explicit EdgePrimitive(CGetErrorRecoder* pOwner = nullptr);
    // Texture names still held are logged, not deleted.
    virtual ~EdgePrimitive();

    virtual void SetEdgeColor(float r, float g, float b, float a);
    virtual int SetSource(const VYR3D_TEXTURE_HEADER* pInfo, void* pData, int nMode);
    virtual void SetSingleTextureMode(int bFlag);
    virtual int IsFinished() const;
    // The source record, then the colour (16 bytes).
    virtual void Save(CChunkCtrl* pStream) const;
    // The colour is read when 16 bytes are left after a whole source
    // record; it keeps its value otherwise.
    virtual uint64_t Load(CChunkCtrl* pStream, uint64_t nBytesLeft);
    // The common textures, then the edge program.
    virtual int MakeTextures(uint64_t nBytesPresent);
    virtual int ReleaseTextures();
    virtual int FetchFrames(int bFar);
    virtual void BeginEdge(ProgramStack* pStack);
    virtual void EndEdge(ProgramStack* pStack);
    virtual void AdvanceTime(int nDelta, int bExact);
    virtual void SetTime(float fTime);
    // Kept for the owner; the edge itself never reads them.
    virtual void SetEdgeValues(const uint8_t abFirst[16], const uint8_t abSecond[16]);
    virtual int GetFileName(int n, char16_t* pszName) const;

    float m_afEdgeColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint8_t m_abEdgeValues[2][16] = {};
    GLuint m_nEdgeProgram = 0;

private:
    void BuildEdgeProgram();
};
