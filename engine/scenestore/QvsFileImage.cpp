// The still pictures filed beside a caption's draw file, and the three
// filters applied before they are written. Every write goes through
// SaveImageFile, so each file is journaled, retried and, on failure,
// recorded in the error lists; a writer's result only says whether all of
// its files were written.
#include "engine/scenestore/QvsFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/primitives/KWFillter.h"
#include "engine/primitives/NtscFilter.h"
#include "raster/KWFrameBuffer.h"

namespace {

// Resolution suffix of a canvas code; the first format has none.
const char16_t* Suffix(int nCode)
{
    switch (nCode) {
    case 1: return u"-SD";
    case 2:
    case 3: return u"-HD";
    case 4: return u"-4K";
    case 5: return u"-8K";
    default: return u"";
    }
}

// The roll names always carry a separator before "HR"/"VR".
CString RollSuffix(int nCode)
{
    const CString s(Suffix(nCode));
    return s.IsEmpty() ? CString(u"-") : s;
}

bool SameSize(const CKWFrameBuffer& fb, int w, int h)
{
    return !fb.IsBuffer() && int(fb.GetWidth()) == w && int(fb.GetHeight()) == h;
}

// A copy of a picture the caller does not own, so the filters never touch
// the controller's cached composite.
void CopyPicture(CKWFrameBuffer& dst, CKWFrameBuffer* pSrc)
{
    dst.DeleteFrameBuffer();
    if (!pSrc || pSrc->IsBuffer()) return;
    dst = *pSrc;
}

// The still of a save is written as a Targa with its standard-definition
// copy and as a JPEG of the same 720 x 486: one resampling of one picture
// serves both. Set for the length of one save's still on one thread.
struct CSdShare {
    const CKWFrameBuffer* pSource = nullptr;
    CKWFrameBuffer sd;
    bool bMade = false;
};
thread_local CSdShare* t_pSdShare = nullptr;

CSdShare* ShareFor(const CKWFrameBuffer* pSource)
{
    return t_pSdShare && t_pSdShare->pSource == pSource ? t_pSdShare : nullptr;
}

} // namespace

namespace kw_qvs {

bool SamePixels(const CKWFrameBuffer& a, const CKWFrameBuffer& b)
{
    return !a.IsBuffer() && !b.IsBuffer() && a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::memcmp(a.GetBufferByte(), b.GetBufferByte(), a.GetSize()) == 0;
}

void SaveStill(CQvsFile& file, const CString& strPath, CKWFrameBuffer* pFull, CKWFrameBuffer* pComposite, int nCode,
               CString& strPicture)
{
    CSdShare share;
    share.pSource = pFull;
    CSdShare* pOuter = t_pSdShare;
    t_pSdShare = &share;
    file.SaveTga(strPath, pFull, nCode, strPicture, 0);
    file.SaveIco(strPath, pComposite, nCode);
    t_pSdShare = pOuter;
}

// The filters every saved picture gets, in their fixed order: flicker
// (interlaced standard-definition formats only), key-0 clearing, NTSC.
void ApplySaveFilters(CQvsFile& file, CKWFrameBuffer* pFb, int nCode)
{
    if (!pFb || pFb->IsBuffer()) return;
    if (nCode == 0 || nCode == 1) file.FlickerFillter(pFb);
    if (file.m_bKey0Filter) file.Key0Filter(pFb);
    if (file.m_bNtscFilter) file.NtscFilter(pFb, 1);
}

// The controller's picture as the save's filters leave it: a copy when a
// filter will change its pixels, else the controller's own, which the save
// only reads (it is released once the save is written).
CKWFrameBuffer* PictureToFilter(CQvsFile& file, CKWFrameBuffer& copy, CKWFrameBuffer* pShown, int nCode)
{
    const bool bFiltered =
        ((nCode == 0 || nCode == 1) && file.m_nFlickerCount > 0) || file.m_bKey0Filter || file.m_bNtscFilter;
    if (!bFiltered && pShown && !pShown->IsBuffer()) return pShown;
    CopyPicture(copy, pShown);
    return &copy;
}

// The two pictures of a save: the view composite as the filters will read
// it (pComposite) and the full picture, returned. bSame tells that the two
// hold the same bytes; then the composite itself, when the controller
// knows the full picture would come out as it, else the full one drawn.
CKWFrameBuffer* SavePictures(CQvsFile& file, CLayerCtrl* pCtrl, int bCanvasOnly, int nCode, CKWFrameBuffer& composite,
                             CKWFrameBuffer& full, CKWFrameBuffer*& pComposite, bool& bSame)
{
    CKWFrameBuffer* pShown = pCtrl->GetComposite2(0, 0, 0);
    pComposite = PictureToFilter(file, composite, pShown, nCode);
    bSame = pCtrl->SavePictureIsComposite(pShown);
    if (bSame) return pComposite;
    pCtrl->MakeCompositeSaveFBuffer2(&full, bCanvasOnly, 0, 0);
    bSame = SamePixels(*pComposite, full);
    return &full;
}

// Draws one layer alone into a base-size picture at the offset: a 3D layer
// through its scene, a 2D layer object by object; an empty 2D layer leaves
// the picture cleared.
void DrawLayerAlone(CQvsFile& file, CLayer* pLayer, CKWFrameBuffer* pWork, LONG nOffX, LONG nOffY)
{
    if (pLayer->GetLayerMode() == 2) {
        pLayer->GetObjectsFbFull(file.m_p3DCommon, file.m_pfb3DVideo, pWork);
        return;
    }
    const LONG w = LONG(pLayer->GetBaseWidth()), h = LONG(pLayer->GetBaseHeight());
    if (!SameSize(*pWork, w, h)) {
        pWork->DeleteFrameBuffer();
        pWork->CreateFrameBuffer(w, h, 1);
    } else {
        pWork->Clear();
    }
    if (pWork->IsBuffer()) return;
    for (CCptDrawObject* pObject : pLayer->GetObjectsArray())
        if (pObject) pObject->Draw(pWork, nOffX, nOffY);
}

} // namespace kw_qvs

using kw_qvs::ApplySaveFilters;

int CQvsFile::SaveImage(const CString& strPath, int bNoRoll)
{
    CLayerCtrl* pCtrl = m_pLayerCtrl;
    if (!pCtrl) return 1;
    const int nCode = GetVideoType(pCtrl);
    CString strName;
    // Every file of the set is still tried; the answer says whether all of
    // them were written, so a caller never reports a save that lost one.
    int bAll = 1;
    const auto took = [&bAll](int bWritten) { if (!bWritten) bAll = 0; };
    if (pCtrl->GetLayerMode() == 1) {
        CKWFrameBuffer fb;
        const int nStep = pCtrl->GetLayerThumbnailStep();
        if (nStep != 0) GetStepThumbnail(&fb, nStep - 1, 0);
        else CopyPicture(fb, pCtrl->GetComposite2(0, 0, 0));
        if (!fb.IsBuffer()) {
            ApplySaveFilters(*this, &fb, nCode);
            took(SaveTga(strPath, &fb, nCode, strName, 0));
            took(SaveIco(strPath, &fb, nCode));
        }
    } else {
        CLayer* pLayer = pCtrl->GetLayer(0);
        std::vector<CCptDrawObject*> safeAnime;
        if (pLayer && !pLayer->GetAnimeArray().empty()) {
            CString strMessage;
            CreateSafeAnimeArray(safeAnime, pLayer->GetAnimeArray(), strMessage);
        }
        CKWFrameBuffer composite, full;
        CopyPicture(composite, pCtrl->GetComposite2(0, 0, 0));
        pCtrl->MakeCompositeSaveFBuffer2(&full, m_bRollDivide, 0, 0);
        ApplySaveFilters(*this, &composite, nCode);
        ApplySaveFilters(*this, &full, nCode);
        if (!full.IsBuffer()) took(SaveTga(strPath, &full, nCode, strName, 0));
        if (!composite.IsBuffer()) took(SaveIco(strPath, &composite, nCode));
        if (!bNoRoll && pLayer) {
            if (!m_bRollDivide) {
                if (!full.IsBuffer()) took(SaveRollTga(strPath, &full, nCode, pLayer->GetRollType(), strName));
            } else {
                took(SaveRollTgaDiv(strPath, nCode, pLayer, pCtrl, strName));
            }
            if (!safeAnime.empty() && pLayer->GetRollType() == 0 && !composite.IsBuffer())
                took(SaveImageFile(strPath + u"-Anime.TGA", &composite));
        }
    }
    took(SaveQvo(strPath + u".qvo", pCtrl));
    return bAll;
}

int CQvsFile::SaveTga(const CString& strPath, CKWFrameBuffer* pFb, int nCode, CString& strName, int bNoSd)
{
    if (!pFb || pFb->IsBuffer()) return 0;
    const int bw = GetBW(nCode), bh = GetBH(nCode);
    CKWFrameBuffer canvas;
    CKWFrameBuffer* pPicture = pFb;
    bool bCopied = false;
    // An unknown canvas has no size to fit to: the picture is written as it is.
    if (bw > 0 && !SameSize(*pFb, bw, bh)) {
        if (canvas.CreateFrameBuffer(bw, bh, 1) != 0) return 0;
        canvas.FbCopy(pFb, 0, 0, LONG(pFb->GetWidth()), LONG(pFb->GetHeight()), 0, 0, 0);
        pPicture = &canvas;
        bCopied = true;
    }
    int bAll = 1;
    if (nCode > 0 && !bNoSd) {
        CSdShare* pShare = bCopied ? nullptr : ShareFor(pFb);
        CKWFrameBuffer own;
        CKWFrameBuffer& sd = pShare ? pShare->sd : own;
        const bool bMade = pPicture->SizeChange(&sd, 720, 486) == 0;
        if (pShare) pShare->bMade = bMade;
        if (!bMade || !SaveImageFile(strPath + u".tga", &sd)) bAll = 0;
    }
    strName = strPath + Suffix(nCode) + u".tga";
    if (!SaveImageFile(strName, pPicture)) bAll = 0;
    if (m_bSaveTif && !bCopied && !bNoSd && nCode >= 0)
        if (!SaveImageFile(strPath + Suffix(nCode) + u".tif", pPicture)) bAll = 0;
    return bAll;
}

int CQvsFile::SaveIco(const CString& strPath, CKWFrameBuffer* pFb, int nCode)
{
    if (!pFb || pFb->IsBuffer()) return 0;
    int bAll = 1;

    CKWFrameBuffer ico;
    if (pFb->SizeChange(&ico, 128, 96) == 0) {
        CKWFillter::ConvertSelfKey(ico.GetBufferDWord(), int(ico.GetSize() / 4));
        if (!SaveImageFile(strPath + u".bmp", &ico)) bAll = 0;
    } else {
        bAll = 0;
    }

    CKWFrameBuffer jpg;
    if (nCode != 0) {
        CSdShare* pShare = ShareFor(pFb);
        if (pShare && pShare->bMade) {
            jpg = pShare->sd;
            CKWFillter::ConvertSelfKey(jpg.GetBufferDWord(), int(jpg.GetSize() / 4));
        } else if (pFb->SizeChange(&jpg, 720, 486) == 0) {
            CKWFillter::ConvertSelfKey(jpg.GetBufferDWord(), int(jpg.GetSize() / 4));
        }
    } else if (jpg.CreateFrameBuffer(720, 486, 0) == 0) {
        jpg.ClearCol(0xFF000000);
        jpg.FbCopy(pFb, 0, 0, LONG(pFb->GetWidth()), LONG(pFb->GetHeight()), 0, 0, 1);
    }
    if (jpg.IsBuffer() || !SaveImageFile(strPath + u".jpg", &jpg)) bAll = 0;

    CKWFrameBuffer png;
    if (nCode != 0) {
        pFb->SizeChange(&png, 960, 540);
    } else {
        CKWFrameBuffer narrow;
        if (pFb->SizeChange(&narrow, 720, 540) == 0 && png.CreateFrameBuffer(960, 540, 1) == 0)
            png.FbCopy(&narrow, 0, 0, 720, 540, 120, 0, 0);
    }
    if (png.IsBuffer() || !SaveImageFile(strPath + u".png", &png)) bAll = 0;
    return bAll;
}

int CQvsFile::SaveRollTga(const CString& strPath, CKWFrameBuffer* pFb, int nCode, int nRollType, CString& strName)
{
    if (nRollType == 0) return 1;
    if (!pFb || pFb->IsBuffer()) return 0;
    const CString strBase = strPath + RollSuffix(nCode) + (nRollType == 1 ? u"HR" : u"VR");
    strName = strBase + u".tga";
    int bAll = SaveImageFile(strName, pFb);
    if (m_bSaveTif && !SaveImageFile(strBase + u".tif", pFb)) bAll = 0;
    return bAll;
}

int CQvsFile::SaveRollTgaDiv(const CString& strPath, int nCode, CLayer* pLayer, CLayerCtrl* pLayerCtrl,
                             CString& strName)
{
    if (!pLayer) return 0;
    const int nRollType = pLayer->GetRollType();
    if (nRollType == 0) return 1;
    const int W = GetBW(nCode), H = GetBH(nCode);
    // Without a known canvas there is no tile size to step by.
    if (W <= 0 || H <= 0) return 0;
    const int ew = int(nRollType == 1 ? pLayer->GetWidth() : pLayer->GetBaseWidth());
    const int eh = int(nRollType == 2 ? pLayer->GetHeight() : pLayer->GetBaseHeight());
    const CString strBase = ConvFormatPath(strPath) + RollSuffix(nCode) + (nRollType == 1 ? u"HR" : u"VR");
    const CString strTga = strBase + u"%02d.tga", strTif = strBase + u"%02d.tif";
    strName.Format(strTga.GetString(), 0);
    if (ew <= 0) return 1;

    CKWFrameBuffer tile;
    int x = 0, y = 0;
    for (int n = 0; y < eh; ++n) {
        if (pLayerCtrl) {
            pLayerCtrl->MakeCompositeSaveFBuffer2(&tile, 1, x, y);
        } else {
            kw_qvs::DrawLayerAlone(*this, pLayer, &tile, -x, -y);
        }
        if (tile.IsBuffer()) return 0;
        if (ew < x + W || eh < y + H)
            CKWFillter::FbClearArea(&tile, (ew - x) % W, (eh - y) % H, W, H);
        ApplySaveFilters(*this, &tile, nCode);
        CString strTile;
        strTile.Format(strTga.GetString(), n);
        if (!SaveImageFile(strTile, &tile)) return 0;
        if (m_bSaveTif) {
            strTile.Format(strTif.GetString(), n);
            if (!SaveImageFile(strTile, &tile)) return 0;
        }
        if (nRollType == 1) {
            x += W;
            if (x >= ew) break;
        } else {
            y += H;
        }
    }
    return 1;
}

int CQvsFile::Save3DTga(const CString& strPath, CLumora3DCommon* pScene, CLayer* pLayer, int nCode,
                        int nCaptureFrame)
{
    if (!pLayer) return 0;
    CKWFrameBuffer fb;
    pLayer->Capture3DScene(&fb, pScene, UINT(GetBW(nCode)), UINT(GetBH(nCode)), nCaptureFrame);
    if (fb.IsBuffer()) return 0;
    ApplySaveFilters(*this, &fb, nCode);
    CSdShare share;
    share.pSource = &fb;
    CSdShare* pOuter = t_pSdShare;
    t_pSdShare = &share;
    CString strName;
    const int bTga = SaveTga(strPath, &fb, nCode, strName, 0);
    const int bIco = SaveIco(strPath, &fb, nCode);
    t_pSdShare = pOuter;
    return bTga && bIco ? 1 : 0;
}

// ---- Filters ----

int CQvsFile::FlickerFillter(CKWFrameBuffer* pFb)
{
    if (m_nFlickerCount <= 0 || !pFb || pFb->IsBuffer()) return 1;
    int kernel[3][3] = {{0, 1, 0}, {0, 5, 0}, {0, 1, 0}};
    CKWFrameBuffer second(LONG(pFb->GetWidth()), LONG(pFb->GetHeight()), 0);
    if (second.IsBuffer()) return 1;
    CKWFrameBuffer* pFrom = pFb;
    CKWFrameBuffer* pTo = &second;
    for (int i = 0; i < m_nFlickerCount; ++i) {
        CKWFillter::ImageFilter(pFrom, pTo, kernel);
        std::swap(pFrom, pTo);
    }
    if (m_nFlickerCount % 2 == 1) FlickerCopyBack(pFb, &second);
    return 1;
}

void CQvsFile::FlickerCopyBack(CKWFrameBuffer* pDst, CKWFrameBuffer* pSrc)
{
    pDst->FbCopy(pSrc, 0, 0, LONG(pSrc->GetWidth()), LONG(pSrc->GetHeight()), 0, 0, 0);
}

int CQvsFile::Key0Filter(CKWFrameBuffer* pFb)
{
    if (m_bKey0Filter && pFb && !pFb->IsBuffer()) CKWFillter::Key0Clear(pFb->GetBufferDWord(), int(pFb->GetSize() / 4));
    return 1;
}

int CQvsFile::NtscFilter(CKWFrameBuffer* pFb, int bOn)
{
    if (!bOn) return 0;
    if (!pFb || pFb->IsBuffer()) return 1;
    const CNtscFilter filter(m_nNtscWhite, m_nNtscBlack, m_nNtscUpper, m_nNtscLower);
    DWORD* p = pFb->GetBufferDWord();
    const size_t n = pFb->GetSize() / 4;
    for (size_t i = 0; i < n; ++i) {
        const DWORD c = p[i];
        int r = 0, g = 0, b = 0;
        if (filter.LimitColor(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF), r, g, b))
            p[i] = (c & 0xFF000000u) | (DWORD(r & 0xFF) << 16) | (DWORD(g & 0xFF) << 8) | DWORD(b & 0xFF);
    }
    return 1;
}

int CQvsFile::NtscFilter(CKWFrameBuffer* pFb) { return m_bNtscFilter ? NtscFilter(pFb, 1) : 0; }
