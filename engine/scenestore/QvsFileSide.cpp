// The small files beside a caption in the scene store, which the playout
// side reads without opening the draw file: the database, roll, zoom,
// anime, slide, movie-link, layer, 3D scene and extended-3D records, and
// the filters that keep only the anime frames and slide pieces the playout
// side can show.
//
// The extended-3D reader takes a file of any length: what is missing of
// the fixed record stays zero, and a file of 256 bytes or less (no more
// than the header) is refused. Its names are bounded by their fields.

#include "engine/scenestore/QvsFile.h"
#include "engine/scenestore/QvsFileSide.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawSlide.h"
#include "engine/primitives/KWRound.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrRecords.h"

namespace {

// Caps the anime and slide lists: the record vectors are allocated at this size and the Structure
// methods clamp their count to it, so a 129th frame or piece is not written.
constexpr int kListMax = 128;
// 6 tracks of 100 keys, so 600 keys; CopyEx3DtoInfo drops what lies beyond them.
constexpr int kEx3dKeysMax = VYR_EX3D_TRACKS * VYR_EX3D_TRACK_KEYS;
// Equals the offset of Track in VYR_EX3D_INFO, so a file no longer than this holds not one byte of
// a key.
constexpr UINT kEx3dHeaderBytes = 256;
constexpr int k3DSceneTries = 5;
constexpr DWORD k3DSceneWait = 500;
constexpr const char16_t* kCutoutTargetName = u"グループ[切り出し対象]";
constexpr char kLaySignature[12] = {'L', 'u', 'm', 'o', 'r', 'a', ' ', 'L', 'a', 'y', 0, 0};
// modeCreate without modeNoTruncate empties an existing file, so a list shorter than the one
// before leaves no old records behind its end.
constexpr UINT kListOpenFlags = CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive;

// Canvas and layer sizes are stored truncated; sizes beyond the int range
// (a damaged draw file) saturate rather than overflow.
int TruncInt(double d)
{
    // The comparison is negated so that NaN lands here too and gives 0. The bound lies one below
    // INT_MIN because -2147483648.5 still truncates to a valid int.
    if (!(d > double(INT_MIN) - 1.0)) return d < 0 ? INT_MIN : 0;
    // By the same reasoning 2147483647.9 passes and truncates to INT_MAX, while 2147483648.0
    // saturates.
    if (!(d < double(INT_MAX) + 1.0)) return INT_MAX;
    return static_cast<int>(d);
}

// Fills the whole field: a text of the field's length keeps no terminator,
// and a double-byte character is never split at the end.
template <size_t N>
void ToAnsiFull(const CString& str, char (&field)[N])
{
    // The extra byte takes the terminator, which lets the copy below hand over N full bytes of
    // text.
    char buffer[N + 1];
    kw::Utf16ToCp932Field(str.str(), buffer, N + 1);
    std::memcpy(field, buffer, N);
}

// Copies at most the smaller of nChars (the field) and nMax (the characters kept) and zeroes the
// rest. A key name has 128 and 50, so at least 78 zeros follow it; the target name has 100 and
// 100, so a text of 100 characters would leave no terminator.
void CopyWide(const CString& str, char16_t* pField, int nChars, int nMax)
{
    const int n = std::min({str.GetLength(), nChars, nMax});
    std::fill(pField, pField + nChars, u'\0');
    std::copy(str.str().begin(), str.str().begin() + n, pField);
}

// Swallows the exception so that the caller still reaches its FileClose; the caller's result stays
// that of the write.
void FlushQuietly(CFile& file)
{
    try {
        file.Flush();
    } catch (CFileException* e) {
        // MFC file exceptions are thrown by pointer and belong to whoever catches them, so each
        // handler must delete its own.
        e->Delete();
    }
}

// Opens with create and exclusive sharing and writes the pieces one write
// each; a failure closes the file without raising.
int WriteList(const CString& strPath, std::initializer_list<std::pair<const void*, UINT>> pieces)
{
    CFile file;
    if (!file.Open(strPath.GetString(), kListOpenFlags)) return 0;
    try {
        // Empty pieces are skipped: a list without records becomes a file of its header or count
        // alone.
        for (const auto& piece : pieces)
            if (piece.second > 0) file.Write(piece.first, piece.second);
        // Closing can raise as well, so it stays inside the try and success is returned after it.
        file.Close();
        return 1;
    } catch (CFileException* e) {
        e->Delete();
        // Abort closes the handle without raising, where a second Close could throw out of the
        // handler.
        file.Abort();
        return 0;
    }
}

// Null-tolerant, so that a layer without a cut-out group stores a size of 0.
int GroupWidth(CCptDrawGroup* pGroup) { return pGroup ? pGroup->GetWidth() : 0; }
int GroupHeight(CCptDrawGroup* pGroup) { return pGroup ? pGroup->GetHeight() : 0; }

} // namespace

// ---------------------------------------------------------------------------
// Writers

int CQvsFile::SaveDat(const CString& strPath, const VYR_EVENT_INFO_W* pEvent)
{
    if (CVyrFiles::SaveEventInfo(strPath.GetString(), pEvent)) return 1;
    AddErrorLog(strPath, u"ＤＢ情報ファイル(%s)の保存に失敗しました。");
    return 0;
}

int CQvsFile::SaveScroll(const CString& strPath, const CString& /*strImageName*/, CLayer* pLayer)
{
    WriteLogFormat(0, u"長尺ロール情報ファイル(%s)の保存", strPath.GetString());
    VYR_SCROLL_INFO info;
    std::memset(&info, 0, sizeof(info));
    StructureScroll(pLayer, &info);
    // With a null layer StructureScroll leaves the record zeroed, and the test here stops before
    // the write, so no file of zeros replaces a good one; the call ends in the error log.
    if (pLayer && CVyrFiles::SaveScrollInfo(strPath.GetString(), &info)) return 1;
    AddErrorLog(strPath, u"長尺ロール情報ファイル(%s)の保存に失敗しました。");
    return 0;
}

int CQvsFile::SaveZoom(const CString& strPath, const CString& /*strImageName*/, CLayer* pLayer)
{
    WriteLogFormat(0, u"デジタルズーム情報ファイル(%s)の保存", strPath.GetString());
    VYR_ZOOM_INFO info;
    std::memset(&info, 0, sizeof(info));
    StructureZoom(pLayer, &info);
    // Tests the layer first for the same reason as SaveScroll.
    if (pLayer && CVyrFiles::SaveZoomInfo(strPath.GetString(), &info)) return 1;
    AddErrorLog(strPath, u"デジタルズーム情報ファイル(%s)の保存に失敗しました。");
    return 0;
}

// Writes a marker of -1, the image name, the count and then that many records. The frames go in as
// handed over; leaving out those that cannot be shown is the job of CreateSafeAnimeArray.
int CQvsFile::SaveAnime(const CString& strPath, const CString& strImageName,
                        const std::vector<CCptDrawObject*>& frames)
{
    WriteLogFormat(0, u"アニメ情報ファイル(%s)の保存", strPath.GetString());
    struct {
        int32_t nMarker;
        char szName[260];
        int32_t nCount;
    } header;
    // 4 + 260 + 4 bytes: the struct is written raw, so padding between the fields would shift the
    // count and the records after it.
    static_assert(sizeof(header) == 268);
    header.nMarker = -1;
    kw::Utf16ToCp932Field(strImageName.str(), header.szName, sizeof(header.szName));
    // Goes into StructureAnime as the capacity of the vector and comes back as the number of
    // records filled: 300 frames give 128, 5 frames give 5. The header can therefore take its
    // count only after that call.
    int nCount = kListMax;
    std::vector<VYR_ANIME_INFO> records(kListMax);
    StructureAnime(frames, records.data(), nCount);
    header.nCount = nCount;
    if (WriteList(strPath, {{&header, UINT(sizeof(header))},
                            {records.data(), UINT(nCount * sizeof(VYR_ANIME_INFO))}}))
        return 1;
    AddErrorLog(strPath, u"アニメ情報ファイル(%s)の保存に失敗しました。");
    return 0;
}

// The layout is plainer than that of the anime file: a 4-byte count, then the records, with no
// marker or image name.
int CQvsFile::SaveSlide(const CString& strPath, const std::vector<CCptDrawObject*>& pieces)
{
    WriteLogFormat(0, u"部分スライド情報ファイル(%s)の保存", strPath.GetString());
    int nCount = kListMax;
    std::vector<VYR_SLIDE_INFO> records(kListMax);
    StructureSlide(pieces, records.data(), nCount);
    const int32_t nStored = nCount;
    if (WriteList(strPath, {{&nStored, UINT(sizeof(nStored))},
                            {records.data(), UINT(nCount * sizeof(VYR_SLIDE_INFO))}}))
        return 1;
    AddErrorLog(strPath, u"部分スライド情報ファイル(%s)の保存に失敗しました。");
    return 0;
}

// The file is text in code page 932: movie path, loop count and end mode on three lines parted by
// CR LF, with no line end after the last.
int CQvsFile::SaveLink(const CString& strPath, const CString& strMoviePath, int nLoopCount, int nEndMode)
{
    WriteLogFormat(0, u"動画情報ファイル(%s)の保存", strPath.GetString());
    CString strText;
    strText.Format(u"%s\r\n%d\r\n%d", strMoviePath.GetString(), nLoopCount, nEndMode);
    // Converted before the write because the length passed on must be in bytes, and a double-byte
    // character takes two of them.
    const std::string bytes = kw::Utf16ToCp932(strText.str());
    CFile file;
    int bOk = 0;
    if (CVyrFiles::FileOpenW(&file, strPath.GetString())) {
        bOk = CVyrFiles::FileWrite(&file, bytes.data(), UINT(bytes.size()));
        FlushQuietly(file);
        CVyrFiles::FileClose(&file);
    }
    if (bOk) return 1;
    AddErrorLog(strPath, u"動画情報ファイル(%s)の保存に失敗しました。");
    return 0;
}

int CQvsFile::SaveLay(const CString& strPath, VYR_LAYER_INFO* pInfo)
{
    WriteLogFormat(0, u"レイヤー情報ファイル(%s)の保存", strPath.GetString());
    int bOk = 0;
    if (pInfo) {
        // The signature is stamped into the caller's own record, which is why pInfo is not const;
        // the caller fills the other fields beforehand.
        std::memcpy(pInfo->Tag, kLaySignature, sizeof(pInfo->Tag));
        CFile file;
        if (CVyrFiles::FileOpenW(&file, strPath.GetString())) {
            bOk = CVyrFiles::FileWrite(&file, pInfo, UINT(sizeof(*pInfo)));
            FlushQuietly(file);
            CVyrFiles::FileClose(&file);
        }
    }
    if (bOk) return 1;
    AddErrorLog(strPath, u"レイヤー情報ファイル(%s)の保存に失敗しました。");
    return 0;
}

int CQvsFile::SaveCutInfo(const CString& strPath, CLayer* pLayer, CLumora3DCommon* pScene)
{
    if (!pLayer || !pScene) {
        AddErrorLog(strPath, u"3Dシーンファイル(%s)の保存に失敗しました。");
        return 0;
    }
    // Switched on before the scene is built and left on through all the save tries; the flag is
    // cleared once the loop has ended.
    if (m_bNtscFilter) Set3DLayerNtscFilter(pLayer);
    pLayer->CreateCut3DScene(pScene);
    int bOk = 0;
    // The first try runs at once and each later one waits 500 ms first, so a save that fails five
    // times sleeps 2 seconds in all.
    for (int i = 0; i < k3DSceneTries && !bOk; ++i) {
        if (i > 0) Sleep(k3DSceneWait);
        bOk = pLayer->SaveVyr3DFile(strPath.GetString(), pScene, true) ? 1 : 0;
    }
    // Runs whether the save succeeded or not, and also when the filter was off, so the layer does
    // not keep the flag after this call.
    pLayer->Set3DTex_NtscFlag(0);
    if (bOk) return 1;
    AddErrorLog(strPath, u"3Dシーンファイル(%s)の保存に失敗しました。");
    return 0;
}

// Saves the scene as handed in, without building it from the layer or touching the filter, unlike
// SaveCutInfo.
int CQvsFile::SaveLm3d(const CString& strPath, CLayer* pLayer, CLumora3DCommon* pScene)
{
    WriteLogFormat(0, u"３Ｄシーン情報ファイル(%s)の保存", strPath.GetString());
    // Into a temporary folder the save may write directly; into the store
    // it goes by way of a temporary file.
    const bool bByTemp = m_strTempFolder.IsEmpty();
    int bOk = 0;
    // The null tests sit in the loop condition: without a layer or a scene no try is made and the
    // call falls through to the error log.
    for (int i = 0; pLayer && pScene && i < k3DSceneTries && !bOk; ++i) {
        if (i > 0) Sleep(k3DSceneWait);
        bOk = pLayer->SaveVyr3DFile(strPath.GetString(), pScene, bByTemp) ? 1 : 0;
    }
    if (bOk) return 1;
    AddErrorLog(strPath, u"３Ｄシーン情報ファイル(%s)の保存に失敗しました。");
    return 0;
}

int CQvsFile::SaveEx3d(const CString& strPath, CLayer* pLayer, int nMotionLength)
{
    WriteLogFormat(0, u"拡張３Ｄ情報ファイル(%s)の保存", strPath.GetString());
    // The record is 192256 bytes, so it lives on the heap rather than the stack. It is zeroed
    // because CopyEx3DtoInfo fills just the slots in use, yet the whole record is written whatever
    // the number of keys.
    auto pInfo = std::make_unique<VYR_EX3D_INFO>();
    std::memset(pInfo.get(), 0, sizeof(VYR_EX3D_INFO));
    int bOk = 0;
    if (pLayer) {
        CopyEx3DtoInfo(pLayer, nMotionLength, pInfo.get());
        CFile file;
        if (CVyrFiles::FileOpenW(&file, strPath.GetString())) {
            bOk = CVyrFiles::FileWrite(&file, pInfo.get(), UINT(sizeof(VYR_EX3D_INFO)));
            FlushQuietly(file);
            CVyrFiles::FileClose(&file);
        }
    }
    if (bOk) return 1;
    AddErrorLog(strPath, u"拡張３Ｄ情報ファイル(%s)の保存に失敗しました。");
    return 0;
}

// ---------------------------------------------------------------------------
// Readers

int CQvsFile::LoadScroll(const CString& strPath, CLayer* pLayer)
{
    VYR_SCROLL_INFO_W info;
    std::memset(&info, 0, sizeof(info));
    // The layer is changed only after the record has loaded, so a failure leaves its roll settings
    // as they were.
    if (!pLayer || !CVyrFiles::LoadScrollInfo(strPath.GetString(), &info)) {
        WriteLog(2, u"ドロウファイル（スクロール）の読み込みに失敗しました");
        return 0;
    }
    pLayer->SetRollStep(info.RollStep);
    pLayer->SetRollDir(info.RollDir);
    pLayer->SetRollStartMode(info.RollStartMode);
    pLayer->SetRollTiming(info.RollTiming);
    pLayer->SetRollWait(info.RollWait);
    pLayer->SetRollQuality(info.RollQuality);
    pLayer->SetRollSpec(info.RollSpec);
    // StructureScroll stores the limit and its area, but they are not taken back: a loaded roll
    // starts with no limit.
    pLayer->SetRollLimit(0);
    pLayer->SetRollLimitAreaX(0);
    pLayer->SetRollLimitAreaY(0);
    pLayer->SetRollLimitAreaW(0);
    pLayer->SetRollLimitAreaH(0);
    return 1;
}

int CQvsFile::LoadEx3D(const CString& strPath, CLayer* pLayer)
{
    auto pInfo = std::make_unique<VYR_EX3D_INFO>();
    std::memset(pInfo.get(), 0, sizeof(VYR_EX3D_INFO));
    UINT nRead = 0;
    CFile file;
    if (pLayer && CVyrFiles::FileOpenR(&file, strPath.GetString())) {
        auto* pBytes = reinterpret_cast<BYTE*>(pInfo.get());
        // A read may return fewer bytes than asked for, so reading goes on until the record is
        // full or a read yields nothing. Bytes beyond the record are ignored.
        while (nRead < sizeof(VYR_EX3D_INFO)) {
            const UINT n = CVyrFiles::FileRead(&file, pBytes + nRead, UINT(sizeof(VYR_EX3D_INFO)) - nRead);
            if (n == 0) break;
            nRead += n;
        }
        CVyrFiles::FileClose(&file);
    }
    // A null layer or a failed open leaves nRead at 0 and ends here too. A file of 320 bytes
    // passes and yields one key at most, nameless, since the names start 6400 bytes into the
    // track.
    if (nRead <= kEx3dHeaderBytes) {
        WriteLog(2, u"拡張３Ｄ情報ファイルの読み込みに失敗しました");
        return 0;
    }
    CopyEx3DtoLayer(pInfo.get(), pLayer);
    return 1;
}

int CQvsFile::LoadMovie(const CString& strPath, VYR_MOVIE_INFO_W* pInfo)
{
    return CVyrFiles::LoadMovieInfo(strPath.GetString(), pInfo);
}

// ---------------------------------------------------------------------------
// Records from layer objects

void CQvsFile::StructureScroll(CLayer* pLayer, VYR_SCROLL_INFO* pInfo)
{
    // Returns without touching the record, so callers must zero it beforehand.
    if (!pLayer || !pInfo) return;
    pInfo->RollStep = pLayer->GetRollStep();
    pInfo->RollDir = pLayer->GetRollDir();
    pInfo->RollStartMode = pLayer->GetRollStartMode();
    pInfo->RollTiming = pLayer->GetRollTiming();
    pInfo->RollWait = pLayer->GetRollWait();
    pInfo->RollQuality = pLayer->GetRollQuality();
    pInfo->RollSpec = pLayer->GetRollSpec();
    pInfo->RollLimit = pLayer->GetRollLimit();
    pInfo->RollLimitAreaX = int16_t(pLayer->GetRollLimitAreaX());
    pInfo->RollLimitAreaY = int16_t(pLayer->GetRollLimitAreaY());
    pInfo->RollLimitAreaW = int16_t(pLayer->GetRollLimitAreaW());
    pInfo->RollLimitAreaH = int16_t(pLayer->GetRollLimitAreaH());
    pInfo->RollWidth = TruncInt(pLayer->GetWidth());
    pInfo->RollHeight = TruncInt(pLayer->GetHeight());
    int nTiles = 0;
    if (m_bRollDivide == 1) {
        double dRoll = 0, dBase = 0;
        // Type 1 is measured across the width and type 2 along the height; another type leaves
        // both sizes 0 and so counts no tiles.
        if (pLayer->GetRollType() == 1) {
            dRoll = pLayer->GetWidth();
            dBase = pLayer->GetBaseWidth();
        } else if (pLayer->GetRollType() == 2) {
            dRoll = pLayer->GetHeight();
            dBase = pLayer->GetBaseHeight();
        }
        const int nRoll = TruncInt(dRoll), nBase = TruncInt(dBase);
        // A canvas without size has no tiles to count.
        if (nBase > 0) nTiles = TruncInt(dRoll / dBase) + (nRoll % nBase != 0 ? 1 : 0);
    }
    pInfo->RollSplitCount = int16_t(nTiles);
}

void CQvsFile::StructureZoom(CLayer* pLayer, VYR_ZOOM_INFO* pInfo)
{
    if (!pLayer || !pInfo) return;
    pInfo->ZoomSpeed = pLayer->GetZoomSpeed();
    pInfo->ZoomDelay = pLayer->GetZoomDelay();
    pInfo->ZoomStopX = pLayer->GetZoomStopX();
    pInfo->ZoomStopY = pLayer->GetZoomStopY();
    pInfo->ZoomStopW = pLayer->GetZoomStopW();
    pInfo->ZoomStopH = pLayer->GetZoomStopH();
    pInfo->ZoomStartX = pLayer->GetZoomStartX();
    pInfo->ZoomStartY = pLayer->GetZoomStartY();
    pInfo->ZoomStartW = pLayer->GetZoomStartW();
    pInfo->ZoomStartH = pLayer->GetZoomStartH();
}

void CQvsFile::StructureAnime(const std::vector<CCptDrawObject*>& frames, VYR_ANIME_INFO* pOut, int& nCount)
{
    // On entry nCount is the room in pOut, on return the number of records written; a negative
    // value becomes 0.
    nCount = std::clamp(nCount, 0, int(frames.size()));
    if (!pOut) {
        nCount = 0;
        return;
    }
    for (int i = 0; i < nCount; ++i) {
        VYR_ANIME_INFO& rec = pOut[i];
        std::memset(&rec, 0, sizeof(rec));
        const auto* pAnime = dynamic_cast<const CCptDrawAnime*>(frames[i]);
        // A null frame or one of another type keeps its zeroed record instead of being left out,
        // so record i stands for frame i.
        if (!pAnime) continue;
        ToAnsiFull(pAnime->GetTagName(), rec.TagName);
        ToAnsiFull(pAnime->GetFilePath(), rec.FilePath);
        const int nWidth = RoundHalfAway(pAnime->GetAnimeWidth());
        const int nHeight = RoundHalfAway(pAnime->GetAnimeHeight());
        rec.StartNo = pAnime->GetStartNo();
        rec.SceneCnt = pAnime->GetSceneCnt();
        rec.AnimeWidth = nWidth;
        rec.AnimeHeight = nHeight;
        rec.ReadMode = pAnime->GetReadMode();
        rec.ReadBank = pAnime->GetReadBank();
        rec.AnimeX = RoundHalfAway(pAnime->GetAnimeX());
        rec.AnimeY = RoundHalfAway(pAnime->GetAnimeY());
        rec.LoopCnt = pAnime->GetLoopCnt();
        rec.StartWait = pAnime->GetStartWait();
        rec.AnimeWait = pAnime->GetAnimeWait();
        rec.EndMode = pAnime->GetEndMode();
        rec.StartTiming = pAnime->GetStartTiming();
        // Compared after rounding, so a width of 640.3 against a base of 640 does not count as
        // resized.
        rec.Resized =
            (nWidth != pAnime->GetAnimeBaseWidth() || nHeight != pAnime->GetAnimeBaseHeight()) ? 1 : 0;
        rec.CompsMode = pAnime->GetCompsMode();
        rec.Reserve = 0;
    }
}

// Follows the contract of StructureAnime: nCount is capacity in and count out, and an object that
// is no slide leaves a zeroed record in its place.
void CQvsFile::StructureSlide(const std::vector<CCptDrawObject*>& pieces, VYR_SLIDE_INFO* pOut, int& nCount)
{
    nCount = std::clamp(nCount, 0, int(pieces.size()));
    if (!pOut) {
        nCount = 0;
        return;
    }
    for (int i = 0; i < nCount; ++i) {
        VYR_SLIDE_INFO& rec = pOut[i];
        std::memset(&rec, 0, sizeof(rec));
        const auto* pSlide = dynamic_cast<const CCptDrawSlide*>(pieces[i]);
        if (!pSlide) continue;
        rec.SlideMode = pSlide->GetSlideMode();
        rec.Dir = pSlide->GetDir();
        rec.SpeedDelay = pSlide->GetSpeedDelay();
        rec.SpeedMode = pSlide->GetSpeedMode();
        rec.StartDelay = pSlide->GetStartDelay();
        rec.DstBank = pSlide->GetDstBank();
        rec.DstX = RoundHalfAway(pSlide->GetDstX());
        rec.DstY = RoundHalfAway(pSlide->GetDstY());
        rec.SrcWidth = RoundHalfAway(pSlide->GetSrcWidth());
        rec.SrcHeight = RoundHalfAway(pSlide->GetSrcHeight());
        rec.SrcBank = pSlide->GetSrcBank();
        rec.SrcX = RoundHalfAway(pSlide->GetSrcX());
        rec.SrcY = RoundHalfAway(pSlide->GetSrcY());
        // Packs K, R, G and B from the top byte down: 255, 16, 32, 48 give 0xFF102030. The masks
        // keep an oversized component out of its neighbours, and the shifts are unsigned because K
        // can reach the sign bit.
        rec.ClearColor = int32_t((uint32_t(pSlide->GetClearColorK() & 0xFF) << 24) |
                                 (uint32_t(pSlide->GetClearColorR() & 0xFF) << 16) |
                                 (uint32_t(pSlide->GetClearColorG() & 0xFF) << 8) |
                                 uint32_t(pSlide->GetClearColorB() & 0xFF));
        rec.Size = RoundHalfAway(pSlide->GetSize());
        rec.ExternalCtrl = pSlide->GetExternalCtrl();
    }
}

// ---------------------------------------------------------------------------
// What the playout side can show

int CQvsFile::CreateSafeAnimeArray(std::vector<CCptDrawObject*>& out, const std::vector<CCptDrawObject*>& frames,
                                   CString& strMessage)
{
    const int nCanvasW = m_pLayerCtrl ? TruncInt(m_pLayerCtrl->GetBaseWidth()) : 0;
    const int nCanvasH = m_pLayerCtrl ? TruncInt(m_pLayerCtrl->GetBaseHeight()) : 0;
    bool bInvalid = false;
    for (size_t i = 0; i < frames.size(); ++i) {
        auto* pAnime = dynamic_cast<CCptDrawAnime*>(frames[i]);
        // Hidden frames and objects of other types are passed over without a message.
        if (!pAnime || !pAnime->GetVisible()) continue;
        const double w = pAnime->GetAnimeWidth(), h = pAnime->GetAnimeHeight();
        if (w == 0 || h == 0) {
            CString str;
            // The number is the 1-based place in frames, with the passed-over entries counted.
            str.Format(u"%d番目のアニメはサイズが０です。", int(i + 1));
            strMessage += str;
            bInvalid = true;
            continue;
        }
        const double x = pAnime->GetAnimeX(), y = pAnime->GetAnimeY();
        const int64_t nLeft = RoundHalfAway(x), nTop = RoundHalfAway(y);
        const int64_t nRight = RoundHalfAway(x + w), nBottom = RoundHalfAway(y + h);
        // Keeps a frame that overlaps or just touches the canvas: x = -100 with a width of 100 has
        // its right edge at 0 and stays. A frame wholly outside is dropped without a message.
        if (nRight >= 0 && nBottom >= 0 && nLeft <= nCanvasW && nTop <= nCanvasH) out.push_back(pAnime);
    }
    // Added only when a zero size was reported; if the frames were all hidden or off the canvas,
    // the result is 0 with no text.
    if (bInvalid && out.empty()) strMessage += u"\nすべてのアニメが無効です。";
    return out.empty() ? 0 : 1;
}

// Stricter than the anime filter: a piece must lie wholly inside the canvas at both its source and
// its destination, and each visible piece turned down gets a message. Here too out should come in
// empty.
int CQvsFile::CreateSafeSlideArray(std::vector<CCptDrawObject*>& out, const std::vector<CCptDrawObject*>& pieces,
                                   CString& strMessage)
{
    const double W = m_pLayerCtrl ? m_pLayerCtrl->GetBaseWidth() : 0;
    const double H = m_pLayerCtrl ? m_pLayerCtrl->GetBaseHeight() : 0;
    bool bRejected = false, bFirst = true;
    for (size_t i = 0; i < pieces.size(); ++i) {
        auto* pSlide = dynamic_cast<CCptDrawSlide*>(pieces[i]);
        if (!pSlide || !pSlide->GetVisible()) continue;
        const double dx = pSlide->GetDstX(), dy = pSlide->GetDstY();
        const double sx = pSlide->GetSrcX(), sy = pSlide->GetSrcY();
        const double sw = pSlide->GetSrcWidth(), sh = pSlide->GetSrcHeight();
        const bool bSized = sw != 0 && sh != 0;
        // The source size serves both rectangles. On a canvas 1920 wide, dx = 1900 passes with a
        // width of 20 and fails with 100. Without a layer control W and H are 0, so no piece can
        // pass.
        const bool bInside = 0 <= dx && dx < W && 0 <= dy && dy < H && dx + sw <= W && dy + sh <= H &&
                             0 <= sx && sx < W && 0 <= sy && sy < H && sx + sw <= W && sy + sh <= H;
        if (bSized && bInside) {
            out.push_back(pSlide);
            continue;
        }
        CString str;
        str.Format(bSized ? u"%d番目のスライドはエリアからはみ出しています。" : u"%d番目のスライドはサイズが０です。",
                   int(i + 1));
        // The line break goes before the second and later messages of this call, not after text
        // that strMessage already held.
        if (!bFirst) strMessage += u"\n";
        strMessage += str;
        bFirst = false;
        bRejected = true;
    }
    if (bRejected && out.empty()) strMessage += u"\nすべてのスライドが無効です。";
    return out.empty() ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Extended 3D

void CQvsFile::CopyEx3DtoInfo(CLayer* pLayer, int nMotionLength, VYR_EX3D_INFO* pInfo)
{
    if (!pLayer || !pInfo) return;
    pInfo->SpeedMode = pLayer->GetEx3D_SpeedMode();
    pInfo->Speed = pLayer->GetEx3D_Speed();
    // Added in 64 bits so that large waits cannot overflow the sum before it is narrowed; waits of
    // 30 and 60 with a motion of 300 give 390.
    pInfo->TotalFrame = int32_t(int64_t(pLayer->GetEx3D_StartWait()) + pLayer->GetEx3D_StopWait() + nMotionLength);
    pInfo->MotionFrame = nMotionLength;
    pInfo->StartWait = pLayer->GetEx3D_StartWait();
    pInfo->StopWait = pLayer->GetEx3D_StopWait();
    pInfo->IsSmooth = pLayer->GetEx3D_IsSmooth();
    CCptDrawGroup* pGroup = pLayer->SearchCutoutTarget();
    // A found group is stored under the fixed name, not one read from the group; without a group
    // the field is all zeros.
    CopyWide(pGroup ? CString(kCutoutTargetName) : CString(), pInfo->TargetName, 100, 100);
    const int nGroupW = GroupWidth(pGroup), nGroupH = GroupHeight(pGroup);
    pInfo->TargetWidth = nGroupW;
    pInfo->TargetHeight = nGroupH;
    pInfo->IsLock = pLayer->GetEx3D_IsLock();
    const auto& frames = pLayer->GetEx3D_Frame();
    const int nKeys = std::min(int(frames.size()), kEx3dKeysMax);
    for (int j = 0; j < nKeys; ++j) {
        const CLayer::EX3D_FRAME& key = frames[j];
        // Key 250 goes to track 2, entry 50, and its name to the same index of that track's name
        // table.
        VYR_EX3D_TRACK& track = pInfo->Track[j / VYR_EX3D_TRACK_KEYS];
        VYR_EX3D_ENTRY& entry = track.Entry[j % VYR_EX3D_TRACK_KEYS];
        entry.Use = 1;
        entry.Time = key.pos;
        entry.X = key.x;
        entry.Y = key.y;
        // A key without a size of its own takes the group's, so after a save and a load it carries
        // that size explicitly.
        entry.Width = key.w <= 0 ? nGroupW : key.w;
        entry.Height = key.h <= 0 ? nGroupH : key.h;
        entry.Take = key.take;
        entry.Rotate = key.rotate;
        entry.Skip = key.skip;
        CopyWide(key.tag, track.Name[j % VYR_EX3D_TRACK_KEYS], VYR_EX3D_NAME_CHARS, VYR_EX3D_NAME_COPY);
    }
}

// Takes back the settings and the keys; the frame totals and the target's name and size stay in
// the record, as CopyEx3DtoInfo derives them anew on each save.
void CQvsFile::CopyEx3DtoLayer(const VYR_EX3D_INFO* pInfo, CLayer* pLayer)
{
    if (!pInfo || !pLayer) return;
    pLayer->SetEx3D_SpeedMode(pInfo->SpeedMode);
    pLayer->SetEx3D_Speed(pInfo->Speed);
    pLayer->SetEx3D_StartWait(pInfo->StartWait);
    pLayer->SetEx3D_StopWait(pInfo->StopWait);
    pLayer->SetEx3D_IsSmooth(pInfo->IsSmooth);
    pLayer->SetEx3D_IsLock(pInfo->IsLock);
    auto& frames = pLayer->GetEx3D_Frame();
    // The keys of the record replace those of the layer, even when the record has none in use.
    frames.clear();
    for (const VYR_EX3D_TRACK& track : pInfo->Track) {
        for (int k = 0; k < VYR_EX3D_TRACK_KEYS; ++k) {
            const VYR_EX3D_ENTRY& entry = track.Entry[k];
            // An unused slot is skipped without ending its track, so gaps close up and the
            // remaining keys keep their order.
            if (entry.Use != 1) continue;
            CLayer::EX3D_FRAME key;
            // Bounded by the field because a name read from a file may fill all 128 characters
            // without a terminator.
            key.tag = VyrFieldText(track.Name[k], VYR_EX3D_NAME_CHARS);
            key.pos = entry.Time;
            key.x = entry.X;
            key.y = entry.Y;
            key.w = entry.Width;
            key.h = entry.Height;
            key.rotate = entry.Rotate;
            key.take = entry.Take;
            key.skip = entry.Skip;
            frames.push_back(key);
        }
    }
}

void CQvsFile::Set3DLayerNtscFilter(CLayer* pLayer)
{
    // With the filter off the layer is left as it is; a flag set earlier is not cleared here.
    if (!pLayer || !m_bNtscFilter) return;
    pLayer->Set3DTex_NtscFlag(1);
    pLayer->Set3DTex_Ntsc(m_nNtscWhite, m_nNtscBlack, m_nNtscUpper, m_nNtscLower);
}

// Does not look at m_bNtscFilter, so the flag is cleared even if the setting was switched off
// after the layer got it.
void CQvsFile::Reset3DLayerNtscFilter(CLayer* pLayer)
{
    if (pLayer) pLayer->Set3DTex_NtscFlag(0);
}
