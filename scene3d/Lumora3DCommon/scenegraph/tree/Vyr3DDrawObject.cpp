#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DDrawObject.h"

#include <GL/gl.h>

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
