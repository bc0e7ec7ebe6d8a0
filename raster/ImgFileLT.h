#pragma once
// CImgFileLT: image files of every format that the library's own codecs do
// not cover, turned into frame buffers. Page formats (PostScript, EPS, PDF)
// are only looked at when loaded and rasterised on request, at four times
// the resolution the requested size needs; everything else is decoded once
// and resampled from memory.
//
// One process-wide re-entrant lock serialises every use of the imaging kit
// through this class, on any thread and through any object. The frame
// buffers that GetImg and GetResizeImg return belong to the object and
// change with its next load, release, EPS-option change or size request.

#include <cstddef>
#include <cstdint>

#include "platform/Archive.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "raster/KWFrameBuffer.h"

// The class's compact copy of the kit's file information.
struct _LT_FILEINFO {
    DWORD uStructSize;          // the kit record's size, 2184
    LONG Format;                // kit format id (the numbering of GetFormatComment)
    char16_t Name[16];
    LONG Width;
    LONG Height;
    LONG BitsPerPixel;
    LONG SizeDisk;              // low 32 bits
    LONG SizeMem;               // low 32 bits
    char16_t Compression[20];
    LONG ViewPerspective;       // kit codes 1 to 8
    LONG Value2;
    LONG Value3;
    LONG Value4;
    LONG XResolution;           // dots per inch
    LONG YResolution;
    LONG Flags;                 // 0x800: the picture carries transparency
    LONG Value8;
    LONG Value9;
    LONG Value10;
    LONG Value11;
    BYTE Block[1024];
    DWORD Word1;
    DWORD Layers;               // layers of a layered file
    DWORD Word3;                // always 0
};
static_assert(sizeof(_LT_FILEINFO) == 1180);
static_assert(offsetof(_LT_FILEINFO, Width) == 40);
static_assert(offsetof(_LT_FILEINFO, Compression) == 60);
static_assert(offsetof(_LT_FILEINFO, ViewPerspective) == 100);
static_assert(offsetof(_LT_FILEINFO, Flags) == 124);
static_assert(offsetof(_LT_FILEINFO, Block) == 144);
static_assert(offsetof(_LT_FILEINFO, Layers) == 1172);

constexpr DWORD LT_FILEINFO_KIT_SIZE = 2184;
constexpr LONG LT_FILEINFO_TRANSPARENCY = 0x800;

class CImgFileLT : public CObject {
public:
    CImgFileLT();
    ~CImgFileLT() override;
    CImgFileLT(const CImgFileLT&) = delete;
    CImgFileLT& operator=(const CImgFileLT&) = delete;

    static void LoadLibraries();
    static void UnloadLibraries();
    static int IsLoadedLibraries();
    // 1 with the information filled, 0 when the file cannot be read.
    static int GetInfo(const char16_t* pszPath, _LT_FILEINFO* pInfo);
    // A one-line description of the kit format; empty for ids without one.
    static CString GetFormatComment(int nFormat);

    // Back to the constructed state; the EPS option stays.
    void ReleaseImage();
    // Decodes into the caller's frame buffer; the object keeps its file.
    int64_t LoadImg(const char16_t* pszPath, CKWFrameBuffer* pFb);
    int64_t LoadImg(const char16_t* pszPath);
    // The format, bits and quality follow the path's extension and the
    // option (see the save table in the source).
    int64_t SaveImage(CKWFrameBuffer* pFb, const char16_t* pszPath, LONG lOption);

    // Never null; empty when decoding failed.
    CKWFrameBuffer* GetImg();
    CKWFrameBuffer* GetResizeImg(int nWidth, int nHeight);
    // 1 or 0.
    int ResizeImage(CKWFrameBuffer* pDst, int nWidth, int nHeight);

    SIZE GetSize() const { return SIZE{m_FileInfo.Width, m_FileInfo.Height}; }
    LONG GetWidth() const { return m_FileInfo.Width; }
    LONG GetHeight() const { return m_FileInfo.Height; }
    int IsLoaded() const { return m_nLoaded; }
    // -1 before any decoding; 0 or 1 by the kit's row order, plus 100 when
    // the picture carries its own key.
    int GetViewPerspective() const { return m_nViewPerspective; }
    int GetEpsOption() const { return m_nEpsOption; }
    // On a page file a new value drops the cached pictures.
    void SetEpsOption(int nOption);

protected:
    // The decoding at the requested size (0: the file's own); 1 or 0. Runs
    // inside the caller's hold of the kit lock.
    int CreateFrameBuffer(const char16_t* pszPath, CKWFrameBuffer* pDst, _LT_FILEINFO* pInfo, int nWidth, int nHeight);
    // Gives transparent pixels the mean colour of their opaque neighbours.
    void CoverRGB(CKWFrameBuffer* pFb);
    void SumRGB(const BYTE* pPixel, DWORD& dwRed, DWORD& dwGreen, DWORD& dwBlue);

    int m_nEpsOption = 0;
    CString m_strFileName;
    int m_nLoaded = 0;
    _LT_FILEINFO m_FileInfo;
    CKWFrameBuffer m_Image;
    CKWFrameBuffer m_ResizeImage;
    int m_nDeferred = 0;
    int m_nViewPerspective = -1;
};
