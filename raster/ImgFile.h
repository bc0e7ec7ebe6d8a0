#pragma once
// CImgFile: the common entry for image files, choosing the codec by the
// path's extension: the library's own Targa (".tga"), PICT (".pct") and
// BMP (".bmp") codecs, and the imaging kit for everything else. An object
// is also a picture reference: a file name, a position and a copy mode
// with the loaded picture, which it draws into other frame buffers and
// writes to files as an "IFO0" record.
//
// Loads and saves return 0 or -1; every codec failure, file-open causes
// included, becomes -1.

#include <cstdint>

#include "platform/Archive.h"
#include "platform/CString.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"
#include "raster/Box.h"
#include "raster/KWFrameBuffer.h"

class CFile;

class CImgFile : public CObject {
    DECLARE_SERIAL(CImgFile)
public:
    CImgFile();
    CImgFile(const char16_t* pszPath, LONG x, LONG y, LONG lCopyMode);
    // Copies name, position, copy mode and picture; the display area and
    // key flag start at zero.
    CImgFile(const CImgFile& src);
    // Copies name, position, copy mode and picture; the display area and
    // key flag of this object stay.
    CImgFile& operator=(const CImgFile& src);
    ~CImgFile() override;

    void SetParam(const char16_t* pszPath, LONG x, LONG y, LONG lCopyMode);
    void SetFileName(const char16_t* pszPath) { m_strFileName = pszPath; }
    void SetAddress(LONG x, LONG y) { m_x = x; m_y = y; }
    void SetCopyMode(LONG lCopyMode) { m_lCopyMode = lCopyMode; }
    const char16_t* GetFileName() const { return m_strFileName.GetString(); }
    CPoint GetAddress() const { return CPoint(m_x, m_y); }
    void GetAddress(LONG* px, LONG* py) const;
    CSize GetSize() const;
    void GetSize(LONG* pWidth, LONG* pHeight) const;
    CKWFrameBuffer* GetImg() { return &m_Image; }
    BYTE* GetImgBufPointer() const { return m_Image.GetBufferByte(); }
    DWORD GetImgByte() const { return m_Image.GetSize(); }
    LONG GetCopyMode() const { return m_lCopyMode; }
    LONG GetKeyFlag() const { return m_lKeyFlag; }
    CBox& GetDispEria() { return m_DispEria; }

    // Empties the destination and loads the file into it; the key flag is
    // stored (when the pointer is given) only on success.
    static int64_t LoadImg(const char16_t* pszPath, CKWFrameBuffer* pFb, LONG* plKeyFlag);
    // As LoadImg, but a Targa file of the destination's size is decoded
    // into the destination's own pixels (see CKWTargaImage::LoadImgInPlace);
    // other files load as LoadImg loads them. A failure leaves it empty.
    static int64_t LoadImgInPlace(const char16_t* pszPath, CKWFrameBuffer* pFb, LONG* plKeyFlag);
    int64_t LoadImg();
    int64_t LoadImg(const char16_t* pszPath);

    int SaveImage();
    int SaveImage(const char16_t* pszPath);
    int SaveImage(const char16_t* pszPath, LONG lOption, LONG lUnused);
    int SaveImage(CKWFrameBuffer* pFb);
    int SaveImage(CKWFrameBuffer* pFb, const char16_t* pszPath);
    int SaveImage(CKWFrameBuffer* pFb, const char16_t* pszPath, LONG lOption, LONG lUnused);

    int DeleteImage();
    int SetImage(CKWFrameBuffer* pFb);
    int CopyImage(CKWFrameBuffer* pSrc, LONG sx, LONG sy, LONG nWidth, LONG nHeight, LONG dx, LONG dy, LONG lMode,
                  CBox* pBox);
    // Copies the whole picture to (x, y) with the copy mode; the display
    // area receives the rectangle written, or zero when nothing was.
    int DrawFrame(CKWFrameBuffer* pDst);

    // A reduced copy of the picture (loaded from the file name first when
    // the object holds none) written through the saving dispatch.
    int SaveIcon(const char16_t* pszPath, LONG nWidth, LONG nHeight);
    // The reduced copy replaces the object's own file, in its format.
    int SaveIconBmp(LONG nWidth, LONG nHeight);

    void Serialize(CArchive& ar) override;
    // The "IFO0" record: 1 success, 0 failure.
    int Write(CFile* pFile);
    int Read(CFile* pFile);

protected:
    int64_t ImageFileLoad();
    int ImageFileSave(const char16_t* pszPath, CKWFrameBuffer* pFb, LONG lOption, LONG lUnused);

    int64_t TgaImageLoad(const char16_t* pszPath);
    int64_t PictImageLoad(const char16_t* pszPath);
    int64_t BmpImageLoad(const char16_t* pszPath);
    int64_t JpegImageLoad(const char16_t* pszPath);
    static int64_t TgaImageLoad(const char16_t* pszPath, CKWFrameBuffer* pFb, LONG* plKeyFlag);
    static int64_t PictImageLoad(const char16_t* pszPath, CKWFrameBuffer* pFb, LONG* plKeyFlag);
    static int64_t BmpImageLoad(const char16_t* pszPath, CKWFrameBuffer* pFb, LONG* plKeyFlag);
    static int64_t JpegImageLoad(const char16_t* pszPath, CKWFrameBuffer* pFb, LONG* plKeyFlag);

    static int TgaImageSave(const char16_t* pszPath, CKWFrameBuffer* pFb);
    static int PictImageSave(const char16_t* pszPath, CKWFrameBuffer* pFb);
    static int BmpImageSave(const char16_t* pszPath, CKWFrameBuffer* pFb);
    static int JpegImageSave(const char16_t* pszPath, CKWFrameBuffer* pFb, LONG lQuality, LONG lUnused);

private:
    CString m_strFileName;
    LONG m_x = 0;
    LONG m_y = 0;
    LONG m_lCopyMode = 0;
    CKWFrameBuffer m_Image;
    CBox m_DispEria;
    LONG m_lKeyFlag = 0;
};
