// A 3D layer's scene: building it from the layer's objects and anime
// pieces, the per-layer perspective, moving flat objects without a rebuild,
// rendering, saving the scene file and the two pixel filters every texture
// of the scene goes through.
#include "engine/layers/Layer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/primitives/NtscFilter.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/ShellFiles.h"
#include "platform/TempFolder.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "system/base/VyrLog.h"

#include <unistd.h>

namespace {

// The library scales 3840- and 7680-wide canvases itself.
MoniterMode ReduceModeOf(double dBaseWidth)
{
    // The comparison is exact, so a width such as 3841 falls through to mode 0, as do all widths
    // other than these two.
    if (dBaseWidth == 7680) return MoniterMode(2);
    if (dBaseWidth == 3840) return MoniterMode(1);
    return MoniterMode(0);
}

// A null pointer or an object that is not a picture gives 0, because dynamic_cast yields null for
// both. Update3DObject reads that 0 as "no key mask" and so as flat.
int Picture3DKeyMask(CCptDrawObject* p)
{
    auto* pPicture = dynamic_cast<CCptDrawPicture*>(p);
    return pPicture ? pPicture->Get3DKeyMask() : 0;
}

// Null and non-anime entries give 0, which puts them with the front pieces in Create3DScene, since
// those are all the pieces whose mode is not 2.
int AnimeReadMode(CCptDrawObject* p)
{
    auto* pAnime = dynamic_cast<CCptDrawAnime*>(p);
    return pAnime ? pAnime->GetReadMode() : 0;
}

// The capture's field: none for frame 0 or less, else two fields a frame.
int CaptureField(int nFrame) { return nFrame <= 0 ? -1 : 2 * nFrame - 2; }

// Leaves pTarget empty at exactly w by h. A true IsBuffer is treated as "no pixels yet": it leads
// to a new buffer here, and Create3DScene reads the bytes when it is false. A buffer of the right
// size is kept and cleared, so repeated captures at one size do not reallocate.
void PrepareCaptureTarget(CKWFrameBuffer* pTarget, unsigned w, unsigned h)
{
    if (pTarget->IsBuffer() || pTarget->GetWidth() != w || pTarget->GetHeight() != h) {
        pTarget->DeleteFrameBuffer();
        pTarget->CreateFrameBuffer(static_cast<LONG>(w), static_cast<LONG>(h), 1);
    } else {
        pTarget->Clear();
    }
}

// pszFormat must hold exactly one string placeholder, since strArg is the sole value passed to it.
void LayerLog(const char16_t* pszFormat, const CString& strArg)
{
    CString strMsg;
    strMsg.Format(pszFormat, strArg.GetString());
    CVyrLog::AddGlobalLog(0, 0, u"LAYER", strMsg.GetString(), 0);
}

CString FromLocal(const std::string& s) { return CString(kw::Utf8ToUtf16(s).c_str()); }

} // namespace

// ---------------------------------------------------------------- building

void CLayer::Create3DScene(int nMotion, int nTiming, CLumora3DCommon* pScene, CKWFrameBuffer* pBack)
{
    CLumora3DCommon* pCommon = pScene;
    if (!pCommon) return;
    // Cached textures belong to the scene about to be removed; kept any longer, they would be
    // handed to the new scene after the library had freed them.
    ClearAnimeTextureCache();
    pCommon->Remove3DScene();
    pCommon->SetSceneVersion(Get3DSortMode() > 1 ? 1 : 0);
    pCommon->SetMoniterMode(ReduceModeOf(GetBaseWidth()));
    pCommon->MakeNewScene();
    if (pBack && !pBack->IsBuffer())
        pCommon->SetDepuryInputSDITexture(pBack->GetBufferByte(), static_cast<int>(pBack->GetWidth()),
                                          static_cast<int>(pBack->GetHeight()));

    auto& anime = GetAnimeArray();
    int bFront = 0;
    // Pieces are created from the last entry to the first, all on layer 0. Create3DAnime also
    // returns 1 for a null or hidden piece, so bFront means "a front entry exists and did not
    // fail", not "something is drawn there".
    for (int i = static_cast<int>(anime.size()) - 1; i >= 0; --i)
        if (AnimeReadMode(anime[i]) != 2 && Create3DAnime(pScene, i, 0, nMotion, nTiming)) bFront = 1;

    // Every entry takes a layer number, visible or not, so an object keeps
    // its number while others are hidden.
    int nLayer = bFront ? 1 : 0;
    // Update3DPers counts from this number later, so it has to be stored before the loop below
    // advances nLayer.
    m_n3DObjectLayerStart = nLayer;
    auto& objects = GetObjectsArray();
    // With a start of 1 and three objects, objects[2] gets layer 1, objects[1] layer 2 and
    // objects[0] layer 3. If objects[1] is hidden, layer 2 stays unused and objects[0] keeps layer
    // 3.
    for (int i = static_cast<int>(objects.size()) - 1; i >= 0; --i, ++nLayer)
        if (objects[i] && objects[i]->GetVisible()) Create3DTopObject(pScene, objects[i], nLayer, nMotion, nTiming);

    // nLayer is now one past the last object's layer. It is not advanced here, so all pieces with
    // read mode 2 share that single layer.
    for (int i = static_cast<int>(anime.size()) - 1; i >= 0; --i)
        if (AnimeReadMode(anime[i]) == 2) Create3DAnime(pScene, i, nLayer, nMotion, nTiming);

    VYR3D_LIGHT_INFO light = Get3DSceneLightInfo();
    pCommon->SetBaseLight(&light);
    pCommon->SetLayerGroupParallelProjection(-1, 0);
    // Sounds are set for scenes built with motion; the still captures pass 0 and skip this.
    if (nMotion) {
        for (int nTake = 0; nTake <= 98; ++nTake) {
            pCommon->SetSoundPath(nTake, Get3DSoundPath(nTake).GetString());
            pCommon->SetSoundDelay(nTake, Get3DSoundDelay(nTake));
        }
    }
}

// Returns 0 on failure and the new object's id on success, but 1 when the piece is null or hidden
// and nothing was created. A result of 1 is therefore no proof of an object. A bad index throws.
int CLayer::Create3DAnime(CLumora3DCommon* pScene, int nIndex, int nLayer, int nMotion, int nTiming)
{
    auto& anime = GetAnimeArray();
    if (nIndex < 0 || nIndex >= static_cast<int>(anime.size())) throw std::invalid_argument("Create3DAnime: index");
    CCptDrawObject* pObject = anime[nIndex];
    if (!pObject || !pObject->GetVisible()) return 1;
    CLumora3DCommon* pCommon = pScene;
    // Two numberings are in use: Create3DObject takes the id returned here, while the perspective
    // and camera calls below take the plain layer number.
    const int nLayerId = pCommon->GetLayer(nLayer);
    if (!nLayerId) return 0;
    const int nId = Create3DObject(pScene, nLayerId, pObject, nMotion, nTiming);
    if (!nId) return 0;
    if (GetStereoMode() || Get3DScenePersMode()) pCommon->SetLayerPersCenter(nLayer, 0, 0);
    else pCommon->SetLayerPersCenter(nLayer, Get3DScenePersCenterX(), Get3DScenePersCenterY());
    Set3DCameraZDistance(pCommon, nLayer);
    return nId;
}

// Index form of the overload below. A null or hidden object gives 1 without touching the scene, so
// callers see it as success; a bad index throws.
int CLayer::Create3DTopObject(CLumora3DCommon* pScene, int nIndex, int nLayer, int nMotion, int nTiming)
{
    auto& objects = GetObjectsArray();
    if (nIndex < 0 || nIndex >= static_cast<int>(objects.size()))
        throw std::invalid_argument("Create3DTopObject: index");
    CCptDrawObject* pObject = objects[nIndex];
    if (!pObject || !pObject->GetVisible()) return 1;
    return static_cast<int>(Create3DTopObject(pScene, pObject, nLayer, nMotion, nTiming));
}

// pObject must not be null, and its visibility is not tested here, so a hidden object passed in
// directly is still built. Returns 0 if the layer or the object could not be made.
uint32_t CLayer::Create3DTopObject(CLumora3DCommon* pScene, CCptDrawObject* pObject, int nLayer, int nMotion, int nTiming)
{
    CLumora3DCommon* pCommon = pScene;
    const int nLayerId = pCommon->GetLayer(nLayer);
    if (!nLayerId) return 0;
    const int nSort = Get3DSortMode();
    // Sort modes 2, 3 and 4 become rendering modes 1, 2 and 3; any other value becomes 0.
    const int nSortMode = (nSort >= 2 && nSort <= 4) ? nSort - 1 : 0;
    pCommon->SetRenderingLayerMode(nLayerId, VYR3D_RENDERING_LAYER_MODE(nSortMode));
    // Both counters are cleared per object, so the masked-texture test below cannot pick up a
    // count left by the object built before.
    m_nObject3DCount = 0;
    m_nMaskedTexture = 0;
    const int nId = Create3DObject(pScene, nLayerId, pObject, nMotion, nTiming);
    // Applies to exactly one masked texture, on a type 10 object without the 3D texture setting.
    // Sort modes up to 1 gave rendering mode 0 above, which is raised to 1 here; modes 2 to 4 keep
    // the one they chose.
    if (m_nMaskedTexture == 1 && pObject->GetType() == 10 && pObject->Get3DTexture() == 0) {
        pCommon->SetDrawLayerMaskFlag(nLayerId, 1);
        if (nSort <= 1) pCommon->SetRenderingLayerMode(nLayerId, VYR3D_RENDERING_LAYER_MODE(1));
    }
    m_nObject3DCount = 0;
    if (!nId) return 0;
    Set3DObjectPers(pScene, pObject, nLayer);
    Set3DCameraZDistance(pCommon, nLayer);
    if (pObject->Get3DBlurKind())
        pCommon->SetBlur(nLayer, pObject->Get3DBlurKind(), pObject->Get3DBlurBlend(), pObject->Get3DBlurFrame());
    return static_cast<uint32_t>(nId);
}

void CLayer::Set3DCameraZDistance(CLumora3DCommon* pCommon, int nLayer)
{
    // Modes -1, 0 and 1 select one of the library's default distances; any other mode uses the
    // distance stored in the layer.
    const int nMode = Get3DSceneCameraZDistanceMode();
    const float z = (nMode >= -1 && nMode <= 1) ? pCommon->GetDefaultCameraZDistance(nMode)
                                                : Get3DSceneCameraZDistanceValue();
    pCommon->SetLayerCameraZDistance(nLayer, z);
}

void CLayer::Set3DObjectPers(CLumora3DCommon* pScene, CCptDrawObject* pObject, int nLayer)
{
    CLumora3DCommon* pCommon = pScene;
    const double dW = GetBaseWidth(), dH = GetBaseHeight();
    // Stereo wins over the per-object mode and pins the centre to the origin.
    if (GetStereoMode()) {
        pCommon->SetLayerPersCenter(nLayer, 0, 0);
    } else if (Get3DScenePersMode()) {
        // The object's centre is measured from the middle of the canvas and scaled to 1920 by 1080
        // units, with y turned to point up. On a 1280 by 720 canvas, an object at (960, 0) sized
        // 320 by 180 has its centre at (1120, 90), which gives x = 480 * 1920 / 1280 = 720 and y =
        // 270 * 1080 / 720 = 405. Dividing by 2.0 keeps the half pixel of odd sizes.
        const double x = (pObject->GetFbX() + pObject->GetFbW() / 2.0 - dW / 2) * 1920 / dW;
        const double y = -(pObject->GetFbY() + pObject->GetFbH() / 2.0 - dH / 2) * 1080 / dH;
        pCommon->SetLayerPersCenter(nLayer, static_cast<float>(x), static_cast<float>(y));
    } else {
        pCommon->SetLayerPersCenter(nLayer, static_cast<float>(Get3DScenePersCenterX() * 1920 / dW),
                                    static_cast<float>(Get3DScenePersCenterY() * 1080 / dH));
    }
}

void CLayer::Update3DPers(CLumora3DCommon* pScene)
{
    // The objects sit where the last build put them: counting visible front
    // pieces here would disagree with a build whose front pieces were all
    // hidden (a hidden piece still moves the objects up one layer there).
    int nLayer = m_n3DObjectLayerStart;
    // A negative start means no build has recorded one, so it is worked out from the visible front
    // pieces instead.
    if (nLayer < 0) {
        nLayer = 0;
        for (CCptDrawObject* p : GetAnimeArray())
            if (p && p->GetVisible() && AnimeReadMode(p) != 2) nLayer = 1;
    }
    auto& objects = GetObjectsArray();
    // Walks in the same direction as Create3DScene and counts null and hidden entries too. The
    // numbers match the scene as long as the object list has kept its size and order since the
    // build.
    for (int i = static_cast<int>(objects.size()) - 1; i >= 0; --i, ++nLayer)
        if (objects[i]) Set3DObjectPers(pScene, objects[i], nLayer);
}

// Returns 1 when all objects were moved in place, also for an empty list, and 0 when the scene
// could not simply be updated. The first loop checks the objects against the scene before anything
// moves, so a mismatch leaves the scene as it was. The second loop can stop halfway, but then it
// removes the scene.
int CLayer::Update3DObject(CLumora3DCommon* pScene, std::vector<CCptDrawObject*>& objects)
{
    CLumora3DCommon* pCommon = pScene;
    if (!pCommon || !pCommon->GetScene()) return 0;
    for (CCptDrawObject* pObject : objects) {
        if (!pObject) break;   // step 3 clears the scene for it
        const CString strName = Make3DObjName(pObject);
        // Several scene objects can share a name, so the matches are tried one by one until the id
        // recorded in the object turns up. An id of 0 ends the matches, and the cap bounds the
        // search at 10000 tries.
        for (int n = 0;; ++n) {
            if (n > 9999) return 0;
            const int nId = pCommon->GetObjectByName(strName.GetString(), n);
            if (nId == 0) return 0;
            if (static_cast<uint32_t>(nId) == pObject->Get3DID()) break;
        }
    }
    for (CCptDrawObject* pObject : objects) {
        // A null object stays non-flat and so ends in the removal below. The entries after it were
        // not checked by the first loop, but they are not reached either.
        bool bFlat = false;
        if (pObject) {
            const LONG nType = pObject->GetType();
            const int bTex = pObject->Get3DTexture();
            // Text counts as flat when it has both the 3D texture and the text line setting; the
            // texture alone is not enough.
            if (nType == 1) bFlat = bTex && pObject->Get3DTextLine();
            else if ((nType >= 2 && nType <= 8) || nType == 10 || nType == 14) bFlat = bTex != 0;
            else if (nType == 9) bFlat = !Picture3DKeyMask(pObject);
            else if (nType == 80 || nType == 81) bFlat = true;
        }
        if (!bFlat) {
            pCommon->Remove3DScene();
            return 0;
        }
        Move3DObject_2DEffect(pScene, pObject);
    }
    return 1;
}

// --------------------------------------------------------------- rendering

void CLayer::Capture3DScene(CKWFrameBuffer* pTarget, CLumora3DCommon* pScene, UINT w, UINT h, int nFrame)
{
    // Must come before the capture call, which writes w by h pixels straight into the buffer
    // prepared here.
    PrepareCaptureTarget(pTarget, w, h);
    // The rendering has no window of ours to own it here. The interface
    // takes four values after the field: background, key, mode, samples.
    pScene->DoCapture(pTarget->GetBufferByte(), nullptr, static_cast<int>(w), static_cast<int>(h),
                               CaptureField(nFrame), 0, -1, 1, 4);
}

void CLayer::Capture3DSceneMag(CKWFrameBuffer* pTarget, CLumora3DCommon* pScene, UINT w, UINT h, int nFrame)
{
    PrepareCaptureTarget(pTarget, w, h);
    pScene->DoCaptureMag(pTarget->GetBufferByte(), nullptr, static_cast<int>(w), static_cast<int>(h), 0.5f,
                                  CaptureField(nFrame), 0, -1, 1, 4);
}

void CLayer::Get3DObjectsFb(CLumora3DCommon* pScene, CKWFrameBuffer* pBack, CKWFrameBuffer* pTarget)
{
    // Build and capture are timed together. The unsigned subtraction further down stays right even
    // if the tick counter wraps in between.
    const DWORD dwStart = GetTickCount();
    pScene->Remove3DScene();
    Create3DScene(0, 0, pScene, pBack);
    Capture3DScene(pTarget, pScene, static_cast<unsigned>(static_cast<int>(GetBaseWidth())),
                   static_cast<unsigned>(static_cast<int>(GetBaseHeight())), Get3DSceneCapFrame());
    CString strMsg;
    strMsg.Format(u"Get3DObjectsFb = %dms", static_cast<int>(GetTickCount() - dwStart));
    CVyrLog::AddGlobalLog(0, 0, u"CLayer", strMsg.GetString(), 1);
}

void CLayer::Get3DObjectsFbMag(CLumora3DCommon* pScene, CKWFrameBuffer* pBack, CKWFrameBuffer* pTarget)
{
    const DWORD dwStart = GetTickCount();
    pScene->Remove3DScene();
    Create3DScene(0, 0, pScene, pBack);
    // The target is twice the base size each way: a 1920 by 1080 layer is captured at 3840 by
    // 2160.
    Capture3DSceneMag(pTarget, pScene, static_cast<unsigned>(static_cast<int>(GetBaseWidth() * 2)),
                      static_cast<unsigned>(static_cast<int>(GetBaseHeight() * 2)), Get3DSceneCapFrame());
    CString strMsg;
    strMsg.Format(u"Get3DObjectsFb = %dms", static_cast<int>(GetTickCount() - dwStart));
    CVyrLog::AddGlobalLog(0, 0, u"CLayer", strMsg.GetString(), 1);
}

UINT CLayer::Create3DScendOneOjbect(CLumora3DCommon* pScene, CCptDrawObject* pObject)
{
    CLumora3DCommon* pCommon = pScene;
    if (!pCommon || !pObject) return 0;
    // The library frees the textures of the scene removed here.
    ClearAnimeTextureCache();
    pCommon->Remove3DScene();
    pCommon->SetMoniterMode(ReduceModeOf(GetBaseWidth()));
    pCommon->MakeNewScene();
    // The object goes on layer 1 with motion on, whatever its place in the list. No anime pieces
    // or sounds are added to this scene.
    const uint32_t nId = Create3DTopObject(pScene, pObject, 1, 1, 0);
    VYR3D_LIGHT_INFO light = Get3DSceneLightInfo();
    pCommon->SetBaseLight(&light);
    pCommon->SetLayerGroupParallelProjection(-1, 0);
    return nId;
}

void CLayer::Delete3DScene(CLumora3DCommon* pScene)
{
    if (pScene) pScene->Remove3DScene();
}

// ------------------------------------------------------------ scene files

int CLayer::SaveVyr3DFile(const char16_t* pszPath, CLumora3DCommon* pScene, bool bByTemp)
{
    CLumora3DCommon* pCommon = pScene;
    // The direct save writes to pszPath itself, so a save that fails midway may leave a partial
    // file there; the route below touches the target once the scene is completely written.
    if (!bByTemp) return pCommon->Save3DScene(pszPath) ? 1 : 0;
    // A unique file of this user's own (never a fixed shared name), so two
    // engines of one user cannot overwrite each other's scene.
    const CString strTemp = GetTempLm3DFilePath();
    if (strTemp.IsEmpty()) return 0;
    const std::string strLocal = kw::Utf16ToUtf8(strTemp.GetString());
    // The log texts read: saving to the temporary file, copying from it, deleting it, done. The
    // last one logged shows where a failed save stopped.
    LayerLog(u"テンポラリに保存(%s)", strTemp);
    const CString strPath(pszPath);
    int nResult = 0;
    if (pCommon->Save3DScene(strTemp.GetString())) {
        LayerLog(u"テンポラリからコピー(%s)", strPath);
        if (kw::ShellCopyFile(strTemp, strPath)) {
            LayerLog(u"テンポラリファイル削除(%s)", strTemp);
            unlink(strLocal.c_str());
            LayerLog(u"完了(%s)", strPath);
            nResult = 1;
        }
    }
    // Covers a failed save and a failed copy; after success the temporary file is already gone.
    if (!nResult) unlink(strLocal.c_str());
    return nResult;
}

CString CLayer::GetTestMotionFilePath()
{
    return FromLocal(kw::CreateTempFileIn(kw::UserCacheFolder("OVRIN/CptBoard"), "testmotion.", ".txt"));
}

CString CLayer::GetTempLm3DFilePath()
{
    return FromLocal(kw::CreateTempFileIn(kw::UserCacheFolder("OVRIN/CptBoard"), "temp.", ".lm3d"));
}

CString CLayer::GetTempLm3DFileFolder()
{
    const std::string strName = kw::Utf16ToUtf8(s_tempName.GetString());
    // The name becomes one folder level, never a path of its own.
    if (strName.empty() || strName == "." || strName == ".." || strName.find('/') != std::string::npos ||
        strName.find('\\') != std::string::npos)
        return CString();
    const std::string strFolder = kw::UserCacheFolder("OVRIN/" + strName);
    // An empty folder is passed on as an empty string. Adding the slash to it would give "/", the
    // root folder.
    return strFolder.empty() ? CString() : FromLocal(strFolder + "/");
}

CString CLayer::GetTempLm3DFileName()
{
    return CString(u"temp");
}

// ------------------------------------------------------------ the filters

void CLayer::Set3DTex_Ntsc(int nLevel100, int nLevel0, int nUpper, int nLower)
{
    m_n3DTex_Ntsc100 = nLevel100;
    m_n3DTex_Ntsc0 = nLevel0;
    m_n3DTex_NtscUpper = nUpper;
    m_n3DTex_NtscLower = nLower;
    // Filter_3DTex_Ntsc does not look at this flag; it works with whatever levels are stored when
    // it is called.
    m_n3DTex_NtscFlag = 1;
}

// nCount is in pixels, not bytes. Pixels are four bytes in the order blue, green, red, alpha;
// alpha is left alone, and a colour is rewritten only when LimitColor returns true.
void CLayer::Filter_3DTex_Ntsc(BYTE* pPixels, int nCount)
{
    const CNtscFilter filter(m_n3DTex_Ntsc100, m_n3DTex_Ntsc0, m_n3DTex_NtscUpper, m_n3DTex_NtscLower);
    for (int i = 0; i < nCount; ++i) {
        BYTE* p = pPixels + 4 * static_cast<size_t>(i);
        int r, g, b;
        if (filter.LimitColor(p[2], p[1], p[0], r, g, b)) {
            p[0] = static_cast<BYTE>(b);
            p[1] = static_cast<BYTE>(g);
            p[2] = static_cast<BYTE>(r);
        }
    }
}

namespace {

// One walk of the edge fill along a line of n pixels, i giving the index of
// the k-th pixel on the line.
template <bool bFirst, class Index>
void EdgeFillWalk(const DWORD* pIn, DWORD* pWork, int n, Index i)
{
    // r is the distance from the last pixel with any alpha, and c is that pixel's value. r stays 0
    // until one has been met, so transparent pixels before it are skipped.
    int r = 0;
    DWORD c = 0;
    for (int k = 0; k < n; ++k) {
        const size_t at = i(k);
        // Sources are read from the untouched input, not from pWork, so colours filled in by an
        // earlier walk do not spread as if they were real pixels.
        const DWORD src = pIn[at];
        if (src >> 24) {
            r = 1;
            c = src;
            continue;
        }
        // The distance is kept in the alpha byte of pWork, so a fill reaches at most 254 pixels
        // and then waits for the next source pixel.
        if (r < 1 || r > 254) continue;
        DWORD& w = pWork[at];
        // For a transparent pixel this alpha is the distance left by earlier walks, with 0 meaning
        // not yet filled.
        const DWORD d = w >> 24;
        if (bFirst || d == 0) {
            w = (c & 0x00FFFFFF) | (static_cast<DWORD>(r) << 24);
        } else {
            const DWORD rr = static_cast<DWORD>(r);
            // Both distances are at least 1 here, so the division below cannot be by zero and the
            // averaged distance stays nonzero, keeping the pixel marked as filled.
            DWORD out = ((d + rr) / 2) << 24;
            for (int shift = 0; shift <= 16; shift += 8) {
                const DWORD wc = (w >> shift) & 0xFF, cc = (c >> shift) & 0xFF;
                // Each colour is weighted by the other one's distance, so the nearer source counts
                // more. With a stored value of 200 at distance 1 and a new one of 100 at distance
                // 3, the result is (200 * 3 + 100 * 1) / 4 = 175, stored with distance 2.
                out |= ((wc * rr + cc * d) / (d + rr)) << shift;
            }
            w = out;
        }
        ++r;
    }
}

} // namespace

// Gives transparent pixels the colour of nearby visible ones, so that scaling which mixes
// neighbours does not pull stray colours into the edges. The walks go right, left, up and down.
// Their order affects the result, because each one blends with the averaged distance left by those
// before it.
void CLayer::Filter_3DTex_Scale(DWORD* pPixels, int nWidth, int nHeight)
{
    if (!pPixels || nWidth <= 0 || nHeight <= 0) return;
    const size_t W = static_cast<size_t>(nWidth), H = static_cast<size_t>(nHeight);
    // The copy gives transparent pixels a starting distance of 0, and pPixels stays unchanged as
    // the source for all four walks.
    std::vector<DWORD> work(pPixels, pPixels + W * H);
    DWORD* pWork = work.data();
    for (size_t y = 0; y < H; ++y)
        EdgeFillWalk<true>(pPixels, pWork, nWidth, [&](int k) { return y * W + static_cast<size_t>(k); });
    for (size_t y = H; y-- > 0;)
        EdgeFillWalk<false>(pPixels, pWork, nWidth, [&](int k) { return y * W + (W - 1 - static_cast<size_t>(k)); });
    for (size_t x = W; x-- > 0;)
        EdgeFillWalk<false>(pPixels, pWork, nHeight, [&](int k) { return (H - 1 - static_cast<size_t>(k)) * W + x; });
    for (size_t x = 0; x < W; ++x)
        EdgeFillWalk<false>(pPixels, pWork, nHeight, [&](int k) { return static_cast<size_t>(k) * W + x; });
    // Visible pixels are not touched, and the mask drops the stored distance so that transparent
    // ones stay fully transparent. A pixel with no source within reach in its row or column gets
    // its own colour back.
    for (size_t i = 0; i < W * H; ++i)
        if (!(pPixels[i] >> 24)) pPixels[i] = pWork[i] & 0x00FFFFFF;
}
