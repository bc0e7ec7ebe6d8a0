/*
 * Keeps the bound program and framebuffer in small arrays where nCount is the index of the top
 * entry, so a pop rebinds the name beneath. FramebufferStack::Begin has to come before the first
 * push, or the last pop binds 0.
 */
#include "scene3d/Lumora3DCommon/scenegraph/rendering/RenderStacks.h"

#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"

namespace {

void UseProgram(GLuint n)
{
    if (Lm3dGl().glUseProgram) Lm3dGl().glUseProgram(n);
}

void BindFramebuffer(GLuint n)
{
    if (Lm3dGl().glBindFramebufferEXT) Lm3dGl().glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, n);
}

} // namespace

GLuint Lm3dBoundFramebuffer()
{
    if (!Lm3dHasFramebuffers()) return 0;
    GLint n = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &n);
    return static_cast<GLuint>(n);
}

void ProgramStack::Push(GLuint nProgram)
{
    if (nCount >= kRenderStackDepth) return;
    // Entry 0 is never overwritten here: the first push writes anNames[1], the fifteenth
    // anNames[15], the last element.
    anNames[++nCount] = nProgram;
    UseProgram(nProgram);
}

void ProgramStack::Pop()
{
    if (nCount > 0) --nCount;
    UseProgram(anNames[nCount]);
}

void FramebufferStack::Begin()
{
    nCount = 0;
    anNames[0] = Lm3dBoundFramebuffer();
}

void FramebufferStack::Push(GLuint nFramebuffer)
{
    if (nCount >= kRenderStackDepth) return;
    anNames[++nCount] = nFramebuffer;
    BindFramebuffer(nFramebuffer);
}

void FramebufferStack::Pop()
{
    if (nCount > 0) --nCount;
    BindFramebuffer(anNames[nCount]);
}
