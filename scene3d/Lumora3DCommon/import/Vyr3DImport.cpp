/*
 * Shows a model from the scene's shared pool as one object of the scene tree, drawn with a
 * numbered list of replacement textures that the object holds itself. SetTextureEntry or
 * ReadOwnData fills m_entries; MakeMesh then loads the model, builds the GL names and streams in
 * m_states, and works out the box and the fit scale. While playing, the time calls set a frame
 * number in the states, CaptureModelView keeps the world matrix, and Draw passes that matrix to
 * the model before drawing it. m_states runs parallel to m_entries by index and exists only
 * between MakeMesh and DestroyMesh, while the entries outlive both.
 */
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
#include "platform/File.h"
#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/ErrorRecoder.h"
#include "scene3d/Lumora3DCommon/GlErrorList.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/MShare.h"
#include "scene3d/Lumora3DCommon/import/ColladaPool.h"
#include "scene3d/Lumora3DCommon/import/FBXData.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/StreamServices.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureFit.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/EditorObject.h"

namespace {

// Starts a box inside out, the minimum at +infinity and the maximum at -infinity, so that the
// first point measured replaces both.
constexpr float kInf = std::numeric_limits<float>::infinity();

bool ModelFileExists(const CString& strPath)
{
    if (strPath.IsEmpty()) return false;
    // The error_code form does not throw: a missing file, a folder or a path that cannot be
    // reached reads as no model here.
    std::error_code ec;
    return std::filesystem::is_regular_file(Lm3dModelLocalPath(strPath), ec);
}

// The scene root above an object, or null outside one.
CVyr3DScene* SceneRootOf(CEditorObject* pObject)
{
    // The walk starts at the parent, so an object is never its own root. A null object gives null
    // at once.
    for (CEditorObject* p = pObject ? pObject->GetParent() : nullptr; p; p = p->GetParent())
        if (p->IsTypeOf(u"Object_Plain_Scene")) return dynamic_cast<CVyr3DScene*>(p);
    return nullptr;
}

// The kinds whose pixels lie in memory, as against those that name files. They get GL names in
// PrepareTextures; the others do not.
bool HeldInMemory(int32_t nKind)
{
    return nKind == kTexKindFrames || nKind == kTexKindFramePointers || nKind == kTexKindCallerFrames;
}

void WriteAll(CChunkCtrl* pStream, const void* pData, uint64_t nBytes)
{
    const auto* p = static_cast<const uint8_t*>(pData);
    while (nBytes) {
        // Write takes a 32-bit count, so a long block goes out in pieces of at most 1 GiB: 2.5 GiB
        // is written as 1, 1 and 0.5.
        const UINT n = static_cast<UINT>(std::min<uint64_t>(nBytes, 1u << 30));
        pStream->Write(p, n);
        p += n;
        nBytes -= n;
    }
}

void WriteZeros(CChunkCtrl* pStream, uint64_t nBytes)
{
    static const uint8_t zero[4096] = {};
    // The step subtracts the same minimum that is written, so the unsigned count lands on 0 and
    // cannot wrap: 10,000 bytes go out as 4,096, 4,096 and 1,808.
    for (; nBytes; nBytes -= std::min<uint64_t>(nBytes, sizeof zero))
        pStream->Write(zero, static_cast<UINT>(std::min<uint64_t>(nBytes, sizeof zero)));
}

// The path takes a field of fixed width whatever its length. A longer path is cut to kPathUnits -
// 1 units, so the last unit stays zero and the field ends itself.
void WritePath(CChunkCtrl* pStream, const CString& str)
{
    char16_t field[CVyr3D_Import::kPathUnits] = {};
    const std::u16string& s = str.str();
    std::copy_n(s.data(), std::min<size_t>(s.size(), CVyr3D_Import::kPathUnits - 1), field);
    pStream->Write(field, sizeof field);
}

bool ReadPath(COwnDataBlock& block, CString& str)
{
    // One unit more than the stored field holds: a file whose field is full to the last unit still
    // gives a terminated string.
    char16_t field[CVyr3D_Import::kPathUnits + 1] = {};
    if (!block.Read(field, CVyr3D_Import::kPathUnits * 2)) return false;
    str = field;
    return true;
}

// Reads nBytes into a new block with four zero bytes behind, so that a
// name in it always ends.
uint8_t* ReadData(COwnDataBlock& block, uint64_t nBytes)
{
    // The size comes from a file, so it is held against what the block has left before memory is
    // asked for. The second test keeps the size plus its four extra bytes within 32 bits, the
    // width that Read takes.
    if (nBytes > block.Left() || nBytes > UINT32_MAX - 4) return nullptr;
    auto* p = static_cast<uint8_t*>(::operator new[](nBytes + 4, std::nothrow));
    if (!p) return nullptr;
    std::memset(p, 0, nBytes + 4);
    if (!block.Read(p, static_cast<uint32_t>(nBytes))) {
        ::operator delete[](p, std::nothrow);
        return nullptr;
    }
    // The caller owns the block. It goes into an entry of mode 0, whose data FreeEntryData
    // releases with the matching operator delete[].
    return p;
}

// The file name part of a path, after its last separator of either kind.
CString FileNamePart(const CString& str)
{
    const std::u16string& s = str.str();
    // Both separators count, so "a\b/cup.fbx" gives "cup.fbx". A path without one comes back
    // whole, and one that ends in a separator gives an empty name.
    const size_t n = s.find_last_of(u"\\/");
    return CString(n == std::u16string::npos ? s : s.substr(n + 1));
}

} // namespace

CVyr3D_Import::CVyr3D_Import(int32_t nID) : CVyr3DDrawObject(nID)
{
    SetTypeName(u"Object_Plain_Import");
    SetName(u"インポートオブジェクト");
}

CVyr3D_Import::~CVyr3D_Import()
{
    FreeEntries();
    // Only this object's own loads are given back: a model another object
    // still uses stays in the pool.
    if (m_pPool)
        for (const PoolUse& use : m_poolUses) m_pPool->ReleaseUse(use.strPath.GetString(), use.nToken);
    m_poolUses.clear();
}

void CVyr3D_Import::FreeEntryData(TextureEntry& e)
{
    // Mode 0 holds a copy made here and mode 2 memory handed over by the caller; both are released
    // here. Mode 1 only borrows the pointer. Memory given with mode 2 must therefore come from
    // operator new[], and for frame pointers so must the array and each image in it.
    const bool bOwned = (e.nMode == 0 || e.nMode == 2) && e.pData;
    if (bOwned) {
        if (e.info.nDataKind == kTexKindFramePointers) {
            void** ppImages = static_cast<void**>(e.pData);
            // The count is taken from the entry's own header, so an entry must be freed before its
            // info is overwritten. SetTextureEntry and FreeEntries keep that order.
            for (int32_t i = 0; i < e.info.nCount; ++i) ::operator delete[](ppImages[i], std::nothrow);
            delete[] ppImages;
        } else {
            ::operator delete[](e.pData, std::nothrow);
        }
    }
    e.pData = nullptr;
}

void CVyr3D_Import::FreeEntries()
{
    for (TextureEntry& e : m_entries) FreeEntryData(e);
    m_entries.clear();
}

// Adds the texture with this number or replaces the one that has it, and returns 1, or 0 when the
// info is null or memory or size fails. On a later failure the entry stays in the list without
// data, a state that WriteOwnData stores as holding none.
int CVyr3D_Import::SetTextureEntry(int32_t nNumber, const TextureSourceInfo* pInfo, const void* pData,
                                   int32_t nMode)
{
    if (!pInfo) return 0;
    std::lock_guard lock(m_textureLock);
    TextureEntry* pEntry = nullptr;
    // The search runs on to the end, so if a scene file brought the same number twice, the last
    // such entry is the one replaced.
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
        // The pointer is taken only after emplace_back, because growing the vector may move its
        // elements.
        pEntry = &m_entries.back();
    }
    const uint64_t nBytes = TextureSourceLength(*pInfo, pData);
    void* pKept = nullptr;
    if (nMode == 1 || nMode == 2) {
        pKept = const_cast<void*>(pData);
    } else if (nMode == 0 && pData) {
        const int32_t nKind = pInfo->nDataKind;
        if (nKind == kTexKindFramePointers) {
            // A negative count is taken as no images. The array still gets one slot, and its slots
            // start as null.
            const int32_t nCount = std::max(pInfo->nCount, 0);
            const uint64_t nImage = pInfo->FrameBytes();
            void** ppImages = new (std::nothrow) void*[nCount > 0 ? nCount : 1]();
            if (!ppImages) return 0;
            const void* const* ppSource = static_cast<const void* const*>(pData);
            for (int32_t i = 0; i < nCount; ++i) {
                // An image at or over kTexBytesLimit takes the same failure path as a failed
                // allocation. An empty image gets one byte, so that null can only mean failure.
                ppImages[i] = nImage < kTexBytesLimit ? ::operator new[](nImage ? nImage : 1, std::nothrow) : nullptr;
                if (!ppImages[i]) {
                    // Images 0 to i - 1 are the ones made so far; they go first, then the array
                    // that lists them.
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
            // A name's byte size counts two units past its terminator that
            // the caller's string does not hold: only the name is copied.
            const bool bName = nKind == kTexKindFile || nKind == kTexKindPattern;
            std::memcpy(p, pData, bName && nBytes >= 2 ? nBytes - 2 : nBytes);
            pKept = p;
        }
    }
    // The entry is filled in only after every copy has succeeded, so its header never describes
    // data that was not made.
    pEntry->nNumber = nNumber;
    pEntry->info = *pInfo;
    pEntry->pData = pKept;
    pEntry->nMode = nMode;
    const int32_t nKind = pInfo->nDataKind;
    // For the kinds that hold names, nWidth carries the length of the name data in bytes, clamped
    // to the int32 range. It must not be read as a width in pixels there.
    if (nKind == kTexKindFile || nKind == kTexKindPattern || nKind == kTexKindFileList)
        pEntry->info.nWidth = static_cast<int32_t>(std::min<uint64_t>(nBytes, INT32_MAX));
    return 1;
}

// Builds m_states from m_entries in two passes: GL names for images held in memory, then streams
// for the kinds that have them. It needs the GL context current. The result is 0 when an image has
// a depth other than 24 or 32 bits.
int CVyr3D_Import::PrepareTextures(int64_t nBudget)
{
    int nResult = 1;
    m_states.clear();
    // An entry that is skipped below still has its state, because the other methods pair the two
    // lists by index.
    m_states.resize(m_entries.size());
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const TextureEntry& e = m_entries[i];
        TextureState& s = m_states[i];
        if (e.info.nCount <= 0) continue;
        if (!e.pData) break;
        s.nLoop = e.info.nLoopCount;
        s.bPrepared = true;
        const int32_t nKind = e.info.nDataKind;
        if (nKind == kTexKindPattern) {
            // 100 stands for no file found. Numbers 0 to 99 are tried in order and the first one
            // present wins: if the series starts at file 3, nFirstNumber becomes 3.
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
        // A single-texture entry shares one name, which GetTextureId refills as the frame changes.
        // Otherwise each image has a name of its own.
        const int nImages = e.info.SingleTexture() ? 1 : e.info.nCount;
        s.names.assign(static_cast<size_t>(nImages), 0u);
        const uint64_t nImageBytes = e.info.FrameBytes();
        for (int k = 0; k < nImages; ++k) {
            const uint64_t nOffset = nImageBytes * static_cast<uint64_t>(k);
            // The budget is in bytes, counts within one entry, and 0 means no limit. An image is
            // made when it starts at or before the budget: with images of 1 MiB and a budget of 2
            // MiB, images 0, 1 and 2 are made. The name of a skipped image stays 0.
            if (nBudget != 0 && nOffset > static_cast<uint64_t>(nBudget)) continue;
            // kTexKindFrames keeps its images end to end in one block; the other two kinds keep an
            // array of pointers to them.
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
                // Alignment 1 tells GL that rows follow each other without padding: a row of 5
                // pixels is 15 bytes, where an alignment of 4 would step 16 and slant the picture.
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                TexImage2DFit(GL_TEXTURE_2D, 0, GL_RGB, e.info.nWidth, e.info.nHeight, 0, GL_BGR, GL_UNSIGNED_BYTE,
                              pImage);
            } else {
                nResult = 0;
            }
            // A polygon of one vertex draws nothing but uses the bound texture once. Drivers may
            // put off an upload until the first use, and this brings that use forward to the
            // build.
            glBegin(GL_POLYGON);
            glVertex3f(0.0f, 0.0f, 0.0f);
            glEnd();
        }
    }
    // Streams for the kinds that have them, started and run once.
    for (size_t i = 0; i < m_states.size(); ++i) {
        TextureState& s = m_states[i];
        const int32_t nKind = m_entries[i].info.nDataKind;
        if (!s.bPrepared || nKind == kTexKindFile || nKind < 0 || nKind > kTexKindCallerFrames) continue;
        s.pStream = std::make_unique<CStreamingTextureBuffer>();
        s.time = TextureChannelTime {};
        s.time.nLoopOverride = s.nLoop;
        s.time.nFirstNumber = s.nFirstNumber;
        // The states are complete by now and the vector no longer grows, so the pointers that the
        // request takes into it stay valid.
        StreamRequest request = RequestFor(i);
        // A file series is sized by its first file: its one texture is
        // made at that size, on this thread's context.
        StartStreamSetTexture_Helper(&request, 0);
        RunStreamSetTexture_Helper(&request, 1);
    }
    return nResult;
}

// Packs what the stream helpers need for one entry, after copying the entry's frame counter into
// its channel time. The request owns nothing: it points into m_states and m_entries and must not
// be kept once either list changes.
StreamRequest CVyr3D_Import::RequestFor(size_t nEntry)
{
    TextureState& s = m_states[nEntry];
    s.time.nTime = s.nFrame;
    return StreamRequest {nullptr, s.pStream.get(), &m_entries[nEntry].info, m_entries[nEntry].pData, &s.time,
                          &m_textureLock, 0, 0, 1.0f, 0, GetErrorRecoder(), this};
}

int CVyr3D_Import::StreamTextures(int bFar)
{
    if (!m_pModel) return 1;
    int nResult = 1;
    for (size_t i = 0; i < m_states.size() && i < m_entries.size(); ++i) {
        if (m_entries[i].info.nCount <= 0 || !m_states[i].pStream) continue;
        StreamRequest request = RequestFor(i);
        nResult = RunStreamSetTexture_Helper(&request, bFar);
    }
    // The bitwise & evaluates both sides, so the model's own streams run even when the last
    // entry's stream returned 0.
    return nResult & m_pModel->RunStreamSetTexture();
}

// One override per entry in entry order: its number, the GL name for the current frame, and 1 for
// 32-bit images, the ones uploaded with alpha. An entry with nothing to show gives name 0.
// GetTextureId may upload pixels and changes the texture binding, so this needs the GL context.
std::vector<FBX_TEXTURE_OVERRIDE> CVyr3D_Import::BuildOverrides()
{
    std::vector<FBX_TEXTURE_OVERRIDE> overrides;
    overrides.reserve(m_entries.size());
    for (size_t i = 0; i < m_entries.size(); ++i)
        overrides.push_back({m_entries[i].nNumber, GetTextureId(static_cast<int>(i)),
                             m_entries[i].info.nBits == 32 ? 1 : 0});
    return overrides;
}

// Returns a model that the pool owns, or null. Each success adds a use with its token to
// m_poolUses, and the destructor gives back exactly those, so the pointer stays backed by a use
// for this object's lifetime. Callers that only try out a path pass false to leave the error list
// alone.
CImportData* CVyr3D_Import::LoadFromPool(const CString& strPath, bool bRecordError)
{
    if (!m_pPool) return nullptr;
    if (!m_pPool->Load(strPath.GetString())) {
        CErrorRecoder* pErrors = bRecordError ? GetErrorRecoder() : nullptr;
        if (pErrors) pErrors->SetReadError(u"CVyr3D_Import::MakeMesh", strPath.GetString(), errno, this);
        return nullptr;
    }
    m_poolUses.push_back({strPath, m_pPool->AddUse(strPath.GetString())});
    return m_pPool->Find(strPath.GetString());
}

int CVyr3D_Import::MakeMesh(HDC hDC, int nMode, MakeMeshContext* pContext)
{
    RecordGlError();
    int64_t nBudget = 0;
    if (pContext) nBudget = pContext->nTextureBudget;
    // Neither a missing model nor one that fails to build sets this to 0: such an object is made
    // without a model, and the methods that need one test m_pModel.
    int nResult = 1;
    if (!IsMeshMade()) {
        CVyr3DScene* pRoot = SceneRootOf(this);
        // Outside a scene the pool found earlier is kept. With no pool at all, each load below
        // gives null.
        if (pRoot) m_pPool = static_cast<CColladaPool*>(pRoot->GetImportPool());
        m_pModel = nullptr;
        const auto load = [this](const CString& strPath) { return LoadFromPool(strPath, true); };
        // The main path is used alone when its file exists, even if the load then fails. Only when
        // the file is absent are the second path and then the copy beside the scene file tried.
        if (ModelFileExists(mFilePath)) {
            m_pModel = load(mFilePath);
        } else {
            m_pModel = load(mSecondPath);
            if (!m_pModel) m_pModel = load(mLocalPath);
        }
        if (m_pModel) {
            // The states must exist before the overrides are built: until then GetTextureId
            // answers 0 for every index.
            PrepareTextures(nBudget);
            const std::vector<FBX_TEXTURE_OVERRIDE> overrides = BuildOverrides();
            if (!m_pModel->MakeMesh(hDC, 0, mTransRevision, overrides.data(), static_cast<int>(overrides.size()))) {
                // A model that cannot be built is left out of the picture;
                // the layer's other objects are still made and drawn.
                CString strLine;
                strLine.Format(u"##ERROR##  CVyr3D_Import::MakeMesh: model \"%s\" could not be built; it is not drawn",
                               m_pModel->GetFullPath().GetString());
                Lm3dLogFailure(strLine.GetString());
                m_pModel = nullptr;
            }
        }
        if (m_pModel) {
            glMatrixMode(GL_MODELVIEW);
            // The model is posed at time 0 under the identity matrix, so that no camera or parent
            // transform gets into the box measured next.
            glLoadIdentity();
            m_pModel->UpdateFrame(0, 0.0f, mSizeAdjust, mTransSort);
            for (int a = 0; a < 3; ++a) {
                m_boxMin[a] = kInf;
                m_boxMax[a] = -kInf;
            }
            // The box starts inside out and the model widens it. The negated test below catches an
            // axis left that way and one that holds a NaN, since a comparison with NaN is false.
            m_pModel->GetBoundingBox(m_boxMin, m_boxMax, 1);
            // A model without geometry has an empty box: a point at the origin.
            for (int a = 0; a < 3; ++a)
                if (!(m_boxMin[a] <= m_boxMax[a])) m_boxMin[a] = m_boxMax[a] = 0.0f;
            // The extent is what must fit on each axis. For a box from -1 to 3 the plain and
            // centred fits take its length, 4. The symmetric fit takes twice the larger distance
            // from the origin, 6, so the model fits while its origin stays in place. Other modes
            // use 1.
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
            // One scale serves all axes, so proportions are kept: the smallest of wanted size
            // times unit over extent, counting only axes with a positive wanted size. Wanted sizes
            // 2, 1 and 0 on extents 4, 1 and 5 give 0.5 and 1 units, hence 0.5. A flat axis
            // divides to infinity and loses to any finite one. With no positive size the scale is
            // 1.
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
    // With & rather than && the base class builds its part whatever nResult holds.
    return nResult & CVyr3DDrawObject::MakeMesh(hDC, nMode, pContext);
}

// Releases the GL side only: the model's mesh, the texture names and the streams. The entries and
// pool uses stay, so MakeMesh can build everything again. The context that made the names must be
// current.
int CVyr3D_Import::DestroyMesh()
{
    Lm3dTraceBoard().Printf(u"start CVyr3D_Import::DestroyMesh Name:%s, ID:%d", GetName(), GetID());
    RecordGlError();
    int nModel = 1;
    if (IsMeshMade()) {
        if (m_pModel) nModel = m_pModel->DestroyMesh();
        glBindTexture(GL_TEXTURE_2D, 0);
        std::lock_guard lock(m_textureLock);
        for (TextureState& s : m_states) {
            // Name 0 marks an image that was never made, for instance one beyond the budget.
            for (unsigned int& n : s.names)
                if (n) glDeleteTextures(1, &n);
            if (s.pStream) s.pStream->Reset();
        }
        // With the list empty, GetTextureId answers 0 and StreamTextures finds no stream of this
        // object to run.
        m_states.clear();
    }
    RecordGlError();
    std::this_thread::yield();
    const int nBase = CVyr3DDrawObject::DestroyMesh();
    Lm3dTraceBoard().Printf(u"end CVyr3D_Import::DestroyMesh Name:%s, ID:%d", GetName(), GetID());
    return nBase & nModel;
}

// Gives the GL name that shows an entry at its current frame, or 0 for none. It may stream, upload
// and leave another texture bound, so callers must not count on the binding they had before.
unsigned int CVyr3D_Import::GetTextureId(int nIndex)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_states.size() ||
        static_cast<size_t>(nIndex) >= m_entries.size())
        return 0;
    const TextureEntry& e = m_entries[nIndex];
    TextureState& s = m_states[nIndex];
    const int f = e.info.SelectFrame(s.nFrame, s.nLoop, 0, 1.0f, 0);
    if ((e.info.nDataKind == kTexKindPattern || e.info.nDataKind == kTexKindFileList) && s.pStream) {
        // A frame that is not ready yet gets one more chance: the streams run once on this thread
        // and the bind is tried again. A second miss gives 0 instead of waiting.
        for (int nTry = 0; nTry < 2; ++nTry) {
            if (CStreamingTextureBuffer::BindFrame(s.pStream.get(), &m_textureLock, f, s.nFrame, 0)) {
                GLint nBound = 0;
                // BindFrame tells only whether it bound something, so the name is read back from
                // the GL binding.
                glGetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
                return static_cast<unsigned int>(nBound);
            }
            if (nTry == 0) StreamTextures(0);
        }
        return 0;
    }
    if (!HeldInMemory(e.info.nDataKind) || s.names.empty()) return 0;
    // Here the frame number selects the name. A frame outside the list gives 0, as does an image
    // that the budget left out.
    if (!e.info.SingleTexture()) return f >= 0 && static_cast<size_t>(f) < s.names.size() ? s.names[f] : 0;
    glBindTexture(GL_TEXTURE_2D, s.names[0]);
    const GLint nFilter = e.info.nNearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nFilter);
    // The shared texture is filled again only when the frame differs from the last one filled; a
    // SingleTexture value of 2 refills it on every call. With FrameBytes of 16,384, frame 3 of a
    // kTexKindFrames block starts at byte 49,152.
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

// Puts the time, cut to a whole frame (12.9 gives 12), into the counter of each entry that has
// images. Both time setters call it before the base class, and GetTextureId reads the counter at
// the next draw.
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
    // The texture counters move only in play state 1; the base class call below runs in any state.
    if (m_nPlayState == 1) {
        CVyr3DScene* pRoot = SceneRootOf(this);
        const bool bEven = pRoot && pRoot->GetFrameMode() == 0;
        for (size_t i = 0; i < m_states.size() && i < m_entries.size(); ++i) {
            int32_t& n = m_states[i].nFrame;
            n += nCount;
            // In frame mode 0 a counter of a file entry is brought down to an even frame: 7
            // becomes 6, while 6 stays.
            if (m_entries[i].info.nDataKind == kTexKindFile && bEven) n = n / 2 * 2;
        }
    }
    CVyr3DDrawObject::AdvanceFrames(bRecurse, nCount, bClamp, nParameter);
}

int CVyr3D_Import::SetTakeFrame(int32_t nKey, int32_t nFrame)
{
    (void)nKey;
    // All entries with images take the same frame. The key matters only to the base class.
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
    // An entry loops when it has at least two images and a loop count below 1. Children are asked
    // only when bRecurse is set.
    for (const TextureEntry& e : m_entries)
        if (e.info.nCount >= 2 && e.info.nLoopCount < 1) return 1;
    if (bRecurse)
        for (CVyr3DObject* pChild : m_children)
            if (pChild->IsLooping(bRecurse)) return 1;
    return 0;
}

int32_t CVyr3D_Import::GetLastKeyTime(int bRecurse, int nIgnored, int bToGlobal)
{
    int32_t n = CVyr3DDrawObject::GetLastKeyTime(bRecurse, nIgnored, bToGlobal);
    if (m_pModel) {
        // The model's length is already in frames of 1/60 s.
        const double fFrames = static_cast<double>(m_pModel->GetFrameLength());
        // The length is clamped before the cast, since converting a double beyond the int32 range
        // is undefined. The larger of the base class's time and the model's length wins.
        if (fFrames > n) n = fFrames < INT32_MAX ? static_cast<int32_t>(fFrames) : INT32_MAX;
    }
    return n;
}

// A model with both kinds of parts answers 1 here and in HasOpaque; without a model both answer 0.
int CVyr3D_Import::IsTranslucent() { return m_pModel && m_pModel->GetTransparentCount() > 0 ? 1 : 0; }
int CVyr3D_Import::HasOpaque() { return m_pModel && m_pModel->GetOpaqueCount() > 0 ? 1 : 0; }

float CVyr3D_Import::ModeScale() const
{
    if (mSizeAdjust == kImportHdPixels) return kLm3dImportUnit;
    // The test relies on the fit modes lying next to each other in the enum. One element is
    // enough, because MakeMesh gives all three axes the same fit scale.
    if (mSizeAdjust >= kImportFit && mSizeAdjust <= kImportFitSymmetric) return m_fitScale[0];
    return 1.0f;
}

// Poses the model at the object's time under the modelview matrix the caller has loaded. It needs
// a model, and it leaves the matrix stack as it found it.
void CVyr3D_Import::FitTransform()
{
    glPushMatrix();
    const float s = ModeScale();
    glScalef(s, s, s);
    // GL applies the last call first, so the box centre is moved to the origin before the scaling:
    // a box from 2 to 6 moves by -4. After the scaling the shift would have to be scaled as well.
    if (mSizeAdjust == kImportFitCentred)
        glTranslatef(-(m_boxMin[0] + m_boxMax[0]) / 2, -(m_boxMin[1] + m_boxMax[1]) / 2,
                     -(m_boxMin[2] + m_boxMax[2]) / 2);
    m_pModel->UpdateFrame(0, GetTime(), mSizeAdjust, mTransSort);
    glPopMatrix();
}

bool CVyr3D_Import::Drawable()
{
    // The walk starts at the object itself, so one hidden or disabled ancestor hides it too.
    // Ancestors that are no CVyr3DObject are passed over.
    for (CEditorObject* p = this; p; p = p->GetParent()) {
        auto* p3D = dynamic_cast<CVyr3DObject*>(p);
        if (p3D && (!p3D->IsEnable() || !p3D->IsVisible())) return false;
    }
    return true;
}

int CVyr3D_Import::Draw(int nPass, DrawContext* pContext)
{
    if (!m_pModel || !Drawable()) return 0;
    // The highlight pass: an imported model shows no highlight of its own.
    if (pContext && (pContext->nPassFlags & 3) == 3) return 1;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // m_worldMatrix comes from CaptureModelView, which must have run for this frame. UpdateFrame
    // takes the matrix in, so the draws below start from identity; left loaded, it would apply
    // twice.
    glLoadMatrixf(m_worldMatrix);
    FitTransform();
    glPopMatrix();
    if (nPass != 0 && pContext && (pContext->nRenderMode == 0 || pContext->nRenderMode == 3) &&
        m_pModel->GetTransparentCount() > 0) {
        // For a model with transparent parts the pass is drawn first with colour writes off and
        // then again in colour. The first round leaves the picture's colours untouched.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glPushMatrix();
        glLoadIdentity();
        glScalef(m_scale[0], m_scale[1], m_scale[2]);
        const FBX_DRAW_PARAM depth {mSizeAdjust, mEnableImportLight, mMapEnvMode, 1, 0, 0, nullptr};
        m_pModel->Draw(nPass, &depth);
        glPopMatrix();
        // The mask goes back to the context's values, not to all on, so a caller that draws only
        // some colour channels keeps its choice.
        glColorMask(pContext->anColorMask[0], pContext->anColorMask[1], pContext->anColorMask[2],
                    pContext->anColorMask[3]);
    }
    // Built anew for each draw, so the names follow the frame counters. The vector must outlive
    // the Draw call below, because param only points into it.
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

void CVyr3D_Import::CaptureModelView(ArTrackingTable* pTable)
{
    glPushMatrix();
    // The offset comes before the object's own transform and so acts after it, in the parent's
    // space: neither the object's rotation nor its scale changes it.
    glTranslatef(m_offset[0], m_offset[1], m_offset[2]);
    ApplyTransform(1, 1, 1);
    glGetFloatv(GL_MODELVIEW_MATRIX, m_worldMatrix);
    // The children run before the pop and so inherit this object's offset and transform.
    for (CVyr3DObject* pChild : m_children) pChild->CaptureModelView(pTable);
    glPopMatrix();
}

void CVyr3D_Import::DrawForSelection()
{
    for (CVyr3DObject* pChild : m_children) pChild->DrawForSelection();
    if (!m_pModel) return;
    // Set after the children, which load names of their own; earlier, hits on this model could be
    // counted under a child's ID. glLoadName replaces the top of the name stack, so the caller
    // must have pushed an entry.
    glLoadName(static_cast<GLuint>(GetID()));
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(m_worldMatrix);
    FitTransform();
    // As in Draw, the pose has already taken in the world matrix, so the geometry is drawn from
    // identity.
    glLoadIdentity();
    glScalef(m_scale[0], m_scale[1], m_scale[2]);
    const FBX_DRAW_PARAM param {mSizeAdjust, 0, 0, 0, 0, 0, nullptr};
    m_pModel->DrawPick(&param);
    glPopMatrix();
}

// Moves the current matrix to the centre of the model's box, scaled by fSize, for the three handle
// methods. It multiplies onto the caller's matrix and restores nothing, so each caller wraps it in
// a push and pop; texturing stays off afterwards.
void CVyr3D_Import::PlaceHandle(float fSize)
{
    glDisable(GL_TEXTURE_2D);
    if (m_p3DParent) glMultMatrixf(m_p3DParent->GetWorldMatrixPtr());
    glTranslatef(m_offset[0], m_offset[1], m_offset[2]);
    ApplyTransform(1, 0, 0);
    const float u = kLm3dImportUnit;
    glTranslatef((m_boxMin[0] + m_boxMax[0]) / 2 * u, (m_boxMin[1] + m_boxMax[1]) / 2 * u,
                 (m_boxMin[2] + m_boxMax[2]) / 2 * u);
    glScalef(u * m_scale[0] * fSize, u * m_scale[1] * fSize, u * m_scale[2] * fSize);
}

void CVyr3D_Import::DrawMoveHandle(int nState, float fSize)
{
    glPushMatrix();
    PlaceHandle(fSize);
    DrawMoveHandleShape(nState);
    glPopMatrix();
}

void CVyr3D_Import::DrawRotateHandle(int nState, float fSize)
{
    glPushMatrix();
    PlaceHandle(fSize);
    DrawRotateHandleShape(nState);
    glPopMatrix();
}

void CVyr3D_Import::DrawScaleHandle(int nState, float fSize)
{
    glPushMatrix();
    PlaceHandle(fSize);
    DrawScaleHandleShape(nState);
    glPopMatrix();
}

void CVyr3D_Import::GetBounds(float* pMin3, float* pMax3, int bFlag, int bIsGroup, int bEnableCenter)
{
    if (pMin3 && pMax3) {
        for (int a = 0; a < 3; ++a) {
            // The division brings the size back to the units of the HD fields. A box from 2 to 6
            // with a fit scale of half a unit and m_scale 1 gives s = 0.5 and a half size of 1, so
            // the bounds grow to at least -1 to 1, centred on zero wherever the box lies.
            const float s = ModeScale() * m_scale[a] / kLm3dImportUnit;
            const float fHalf = s * (m_boxMax[a] - m_boxMin[a]) / 2;
            // An infinite scale or box gives infinity or NaN here; that axis is left out so the
            // bounds gathered so far stay usable.
            if (!std::isfinite(fHalf)) continue;
            pMin3[a] = std::min(pMin3[a], -fHalf);
            pMax3[a] = std::max(pMax3[a], fHalf);
        }
    }
    CVyr3DDrawObject::GetBounds(pMin3, pMax3, bFlag, bIsGroup, bEnableCenter);
}

// ---- the scene file ----

int CVyr3D_Import::WriteOwnData(CChunkCtrl* pStream)
{
    CVyr3DDrawObject::WriteOwnData(pStream);
    // From here the order and widths are the file format, and ReadOwnData reads the same sequence.
    // A new field belongs at the end, after mExtraValue, where a reader can miss it without losing
    // its place. mLocalPath is not stored, since reading derives it again.
    const uint64_t nBlock = BeginOwnData(pStream);
    WritePath(pStream, mFilePath);
    pStream->Write(&mSizeAdjust, 4);
    pStream->Write(mAdjustPosition_HD, 12);
    pStream->Write(mAdjustSize_HD, 12);
    WritePath(pStream, mSecondPath);
    pStream->Write(&mTransRevision, 4);
    pStream->Write(&mEnableImportLight, 4);
    pStream->Write(&mTransSort, 4);
    pStream->Write(&mMapEnvMode, 4);
    const int32_t nRecordBytes = kRecordBytes;
    // The record size travels with the data, so ReadEntry can step over a record longer or shorter
    // than its own.
    pStream->Write(&nRecordBytes, 4);
    std::lock_guard lock(m_textureLock);
    const int32_t nCount = static_cast<int32_t>(m_entries.size());
    pStream->Write(&nCount, 4);
    for (const TextureEntry& e : m_entries) {
        pStream->Write(&e.nNumber, 4);
        // A copy, so that marking the record as empty changes the file and not the live entry.
        TextureSourceInfo info = e.info;
        const uint64_t nLength = TextureRecordLength(info);
        // A header that promises data the entry does not hold is stored as
        // holding none, so that the block stays readable.
        if (nLength && !e.pData) SetTexNoData(info, 1);
        pStream->Write(static_cast<const VYR3D_TEXTURE_HEADER*>(&info), kRecordBytes);
        if (info.NoData() || !nLength) continue;
        if (info.nDataKind == kTexKindFramePointers) {
            const uint64_t nImage = info.FrameBytes();
            const auto* const* ppImages = static_cast<const uint8_t* const*>(e.pData);
            for (int32_t i = 0; i < info.nCount; ++i) {
                // The header has promised nCount images, so a missing one is written as zeros of
                // the same length; leaving it out would shift everything after it.
                if (ppImages[i]) WriteAll(pStream, ppImages[i], nImage);
                else WriteZeros(pStream, nImage);
            }
        } else if (info.nDataKind == kTexKindCallerFrames) {
            // Pointers into the caller's memory mean nothing in a file.
            WriteZeros(pStream, nLength);
        } else {
            WriteAll(pStream, e.pData, nLength);
        }
    }
    pStream->Write(&mExtraValue, 4);
    EndOwnData(pStream, nBlock);
    return 1;
}

bool CVyr3D_Import::ReadEntry(COwnDataBlock& block, int32_t nRecordBytes, TextureEntry& e)
{
    e = TextureEntry {};
    // Mode 0 makes the entry own what is read below, so FreeEntryData releases it.
    e.nMode = 0;
    if (block.Left() >= 4 && !block.Read(e.nNumber)) return false;
    if (nRecordBytes >= 0 && static_cast<uint64_t>(nRecordBytes) <= block.Left()) {
        // A stored record 8 bytes longer than kRecordBytes is read for the known part and its last
        // 8 bytes are skipped. From a shorter one only the stored bytes are read, and the
        // remaining fields keep their defaults.
        const uint32_t nKeep = static_cast<uint32_t>(std::min<int32_t>(nRecordBytes, kRecordBytes));
        if (!block.Read(static_cast<VYR3D_TEXTURE_HEADER*>(&e.info), nKeep) || !block.Skip(nRecordBytes - nKeep))
            return false;
    }
    const uint64_t nLength = TextureRecordLength(e.info);
    if (!nLength || e.info.NoData()) return true;
    // Every size is checked against the block before anything is made.
    if (nLength > block.Left()) return false;
    switch (e.info.nDataKind) {
    case kTexKindFramePointers: {
        const int32_t nCount = e.info.nCount;
        const uint64_t nImage = e.info.FrameBytes();
        auto** ppImages = new (std::nothrow) uint8_t*[nCount > 0 ? nCount : 1]();
        if (!ppImages) return false;
        for (int32_t i = 0; i < nCount; ++i) {
            ppImages[i] = ReadData(block, nImage);
            if (!ppImages[i]) {
                // The images read so far are freed here, as the entry does not own them yet: its
                // pData is still null on each failing return.
                for (int32_t k = 0; k < i; ++k) ::operator delete[](ppImages[k], std::nothrow);
                delete[] ppImages;
                return false;
            }
        }
        e.pData = ppImages;
        return true;
    }
    case kTexKindCallerFrames:
        // The stored list names memory of the process that wrote it.
        return block.Skip(nLength);
    case kTexKindFileList: {
        auto* p = ReadData(block, nLength);
        if (!p) return false;
        // Each name ends inside its field.
        auto* pNames = reinterpret_cast<char16_t*>(p);
        // The last unit of each whole field is set to zero: field 1 ends at index kTexNameUnits -
        // 1, field 2 at 2 * kTexNameUnits - 1. A partial field at the end is closed by the zero
        // bytes ReadData adds.
        for (uint64_t n = 1; n * kTexNameUnits * 2 <= nLength; ++n) pNames[n * kTexNameUnits - 1] = 0;
        e.pData = p;
        return true;
    }
    case kTexKindFrames:
    case kTexKindFile:
    case kTexKindPattern:
        e.pData = ReadData(block, nLength);
        return e.pData != nullptr;
    default:
        return true;
    }
}

int CVyr3D_Import::ReadOwnData(CChunkCtrl* pStream, uint64_t& nRemaining, int nVersion)
{
    // The pool is fetched already here, so that RebuildFileList can load the model before any
    // MakeMesh.
    if (CVyr3DScene* pRoot = SceneRootOf(this)) m_pPool = static_cast<CColladaPool*>(pRoot->GetImportPool());
    if (!CVyr3DDrawObject::ReadOwnData(pStream, nRemaining, nVersion)) return 0;
    // The values that hold when the scene has no block of this object's own or one that ends
    // before these fields.
    for (int a = 0; a < 3; ++a) {
        mAdjustPosition_HD[a] = 0.0f;
        mAdjustSize_HD[a] = 1.0f;
    }
    // FreeEntries takes no lock itself, so the lock must be held before it and through the whole
    // refill.
    std::lock_guard lock(m_textureLock);
    FreeEntries();
    bool bOk = true;
    if (nVersion >= 4 && nRemaining >= 4) {
        COwnDataBlock block(pStream, nRemaining, nVersion);
        bOk = !block.Failed();
        // A block that ends early is not an error: a field that no longer fits keeps its value. A
        // read that fails clears bOk, and after that both helpers do nothing.
        const auto path = [&](CString& str) {
            if (bOk && block.Left() >= kPathUnits * 2) bOk = ReadPath(block, str);
        };
        // Arrays bind by reference, so sizeof covers all three floats and they are read together
        // or not at all.
        const auto value = [&](auto& v) {
            if (bOk && block.Left() >= sizeof v) bOk = block.Read(v);
        };
        path(mFilePath);
        value(mSizeAdjust);
        value(mAdjustPosition_HD);
        value(mAdjustSize_HD);
        path(mSecondPath);
        value(mTransRevision);
        value(mEnableImportLight);
        value(mTransSort);
        value(mMapEnvMode);
        int32_t nRecordBytes = kRecordBytes;
        if (bOk && block.Left() >= 4) block.Read(nRecordBytes);
        int32_t nCount = 0;
        value(nCount);
        if (bOk && nCount != 0) {
            // Every stored entry holds its number and record: a count the
            // block cannot hold is a short block, found before allocating.
            const uint64_t nEntryBytes = 4 + static_cast<uint64_t>(std::max(nRecordBytes, 0));
            // With records of 76 bytes an entry takes at least 80, so a count of 1,000 needs
            // 80,000 bytes left. Both factors come from 32-bit values, so the 64-bit product
            // cannot overflow.
            if (nCount < 0 || static_cast<uint64_t>(nCount) * nEntryBytes > block.Left()) bOk = false;
        }
        if (bOk && nCount > 0) {
            try {
                m_entries.resize(static_cast<size_t>(nCount));
            } catch (const std::bad_alloc&) {
                bOk = false;
            }
            for (size_t i = 0; bOk && i < m_entries.size(); ++i) {
                bOk = ReadEntry(block, nRecordBytes, m_entries[i]);
                // The entries read before the failure stay; the failed one and those behind it are
                // dropped. They hold no data, so nothing leaks.
                if (!bOk) m_entries.resize(i);
            }
        }
        if (bOk) {
            // Cleared first, so that a block without this last field gives 0 and not the value
            // from an earlier read.
            mExtraValue = 0;
            value(mExtraValue);
        }
        // Runs after a failed read as well, so nRemaining is brought up to date either way.
        block.Finish(nRemaining);
    }
    if (pStream && pStream->m_pFile) {
        const std::u16string strScene = pStream->m_pFile->GetFilePath().str();
        const size_t n = strScene.find_last_of(u"\\/");
        if (n != std::u16string::npos && !mFilePath.IsEmpty()) {
            // The model is also looked for beside the scene file: a scene at "D:\show\news.scn"
            // whose model path is "E:\models\cup.fbx" gives "D:\show\cup.fbx". MakeMesh tries this
            // last, and it fills the second path when that is empty.
            mLocalPath = CString(strScene.substr(0, n + 1)) + FileNamePart(mFilePath);
            if (mSecondPath.IsEmpty()) mSecondPath = mLocalPath;
        }
    }
    return bOk ? 1 : 0;
}

void CVyr3D_Import::RebuildFileList()
{
    CVyr3DDrawObject::RebuildFileList();
    AddFile(mFilePath.GetString());
    char16_t szName[kTexNameUnits];
    {
        // The lock covers only the walk over the entries and is released before the model loads
        // below, which may take long.
        std::lock_guard lock(m_textureLock);
        for (const TextureEntry& e : m_entries) {
            if (!e.pData) continue;
            switch (e.info.nDataKind) {
            case kTexKindFile:
            case kTexKindFileList:
                // At least one name is asked for even when the count is 0 or less, and a failing
                // GetFileName ends the list. A kTexKindFile entry adds its one name once, however
                // many frames it has.
                for (int32_t n = 0; n < std::max(e.info.nCount, 1) && e.info.GetFileName(e.pData, n, szName); ++n) {
                    AddFile(szName);
                    if (e.info.nDataKind == kTexKindFile) break;
                }
                break;
            case kTexKindPattern:
                // The count comes from the file: at most as many names as a
                // series can have.
                for (int32_t n = 0; n < std::min(e.info.nCount, 65536); ++n)
                    if (FormatNumberedName(static_cast<const char16_t*>(e.pData), n, szName)) AddFile(szName);
                break;
            default:
                break;
            }
        }
    }
    CImportData* pModel = m_pModel;
    if (!pModel) {
        // Before MakeMesh there is no model yet, so one is loaded just for its texture names.
        // m_pModel stays null, but the pool use is kept until the destructor. Errors are not
        // recorded here.
        if (ModelFileExists(mFilePath)) pModel = LoadFromPool(mFilePath, false);
        if (!pModel) pModel = LoadFromPool(mSecondPath, false);
        if (!pModel) pModel = LoadFromPool(mLocalPath, false);
    }
    if (!pModel) return;
    // The model ends the list by returning false; the limit bounds the loop if it never does. The
    // buffer is emptied each time, so no earlier name can be left in it.
    for (int n = 0; n < 65536; ++n) {
        szName[0] = 0;
        if (!pModel->GetTextureFileName(n, szName)) break;
        AddFile(szName);
    }
}

void CVyr3D_Import::DumpOwnInfo(CString& strOut, const CString& strIndent)
{
    CVyr3DDrawObject::DumpOwnInfo(strOut, strIndent);
    const char16_t* i = strIndent.GetString();
    const auto flag = [](int b) { return b ? u"TRUE" : u"FALSE"; };
    // The dump covers the main path and the placing and drawing settings; the other two paths and
    // the texture entries are not in it. Numbers carry three decimals, so a position of 0.0004
    // shows as 0.000.
    strOut.AppendFormat(u"%smFilePath:%s\n%smSizeAdjust:%d\n", i, mFilePath.GetString(), i, mSizeAdjust);
    strOut.AppendFormat(u"%smAdjustPosition_HD x:%.3f, y:%.3f, z:%.3f, \n", i, mAdjustPosition_HD[0],
                        mAdjustPosition_HD[1], mAdjustPosition_HD[2]);
    strOut.AppendFormat(u"%smAdjustSize_HD     x:%.3f, y:%.3f, z:%.3f, \n", i, mAdjustSize_HD[0], mAdjustSize_HD[1],
                        mAdjustSize_HD[2]);
    strOut.AppendFormat(u"%smTransRevision:%s, \n%smEnableImportLight:%s, \n%smTransSort:%s, \n%smMapEnvMode:%d, \n",
                        i, flag(mTransRevision), i, flag(mEnableImportLight), i, flag(mTransSort), i, mMapEnvMode);
}
