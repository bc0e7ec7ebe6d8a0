// An imported model at draw time: its display lists made once for all its
// users, evaluated at a frame (through its own camera when asked), its
// transparent items sorted back to front, drawn, drawn for picking, and
// its textures loaded and replaced by pictures its users give.

#include "scene3d/Lumora3DCommon/import/FBXData.h"

#include <GL/gl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

#include "scene3d/Lumora3DCommon/ErrorRecoder.h"
#include "scene3d/Lumora3DCommon/GlErrorList.h"
#include "scene3d/Lumora3DCommon/import/FBXNode.h"
#include "scene3d/Lumora3DCommon/import/ModelScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/ImageFile.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/PointTransform.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureFit.h"
#include "scene3d/zil30_64/ZilImage.h"

namespace {

constexpr int kFramesPerSecond = 60;
// A replacement picture above this many bytes is refused.
constexpr int64_t kMaxReplacementBytes = int64_t(16384) * 16384 * 4;

// Counts the node itself and everything below it: a root with two leaves gives 3.
int CountNodes(const CFBXNode& node)
{
    int n = 1;
    for (const auto& pChild : node.m_children) n += CountNodes(*pChild);
    return n;
}

} // namespace

// Builds textures first, then the tree, then the two item lists. A failure in textures or tree
// does not stop the rest: the lists are still made and 0 is returned, and MakeMesh then frees
// whatever was built.
int CFBXData::makeMesh(int bTransparencyRevision, const FBX_TEXTURE_OVERRIDE* pOverrides, int nOverrides)
{
    if (!m_pScene || !m_pScene->IsLoaded() || m_pScene->GetNodeCount() <= 0) return 0;
    // A tree left from before a reload goes with its lists and textures.
    if (m_pRoot) FreeMeshes();
    const int nTextures = makeMesh_Texture();
    m_pRoot = new CFBXNode();
    const int nBuilt = m_pRoot->Build(this, 0, bTransparencyRevision);
    const int nResult = nTextures == 1 && nBuilt == 1 ? 1 : 0;

    // Pass 0 collects the opaque items and pass 1 the transparent ones. Each pass walks the tree
    // twice, once to size the array and once to fill it, so both walks must get the same
    // overrides. The stored count is the number of items written, and a pass without items leaves
    // a null list with count 0.
    for (int nPass = 0; nPass < 2; ++nPass) {
        int nCount = 0;
        m_pRoot->CountDrawItems(nCount, nPass, pOverrides, nOverrides);
        CFBXNode** ppList = nCount > 0 ? new CFBXNode*[static_cast<size_t>(nCount)] : nullptr;
        int nPos = 0;
        if (ppList) m_pRoot->CollectDrawItems(ppList, nPos, nPass, pOverrides, nOverrides);
        (nPass == 0 ? m_ppOpaque : m_ppTransparent) = ppList;
        (nPass == 0 ? m_nOpaqueCount : m_nTransparentCount) = nPos;
    }
    return nResult;
}

// Makes no GL call itself, which is why the destructor can use it without a context. The item
// arrays hold plain pointers into the tree, so only the arrays are deleted here and no node is
// freed through them. Everything is nulled, so a second call does nothing.
void CFBXData::FreeTreeMemory()
{
    delete m_pRoot;
    m_pRoot = nullptr;
    delete[] m_ppOpaque;
    m_ppOpaque = nullptr;
    delete[] m_ppTransparent;
    m_ppTransparent = nullptr;
    m_nOpaqueCount = m_nTransparentCount = 0;
}

// Needs the GL context that owns the textures and lists. The names are zeroed as they are deleted,
// because a zero name is how the upload code knows that an entry has no texture.
void CFBXData::FreeMeshes()
{
    m_textureLock.acquire();
    for (FBX_TEXTURE_ENTRY& e : m_textures)
        if (e.nGlTexture) {
            glDeleteTextures(1, &e.nGlTexture);
            e.nGlTexture = 0;
        }
    // Given again to the textures of the next display lists.
    for (FBX_TEXTURE_REPLACEMENT& r : m_replacements) r.bApplied = 0;
    m_textureLock.release();
    // The lists go while the tree still stands: their names are reached through its nodes, which
    // the next call deletes.
    if (m_pRoot) m_pRoot->DeleteLists();
    FreeTreeMemory();
}

int CFBXData::MakeMesh(void*, int, int bTransparencyRevision, const FBX_TEXTURE_OVERRIDE* pOverrides, int nOverrides)
{
    // Only the first user builds. Later users get 1 at once and share the lists made with the
    // first user's revision and overrides.
    if (++m_nDisplayListUsers > 1) return 1;
    RecordGlError();
    int nResult = 0;
    {
        std::lock_guard lock(Lm3dFbxLock());
        nResult = makeMesh(bTransparencyRevision, pOverrides, nOverrides);
        // Frame -1 and all-zero matrices match no real view, so the next UpdateFrame that asks for
        // sorting does sort the new lists.
        m_fLastUpdate = -1.0f;
        std::fill(std::begin(m_lastMatrices), std::end(m_lastMatrices), 0.0f);
        m_fFrameLength = 0.0f;
        if (m_pScene && m_pRoot) {
            // Only the end of the span, in seconds, is used below. An end left at 0 gives a length
            // of 0 frames.
            double span[2] = {-1.0, 0.0};
            m_pRoot->GetAnimationSpan(*m_pScene, span);
            // A file's animation may claim any length: the frames kept for
            // all nodes together stay within a bound.
            const double dNodes = CountNodes(*m_pRoot);
            // Each node keeps one matrix of 16 floats, 64 bytes, for each frame. With 100 nodes a
            // frame takes 6400 bytes, so a budget of 64,000,000 bytes would allow 10,000 frames.
            // The bound never falls below one frame, however many nodes there are.
            const double dMaxFrames = std::max(1.0, std::floor(double(Lm3dModelFrameBudget()) / (dNodes * 16 * sizeof(float))));
            double dLength = span[1] * kFramesPerSecond;
            // Written as a negated comparison so that NaN also becomes 0; an end of 2.5 seconds
            // gives 150 frames.
            if (!(dLength > 0.0)) dLength = 0.0;
            dLength = std::min(dLength, dMaxFrames);
            m_fFrameLength = static_cast<float>(dLength);
            // The kept length may have a fraction while the frames made are whole: 150.6 stays as
            // the length and 150 is passed here.
            m_pRoot->MakeFrames(*m_pScene, static_cast<int>(dLength));
        }
    }
    RecordGlError();
    if (!nResult) {
        // A failed build is not counted: the next user tries again.
        FreeMeshes();
        --m_nDisplayListUsers;
    }
    return nResult;
}

int CFBXData::DestroyMesh()
{
    // With two users the first call only lowers the count to 1, and the second reaches 0 and
    // frees. A call with no users also goes on to free, which does nothing when no mesh exists.
    if (m_nDisplayListUsers > 0 && --m_nDisplayListUsers > 0) return 1;
    RecordGlError();
    {
        std::lock_guard lock(Lm3dFbxLock());
        FreeMeshes();
    }
    RecordGlError();
    return 1;
}

// Orders the transparent items by the view depth of the nearest corner of their boxes, farthest
// first, so that blending runs back to front. It reads each node's m_viewMatrix, so the tree must
// have been set to the current frame before.
void CFBXData::SortTransparent()
{
    struct CItem {
        CFBXNode* pNode;
        int nKey;
    };
    std::vector<CItem> items;
    items.reserve(static_cast<size_t>(m_nTransparentCount));
    for (int i = 0; i < m_nTransparentCount; ++i) {
        CFBXNode* p = m_ppTransparent[i];
        float lo[3], hi[3];
        // An item without a box keeps this lowest depth and is drawn before the others.
        float fDepth = -std::numeric_limits<float>::max();
        if (p->GetModelBox(lo, hi)) {
            for (int c = 0; c < 8; ++c) {
                // The three bits of c choose the low or high side on x, y and z: c = 5 takes high
                // x, low y and high z.
                float q[3] = {(c & 1) ? hi[0] : lo[0], (c & 2) ? hi[1] : lo[1], (c & 4) ? hi[2] : lo[2]};
                TransformPointPerspective(q, p->m_viewMatrix);
                fDepth = std::max(fDepth, q[2]);
            }
        }
        // Depths become whole thousandths: z = -10 gives -10000 and sorts before z = -2.5 with
        // -2500. The clamp comes before the cast because converting a double outside int's range
        // is undefined; NaN passes through the clamp and is given key 0 below.
        const double dKey = std::clamp(static_cast<double>(fDepth) * 1000.0, double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max()));
        items.push_back({p, std::isnan(dKey) ? 0 : static_cast<int>(dKey)});
    }
    // Stable, so items of equal depth keep their order from the last sort and do not swap from
    // frame to frame.
    std::stable_sort(items.begin(), items.end(), [](const CItem& a, const CItem& b) { return a.nKey < b.nKey; });
    for (int i = 0; i < m_nTransparentCount; ++i) m_ppTransparent[i] = items[static_cast<size_t>(i)].pNode;
    ++m_nSortCount;
}

// Sets the tree to a frame and sorts the transparent items again when the view or frame changed.
// It must run before Draw and DrawPick, which use the projection, frame number and item order it
// leaves behind. The matrix stacks are pushed and popped around the work, so the caller's matrices
// come back unchanged.
void CFBXData::UpdateFrame(int, float fFrame, int nSizeAdjust, int bSort)
{
    if (nSizeAdjust == 1) {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        // The model's camera starts from identity matrices, so nothing of the caller's view mixes
        // into it. A model without a camera is evaluated with these identities.
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        {
            std::lock_guard lock(Lm3dFbxLock());
            if (m_pRoot) {
                if (const CFBXNode* pCamera = m_pRoot->Find(CFBXNode::kKindCamera, 0); pCamera && pCamera->m_bHasCamera)
                    SetCamera(*pCamera, fFrame);
                m_pRoot->SetFrame(fFrame);
            }
        }
        glMatrixMode(GL_PROJECTION);
        // Read before the pop, which would discard it. Draw and DrawPick load this copy when
        // nSizeAdjust is 1.
        glGetFloatv(GL_PROJECTION_MATRIX, m_projection);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    } else {
        glPushMatrix();
        if (m_pRoot) m_pRoot->SetFrame(fFrame);
        glPopMatrix();
    }
    // Projection in the first 16 floats, modelview in the last 16. Both are the caller's own
    // matrices, since the camera's were popped above.
    float current[32];
    glGetFloatv(GL_PROJECTION_MATRIX, current);
    glGetFloatv(GL_MODELVIEW_MATRIX, current + 16);
    if (bSort && m_nTransparentCount > 0) {
        const bool bSameView = std::equal(std::begin(current), std::end(current), std::begin(m_lastMatrices));
        // Frames past the end count as the same frame: with a length of 150, frames 160 and 170
        // both compare as 150 and cause no new sort.
        const bool bSameFrame = std::min(fFrame, m_fFrameLength) == std::min(m_fLastUpdate, m_fFrameLength);
        if (!bSameView || !bSameFrame) SortTransparent();
    }
    std::copy(std::begin(current), std::end(current), std::begin(m_lastMatrices));
    m_fLastUpdate = fFrame;
}

// Uploads each waiting replacement to the first texture whose file string equals its name. A
// replacement without such a texture stays pending and is tried again at the next Draw.
void CFBXData::GivePendingReplacements()
{
    // The whole walk under the lock: a texture thread may add a
    // replacement (and so move the table) meanwhile.
    m_textureLock.acquire();
    for (FBX_TEXTURE_REPLACEMENT& r : m_replacements) {
        if (r.bApplied) continue;
        FBX_TEXTURE_ENTRY* pEntry = nullptr;
        for (FBX_TEXTURE_ENTRY& e : m_textures)
            if (e.strFile.str() == r.strName.str()) {
                pEntry = &e;
                break;
            }
        // Without a GL texture of its own the picture would land in GL's
        // default texture; it waits for the next display lists instead.
        if (!pEntry || pEntry->nGlTexture == 0) continue;
        glBindTexture(GL_TEXTURE_2D, pEntry->nGlTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        // Replacement rows are packed without padding. A 24-bit row of 5 pixels is 15 bytes, and
        // with GL's default alignment of 4 each row would be read as 16, shearing the picture and
        // running past its end. The default is put back after the upload.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const GLenum format = r.nBits == 32 ? GL_BGRA : GL_BGR;
        // A picture of the same size and depth overwrites the existing storage. Otherwise the
        // storage is made anew and the entry takes the new size, so that the next picture is
        // compared with what GL really holds.
        if (r.nWidth == pEntry->nWidth && r.nHeight == pEntry->nHeight && r.nBits == pEntry->nBytesPerPixel * 8) {
            TexSubImage2DFit(GL_TEXTURE_2D, 0, 0, 0, r.nWidth, r.nHeight, format, GL_UNSIGNED_BYTE, r.pixels.data());
        } else {
            TexImage2DFit(GL_TEXTURE_2D, 0, r.nBits == 32 ? GL_RGBA : GL_RGB, r.nWidth, r.nHeight, 0, format,
                          GL_UNSIGNED_BYTE, r.pixels.data());
            pEntry->nWidth = r.nWidth;
            pEntry->nHeight = r.nHeight;
            pEntry->nBytesPerPixel = r.nBits / 8;
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        r.bApplied = 1;
        // Marking the entry loaded keeps RunStreamSetTexture from putting the file's picture over
        // the replacement.
        pEntry->bLoaded = 1;
    }
    m_textureLock.release();
}

// Draws one pass, 0 for the opaque items and any other value for the transparent ones. A null
// pParam acts as all zeros: the caller's projection, no imported lights and no overrides. Texture
// matrix, texture environment and the lights used here are set to fixed values at the end, not to
// what the caller had.
int CFBXData::Draw(int nPass, const FBX_DRAW_PARAM* pParam)
{
    const FBX_DRAW_PARAM none {};
    const FBX_DRAW_PARAM& p = pParam ? *pParam : none;
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    GivePendingReplacements();
    glEnable(GL_LIGHTING);
    if (p.nImportLight && m_pRoot) {
        int nFound = 0;
        const CFBXNode* lights[3] {};
        // Takes the model's first three lights, stopping at the first one missing. A model with
        // two lights uses GL_LIGHT1 and GL_LIGHT2 and turns GL_LIGHT7 off; one without lights is
        // lit by GL_LIGHT7.
        for (; nFound < 3; ++nFound) {
            lights[nFound] = m_pRoot->Find(CFBXNode::kKindLight, nFound);
            if (!lights[nFound]) break;
        }
        if (nFound > 0) {
            glDisable(GL_LIGHT7);
            // The lights are evaluated at the frame last given to UpdateFrame, the same one the
            // tree stands at.
            for (int i = 0; i < nFound; ++i) lights[i]->SetLight(m_fLastUpdate, GL_LIGHT1 + static_cast<unsigned>(i));
        } else {
            glEnable(GL_LIGHT7);
        }
    } else if (p.nImportLight) {
        glEnable(GL_LIGHT7);
    }
    // Only the projection is replaced by the one UpdateFrame saved; the modelview matrix stays the
    // caller's.
    if (p.nSizeAdjust == 1) {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadMatrixf(m_projection);
        glMatrixMode(GL_MODELVIEW);
    }
    if (m_pRoot) {
        // Without an override array the count is taken as 0, whatever nOverrideCount says.
        const int nOverrides = p.pOverrides ? p.nOverrideCount : 0;
        if (nPass == 0)
            for (int i = 0; i < m_nOpaqueCount; ++i) m_ppOpaque[i]->Draw(0, p.nEnvMapMode, p.pOverrides, nOverrides);
        else
            for (int i = 0; i < m_nTransparentCount; ++i)
                m_ppTransparent[i]->Draw(1, p.nEnvMapMode, p.pOverrides, nOverrides);
    }
    if (p.nSizeAdjust == 1) {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
    if (p.nImportLight) {
        glEnable(GL_LIGHT7);
        // All three are turned off even if fewer were used, so no light of this model shines on
        // what is drawn next.
        for (unsigned i = 1; i <= 3; ++i) glDisable(GL_LIGHT0 + i);
    }
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, white);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    return 1;
}

// Draws the geometry of the whole tree from the root, not the sorted item lists. It uses the same
// saved projection as Draw, so that a pick hits what is seen on the screen. Without a tree it
// returns 0 before touching any GL state.
int CFBXData::DrawPick(const FBX_DRAW_PARAM* pParam)
{
    if (!m_pRoot) return 0;
    const bool bCamera = pParam && pParam->nSizeAdjust == 1;
    if (bCamera) {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadMatrixf(m_projection);
        glMatrixMode(GL_MODELVIEW);
    }
    m_pRoot->DrawGeometry();
    if (bCamera) {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
    return 1;
}

int CFBXData::GetTransparentCount() { return m_nTransparentCount; }

int CFBXData::GetOpaqueCount() { return m_nOpaqueCount; }

// Leaves both outputs untouched when there is no tree, so callers should set them beforehand.
void CFBXData::GetBoundingBox(float* pMin, float* pMax, int nFlag)
{
    if (m_pRoot && pMin && pMax) m_pRoot->GetBoundingBox(pMin, pMax, nFlag);
}

float CFBXData::GetFrameLength() { return m_fFrameLength; }

void CFBXData::GetFirstChildPosition(float* pPos)
{
    if (!pPos) return;
    pPos[0] = pPos[1] = pPos[2] = 0.0f;
    if (!m_pRoot || m_pRoot->m_children.empty()) return;
    // GL matrices are stored by columns, so elements 12 to 14 are the translation.
    const float* m = m_pRoot->m_children[0]->m_nodeMatrix;
    pPos[0] = m[12];
    pPos[1] = m[13];
    pPos[2] = m[14];
}

// Fills the textures from their files, skipping those already marked loaded or without a file
// name. It makes GL calls and so needs the current context.
int CFBXData::RunStreamSetTexture()
{
    for (int i = 0; i < m_nTextureCount; ++i) {
        FBX_TEXTURE_ENTRY& e = m_textures[static_cast<size_t>(i)];
        if (e.bLoaded || e.strFile.IsEmpty()) continue;
        // The file is read and decoded before the lock is taken, so a slow disk does not hold up a
        // thread that is giving a replacement.
        if (ZilImage* pImage = LoadZilImageBounded(e.strFile.GetString(), kLm3dMaxTexturePictureBytes, nullptr)) {
            m_textureLock.acquire();
            // A texture that was never made has no GL name to fill; binding
            // 0 would fill GL's default texture.
            if (e.nGlTexture) {
                glBindTexture(GL_TEXTURE_2D, e.nGlTexture);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
                TexImage2DFit(GL_TEXTURE_2D, 0, GL_RGBA, zilGetWidth(pImage), zilGetHeight(pImage), 0, GL_BGRA,
                              GL_UNSIGNED_BYTE, zilGetBitsPtr(pImage));
            }
            m_textureLock.release();
            zilReleaseImage(pImage);
        } else {
            // Saved at once, because the calls that follow may change errno.
            const int nError = errno;
            if (m_pErrorOwner)
                if (CErrorRecoder* pRecorder = m_pErrorOwner->GetErrorRecoder())
                    pRecorder->SetReadError(u"CFBXData::RunStreamSetTexture", e.strFile.GetString(), nError, this);
        }
        // Set after a failed read too, so a missing file is tried and reported once and not at
        // every call. ReleaseTextures clears the mark.
        e.bLoaded = 1;
    }
    return 1;
}

// Drops the replacements and the loaded marks but keeps the GL textures, so the next
// RunStreamSetTexture reads the files into the same names again.
void CFBXData::ReleaseTextures()
{
    m_textureLock.acquire();
    m_replacements.clear();
    m_nReplacementCount = 0;
    for (FBX_TEXTURE_ENTRY& e : m_textures) e.bLoaded = 0;
    m_textureLock.release();
}

// Stores a copy of the picture for GivePendingReplacements to upload, and makes no GL call, so a
// thread without a context may call it. A result of 1 means stored: no check is made that a
// texture of that name exists.
int CFBXData::SetTextureByName(const char16_t* pszName, const void* pPixels, int nWidth, int nHeight, int nBits)
{
    // The pictures are given to GL as BGRA (32 bits) or BGR (24): any other
    // depth would be read past its bytes.
    if (!pszName || !pPixels || nWidth <= 0 || nHeight <= 0 || (nBits != 24 && nBits != 32)) return 0;
    const int64_t cb = int64_t(nWidth) * nHeight * nBits / 8;
    // A picture of 16384 by 16384 at 32 bits is exactly the bound and still passes.
    if (cb > kMaxReplacementBytes) return 0;
    const auto* p = static_cast<const uint8_t*>(pPixels);
    m_textureLock.acquire();
    FBX_TEXTURE_REPLACEMENT* pEntry = nullptr;
    // A second picture for the same name takes the place of the first, and clearing bApplied below
    // makes it upload again.
    for (FBX_TEXTURE_REPLACEMENT& r : m_replacements)
        if (r.strName.str() == pszName) {
            pEntry = &r;
            break;
        }
    if (!pEntry) {
        pEntry = &m_replacements.emplace_back();
        m_nReplacementCount = static_cast<int>(m_replacements.size());
    }
    // Reads cb bytes with no padding between rows, 45 for a 5 by 3 picture at 24 bits. The caller
    // may free its buffer after the return.
    pEntry->pixels.assign(p, p + cb);
    pEntry->nWidth = nWidth;
    pEntry->nHeight = nHeight;
    pEntry->nBits = nBits;
    pEntry->strName = CString(pszName);
    pEntry->bApplied = 0;
    m_textureLock.release();
    return 1;
}

int CFBXData::SetTextureByIndex(int nIndex, const void* pPixels, int nWidth, int nHeight, int nBits)
{
    CString strName;
    m_textureLock.acquire();
    const bool bInside = nIndex >= 0 && nIndex < m_nTextureCount;
    if (bInside) strName = m_textures[static_cast<size_t>(nIndex)].strFile;
    // Released before SetTextureByName, which takes the same semaphore: it is not recursive, so
    // holding it across the call would block forever. The name was copied under the lock for this
    // reason.
    m_textureLock.release();
    if (!bInside) return 0;
    return SetTextureByName(strName.GetString(), pPixels, nWidth, nHeight, nBits);
}
