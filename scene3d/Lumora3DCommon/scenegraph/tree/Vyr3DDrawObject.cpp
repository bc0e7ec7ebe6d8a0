/*
 * Supplies the shared behaviour of drawables: a stencil test set around the subclass's Draw, and
 * tracing, counting and progress reports while GL resources are made. The other passes answer 0 or
 * do nothing until a subclass overrides them.
 */
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DDrawObject.h"

#include <GL/gl.h>

#include <thread>

#include "scene3d/Lumora3DCommon/GlErrorList.h"
#include "scene3d/Lumora3DCommon/MShare.h"

namespace {

// Objects between two progress reports while a scene is made.
constexpr int32_t kProgressStep = 64;

} // namespace

int CVyr3DDrawObject::GetMeshCount() { return 0; }

int CVyr3DDrawObject::DrawWithStencil(int nPass, DrawContext* pContext)
{
    const int nStencil = GetStencil();
    if (nStencil != 0) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(nStencil > 0 ? GL_EQUAL : GL_NOTEQUAL, 0, ~0u);
    }
    const int nResult = Draw(nPass, pContext);
    if (GetStencil() != 0) glDisable(GL_STENCIL_TEST);
    return nResult;
}

int CVyr3DDrawObject::DrawEdge(EdgePassContext*) { return 0; }
int CVyr3DDrawObject::DrawCutOutPass(EdgePassContext*) { return 0; }
int CVyr3DDrawObject::DrawStencilMaskPass() { return 0; }
void CVyr3DDrawObject::AnalyseViewFacing() {}

int CVyr3DDrawObject::MakeMesh(HDC hDC, int nMode, MakeMeshContext* pContext)
{
    (void)GetErrorRecoder();
    Lm3dTraceBoard().Printf(u"start CVyr3DDrawObject::MakeMesh Name:%s, ID:%d", GetName(), GetID());
    std::this_thread::yield();
    RecordGlError();
    if (pContext) {
        ++pContext->nObjectCount;
        // The count is raised first, so it is at least 1 here: with 130 drawables the callback
        // runs at the 64th and the 128th.
        if (pContext->pfnProgress && pContext->nObjectCount % kProgressStep == 0)
            pContext->pfnProgress(pContext->pProgressUser);
    }
    Lm3dTraceBoard().Printf(u"end CVyr3DDrawObject::MakeMesh Name:%s, ID:%d", GetName(), GetID());
    RecordGlError();
    // The base goes on to the children, so this object is counted before the drawables below it.
    return CVyr3DObject::MakeMesh(hDC, nMode, pContext);
}

int CVyr3DDrawObject::DestroyMesh()
{
    std::this_thread::yield();
    return CVyr3DObject::DestroyMesh();
}
