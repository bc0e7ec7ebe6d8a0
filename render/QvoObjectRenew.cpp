// The load of a caption object: a plain draw file is read into the
// document and its record made from it; a scene-store item is read from
// its prepared files, whose counts the system's readers check against the
// bytes they hold. Only names inside the caption's own folder are opened:
// every side file is the base or the folder with a fixed name.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/drawfile/QvoFile.h"
#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawMovie.h"
#include "engine/objects/CptDrawSlide.h"
#include "engine/objects/DrawInfo.h"
#include "engine/primitives/KWRound.h"
#include "engine/scenestore/CashCollection.h"
#include "engine/scenestore/QvsFile.h"
#include "platform/Clock.h"
#include "platform/WinPath.h"
#include "render/MainRender.h"
#include "render/QvoObject.h"
#include "render/VyrRenderLibrary.h"
#include "render/VyrRenderLog.h"
#include "system/base/VyrFiles.h"

namespace {

// Indexed by size code in the same order as s_sizes, so both tables must change together. Codes 2
// and 3 share the HD suffix.
constexpr const char16_t* s_stillSuffix[] = {u".tga", u"-SD.tga", u"-HD.tga", u"-HD.tga", u"-4K.tga", u"-8K.tga"};
constexpr struct { int nWidth; int nHeight; } s_sizes[] = {
    {720, 486}, {864, 486}, {1920, 1080}, {1280, 720}, {3840, 2160}, {7680, 4320},
};

// Copies at most nUnits - 1 units and the terminator; a cut never leaves
// the first half of a surrogate pair at the end.
void CopyText(char16_t* pDst, int nUnits, const CString& strSrc)
{
    // nUnits is the size of the whole field and must be at least 1. A title of 50 units in a field
    // of 40 is cut to 39.
    int n = std::min(strSrc.GetLength(), nUnits - 1);
    if (n > 0 && n < strSrc.GetLength() && strSrc[n - 1] >= 0xD800 && strSrc[n - 1] <= 0xDBFF) --n;
    std::memcpy(pDst, strSrc.GetString(), sizeof(char16_t) * n);
    // Writes the terminator and also clears the rest of the field, so nothing of an earlier,
    // longer text stays behind.
    std::fill(pDst + n, pDst + nUnits, u'\0');
}

// Reads a text field of a record that may be filled to its last unit without a terminator; the
// count stops at nUnits in that case.
CString FixedText(const char16_t* pszText, int nUnits)
{
    int n = 0;
    while (n < nUnits && pszText[n] != 0) ++n;
    return CString(std::u16string(pszText, n).c_str());
}

// Values of a side file are any 32-bit numbers: the arithmetic runs in 64
// bits and lengths saturate at the int range.
int Saturate(int64_t n) { return static_cast<int>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX)); }

// The moving time of one slide piece, without its start delay. In speed mode 0 SpeedDelay is
// itself a time and is doubled; in the other modes it is a speed by which the piece's width or
// height is divided.
int64_t SlidePieceTime(const VYR_SLIDE_INFO& r)
{
    if (r.SpeedMode == 0) return 2 * int64_t(r.SpeedDelay);
    // Keeps the division below from a zero divisor, which can come from the file or from
    // HalveSlides(), where 1 / 2 gives 0.
    if (r.SpeedDelay == 0) return 0;
    int64_t nDistance = 0;
    if (r.Dir == 0 || r.Dir == 1) nDistance = r.SrcWidth;
    else if (r.Dir == 2 || r.Dir == 3) nDistance = r.SrcHeight;
    else return 0;
    const int64_t nSpeed = r.SpeedDelay;
    // Rounds up: 100 pixels at speed 8 take 12 steps and a rest of 4, so 13. With unlike signs the
    // division already cuts towards zero, which is upwards, and nothing is added.
    return nDistance / nSpeed + ((nDistance % nSpeed) != 0 && (nDistance > 0) == (nSpeed > 0) ? 1 : 0);
}

// Pieces up to and including one with ExternalCtrl 1 form a group that runs together, so a group
// lasts as long as its longest piece and the groups add up. Times 30, 50 (ExternalCtrl 1) and 20
// give 50 + 20 = 70.
int GroupedLength(const VYR_SLIDE_INFO* pRecords, int nCount, int nRate)
{
    __int128 m = 0, total = 0;
    for (int i = 0; i < nCount; ++i) {
        const VYR_SLIDE_INFO& r = pRecords[i];
        __int128 d = SlidePieceTime(r);
        // With a rate, the move and the start delay are scaled and cut to whole numbers
        // separately. In speed mode 0 with SpeedDelay 15, StartDelay 5 and rate 30, this is 30 *
        // 30 / 60 + 30 * 2 * 5 / 60 = 15 + 5 = 20, against 30 + 10 = 40 without a rate.
        if (nRate > 0) d = __int128(nRate) * d / 60 + __int128(nRate) * 2 * r.StartDelay / 60;
        else d += 2 * __int128(r.StartDelay);
        m = std::max(m, d);
        if (r.ExternalCtrl == 1) {
            total += m;
            m = 0;
        }
    }
    // The last group need not end with ExternalCtrl 1, so what is still in m is added here. An
    // empty list gives 0.
    const __int128 n = total + m;
    return static_cast<int>(n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : n);
}

void HalveSlides(VYR_SLIDE_INFO* pRecords, int nCount)
{
    for (int i = 0; i < nCount; ++i) {
        pRecords[i].SpeedDelay /= 2;
        pRecords[i].StartDelay /= 2;
    }
}

} // namespace

// Scales a raw length, counted at 60 a second, to the effective rate: 90 at rate 30 gives 45, and
// -10 gives -5. Without a positive rate the raw length is returned as it is. Fractions are cut
// towards zero, so 5 gives 2.
int64_t CQvoObject::ConvertLength(int64_t nRaw) const
{
    if (m_nEffectiveRate <= 0) return nRaw;
    // Signed: a scroll shorter than its caption has a negative raw length,
    // which an unsigned product would turn into a length of hours.
    return nRaw * m_nEffectiveRate / 60;
}

void CQvoObject::UnlockLine()
{
    Unlock();
}

// Starts the 3D renderer with this object's lock released, and takes the lock again afterwards.
// The result is that of Lock(), 0 for success, and callers must pass a failure on.
int CQvoObject::Relock()
{
    UnlockLine();
    if (m_pMainRender != nullptr && m_pMainRender->m_bInit3D == 0) m_pMainRender->Initialize3D();
    return Lock();
}

// Draws the still picture from the document. The returned value tells only about the lock; Renew()
// sees a drawing that made no pixels by the still's IsBuffer().
int CQvoObject::ComposeStill()
{
    int nResult = 0;
    if (m_pMainRender != nullptr && m_pMainRender->m_bInit3D == 0) nResult = Relock();
    // The scene has to be in place before the document is drawn below. Without a main renderer it
    // is set to null.
    m_document.Set3DCommon(m_pMainRender != nullptr ? m_pMainRender->LendScene3D(this) : nullptr);
    m_stillImage.DeleteFrameBuffer();
    m_document.MakeCompositeSaveFBuffer2(&m_stillImage, 1, 0, 0);
    NtscFilter(&m_stillImage);
    return nResult;
}

// Gives the length in which all animes of a caption have run. Each takes (AnimeWait + 1) * loops *
// SceneCnt + StartWait, and endless ones, with LoopCnt 0, are drawn out by whole loops until they
// reach the longest.
int CQvoObject::CalcAnimeLength(const VYR_ANIME_INFO_W* pRecords, int nCount)
{
    if (pRecords == nullptr || nCount <= 0) return 0;
    // L has room for kMaxRecords entries, so a larger count must be cut before the loops.
    nCount = std::min(nCount, kMaxRecords);
    // Three 32-bit factors need more than 64 bits.
    __int128 L[kMaxRecords];
    __int128 M = 0;
    for (int i = 0; i < nCount; ++i) {
        const VYR_ANIME_INFO_W& r = pRecords[i];
        const __int128 nLoops = r.LoopCnt == 0 ? 1 : r.LoopCnt;
        L[i] = (__int128(r.AnimeWait) + 1) * nLoops * r.SceneCnt + r.StartWait;
        M = std::max(M, L[i]);
    }
    // An endless anime that passes M raises it, which can make another one fall short again, so
    // passes go on until nothing grows. Endless lengths 20 and 30 meet at 60; an endless 25 beside
    // a fixed 60 ends at 75. The limit of 1000 passes stops sets that do not meet sooner.
    for (int nPass = 0; nPass < 1000; ++nPass) {
        bool bGrew = false;
        for (int i = 0; i < nCount; ++i) {
            const VYR_ANIME_INFO_W& r = pRecords[i];
            const __int128 nStep = (__int128(r.AnimeWait) + 1) * r.SceneCnt;
            // Fixed loop counts are never extended. A step of zero or less would not bring the
            // length nearer to M, so such an anime stays as it is.
            if (r.LoopCnt != 0 || L[i] >= M || nStep <= 0) continue;
            L[i] += nStep;
            bGrew = true;
            M = std::max(M, L[i]);
        }
        if (!bGrew) break;
    }
    __int128 nMax = 0;
    for (int i = 0; i < nCount; ++i) nMax = std::max(nMax, L[i]);
    // Doubled like the times of slides and zooms, so the raw lengths can be compared: the 75 above
    // is returned as 150.
    nMax *= 2;
    return static_cast<int>(nMax > INT32_MAX ? INT32_MAX : nMax < INT32_MIN ? INT32_MIN : nMax);
}

// The checked way into GroupedLength(): a null list or a count below 1 gives 0, and a count above
// kMaxRecords is cut.
int CQvoObject::CalcSlideLength(const VYR_SLIDE_INFO* pRecords, int nCount, int nRate)
{
    if (pRecords == nullptr || nCount <= 0) return 0;
    return GroupedLength(pRecords, std::min(nCount, kMaxRecords), nRate);
}

// Turns the visible slide objects of a layer into records. pRecords must have room for
// kMaxRecords; further objects are dropped. A piece is left out whole, not clipped, when its size
// is not positive or when its source or destination rectangle leaves the nWidth x nHeight picture.
void CQvoObject::MakeSlideInfo(int nWidth, int nHeight, const std::vector<CCptDrawObject*>& objects,
                               VYR_SLIDE_INFO* pRecords, int& nCount)
{
    nCount = 0;
    for (CCptDrawObject* pObject : objects) {
        if (nCount >= kMaxRecords) break;
        auto* p = dynamic_cast<CCptDrawSlide*>(pObject);
        if (p == nullptr || !p->GetVisible()) continue;
        const double w = p->GetSrcWidth(), h = p->GetSrcHeight();
        if (w <= 0 || h <= 0 || p->GetSrcX() < 0 || p->GetSrcY() < 0 || p->GetDstX() < 0 || p->GetDstY() < 0) continue;
        if (p->GetSrcX() + w > nWidth || p->GetDstX() + w > nWidth) continue;
        if (p->GetSrcY() + h > nHeight || p->GetDstY() + h > nHeight) continue;
        // The count goes up only after all tests, so the records stay without gaps in the order of
        // the objects.
        VYR_SLIDE_INFO& r = pRecords[nCount++];
        r.SlideMode = p->GetSlideMode();
        r.Dir = p->GetDir();
        r.SpeedDelay = p->GetSpeedDelay();
        r.SpeedMode = p->GetSpeedMode();
        r.StartDelay = p->GetStartDelay();
        r.DstBank = p->GetDstBank();
        r.DstX = RoundHalfAway(p->GetDstX());
        r.DstY = RoundHalfAway(p->GetDstY());
        r.SrcWidth = RoundHalfAway(w);
        r.SrcHeight = RoundHalfAway(h);
        r.SrcBank = p->GetSrcBank();
        r.SrcX = RoundHalfAway(p->GetSrcX());
        r.SrcY = RoundHalfAway(p->GetSrcY());
        // Packs K, R, G and B from the top byte down. Each part is masked to 8 bits and shifted
        // unsigned, so a K above 127 can reach the sign bit: 255, 16, 32, 48 gives 0xFF102030.
        r.ClearColor = static_cast<int32_t>((uint32_t(p->GetClearColorK() & 0xFF) << 24) |
                                            (uint32_t(p->GetClearColorR() & 0xFF) << 16) |
                                            (uint32_t(p->GetClearColorG() & 0xFF) << 8) |
                                            uint32_t(p->GetClearColorB() & 0xFF));
        r.Size = RoundHalfAway(p->GetSize());
        r.ExternalCtrl = p->GetExternalCtrl();
    }
}

// The anime counterpart of MakeSlideInfo(), with the same limit and the same rule of leaving out
// what is not wholly inside the picture. Here a width or height of zero is accepted.
void CQvoObject::MakeAnimeInfo(int nWidth, int nHeight, const std::vector<CCptDrawObject*>& objects,
                               VYR_ANIME_INFO_W* pRecords, int& nCount)
{
    nCount = 0;
    for (CCptDrawObject* pObject : objects) {
        if (nCount >= kMaxRecords) break;
        auto* p = dynamic_cast<CCptDrawAnime*>(pObject);
        if (p == nullptr || !p->GetVisible()) continue;
        const double x = p->GetAnimeX(), y = p->GetAnimeY(), w = p->GetAnimeWidth(), h = p->GetAnimeHeight();
        if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > nWidth || y + h > nHeight) continue;
        VYR_ANIME_INFO_W& r = pRecords[nCount++];
        // Clears the record first, so that a field not set below is zero and not left from an
        // earlier load.
        r = VYR_ANIME_INFO_W{};
        CopyText(r.TagName, 22, p->GetTagName());
        CopyText(r.FilePath, 260, p->GetFilePath());
        r.StartNo = p->GetStartNo();
        r.SceneCnt = p->GetSceneCnt();
        r.AnimeWidth = RoundHalfAway(w);
        r.AnimeHeight = RoundHalfAway(h);
        r.ReadMode = p->GetReadMode();
        r.ReadBank = p->GetReadBank();
        r.AnimeX = RoundHalfAway(x);
        r.AnimeY = RoundHalfAway(y);
        r.LoopCnt = p->GetLoopCnt();
        r.StartWait = p->GetStartWait();
        r.AnimeWait = p->GetAnimeWait();
        r.EndMode = p->GetEndMode();
        r.StartTiming = p->GetStartTiming();
        r.Resized = 1;
        r.CompsMode = p->GetCompsMode();
    }
}

// Builds the event record that a scene-store item would have in a file. It also changes the
// document: its layer mode is set from its layers, and the switch further down goes by that mode.
void CQvoObject::MakeEventInfo(const CString& strTitle, CLayerCtrl* pDocument, VYR_EVENT_INFO_W* pInfo)
{
    *pInfo = VYR_EVENT_INFO_W{};
    CLayer* pFirst = pDocument->GetLayerCount() > 0 ? pDocument->GetLayer(0) : nullptr;
    // With a single layer, its own mode decides: 0 stays 0, 1 becomes document mode 2 and 2
    // becomes 3. With several layers the document gets mode 1 if it has steps, else 0. A document
    // without layers keeps its mode.
    if (pDocument->GetLayerCount() == 1) {
        switch (pFirst->GetLayerMode()) {
        case 0: pDocument->SetLayerMode(0); break;
        case 1: pDocument->SetLayerMode(2); break;
        case 2: pDocument->SetLayerMode(3); break;
        default: break;
        }
    } else if (pDocument->GetLayerCount() > 1) {
        pDocument->SetLayerMode(pDocument->GetLayerStepSize() > 0 ? 1 : 0);
    }
    CopyText(pInfo->Title, 40, pDocument->GetTitle());
    const int nWidth = static_cast<int>(pDocument->GetBaseWidth());
    static constexpr struct { int nWidth; int nCode; } s_codes[] = {{720, 0}, {864, 1}, {1280, 3}, {3840, 4}, {7680, 5}};
    // The code goes by width alone. 1920 is not in the table, so it and any unlisted width keep
    // code 2, and the code is always a valid index into s_stillSuffix.
    pInfo->SizeCode = 2;
    for (const auto& c : s_codes)
        if (c.nWidth == nWidth) pInfo->SizeCode = c.nCode;
    pInfo->AnimeStartWaitMode = 2;
    // Counts the visible animes that lie inside the layer, by the tests of MakeAnimeInfo() but
    // against the layer's base size. The count only decides whether the name gets ".AND".
    int nAnimes = 0;
    if (pFirst != nullptr) {
        for (CCptDrawObject* pObject : pFirst->GetAnimeArray()) {
            auto* p = dynamic_cast<CCptDrawAnime*>(pObject);
            if (p == nullptr || !p->GetVisible()) continue;
            const double x = p->GetAnimeX(), y = p->GetAnimeY(), w = p->GetAnimeWidth(), h = p->GetAnimeHeight();
            if (x < 0 || y < 0 || w < 0 || h < 0) continue;
            if (x + w > pFirst->GetBaseWidth() || y + h > pFirst->GetBaseHeight()) continue;
            ++nAnimes;
        }
    }
    // The name in the record uses just the first four units of the title: "ABCD12" with a roll
    // gives "ABCD.SCD".
    const CString strStem = strTitle.Left(4);
    const char16_t* pszStill = s_stillSuffix[pInfo->SizeCode];
    CString strName;
    switch (pDocument->GetLayerMode()) {
    case 0:
        if (pFirst == nullptr) break;
        // The order is a ranking: a layer that both rolls and zooms is a scroll, and animes count
        // only when it does neither. With none of these it is a still with the suffix of its size.
        if (pFirst->GetRollType() != 0) strName = strStem + u".SCD";
        else if (pFirst->GetZoomType() != 0) strName = strStem + u".ZOOM";
        else if (nAnimes > 0) strName = strStem + u".AND";
        else strName = strStem + pszStill;
        pInfo->InEffect.Type = pFirst->GetInEffectType();
        pInfo->InEffect.Pattern = pFirst->GetInEffectPattern();
        pInfo->InEffect.Speed = pFirst->GetInEffectSpeed();
        pInfo->InEffect.Dir = pFirst->GetInEffectDir();
        pInfo->OutEffect.Type = pFirst->GetOutEffectType();
        pInfo->OutEffect.Pattern = pFirst->GetOutEffectPattern();
        pInfo->OutEffect.Speed = pFirst->GetOutEffectSpeed();
        pInfo->OutEffect.Dir = pFirst->GetOutEffectDir();
        break;
    case 1:
        strName = strStem + pszStill;
        pInfo->InEffect.Type = 1;
        pInfo->OutEffect.Type = pDocument->GetGlobalOutEffectType();
        pInfo->OutEffect.Pattern = pDocument->GetGlobalOutEffectPattern();
        pInfo->OutEffect.Speed = pDocument->GetGlobalOutEffectSpeed();
        pInfo->OutEffect.Dir = pDocument->GetGlobalOutEffectDir();
        break;
    case 2:
        strName = strStem + u".LIK";
        pInfo->InEffect.Type = 1;
        break;
    case 3:
        strName = strStem + u".lm3d";
        pInfo->InEffect.Type = 1;
        if (pFirst != nullptr) {
            pInfo->OutEffect.Type = pFirst->GetOutEffectType();
            pInfo->OutEffect.Pattern = pFirst->GetOutEffectPattern();
            pInfo->OutEffect.Speed = pFirst->GetOutEffectSpeed();
            pInfo->OutEffect.Dir = pFirst->GetOutEffectDir();
        }
        break;
    default:
        break;
    }
    CopyText(pInfo->FileName, 40, strName);
}

// Reads slide records from a side file. Returns 0, or 16 with a count of 0 when the file can't be
// read.
int CQvoObject::LoadItemSlides(const CString& strFolder, const char16_t* pszName, VYR_SLIDE_INFO* pRecords,
                               int& nCount)
{
    // The count goes in as the room in pRecords and comes back as the number read. The clamp below
    // keeps the loops over the records inside the array.
    nCount = kMaxRecords;
    if (!CVyrFiles::LoadSlideInfo((strFolder + pszName).GetString(), pRecords, nCount)) {
        nCount = 0;
        return 16;
    }
    nCount = std::clamp(nCount, 0, kMaxRecords);
    // For start wait modes 1 and 3 the stored values are halved. Records made from a draw file do
    // not pass through here.
    const int nTiming = m_eventInfo.AnimeStartWaitMode;
    if (nTiming == 1 || nTiming == 3) HalveSlides(pRecords, nCount);
    return 0;
}

// Loads the caption from its files into an emptied object and returns 0 or the code of the first
// step that failed. Each stage runs only while the result is 0. With m_bNoError a failure ends in
// SetEmptyCaption() and returns its result.
int CQvoObject::Renew()
{
    // Tells whether the caller came with the lock. Only a lock taken here is released at the end,
    // so the caller finds its own still held.
    const int bWasLocked = m_bLocked;
    Clear();
    int nResult = 0;
    if (!bWasLocked) {
        nResult = Lock();
        if (nResult != 0) {
            WriteLogFormat(u"CQvoObject::Renew()=%d", nResult);
            if (m_bNoError) return SetEmptyCaption();
            return nResult;
        }
    }
    CString strDrive, strDir, strTitle;
    kw::SplitPath(m_strPath, &strDrive, &strDir, &strTitle, nullptr);
    const CString strFolder = strDrive + strDir;
    const CString strBase = strFolder + strTitle;
    const bool bDrawFile = m_bSceneStore == 0 && m_bDrawFile == 1;
    CLayer* pFirst = nullptr;
    std::vector<CString> resolved;

    if (bDrawFile) {
        CDrawInfo::GetCashCollection()->LoadOutputFile((strBase + u".QVD").GetString());
        CQvoFile reader;
        reader.SetVideoMode(2);
        reader.SetChangeMode(1);
        reader.SetHWND(m_hOwnerWnd);
        reader.SetStartWaitMode(0, 2);
        reader.SetRelativePath(1, strFolder);
        // The file stays open as a member, so its position may be anywhere after an earlier read.
        m_fileDraw.SeekToBegin();
        if (reader.Load(&m_fileDraw, &m_document, 0, 1, 0, 0, 0) == 0) nResult = 6;
        resolved = reader.GetResolvedPaths();
        if (nResult == 0) {
            // The first 3D layer is enough, because the scene is set for the whole document; hence
            // the break at the end of the body.
            for (int i = 0; i < m_document.GetLayerCount(); ++i) {
                CLayer* pLayer = m_document.GetLayer(i);
                if (pLayer == nullptr || pLayer->GetLayerMode() != 2) continue;
                // The lock is let go before the renderer starts, as in Relock(), and taken again
                // after the scene or its flat substitute is set.
                UnlockLine();
                if (m_pMainRender != nullptr && m_pMainRender->m_bInit3D == 0) m_pMainRender->Initialize3D();
                // A 3D layer is drawn by the library only.
                if (m_pMainRender != nullptr) m_pMainRender->UseLibraryFor(this);
                if (CLumora3DCommon* pScene = m_pMainRender != nullptr ? m_pMainRender->LendScene3D(this) : nullptr) {
                    m_document.Set3DCommon(pScene);
                } else {
                    // Without a 3D renderer the layer plays as a flat one.
                    pLayer->SetLayerMode(0);
                    pLayer->SetInEffectType(1);
                    pLayer->SetOutEffectType(0);
                }
                nResult = Lock();
                break;
            }
        }
        if (m_document.GetLayerCount() > 0) pFirst = m_document.GetLayer(0);
    }

    if (nResult == 0) {
        if (bDrawFile) {
            // The title falls back to the file's name before MakeEventInfo() and m_info copy it.
            if (m_document.GetTitle().IsEmpty()) m_document.SetTitle(strTitle);
            MakeEventInfo(strTitle, &m_document, &m_eventInfo);
            CopyText(m_info.szTitle, 128, m_document.GetTitle());
            m_info.nWidth = static_cast<int>(m_document.GetBaseWidth());
            m_info.nHeight = static_cast<int>(m_document.GetBaseHeight());
        } else {
            m_fileRecord.SeekToBegin();
            if (!CVyrFiles::LoadEventInfo(&m_fileRecord, &m_eventInfo)) nResult = 13;
            CopyText(m_info.szTitle, 128, FixedText(m_eventInfo.Title, 40));
            // As unsigned, a negative code becomes a very large number, so the single test below 6
            // covers both ends of the table.
            const unsigned nCode = static_cast<unsigned>(m_eventInfo.SizeCode);
            m_info.nWidth = nCode < 6 ? s_sizes[nCode].nWidth : 1920;
            m_info.nHeight = nCode < 6 ? s_sizes[nCode].nHeight : 1080;
        }
    }

    if (nResult == 0) {
        const unsigned nCode = static_cast<unsigned>(m_eventInfo.SizeCode);
        // The range test comes first and guards the index into s_stillSuffix. A draw file without
        // a prepared still gets one drawn from its document; a scene-store item has no such way
        // out and ends with code 7 below.
        if (nCode >= 6 || !LoadImageFile(strBase + s_stillSuffix[nCode], &m_stillImage)) {
            if (bDrawFile) nResult = ComposeStill();
        }
        if (nResult == 0 && m_stillImage.IsBuffer()) nResult = 7;
    }

    if (nResult == 0) nResult = RenewItem(strFolder, strBase, nResult);

    if (nResult == 0) {
        const VYR_EVENT_EFFECT_W& out = m_eventInfo.OutEffect;
        switch (out.Type) {
        // For these types Speed is the length itself. Type 6 gets its length from slide records,
        // and the other types have none.
        case 2: case 3: case 4: case 5: case 7: case 8:
            m_info.nRawOutLength = out.Speed;
            m_info.nOutLength = Saturate(ConvertLength(out.Speed));
            break;
        case 6:
            if (!bDrawFile) nResult = LoadItemSlides(strFolder, u"CptEvOut.SLD", m_outSlide, m_nOutSlideCount);
            else if (pFirst != nullptr)
                MakeSlideInfo(m_info.nWidth, m_info.nHeight, pFirst->GetSlideOutArray(), m_outSlide, m_nOutSlideCount);
            m_info.nRawOutLength = GroupedLength(m_outSlide, m_nOutSlideCount, 0);
            // With a rate, the length is worked out again from the records and not scaled from the
            // raw total, as each piece is cut to whole numbers on its own.
            m_info.nOutLength = m_nEffectiveRate > 0 ? CalcSlideLength(m_outSlide, m_nOutSlideCount, m_nEffectiveRate)
                                                     : m_info.nRawOutLength;
            break;
        default:
            m_info.nRawOutLength = m_info.nOutLength = 0;
            break;
        }
    }

    // A caption that moves in or out needs the renderer, so it is started now if no earlier step
    // has done so.
    if (nResult == 0 && (m_info.nInLength != 0 || m_info.nOutLength != 0) && m_pMainRender != nullptr &&
        m_pMainRender->m_bInit3D == 0)
        nResult = Relock();

    if (nResult == 0) {
        CFileStatus status;
        // The modification time is taken from the file that was read: the record of a scene-store
        // item or the draw file.
        const CFile& file = m_bSceneStore ? m_fileRecord : m_fileDraw;
        if (!file.GetStatus(status)) {
            nResult = 3;
        } else {
            m_tLoaded = status.m_mtime;
            m_tLastCheck = _time64(nullptr);
            // Set only when all earlier stages have succeeded; GetThumbnail() refuses to work
            // without it.
            m_bLoaded = 1;
            CollectItemFiles(resolved, strFolder);
        }
    }

    if (nResult == 0 && VyrRenderLibrary().m_nPlugInType == 1) {
        // Keeps the still at full range before ConvertVideoLevel() changes it in place, since the
        // conversion cuts fractions and can't be undone exactly.
        m_orgStillImage = m_stillImage;
        if (!m_stillImage.IsBuffer()) ConvertVideoLevel(&m_stillImage);
        if (!m_animeImage.IsBuffer()) ConvertVideoLevel(&m_animeImage);
    }

    // Clears while the lock is still held, so a failed load leaves no half-filled caption.
    if (nResult != 0) Clear();
    if (!bWasLocked) UnlockLine();
    if (nResult != 0 || m_bDebug) WriteLogFormat(u"CQvoObject::Renew()=%d", nResult);
    if (nResult != 0 && m_bNoError) return SetEmptyCaption();
    return nResult;
}

// Collects the indexes of the layers that come in at the first step, for captions where at least
// one of them moves. The list stays empty otherwise, and RenewItem() then treats the caption by
// its ordinary kind.
void CQvoObject::FindLayerParts(const CString& strFolder)
{
    m_layerParts.clear();
    std::vector<int> parts;
    bool bMotion = false;
    constexpr int kBlank = 9999;
    if (m_bSceneStore == 0) {
        CLayerCtrl& doc = m_document;
        const int n = doc.GetLayerCount();
        if (n < 2) return;
        if (doc.GetLayerStepSize() == 0) {
            // The layers the editor files as coming in together, each with
            // its own motion.
            int nPlanes[2] = {-1, -1};
            const int nTogether = CQvsFile::TogetherPlanes(&doc, nPlanes);
            for (int p = 0; p < nTogether; ++p) parts.push_back(nPlanes[p]);
            bMotion = nTogether > 0;
        } else {
            CLayerStep& step = doc.GetLayerStep(0);
            for (int p = 0; p < 2; ++p) {
                const int nNo = step.GetLayerNo(p);
                // Layer numbers count from 1; 0 and 9999 both mean that the plane is blank.
                if (nNo == 0 || nNo == kBlank) continue;
                // A layer ID that is found in the document wins over the number. Without one,
                // number 3 means index 2. An index outside the document or already in the list is
                // skipped.
                const int nFound = step.GetLayerID(p).IsEmpty() ? -1 : doc.SearchLayerID(step.GetLayerID(p).GetString());
                const int i = nFound >= 0 ? nFound : nNo - 1;
                if (i < 0 || i >= n || std::find(parts.begin(), parts.end(), i) != parts.end()) continue;
                parts.push_back(i);
                CLayer* pLayer = doc.GetLayer(i);
                const int nIn = pLayer->GetInEffectType();
                // One moving layer is enough: any mode other than 0, or an in effect of type 2 to
                // 8. If none moves, the list found here is thrown away at the end.
                bMotion = bMotion || pLayer->GetLayerMode() != 0 || (nIn >= 2 && nIn <= 8);
            }
        }
    } else if (GetEventPathType(&m_eventInfo) == 6) {
        VYR_LAYER_INFO layers{};
        if (!CVyrFiles::LoadLayerInfo((strFolder + u"CptEvLay.lay").GetString(), &layers)) return;
        // The record must have a first step and 1 to 100 layers before its plane numbers are used.
        if (layers.LayerStepSize < 1 || layers.LayerCount < 1 || layers.LayerCount > 100) return;
        for (const int nNo : {int(layers.Step[0].Plane1LayerNo), int(layers.Step[0].Plane2LayerNo)})
            if (nNo >= 1 && nNo <= layers.LayerCount && std::find(parts.begin(), parts.end(), nNo - 1) == parts.end())
                parts.push_back(nNo - 1);
        bMotion = !parts.empty();
    }
    // Layer 0 is the front.
    std::sort(parts.begin(), parts.end());
    if (bMotion) m_layerParts = parts;
}

// The item kind's effect data and in length; the pending result stays
// the result.
int CQvoObject::RenewItem(const CString& strFolder, const CString& strBase, int& nResult)
{
    const bool bDrawFile = m_bSceneStore == 0;
    CLayer* pFirst = bDrawFile && m_document.GetLayerCount() > 0 ? m_document.GetLayer(0) : nullptr;
    const int nTiming = m_eventInfo.AnimeStartWaitMode;
    const int r = m_nEffectiveRate;
    // The in part of a scene is measured by playing it on the renderer.
    const auto measured = [this]() {
        if (m_pMainRender != nullptr && m_pMainRender->m_bInit3D == 0) {
            const int nLock = Relock();
            if (nLock != 0) return nLock;
        }
        m_n3DState = 1;
        // No main renderer and a measured -1 both end as code 7, which the layer branch below uses
        // as its sign to fall back.
        const int nIn = m_pMainRender != nullptr ? m_pMainRender->CalcInEffect(this) : -1;
        if (nIn == -1) return 7;
        m_info.nRawInLength = nIn;
        m_info.nInLength = Saturate(ConvertLength(nIn));
        return 0;
    };
    FindLayerParts(strFolder);
    if (!m_layerParts.empty()) {
        const int nLayered = measured();
        // Success ends the work here, and so does a failed lock; only code 7 goes on to the
        // ordinary kinds.
        if (nLayered != 7) return nLayered;
        // Without a renderer that plays the layers' scene the caption stays
        // one picture, as it opened before.
        m_layerParts.clear();
        // measured() had set this to 1 before it failed, so it must be put back for the kinds
        // below that do not set it.
        m_n3DState = 0;
    }
    switch (GetEventPathType(&m_eventInfo)) {
    case 1: {
        VYR_SCROLL_INFO_W& s = m_scrollInfo;
        if (!bDrawFile) {
            if (!CVyrFiles::LoadScrollInfo((strBase + u".SCD").GetString(), &s)) return 16;
        } else if (pFirst != nullptr) {
            s.RollStep = pFirst->GetRollStep();
            s.RollDir = pFirst->GetRollDir();
            s.RollStartMode = pFirst->GetRollStartMode();
            s.RollTiming = pFirst->GetRollTiming();
            s.RollWait = pFirst->GetRollWait();
            s.RollQuality = pFirst->GetRollQuality();
            s.RollSpec = pFirst->GetRollSpec();
            s.RollLimit = pFirst->GetRollLimit();
            s.RollLimitAreaX = static_cast<int16_t>(pFirst->GetRollLimitAreaX());
            s.RollLimitAreaY = static_cast<int16_t>(pFirst->GetRollLimitAreaY());
            s.RollLimitAreaW = static_cast<int16_t>(pFirst->GetRollLimitAreaW());
            s.RollLimitAreaH = static_cast<int16_t>(pFirst->GetRollLimitAreaH());
            s.RollWidth = RoundHalfAway(pFirst->GetWidth());
            s.RollHeight = RoundHalfAway(pFirst->GetHeight());
            const int nWhole = static_cast<int>(s.RollDir != 0 ? pFirst->GetHeight() : pFirst->GetWidth());
            const int nPage = static_cast<int>(s.RollDir != 0 ? pFirst->GetBaseHeight() : pFirst->GetBaseWidth());
            // Counts the pages, with a started one as a full page: a height of 2500 on a base of
            // 1080 gives 2 and a rest of 340, so 3. A base size of zero leaves the count alone.
            if (nPage > 0) s.RollSplitCount = static_cast<int16_t>(nWhole / nPage + (nWhole % nPage != 0 ? 1 : 0));
        }
        int64_t nRaw = 0;
        if (s.RollStep != 0) {
            int64_t nDistance = s.RollDir != 0 ? s.RollHeight : s.RollWidth;
            // In start mode 0 the distance is shorter by one picture. A height of 2160 on 1080
            // lines leaves 1080, and RollStep 40 gives 10800 / 40 = 270; step 70 gives 154 and a
            // rest, so 155. A width of 1000 on 1920 leaves -920 and a length of -230.
            if (s.RollStartMode == 0) nDistance -= s.RollDir != 0 ? m_info.nHeight : m_info.nWidth;
            // distance / (speed / 10), rounded up when positive and not whole.
            const int64_t num = nDistance * 10, den = s.RollStep;
            nRaw = num / den;
            if (num % den != 0 && (num > 0) == (den > 0)) ++nRaw;
        }
        m_info.nRawInLength = Saturate(nRaw);
        m_info.nInLength = Saturate(ConvertLength(m_info.nRawInLength));
        if (r > 0) m_bRateConverted = 1;
        m_n3DState = 2;
        return 0;
    }
    case 2: {
        VYR_ZOOM_INFO_W& z = m_zoomInfo;
        if (!bDrawFile) {
            if (!CVyrFiles::LoadZoomInfo((strBase + u".ZOOM").GetString(), &z)) return 16;
            if (nTiming == 3) {
                z.ZoomDelay /= 2;
                // Speed is kept at 1 or more, so halving a speed of 1 does not remove the zoom's
                // own time. Only mode 3 halves here.
                z.ZoomSpeed = std::max(1, z.ZoomSpeed / 2);
            }
        } else if (pFirst != nullptr) {
            z.ZoomSpeed = pFirst->GetZoomSpeed();
            z.ZoomDelay = pFirst->GetZoomDelay();
            z.ZoomStopX = pFirst->GetZoomStopX();
            z.ZoomStopY = pFirst->GetZoomStopY();
            z.ZoomStopW = pFirst->GetZoomStopW();
            z.ZoomStopH = pFirst->GetZoomStopH();
            z.ZoomStartX = pFirst->GetZoomStartX();
            z.ZoomStartY = pFirst->GetZoomStartY();
            z.ZoomStartW = pFirst->GetZoomStartW();
            z.ZoomStartH = pFirst->GetZoomStartH();
        }
        m_info.nRawInLength = Saturate(2 * (int64_t(z.ZoomSpeed) + z.ZoomDelay));
        if (r > 0) {
            // The two parts are scaled separately, and the delay counts for at least 2. Speed 30
            // and delay 0 at rate 30 give 30 + 2 = 32, while the raw length is 60.
            m_info.nInLength = Saturate(2 * int64_t(z.ZoomSpeed) * r / 60 +
                                        std::max<int64_t>(2, 2 * int64_t(z.ZoomDelay) * r / 60));
            m_bRateConverted = 1;
        } else {
            m_info.nInLength = m_info.nRawInLength;
        }
        m_n3DState = 1;
        return 0;
    }
    case 3: {
        if (!bDrawFile) {
            // The result is not tested, because this picture is optional: GetThumbnail() takes the
            // still when the anime picture has no pixels.
            LoadImageFile(strBase + u"-Anime.TGA", &m_animeImage);
            m_nAnimeCount = kMaxRecords;
            if (!CVyrFiles::LoadAnimeInfo((strBase + u".AND").GetString(), m_animeInfo, m_nAnimeCount)) {
                m_nAnimeCount = 0;
                return 16;
            }
            m_nAnimeCount = std::clamp(m_nAnimeCount, 0, kMaxRecords);
            if (nTiming == 1 || nTiming == 3)
                for (int i = 0; i < m_nAnimeCount; ++i) {
                    m_animeInfo[i].StartWait /= 2;
                    m_animeInfo[i].AnimeWait /= 2;
                }
        } else {
            // The order matters: the anime picture takes the still as it was loaded, and
            // ComposeStill() then deletes that still and draws a new one from the document.
            m_animeImage = m_stillImage;
            const int nCompose = ComposeStill();
            if (nCompose != 0) return nCompose;
            if (pFirst != nullptr)
                MakeAnimeInfo(m_info.nWidth, m_info.nHeight, pFirst->GetAnimeArray(), m_animeInfo, m_nAnimeCount);
        }
        const int A = CalcAnimeLength(m_animeInfo, m_nAnimeCount);
        int S = 0;
        if (m_eventInfo.InEffect.Type == 6) {
            if (!bDrawFile) {
                if (LoadItemSlides(strFolder, u"CptEvIn.SLD", m_inSlide, m_nInSlideCount) != 0) return 16;
            } else if (pFirst != nullptr) {
                MakeSlideInfo(m_info.nWidth, m_info.nHeight, pFirst->GetSlideInArray(), m_inSlide, m_nInSlideCount);
            }
            S = GroupedLength(m_inSlide, m_nInSlideCount, 0);
        }
        // Animes and in slides run side by side, so the longer one sets the length: 150 and 70
        // give 150. S stays 0 when the in effect is not type 6.
        m_info.nRawInLength = std::max(A, S);
        m_info.nInLength = Saturate(ConvertLength(m_info.nRawInLength));
        m_n3DState = 1;
        return 0;
    }
    case 4:
        if (!bDrawFile) {
            if (!CVyrFiles::LoadMovieInfo((strBase + u".LIK").GetString(), &m_movieInfo)) return 16;
        } else if (pFirst != nullptr && !pFirst->GetObjectsArray().empty()) {
            // Object number 5000: the layer's first ordinary object.
            if (auto* pMovie = dynamic_cast<CCptDrawMovie*>(pFirst->GetObjectsArray().front())) {
                CopyText(m_movieInfo.MoviePath, 261, pMovie->GetMoviePath());
                m_movieInfo.MovieLoopCnt = pMovie->GetMovieLoopCnt();
                m_movieInfo.MovieEndMode = pMovie->GetMovieEndMode();
            }
        }
        m_bMovie = 1;
        // A movie is measured on the renderer just like a 3D scene.
        [[fallthrough]];
    case 5: {
        // The kind is asked again because movies also arrive here, and they have no ".lm3d" file
        // to look for.
        if (GetEventPathType(&m_eventInfo) == 5 && !bDrawFile &&
            !CVyrFiles::FileStat((strBase + u".lm3d").GetString()))
            return 14;
        return measured();
    }
    default: {
        const VYR_EVENT_EFFECT_W& in = m_eventInfo.InEffect;
        switch (in.Type) {
        // These types have no running time, so both in lengths are left untouched.
        case 0: case 1: case 9: case 10: case 12:
            m_n3DState = 0;
            break;
        case 2: case 3: case 4: case 5: case 7: case 8:
            m_info.nRawInLength = in.Speed;
            m_info.nInLength = Saturate(ConvertLength(in.Speed));
            if (r > 0) m_bRateConverted = 1;
            m_n3DState = 0;
            break;
        case 6: {
            if (!bDrawFile) {
                if (LoadItemSlides(strFolder, u"CptEvIn.SLD", m_inSlide, m_nInSlideCount) != 0) return 16;
            } else if (pFirst != nullptr) {
                MakeSlideInfo(m_info.nWidth, m_info.nHeight, pFirst->GetSlideInArray(), m_inSlide, m_nInSlideCount);
            }
            m_info.nRawInLength = GroupedLength(m_inSlide, m_nInSlideCount, 0);
            if (r > 0) {
                m_info.nInLength = CalcSlideLength(m_inSlide, m_nInSlideCount, r);
                m_bRateConverted = 1;
            } else {
                m_info.nInLength = m_info.nRawInLength;
            }
            // Builds a still from the slide pieces alone. Each is copied from the old still at the
            // place where it lands, so DstX and DstY serve as source and destination. This needs
            // the records loaded above and must finish before m_stillImage is replaced.
            CKWFrameBuffer pieces(static_cast<LONG>(m_stillImage.GetWidth()),
                                  static_cast<LONG>(m_stillImage.GetHeight()), 1);
            for (int i = 0; i < m_nInSlideCount; ++i) {
                const VYR_SLIDE_INFO& s = m_inSlide[i];
                pieces.FbCopy(&m_stillImage, s.DstX, s.DstY, s.SrcWidth, s.SrcHeight, s.DstX, s.DstY, 0);
            }
            m_stillImage = pieces;
            m_n3DState = 1;
            break;
        }
        default:
            break;
        }
        return 0;
    }
    }
    (void)nResult;
}
