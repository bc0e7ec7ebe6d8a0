// The display tree of an imported model: nodes, material and geometry
// lists, the draw-item lists' order, search and clearing.

#include "scene3d/Lumora3DCommon/import/FBXNode.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/CodePage.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/import/FBXData.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"

namespace {

// The material Assimp gives a mesh that has none.
constexpr const char* kDefaultMaterialName = "DefaultMaterial";
// Levels below this are left out of the tree (every walk of it recurses);
// what lies within them is drawn.
constexpr int kMaxTreeDepth = 256;

// Sorts a material entry into the opaque or the transparent pass. Mode 1 is transparent whatever
// its texture holds, mode 2 goes by the texture's alpha flag, and mode 0 stays opaque even when
// its texture has alpha.
bool EntryIsTransparent(const FBX_MATERIAL_ENTRY& e, const FBX_TEXTURE_OVERRIDE* pOverrides, int nOverrides)
{
    int nAlpha = e.nTextureAlpha;
    if (e.nTextureIndex >= 0 && pOverrides)
        for (int i = 0; i < nOverrides; ++i)
            if (pOverrides[i].nTexture == e.nTextureIndex) {
                // The first override naming the texture wins; later ones for the same index are
                // not looked at. With mode 2 and a texture flagged 1, an override of 0 moves the
                // entry to the opaque pass.
                nAlpha = pOverrides[i].nAlpha;
                break;
            }
    return e.nTransparencyMode == 1 || (e.nTransparencyMode == 2 && nAlpha == 1);
}

} // namespace

CFBXNode::~CFBXNode() { Clear(); }

// The colour comes out black unless both the colour and its factor are found. The record is filled
// independently of the factor, and it is left untouched when this colour has no loaded texture, so
// a caller can pass one record through several calls.
void GetMaterialColor(CFBXData* pModel, int nMaterial, const char* pszColour, const char* pszFactor,
                      FBX_TEXTURE_RECORD* pRecord, double colour[3])
{
    colour[0] = colour[1] = colour[2] = 0.0;
    const CLm3dModelScene* pScene = pModel ? pModel->GetModelScene() : nullptr;
    if (!pScene) return;
    double c[3] {};
    double f = 1.0;
    const int nColour = pScene->GetMaterialProperty(nMaterial, pszColour, c, 3);
    const int nFactor = pScene->GetMaterialProperty(nMaterial, pszFactor, &f, 1);
    // A colour of 0.8 with factor 0.5 gives 0.4.
    if (nColour > 0 && nFactor > 0)
        for (int k = 0; k < 3; ++k) colour[k] = f != 1.0 ? c[k] * f : c[k];
    if (!pRecord || nColour <= 0) return;
    const int nEntry = pModel->GetMaterialTextureEntry(nMaterial, CLm3dModelScene::SlotOfColourProperty(pszColour));
    const FBX_TEXTURE_ENTRY* e = pModel->GetTextureEntry(nEntry);
    // Only a texture whose GL texture was made carries a record.
    if (!e || e->nGlTexture == 0) return;
    // The GL name is copied here, so the model's textures must be made before the tree is built; a
    // texture made later would not reach the entries.
    pRecord->nGlTexture = e->nGlTexture;
    pRecord->nIndex = e->nIndex;
    pRecord->nAlpha = e->bAlpha;
}

// Fills this node from the scene, then recurses into its children. A null model, a model without a
// scene or an index out of range answers 0 before anything in the node changes.
int CFBXNode::Build(CFBXData* pModel, int nSceneNode, int bTransparencyRevision)
{
    const CLm3dModelScene* pScene = pModel ? pModel->GetModelScene() : nullptr;
    if (!pScene || nSceneNode < 0 || nSceneNode >= pScene->GetNodeCount()) return 0;
    // The depth is counted up the parent chain, which is why a child needs its m_pParent before
    // its own Build runs.
    int nDepth = 0;
    for (const CFBXNode* p = m_pParent; p; p = p->m_pParent) ++nDepth;
    m_strName = CString(kw::Utf8ToUtf16(pScene->GetNodeName(nSceneNode)));
    DebugTrace(u"node:%s\n", m_strName.GetString());
    // MakeMaterialLists and MakeMeshLists look up their meshes through this index, so it has to be
    // set before they are called.
    m_nSceneNode = nSceneNode;
    pScene->GetNodeRestMatrix(nSceneNode, true, m_nodeMatrix);

    m_entries.clear();
    m_nEntryCount = 0;
    m_bHasCamera = m_bHasLight = false;
    const int nMeshes = pScene->GetNodeMeshCount(nSceneNode);
    const int nCamera = pScene->GetNodeCamera(nSceneNode);
    const int nLight = pScene->GetNodeLight(nSceneNode);
    // One node gets one kind, and meshes come first: a node with both a mesh and a camera becomes
    // a mesh node and its camera is not copied.
    if (nMeshes > 0) {
        m_nKind = kKindMesh;
        m_nEntryCount = nMeshes;
        m_entries.assign(static_cast<size_t>(nMeshes), FBX_MATERIAL_ENTRY {0, 0, 0, 0, -1, 0});
        MakeMaterialLists(pModel, bTransparencyRevision);
        float minimum[3], maximum[3];
        for (int k = 0; k < 3; ++k) {
            // Starting from an inverted, infinite box lets the first vertex set both bounds, and a
            // box still inverted afterwards shows that no vertex was drawn.
            minimum[k] = std::numeric_limits<float>::infinity();
            maximum[k] = -std::numeric_limits<float>::infinity();
        }
        MakeMeshLists(pModel, minimum, maximum);
        for (int k = 0; k < 3; ++k) {
            // A mesh without vertices keeps a box of no size at its origin.
            m_boxMin[k] = minimum[k] <= maximum[k] ? minimum[k] : 0.0f;
            m_boxMax[k] = minimum[k] <= maximum[k] ? maximum[k] : 0.0f;
        }
    } else if (nCamera >= 0) {
        m_nKind = kKindCamera;
        m_bHasCamera = pScene->GetCamera(nCamera, m_camera);
    } else if (nLight >= 0) {
        m_nKind = kKindLight;
        m_bHasLight = pScene->GetLight(nLight, m_light);
    } else {
        m_nKind = kKindNone;
    }

    m_children.clear();
    m_nChildCount = 0;
    const int nChildren = pScene->GetNodeChildCount(nSceneNode);
    if (nChildren <= 0) return 1;
    // The root has depth 0, so a node at depth 254 still gets children, while one at 255 (255 + 1
    // >= 256) notes the cut and ends as a leaf. That still counts as success.
    if (nDepth + 1 >= kMaxTreeDepth) {
        pModel->NoteTreeCut(kMaxTreeDepth);
        return 1;
    }
    m_children.reserve(static_cast<size_t>(nChildren));
    for (int i = 0; i < nChildren; ++i) {
        m_children.push_back(std::make_unique<CFBXNode>());
        m_children.back()->m_pParent = this;
    }
    m_nChildCount = nChildren;
    int nResult = 1;
    // The first child that fails ends the loop. Its later siblings remain in m_children as default
    // nodes of kind none, and what was already built is not undone.
    for (int i = 0; i < nChildren && nResult; ++i)
        nResult = m_children[i]->Build(pModel, pScene->GetNodeChild(nSceneNode, i), bTransparencyRevision);
    return nResult;
}

// Entry j belongs to the node's j-th mesh, the same numbering MakeMeshLists uses, so both lists of
// a material meet in one entry.
int CFBXNode::MakeMaterialLists(CFBXData* pModel, int bTransparencyRevision)
{
    const CLm3dModelScene* pScene = pModel->GetModelScene();
    for (int j = 0; j < m_nEntryCount; ++j) {
        FBX_MATERIAL_ENTRY& e = m_entries[j];
        const int nMaterial = pScene->GetMeshMaterial(pScene->GetNodeMesh(m_nSceneNode, j));
        // A skipped entry keeps its initial values: list 0, mode 0 and texture index -1, which
        // puts it in the opaque pass.
        if (nMaterial < 0 || pScene->GetMaterialName(nMaterial) == kDefaultMaterialName) continue;
        const GLuint nList = glGenLists(1);
        Lm3dDbgLog().Printf(u"material_displaylist:%d", static_cast<int>(nList));
        e.nMaterialList = static_cast<int>(nList);
        glNewList(nList, GL_COMPILE);
        FBX_TEXTURE_RECORD record;
        double emissive[3], ambient[3], diffuse[3], specular[3];
        // The four calls share one record, so their order matters: the last colour with a loaded
        // texture decides the entry's texture, and a specular one replaces a diffuse one.
        GetMaterialColor(pModel, nMaterial, "EmissiveColor", "EmissiveFactor", &record, emissive);
        GetMaterialColor(pModel, nMaterial, "AmbientColor", "AmbientFactor", &record, ambient);
        GetMaterialColor(pModel, nMaterial, "DiffuseColor", "DiffuseFactor", &record, diffuse);
        GetMaterialColor(pModel, nMaterial, "SpecularColor", "SpecularFactor", &record, specular);
        double dShininess = 0.0;
        // OpenGL accepts a shininess from 0 to 128 and rejects others with an error, hence the
        // clamp.
        if (pScene->GetMaterialProperty(nMaterial, "ShininessExponent", &dShininess, 1) > 0)
            glMaterialf(GL_FRONT, GL_SHININESS, static_cast<float>(std::clamp(dShininess, 0.0, 128.0)));
        double dFactor = 0.0;
        const bool bHasFactor = pScene->GetMaterialProperty(nMaterial, "TransparencyFactor", &dFactor, 1) > 0;
        double dAlpha = 1.0;
        if (bHasFactor && pScene->IsLambertMaterial(nMaterial)) {
            // The factor is used directly as alpha: 0.3 gives alpha 0.3 and mode 1. A factor of 0
            // gives alpha 0 and mode 1, or alpha 1 and mode 2 under the revision.
            dAlpha = dFactor;
            if (bTransparencyRevision && dFactor == 0.0) dAlpha = 1.0;
        }
        const auto put = [](GLenum name, const double c[3], double a) {
            const float v[4] = {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]),
                                static_cast<float>(a)};
            glMaterialfv(GL_FRONT, name, v);
        };
        put(GL_AMBIENT, ambient, 1.0);
        // With fixed-function lighting the resulting alpha is taken from the diffuse material, so
        // the transparency goes here and the other colours get 1.
        put(GL_DIFFUSE, diffuse, dAlpha);
        put(GL_EMISSION, emissive, 1.0);
        put(GL_SPECULAR, specular, 1.0);
        glEndList();
        e.nTexture = static_cast<int>(record.nGlTexture);
        e.nTextureIndex = record.nIndex;
        e.nTextureAlpha = record.nAlpha;
        e.nTransparencyMode = bHasFactor ? (dAlpha > 0.98 ? 2 : 1) : 0;
    }
    return 1;
}

int CFBXNode::MakeMeshLists(CFBXData* pModel, float minimum[3], float maximum[3])
{
    const CLm3dModelScene* pScene = pModel->GetModelScene();
    std::vector<float> positions, normals, uvs;
    std::vector<int> counts, indices;
    for (int m = 0; m < m_nEntryCount; ++m) {
        const int nMesh = pScene->GetNodeMesh(m_nSceneNode, m);
        const GLuint nList = glGenLists(1);
        m_entries[m].nGeometryList = static_cast<int>(nList);
        glNewList(nList, GL_COMPILE);
        // The facade hands out faces only when every index names a vertex
        // the copies hold.
        if (pScene->GetMeshPositions(nMesh, positions) && pScene->GetMeshFaces(nMesh, counts, indices)) {
            // The vectors are reused from mesh to mesh; the two flags below keep leftovers of an
            // earlier mesh from being read when a mesh has no normals or coordinates of matching
            // size.
            const size_t nVertices = positions.size() / 3;
            const bool bNormals = pScene->GetMeshNormals(nMesh, normals) && normals.size() == nVertices * 3;
            const bool bUvs = pScene->GetMeshUvs(nMesh, 0, uvs) && uvs.size() == nVertices * 2;
            size_t at = 0;
            for (const int nCorners : counts) {
                glBegin(GL_POLYGON);
                // The indices of all faces lie in one flat array, so at runs on across faces and
                // advances even for a skipped corner; otherwise later faces would read wrong
                // indices.
                for (int v = 0; v < nCorners; ++v, ++at) {
                    const size_t c = static_cast<size_t>(indices[at]);
                    if (c >= nVertices) continue;
                    if (bNormals) glNormal3f(normals[3 * c], normals[3 * c + 1], normals[3 * c + 2]);
                    else glNormal3f(0.0f, 0.0f, 0.0f);
                    // The vertical coordinate is flipped: 0.25 becomes 0.75.
                    if (bUvs) glTexCoord2f(uvs[2 * c], 1.0f - uvs[2 * c + 1]);
                    else glTexCoord2f(0.0f, 0.0f);
                    const float* p = &positions[3 * c];
                    glVertex3f(p[0], p[1], p[2]);
                    for (int k = 0; k < 3; ++k) {
                        // The box grows by drawn corners, across all meshes of the node; a vertex
                        // that no face uses does not widen it.
                        minimum[k] = std::min(minimum[k], p[k]);
                        maximum[k] = std::max(maximum[k], p[k]);
                    }
                }
                glEnd();
            }
        }
        glEndList();
    }
    return 1;
}

// A node whose materials differ can answer true for both passes and so appear in both lists.
bool CFBXNode::HasEntryOfPass(int nPass, const FBX_TEXTURE_OVERRIDE* pOverrides, int nOverrides) const
{
    if (m_nKind != kKindMesh) return false;
    for (const FBX_MATERIAL_ENTRY& e : m_entries)
        if (EntryIsTransparent(e, pOverrides, nOverrides) == (nPass != 0)) return true;
    return false;
}

void CFBXNode::CountDrawItems(int& nCounter, int nPass, const FBX_TEXTURE_OVERRIDE* pOverrides, int nOverrides) const
{
    if (HasEntryOfPass(nPass, pOverrides, nOverrides)) ++nCounter;
    for (size_t i = m_children.size(); i-- > 0;) m_children[i]->CountDrawItems(nCounter, nPass, pOverrides, nOverrides);
}

// Appends without a bound check, so ppList must have room for the number CountDrawItems gives for
// the same pass and overrides. A node comes before its children, and the children go last to
// first, the reverse of Find.
void CFBXNode::CollectDrawItems(CFBXNode** ppList, int& nPos, int nPass, const FBX_TEXTURE_OVERRIDE* pOverrides,
                                int nOverrides)
{
    if (HasEntryOfPass(nPass, pOverrides, nOverrides)) ppList[nPos++] = this;
    for (size_t i = m_children.size(); i-- > 0;)
        m_children[i]->CollectDrawItems(ppList, nPos, nPass, pOverrides, nOverrides);
}

CFBXNode* CFBXNode::Find(int nKind, int n, int* pCounter)
{
    int nOwn = 0;
    // The whole recursion shares one counter of matching nodes already passed, so numbering
    // continues from one subtree into the next. A caller that passes none starts at 0.
    int& nCounter = pCounter ? *pCounter : nOwn;
    if (m_nKind == nKind) {
        if (nCounter == n) return this;
        ++nCounter;
    }
    for (auto& pChild : m_children)
        if (CFBXNode* p = pChild->Find(nKind, n, &nCounter)) return p;
    return nullptr;
}

// Makes no GL call: the display list names go with the entries, so lists that are to be deleted
// must be deleted before this.
void CFBXNode::Clear()
{
    m_frames.clear();
    m_lightFrames.clear();
    m_nFrameCount = 0;
    m_entries.clear();
    m_nEntryCount = 0;
    m_children.clear();
    m_nChildCount = 0;
}
