#pragma once
// The library's GL context on a window, its process-wide table of
// extension entry points, and the scene light (GL light 7).
//
// Mesa answers eglGetProcAddress for any name, so whether the driver
// offers an entry point is decided here: a core name loads when the
// context's version has it, an extension name when the extension string
// lists its extension. The pixel-buffer and swap-interval names of WGL
// bind to KwPlatformGL's equivalents; the AMD GPU-association names have
// none and stay null. Code that draws tests the pointer it needs and
// takes the fallback its Part gives when it is null.

#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/gl/KwWgl.h"
#include "scene3d/Lumora3DCommon/Lumora3DRecords.h"

using PFNLM3DAMDPROC = void (*)();

// The entry points in loading order: name, type, rule, extension.
#define LM3D_GL_ENTRY_POINTS(X) \
    /* separate blend factors */ \
    X(glBlendFuncSeparateEXT, PFNGLBLENDFUNCSEPARATEEXTPROC, kExtension, "GL_EXT_blend_func_separate") \
    /* buffer objects */ \
    X(glGenBuffers, PFNGLGENBUFFERSPROC, kCore15, nullptr) \
    X(glIsBuffer, PFNGLISBUFFERPROC, kCore15, nullptr) \
    X(glBindBuffer, PFNGLBINDBUFFERPROC, kCore15, nullptr) \
    X(glBufferData, PFNGLBUFFERDATAPROC, kCore15, nullptr) \
    X(glBufferSubData, PFNGLBUFFERSUBDATAPROC, kCore15, nullptr) \
    X(glMapBuffer, PFNGLMAPBUFFERPROC, kCore15, nullptr) \
    X(glUnmapBuffer, PFNGLUNMAPBUFFERPROC, kCore15, nullptr) \
    X(glDeleteBuffers, PFNGLDELETEBUFFERSPROC, kCore15, nullptr) \
    /* pixel buffers */ \
    X(wglCreatePbufferARB, PFNWGLCREATEPBUFFERARBPROC, kPlatform, nullptr) \
    X(wglReleasePbufferDCARB, PFNWGLRELEASEPBUFFERDCARBPROC, kPlatform, nullptr) \
    X(wglDestroyPbufferARB, PFNWGLDESTROYPBUFFERARBPROC, kPlatform, nullptr) \
    X(wglChoosePixelFormatARB, PFNWGLCHOOSEPIXELFORMATARBPROC, kPlatform, nullptr) \
    X(wglGetPbufferDCARB, PFNWGLGETPBUFFERDCARBPROC, kPlatform, nullptr) \
    X(wglQueryPbufferARB, PFNWGLQUERYPBUFFERARBPROC, kPlatform, nullptr) \
    /* multitexture */ \
    X(glActiveTextureARB, PFNGLACTIVETEXTUREARBPROC, kExtension, "GL_ARB_multitexture") \
    X(glMultiTexCoord2fARB, PFNGLMULTITEXCOORD2FARBPROC, kExtension, "GL_ARB_multitexture") \
    /* blend colour */ \
    X(glBlendColorEXT, PFNGLBLENDCOLOREXTPROC, kExtension, "GL_EXT_blend_color") \
    /* shading language */ \
    X(glCreateProgram, PFNGLCREATEPROGRAMPROC, kCore20, nullptr) \
    X(glDeleteProgram, PFNGLDELETEPROGRAMPROC, kCore20, nullptr) \
    X(glCreateShader, PFNGLCREATESHADERPROC, kCore20, nullptr) \
    X(glShaderSource, PFNGLSHADERSOURCEPROC, kCore20, nullptr) \
    X(glCompileShader, PFNGLCOMPILESHADERPROC, kCore20, nullptr) \
    X(glGetShaderiv, PFNGLGETSHADERIVPROC, kCore20, nullptr) \
    X(glAttachShader, PFNGLATTACHSHADERPROC, kCore20, nullptr) \
    X(glDeleteShader, PFNGLDELETESHADERPROC, kCore20, nullptr) \
    X(glLinkProgram, PFNGLLINKPROGRAMPROC, kCore20, nullptr) \
    X(glGetProgramiv, PFNGLGETPROGRAMIVPROC, kCore20, nullptr) \
    X(glUseProgram, PFNGLUSEPROGRAMPROC, kCore20, nullptr) \
    X(glGetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC, kCore20, nullptr) \
    X(glUniform1f, PFNGLUNIFORM1FPROC, kCore20, nullptr) \
    X(glUniform1fv, PFNGLUNIFORM1FVPROC, kCore20, nullptr) \
    X(glUniform1i, PFNGLUNIFORM1IPROC, kCore20, nullptr) \
    X(glUniform1iv, PFNGLUNIFORM1IVPROC, kCore20, nullptr) \
    X(glUniform2f, PFNGLUNIFORM2FPROC, kCore20, nullptr) \
    X(glUniform2fv, PFNGLUNIFORM2FVPROC, kCore20, nullptr) \
    X(glUniform2i, PFNGLUNIFORM2IPROC, kCore20, nullptr) \
    X(glUniform2iv, PFNGLUNIFORM2IVPROC, kCore20, nullptr) \
    X(glUniform3f, PFNGLUNIFORM3FPROC, kCore20, nullptr) \
    X(glUniform3fv, PFNGLUNIFORM3FVPROC, kCore20, nullptr) \
    X(glUniform3i, PFNGLUNIFORM3IPROC, kCore20, nullptr) \
    X(glUniform3iv, PFNGLUNIFORM3IVPROC, kCore20, nullptr) \
    X(glUniform4f, PFNGLUNIFORM4FPROC, kCore20, nullptr) \
    X(glUniform4fv, PFNGLUNIFORM4FVPROC, kCore20, nullptr) \
    X(glUniform4i, PFNGLUNIFORM4IPROC, kCore20, nullptr) \
    X(glUniform4iv, PFNGLUNIFORM4IVPROC, kCore20, nullptr) \
    X(glGetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC, kCore20, nullptr) \
    X(glBindAttribLocation, PFNGLBINDATTRIBLOCATIONPROC, kCore20, nullptr) \
    X(glBlendEquationSeparate, PFNGLBLENDEQUATIONSEPARATEPROC, kCore20, nullptr) \
    X(glDetachShader, PFNGLDETACHSHADERPROC, kCore20, nullptr) \
    X(glDisableVertexAttribArray, PFNGLDISABLEVERTEXATTRIBARRAYPROC, kCore20, nullptr) \
    X(glDrawBuffers, PFNGLDRAWBUFFERSPROC, kCore20, nullptr) \
    X(glEnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC, kCore20, nullptr) \
    X(glGetActiveAttrib, PFNGLGETACTIVEATTRIBPROC, kCore20, nullptr) \
    X(glGetActiveUniform, PFNGLGETACTIVEUNIFORMPROC, kCore20, nullptr) \
    X(glGetAttachedShaders, PFNGLGETATTACHEDSHADERSPROC, kCore20, nullptr) \
    X(glGetAttribLocation, PFNGLGETATTRIBLOCATIONPROC, kCore20, nullptr) \
    X(glGetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC, kCore20, nullptr) \
    X(glGetShaderSource, PFNGLGETSHADERSOURCEPROC, kCore20, nullptr) \
    X(glGetUniformfv, PFNGLGETUNIFORMFVPROC, kCore20, nullptr) \
    X(glGetUniformiv, PFNGLGETUNIFORMIVPROC, kCore20, nullptr) \
    X(glGetVertexAttribdv, PFNGLGETVERTEXATTRIBDVPROC, kCore20, nullptr) \
    X(glGetVertexAttribfv, PFNGLGETVERTEXATTRIBFVPROC, kCore20, nullptr) \
    X(glGetVertexAttribiv, PFNGLGETVERTEXATTRIBIVPROC, kCore20, nullptr) \
    X(glGetVertexAttribPointerv, PFNGLGETVERTEXATTRIBPOINTERVPROC, kCore20, nullptr) \
    X(glIsProgram, PFNGLISPROGRAMPROC, kCore20, nullptr) \
    X(glIsShader, PFNGLISSHADERPROC, kCore20, nullptr) \
    X(glStencilFuncSeparate, PFNGLSTENCILFUNCSEPARATEPROC, kCore20, nullptr) \
    X(glStencilMaskSeparate, PFNGLSTENCILMASKSEPARATEPROC, kCore20, nullptr) \
    X(glStencilOpSeparate, PFNGLSTENCILOPSEPARATEPROC, kCore20, nullptr) \
    X(glUniformMatrix2fv, PFNGLUNIFORMMATRIX2FVPROC, kCore20, nullptr) \
    X(glUniformMatrix3fv, PFNGLUNIFORMMATRIX3FVPROC, kCore20, nullptr) \
    X(glUniformMatrix4fv, PFNGLUNIFORMMATRIX4FVPROC, kCore20, nullptr) \
    X(glValidateProgram, PFNGLVALIDATEPROGRAMPROC, kCore20, nullptr) \
    X(glVertexAttrib1d, PFNGLVERTEXATTRIB1DPROC, kCore20, nullptr) \
    X(glVertexAttrib1dv, PFNGLVERTEXATTRIB1DVPROC, kCore20, nullptr) \
    X(glVertexAttrib1f, PFNGLVERTEXATTRIB1FPROC, kCore20, nullptr) \
    X(glVertexAttrib1fv, PFNGLVERTEXATTRIB1FVPROC, kCore20, nullptr) \
    X(glVertexAttrib1s, PFNGLVERTEXATTRIB1SPROC, kCore20, nullptr) \
    X(glVertexAttrib1sv, PFNGLVERTEXATTRIB1SVPROC, kCore20, nullptr) \
    X(glVertexAttrib2d, PFNGLVERTEXATTRIB2DPROC, kCore20, nullptr) \
    X(glVertexAttrib2dv, PFNGLVERTEXATTRIB2DVPROC, kCore20, nullptr) \
    X(glVertexAttrib2f, PFNGLVERTEXATTRIB2FPROC, kCore20, nullptr) \
    X(glVertexAttrib2fv, PFNGLVERTEXATTRIB2FVPROC, kCore20, nullptr) \
    X(glVertexAttrib2s, PFNGLVERTEXATTRIB2SPROC, kCore20, nullptr) \
    X(glVertexAttrib2sv, PFNGLVERTEXATTRIB2SVPROC, kCore20, nullptr) \
    X(glVertexAttrib3d, PFNGLVERTEXATTRIB3DPROC, kCore20, nullptr) \
    X(glVertexAttrib3dv, PFNGLVERTEXATTRIB3DVPROC, kCore20, nullptr) \
    X(glVertexAttrib3f, PFNGLVERTEXATTRIB3FPROC, kCore20, nullptr) \
    X(glVertexAttrib3fv, PFNGLVERTEXATTRIB3FVPROC, kCore20, nullptr) \
    X(glVertexAttrib3s, PFNGLVERTEXATTRIB3SPROC, kCore20, nullptr) \
    X(glVertexAttrib3sv, PFNGLVERTEXATTRIB3SVPROC, kCore20, nullptr) \
    X(glVertexAttrib4bv, PFNGLVERTEXATTRIB4BVPROC, kCore20, nullptr) \
    X(glVertexAttrib4d, PFNGLVERTEXATTRIB4DPROC, kCore20, nullptr) \
    X(glVertexAttrib4dv, PFNGLVERTEXATTRIB4DVPROC, kCore20, nullptr) \
    X(glVertexAttrib4f, PFNGLVERTEXATTRIB4FPROC, kCore20, nullptr) \
    X(glVertexAttrib4fv, PFNGLVERTEXATTRIB4FVPROC, kCore20, nullptr) \
    X(glVertexAttrib4iv, PFNGLVERTEXATTRIB4IVPROC, kCore20, nullptr) \
    X(glVertexAttrib4Nbv, PFNGLVERTEXATTRIB4NBVPROC, kCore20, nullptr) \
    X(glVertexAttrib4Niv, PFNGLVERTEXATTRIB4NIVPROC, kCore20, nullptr) \
    X(glVertexAttrib4Nsv, PFNGLVERTEXATTRIB4NSVPROC, kCore20, nullptr) \
    X(glVertexAttrib4Nub, PFNGLVERTEXATTRIB4NUBPROC, kCore20, nullptr) \
    X(glVertexAttrib4Nubv, PFNGLVERTEXATTRIB4NUBVPROC, kCore20, nullptr) \
    X(glVertexAttrib4Nuiv, PFNGLVERTEXATTRIB4NUIVPROC, kCore20, nullptr) \
    X(glVertexAttrib4Nusv, PFNGLVERTEXATTRIB4NUSVPROC, kCore20, nullptr) \
    X(glVertexAttrib4s, PFNGLVERTEXATTRIB4SPROC, kCore20, nullptr) \
    X(glVertexAttrib4sv, PFNGLVERTEXATTRIB4SVPROC, kCore20, nullptr) \
    X(glVertexAttrib4ubv, PFNGLVERTEXATTRIB4UBVPROC, kCore20, nullptr) \
    X(glVertexAttrib4uiv, PFNGLVERTEXATTRIB4UIVPROC, kCore20, nullptr) \
    X(glVertexAttrib4usv, PFNGLVERTEXATTRIB4USVPROC, kCore20, nullptr) \
    X(glVertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC, kCore20, nullptr) \
    /* AMD GPU association */ \
    X(wglGetGPUIDsAMD, PFNLM3DAMDPROC, kNever, nullptr) \
    X(wglGetGPUInfoAMD, PFNLM3DAMDPROC, kNever, nullptr) \
    X(wglGetContextGPUIDAMD, PFNLM3DAMDPROC, kNever, nullptr) \
    X(wglCreateAssociatedContextAMD, PFNLM3DAMDPROC, kNever, nullptr) \
    X(wglCreateAssociatedContextAttribsAMD, PFNLM3DAMDPROC, kNever, nullptr) \
    X(wglDeleteAssociatedContextAMD, PFNLM3DAMDPROC, kNever, nullptr) \
    X(wglMakeAssociatedContextCurrentAMD, PFNLM3DAMDPROC, kNever, nullptr) \
    X(wglGetCurrentAssociatedContextAMD, PFNLM3DAMDPROC, kNever, nullptr) \
    X(wglBlitContextFramebufferAMD, PFNLM3DAMDPROC, kNever, nullptr) \
    /* swap control */ \
    X(wglSwapIntervalEXT, PFNWGLSWAPINTERVALEXTPROC, kPlatform, nullptr) \
    X(wglGetSwapIntervalEXT, PFNWGLGETSWAPINTERVALEXTPROC, kPlatform, nullptr) \
    /* framebuffer objects */ \
    X(glGenFramebuffersEXT, PFNGLGENFRAMEBUFFERSEXTPROC, kExtension, "GL_EXT_framebuffer_object") \
    X(glBindFramebufferEXT, PFNGLBINDFRAMEBUFFEREXTPROC, kExtension, "GL_EXT_framebuffer_object") \
    X(glFramebufferTexture2DEXT, PFNGLFRAMEBUFFERTEXTURE2DEXTPROC, kExtension, "GL_EXT_framebuffer_object") \
    X(glGenRenderbuffersEXT, PFNGLGENRENDERBUFFERSEXTPROC, kExtension, "GL_EXT_framebuffer_object") \
    X(glBindRenderbufferEXT, PFNGLBINDRENDERBUFFEREXTPROC, kExtension, "GL_EXT_framebuffer_object") \
    X(glRenderbufferStorageEXT, PFNGLRENDERBUFFERSTORAGEEXTPROC, kExtension, "GL_EXT_framebuffer_object") \
    X(glFramebufferRenderbufferEXT, PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC, kExtension, "GL_EXT_framebuffer_object") \
    X(glCheckFramebufferStatusEXT, PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC, kExtension, "GL_EXT_framebuffer_object") \
    X(glDeleteFramebuffersEXT, PFNGLDELETEFRAMEBUFFERSEXTPROC, kExtension, "GL_EXT_framebuffer_object") \
    X(glDeleteRenderbuffersEXT, PFNGLDELETERENDERBUFFERSEXTPROC, kExtension, "GL_EXT_framebuffer_object") \
    /* buffer objects (ARB names) */ \
    X(glGenBuffersARB, PFNGLGENBUFFERSARBPROC, kExtension, "GL_ARB_vertex_buffer_object") \
    X(glBindBufferARB, PFNGLBINDBUFFERARBPROC, kExtension, "GL_ARB_vertex_buffer_object") \
    X(glDeleteBuffersARB, PFNGLDELETEBUFFERSARBPROC, kExtension, "GL_ARB_vertex_buffer_object") \
    X(glBufferDataARB, PFNGLBUFFERDATAARBPROC, kExtension, "GL_ARB_vertex_buffer_object") \
    X(glMapBufferARB, PFNGLMAPBUFFERARBPROC, kExtension, "GL_ARB_vertex_buffer_object") \
    X(glUnmapBufferARB, PFNGLUNMAPBUFFERARBPROC, kExtension, "GL_ARB_vertex_buffer_object") \

struct LM3D_GL_ENTRY_POINTS {
#define LM3D_GL_MEMBER(name, type, rule, ext) type name = nullptr;
    LM3D_GL_ENTRY_POINTS(LM3D_GL_MEMBER)
#undef LM3D_GL_MEMBER
};

// The process-wide table, null entries until loaded.
LM3D_GL_ENTRY_POINTS& Lm3dGl();

// Whether the table holds every frame and render buffer entry an
// off-screen target with a depth buffer needs.
bool Lm3dHasFramebuffers();

// A context of the library's pixel format on the window's surface, made
// current; swap interval 1 when the table has it; clear colour 0, depth
// 1, stencil 0, depth test on. Null on any failure.
HGLRC CreateWindowGLContext(HWND hWnd);
// Fills the table once per process, from the first call that finds a
// current context; a call without one loads nothing and a later call
// tries again. Writes the GL version line to the debugger output.
void LoadGlExtensions();
// Lighting on, two-sided, global ambient (0, 0, 0, 1); GL light 7 from
// the record, enabled.
void ApplyLightSetting(const VYR3D_LIGHT_INFO* pLight);
// The standard blend: colour (source alpha, one minus source alpha),
// alpha (one, one minus source alpha); without separate blend factors
// glBlendFunc(source alpha, one minus source alpha) for both.
void Lm3dApplyStandardBlend();
// The size of one pixel in GL units.
float Lm3dUnitScale();

// Tests: the extension string the loader sees instead of the driver's
// (null for the driver's), and an empty table that loads again.
void Lm3dSetGlExtensionsForTest(const char* pszExtensions);
void Lm3dResetGlExtensionsForTest();
