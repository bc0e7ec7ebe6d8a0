#pragma once
// CFBXNode: the display tree of an imported model. It mirrors the model
// scene's node tree; a node with meshes gets per material one GL display
// list that sets the material's colours and one that draws its polygons,
// camera and light nodes keep copies of their camera and light, and every
// node keeps its animation sampled at 60 frames a second. The tree copies
// all it draws from when it is built, so nothing in it points into the
// imported scene; only building, sampling and the animation span read the
// scene (inside the model lock).
//
// What Assimp cannot hand over, and so the tree does without:
// - the FBX SDK's per-polygon-vertex "running vertex number": Assimp gives
//   one vertex per face corner, so a corner's normal and texture
//   coordinate are always its own;
// - a mesh without a material element drawn whole into every material's
//   list: Assimp splits a mesh by material, one mesh per material, so each
//   list holds the polygons of its own material; Assimp's default material
//   (the one it gives a mesh without any) counts as "no material";
// - look-at targets, producer cameras, film offset and squeeze, roll and
//   aperture modes other than the horizontal angle and aspect Assimp keeps:
//   a camera looks along its own look vector through its node's rotation,
//   and its vertical angle comes from the horizontal one and the aspect.

#include <memory>
#include <vector>

#include "platform/CString.h"
#include "scene3d/Lumora3DCommon/import/ModelScene.h"

class CFBXData;
struct FBX_TEXTURE_OVERRIDE;

// One material of a mesh node.
struct FBX_MATERIAL_ENTRY {
    int nMaterialList;                  // sets the colours; 0 without a material
    int nTransparencyMode;              // 0 none, 1 alpha <= 0.98, 2 alpha above
    int nGeometryList;                  // the polygons of the material
    int nTexture;                       // GL texture name, 0 for none
    // The model texture table's entry; -1 for none, so that a user's
    // override of texture 0 never reaches an untextured material.
    int nTextureIndex;
    int nTextureAlpha;
};

// What a material entry takes from a model texture when it has one.
struct FBX_TEXTURE_RECORD {
    unsigned int nGlTexture = 0;
    int nIndex = -1;
    int nAlpha = 0;
};

class CFBXNode {
public:
    enum { kKindNone = 0, kKindMesh = 1, kKindCamera = 2, kKindLight = 3 };

    CFBXNode() = default;
    ~CFBXNode();
    CFBXNode(const CFBXNode&) = delete;
    CFBXNode& operator=(const CFBXNode&) = delete;

    // The tree below nSceneNode of the model's scene; bTransparencyRevision
    // draws Lambert materials of transparency 0 opaque. Caller holds the
    // model lock and a current GL context.
    int Build(CFBXData* pModel, int nSceneNode, int bTransparencyRevision);
    int MakeMaterialLists(CFBXData* pModel, int bTransparencyRevision);
    int MakeMeshLists(CFBXData* pModel, float minimum[3], float maximum[3]);

    // Pass 0 opaque, 1 transparent.
    void CountDrawItems(int& nCounter, int nPass, const FBX_TEXTURE_OVERRIDE* pOverrides, int nOverrides) const;
    void CollectDrawItems(CFBXNode** ppList, int& nPos, int nPass, const FBX_TEXTURE_OVERRIDE* pOverrides,
                          int nOverrides);
    bool HasEntryOfPass(int nPass, const FBX_TEXTURE_OVERRIDE* pOverrides, int nOverrides) const;
    // The n-th node of the kind in pre-order, children first to last.
    CFBXNode* Find(int nKind, int n, int* pCounter = nullptr);
    void Clear();

    // Animation. The span (seconds) widens by this subtree's animation; a
    // node that the animation does not move answers false, and its later
    // siblings are then not asked.
    bool GetAnimationSpan(const CLm3dModelScene& scene, double span[2]) const;
    // One global matrix per node per frame (at least 1), frame n at n/60 s.
    void MakeFrames(const CLm3dModelScene& scene, int nCount);
    void MakeLightFrames(int nCount);
    // Selects frame t (clamped, truncated) and captures the current
    // model-view matrix in every node.
    void SetFrame(float fTime);
    bool SetLight(float fTime, unsigned int nGlLight) const;
    // One mesh node's materials of a pass; nTextureMode 0 replace, 1
    // modulate with white, others leave the environment.
    void Draw(int nPass, int nTextureMode, const FBX_TEXTURE_OVERRIDE* pOverrides, int nOverrides) const;
    void DrawGeometry() const;
    // The two stored corners of each mesh box through the view matrix
    // (and the node matrix when bNodeMatrix).
    void GetBoundingBox(float minimum[3], float maximum[3], int bNodeMatrix) const;
    void AddBoundingBox(float minimum[3], float maximum[3], int bNodeMatrix) const;
    // This node's mesh box and those of its subtree through their node
    // matrices, in model space; false when the subtree has no mesh box.
    bool GetModelBox(float minimum[3], float maximum[3]) const;
    void DeleteLists();

    int m_nKind = kKindNone;
    CString m_strName;
    CFBXNode* m_pParent = nullptr;
    std::vector<FBX_MATERIAL_ENTRY> m_entries;
    int m_nEntryCount = 0;
    std::vector<std::unique_ptr<CFBXNode>> m_children;
    int m_nChildCount = 0;
    float m_nodeMatrix[16] {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float m_viewMatrix[16] {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float m_boxMin[3] {};
    float m_boxMax[3] {};
    int m_nSceneNode = -1;              // the scene's node index (not a pointer)
    std::vector<float> m_frames;        // 16 floats a frame
    int m_nLightType = 0;               // 0 point, 1 directional, 2 spot
    std::vector<float> m_lightFrames;   // r, g, b, 1, inner, outer a frame
    int m_nFrameCount = 0;
    // Copies of the scene's camera and light of this node.
    bool m_bHasCamera = false;
    LM3D_MODEL_CAMERA m_camera;
    bool m_bHasLight = false;
    LM3D_MODEL_LIGHT m_light;

private:
    void SetFrameInView(float fTime, const float view[16]);
    void WidenBox(float minimum[3], float maximum[3], int bNodeMatrix, bool bRoot) const;
};

// The largest frame table a model gets (all nodes together, 256 MiB); a
// longer animation is sampled up to what fits.
size_t Lm3dModelFrameBudget();
// Tests: another budget in bytes (0: the usual one again).
void Lm3dSetModelFrameBudgetForTest(size_t cbBudget);

// A colour of a material by its FBX names (factor applied); with pRecord,
// a loaded texture of that colour overwrites the record.
void GetMaterialColor(CFBXData* pModel, int nMaterial, const char* pszColour, const char* pszFactor,
                      FBX_TEXTURE_RECORD* pRecord, double colour[3]);
// The GL projection and model-view of a camera node at a frame.
void SetCamera(const CFBXNode& camera, float fTime);
void LookAt(const float eye[3], const float centre[3], const float up[3]);
// Element 4r + c of out = row r, column c of a row-major matrix.
void MatrixToFloats(const double m[4][4], float out[16]);

// Tests: called before each item a model draws (null: nothing called).
void Lm3dSetModelDrawHookForTest(void (*pfnHook)(const CFBXNode* pItem));
