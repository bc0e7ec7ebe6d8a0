#include "raster/ImgFileLTEx.h"

#include <cstring>

#include "raster/Kit.h"

int CImgFileLTEx::GetFileLayerCount(const char16_t* pszPath)
{
    kit::CKitInfo info;
    if (kit::GetFileInfo(pszPath, info) != kit::kSuccess) return -1;
    return info.nFormat == kit::kFormatPsd ? info.nLayers : 0;
}

bool CImgFileLTEx::IsPsdLayerFile(const char16_t* pszPath) { return GetFileLayerCount(pszPath) > 1; }

bool CImgFileLTEx::LoadLayerNames(const char16_t* pszPath, CStringArray& names)
{
    const int nCount = GetFileLayerCount(pszPath);
    if (nCount < 2) return false;
    kit::Bytes data;
    if (kit::ReadWholeFile(pszPath, data) != kit::kSuccess) return false;
    for (int i = 0; i < nCount; ++i) {
        kit::CKitBitmap bitmap;
        kit::CPsdLayer layer;
        if (kit::PsdLoadLayer(data, i, false, bitmap, layer) != kit::kSuccess) return false;
        names.emplace_back(layer.strName);
    }
    return true;
}

int64_t CImgFileLTEx::LoadLayer(const char16_t* pszPath, int nLayer)
{
    if (!pszPath || nLayer < 0) return -1;
    ReleaseImage();
    if (!GetInfo(pszPath, &m_FileInfo) || static_cast<int32_t>(m_FileInfo.Layers) <= 0) return -1;
    kit::Bytes data;
    kit::CKitBitmap bitmap;
    kit::CPsdLayer layer;
    if (kit::ReadWholeFile(pszPath, data) != kit::kSuccess ||
        kit::PsdLoadLayer(data, nLayer, true, bitmap, layer) != kit::kSuccess)
        return -1;
    if (m_Image.CreateFrameBuffer(m_FileInfo.Width, m_FileInfo.Height, 0) != 0) return -1;
    m_Image.ClearCol(0x00FFFFFF);
    if (!CopyBitmap(&bitmap, &m_Image, layer.nLeft, layer.nTop)) return -1;
    m_strFileName = pszPath;
    m_nDeferred = 0;
    return 0;
}

bool CImgFileLTEx::CopyBitmap(const kit::CKitBitmap* pBitmap, CKWFrameBuffer* pCanvas, int x, int y)
{
    if (!pBitmap || !pCanvas || pCanvas->IsBuffer()) return false;
    const int bw = pBitmap->nWidth, bh = pBitmap->nHeight;
    // An empty layer leaves the canvas as it is.
    if (bw < 1 || bh < 1) return true;
    const int64_t nCanvasWidth = pCanvas->GetWidth(), nCanvasHeight = pCanvas->GetHeight();
    const bool bInside = x >= 0 && y >= 0 && nCanvasWidth >= int64_t{x} + bw && nCanvasHeight >= int64_t{y} + bh;
    CKWFrameBuffer temp;
    CKWFrameBuffer* pTarget = pCanvas;
    int tx = x, ty = y;
    if (!bInside) {
        if (temp.CreateFrameBuffer(bw, bh, 0) != 0) return false;
        temp.ClearCol(0x00FFFFFF);
        pTarget = &temp;
        tx = ty = 0;
    }
    pTarget->WriteLock();
    const size_t cbLine = static_cast<size_t>(bw) * 4;
    for (int i = 0; i < bh; ++i)
        std::memcpy(pTarget->GetBufferByte() + (static_cast<size_t>(ty + i) * pTarget->GetWidth() + tx) * 4,
                    pBitmap->Row(i), cbLine);
    pTarget->WriteUnlock();
    // FbCopy clips the layer to the canvas; a layer wholly outside it
    // leaves the canvas untouched, which is still a loaded layer.
    if (!bInside) pCanvas->FbCopy(&temp, 0, 0, bw, bh, x, y, 0);
    return true;
}
