#pragma once
// CCptDrawPicture: one still image in a rectangle of the layer canvas
// (item type 9). The image comes from a file path or from an entry of the
// image cache; a PSD file can show one layer. The object trims the image,
// scales it into its rectangle, runs a fixed chain of pixel filters, and
// then either hands the pixels on as they are (the plain path, which may
// share the loader's resized image without a copy) or draws them through
// its figure primitive so that decorations, filters, rotation and draft
// scaling apply.
//
// Loads retry a failing loader; the waits go through the clock interface.
// Paths are the Windows paths documents hold.

#include "engine/objects/CptDrawRectMedia.h"
#include "platform/CString.h"
#include "raster/ImgFileLTEx.h"
#include "raster/KWGrayBitmap.h"

class CCptDrawPicture : public CCptDrawRectMedia {
public:
    CCptDrawPicture();
    ~CCptDrawPicture() override;
    CCptDrawPicture(const CCptDrawPicture&) = delete;
    CCptDrawPicture& operator=(const CCptDrawPicture&) = delete;

    // Loads a new file and takes its size as the picture size; 1 when an
    // image was loaded. The path already held answers 1 at once while its
    // image is there.
    int Load(const CString& strPath, LONG nLayer);
    int LoadID(const CString& strId);
    void SetFilePath(const CString& strPath, const CString& strId, int bForce);
    void SetFilePathOnly(const CString& s) { m_strFilePath = s; }
    void SetFilePathID(const CString& s) { m_strFilePathID = s; }
    CString GetFilePath() const { return m_strFilePath; }
    CString GetFilePathID() const { return m_strFilePathID; }
    // Stores the layer and reloads, every call.
    void SetLayerNo(LONG n);
    LONG GetLayerNo() const { return m_nLayerNo; }

    // Always 0.
    int Fit(int nMode, int nBase);
    void SetAspectMode(LONG n) override;
    CKWFrameBuffer* CalcOrgImage(bool bScaled, int nWidth = 0, int nHeight = 0);
    CKWFrameBuffer* GetOrgImage();
    CKWFrameBuffer* GetOrgFrameBuffer() { return m_ImgFile.GetImg(); }
    CKWFrameBuffer* GetTextureFrameBuffer() override;
    int IsPixOnly() const;
    static void ResizeNearest(CKWFrameBuffer* pSrc, CKWFrameBuffer* pDst, int nWidth, int nHeight);
    void Create_ImageFilter(CKWFrameBuffer* pFb);
    void Create_MakeGray(CKWFrameBuffer* pFb);

    int Create() override;
    int Delete() override;
    CKWGrayBitmap* GetWholeGray() override;
    tagDBLRECT GetBodyRect() override;

    CString GetFileName() const;
    CString GetSampleText() const;
    CString GetPsdFileName() const;
    static CString GetLoadedImageFilePath(const CString& strPath, const CString& strId);
    int IsEnableLayer() const;
    // Entry 0 is "全レイヤー"; entry i is the layer number for SetLayerNo.
    int ReadLayerName(CStringArray& list);
    void CopyPictureAttribute(const CCptDrawPicture* pOther);

    static void SetDefaultEdgeOption(int n) { m_DefaultEdgeOption = n; }

    LONG GetDefFitMode() const { return m_nDefFitMode; }
    void SetDefFitMode(LONG n) { m_nDefFitMode = n; }
    LONG GetDefFitBase() const { return m_nDefFitBase; }
    void SetDefFitBase(LONG n) { m_nDefFitBase = n; }
    double GetPicX() const { return m_dRectX; }
    void SetPicX(double d) { m_dRectX = d; }
    double GetPicY() const { return m_dRectY; }
    void SetPicY(double d) { m_dRectY = d; }
    double GetPicWidth() const { return m_dRectW; }
    void SetPicWidth(double d) { m_dRectW = d; }
    double GetPicHeight() const { return m_dRectH; }
    void SetPicHeight(double d) { m_dRectH = d; }
    double GetOrgWidth() const { return m_nOrgWidth; }
    void SetOrgWidth(double d) { m_nOrgWidth = int(d); }
    double GetOrgHeight() const { return m_nOrgHeight; }
    void SetOrgHeight(double d) { m_nOrgHeight = int(d); }
    LONG GetRawWidth() const { return m_nRawWidth; }
    LONG GetRawHeight() const { return m_nRawHeight; }
    LONG GetTrimLeft() const { return m_nTrimLeft; }
    void SetTrimLeft(LONG n) { m_nTrimLeft = n; }
    LONG GetTrimTop() const { return m_nTrimTop; }
    void SetTrimTop(LONG n) { m_nTrimTop = n; }
    LONG GetTrimRight() const { return m_nTrimRight; }
    void SetTrimRight(LONG n) { m_nTrimRight = n; }
    LONG GetTrimBottom() const { return m_nTrimBottom; }
    void SetTrimBottom(LONG n) { m_nTrimBottom = n; }
    LONG GetLumiCut() const { return m_nLumiCut; }
    void SetLumiCut(LONG n) { m_nLumiCut = n; }
    LONG GetLumiSoft() const { return m_nLumiSoft; }
    void SetLumiSoft(LONG n) { m_nLumiSoft = n; }
    int GetPaintMode() const { return m_nPaintMode; }
    void SetPaintMode(int n) { m_nPaintMode = n; }
    int GetPaintModeGrad() const { return m_nPaintModeGrad; }
    void SetPaintModeGrad(int n) { m_nPaintModeGrad = n; }
    int GetAlphaCoeff() const { return m_nAlphaCoeff; }
    void SetAlphaCoeff(int n) { m_nAlphaCoeff = n; }
    int GetInvertRGB() const { return m_nInvertRGB; }
    void SetInvertRGB(int n) { m_nInvertRGB = n; }
    int GetClearRGB() const { return m_nClearRGB; }
    void SetClearRGB(int n) { m_nClearRGB = n; }
    int GetEpsOption() const { return m_nEpsOption; }
    void SetEpsOption(int n) { m_nEpsOption = n; }
    int GetEdgeOption() const { return m_nEdgeOption; }
    void SetEdgeOption(int n) { m_nEdgeOption = n; }
    int GetClearAlpha() const { return m_nClearAlpha; }
    void SetClearAlpha(int n) { m_nClearAlpha = n; }
    int GetFirstRotate() const { return m_nFirstRotate; }
    void SetFirstRotate(int n) { m_nFirstRotate = n; }
    int Get3DKeyMask() const { return m_n3DKeyMask; }
    void Set3DKeyMask(int n) { m_n3DKeyMask = n; }
    int GetFlipH() const { return m_nFlipH; }
    void SetFlipH(int n) { m_nFlipH = n; }
    int GetFlipV() const { return m_nFlipV; }
    void SetFlipV(int n) { m_nFlipV = n; }
    LONG GetConvertHsbH() const { return m_nConvertHsbH; }
    void SetConvertHsbH(LONG n) { m_nConvertHsbH = n; }
    LONG GetConvertHsbS() const { return m_nConvertHsbS; }
    void SetConvertHsbS(LONG n) { m_nConvertHsbS = n; }
    LONG GetConvertHsbB() const { return m_nConvertHsbB; }
    void SetConvertHsbB(LONG n) { m_nConvertHsbB = n; }
    int GetOrgSizeTexture() const { return m_nOrgSizeTexture; }
    void SetOrgSizeTexture(int n) { m_nOrgSizeTexture = n; }
    int GetNearest() const { return m_nNearest; }
    void SetNearest(int n) { m_nNearest = n; }
    void SetLoadFitFlag() { m_nLoadFitFlag = 1; }
    void SetLoadFlag() { m_nLoadFlag = 1; }

protected:
    tagDBLPOINT GetAspectSize() override;

private:
    static int m_DefaultEdgeOption;

    void LoadImageFile(const CString& strFile);
    // One try of the loader on the file, whole or the held layer.
    bool TryLoad(const CString& strFile, LONG nLayer);
    void ClearLoadedSizes();
    bool IsDecorated() const;
    double AspectWidth(double d) const { return m_nAspectMode == 0 ? d * 1.125 : d; }

    CString m_strFilePath;
    CString m_strFilePathID;
    LONG m_nDefFitMode = 0;
    LONG m_nDefFitBase = 0;
    int m_nOrgWidth = 0, m_nOrgHeight = 0;
    LONG m_nRawWidth = 0, m_nRawHeight = 0;
    LONG m_nTrimLeft = 0, m_nTrimTop = 0, m_nTrimRight = 0, m_nTrimBottom = 0;
    LONG m_nLumiCut = 0, m_nLumiSoft = 0;
    int m_nPaintMode = 0;
    int m_nPaintModeGrad = 1;
    int m_nAlphaCoeff = 0;
    int m_nInvertRGB = 0;
    int m_nClearRGB = 0;
    int m_nEpsOption = 0;
    int m_nEdgeOption;
    int m_nClearAlpha = 0;
    int m_nFirstRotate = 0;
    int m_n3DKeyMask = 0;
    int m_nFlipH = 0, m_nFlipV = 0;
    LONG m_nConvertHsbH = 0, m_nConvertHsbS = 0, m_nConvertHsbB = 0;
    int m_nOrgSizeTexture = 0;
    int m_nNearest = 0;
    int m_nLoadFitFlag = 0;
    int m_nLoadFlag = 0;
    LONG m_nLayerNo = 0;
    CImgFileLTEx m_ImgFile;
    CKWFrameBuffer m_TrimImage;
    CKWFrameBuffer m_ScaledTrimImage;
    CKWGrayBitmap m_GrayBitmap;
    CStringArray m_LayerNames;
    int m_nLoaded = 0;
    // The decorated path's pixels: the figure's fill map points at them
    // for as long as the figure may draw again.
    CKWFrameBuffer m_WorkImage;
};
