#include "raster/ImgFile.h"

#include <cstring>
#include <new>
#include <vector>

#include "platform/File.h"
#include "platform/WinPath.h"
#include "raster/Dib.h"
#include "raster/ImageFileIo.h"
#include "raster/ImgFileKit.h"
#include "raster/KWBwDraw.h"
#include "raster/KWPictImage.h"
#include "raster/KWTargaImage.h"

IMPLEMENT_SERIAL(CImgFile, CObject, VERSIONABLE_SCHEMA | 0)

namespace {

enum class EFormat { Refused, Tga, Pict, Bmp, Jpg, Kit };

constexpr struct { const char16_t* pszExt; EFormat eFormat; } s_extensions[] = {
    {u".tga", EFormat::Tga},
    {u".pct", EFormat::Pict},
    {u".bmp", EFormat::Bmp},
    {u".jpg", EFormat::Jpg},
};

// A path whose drive, folder, name or extension is longer than the C
// run-time's split allows is refused.
EFormat FormatOf(const char16_t* pszPath)
{
    if (!pszPath) return EFormat::Refused;
    char16_t szDrive[_MAX_DRIVE], szDir[_MAX_DIR], szFname[_MAX_FNAME], szExt[_MAX_EXT];
    if (_wsplitpath_s(pszPath, szDrive, _MAX_DRIVE, szDir, _MAX_DIR, szFname, _MAX_FNAME, szExt, _MAX_EXT) != 0)
        return EFormat::Refused;
    const CString strExt(szExt);
    for (const auto& e : s_extensions)
        if (strExt.CompareNoCase(e.pszExt) == 0) return e.eFormat;
    return EFormat::Kit;
}

int64_t KitLoad(const char16_t* pszPath, CKWFrameBuffer* pFb, LONG* plView)
{
    CImgFileKit* pKit = CImgFileKit::GetKit();
    *plView = -1;
    if (!pKit) return -1;
    return pKit->LoadImg(pszPath, pFb, plView) == 0 ? 0 : -1;
}

// Textures of the rasteriser's fills load through the dispatcher.
int LoadTexture(const char16_t* pszFile, CKWFrameBuffer* pImage)
{
    return static_cast<int>(CImgFile::LoadImg(pszFile, pImage, nullptr));
}

const struct CTextureLoaderInstaller {
    CTextureLoaderInstaller() { CKWBwDraw::SetTextureLoader(&LoadTexture); }
} s_textureLoaderInstaller;

constexpr char kRecordTag[4] = {'I', 'F', 'O', '0'};
constexpr DWORD kRecordFixed = 20;

} // namespace

CImgFile::CImgFile() = default;

CImgFile::CImgFile(const char16_t* pszPath, LONG x, LONG y, LONG lCopyMode)
    : m_strFileName(pszPath), m_x(x), m_y(y), m_lCopyMode(lCopyMode)
{
}

CImgFile::CImgFile(const CImgFile& src)
    : CObject(), m_strFileName(src.m_strFileName), m_x(src.m_x), m_y(src.m_y), m_lCopyMode(src.m_lCopyMode),
      m_Image(src.m_Image)
{
}

CImgFile& CImgFile::operator=(const CImgFile& src)
{
    if (this == &src) return *this;
    m_strFileName = src.m_strFileName;
    m_x = src.m_x;
    m_y = src.m_y;
    m_lCopyMode = src.m_lCopyMode;
    m_Image = src.m_Image;
    return *this;
}

CImgFile::~CImgFile()
{
    m_strFileName.Empty();
    m_x = m_y = m_lCopyMode = 0;
    m_Image.DeleteFrameBuffer();
}

void CImgFile::SetParam(const char16_t* pszPath, LONG x, LONG y, LONG lCopyMode)
{
    m_strFileName = pszPath;
    m_x = x;
    m_y = y;
    m_lCopyMode = lCopyMode;
}

void CImgFile::GetAddress(LONG* px, LONG* py) const
{
    if (px) *px = m_x;
    if (py) *py = m_y;
}

CSize CImgFile::GetSize() const
{
    return CSize(static_cast<LONG>(m_Image.GetWidth()), static_cast<LONG>(m_Image.GetHeight()));
}

void CImgFile::GetSize(LONG* pWidth, LONG* pHeight) const
{
    const CSize size = GetSize();
    if (pWidth) *pWidth = size.cx;
    if (pHeight) *pHeight = size.cy;
}

// ---- loading ----

int64_t CImgFile::LoadImg(const char16_t* pszPath, CKWFrameBuffer* pFb, LONG* plKeyFlag)
{
    if (!pFb) return -1;
    pFb->DeleteFrameBuffer();
    switch (FormatOf(pszPath)) {
    case EFormat::Tga: return TgaImageLoad(pszPath, pFb, plKeyFlag);
    case EFormat::Pict: return PictImageLoad(pszPath, pFb, plKeyFlag);
    case EFormat::Bmp: return BmpImageLoad(pszPath, pFb, plKeyFlag);
    case EFormat::Jpg: return JpegImageLoad(pszPath, pFb, plKeyFlag);
    case EFormat::Kit: {
        LONG lView = -1;
        if (KitLoad(pszPath, pFb, &lView) != 0) return -1;
        if (plKeyFlag) *plKeyFlag = lView >= 100 ? 1 : 0;
        return 0;
    }
    case EFormat::Refused: break;
    }
    return -1;
}

int64_t CImgFile::LoadImgInPlace(const char16_t* pszPath, CKWFrameBuffer* pFb, LONG* plKeyFlag)
{
    if (!pFb) return -1;
    if (FormatOf(pszPath) != EFormat::Tga) return LoadImg(pszPath, pFb, plKeyFlag);
    CKWTargaImage tga;
    if (tga.LoadImgInPlace(pszPath, pFb) != 0) {
        pFb->DeleteFrameBuffer();
        return -1;
    }
    if (plKeyFlag) *plKeyFlag = tga.GetKeyFlag();
    return 0;
}

int64_t CImgFile::LoadImg()
{
    if (m_strFileName.IsEmpty()) return -1;
    return ImageFileLoad();
}

int64_t CImgFile::LoadImg(const char16_t* pszPath)
{
    m_strFileName = pszPath;
    return LoadImg();
}

int64_t CImgFile::ImageFileLoad() { return LoadImg(m_strFileName, &m_Image, &m_lKeyFlag); }

int64_t CImgFile::TgaImageLoad(const char16_t* pszPath) { return TgaImageLoad(pszPath, &m_Image, &m_lKeyFlag); }
int64_t CImgFile::PictImageLoad(const char16_t* pszPath) { return PictImageLoad(pszPath, &m_Image, &m_lKeyFlag); }
int64_t CImgFile::BmpImageLoad(const char16_t* pszPath) { return BmpImageLoad(pszPath, &m_Image, &m_lKeyFlag); }
int64_t CImgFile::JpegImageLoad(const char16_t* pszPath) { return JpegImageLoad(pszPath, &m_Image, &m_lKeyFlag); }

int64_t CImgFile::TgaImageLoad(const char16_t* pszPath, CKWFrameBuffer* pFb, LONG* plKeyFlag)
{
    CKWTargaImage tga;
    if (!pFb || tga.LoadImg(pszPath, pFb) != 0) return -1;
    if (plKeyFlag) *plKeyFlag = tga.GetKeyFlag();
    return 0;
}

int64_t CImgFile::PictImageLoad(const char16_t* pszPath, CKWFrameBuffer* pFb, LONG* plKeyFlag)
{
    CKWPictImage pict;
    if (!pFb || pict.LoadImg(pszPath, pFb) != 0) return -1;
    if (plKeyFlag) *plKeyFlag = pict.GetKeyFlag();
    return 0;
}

int64_t CImgFile::BmpImageLoad(const char16_t* pszPath, CKWFrameBuffer* pFb, LONG* plKeyFlag)
{
    if (!pFb) return -1;
    CDib dib;
    {
        CFile file;
        if (kw::OpenImageForRead(file, pszPath, CFile::shareDenyNone) != CFileException::none) return -1;
        const BOOL bRead = dib.Read(&file);
        file.Abort();
        if (!bRead) return -1;
    }
    if (dib.GetBitCount() != 24) return -1;
    const LONG w = dib.GetWidth(), h = dib.GetHeight();
    const uint64_t nPitch = ((24ull * static_cast<uint32_t>(w) + 31) >> 3) & ~3ull;
    // Rows come from the image as stored, so the image must hold them all
    // whatever the header's compression says.
    if (w <= 0 || h <= 0 || nPitch * static_cast<uint64_t>(h) > dib.GetSizeImage()) return -1;
    if (pFb->CreateFrameBuffer(w, h, 0) != 0) return -1;
    const BYTE* pImage = dib.GetImageBuffer();
    for (LONG y = 0; y < h; ++y) {
        const BYTE* pIn = pImage + static_cast<size_t>(dib.GetInvert() ? y : h - 1 - y) * nPitch;
        BYTE* pOut = pFb->GetBufferByte() + static_cast<size_t>(y) * pFb->GetLineByte();
        for (LONG x = 0; x < w; ++x, pIn += 3, pOut += 4) {
            pOut[0] = pIn[0];
            pOut[1] = pIn[1];
            pOut[2] = pIn[2];
            pOut[3] = 255;
        }
    }
    if (plKeyFlag) *plKeyFlag = 0;
    return 0;
}

int64_t CImgFile::JpegImageLoad(const char16_t* pszPath, CKWFrameBuffer* pFb, LONG* plKeyFlag)
{
    LONG lView = -1;
    if (!pFb || KitLoad(pszPath, pFb, &lView) != 0) return -1;
    if (plKeyFlag) *plKeyFlag = 0;
    return 0;
}

// ---- saving ----

int CImgFile::SaveImage()
{
    if (m_strFileName.IsEmpty() || m_Image.IsBuffer()) return -1;
    return ImageFileSave(m_strFileName, &m_Image, 0, 0);
}

int CImgFile::SaveImage(const char16_t* pszPath)
{
    m_strFileName = pszPath;
    return SaveImage();
}

int CImgFile::SaveImage(const char16_t* pszPath, LONG lOption, LONG lUnused)
{
    m_strFileName = pszPath;
    return ImageFileSave(m_strFileName, &m_Image, lOption, lUnused);
}

int CImgFile::SaveImage(CKWFrameBuffer* pFb)
{
    if (m_strFileName.IsEmpty()) return -1;
    return ImageFileSave(m_strFileName, pFb, 0, 0);
}

int CImgFile::SaveImage(CKWFrameBuffer* pFb, const char16_t* pszPath)
{
    m_strFileName = pszPath;
    return SaveImage(pFb);
}

int CImgFile::SaveImage(CKWFrameBuffer* pFb, const char16_t* pszPath, LONG lOption, LONG lUnused)
{
    m_strFileName = pszPath;
    return ImageFileSave(m_strFileName, pFb, lOption, lUnused);
}

int CImgFile::ImageFileSave(const char16_t* pszPath, CKWFrameBuffer* pFb, LONG lOption, LONG)
{
    // Nothing to write must leave an existing file as it is.
    if (!pFb || pFb->IsBuffer() || !pszPath || !*pszPath) return -1;
    switch (FormatOf(pszPath)) {
    case EFormat::Tga: return TgaImageSave(pszPath, pFb);
    case EFormat::Pict: return PictImageSave(pszPath, pFb);
    case EFormat::Bmp: return BmpImageSave(pszPath, pFb);
    case EFormat::Jpg:
    case EFormat::Kit: {
        CImgFileKit* pKit = CImgFileKit::GetKit();
        return pKit && pKit->SaveImage(pFb, pszPath, lOption) == 0 ? 0 : -1;
    }
    case EFormat::Refused: break;
    }
    return -1;
}

int CImgFile::TgaImageSave(const char16_t* pszPath, CKWFrameBuffer* pFb)
{
    CKWTargaImage tga;
    return tga.SaveImage(pszPath, pFb, 1) == 0 ? 0 : -1;
}

int CImgFile::PictImageSave(const char16_t* pszPath, CKWFrameBuffer* pFb)
{
    CKWPictImage pict;
    return pict.SaveImage(pszPath, pFb, 0) == 0 ? 0 : -1;
}

int CImgFile::BmpImageSave(const char16_t* pszPath, CKWFrameBuffer* pFb)
{
    return kw::WriteBmpFile(pszPath, pFb) == CFileException::none ? 0 : -1;
}

int CImgFile::JpegImageSave(const char16_t* pszPath, CKWFrameBuffer* pFb, LONG lQuality, LONG)
{
    CImgFileKit* pKit = CImgFileKit::GetKit();
    return pKit && pKit->SaveImage(pFb, pszPath, lQuality) == 0 ? 0 : -1;
}

// ---- picture and drawing ----

int CImgFile::DeleteImage()
{
    m_Image.DeleteFrameBuffer();
    return 0;
}

int CImgFile::SetImage(CKWFrameBuffer* pFb)
{
    if (!pFb || pFb->IsBuffer()) return -1;
    m_Image.DeleteFrameBuffer();
    const LONG w = static_cast<LONG>(pFb->GetWidth()), h = static_cast<LONG>(pFb->GetHeight());
    if (m_Image.CreateFrameBuffer(w, h, 1) != 0) return -1;
    return m_Image.FbCopy(pFb, 0, 0, w, h, 0, 0, 0);
}

int CImgFile::CopyImage(CKWFrameBuffer* pSrc, LONG sx, LONG sy, LONG nWidth, LONG nHeight, LONG dx, LONG dy,
                        LONG lMode, CBox* pBox)
{
    if (!pSrc || pSrc->IsBuffer() || m_Image.IsBuffer()) return -1;
    return m_Image.FbCopy(pSrc, sx, sy, nWidth, nHeight, dx, dy, lMode, pBox);
}

int CImgFile::DrawFrame(CKWFrameBuffer* pDst)
{
    int nResult = -1;
    if (pDst)
        nResult = pDst->FbCopy(&m_Image, 0, 0, static_cast<LONG>(m_Image.GetWidth()),
                               static_cast<LONG>(m_Image.GetHeight()), m_x, m_y, m_lCopyMode, &m_DispEria);
    if (nResult != 0) m_DispEria.SetBox(0, 0, 0, 0);
    return nResult;
}

// ---- icons ----

int CImgFile::SaveIcon(const char16_t* pszPath, LONG nWidth, LONG nHeight)
{
    if (m_Image.IsBuffer()) {
        if (m_strFileName.IsEmpty()) return -1;
        if (ImageFileLoad() != 0) return -1;
    }
    if (nWidth <= 0 || nHeight <= 0) return -1;
    CKWFrameBuffer icon;
    if (m_Image.SizeChange(&icon, nWidth, nHeight) != 0) return -1;
    return ImageFileSave(pszPath, &icon, 0, 0);
}

int CImgFile::SaveIconBmp(LONG nWidth, LONG nHeight)
{
    if (m_strFileName.IsEmpty()) return -1;
    char16_t szDrive[_MAX_DRIVE], szDir[_MAX_DIR], szFname[_MAX_FNAME], szExt[_MAX_EXT], szPath[_MAX_PATH];
    if (_wsplitpath_s(m_strFileName, szDrive, _MAX_DRIVE, szDir, _MAX_DIR, szFname, _MAX_FNAME, szExt, _MAX_EXT) != 0)
        return -1;
    if (_wmakepath_s(szPath, _MAX_PATH, szDrive, szDir, szFname, szExt) != 0) return -1;
    return SaveIcon(szPath, nWidth, nHeight);
}

// ---- the "IFO0" record ----

void CImgFile::Serialize(CArchive& ar)
{
    ar.Flush();
    if (ar.IsStoring())
        Write(ar.GetFile());
    else
        Read(ar.GetFile());
}

int CImgFile::Write(CFile* pFile)
{
    if (!pFile) return 0;
    const DWORD n = static_cast<DWORD>(m_strFileName.GetLength());
    std::vector<BYTE> record(kRecordFixed + 2 * static_cast<size_t>(n));
    std::memcpy(record.data(), kRecordTag, 4);
    kw::PutLe32(record.data() + 4, static_cast<DWORD>(m_x));
    kw::PutLe32(record.data() + 8, static_cast<DWORD>(m_y));
    kw::PutLe32(record.data() + 12, static_cast<DWORD>(m_lCopyMode));
    kw::PutLe32(record.data() + 16, n);
    for (DWORD i = 0; i < n; ++i) kw::PutLe16(record.data() + kRecordFixed + 2 * i, m_strFileName.GetAt(i));
    try {
        pFile->Write(record.data(), static_cast<UINT>(record.size()));
    } catch (CFileException* e) {
        e->Delete();
        return 0;
    }
    return 1;
}

// A name longer than the bytes left in the file is a short read: it is
// refused before anything is allocated for it.
int CImgFile::Read(CFile* pFile)
{
    if (!pFile) return 0;
    try {
        BYTE field[4];
        if (pFile->Read(field, 4) != 4) return 0;
        LONG* const pFields[] = {&m_x, &m_y, &m_lCopyMode};
        for (LONG* p : pFields) {
            if (pFile->Read(field, 4) != 4) return 0;
            *p = static_cast<LONG>(kw::GetLe32(field));
        }
        if (pFile->Read(field, 4) != 4) return 0;
        const LONG n = static_cast<LONG>(kw::GetLe32(field));
        if (n < 0) return 0;
        const ULONGLONG nLength = pFile->GetLength(), nPos = pFile->GetPosition();
        const ULONGLONG nLeft = nLength > nPos ? nLength - nPos : 0;
        if (2ull * static_cast<ULONGLONG>(n) > nLeft) {
            m_strFileName.Empty();
            return 0;
        }
        std::vector<BYTE> bytes(2 * static_cast<size_t>(n));
        if (n > 0 && pFile->Read(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size()) {
            m_strFileName.Empty();
            return 0;
        }
        std::u16string name(static_cast<size_t>(n), u'\0');
        for (LONG i = 0; i < n; ++i) name[i] = static_cast<char16_t>(kw::GetLe16(bytes.data() + 2 * i));
        m_strFileName = CString(std::move(name));
    } catch (CFileException* e) {
        e->Delete();
        return 0;
    } catch (const std::bad_alloc&) {
        m_strFileName.Empty();
        return 0;
    }
    return 1;
}
