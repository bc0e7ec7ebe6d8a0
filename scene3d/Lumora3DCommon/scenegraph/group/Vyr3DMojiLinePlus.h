#pragma once
// CVyr3DMojiLinePlus: a text line with four surface parts of its own (an
// environment map, a screen-fixed edge, a line-wide picture and a shader
// effect) that the characters below it use while they draw; meshes find
// it with FindAncestorByType and ask for the parts through
// ILm3dSurfaceParts. The parts are members owned by the line and report
// their errors through it.
//
// The parts are members rather than further bases: each part's own
// operations (SetSingleTextureMode, SetTime, GetFileName, ...) share names
// with the object's, and an override on the line would otherwise also
// replace the part's own and turn a mesh's call on its part into a call
// on the whole line.

#include "scene3d/Lumora3DCommon/scenegraph/group/Vyr3DMojiLine.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/EdgePrimitive.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/Effect.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/EnvMapTexture.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LineMapTexture.h"

class CVyr3DMojiLinePlus : public CVyr3DMojiLine, public ILm3dSurfaceParts {
public:
    explicit CVyr3DMojiLinePlus(int32_t nID = 0);
    ~CVyr3DMojiLinePlus() override;

    int WriteOwnData(CChunkCtrl* pStream) override;
    int ReadOwnData(CChunkCtrl* pStream, uint64_t& nRemaining, int nVersion) override;
    void RebuildFileList() override;
    int MakeMesh(HDC hDC, int nMode, MakeMeshContext* pContext) override;
    int DestroyMesh() override;
    void SetSingleTextureMode(int bOn) override;
    // Also hands the line's screen bounds to the edge part: its two values
    // are the near and far corners (x, y, z and a zero float each).
    void CaptureModelView(ArTrackingTable* pTable) override;
    void AdvanceFrames(int bRecurse, int32_t nCount, int bClamp, int nParameter) override;
    void SetTime(float t, int bRecurse) override;
    void SetTimeNoStore(float t, int bRecurse) override;

    EnvMapTexture* GetEnvMapPart() override { return &m_envMap; }
    EdgePrimitive* GetEdgePart() override { return &m_edge; }
    LineMapTexture* GetLineMapPart() override { return &m_lineMap; }
    Effect* GetLineEffect() override { return &m_effect; }

private:
    EnvMapTexture m_envMap;
    EdgePrimitive m_edge;
    LineMapTexture m_lineMap;
    Effect m_effect;
};
