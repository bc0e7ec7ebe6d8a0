#pragma once
// CVyr3DR2_OutputCtrl_Entry: the renderer's view of an output control.
// Each kind (preview, capture, hardware) derives from its public interface
// first and from this base second; the renderer's output places hold this
// part and find the kind by dynamic type. The declaration order is the
// one the render and make threads call through.
//
// The kinds here answer as outputs that show nothing: they draw nothing
// and count as inactive, so the render loop paces itself as it does
// without outputs.

#include <atomic>
#include <cstdint>

class CRenderMain_Interface;
class CVyr3DR2_RenderCtrl;
struct KwGLContext;
struct KwGLSurface;

class CVyr3DR2_OutputCtrl_Entry {
public:
    explicit CVyr3DR2_OutputCtrl_Entry(CRenderMain_Interface* pOwner);
    virtual ~CVyr3DR2_OutputCtrl_Entry();

    virtual int Init();
    virtual int Release();
    virtual int EnableDraw(int bOn);
    // The render loop skips an output that answers false.
    virtual int IsDrawEnabled();
    virtual int AttachRender(CVyr3DR2_RenderCtrl* pRender, int nPlace);
    virtual int DetachRender(CVyr3DR2_RenderCtrl* pRender);
    virtual void Unused();
    // Every make pass, make context current; costs nothing without a
    // request.
    virtual void RunRequest(KwGLSurface* hDC, KwGLContext* hMakeRC, int nWidth, int nHeight);
    virtual int GetPassCount();
    // Whether the pass has a frame to put.
    virtual int Draw(int nPass);
    // The render stop flag is handed on; no entry reads it.
    virtual void PutFrame(const std::atomic<uint8_t>* pStop, int nPass);
    virtual void PrepareFrame();
    virtual void CountFPS();
    virtual void DrawFPS(int bMirror);
    virtual void DrawText(const char16_t* pszText, float x, float y, float fSize, int bMirror);

    CRenderMain_Interface* GetOwner() const { return m_pOwner; }

protected:
    CRenderMain_Interface* m_pOwner;
    int m_bDrawEnabled = 1;
    int m_bShowFPS = 0;
    float m_fFPS = 0;
};
