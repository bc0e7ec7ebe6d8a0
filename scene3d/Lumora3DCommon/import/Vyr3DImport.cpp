#include "scene3d/Lumora3DCommon/import/Vyr3DImport.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>
#include <system_error>
#include <thread>

#include "platform/CodePage.h"
#include "scene3d/Lumora3DCommon/ErrorRecoder.h"
#include "scene3d/Lumora3DCommon/GlErrorList.h"
#include "scene3d/Lumora3DCommon/MShare.h"
#include "scene3d/Lumora3DCommon/import/ColladaPool.h"
#include "scene3d/Lumora3DCommon/import/FBXData.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureFit.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

bool ModelFileExists(const CString& strPath)
{
    if (strPath.IsEmpty()) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(Lm3dModelLocalPath(strPath), ec);
}

// The scene root above an object, or null outside one.
CVyr3DScene* SceneRootOf(CEditorObject* pObject)
{
    for (CEditorObject* p = pObject ? pObject->GetParent() : nullptr; p; p = p->GetParent())
        if (p->IsTypeOf(u"Object_Plain_Scene")) return dynamic_cast<CVyr3DScene*>(p);
    return nullptr;
}

bool HeldInMemory(int32_t nKind)
{
    return nKind == kTexKindFrames || nKind == kTexKindFramePointers || nKind == kTexKindCallerFrames;
}

} // namespace

CVyr3D_Import::CVyr3D_Import(int32_t nID) : CVyr3DDrawObject(nID)
{
    SetTypeName(u"Object_Plain_Import");
    SetName(u"インポートオブジェクト");
}

CVyr3D_Import::~CVyr3D_Import()
{
    for (TextureEntry& e : m_entries) FreeEntryData(e);
    m_entries.clear();
    // Only this object's own loads are given back: a model another object
    // still uses stays in the pool.
    if (m_pPool)
        for (const PoolUse& use : m_poolUses) m_pPool->ReleaseUse(use.strPath.GetString(), use.nToken);
    m_poolUses.clear();
}

void CVyr3D_Import::FreeEntryData(TextureEntry& e)
{
    const bool bOwned = (e.nMode == 0 || e.nMode == 2) && e.pData;
    if (bOwned) {
        if (e.info.nDataKind == kTexKindFramePointers) {
            void** ppImages = static_cast<void**>(e.pData);
            for (int32_t i = 0; i < e.info.nCount; ++i) ::operator delete[](ppImages[i], std::nothrow);
            delete[] ppImages;
        } else {
            ::operator delete[](e.pData, std::nothrow);
        }
    }
    e.pData = nullptr;
}

int CVyr3D_Import::SetTextureEntry(int32_t nNumber, const TextureSourceInfo* pInfo, const void* pData,
                                   int32_t nMode)
{
    if (!pInfo) return 0;
    std::lock_guard lock(m_textureLock);
    TextureEntry* pEntry = nullptr;
    for (TextureEntry& e : m_entries)
        if (e.nNumber == nNumber) pEntry = &e;
    if (pEntry) {
        FreeEntryData(*pEntry);
    } else {
        try {
            m_entries.emplace_back();
        } catch (const std::bad_alloc&) {
            return 0;
        }
        pEntry = &m_entries.back();
    }
    const uint64_t nBytes = TextureSourceLength(*pInfo, pData);
    void* pKept = nullptr;
    if (nMode == 1 || nMode == 2) {
        pKept = const_cast<void*>(pData);
    } else if (nMode == 0 && pData) {
        const int32_t nKind = pInfo->nDataKind;
        if (nKind == kTexKindFramePointers) {
            const int32_t nCount = std::max(pInfo->nCount, 0);
            const uint64_t nImage = pInfo->FrameBytes();
            void** ppImages = new (std::nothrow) void*[nCount > 0 ? nCount : 1]();
            if (!ppImages) return 0;
            const void* const* ppSource = static_cast<const void* const*>(pData);
            for (int32_t i = 0; i < nCount; ++i) {
                ppImages[i] = nImage < kTexBytesLimit ? ::operator new[](nImage ? nImage : 1, std::nothrow) : nullptr;
                if (!ppImages[i]) {
                    for (int32_t k = 0; k < i; ++k) ::operator delete[](ppImages[k], std::nothrow);
                    delete[] ppImages;
                    return 0;
                }
                if (ppSource[i]) std::memcpy(ppImages[i], ppSource[i], nImage);
            }
            pKept = ppImages;
        } else if (nKind == kTexKindFrames || nKind == kTexKindFile || nKind == kTexKindPattern ||
                   nKind == kTexKindFileList || nKind == kTexKindCallerFrames) {
            if (nBytes >= kTexBytesLimit) return 0;
            // Four zero bytes past the data end a name whatever its kind.
            auto* p = static_cast<uint8_t*>(::operator new[](nBytes + 4, std::nothrow));
            if (!p) return 0;
            std::memset(p, 0, nBytes + 4);
            std::memcpy(p, pData, nBytes);
            pKept = p;
        }
    }
    pEntry->nNumber = nNumber;
    pEntry->info = *pInfo;
    pEntry->pData = pKept;
    pEntry->nMode = nMode;
    const int32_t nKind = pInfo->nDataKind;
    if (nKind == kTexKindFile || nKind == kTexKindPattern || nKind == kTexKindFileList)
        pEntry->info.nWidth = static_cast<int32_t>(std::min<uint64_t>(nBytes, INT32_MAX));
    return 1;
}

int CVyr3D_Import::PrepareTextures(int64_t nBudget)
{
    int nResult = 1;
    m_states.assign(m_entries.size(), TextureState {});
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const TextureEntry& e = m_entries[i];
        TextureState& s = m_states[i];
        if (e.info.nCount <= 0) continue;
        if (!e.pData) break;
        s.nLoop = e.info.nLoopCount;
        s.bPrepared = true;
        const int32_t nKind = e.info.nDataKind;
        if (nKind == kTexKindPattern) {
            s.nFirstNumber = 100;
            char16_t szName[kTexNameUnits];
            for (int n = 0; n < 100; ++n) {
                if (!FormatNumberedName(static_cast<const char16_t*>(e.pData), n, szName)) break;
                std::error_code ec;
                if (std::filesystem::is_regular_file(kw::Utf16ToUtf8(szName), ec)) {
                    s.nFirstNumber = n;
                    break;
                }
            }
            continue;
        }
        if (!HeldInMemory(nKind)) continue;
        const int nImages = e.info.SingleTexture() ? 1 : e.info.nCount;
        s.names.assign(static_cast<size_t>(nImages), 0u);
        const uint64_t nImageBytes = e.info.FrameBytes();
        for (int k = 0; k < nImages; ++k) {
            const uint64_t nOffset = nImageBytes * static_cast<uint64_t>(k);
            if (nBudget != 0 && nOffset > static_cast<uint64_t>(nBudget)) continue;
            const uint8_t* pImage = nKind == kTexKindFrames ? static_cast<const uint8_t*>(e.pData) + nOffset
                                                            : static_cast<const uint8_t* const*>(e.pData)[k];
            glEnable(GL_TEXTURE_2D);
            glGenTextures(1, &s.names[k]);
            glBindTexture(GL_TEXTURE_2D, s.names[k]);
            const GLint nFilter = e.info.nNearest ? GL_NEAREST : GL_LINEAR;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nFilter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nFilter);
            if (e.info.nBits == 32) {
                glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
                TexImage2DFit(GL_TEXTURE_2D, 0, GL_RGBA, e.info.nWidth, e.info.nHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                              pImage);
            } else if (e.info.nBits == 24) {
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                TexImage2DFit(GL_TEXTURE_2D, 0, GL_RGB, e.info.nWidth, e.info.nHeight, 0, GL_BGR, GL_UNSIGNED_BYTE,
                              pImage);
            } else {
                nResult = 0;
            }
            glBegin(GL_POLYGON);
            glVertex3f(0.0f, 0.0f, 0.0f);
            glEnd();
        }
    }
    return nResult;
}

std::vector<FBX_TEXTURE_OVERRIDE> CVyr3D_Import::BuildOverrides()
{
    std::vector<FBX_TEXTURE_OVERRIDE> overrides;
    overrides.reserve(m_entries.size());
    for (size_t i = 0; i < m_entries.size(); ++i)
        overrides.push_back({m_entries[i].nNumber, GetTextureId(static_cast<int>(i)),
                             m_entries[i].info.nBits == 32 ? 1 : 0});
    return overrides;
}

int CVyr3D_Import::MakeMesh(HDC hDC, int nMode, MakeMeshContext* pContext)
{
    RecordGlError();
    int64_t nBudget = 0;
    if (pContext) nBudget = pContext->nTextureBudget;
    int nResult = 1;
    if (!IsMeshMade()) {
        CVyr3DScene* pRoot = SceneRootOf(this);
        if (pRoot) m_pPool = static_cast<CColladaPool*>(pRoot->GetImportPool());
        m_pModel = nullptr;
        CErrorRecoder* pErrors = GetErrorRecoder();
        auto load = [&](const CString& strPath) -> CImportData* {
            if (!m_pPool) return nullptr;
            if (!m_pPool->Load(strPath.GetString())) {
                if (pErrors)
                    pErrors->SetReadError(u"CVyr3D_Import::MakeMesh", strPath.GetString(), errno, this);
                return nullptr;
            }
            m_poolUses.push_back({strPath, m_pPool->AddUse(strPath.GetString())});
            return m_pPool->Find(strPath.GetString());
        };
        if (ModelFileExists(mFilePath)) {
            m_pModel = load(mFilePath);
        } else {
            m_pModel = load(mSecondPath);
            if (!m_pModel) m_pModel = load(mLocalPath);
        }
        if (m_pModel) {
            PrepareTextures(nBudget);
            const std::vector<FBX_TEXTURE_OVERRIDE> overrides = BuildOverrides();
            if (!m_pModel->MakeMesh(hDC, 0, mTransRevision, overrides.data(), static_cast<int>(overrides.size())))
                return 0;
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            m_pModel->UpdateFrame(0, 0.0f, mSizeAdjust, mTransSort);
            for (int a = 0; a < 3; ++a) {
                m_boxMin[a] = kInf;
                m_boxMax[a] = -kInf;
            }
            m_pModel->GetBoundingBox(m_boxMin, m_boxMax, 1);
            float extent[3];
            for (int a = 0; a < 3; ++a) {
                if (mSizeAdjust == kImportFit || mSizeAdjust == kImportFitCentred)
                    extent[a] = m_boxMax[a] - m_boxMin[a];
                else if (mSizeAdjust == kImportFitSymmetric)
                    extent[a] = 2.0f * std::max(std::fabs(m_boxMin[a]), std::fabs(m_boxMax[a]));
                else
                    extent[a] = 1.0f;
            }
            float fFit = 1.0f;
            if (mAdjustSize_HD[0] > 0.0f || mAdjustSize_HD[1] > 0.0f || mAdjustSize_HD[2] > 0.0f) {
                fFit = kInf;
                for (int a = 0; a < 3; ++a)
                    if (mAdjustSize_HD[a] > 0.0f) fFit = std::min(fFit, mAdjustSize_HD[a] * kLm3dImportUnit / extent[a]);
            }
            for (int a = 0; a < 3; ++a) {
                m_fitScale[a] = fFit;
                m_offset[a] = kLm3dImportUnit * mAdjustPosition_HD[a];
                m_scale[a] = 1.0f;
                m_unusedScale[a] = 1.0f;
            }
            const FBX_DRAW_PARAM warm {};
            m_pModel->Draw(1, &warm);
            m_pModel->Draw(0, &warm);
        }
    }
    RecordGlError();
    return nResult & CVyr3DDrawObject::MakeMesh(hDC, nMode, pContext);
}

int CVyr3D_Import::DestroyMesh()
{
    Lm3dTraceBoard().Printf(u"start CVyr3D_Import::DestroyMesh Name:%s, ID:%d", GetName(), GetID());
    RecordGlError();
    int nModel = 1;
    if (IsMeshMade()) {
        if (m_pModel) nModel = m_pModel->DestroyMesh();
        glBindTexture(GL_TEXTURE_2D, 0);
        std::lock_guard lock(m_textureLock);
        for (TextureState& s : m_states)
            for (unsigned int& n : s.names)
                if (n) glDeleteTextures(1, &n);
        m_states.clear();
    }
    RecordGlError();
    std::this_thread::yield();
    const int nBase = CVyr3DDrawObject::DestroyMesh();
    Lm3dTraceBoard().Printf(u"end CVyr3D_Import::DestroyMesh Name:%s, ID:%d", GetName(), GetID());
    return nBase & nModel;
}

unsigned int CVyr3D_Import::GetTextureId(int nIndex)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_states.size() ||
        static_cast<size_t>(nIndex) >= m_entries.size())
        return 0;
    const TextureEntry& e = m_entries[nIndex];
    TextureState& s = m_states[nIndex];
    if (!HeldInMemory(e.info.nDataKind) || s.names.empty()) return 0;
    const int f = e.info.SelectFrame(s.nFrame, s.nLoop, 0, 1.0f, 0);
    if (!e.info.SingleTexture()) return f >= 0 && static_cast<size_t>(f) < s.names.size() ? s.names[f] : 0;
    glBindTexture(GL_TEXTURE_2D, s.names[0]);
    const GLint nFilter = e.info.nNearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nFilter);
    if ((f != s.nLastFilled || e.info.SingleTexture() == 2) && f >= 0 && f < e.info.nCount && e.pData) {
        const uint8_t* pImage = e.info.nDataKind == kTexKindFrames
                                    ? static_cast<const uint8_t*>(e.pData) + e.info.FrameBytes() * f
                                    : static_cast<const uint8_t* const*>(e.pData)[f];
        if (e.info.nBits == 32 || e.info.nBits == 24)
            TexSubImage2DFit(GL_TEXTURE_2D, 0, 0, 0, e.info.nWidth, e.info.nHeight,
                             e.info.nBits == 32 ? GL_BGRA : GL_BGR, GL_UNSIGNED_BYTE, pImage);
        s.nLastFilled = f;
    }
    return s.names[0];
}

void CVyr3D_Import::SetTextureCounters(float t)
{
    for (size_t i = 0; i < m_states.size() && i < m_entries.size(); ++i)
        if (m_entries[i].info.nCount > 0) m_states[i].nFrame = static_cast<int32_t>(t);
}

void CVyr3D_Import::SetTime(float t, int bRecurse)
{
    SetTextureCounters(t);
    CVyr3DDrawObject::SetTime(t, bRecurse);
}

void CVyr3D_Import::SetTimeNoStore(float t, int bRecurse)
{
    SetTextureCounters(t);
    CVyr3DDrawObject::SetTimeNoStore(t, bRecurse);
}

void CVyr3D_Import::AdvanceFrames(int bRecurse, int32_t nCount, int bClamp, int nParameter)
{
    if (m_nPlayState == 1) {
        CVyr3DScene* pRoot = SceneRootOf(this);
        const bool bEven = pRoot && pRoot->GetFrameMode() == 0;
        for (size_t i = 0; i < m_states.size() && i < m_entries.size(); ++i) {
            int32_t& n = m_states[i].nFrame;
            n += nCount;
            if (m_entries[i].info.nDataKind == kTexKindFile && bEven) n = n / 2 * 2;
        }
    }
    CVyr3DDrawObject::AdvanceFrames(bRecurse, nCount, bClamp, nParameter);
}

int CVyr3D_Import::SetTakeFrame(int32_t nKey, int32_t nFrame)
{
    (void)nKey;
    for (size_t i = 0; i < m_states.size() && i < m_entries.size(); ++i)
        if (m_entries[i].info.nCount > 0) m_states[i].nFrame = nFrame;
    return CVyr3DDrawObject::SetTakeFrame(nKey, nFrame);
}

int CVyr3D_Import::IsMediaFinished(int bRecurse)
{
    int nDone = 1;
    for (size_t i = 0; i < m_states.size() && i < m_entries.size() && nDone; ++i)
        if (m_entries[i].info.nCount > 1)
            nDone = m_entries[i].info.IsFinished(m_states[i].nFrame + 1, m_states[i].nLoop, 0, 1.0f, 0);
    return nDone & CVyr3DDrawObject::IsMediaFinished(bRecurse);
}

int CVyr3D_Import::IsLooping(int bRecurse)
{
    for (const TextureEntry& e : m_entries)
        if (e.info.nCount >= 2 && e.info.nLoopCount < 1) return 1;
    if (bRecurse)
        for (CVyr3DObject* pChild : m_children)
            if (pChild->IsLooping(bRecurse)) return 1;
    return 0;
}

int32_t CVyr3D_Import::GetLength()
{
    int32_t n = GetLastKeyTime(0, 0, 0);
    if (m_pModel) n = std::max(n, static_cast<int32_t>(m_pModel->GetFrameLength() * 60.0f));
    return n;
}

int CVyr3D_Import::IsTranslucent() { return m_pModel && m_pModel->GetTransparentCount() > 0 ? 1 : 0; }
int CVyr3D_Import::HasOpaque() { return m_pModel && m_pModel->GetOpaqueCount() > 0 ? 1 : 0; }

float CVyr3D_Import::ModeScale() const
{
    if (mSizeAdjust == kImportHdPixels) return kLm3dImportUnit;
    if (mSizeAdjust >= kImportFit && mSizeAdjust <= kImportFitSymmetric) return m_fitScale[0];
    return 1.0f;
}

void CVyr3D_Import::FitTransform()
{
    glPushMatrix();
    const float s = ModeScale();
    glScalef(s, s, s);
    if (mSizeAdjust == kImportFitCentred)
        glTranslatef(-(m_boxMin[0] + m_boxMax[0]) / 2, -(m_boxMin[1] + m_boxMax[1]) / 2,
                     -(m_boxMin[2] + m_boxMax[2]) / 2);
    m_pModel->UpdateFrame(0, GetTime(), mSizeAdjust, mTransSort);
    glPopMatrix();
}

bool CVyr3D_Import::Drawable()
{
    for (CEditorObject* p = this; p; p = p->GetParent()) {
        auto* p3D = dynamic_cast<CVyr3DObject*>(p);
        if (p3D && (!p3D->IsEnable() || !p3D->IsVisible())) return false;
    }
    return true;
}

int CVyr3D_Import::Draw(int nPass, DrawContext* pContext)
{
    if (!m_pModel || !Drawable()) return 0;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(m_worldMatrix);
    FitTransform();
    glPopMatrix();
    if (nPass != 0 && pContext && (pContext->nRenderMode == 0 || pContext->nRenderMode == 3) &&
        m_pModel->GetTransparentCount() > 0) {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glPushMatrix();
        glLoadIdentity();
        glScalef(m_scale[0], m_scale[1], m_scale[2]);
        const FBX_DRAW_PARAM depth {mSizeAdjust, mEnableImportLight, mMapEnvMode, 1, 0, 0, nullptr};
        m_pModel->Draw(nPass, &depth);
        glPopMatrix();
        glColorMask(pContext->anColorMask[0], pContext->anColorMask[1], pContext->anColorMask[2],
                    pContext->anColorMask[3]);
    }
    const std::vector<FBX_TEXTURE_OVERRIDE> overrides = BuildOverrides();
    glPushMatrix();
    glLoadIdentity();
    glScalef(m_scale[0], m_scale[1], m_scale[2]);
    const FBX_DRAW_PARAM param {mSizeAdjust, mEnableImportLight, mMapEnvMode, 0, static_cast<int>(overrides.size()),
                                0, overrides.data()};
    m_pModel->Draw(nPass, &param);
    glPopMatrix();
    return 1;
}

void CVyr3D_Import::GetBounds(float* pMin3, float* pMax3, int bFlag, int bIsGroup, int bEnableCenter)
{
    if (pMin3 && pMax3) {
        for (int a = 0; a < 3; ++a) {
            const float s = ModeScale() * m_scale[a] / kLm3dImportUnit;
            const float fHalf = s * (m_boxMax[a] - m_boxMin[a]) / 2;
            if (!std::isfinite(fHalf)) continue;
            pMin3[a] = std::min(pMin3[a], -fHalf);
            pMax3[a] = std::max(pMax3[a], fHalf);
        }
    }
    CVyr3DDrawObject::GetBounds(pMin3, pMax3, bFlag, bIsGroup, bEnableCenter);
}
