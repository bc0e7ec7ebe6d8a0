#pragma once
// The faces of the rendering controller that other libraries see. Other
// libraries never see the controller's class: they get CqglVirtualRender
// from qglGetRender and give it back to qglDeleteRender.
//
// The operations below keep the relative order of the interface's fixed
// table; the others take their places between them as their behaviour is
// built.

#include <cstdint>

#include "platform/WinTypes.h"
#include "platform/gl/KwPlatformGL.h"

struct QGL_RENDER_WINDOW;
struct QGL_RENDER_TARGET;
struct QGL_IMAGE_ENTRY;
struct QGL_SCREEN_QUAD;
struct QGL_SPRITE;
class CqglVirtualShape;

class CqglVirtualDefControl {
public:
    virtual void NoOp() = 0;
    // Binds the first texture name as a depth-comparison texture.
    virtual void BindShadowTexture() = 0;

protected:
    ~CqglVirtualDefControl() = default;
};

class CCabPositions {
public:
    virtual void Projection() = 0;
    virtual void View() = 0;

protected:
    ~CCabPositions() = default;
};

class CqglVirtualRender {
public:
    virtual int ReservedNoOp1() = 0;
    virtual void ResetGLState() = 0;
    // Extruded text as the shape's plug-in; 0 or -1.
    virtual int CreateFont3D(CqglVirtualShape* pShape, const char* pszFace, int nAlign, float fScaleX, float fScaleY,
                             float fScaleZ, float fDepth, int bItalic, const char* pszText) = 0;
    virtual int CreateFittedFont3D(CqglVirtualShape* pShape, const char* pszFace, int nAlign, int bFitHeight,
                                   int bItalic, const char* pszText) = 0;
    // An image of no scene, released with ReleaseImage.
    virtual QGL_IMAGE_ENTRY* CreateImageFromFile(const char* pszPath) = 0;
    virtual int CopyImage(QGL_IMAGE_ENTRY* pDst, QGL_IMAGE_ENTRY* pSrc) = 0;
    virtual void ReleaseImage(QGL_IMAGE_ENTRY* pEntry) = 0;
    virtual int TransferSubTexture(QGL_IMAGE_ENTRY* pEntry, const void* pPixels, int x, int y, int nWidth,
                                   int nHeight) = 0;
    virtual int SetLogFile(const char* pszFile) = 0;
    virtual int32_t GetLastResult() = 0;
    virtual void Log(const char* pszText) = 0;
    virtual CqglVirtualDefControl* GetDefControl() = 0;
    virtual uint64_t GetRecordableFrames() = 0;
    // nOrder: 2 BGRA, else RGBA.
    virtual QGL_SCREEN_QUAD* CreateScreenQuad(int nWidth, int nHeight, int nOrder) = 0;
    virtual QGL_SPRITE* CreateSprite(int nWidth, int nHeight, const void* pPixels, int nOrder) = 0;
    virtual int ReservedCheck1(void* p) = 0;
    virtual int ReservedCheck2(void* p) = 0;
    virtual int ReservedCheck3(void* p) = 0;
    virtual int ReservedCheck4(void* p) = 0;
    virtual int ReservedCheck5(void* p) = 0;
    virtual int ReservedCheck6(void* p) = 0;
    virtual int ReservedNoOp2() = 0;
    virtual QGL_RENDER_TARGET* CreateRenderTarget(int nWidth, int nHeight, float fAspect, int nSamples, float fScaleX,
                                                  float fScaleY, float fTranslateX, float fTranslateY, int bTextured,
                                                  const void* pBGRA) = 0;
    virtual int DeleteRenderTarget(QGL_RENDER_TARGET* pTarget) = 0;
    virtual void SetReservedPair(int nA, int nB) = 0;
    virtual int SetMessage(const char* pszText) = 0;
    virtual const char* GetMessage() = 0;
    virtual void SetMessageBuffer(char* pBuffer) = 0;
    virtual QGL_RENDER_WINDOW* CreateRenderWindow(HWND hWnd, int nWidth, int nHeight, intptr_t nValueA,
                                                  intptr_t nValueB) = 0;
    virtual QGL_RENDER_WINDOW* CreateRenderWindowSimple(HWND hWnd, int nWidth, int nHeight) = 0;
    virtual int DeleteRenderWindow(QGL_RENDER_WINDOW* pWindow) = 0;
    virtual int AssignChannelWindow(int n, QGL_RENDER_WINDOW* pWindow) = 0;
    virtual int AssignFirstChannelWindow(QGL_RENDER_WINDOW* pWindow) = 0;
    virtual void SetReservedValue(int nValue) = 0;

protected:
    // Released through qglDeleteRender only.
    ~CqglVirtualRender() = default;
};
