/*
 * Keeps the named lists of everything in a scene and answers look-ups by index, name or pointer,
 * besides holding the scene's matrices, fog and clear colour. The New and Create calls make an
 * item and list it, the Add calls list one made elsewhere, and the destructor releases both kinds.
 * Lists are plain arrays that grow through Grow and may move, so an entry pointer lasts only until
 * the next append to its list. The animation state arrays run parallel to the node list and have
 * to be built after the nodes are in. Most name look-ups go on to the parent scene when the own
 * list has no match.
 */
#include "scene3d/QGLSys4_6_64/scene/QglScene.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "scene3d/QGLSys4_6_64/render/QglCapabilities.h"
#include "scene3d/QGLSys4_6_64/render/QglEffect.h"
#include "scene3d/QGLSys4_6_64/render/QglImage.h"
#include "scene3d/QGLSys4_6_64/render/QglLog.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"
#include "scene3d/QGLSys4_6_64/scene/QglAnimGroup.h"
#include "scene3d/QGLSys4_6_64/scene/QglAttribute.h"
#include "scene3d/QGLSys4_6_64/scene/QglNodes.h"

namespace {

const float s_identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// How many of the coming Reallocate calls are to fail; one counter for all scenes.
int s_nFailAllocations = 0;

// Keeps realloc's contract in the forced failure too: on null the old block is still valid and
// still belongs to the caller.
void* Reallocate(void* p, size_t cb)
{
    if (s_nFailAllocations > 0) {
        --s_nFailAllocations;
        return nullptr;
    }
    return std::realloc(p, cb);
}

// The list grown by one zero-filled entry at its end; null (list and count
// as they were) when memory runs out.
template <class T> T* Grow(T*& pList, int32_t& nCount)
{
    // The result goes into a local first, because overwriting pList with null would lose the old
    // block. Entries are moved as raw bytes and cleared with memset, so T must be plain data.
    auto* p = static_cast<T*>(Reallocate(pList, sizeof(T) * (size_t(nCount) + 1)));
    if (!p) return nullptr;
    pList = p;
    T* pNew = &pList[nCount++];
    std::memset(pNew, 0, sizeof *pNew);
    return pNew;
}

// At most 255 characters are kept.
void SetName(char* pDst, const char* pszName)
{
    // The 256 matches the size of the name buffers, terminator included. The name passes through
    // "%s" so that a percent sign in it is plain text.
    std::snprintf(pDst, 256, "%s", pszName ? pszName : "");
}

// Maps A-Z onto a-z: 'A' is 65 and becomes 97. Other characters shift as well but stay distinct,
// for example '[' goes from 91 to 123 while '{' goes from 123 to 155. The int result holds 255 +
// 32 = 287 without wrapping, so nothing but letter case is ignored.
int Fold(unsigned char c) { return c >= 'a' && c <= 'z' ? c : c + 32; }

// The first match wins, so a later entry with the same name can be reached only by index or
// pointer.
template <class T> T* Find(T* pList, int32_t nCount, const char* pszName)
{
    for (int i = 0; i < nCount; ++i)
        if (QglSameName(pList[i].szName, pszName)) return &pList[i];
    return nullptr;
}

// The cast back from void* is right only if the item was stored as a pointer to exactly T, which
// is why the factories cast to the virtual base before appending.
template <class T> T* Item(const QGL_NAMED_ENTRY* pList, int32_t nCount, int nIndex)
{
    return nIndex >= 0 && nIndex < nCount ? static_cast<T*>(pList[nIndex].pItem) : nullptr;
}

} // namespace

// Affects list growth and state arrays only; objects made with new and the vectors used here still
// get their memory.
void QglFailSceneAllocationsForTest(int nCount) { s_nFailAllocations = nCount; }

// A null name matches nothing, not even another null. The lengths are compared first, so the loop
// stays inside both strings.
bool QglSameName(const char* pszA, const char* pszB)
{
    if (!pszA || !pszB) return false;
    const size_t n = std::strlen(pszA);
    if (std::strlen(pszB) != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (Fold(static_cast<unsigned char>(pszA[i])) != Fold(static_cast<unsigned char>(pszB[i]))) return false;
    return true;
}

// The pixel format is kept for images made later and passed on to sub-scenes. Identity matrices
// mean that a scene nobody has placed is drawn unchanged.
CqglScene::CqglScene(CqglRendCtrl* pCtrl, uint32_t nPixelFormat) : m_nPixelFormat(nPixelFormat), m_pCtrl(pCtrl)
{
    std::memcpy(m_placement, s_identity, sizeof m_placement);
    std::memcpy(m_parentView, s_identity, sizeof m_parentView);
    std::memcpy(m_inputPlane, s_identity, sizeof m_inputPlane);
    // Nothing in this library sets the projector; it starts as no change.
    std::memcpy(m_projectorProjection, s_identity, sizeof m_projectorProjection);
    std::memcpy(m_projectorView, s_identity, sizeof m_projectorView);
}

// Releases entries whether or not they are marked external, so adding an item hands the caller's
// reference to the scene. Sub-scenes go first because they point back to this scene as their
// parent.
CqglScene::~CqglScene()
{
    for (int i = 0; i < m_nSubScenes; ++i) delete m_pSubScenes[i].pScene;
    std::free(m_pSubScenes);
    // An alias shares the image of another entry without a reference of its own; releasing it as
    // well would release the image twice.
    for (int i = 0; i < m_nImages; ++i)
        if (!m_pImages[i].bAlias && m_pImages[i].pImage) m_pImages[i].pImage->Release();
    std::free(m_pImages);
    for (int i = 0; i < m_nAttributes; ++i)
        if (m_pAttributes[i].pAttribute) m_pAttributes[i].pAttribute->Release();
    std::free(m_pAttributes);
    for (int i = 0; i < m_nShapes; ++i)
        if (m_pShapes[i].pItem) static_cast<CqglVirtualShape*>(m_pShapes[i].pItem)->Release();
    std::free(m_pShapes);
    for (int i = 0; i < m_nObjects; ++i)
        if (m_pObjects[i].pObject) m_pObjects[i].pObject->Release();
    std::free(m_pObjects);
    for (int i = 0; i < m_nCameras; ++i)
        if (m_pCameras[i].pItem) static_cast<CqglVirtualCamera*>(m_pCameras[i].pItem)->Release();
    std::free(m_pCameras);
    for (int i = 0; i < m_nLights; ++i)
        if (m_pLights[i].pItem) static_cast<CqglVirtualLight*>(m_pLights[i].pItem)->Release();
    std::free(m_pLights);
    for (int i = 0; i < m_nCharacters; ++i) {
        if (m_pCharacters[i].pCharacter) m_pCharacters[i].pCharacter->Release();
        std::free(m_pCharacters[i].statesA.pStates);
        std::free(m_pCharacters[i].statesB.pStates);
    }
    std::free(m_pCharacters);
    for (int i = 0; i < m_nAnimationGroups; ++i)
        if (m_pAnimationGroups[i].pItem) static_cast<CqglVirtualAG*>(m_pAnimationGroups[i].pItem)->Release();
    std::free(m_pAnimationGroups);
    for (int i = 0; i < m_nEffects; ++i)
        if (m_pEffects[i].pItem) static_cast<CqglVirtualEffect*>(m_pEffects[i].pItem)->Release();
    std::free(m_pEffects);
    // Any code outside 1 to 4 means destruction. This has to come before the listener array is
    // freed, since Notify walks it.
    Notify(5);
    std::free(m_ppListeners);
    std::free(m_statesA.pStates);
    std::free(m_statesB.pStates);
}

// ---- list entries -------------------------------------------------------

QGL_NODE_ENTRY* CqglScene::AppendNode(const char* pszName, int bExternal, CqglVirtualObject* pObject)
{
    // The hierarchy links point into the list, so a list that may move
    // keeps them as positions meanwhile.
    std::vector<int> links;
    // A list without any links yet can grow without the detour through positions.
    bool bLinked = m_pRoot != nullptr;
    for (int i = 0; i < m_nObjects && !bLinked; ++i)
        bLinked = m_pObjects[i].pParent || m_pObjects[i].pNextSibling || m_pObjects[i].pFirstChild;
    if (bLinked) {
        try {
            // Three slots per node for parent, sibling and child, and one at the end for the root.
            // With 2 nodes that is 7 slots: the child of node 1 sits at 1 * 3 + 2 = 5 and the root
            // at 6. The memory is taken before anything changes, so a failure leaves the scene as
            // it was.
            links.resize(size_t(m_nObjects) * 3 + 1);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        // Positions must be worked out before the list grows, while m_pObjects is still the array
        // the links point into; -1 stands for null.
        auto index = [&](const QGL_NODE_ENTRY* p) { return p ? int(p - m_pObjects) : -1; };
        for (int i = 0; i < m_nObjects; ++i) {
            links[size_t(i) * 3] = index(m_pObjects[i].pParent);
            links[size_t(i) * 3 + 1] = index(m_pObjects[i].pNextSibling);
            links[size_t(i) * 3 + 2] = index(m_pObjects[i].pFirstChild);
        }
        links.back() = index(m_pRoot);
    }
    QGL_NODE_ENTRY* pNew = Grow(m_pObjects, m_nObjects);
    // On failure the array has not moved, so the links are still good and need no repair.
    if (!pNew) return nullptr;
    if (bLinked) {
        auto entry = [&](int n) { return n >= 0 ? &m_pObjects[n] : nullptr; };
        // m_nObjects already counts the new entry, whose links are null from the zero fill, so the
        // loop stops one short of it.
        for (int i = 0; i < m_nObjects - 1; ++i) {
            m_pObjects[i].pParent = entry(links[size_t(i) * 3]);
            m_pObjects[i].pNextSibling = entry(links[size_t(i) * 3 + 1]);
            m_pObjects[i].pFirstChild = entry(links[size_t(i) * 3 + 2]);
        }
        m_pRoot = entry(links.back());
    }
    SetName(pNew->szName, pszName);
    pNew->bExternal = bExternal;
    pNew->pObject = pObject;
    pNew->nBlendStart = -1;
    pNew->nBlendEnd = -1;
    // Gives GetNodeMatrix a usable answer before the world matrices are first computed.
    std::memcpy(pNew->world, s_identity, sizeof pNew->world);
    // Lets NodeEntryOf find the entry without a search. Nodes of other classes have no such field
    // and are searched for.
    if (auto* p = dynamic_cast<CqglObject*>(pObject)) p->m_nIndex = m_nObjects - 1;
    return pNew;
}

// Shared by the shape, camera, light, animation group and effect lists. pItem loses its type here,
// so each list must be given pointers to its own virtual base class.
QGL_NAMED_ENTRY* CqglScene::AppendNamed(QGL_NAMED_ENTRY*& pList, int32_t& nCount, const char* pszName, int bExternal,
                                        void* pItem)
{
    QGL_NAMED_ENTRY* pNew = Grow(pList, nCount);
    if (!pNew) return nullptr;
    SetName(pNew->szName, pszName);
    pNew->bExternal = bExternal;
    pNew->pItem = pItem;
    return pNew;
}

// bAlias marks an entry that does not own its image.
QGL_IMAGE_ENTRY* CqglScene::AppendImage(const char* pszName, int bExternal, int bAlias, CqglImage* pImage)
{
    QGL_IMAGE_ENTRY* pNew = Grow(m_pImages, m_nImages);
    if (!pNew) return nullptr;
    SetName(pNew->szName, pszName);
    pNew->bExternal = bExternal;
    pNew->bAlias = bAlias;
    pNew->pImage = pImage;
    return pNew;
}

QGL_CHARACTER_ENTRY* CqglScene::AppendCharacter(const char* pszName, int bExternal, CqglVirtualCharacter* pCharacter)
{
    QGL_CHARACTER_ENTRY* pNew = Grow(m_pCharacters, m_nCharacters);
    if (!pNew) return nullptr;
    SetName(pNew->szName, pszName);
    pNew->bExternal = bExternal;
    pNew->pCharacter = pCharacter;
    // AttachSubScene uses this link to find the scene whose list holds the character's state
    // arrays.
    if (auto* p = dynamic_cast<CqglCharacter*>(pCharacter)) {
        p->m_pScene = this;
        p->m_nIndex = m_nCharacters - 1;
    }
    return pNew;
}

QGL_ATTRIBUTE_ENTRY* CqglScene::AppendAttribute(const char* pszName, int bExternal, CqglVirtualAttribute* pAttribute)
{
    QGL_ATTRIBUTE_ENTRY* pNew = Grow(m_pAttributes, m_nAttributes);
    if (!pNew) return nullptr;
    SetName(pNew->szName, pszName);
    pNew->bExternal = bExternal;
    pNew->pAttribute = pAttribute;
    return pNew;
}

// ---- factories ----------------------------------------------------------

CqglImage* CqglScene::NewImage(const char* pszName)
{
    // As in the other factories, the scene owns the result. If the append fails, nothing lists the
    // object, so it is released here and the caller gets null.
    auto* p = new (std::nothrow) CqglImage();
    if (!p) return nullptr;
    if (!AppendImage(pszName, 0, 0, p)) {
        p->Release();
        return nullptr;
    }
    return p;
}

CqglAttribute* CqglScene::NewAttribute(const char* pszName)
{
    auto* p = new (std::nothrow) CqglAttribute();
    if (!p) return nullptr;
    if (!AppendAttribute(pszName, 0, p)) {
        p->Release();
        return nullptr;
    }
    return p;
}

CqglObject* CqglScene::NewObject(const char* pszName)
{
    auto* p = new (std::nothrow) CqglObject();
    if (!p) return nullptr;
    // Set before the node is listed, so a listed node made here already knows its scene.
    p->m_pScene = this;
    if (!AppendNode(pszName, 0, p)) {
        p->Release();
        return nullptr;
    }
    return p;
}

CqglCamera* CqglScene::NewCamera(const char* pszName)
{
    // The node comes first because the camera is constructed around it. It is listed under the
    // same name, so FindObject and FindCamera both take that name. If a later step fails, the node
    // stays in the list and is released with the scene. Lights and characters are made the same
    // way.
    CqglObject* pNode = NewObject(pszName);
    if (!pNode) return nullptr;
    auto* p = new (std::nothrow) CqglCamera(pNode);
    if (!p) return nullptr;
    if (!AppendNamed(m_pCameras, m_nCameras, pszName, 0, static_cast<CqglVirtualCamera*>(p))) {
        p->Release();
        return nullptr;
    }
    return p;
}

CqglLight* CqglScene::NewLight(const char* pszName)
{
    CqglObject* pNode = NewObject(pszName);
    if (!pNode) return nullptr;
    auto* p = new (std::nothrow) CqglLight(pNode);
    if (!p) return nullptr;
    if (!AppendNamed(m_pLights, m_nLights, pszName, 0, static_cast<CqglVirtualLight*>(p))) {
        p->Release();
        return nullptr;
    }
    return p;
}

CqglCharacter* CqglScene::NewCharacter(const char* pszName)
{
    CqglObject* pNode = NewObject(pszName);
    if (!pNode) return nullptr;
    auto* p = new (std::nothrow) CqglCharacter();
    if (!p) return nullptr;
    p->m_pNode = pNode;
    if (!AppendCharacter(pszName, 0, p)) {
        p->Release();
        return nullptr;
    }
    return p;
}

CqglShape* CqglScene::NewShape(const char* pszName)
{
    // No node is made for a shape; m_pNode stays null until it is set from outside.
    auto* p = new (std::nothrow) CqglShape();
    if (!p) return nullptr;
    if (!AppendNamed(m_pShapes, m_nShapes, pszName, 0, static_cast<CqglVirtualShape*>(p))) {
        p->Release();
        return nullptr;
    }
    return p;
}

CqglAG* CqglScene::NewAnimationGroup(const char* pszName)
{
    auto* p = new (std::nothrow) CqglAG();
    if (!p) return nullptr;
    if (!AppendNamed(m_pAnimationGroups, m_nAnimationGroups, pszName, 0, static_cast<CqglVirtualAG*>(p))) {
        p->Release();
        return nullptr;
    }
    return p;
}

CqglEffect* CqglScene::NewEffect(const char* pszName, const char* pszFile)
{
    auto* p = new (std::nothrow) CqglEffect();
    if (!p) return nullptr;
    // The order matters: an effect is listed only once Create has returned 0, so a half-made one
    // never shows up in a look-up. One Release serves both failures.
    if (p->Create(this, pszFile) != 0 ||
        !AppendNamed(m_pEffects, m_nEffects, pszName, 0, static_cast<CqglVirtualEffect*>(p))) {
        p->Release();
        return nullptr;
    }
    return p;
}

// ---- the table ----------------------------------------------------------

void CqglScene::SetPlacementMatrix(const float* pMatrix)
{
    if (pMatrix) std::memcpy(m_placement, pMatrix, sizeof m_placement);
}

void CqglScene::SetParentViewMatrix(const float* pMatrix)
{
    if (pMatrix) std::memcpy(m_parentView, pMatrix, sizeof m_parentView);
}

CqglVirtualScene* CqglScene::CreateSubScene(const char* pszName)
{
    auto* p = new (std::nothrow) CqglScene(m_pCtrl, m_nPixelFormat);
    if (!p) return nullptr;
    // This link is what lets look-ups in the sub-scene go on to this scene. It is not counted, so
    // the parent must outlive the child, which its destructor ensures.
    p->m_pParent = this;
    QGL_SUBSCENE_ENTRY* pEntry = Grow(m_pSubScenes, m_nSubScenes);
    if (!pEntry) {
        delete p;
        return nullptr;
    }
    SetName(pEntry->szName, pszName);
    pEntry->pScene = p;
    return p;
}

// Searches direct children only; an unknown pointer changes nothing. Sub-scenes after the deleted
// one move down by one index.
void CqglScene::DeleteSubScene(CqglVirtualScene* pScene)
{
    for (int i = 0; i < m_nSubScenes; ++i) {
        if (static_cast<CqglVirtualScene*>(m_pSubScenes[i].pScene) != pScene) continue;
        delete m_pSubScenes[i].pScene;
        // Closes the gap: deleting index 1 of 4 moves 4 - 1 - 1 = 2 entries. Memory may overlap,
        // hence memmove.
        std::memmove(&m_pSubScenes[i], &m_pSubScenes[i + 1], sizeof *m_pSubScenes * size_t(m_nSubScenes - i - 1));
        --m_nSubScenes;
        return;
    }
}

CqglVirtualImage* CqglScene::CreateImage(const char* pszName, uint32_t nTarget, const char* pszSource)
{
    auto* p = new (std::nothrow) CqglImage();
    if (!p) return nullptr;
    // A negative result means the load failed; only a loaded image is listed.
    if (LoadImageByName(p, m_nPixelFormat, nTarget, pszSource) < 0 || !AppendImage(pszName, 0, 0, p)) {
        p->Release();
        return nullptr;
    }
    return p;
}

CqglVirtualImage* CqglScene::CreateBlankImage(const char* pszName, int nWidth, int nHeight, uint32_t nTarget,
                                              int bKeep)
{
    auto* p = new (std::nothrow) CqglImage();
    if (!p) return nullptr;
    if (CreateBlankTexture(p, m_nPixelFormat, nWidth, nHeight, nTarget, bKeep) < 0 ||
        !AppendImage(pszName, 0, 0, p)) {
        p->Release();
        return nullptr;
    }
    return p;
}

int CqglScene::AddImage(const char* pszName, CqglVirtualImage* pImage)
{
    // The list holds the controller's own images only.
    auto* p = dynamic_cast<CqglImage*>(pImage);
    // A null image is accepted and listed as an empty entry, while an image of a foreign class is
    // refused.
    if (pImage && !p) return -1;
    // Marked external, so GetImage and FindImage answer null for it; FindImageEntry still finds
    // it.
    return AppendImage(pszName, 1, 0, p) ? 0 : -1;
}

// An unknown existing name adds nothing and answers 0; -1 means that the list could not grow.
int CqglScene::AddImageAlias(const char* pszExisting, const char* pszNew)
{
    QGL_IMAGE_ENTRY* pExisting = FindImageEntry(pszExisting);
    if (!pExisting) return 0;
    // Taken out before the append, which may move the list and leave pExisting pointing at freed
    // memory.
    CqglImage* pImage = pExisting->pImage;
    if (!AppendImage(pszNew, 1, 1, pImage)) return -1;
    // An alias may be drawn into with sub-image writes, which a compressed
    // texture does not take; it goes back to plain bytes once, here.
    if (pImage && pImage->m_nTexture && m_pCtrl && m_pCtrl->m_pCaps && m_pCtrl->m_pCaps->Reserved9) {
        const GLenum nTarget = pImage->m_nTarget;
        glBindTexture(nTarget, pImage->m_nTexture);
        GLint bCompressed = 0, w = 0, h = 0;
        glGetTexLevelParameteriv(nTarget, 0, GL_TEXTURE_COMPRESSED_ARB, &bCompressed);
        glGetTexLevelParameteriv(nTarget, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(nTarget, 0, GL_TEXTURE_HEIGHT, &h);
        if (bCompressed && w > 0 && h > 0) {
            std::vector<uint8_t> pixels;
            try {
                // Four bytes per pixel: 256 by 128 takes 131072 bytes. Without the memory the
                // alias still stands and the texture stays compressed.
                pixels.resize(size_t(w) * size_t(h) * 4);
            } catch (const std::bad_alloc&) {
                return 0;
            }
            GLint nPack = 4;
            glGetIntegerv(GL_PACK_ALIGNMENT, &nPack);
            // Rows must be packed without gaps to fit the buffer. Under an alignment of 8, rows of
            // 3 pixels would start 16 bytes apart instead of 12. The former setting is put back
            // afterwards, as it applies to all later reads.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(nTarget, 0, pImage->m_nPixelFormat, GL_UNSIGNED_BYTE, pixels.data());
            glPixelStorei(GL_PACK_ALIGNMENT, nPack);
            GLint nUnpack = 4;
            glGetIntegerv(GL_UNPACK_ALIGNMENT, &nUnpack);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            // Internal format 4 is the old GL form for four uncompressed components. Only level 0
            // is written, under the same texture name, so the original entry and the alias both
            // see the change.
            glTexImage2D(nTarget, 0, 4, w, h, 0, pImage->m_nPixelFormat, GL_UNSIGNED_BYTE, pixels.data());
            glPixelStorei(GL_UNPACK_ALIGNMENT, nUnpack);
        }
    }
    return 0;
}

int CqglScene::AddAttribute(const char* pszName, CqglVirtualAttribute* pAttribute)
{
    return AppendAttribute(pszName, 1, pAttribute) ? 0 : -1;
}

int CqglScene::ShareAttribute(CqglVirtualScene* pOther, CqglVirtualAttribute* pAttribute)
{
    auto* pScene = dynamic_cast<CqglScene*>(pOther);
    QGL_ATTRIBUTE_ENTRY* pEntry = pScene ? pScene->FindAttributeEntryOf(pAttribute) : nullptr;
    // Both scenes release what they list, so only an attribute that counts
    // its holders can be listed twice.
    auto* pCounted = dynamic_cast<CqglAttribute*>(pAttribute);
    if (!pEntry || !pCounted) return -1;
    // Copied by value because pOther may be this very scene, in which case Grow can move the list
    // that pEntry points into.
    const QGL_ATTRIBUTE_ENTRY copy = *pEntry;
    QGL_ATTRIBUTE_ENTRY* pNew = Grow(m_pAttributes, m_nAttributes);
    if (!pNew) return -1;
    *pNew = copy;
    // Counted only after the entry exists, so a failed append leaves the count alone. The copied
    // entry keeps its name and its external mark.
    pCounted->AddRef();
    return 0;
}

int CqglScene::AddShape(const char* pszName, CqglVirtualShape* pShape)
{
    AppendNamed(m_pShapes, m_nShapes, pszName, 1, pShape);
    return 0;
}

// Not marked external, so unlike a shape from AddShape it can be reached through GetShape and
// FindShape.
int CqglScene::AddOwnedShape(const char* pszName, CqglVirtualShape* pShape)
{
    AppendNamed(m_pShapes, m_nShapes, pszName, 0, pShape);
    return 0;
}

int CqglScene::AddObject(const char* pszName, CqglVirtualObject* pObject)
{
    return AppendNode(pszName, 1, pObject) ? 0 : -1;
}

int CqglScene::AddCamera(const char* pszName, CqglVirtualCamera* pCamera)
{
    return AppendNamed(m_pCameras, m_nCameras, pszName, 1, pCamera) ? 0 : -1;
}

int CqglScene::AddLight(const char* pszName, CqglVirtualLight* pLight)
{
    return AppendNamed(m_pLights, m_nLights, pszName, 1, pLight) ? 0 : -1;
}

int CqglScene::AddCharacter(const char* pszName, CqglVirtualCharacter* pCharacter)
{
    return AppendCharacter(pszName, 1, pCharacter) ? 0 : -1;
}

int CqglScene::AddAnimationGroup(const char* pszName, CqglVirtualAG* pGroup)
{
    return AppendNamed(m_pAnimationGroups, m_nAnimationGroups, pszName, 1, pGroup) ? 0 : -1;
}

int CqglScene::AddEffect(const char* pszName, CqglVirtualEffect* pEffect)
{
    return AppendNamed(m_pEffects, m_nEffects, pszName, 1, pEffect) ? 0 : -1;
}

// Tries the index stored in the node first and falls back to a search. The index is checked
// against the list because a node holds just one, and listing it in another scene overwrites it.
QGL_NODE_ENTRY* CqglScene::NodeEntryOf(CqglVirtualObject* pObject)
{
    if (!pObject) return nullptr;
    if (auto* p = dynamic_cast<CqglObject*>(pObject)) {
        const int i = p->m_nIndex;
        if (i >= 0 && i < m_nObjects && m_pObjects[i].pObject == pObject) return &m_pObjects[i];
    }
    for (int i = 0; i < m_nObjects; ++i)
        if (m_pObjects[i].pObject == pObject) return &m_pObjects[i];
    return nullptr;
}

QGL_CHARACTER_ENTRY* CqglScene::CharacterEntryOf(CqglVirtualCharacter* pCharacter)
{
    for (int i = 0; i < m_nCharacters; ++i)
        if (pCharacter && m_pCharacters[i].pCharacter == pCharacter) return &m_pCharacters[i];
    return nullptr;
}

// Leaves pMatrix untouched for an unknown object, so callers fill it with a default beforehand.
void CqglScene::GetNodeMatrix(CqglVirtualObject* pObject, float* pMatrix)
{
    QGL_NODE_ENTRY* p = NodeEntryOf(pObject);
    if (p && pMatrix) std::memcpy(pMatrix, p->world, sizeof p->world);
}

CqglVirtualImage* CqglScene::GetImage(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nImages || m_pImages[nIndex].bExternal) return nullptr;
    return m_pImages[nIndex].pImage;
}

CqglVirtualImage* CqglScene::FindImage(const char* pszName)
{
    // A match ends the search even when it is external: the answer is then null and the parent is
    // not asked. FindShape follows the same rule.
    if (QGL_IMAGE_ENTRY* p = Find(m_pImages, m_nImages, pszName)) return p->bExternal ? nullptr : p->pImage;
    return m_pParent ? m_pParent->FindImage(pszName) : nullptr;
}

CqglVirtualAttribute* CqglScene::GetAttribute(int nIndex)
{
    return nIndex >= 0 && nIndex < m_nAttributes ? m_pAttributes[nIndex].pAttribute : nullptr;
}

CqglVirtualAttribute* CqglScene::FindAttribute(const char* pszName)
{
    // External attributes are returned as well, unlike images and shapes.
    if (QGL_ATTRIBUTE_ENTRY* p = Find(m_pAttributes, m_nAttributes, pszName)) return p->pAttribute;
    return m_pParent ? m_pParent->FindAttribute(pszName) : nullptr;
}

CqglVirtualShape* CqglScene::GetShape(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nShapes || m_pShapes[nIndex].bExternal) return nullptr;
    return static_cast<CqglVirtualShape*>(m_pShapes[nIndex].pItem);
}

CqglVirtualShape* CqglScene::FindShape(const char* pszName)
{
    if (QGL_NAMED_ENTRY* p = Find(m_pShapes, m_nShapes, pszName))
        return p->bExternal ? nullptr : static_cast<CqglVirtualShape*>(p->pItem);
    return m_pParent ? m_pParent->FindShape(pszName) : nullptr;
}

CqglVirtualObject* CqglScene::GetObject(int nIndex)
{
    return nIndex >= 0 && nIndex < m_nObjects ? m_pObjects[nIndex].pObject : nullptr;
}

CqglVirtualObject* CqglScene::FindObject(const char* pszName)
{
    if (QGL_NODE_ENTRY* p = Find(m_pObjects, m_nObjects, pszName)) return p->pObject;
    return m_pParent ? m_pParent->FindObject(pszName) : nullptr;
}

CqglVirtualCamera* CqglScene::GetCamera(int nIndex)
{
    return Item<CqglVirtualCamera>(m_pCameras, m_nCameras, nIndex);
}

CqglVirtualCamera* CqglScene::FindCamera(const char* pszName)
{
    if (QGL_NAMED_ENTRY* p = Find(m_pCameras, m_nCameras, pszName)) return static_cast<CqglVirtualCamera*>(p->pItem);
    return m_pParent ? m_pParent->FindCamera(pszName) : nullptr;
}

CqglVirtualLight* CqglScene::GetLight(int nIndex)
{
    return Item<CqglVirtualLight>(m_pLights, m_nLights, nIndex);
}

CqglVirtualLight* CqglScene::FindLight(const char* pszName)
{
    if (QGL_NAMED_ENTRY* p = Find(m_pLights, m_nLights, pszName)) return static_cast<CqglVirtualLight*>(p->pItem);
    return m_pParent ? m_pParent->FindLight(pszName) : nullptr;
}

CqglVirtualCharacter* CqglScene::GetCharacter(int nIndex)
{
    return nIndex >= 0 && nIndex < m_nCharacters ? m_pCharacters[nIndex].pCharacter : nullptr;
}

CqglVirtualCharacter* CqglScene::FindCharacter(const char* pszName)
{
    if (QGL_CHARACTER_ENTRY* p = Find(m_pCharacters, m_nCharacters, pszName)) return p->pCharacter;
    return m_pParent ? m_pParent->FindCharacter(pszName) : nullptr;
}

CqglVirtualAG* CqglScene::GetAnimationGroup(int nIndex)
{
    return Item<CqglVirtualAG>(m_pAnimationGroups, m_nAnimationGroups, nIndex);
}

CqglVirtualAG* CqglScene::FindAnimationGroup(const char* pszName)
{
    if (QGL_NAMED_ENTRY* p = Find(m_pAnimationGroups, m_nAnimationGroups, pszName))
        return static_cast<CqglVirtualAG*>(p->pItem);
    return m_pParent ? m_pParent->FindAnimationGroup(pszName) : nullptr;
}

CqglVirtualScene* CqglScene::GetSubScene(int nIndex)
{
    return nIndex >= 0 && nIndex < m_nSubScenes ? m_pSubScenes[nIndex].pScene : nullptr;
}

// Does not go on to the parent, unlike the other name look-ups.
CqglVirtualScene* CqglScene::FindSubScene(const char* pszName)
{
    QGL_SUBSCENE_ENTRY* p = Find(m_pSubScenes, m_nSubScenes, pszName);
    return p ? p->pScene : nullptr;
}

CqglVirtualObject* CqglScene::GetFirstChild(CqglVirtualObject* pObject)
{
    QGL_NODE_ENTRY* p = NodeEntryOf(pObject);
    return p && p->pFirstChild ? p->pFirstChild->pObject : nullptr;
}

CqglVirtualObject* CqglScene::GetNextSibling(CqglVirtualObject* pObject)
{
    QGL_NODE_ENTRY* p = NodeEntryOf(pObject);
    return p && p->pNextSibling ? p->pNextSibling->pObject : nullptr;
}

CqglVirtualObject* CqglScene::GetParent(CqglVirtualObject* pObject)
{
    QGL_NODE_ENTRY* p = NodeEntryOf(pObject);
    return p && p->pParent ? p->pParent->pObject : nullptr;
}

void CqglScene::WriteControllerLog(const char* pszText, intptr_t, intptr_t)
{
    // Callers hand finished texts (file names included), so the text is
    // never read as a format.
    if (pszText) DebugLogPrintf("%s", pszText);
}

int CqglScene::PlayAnimationGroup(int nGroup)
{
    CqglVirtualAG* p = GetAnimationGroup(nGroup);
    if (!p) return -1;
    p->Play(this);
    return 0;
}

void CqglScene::ApplySceneAmbient()
{
    // GL has a single ambient setting for the whole light model, so the last scene to apply its
    // own wins.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, m_ambient);
}

CqglVirtualScene* CqglScene::GetParentScene()
{
    return m_pParent;
}

// States are found by position: entry i of the node list uses state i. A node added after the
// arrays were built lies beyond nCount and gets null, as node 5 does with 5 states. The pointer is
// good until the array is rebuilt.
void* CqglScene::GetAnimationState(CqglVirtualObject* pObject)
{
    if (!m_pActiveStates) return nullptr;
    QGL_NODE_ENTRY* p = NodeEntryOf(pObject);
    if (!p) return nullptr;
    const long i = p - m_pObjects;
    return i < m_pActiveStates->nCount ? &m_pActiveStates->pStates[i] : nullptr;
}

// Shows the source character's sub-scene in pCharacter as well. The sub-scene is shared, but each
// character entry has state arrays of its own.
int CqglScene::AttachSubScene(CqglVirtualCharacter* pCharacter, CqglVirtualCharacter* pSource)
{
    if (!pCharacter || !pSource) return 0;
    CqglVirtualScene* pSub = pSource->GetSubScene();
    pCharacter->SetSubScene(pSub);
    auto* pOwn = dynamic_cast<CqglCharacter*>(pCharacter);
    // The entry is in the scene that lists the character, which need not be the one called. This
    // scene is the fallback when that is not known.
    CqglScene* pHome = pOwn ? dynamic_cast<CqglScene*>(pOwn->m_pScene) : this;
    if (!pHome) pHome = this;
    QGL_CHARACTER_ENTRY* pEntry = pHome->CharacterEntryOf(pCharacter);
    auto* pSubScene = dynamic_cast<CqglScene*>(pSub);
    if (pEntry) {
        // Without a sub-scene the count is 0, which makes the rebuild below just free the old
        // arrays.
        const int n = pSubScene ? pSubScene->m_nObjects : 0;
        RebuildStateArray(&pEntry->statesA, n);
        RebuildStateArray(&pEntry->statesB, n);
    }
    return 0;
}

int CqglScene::ClearBackground(intptr_t, intptr_t, intptr_t nValue)
{
    // Runs even when no clear colour has been set and the function returns early.
    if (m_pCtrl) m_pCtrl->QueryVideoInput(m_nFrontVideoLayer, m_nBackVideoLayer, nValue);
    if (!m_bClearColor) return 0;
    glClearColor(m_clearColor[0], m_clearColor[1], m_clearColor[2], m_clearColor[3]);
    GLbitfield bits = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    // The stencil buffer is cleared only where the capabilities report one.
    if (m_pCtrl && m_pCtrl->m_pCaps && m_pCtrl->m_pCaps->StencilBits) bits |= GL_STENCIL_BUFFER_BIT;
    glClear(bits);
    return 1;
}

void CqglScene::SetClearColor(float r, float g, float b, float a)
{
    m_clearColor[0] = r;
    m_clearColor[1] = g;
    m_clearColor[2] = b;
    m_clearColor[3] = a;
    // Until this is set, ClearBackground clears nothing and returns 0.
    m_bClearColor = 1;
}

int CqglScene::PlayAnimationGroupTo(int nGroup, float fFraction)
{
    CqglVirtualAG* p = GetAnimationGroup(nGroup);
    if (!p) return -1;
    p->PlayPart(this, fFraction);
    return 0;
}

int CqglScene::PlayAnimationGroupRange(int nGroup, int nFrom, int nTo)
{
    CqglVirtualAG* p = GetAnimationGroup(nGroup);
    if (!p) return -1;
    p->PlayRange(this, nFrom, nTo);
    return 0;
}

// Hands out the matrix captured earlier, not what GL holds now.
void CqglScene::GetProjectionMatrix(float* pMatrix)
{
    if (pMatrix) std::memcpy(pMatrix, m_capturedProjection, sizeof m_capturedProjection);
}

void CqglScene::GetModelViewMatrix(float* pMatrix)
{
    if (pMatrix) std::memcpy(pMatrix, m_capturedModelView, sizeof m_capturedModelView);
}

void CqglScene::GetFog(QGL_DRAW_PARAMS* pParams)
{
    if (!pParams) return;
    // The draw parameters carry the mode as a float, so mode 1 goes out as 1.0.
    pParams->fFogMode = static_cast<float>(m_nFogMode);
    pParams->fFogStart = m_fFogStart;
    pParams->fFogEnd = m_fFogEnd;
    pParams->fFogDensity = m_fFogDensity;
    std::memcpy(pParams->fogColor, m_fogColor, sizeof m_fogColor);
}

// The fog setters only store values and make no GL call; GetFog passes them on.
void CqglScene::SetFogMode(int nMode)
{
    m_nFogMode = nMode;
}

void CqglScene::SetFogColor(float r, float g, float b, float a)
{
    m_fogColor[0] = r;
    m_fogColor[1] = g;
    m_fogColor[2] = b;
    m_fogColor[3] = a;
}

void CqglScene::SetFogRange(float fStart, float fEnd)
{
    m_fFogStart = fStart;
    m_fFogEnd = fEnd;
}

void CqglScene::SetFogDensity(float fDensity)
{
    m_fFogDensity = fDensity;
}

void CqglScene::ApplyProjectorTextureMatrix()
{
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // Moves projected coordinates from -1..1 to 0..1 for texture look-up: -1 gives -0.5 + 0.5 = 0
    // and 1 gives 1. GL applies the last matrix first, so a point passes through view, projection,
    // scale and then shift.
    glTranslatef(0.5f, 0.5f, 0.5f);
    glScalef(0.5f, 0.5f, 0.5f);
    glMultMatrixf(m_projectorProjection);
    glMultMatrixf(m_projectorView);
    // Ends in model-view mode whatever the mode was before, so the caller must set its own again
    // if it needs another.
    glMatrixMode(GL_MODELVIEW);
}

void CqglScene::SetControllerMessage(const char* pszText, intptr_t, intptr_t)
{
    // The text goes as it stands: it may carry a file name, so it is never
    // read as a format.
    if (m_pCtrl && pszText) m_pCtrl->SetMessage(pszText);
}

// ---- outside the table --------------------------------------------------

int CqglScene::SetInputPlane(float x, float y, float z, float a, float b, float c, float d, float e, float f,
                             float fRangeX, float fRangeY)
{
    // Cross product of the plane's two axes (a, b, c) and (d, e, f): (1, 0, 0) and (0, 1, 0) give
    // (0, 0, 1). Swapping the axes turns the normal round.
    float n[3] = {b * f - c * e, c * d - a * f, a * e - b * d};
    const float fLength = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Parallel or zero axes have no normal; it becomes zero instead of a division by zero.
    for (float& v : n) v = fLength != 0 ? v / fLength : 0;
    // Column by column as GL stores it: first axis, second axis, normal, origin. The two axes keep
    // their given length, and only the normal is brought to length 1.
    const float m[16] = {a, b, c, 0, d, e, f, 0, n[0], n[1], n[2], 0, x, y, z, 1};
    std::memcpy(m_inputPlane, m, sizeof m);
    m_fInputRangeX = fRangeX;
    m_fInputRangeY = fRangeY;
    m_fInputPlaneFlag = 1.0f;
    return 0;
}

// Looks in this scene only and returns external entries too. The pointer is void after the next
// image is appended.
QGL_IMAGE_ENTRY* CqglScene::FindImageEntry(const char* pszName)
{
    return Find(m_pImages, m_nImages, pszName);
}

QGL_ATTRIBUTE_ENTRY* CqglScene::FindAttributeEntry(const char* pszName)
{
    return Find(m_pAttributes, m_nAttributes, pszName);
}

QGL_NODE_ENTRY* CqglScene::FindNodeEntry(const char* pszName)
{
    return Find(m_pObjects, m_nObjects, pszName);
}

QGL_ATTRIBUTE_ENTRY* CqglScene::FindAttributeEntryOf(CqglVirtualAttribute* pAttribute)
{
    for (int i = 0; i < m_nAttributes; ++i)
        if (pAttribute && m_pAttributes[i].pAttribute == pAttribute) return &m_pAttributes[i];
    return nullptr;
}

int CqglScene::RegisterListener(CqglShaderPlugin* pListener)
{
    // A second registration succeeds without adding anything, so each listener is told once per
    // event.
    for (int i = 0; i < m_nListeners; ++i)
        if (m_ppListeners[i] == pListener) return 0;
    // The old array stays in use if this fails, so listeners already registered are kept.
    auto** pp = static_cast<CqglShaderPlugin**>(
        Reallocate(m_ppListeners, sizeof(CqglShaderPlugin*) * (size_t(m_nListeners) + 1)));
    if (!pp) return -1;
    m_ppListeners = pp;
    m_ppListeners[m_nListeners++] = pListener;
    return 0;
}

void CqglScene::Notify(int nEvent)
{
    // Count and array are read afresh on each pass, so a listener registered from within a
    // callback is found and told as well.
    for (int i = 0; i < m_nListeners; ++i) {
        CqglShaderPlugin* p = m_ppListeners[i];
        if (!p) continue;
        switch (nEvent) {
        case 1: p->OnSceneBeginFrame(this); break;
        case 2: p->OnSceneEndFrame(this); break;
        case 3: p->OnSceneAdvanceFrame(this); break;
        case 4: p->OnSceneResetAnimation(this); break;
        default: p->OnSceneDestroy(this); break;
        }
    }
}

int CqglScene::RebuildStateArray(QGL_STATE_ARRAY* pArray, int nCount)
{
    if (!pArray) return -1;
    // The old states go first, so a failure leaves an empty array and never one of the wrong size.
    // Playback positions are lost.
    std::free(pArray->pStates);
    pArray->pStates = nullptr;
    pArray->nCount = 0;
    // An empty array is a valid result, not a failure.
    if (nCount <= 0) return 0;
    auto* p = static_cast<QGL_ANIM_STATE*>(Reallocate(nullptr, sizeof(QGL_ANIM_STATE) * size_t(nCount)));
    if (!p) return -1;
    std::memset(p, 0, sizeof(QGL_ANIM_STATE) * size_t(nCount));
    // The zero fill would leave a pass count of 0, whereas INT_MAX marks the state as not started.
    for (int i = 0; i < nCount; ++i) p[i].nPasses = INT_MAX;
    pArray->pStates = p;
    pArray->nCount = nCount;
    return 0;
}

// Call again after nodes are added, or the new ones have no state. Both arrays are tried even if
// the first fails, and -1 means that at least one is empty.
int CqglScene::BuildStateArrays()
{
    const int a = RebuildStateArray(&m_statesA, m_nObjects);
    const int b = RebuildStateArray(&m_statesB, m_nObjects);
    return a == 0 && b == 0 ? 0 : -1;
}
