#pragma once
// Effect: a textured object drawn through a GLSL program read from the
// shader files of its kind, "effect/effect%02d*.frag" and ".vert" in the
// library's folder (data supplied with the library). Kinds 2, 3 and 4
// sample "texture0" on unit 0 and the effect's frame as "texture1" on
// unit 1; kind 4 also lights the object and feeds the "tangent" attribute;
// other kinds sample only the effect's frame as "texture0". Any missing or
// failing shader leaves program 0, and the object draws with the fixed
// pipeline and the effect's texture.

#include <cstdint>
#include <functional>
#include <string>

#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureChannel.h"

class Effect : public CTextureChannel {
public:
    explicit Effect(CGetErrorRecoder* pOwner = nullptr);
    // Texture names still held are logged, not deleted.
    virtual ~Effect();

    // Takes effect at the next make; 1.
    virtual int SetKind(int nKind);
    virtual int GetKind() const;
    // The colour kept for the owner and saved with the effect.
    virtual void SetEdgeColor(float r, float g, float b, float a);
    virtual int SetSource(const VYR3D_TEXTURE_HEADER* pInfo, void* pData, int nMode);
    virtual void SetSingleTextureMode(int bFlag);
    virtual int GetTangentLocation() const;
    virtual int HasKind() const;
    virtual int IsFinished() const;
    // Kind (int32), the source record, the colour (16 bytes).
    virtual void Save(CChunkCtrl* pStream) const;
    // The kind is cleared and read when 4 bytes are left, the colour when
    // 16 are left after a whole source record; the bytes used.
    virtual uint64_t Load(CChunkCtrl* pStream, uint64_t nBytesLeft);
    // Nothing (1) without frames; else the common make textures, then the
    // program of the kind. 0 only when the common part failed.
    virtual int MakeEffect(uint64_t nBytesPresent);
    virtual int ReleaseTextures();
    virtual int FetchFrames(int bFar);
    // Leaves the program current and texture unit 0 active.
    virtual void BeginEffect();
    virtual void EndEffect();
    virtual void AdvanceTime(int nDelta, int bExact);
    virtual void SetTime(float fTime);
    virtual int GetFileName(int n, char16_t* pszName) const;

    int32_t m_nKind = 0;
    float m_afColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    GLuint m_nProgram = 0;
    int32_t m_nTangentLocation = -1;
};

// The linked program of a kind's shader files, left unused; 0 when the
// files are missing or do not build, or without shading-language support.
GLuint LoadEffectProgram(int nKind);

// Tests: each file-name pattern searched for in the effect folder.
void Lm3dSetEffectSearchForTest(std::function<void(const std::u16string&)> fnSink);
