// The media scenes of a caption: the numbered frame files of an anime, the
// moving window of a zoom, the pages of a scroll, a movie link and a 3D
// scene, each filling the current channel's scene from the caption's own
// material.

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawGroup.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/WinPath.h"
#include "raster/ImgFile.h"
#include "render/MainRender.h"
#include "render/QvoObject.h"
#include "render/VyrRenderLibrary.h"
#include "render/VyrRenderLog.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "system/base/Render3DService.h"
#include "system/base/VyrFiles.h"

namespace {

// What one anime record or scroll may take of frame pages: the scene
// library's page limit; the whole cost is checked against
// CMainRender::s_nMaxTableBytes before any page is allocated.
constexpr int64_t kMaxPages = 65536;
// Outside file names a 3D scene may list.
constexpr int kMaxRootNames = 65536;
// HasCutObject closes a piece of a line one byte before this limit, at 9,999 bytes.
constexpr size_t kMaxCutLine = 10000;

// A table of pages from the scene library's allocator, freed here until
// the scene takes it.
class CPageTable {
public:
    // The table frees its pages when it goes out of scope, so it is not copyable: two copies would
    // free the same pages twice.
    CPageTable() = default;
    CPageTable(const CPageTable&) = delete;
    CPageTable& operator=(const CPageTable&) = delete;
    ~CPageTable() { Free(); }
    // To be called once per table, since a second call would drop the first block without freeing
    // it. The entries start as null so that Page can tell which pages exist, and m_nPages is set
    // last, so after a failure the table still counts as empty.
    bool Allocate(int nPages)
    {
        m_pTable = static_cast<void**>(Lumora3DCommonMalloc(size_t(nPages) * sizeof(void*)));
        if (m_pTable == nullptr) return false;
        std::fill(m_pTable, m_pTable + nPages, nullptr);
        m_nPages = nPages;
        return true;
    }
    // A zeroed page of the size; null when it cannot be had.
    DWORD* Page(int i, int w, int h)
    {
        // The size counts at the first call for an index. Later calls return the same page with
        // its pixels kept, which AddScrollObject relies on: it allocates every page first and
        // fetches them again to fill them.
        if (m_pTable[i] == nullptr) {
            const size_t n = size_t(w) * size_t(h) * 4;
            m_pTable[i] = Lumora3DCommonMalloc(n);
            if (m_pTable[i] != nullptr) std::memset(m_pTable[i], 0, n);
        }
        return static_cast<DWORD*>(m_pTable[i]);
    }
    void** Table() const { return m_pTable; }
    // The scene owns the pages from now on.
    void Release()
    {
        // Forgets the pointers without freeing them. Callers do this right after SetTexture has
        // succeeded with MemReleaseMode_Free. On any earlier return the destructor still frees the
        // pages.
        m_pTable = nullptr;
        m_nPages = 0;
    }
    void Free()
    {
        if (m_pTable == nullptr) return;
        for (int i = 0; i < m_nPages; ++i) Lumora3DCommonFree(m_pTable[i]);
        Lumora3DCommonFree(m_pTable);
        Release();
    }

private:
    void** m_pTable = nullptr;
    int m_nPages = 0;
};

// Copies the part of a picture at (x, y) that falls inside it into a
// w x h page.
void CopyInto(DWORD* pPage, int w, int h, const CKWFrameBuffer& src, int x, int y)
{
    const int sw = static_cast<int>(src.GetWidth()), sh = static_cast<int>(src.GetHeight());
    // A start outside the picture copies nothing, which leaves the page as it was, that is zeroed.
    if (src.IsBuffer() || x >= sw || y >= sh || x < 0 || y < 0) return;
    // Clips to what is left of the picture. With a page 1920 wide, a source 3000 wide and x =
    // 1920, 1080 columns are copied and the other 840 of the page stay zero.
    const int nCols = std::min(w, sw - x), nRows = std::min(h, sh - y);
    for (int r = 0; r < nRows; ++r)
        std::memcpy(pPage + size_t(r) * size_t(w), src.GetBufferDWord() + size_t(y + r) * size_t(sw) + size_t(x),
                    size_t(nCols) * 4);
}

// Header for a table of equally sized 32-bit pages. Kind 3 goes with an array of page pointers;
// AddMovieObject uses kind 1 for a path, and a single picture leaves the kind at 0.
VYR3D_TEXTURE_HEADER TableHeader(int nCount, int w, int h)
{
    VYR3D_TEXTURE_HEADER header{};
    header.nBits = 32;
    header.nCount = nCount;
    header.nWidth = w;
    header.nHeight = h;
    header.fTexRect[2] = header.fTexRect[3] = 1.0f;
    header.fOpacity = 1.0f;
    header.nBlend = 1;
    header.nDataKind = 3;
    return header;
}

// Reads a fixed-size field that may be filled to its last character without a closing zero, so the
// search stops at N.
template <size_t N>
CString FieldText(const char16_t (&src)[N])
{
    size_t n = 0;
    while (n < N && src[n] != 0) ++n;
    return CString(std::u16string(src, n).c_str());
}

// Judges by the extension alone and ignores case; the file is not opened. nMax bounds the search
// for the closing zero.
bool IsMovieFile(const char16_t* pszName, size_t nMax)
{
    size_t n = 0;
    while (n < nMax && pszName[n] != 0) ++n;
    CString strExt;
    kw::SplitPath(CString(std::u16string(pszName, n).c_str()), nullptr, nullptr, nullptr, &strExt);
    return strExt.CompareNoCase(u".mov") == 0 || strExt.CompareNoCase(u".avi") == 0;
}

bool IsMovieBrush(const _KWK_BRUSH& brush)
{
    return brush.nKind == 1 && IsMovieFile(brush.szTextureFile, std::size(brush.szTextureFile));
}

// A backslash, a slash or a colon counts as a folder part. Load3DSceneOfCaption checks the
// existence of just the names that have one.
bool HasFolderPart(const std::u16string& s)
{
    return s.find_first_of(u"\\/:") != std::u16string::npos;
}

} // namespace

// Code 2 and every unknown code give 1920 x 1080. The sizes are thus never zero, which
// AddScrollObject needs because it divides by them.
void CMainRender::PageSizeOf(int nSizeCode, int& nWidth, int& nHeight)
{
    switch (nSizeCode) {
    case 0: nWidth = 720, nHeight = 486; break;
    case 1: nWidth = 864, nHeight = 486; break;
    case 3: nWidth = 1280, nHeight = 720; break;
    case 4: nWidth = 3840, nHeight = 2160; break;
    case 5: nWidth = 7680, nHeight = 4320; break;
    default: nWidth = 1920, nHeight = 1080; break;
    }
}

// Adds one object per record, each with its own table of frames. Returns 0, 16 when a frame file
// is missing or cannot be loaded, and 3 for other failures. Objects of earlier records stay in the
// scene on failure; MakeSceneIn then clears the whole scene.
int CMainRender::AddAnimeObjects(CKWFrameBuffer* pPicture, const VYR_ANIME_INFO_W* pRecords, int nCount)
{
    CLumora3DCommon* pScene = Scene();
    if (pScene == nullptr || pPicture == nullptr || pPicture->IsBuffer()) return 3;
    const double W = pPicture->GetWidth(), H = pPicture->GetHeight();
    const bool bVideoLevels = VyrRenderLibrary().m_nPlugInType == 1;
    for (int a = 0; a < nCount && pRecords != nullptr; ++a) {
        const VYR_ANIME_INFO_W& r = pRecords[a];
        // A record without frames is skipped and is no error.
        if (r.SceneCnt <= 0) continue;
        if (r.SceneCnt > kMaxPages) return 3;
        const CString strPattern = FieldText(r.FilePath);
        CPageTable table;
        int fw = 0, fh = 0;
        for (int k = 0; k < r.SceneCnt; ++k) {
            // The sum is made in 64 bits, so a start number near the 32-bit limit does not
            // overflow; the frames beyond it repeat the last number.
            const int64_t nNumber = std::clamp<int64_t>(int64_t(r.StartNo) + k, INT32_MIN, INT32_MAX);
            const CString strPath = CCptDrawAnime::FormatAnimeFileName(strPattern, static_cast<LONG>(nNumber));
            // Checked ahead of loading so that the log can tell a missing file from an unreadable
            // one.
            if (!CVyrFiles::FileStat(strPath.GetString())) {
                WriteLogFormat(u"Image( %s ) Not Found", VyrLogText(strPath.GetString()).GetString());
                return 16;
            }
            CKWFrameBuffer image;
            bool bLoaded = false;
            // Up to three tries with 250 ms before the second and third, so a file that stays
            // unreadable costs half a second of waiting.
            for (int nTry = 0; nTry < 3 && !bLoaded; ++nTry) {
                if (nTry > 0) Sleep(250);
                bLoaded = CImgFile::LoadImg(strPath.GetString(), &image, nullptr) == 0 && !image.IsBuffer();
            }
            if (!bLoaded) {
                WriteLogFormat(u"Image( %s ) Load Error", VyrLogText(strPath.GetString()).GetString());
                return 16;
            }
            if (bVideoLevels) CQvoObject::ConvertVideoLevel(&image);
            if (k == 0) {
                // The first frame sets the page size for the whole record, so the memory check has
                // to wait until it is loaded. A frame of 1920 x 1080 takes 8,294,400 bytes, and
                // 100 of them 829,440,000.
                fw = static_cast<int>(image.GetWidth());
                fh = static_cast<int>(image.GetHeight());
                if (int64_t(fw) * fh * 4 * r.SceneCnt > CMainRender::s_nMaxTableBytes || !table.Allocate(r.SceneCnt)) return 3;
            }
            DWORD* pPage = table.Page(k, fw, fh);
            if (pPage == nullptr) return 3;
            // A later frame larger than the first is cut at the right and bottom; a smaller one
            // leaves the rest of its page zero.
            CopyInto(pPage, fw, fh, image, 0, 0);
        }
        int nLayer;
        // CompsMode 1 wins over ReadMode 2; everything else goes to layer 2.
        if (r.CompsMode == 1) nLayer = pScene->GetLayer(1);
        else if (r.ReadMode == 2) nLayer = pScene->GetLayer(6);
        else nLayer = pScene->GetLayer(2);
        if (nLayer == 0) return 3;
        const int nId = pScene->AddObject(nLayer, u"Object_Plain_2DEffect", u"anime");
        if (nId == 0) return 3;
        VYR3D_TEXTURE_HEADER header = TableHeader(r.SceneCnt, fw, fh);
        header.nLoopCount = r.LoopCnt;
        // A wait of 0 gives a step of 2, and a wait of 3 gives 8.
        header.nStep = static_cast<int32_t>(std::clamp<int64_t>(int64_t(r.AnimeWait) * 2 + 2, INT32_MIN, INT32_MAX));
        if (!pScene->SetTexture(nId, &header, table.Table(), MemReleaseMode_Free)) return 3;
        // From here the scene frees the pages. Without this the destructor would free them a
        // second time.
        table.Release();
        if (!pScene->Set2DEffectInfo(nId, VYR3D_2DEffect_Type(512), VYR3D_2DEffect_Direction(0), VYR3D_2DEffect_Take(0)))
            return 3;
        const double x = r.AnimeX, y = r.AnimeY;
        // Maps picture pixels to a 1920 x 1080 plane with its origin in the centre and y pointing
        // up. In a 1280 x 720 picture, x = 320 becomes -480 and y = 180 becomes 270.
        const float fLeft = static_cast<float>((x - W / 2) * 1920 / W);
        const float fRight = static_cast<float>((x + r.AnimeWidth - W / 2) * 1920 / W);
        const float fTop = static_cast<float>(-(y - H / 2) * 1080 / H);
        const float fBottom = static_cast<float>(-(y + r.AnimeHeight - H / 2) * 1080 / H);
        if (!pScene->Set2DEffectBoundingBox(nId, fLeft, fBottom, fRight, fTop)) return 3;
        // Doubled in 64 bits and clamped, like the step above.
        const int nDelay = static_cast<int>(std::clamp<int64_t>(int64_t(r.StartWait) * 2, INT32_MIN, INT32_MAX));
        if (!pScene->Set2DEffectFirstDelay(nId, nDelay, VYR3D_2DEffect_Take(0))) return 3;
    }
    return 0;
}

// Returns one 4x4 matrix of 16 floats per frame, with the shift in elements 12 and 13. The result
// is empty when the zoom is longer than 216,000 frames or the picture has no width; AddZoomObject
// treats that as a failure.
std::vector<float> CMainRender::ZoomMatrices(const VYR_ZOOM_INFO_W& zoom, int nWidth, int nHeight, int nRate)
{
    const double sx = zoom.ZoomStartX, sy = zoom.ZoomStartY, ex = zoom.ZoomStopX, ey = zoom.ZoomStopY;
    // A window size of 0 or less means the rest of the picture from the window's corner. With a
    // picture 1920 wide and a start x of 480, the width becomes 1440.
    const double sw = zoom.ZoomStartW > 0 ? zoom.ZoomStartW : nWidth - sx;
    const double sh = zoom.ZoomStartH > 0 ? zoom.ZoomStartH : nHeight - sy;
    const double ew = zoom.ZoomStopW > 0 ? zoom.ZoomStopW : nWidth - ex;
    const double eh = zoom.ZoomStopH > 0 ? zoom.ZoomStopH : nHeight - ey;
    // The speed counts double and is at least 1. A ZoomSpeed of 30 gives 60 matrices, or 30 at a
    // rate of 30; a rate of 0 or less leaves the count unscaled.
    int64_t n = int64_t(std::max(1, zoom.ZoomSpeed)) * 2;
    if (nRate > 0) n = MulDiv(n, nRate, 60);
    if (n < 0) n = 2;
    // A rate below 30 can round the count to nothing: one frame shows the end.
    n = std::max<int64_t>(1, n);
    std::vector<float> m;
    // Checked before the array is sized, so an extreme speed cannot ask for a huge block.
    if (n > 216000 || nWidth < 1) return m;
    m.assign(size_t(n) * 16, 0.0f);
    const double s = 1920.0 / nWidth;
    // Counting starts at 1, so u runs from 1/n to exactly 1: the last matrix shows the stop window
    // precisely, and the first is already one step past the start.
    for (int64_t i = 1; i <= n; ++i) {
        const double u = double(i) / double(n);
        // The edges of the window are interpolated, not its size: left and top here, and right and
        // bottom below, from which the width and height follow.
        const double left = (sx + u * (ex - sx)) * s, top = (sy + u * (ey - sy)) * s;
        double w = (sx + sw + u * ((ex + ew) - (sx + sw))) * s - left;
        double h = (sy + sh + u * ((ey + eh) - (sy + sh))) * s - top;
        // A window of no width or height is taken as one unit wide.
        if (w == 0) w = 1;
        if (h == 0) h = 1;
        float* p = m.data() + size_t(i - 1) * 16;
        // The scale is the start window's size over the current one, and the shift brings the
        // window's centre back to where the start's was. From a whole 1920 x 1080 picture to its
        // top left 960 x 540 quarter, the last matrix scales by 2 and shifts by 960 and -540.
        p[0] = static_cast<float>(sw * s / w);
        p[5] = static_cast<float>(sh * s / h);
        p[12] = static_cast<float>(-((left + w / 2) - (sx + sw / 2) * s) * p[0]);
        p[13] = static_cast<float>(((top + h / 2) - (sy + sh / 2) * s) * p[5]);
        p[15] = 1.0f;
    }
    return m;
}

// The picture is borrowed by the scene, not copied, so it must live as long as the scene does.
// AddImageEffectObject gets a duration and delay of 0 and sets neither: the matrices set the pace,
// and the delay is set below.
int CMainRender::AddZoomObject(CKWFrameBuffer* pPicture, const VYR_ZOOM_INFO_W& zoom, int nRate)
{
    CLumora3DCommon* pScene = Scene();
    if (pScene == nullptr || pPicture == nullptr || pPicture->IsBuffer()) return 3;
    const int W = static_cast<int>(pPicture->GetWidth()), H = static_cast<int>(pPicture->GetHeight());
    std::vector<float> m = ZoomMatrices(zoom, W, H, nRate);
    if (m.empty()) return 3;
    const int nLayer = pScene->GetLayer(5);
    if (nLayer == 0) return 3;
    const int nId = AddImageEffectObject(nLayer, pPicture, 9, 0, 0, 0, 0, 0, 0, W, H, 1);
    if (nId == 0) return 3;
    if (!pScene->Set2DEffect_3DDVEMatriArray(nId, m.data(), static_cast<int>(m.size() / 16), VYR3D_2DEffect_Take(0)))
        return 3;
    // The full frame is set again here because a failure of this step is reported, which
    // AddImageEffectObject does not do for its own box.
    if (!pScene->Set2DEffectBoundingBox(nId, -960, -540, 960, 540)) return 3;
    if (zoom.ZoomDelay != 0) {
        // Scaled like the length in ZoomMatrices so that both keep step: a ZoomDelay of 15 gives
        // 30, or 15 at a rate of 30.
        int64_t nDelay = int64_t(zoom.ZoomDelay) * 2;
        if (nRate > 0) nDelay = MulDiv(nDelay, nRate, 60);
        if (!pScene->Set2DEffectFirstDelay(nId, static_cast<int>(std::clamp<int64_t>(nDelay, INT32_MIN, INT32_MAX)),
                                           VYR3D_2DEffect_Take(0)))
            return 3;
    }
    return 0;
}

// Cuts the roll into frame-sized pages along its direction and hands them over as one texture.
// Returns 16 when the one-picture form cannot be read, the result of GetScrollDivImage when a page
// fails, and 3 for the rest.
int CMainRender::AddScrollObject(CQvoObject* pQvo)
{
    CLumora3DCommon* pScene = Scene();
    if (pScene == nullptr || pQvo == nullptr) return 3;
    const VYR_SCROLL_INFO_W& r = pQvo->m_scrollInfo;
    int W = 0, H = 0;
    PageSizeOf(pQvo->m_eventInfo.SizeCode, W, H);
    const bool bVertical = r.RollDir != 0;
    const bool bLeadIn = r.RollStartMode != 0;
    // A given split count wins. Otherwise the length is rounded up to whole pages: with H = 1080,
    // a height of 2500 gives 3 pages and 2160 gives exactly 2.
    int64_t nPages = r.RollSplitCount != 0 ? int64_t(r.RollSplitCount)
                     : bVertical          ? (int64_t(r.RollHeight) - 1) / H + 1
                                          : (int64_t(r.RollWidth) - 1) / W + 1;
    // At least one page of content, plus an empty one in front for the lead-in.
    nPages = std::max<int64_t>(1, nPages) + (bLeadIn ? 1 : 0);
    if (nPages > kMaxPages || nPages * W * H * 4 > CMainRender::s_nMaxTableBytes) return 3;
    CPageTable table;
    if (!table.Allocate(static_cast<int>(nPages))) return 3;
    // Every page is allocated and zeroed before any picture is fetched, so a lack of memory shows
    // early. The lead-in page is never written again and stays empty.
    for (int p = 0; p < nPages; ++p)
        if (table.Page(p, W, H) == nullptr) return 3;
    CKWFrameBuffer whole;
    // A stored caption without a split count is read as one picture and cut here; in the other
    // cases pQvo is asked for each page by its offset.
    const bool bOnePicture = pQvo->m_bSceneStore != 0 && r.RollSplitCount == 0;
    if (bOnePicture && pQvo->GetScrollOneImage(&whole) != 0) return 16;
    // p counts pages of the table and q pages of content. With a lead-in, page 1 takes the content
    // at offset 0.
    for (int p = bLeadIn ? 1 : 0, q = 0; p < nPages; ++p, ++q) {
        const int x = bVertical ? 0 : q * W, y = bVertical ? q * H : 0;
        DWORD* pPage = table.Page(p, W, H);
        if (bOnePicture) {
            CopyInto(pPage, W, H, whole, x, y);
        } else {
            CKWFrameBuffer page;
            const int nResult = pQvo->GetScrollDivImage(&page, x, y);
            if (nResult != 0) return nResult;
            CopyInto(pPage, W, H, page, 0, 0);
        }
    }
    const int nLayer = pScene->GetLayer(5);
    if (nLayer == 0) return 3;
    const int nId = pScene->AddObject(nLayer, u"Object_Plain_2DEffect", u"scroll");
    if (nId == 0) return 3;
    VYR3D_TEXTURE_HEADER header = TableHeader(static_cast<int>(nPages), W, H);
    // The last page's own size.
    header.nStartFrame = r.RollWidth % W != 0 ? r.RollWidth % W : W;
    // A height of 2500 with H = 1080 leaves 340 for the last page; 2160 divides evenly, and the
    // last page is a full 1080.
    header.nEndFrame = r.RollHeight % H != 0 ? r.RollHeight % H : H;
    if (!pScene->SetTexture(nId, &header, table.Table(), MemReleaseMode_Free)) return 3;
    table.Release();
    if (!pScene->Set2DEffectInfo(nId, VYR3D_2DEffect_Type(256), VYR3D_2DEffect_Direction(bVertical ? 1 : 3),
                                 VYR3D_2DEffect_Take(0)))
        return 3;
    // The step is put on a 60-frame base, then on a width of 1920, then divided by 10. A
    // horizontal roll with RollStep 20 at rate 30 and W = 1920 goes from 20 to 40 to a speed of 4.
    double dSpeed = r.RollStep;
    const int nRate = pQvo->m_nEffectiveRate;
    if (nRate >= 1) dSpeed = dSpeed * 60 / nRate;
    dSpeed = dSpeed * 1920 / W / 10;
    if (bVertical) dSpeed = dSpeed * 1920 / 1080;
    if (!pScene->Set2DEffectSpeed(nId, static_cast<float>(dSpeed), VYR3D_2DEffect_Take(0))) return 3;
    // Passed on as it stands, neither doubled nor scaled by the rate, unlike the delays of the
    // anime and the zoom.
    if (!pScene->Set2DEffectFirstDelay(nId, r.RollWait, VYR3D_2DEffect_Take(0))) return 3;
    return 0;
}

// No movie data is read here: the texture handed to the scene is the path, marked by data kind 1.
int CMainRender::AddMovieObject(CQvoObject* pQvo)
{
    CLumora3DCommon* pScene = Scene();
    if (pScene == nullptr || pQvo == nullptr) return 3;
    const CString strPath = FieldText(pQvo->m_movieInfo.MoviePath);
    // An empty path counts as a missing file.
    if (strPath.IsEmpty() || !CVyrFiles::FileStat(strPath.GetString())) {
        WriteLogFormat(u"Movie( %s ) Not Found", VyrLogText(strPath.GetString()).GetString());
        return 3;
    }
    const int nLayer = pScene->GetLayer(5);
    if (nLayer == 0) return 3;
    const int nId = pScene->AddObject(nLayer, u"Object_Plain_2DEffect", u"movie");
    if (nId == 0) return 3;
    VYR3D_TEXTURE_HEADER header{};
    header.fTexRect[2] = header.fTexRect[3] = 1.0f;
    header.fOpacity = 1.0f;
    header.nDataKind = 1;
    header.nLoopCount = pQvo->m_movieInfo.MovieLoopCnt;
    // SetTexture takes a writable pointer, and this string ends with the call, hence
    // MemReleaseMode_Copy.
    std::u16string strText = strPath.GetString();
    if (!pScene->SetTexture(nId, &header, strText.data(), MemReleaseMode_Copy)) return 3;
    if (!pScene->Set2DEffectInfo(nId, VYR3D_2DEffect_Type(512), VYR3D_2DEffect_Direction(0), VYR3D_2DEffect_Take(0)))
        return 3;
    return 0;
}

// The old scene is removed first, so on failure the channel is left without one rather than with
// the last caption's.
int CMainRender::Load3DSceneFile(const CString& strPath)
{
    CLumora3DCommon* pScene = Scene();
    if (pScene == nullptr) return 3;
    pScene->Remove3DScene();
    if (!CVyrFiles::FileStat(strPath.GetString())) {
        WriteLogFormat(u"3D Scene( %s ) Not Found", VyrLogText(strPath.GetString()).GetString());
        return 3;
    }
    int nLoaded = 0;
    for (int nTry = 0; nTry < 3; ++nTry) {
        if (nTry > 0) Sleep(200);
        nLoaded = pScene->Load3DScene(strPath.GetString());
        // The software renderer loads no scene file at all: it asks for
        // the render library instead, and a try again answers the same.
        if (nLoaded == 1 || KwIsSoftOutputRenderer(m_pRender)) break;
    }
    // A result of 1 ends the tries at once. Any other value is tried again, yet after the third
    // try just 0 counts as a failure.
    if (nLoaded == 0) {
        WriteLogFormat(u"3D Scene( %s ) Load Error", VyrLogText(strPath.GetString()).GetString());
        return 3;
    }
    return 0;
}

// Takes the scene from a stored file or builds it from the first layer, then sets the caption's
// flags from what the scene holds and refuses a scene whose outside files are missing.
int CMainRender::Load3DSceneOfCaption(CQvoObject* pQvo)
{
    CLumora3DCommon* pScene = Scene();
    if (pScene == nullptr || pQvo == nullptr) return 3;
    // A stored scene lies beside the caption's file under the same title with the extension .lm3d.
    if (pQvo->m_bSceneStore != 0) {
        CString strDrive, strDir, strTitle;
        kw::SplitPath(pQvo->m_strPath, &strDrive, &strDir, &strTitle, nullptr);
        const int nLoaded = Load3DSceneFile(strDrive + strDir + strTitle + u".lm3d");
        if (nLoaded != 0) return nLoaded;
    } else {
        pScene->Remove3DScene();
        CLayer* pLayer = pQvo->m_document.GetLayerCount() > 0 ? pQvo->m_document.GetLayer(0) : nullptr;
        if (pLayer == nullptr) return 3;
        // The level settings are meant for this one build; the flag is put back to 0 right after
        // Create3DScene.
        if (m_nNtscFlag != 0) pLayer->Set3DTex_Ntsc(m_nNtscRgb100, m_nNtscRgb0, m_nNtscUplevel, m_nNtscLolevel);
        pLayer->Create3DScene(1, 1, pScene, &m_layerScene);
        pLayer->Set3DTex_NtscFlag(0);
        if (pLayer->GetLayerMode() == 2) {
            pQvo->m_bMovie = 0;
            for (CCptDrawObject* pObject : pLayer->GetObjectsArray())
                if (HasMovieObject(pObject)) {
                    pQvo->m_bMovie = 1;
                    break;
                }
        }
    }
    pQvo->m_bCutObject = HasCutObject(pQvo->m_strPath);
    if (VyrRenderLibrary().m_nPlugInType == 1) pQvo->m_nCaptureMode = 1;
    for (int t = 0; t <= 98; ++t) pScene->SetSoundPath(t, u"");
    pScene->SearchUseFilePath();
    const int n = pScene->GetUseFilePathNum();
    if (n > 0) {
        // The comma expression removes the scene and then returns 3.
        if (n > kMaxRootNames) return pScene->Remove3DScene(), 3;
        // GetUseFilePath is given no count, so the array must have exactly the number of entries
        // just asked for, with no new search in between.
        std::vector<char16_t[260]> names(static_cast<size_t>(n));
        for (auto& name : names) name[0] = 0;
        pScene->GetUseFilePath(names.data());
        bool bMissing = false;
        for (auto& name : names) {
            // Closes a name that fills its whole entry, so that making the string below cannot run
            // past it.
            name[259] = 0;
            const std::u16string strName = name;
            if (strName.empty() || !HasFolderPart(strName) || CVyrFiles::FileStat(strName.c_str())) continue;
            // The loop goes on after a missing file, so the log names each of them before the
            // scene is dropped.
            WriteLogFormat(u"File( %s ) Not Found", VyrLogText(strName.c_str()).GetString());
            bMissing = true;
        }
        if (bMissing) {
            pScene->Remove3DScene();
            return 3;
        }
        // Any listed outside file marks the caption as a movie, even when the layer's objects
        // above gave 0.
        pQvo->m_bMovie = 1;
    }
    pQvo->m_bRenderThreadStep = pScene->GetMaxID_MoviePlayer() != 0 ? 1 : 0;
    return 0;
}

// Looks for a .mov or .avi texture in the face or a decoration of an object, going down into
// groups. An object whose Get3DTexture is not 0 gives 0, and for a group that covers its members
// too.
int CMainRender::HasMovieObject(CCptDrawObject* pObject)
{
    if (pObject == nullptr || pObject->Get3DTexture() != 0) return 0;
    if (pObject->GetType() == 10) {
        auto* pGroup = dynamic_cast<CCptDrawGroup*>(pObject);
        if (pGroup == nullptr) return 0;
        for (CCptDrawObject* p : pGroup->GetGroupArray())
            if (HasMovieObject(p)) return 1;
        return 0;
    }
    if (IsMovieBrush(pObject->GetFace())) return 1;
    for (int i = 0; i < CDrawInfo::DecorateMax; ++i)
        if (IsMovieBrush(pObject->GetDecorate(i).brush)) return 1;
    return 0;
}

// Returns 1 when a line of the file begins with the tag, leading tabs aside. A file that cannot be
// opened gives 0, the same as one without the tag.
int CMainRender::HasCutObject(const CString& strPath)
{
    CFile file;
    if (!file.Open(strPath.GetString(), CFile::modeRead | CFile::shareDenyWrite)) return 0;
    // Lines are taken as a text reader with a 10,000-byte buffer takes
    // them: a longer line goes on as further lines of 9,999 bytes.
    static constexpr char kTag[] = "CUT_OBJECT";
    constexpr size_t nTag = sizeof kTag - 1;
    std::string head;           // the first bytes of the line after its tabs
    size_t nInLine = 0;         // bytes of the current piece, tabs included
    bool bAtStart = true;
    // The line state above lives outside the read loop, so a tag split between two blocks is still
    // found.
    char buffer[65536];
    for (;;) {
        const UINT nRead = file.Read(buffer, sizeof buffer);
        if (nRead == 0) break;
        for (UINT i = 0; i < nRead; ++i) {
            const char ch = buffer[i];
            ++nInLine;
            if (ch == '\n' || nInLine >= kMaxCutLine - 1) {
                // The byte that fills a piece still belongs to it and has to be kept before the
                // compare; a newline or a leading tab does not.
                if (ch != '\n' && !(bAtStart && ch == '\t') && head.size() < nTag) head.push_back(ch);
                // The head holds at most the ten bytes of the tag, so this is a prefix test:
                // "CUT_OBJECT2" matches and "CUT_OBJ" does not.
                if (head.compare(0, nTag, kTag) == 0) return 1;
                head.clear();
                nInLine = 0;
                bAtStart = true;
                continue;
            }
            if (bAtStart && ch == '\t') continue;
            bAtStart = false;
            if (head.size() < nTag) head.push_back(ch);
        }
    }
    // The last line may end without a newline and has not been compared yet.
    return head.compare(0, nTag, kTag) == 0 ? 1 : 0;
}
