// One picture that stands for a caption, chosen by its kind, and the screen
// of a layer step rebuilt from the two planes of the step sequence. All
// drawing of layers and scenes happens inside the 3D lock; the step
// recursion takes it again on the same thread, which the recursive lock
// allows.
#include "engine/scenestore/QvsFile.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/layers/LayerStep.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/primitives/KWFillter.h"
#include "raster/KWFrameBuffer.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"

namespace kw_qvs {
// Builds a still picture of the document in the caller's buffer, by a route that depends on the
// layer mode, and clears key-0 pixels afterwards if that filter is on. A rolling layer is filled
// page by page, a movie gives its current frame buffer, and a 3D layer is built, captured and
// removed again. A step sequence gives either the controller's composite or a chosen step, which a
// painter rebuilds back to front by recursing into earlier steps. Throughout, IsBuffer() is true
// when a frame buffer has no pixels, so it is tested before pixels are used.
void DrawLayerAlone(CQvsFile& file, CLayer* pLayer, CKWFrameBuffer* pWork, LONG nOffX, LONG nOffY);
}

namespace {

constexpr int kItemMovie = 15;

// Canvas size of the document's base width; -1 x -1 for a width that
// names no format.
void CanvasOf(CLayerCtrl* pCtrl, int& w, int& h)
{
    const int nCode = CQvsFile::GetVideoType(pCtrl);
    w = CQvsFile::GetBW(nCode);
    h = CQvsFile::GetBH(nCode);
}

void Recreate(CKWFrameBuffer* pFb, LONG w, LONG h)
{
    // The result of CreateFrameBuffer is not passed on; the caller finds out through IsBuffer().
    pFb->DeleteFrameBuffer();
    pFb->CreateFrameBuffer(w, h, 1);
}

// A step's layer number of one plane (1 or 2), with 9999 read as none.
int PlaneNo(const CLayerStep& step, int nPlane)
{
    const int n = step.GetLayerNo(nPlane == 1 ? 0 : 1);
    return n == 9999 ? 0 : n;
}

CLayer* LayerOfNo(CLayerCtrl* pCtrl, int n)
{
    // Numbers are one-based: with 3 layers, 3 gives GetLayer(2), while 0 and 4 give null.
    if (n <= 0 || n > pCtrl->GetLayerCount()) return nullptr;
    return pCtrl->GetLayer(n - 1);
}

} // namespace

int CQvsFile::MakeExportImage(CKWFrameBuffer* pFb)
{
    if (!m_pLayerCtrl || !pFb) return 0;
    m_pLayerCtrl->AllEcoCreate();
    int nResult = 0;
    switch (m_pLayerCtrl->GetLayerMode()) {
    case 0: nResult = MakeExportImage_0(pFb); break;
    case 1: nResult = MakeExportImage_1(pFb); break;
    case 2: nResult = MakeExportImage_2(pFb); break;
    case 3: nResult = MakeExportImage_3(pFb); break;
    default: break;
    }
    // GetSize() counts bytes and the filter wants 32-bit pixels, hence the division by 4. The
    // builder's result plays no part here, only whether pFb has pixels.
    if (m_bKey0Filter && !pFb->IsBuffer()) CKWFillter::Key0Clear(pFb->GetBufferDWord(), int(pFb->GetSize() / 4));
    return nResult;
}

// Sizes the picture to the layer's full extent, takes the first screen from the composite and
// draws the remaining pages from the layer itself.
int CQvsFile::MakeExportImage_0(CKWFrameBuffer* pFb)
{
    CLayerCtrl* pCtrl = m_pLayerCtrl;
    CLayer* pLayer = pCtrl ? pCtrl->GetLayer(0) : nullptr;
    if (!pLayer) return 0;
    const int nRoll = pLayer->GetRollType();
    const LONG ew = LONG(pLayer->GetWidth()), eh = LONG(pLayer->GetHeight());
    Recreate(pFb, ew, eh);
    if (pFb->IsBuffer()) return 0;

    Lock3D();
    CKWFrameBuffer* pComposite = pCtrl->GetComposite2(0, 0, 0);
    Unlock3D();
    const LONG cw = LONG(pCtrl->GetBaseWidth()), ch = LONG(pCtrl->GetBaseHeight());
    if (pComposite && !pComposite->IsBuffer()) pFb->FbCopy(pComposite, 0, 0, cw, ch, 0, 0, 0);
    // Besides ending the case where one screen is the whole picture, this keeps a base size of 0
    // away from the loop below, which would then never advance.
    if ((ew == cw && eh == ch) || cw <= 0 || ch <= 0) return 1;

    // The rest of the roll is the first layer's own content: its extent is
    // what is being filled, whichever layer the operator has active.
    const bool bHorizontal = nRoll == 1;
    // Pages follow the roll direction only: a layer 5000 wide on a base of 1920 gets further pages
    // at 1920 and 3840.
    const LONG nEnd = bHorizontal ? ew : eh, nStep = bHorizontal ? cw : ch;
    if (nRoll != 1 && nRoll != 2) return 1;
    CKWFrameBuffer work;
    for (LONG v = nStep; v < nEnd; v += nStep) {
        const LONG x = bHorizontal ? v : 0, y = bHorizontal ? 0 : v;
        Lock3D();
        const bool bDraws = pLayer->GetLayerMode() == 2 || !pLayer->GetObjectsArray().empty();
        // The negative offset brings the content at x, y to the corner of the work picture, which
        // is then copied back to x, y. The work buffer can be reused because DrawLayerAlone clears
        // a 2D page of the same size before drawing.
        if (bDraws) kw_qvs::DrawLayerAlone(*this, pLayer, &work, -x, -y);
        Unlock3D();
        if (bDraws && !work.IsBuffer()) pFb->FbCopy(&work, 0, 0, cw, ch, x, y, 0);
    }
    return 1;
}

int CQvsFile::MakeExportImage_1(CKWFrameBuffer* pFb)
{
    CLayerCtrl* pCtrl = m_pLayerCtrl;
    Lock3D();
    const int nStep = pCtrl->GetLayerThumbnailStep();
    // The stored step is one-based and 0 means that none is chosen, whereas GetStepThumbnail
    // counts from 0. Its last argument 0 asks for both planes.
    if (nStep != 0) {
        GetStepThumbnail(pFb, nStep - 1, 0);
    } else {
        CKWFrameBuffer* pComposite = pCtrl->GetComposite2(0, 0, 0);
        // The old picture is dropped first, so without a composite pFb ends up empty although the
        // result is still 1.
        pFb->DeleteFrameBuffer();
        if (pComposite && !pComposite->IsBuffer()) *pFb = *pComposite;
    }
    Unlock3D();
    return 1;
}

int CQvsFile::MakeExportImage_2(CKWFrameBuffer* pFb)
{
    CLayer* pLayer = m_pLayerCtrl ? m_pLayerCtrl->GetLayer(0) : nullptr;
    CCptDrawObject* pObject = pLayer ? pLayer->GetObjectW(5000) : nullptr;
    // Anything but a movie object leaves here, before pFb is touched.
    if (CCptDrawObject::GetType(pObject) != kItemMovie) return 0;
    CKWFrameBuffer* pFrame = pObject->GetFrameBuffer();
    pFb->DeleteFrameBuffer();
    if (pFrame && !pFrame->IsBuffer()) *pFb = *pFrame;
    return 1;
}

int CQvsFile::MakeExportImage_3(CKWFrameBuffer* pFb)
{
    CLayer* pLayer = m_pLayerCtrl ? m_pLayerCtrl->GetLayer(0) : nullptr;
    if (!pLayer) return 0;
    Lock3D();
    if (!m_p3DCommon) {
        Unlock3D();
        return 0;
    }
    Unlock3D();
    Lock3D();
    int nFrame = 0;
    // A capture frame or extra 3D frames call for the scene with its motion; otherwise it is built
    // without and captured at frame 0.
    if (pLayer->Get3DSceneCapFrame() != 0 || pLayer->GetEx3D_Frame_Size() > 0) {
        pLayer->Create3DScene(1, 0, m_p3DCommon, m_pfb3DVideo);
        int nFrames = 0, nTakes = 1, nLoop = 0;
        Calc3DLayer(nFrames, nTakes, nLoop);
        AttachEx3D(pLayer, m_p3DCommon, nFrames);
        // Without a capture frame the picture is the end of the key motion.
        nFrame = pLayer->Get3DSceneCapFrame() != 0
                     ? pLayer->Get3DSceneCapFrame()
                     : int(std::min<int64_t>(2 * int64_t(nFrames) + 1, INT32_MAX / 2));
    } else {
        pLayer->Create3DScene(0, 0, m_p3DCommon, m_pfb3DVideo);
    }
    int w = 0, h = 0;
    CanvasOf(m_pLayerCtrl, w, h);
    // A width that names no format is captured at the document's own size,
    // never at -1 x -1.
    if (w <= 0) {
        w = int(m_pLayerCtrl->GetBaseWidth());
        h = int(m_pLayerCtrl->GetBaseHeight());
    }
    pLayer->Capture3DScene(pFb, m_p3DCommon, UINT(w), UINT(h), nFrame);
    // The scene lives in the shared m_p3DCommon, so it is removed only after the capture and
    // before the lock is released.
    m_p3DCommon->Remove3DScene();
    Unlock3D();
    return 1;
}

namespace {

// The step screen's drawing, kept apart so the recursion reads as the
// rules do.
class CStepPainter {
public:
    // Holds references and pointers only, so the file, controller, target and step array must
    // outlive the painter.
    CStepPainter(CQvsFile& file, CLayerCtrl* pCtrl, CKWFrameBuffer* pTarget)
        : m_file(file), m_pCtrl(pCtrl), m_pTarget(pTarget), m_steps(pCtrl->GetLayerStepArray())
    {
    }

    // Plane 2 is painted first so that plane 1 lies over it; nPlanes 1 or 2 limits the drawing to
    // that plane and 0 takes both. An index outside the sequence draws nothing.
    void Screen(int a, int nPlanes)
    {
        if (a < 0 || a >= int(m_steps.size())) return;
        if (nPlanes != 1) Plane(a, 2);
        if (nPlanes != 2) Plane(a, 1);
    }

private:
    int No(int a, int p) const { return PlaneNo(m_steps[size_t(a)], p); }

    // Paints one plane of step a with whatever belongs under or over it. Every recursion goes to a
    // smaller step index, which is what makes it end.
    void Plane(int a, int p)
    {
        const int Np = No(a, p);
        if (Np == 0) {
            // An empty plane goes on showing what the step before left there: with layers 3, 0, 0
            // the last step still shows layer 3.
            if (a > 0) Screen(a - 1, p);
            return;
        }
        const int N1 = No(a, 1), N2 = No(a, 2);
        CLayer* L1 = LayerOfNo(m_pCtrl, N1);
        CLayer* L2 = LayerOfNo(m_pCtrl, N2);
        CLayer* L = p == 1 ? L1 : L2;
        if (!L) return;
        // The plane stays blank here; unlike an empty plane, it does not fall back to the step
        // before.
        if (m_steps[size_t(a)].GetEndState(p == 1 ? 0 : 1) == 6 && L->GetOutEffectPattern() != 0) return;
        // These pictures go beneath plane 1's own layer, but over plane 2 when both planes are
        // painted, since that one is already done.
        if (p == 1) {
            if (L1 && L1->GetOverlayMode() == 1) EarlierPlane1(a, N1);
            if (L2 && L2->GetOverlayMode() == 2) EarlierPlane2(a, N2);
        }
        // A layer held over several steps is painted through the step where its run began,
        // together with the surroundings it had there: 4, 4, 4 is drawn once, at the first step.
        if (a > 0 && No(a - 1, p) == Np) {
            Screen(a - 1, p);
        } else {
            const bool bBackCopy = L->GetLayerMode() == 2
                                       ? L->Get3DBackCopy() == 1
                                       : L->GetInEffectType() == 6 && L->GetInEffectDir() == 1;
            // A layer that copies its background needs the plane's previous picture beneath it, so
            // that is painted first.
            if (a > 0 && bBackCopy) Screen(a - 1, p);
            DrawLayer(L);
        }
        // Painted after plane 2's own layer, these cover it and are in turn covered by plane 1.
        if (p == 2) {
            if (L1 && L1->GetOverlayMode() == 2) EarlierPlane1(a, N1);
            if (L2 && L2->GetOverlayMode() == 1) EarlierPlane2(a, N2);
        }
    }

    // Only the nearest earlier step with another number counts: for 2, 5, 5 at the last step, the
    // search skips the second and paints the first.
    void EarlierPlane1(int a, int N1)
    {
        for (int s = a - 1; s >= 0; --s)
            if (No(s, 1) != N1) {
                Screen(s, 1);
                return;
            }
    }

    // Every earlier different plane-2 picture, the latest first, so the
    // older ones end on top.
    void EarlierPlane2(int a, int N2)
    {
        for (int s = a - 1; s >= 0; --s)
            if (No(s, 2) != N2) Screen(s, 2);
    }

    void DrawLayer(CLayer* L)
    {
        int cw = 0, ch = 0;
        CanvasOf(m_pCtrl, cw, ch);
        if (cw <= 0) {
            cw = int(m_pCtrl->GetBaseWidth());
            ch = int(m_pCtrl->GetBaseHeight());
        }
        // Declared outside the branch because pSrc may point to it until the final copy.
        CKWFrameBuffer captured;
        CKWFrameBuffer* pSrc = nullptr;
        m_file.Lock3D();
        CLumora3DCommon* pScene = m_pCtrl->Get3DCommon();
        if (L->GetLayerMode() == 2 && L->Get3DSceneCapFrame() != 0) {
            if (pScene) {
                L->Create3DScene(1, 0, pScene, m_file.m_pfb3DVideo);
                L->Capture3DScene(&captured, pScene, UINT(cw), UINT(ch), L->Get3DSceneCapFrame());
                pScene->Remove3DScene();
                pSrc = &captured;
            }
        } else {
            // The offsets are what the layer has beyond the canvas, so a roll is asked for at its
            // last screen: 5000 wide on 1920 gives 3080, and a layer of canvas size gives 0.
            const int x = int(L->GetWidth()) - cw, y = int(L->GetHeight()) - ch;
            pSrc = L->GetLayerFb2(pScene, m_pCtrl->Get3DVideoDummy(), x, y, 0, 0);
        }
        m_file.Unlock3D();
        if (pSrc && !pSrc->IsBuffer())
            m_pTarget->FbCopy(pSrc, 0, 0, LONG(pSrc->GetWidth()), LONG(pSrc->GetHeight()), 0, 0, 1);
    }

    CQvsFile& m_file;
    CLayerCtrl* m_pCtrl;
    CKWFrameBuffer* m_pTarget;
    std::vector<CLayerStep>& m_steps;
};

} // namespace

// Takes a zero-based step. A buffer that already has pixels is painted over without being cleared
// or resized; only an empty one is created, at canvas size or, for an unknown format, at the
// document's base size.
void CQvsFile::GetStepThumbnail(CKWFrameBuffer* pFb, int nStep, int nPlanes)
{
    if (!m_pLayerCtrl || !pFb) return;
    if (pFb->IsBuffer()) {
        int w = 0, h = 0;
        CanvasOf(m_pLayerCtrl, w, h);
        if (w <= 0) {
            w = int(m_pLayerCtrl->GetBaseWidth());
            h = int(m_pLayerCtrl->GetBaseHeight());
        }
        pFb->CreateFrameBuffer(w, h, 1);
        if (pFb->IsBuffer()) return;
    }
    Lock3D();
    CStepPainter(*this, m_pLayerCtrl, pFb).Screen(nStep, nPlanes);
    Unlock3D();
}
