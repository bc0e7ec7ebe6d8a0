#pragma once
// CKWFillMap: how the inside of a shape is painted. The base fill is a
// solid colour, a colour gradient, a texture image, a key gradient (colour
// and, separately, alpha) or a frame buffer the caller supplies; a layered
// fill may be composited over it, and the held draw filter post-processes
// the result. Fill renders a frame buffer of the coverage's size, runs the
// filter and composites it into the target.
//
// The archive form has 43 items and no version. It leaves out the key
// gradient's own pattern, mode and centre (a loaded fill map keeps the
// values it had), the frame buffers and the draw filter, which its owner
// archives separately; stored files rely on that form, so it stays.
//
// Entry-list index errors raise CInvalidArgException*; archive errors are
// the archive's. A fill map is used by one thread at a time.

#include <vector>

#include "engine/primitives/KWDrawFilter.h"
#include "platform/Archive.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "raster/KWFrameBuffer.h"

class CKWGrayBitmap;

class CKWFillMap : public CObject {
    DECLARE_SERIAL(CKWFillMap)
public:
    enum { TypeSolid = 0, TypeGrad = 1, TypeTexture = 2, TypeKeyGrad = 3, TypeEmboss = 4, TypeFBuff = 5 };

    CKWFillMap();
    explicit CKWFillMap(DWORD dwColor);
    // The release flag starts at 1 and the rendered buffer empty; the
    // outside frame buffer is shared.
    CKWFillMap(const CKWFillMap& src);
    // Copies the release flag too; the rendered buffer stays as it was.
    CKWFillMap& operator=(const CKWFillMap& src);
    ~CKWFillMap() override;

    void SetDefault();
    void Serialize(CArchive& ar) override;

    void SetSolidMap(DWORD dwColor);
    void SetGradMap(int nPattern, int nMode, int nXper, int nYper);
    void SetTextMap(int nType, const char16_t* pszFile, int nHsbH, int nHsbS, int nHsbB, int nKey);
    // A key pattern of -1 takes the colour gradient's four values.
    void SetKeyGradMap(int nPattern, int nMode, int nXper, int nYper, int nKeyPattern, int nKeyMode, int nKeyXper,
                       int nKeyYper);
    void SetEmbossMap(int nHeight, int nDepth, int nCut, DWORD dwColor);
    // The buffer stays the caller's and must outlive every Fill.
    void SetFBuffMap(CKWFrameBuffer* pFb, double dAngle);
    void SetLayeredSolidMap(DWORD dwColor);
    void SetLayeredGradMap(int nPattern, int nMode, int nXper, int nYper);
    void SetLayeredTextMap(int nType, const char16_t* pszFile, int nHsbH, int nHsbS, int nHsbB, int nKey);
    void SetLayeredKeyGradMap(int nPattern, int nMode, int nXper, int nYper, int nKeyPattern, int nKeyMode,
                              int nKeyXper, int nKeyYper);
    void SetEnableLayered(int n) { m_nLayered = n; }
    void SetReleasezFbFlag(int n) { m_nReleaseFb = n; }
    void SetGradDrawMode(int n) { m_nGradDrawMode = n; }
    void SetFilter(CKWDrawFilter filter) { m_Filter = filter; }

    int GetType() const { return m_nType; }
    DWORD GetSolidCol() const { return m_dwSolidColor; }
    int GetGradMap_Pattern() const { return m_nGradPattern; }
    int GetGradMap_Mode() const { return m_nGradMode; }
    int GetGradMap_Xper() const { return m_nGradXper; }
    int GetGradMap_Yper() const { return m_nGradYper; }
    int GetGradMap_GradSize() const { return int(m_aGradColor.size()); }
    const char16_t* GetTextMap_File() const { return m_strTextFile.GetString(); }
    int GetTextMap_Type() const { return m_nTextType; }
    int GetTextMap_HsbH() const { return m_nTextHsbH; }
    int GetTextMap_HsbS() const { return m_nTextHsbS; }
    int GetTextMap_HsbB() const { return m_nTextHsbB; }
    int GetTextMap_Key() const { return m_nTextKey; }
    // The colour gradient's values: the key part's own have no getter.
    int GetKeyGradMap_Pattern() const { return m_nGradPattern; }
    int GetKeyGradMap_Mode() const { return m_nGradMode; }
    int GetKeyGradMap_Xper() const { return m_nGradXper; }
    int GetKeyGradMap_Yper() const { return m_nGradYper; }
    int GetKeyGradMap_KeySize() const { return int(m_aKeyValue.size()); }
    int GetEmbossMap_Height() const { return m_nEmbossHeight; }
    int GetEmbossMap_Depth() const { return m_nEmbossDepth; }
    int GetEmbossMap_Cut() const { return m_nEmbossCut; }
    DWORD GetEmobssmap_Color() const { return m_dwSolidColor; }
    int GetReleasezFbFlag() const { return m_nReleaseFb; }
    int GetGradDrawMode() const { return m_nGradDrawMode; }
    CKWDrawFilter& GetFilter() { return m_Filter; }
    int GetEnableLayered() const { return m_nLayered; }
    int GetLayeredType() const { return m_nLType; }
    DWORD GetLayeredSolidColor() const { return m_dwLSolidColor; }
    int GetLayeredGradPattern() const { return m_nLGradPattern; }
    int GetLayeredGradMode() const { return m_nLGradMode; }
    int GetLayeredGradXper() const { return m_nLGradXper; }
    int GetLayeredGradYper() const { return m_nLGradYper; }
    std::vector<DWORD>* GetLayeredGradColor() { return &m_aLGradColor; }
    std::vector<BYTE>* GetLayeredGradPos() { return &m_aLGradPos; }
    int GetLayeredTextureType() const { return m_nLTextType; }
    CString GetLayeredTextureFile() const { return m_strLTextFile; }
    int GetLayeredTextureHsbH() const { return m_nLTextHsbH; }
    int GetLayeredTextureHsbS() const { return m_nLTextHsbS; }
    int GetLayeredTextureHsbB() const { return m_nLTextHsbB; }
    int GetLayeredTextureKey() const { return m_nLTextKey; }
    int GetLayeredKeyPattern() const { return m_nLKeyPattern; }
    int GetLayeredKeyMode() const { return m_nLKeyMode; }
    int GetLayeredKeyXper() const { return m_nLKeyXper; }
    int GetLayeredKeyYper() const { return m_nLKeyYper; }
    std::vector<BYTE>* GetLayeredKeyGradKey() { return &m_aLKeyValue; }
    std::vector<BYTE>* GetLayeredKeyGradPos() { return &m_aLKeyPos; }
    void GetGradMap(int& nPattern, int& nMode, int& nXper, int& nYper, int& nCount) const;
    const char16_t* GetTextMap(int& nType, int& nHsbH, int& nHsbS, int& nHsbB, int& nKey) const;
    void GetKeyGradMap(int& nPattern, int& nMode, int& nXper, int& nYper, int& nCount, int& nKeyCount) const;
    void GetEmbossMap(int& nHeight, int& nDepth, int& nCut, DWORD& dwColor) const;

    // The entry lists: sizes are -1 when the two arrays differ; appends
    // return the new index, or -1 when they differed before.
    int GradGetSize() const;
    int GradAdd(DWORD dwColor, BYTE nPos);
    void GradRemoveAll();
    void GradGetAt(int nIndex, DWORD& dwColor, BYTE& nPos) const;
    void GradSetAt(int nIndex, DWORD dwColor, BYTE nPos);
    void GradInsertAt(int nIndex, DWORD dwColor, BYTE nPos);
    void GradRemoveAt(int nIndex, int nCount);
    int KeyGetSize() const;
    int KeyAdd(BYTE nKey, BYTE nPos);
    void KeyRemoveAll();
    void KeyGetAt(int nIndex, BYTE& nKey, BYTE& nPos) const;
    void KeySetAt(int nIndex, BYTE nKey, BYTE nPos);
    void KeyInsertAt(int nIndex, BYTE nKey, BYTE nPos);
    void KeyRemoveAt(int nIndex, int nCount);
    int LayeredGradGetSize() const;
    int LayeredGradAdd(DWORD dwColor, BYTE nPos);
    void LayeredGradRemoveAll();
    void LayeredGradGetAt(int nIndex, DWORD& dwColor, BYTE& nPos) const;
    void LayeredGradSetAt(int nIndex, DWORD dwColor, BYTE nPos);
    void LayeredGradInsertAt(int nIndex, DWORD dwColor, BYTE nPos);
    void LayeredGradRemoveAt(int nIndex, int nCount);
    int LayeredKeyGetSize() const;
    int LayeredKeyAdd(BYTE nKey, BYTE nPos);
    void LayeredKeyRemoveAll();
    void LayeredKeyGetAt(int nIndex, BYTE& nKey, BYTE& nPos) const;
    void LayeredKeySetAt(int nIndex, BYTE nKey, BYTE nPos);
    void LayeredKeyInsertAt(int nIndex, BYTE nKey, BYTE nPos);
    void LayeredKeyRemoveAt(int nIndex, int nCount);

    // 1 when drawn, 0 when the fill could not be rendered (no coverage,
    // emboss or unknown type, a bad layered fill).
    int Fill(CKWFrameBuffer* pTarget, CKWGrayBitmap* pGray, int x, int y, int nMaskFlag);
    int CreatedFill(CKWFrameBuffer* pTarget, CKWGrayBitmap* pGray, int x, int y, int nMaskFlag);
    // The base fill over the whole of an existing buffer, nothing else.
    int CreateFrameBuffer(CKWFrameBuffer* pFb);
    int IsSame(const CKWFillMap* pOther) const;

protected:
    int GrayToFb(CKWGrayBitmap* pGray, CKWFrameBuffer* pFb);
    int MakeFb_Color(CKWGrayBitmap* pGray, CKWFrameBuffer* pFb, DWORD dwColor);
    int MakeFb_Grad(CKWGrayBitmap* pGray, CKWFrameBuffer* pFb, int nPattern, int nMode, std::vector<DWORD>& aColor,
                    std::vector<BYTE>& aPos, int nXper, int nYper);
    int MakeFb_Text(CKWGrayBitmap* pGray, CKWFrameBuffer* pFb, int nType, const CString& strFile, int nHsbH,
                    int nHsbS, int nHsbB, int nKey);
    int MakeFb_KeyGrad(CKWGrayBitmap* pGray, CKWFrameBuffer* pFb, int nPattern, int nMode,
                       std::vector<DWORD>& aColor, std::vector<BYTE>& aPos, int nXper, int nYper, int nKeyPattern,
                       int nKeyMode, int nKeyXper, int nKeyYper, std::vector<BYTE>& aKey,
                       std::vector<BYTE>& aKeyPos);
    int MakeFb_Sub_CreateFb(CKWGrayBitmap* pGray, CKWFrameBuffer* pFb);
    // The colour gradient may rewrite the list's first and last positions
    // to 0 and 100 (the ramp painter); an empty list raises
    // CInvalidArgException*.
    int MakeFb_Sub_SetGrad(CKWFrameBuffer* pFb, int nPattern, int nMode, std::vector<DWORD>& aColor,
                           std::vector<BYTE>& aPos, int nXper, int nYper);
    int MakeFb_Sub_SetKeyGrad(CKWFrameBuffer* pFb, int nPattern, int nMode, std::vector<DWORD>& aColor,
                              std::vector<BYTE>& aPos, int nXper, int nYper, int nKeyPattern, int nKeyMode,
                              int nKeyXper, int nKeyYper, std::vector<BYTE>& aKey, std::vector<BYTE>& aKeyPos);
    int MakeFb_Sub_SetText(CKWFrameBuffer* pFb, int nType, const CString& strFile, int nHsbH, int nHsbS, int nHsbB,
                           int nKey, int nClearTransparent);
    void MakeFb_Sub_BlendGray(CKWGrayBitmap* pGray, CKWFrameBuffer* pFb);

    static int Pis_Grad_Paint(DWORD* pPixels, int W, int H, int cx, int cy, DWORD dwFirst, DWORD dwSecond,
                              int nPattern);
    static int Pis_Grad_Paint_Set1(int nPattern, int cx, int cy, int nLeft, int nTop, int nRight, int nBottom,
                                   int& nCenterX, int& nCenterY, int& nRange);
    static int Pis_Grad_Paint_Conv(int nPattern, int x, int y, int nLeft, int nTop, int nRight, int nBottom,
                                   int nCenterX, int nCenterY, double& dDistance);
    static void GradCalc(DWORD* pPixels, int W, int H, int nPattern, int cx, int cy, const std::vector<DWORD>& aColor,
                         const std::vector<BYTE>& aPos);
    static void KeyGradCalc(DWORD* pPixels, int W, int H, int nPattern, int cx, int cy,
                            const std::vector<DWORD>& aColor, const std::vector<BYTE>& aPos, int nKeyPattern,
                            int nKeyCx, int nKeyCy, const std::vector<BYTE>& aKey, const std::vector<BYTE>& aKeyPos);
    static void GradCalcPaint(DWORD* pPixels, int W, int H, int nPattern, DWORD dwMask, int cx, int cy,
                              const std::vector<DWORD>& aColor, const std::vector<BYTE>& aPos);
    static int GradCalcRange(int nPattern, int W, int H, POINT ptCenter, int nCount, RECT* pRect);
    static int GradCalcIndex(int nPattern, int x, int y, const RECT* pRect);

    int m_nType;
    DWORD m_dwSolidColor;
    int m_nGradPattern;
    int m_nGradMode;
    std::vector<DWORD> m_aGradColor;
    std::vector<BYTE> m_aGradPos;
    int m_nGradXper;
    int m_nGradYper;
    int m_nTextType;
    CString m_strTextFile;
    int m_nTextHsbH;
    int m_nTextHsbS;
    int m_nTextHsbB;
    int m_nTextKey;
    int m_nKeyPattern;
    int m_nKeyMode;
    int m_nKeyXper;
    int m_nKeyYper;
    std::vector<BYTE> m_aKeyValue;
    std::vector<BYTE> m_aKeyPos;
    int m_nEmbossHeight;
    int m_nEmbossDepth;
    int m_nEmbossCut;
    CKWFrameBuffer* m_pOutFb;
    double m_dOutAngle;
    int m_nReleaseFb;
    CKWFrameBuffer m_fbRender;
    int m_nGradDrawMode;
    CKWDrawFilter m_Filter;
    int m_nLayered;
    int m_nLType;
    DWORD m_dwLSolidColor;
    int m_nLGradPattern;
    int m_nLGradMode;
    std::vector<DWORD> m_aLGradColor;
    std::vector<BYTE> m_aLGradPos;
    int m_nLGradXper;
    int m_nLGradYper;
    int m_nLTextType;
    CString m_strLTextFile;
    int m_nLTextHsbH;
    int m_nLTextHsbS;
    int m_nLTextHsbB;
    int m_nLTextKey;
    int m_nLKeyPattern;
    int m_nLKeyMode;
    int m_nLKeyXper;
    int m_nLKeyYper;
    std::vector<BYTE> m_aLKeyValue;
    std::vector<BYTE> m_aLKeyPos;

private:
    void CopySettings(const CKWFillMap& src);
    // The coverage grown by the filter's margins into the local bitmap, or
    // the coverage itself when the filter spreads nothing.
    CKWGrayBitmap* GrowCoverage(CKWGrayBitmap* pGray, CKWGrayBitmap& grown) const;
};
