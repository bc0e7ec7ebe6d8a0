#pragma once
// CKWBwDraw: turns a shape (1-bit coverage at the anti-alias scale, or the
// alpha of an image) into a decorated picture of three layers, shadow,
// edge and body, each a grey coverage painted in a colour, a gradation or
// a texture. The object keeps only the output and the settings of the
// call in progress; callers create one per drawing.

#include "platform/WinTypes.h"
#include "raster/Box.h"
#include "raster/KWBwDrawInfo.h"

class CKWFrameBuffer;
class CKWGrayBitmap;
class CKWMonoBitmap;

// Selects how GrayToFb paints a layer.
struct tagMAPINFO {
    LONG lType;                  // 0 colour, 1 gradation, 2 texture
    DWORD* pCol;
    tagGRADINFO* pGrad;
    tagTEXTUREINFO* pText;
};

class CKWBwDraw {
public:
    // Loads a texture file into an image; 0 on success. The image-file
    // dispatcher installs one when it is loaded; until then every texture
    // counts as unreadable.
    using TextureLoader = int (*)(const char16_t* pszFile, CKWFrameBuffer* pImage);
    static void SetTextureLoader(TextureLoader pfnLoader);
    static TextureLoader GetTextureLoader();

    CKWBwDraw() = default;
    CKWBwDraw(const CKWBwDraw&) = default;
    CKWBwDraw& operator=(const CKWBwDraw&) = default;
    virtual ~CKWBwDraw() = default;

    // Composites into the existing output at the record's position; the box
    // receives the bounding box of what was written. -1 for an unsupported
    // anti-scale or body mode (the output is then untouched).
    int DispFb(CKWFrameBuffer* pFb, tagKWBWDRAWINFO* pInfo, CKWMonoBitmap* pBmp, CBox* pBox);
    // Re-creates the output at the size of the decorated shape.
    int SetFb(CKWFrameBuffer* pFb, tagKWBWDRAWINFO* pInfo, CKWMonoBitmap* pBmp, CBox& boxArea, CBox& boxBody,
              CBox& boxEdge, CBox& boxShad);
    // The same with an image's alpha as the shape and the image as the body.
    int SetImgEdgeShadow(CKWFrameBuffer* pFb, tagKWBWDRAWINFO* pInfo, CKWFrameBuffer* pImg, CBox& boxArea,
                         CBox& boxBody, CBox& boxEdge, CBox& boxShad);
    // As SetImgEdgeShadow, keeping the output at the image's own size.
    int SetFullImgEdgeShadow(CKWFrameBuffer* pFb, tagKWBWDRAWINFO* pInfo, CKWFrameBuffer* pImg, CBox& boxArea,
                             CBox& boxBody, CBox& boxEdge, CBox& boxShad);

    // The coverage width follows the padded source row; rows left over at
    // the bottom are dropped.
    int MakeAntiGray(int nScale, CKWMonoBitmap* pSrc, CKWGrayBitmap* pDst);
    int KeyToGray(CKWFrameBuffer* pFb, CKWGrayBitmap* pDst);
    int MakeEdge(int nSoft, int nSize, int nSoftPen, CKWGrayBitmap* pSrc, CKWGrayBitmap* pDst);
    // These three draw into a destination the caller created zero-filled.
    int GrayMakeNomEdge(int nSize, CKWGrayBitmap* pSrc, CKWGrayBitmap* pDst);
    int GrayMakeSoftEdge(int nSize, int nSoftPen, CKWGrayBitmap* pSrc, CKWGrayBitmap* pDst);
    int Make3DShadow(DWORD dwDepth, CKWGrayBitmap* pSrc, CKWGrayBitmap* pDst);
    int MakeShadow(int nType, int nSize, int nSoftSize, int nSoftPen, CKWGrayBitmap* pSrc, CKWGrayBitmap* pDst);
    int FilterBlush(unsigned char* pBrush, int nSize, int nHard);

    // Layer painting: each re-creates the output at the coverage's size and
    // scales its alpha by the coverage.
    int MakeFb_Color(CKWGrayBitmap* pGray, CKWFrameBuffer* pFb, DWORD* pCol);
    int MakeFb_Grad(CKWGrayBitmap* pGray, CKWFrameBuffer* pFb, tagGRADINFO* pGrad);
    int MakeFb_Text(CKWGrayBitmap* pGray, CKWFrameBuffer* pFb, tagTEXTUREINFO* pText);
    int GrayToFb(CKWGrayBitmap* pGray, CKWFrameBuffer* pFb, tagMAPINFO* pMap);
    int Pis_Grad_Paint(DWORD* pPixels, int nWidth, int nHeight, int nCx, int nCy, DWORD dwCol1, DWORD dwCol2,
                       int nPattern);
    int Pis_Grad_Paint_Set1(int nPattern, int nGx, int nGy, int nLeft, int nTop, int nRight, int nBottom,
                            int* pCx, int* pCy, int* pRange);
    int Pis_Grad_Paint_Conv(int nPattern, int x, int y, int nLeft, int nTop, int nRight, int nBottom, int nCx,
                            int nCy, double* pValue);

private:
    // The figure object reduces its coverage band by band, so that a large
    // figure never holds its whole coverage at the anti-alias scale; these
    // are DispFb and SetFb from that grey body, which they take over.
    friend class CDrawGraph;
    int DispFbGray(CKWFrameBuffer* pFb, tagKWBWDRAWINFO* pInfo, CKWGrayBitmap* pGray, CBox* pBox);
    int SetFbGray(CKWFrameBuffer* pFb, tagKWBWDRAWINFO* pInfo, CKWGrayBitmap* pGray, CBox& boxArea, CBox& boxBody,
                  CBox& boxEdge, CBox& boxShad);

    struct CLayers;
    int BuildShapeLayers(CLayers& layers, CKWMonoBitmap* pBmp);
    int BuildBodyLayers(CLayers& layers);
    int DispLayers(CLayers& layers, CBox* pBox);
    void BuildImageLayers(CLayers& layers, CKWFrameBuffer* pImg);
    void BuildEdgeAndShadow(CLayers& layers);
    int PaintLayer(LONG lMode, DWORD* pCol, tagGRADINFO* pGrad, tagTEXTUREINFO* pText, CKWGrayBitmap* pGray,
                   CKWFrameBuffer* pFb);
    int ComposeNew(CLayers& layers, bool bFullImage, CBox& boxArea, CBox& boxBody, CBox& boxEdge, CBox& boxShad);
    int Composite(CKWFrameBuffer* pPic, CKWGrayBitmap* pGray, LONG dx, LONG dy, CBox* pWritten);

    CKWFrameBuffer* m_pFb = nullptr;
    tagKWBWDRAWINFO* m_pInfo = nullptr;
};
