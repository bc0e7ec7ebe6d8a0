#pragma once
// What the rendering controller may use of its GL driver: the capability
// record, three process-wide feature flags, and the entry points of the
// extension groups it asks for, loaded by group name.
//
// Mesa answers KwGLGetProcAddress for any name, so an entry point counts
// as found when its group is core in the context's version or listed in
// the context's extension text; the WGL names are found when KwPlatformGL
// has an equivalent. The loader knows all of its groups by name and count;
// it carries the entry points of the version groups and of every group the
// probe and the controller's drawing load. A known group whose entry
// points it does not carry loads when the driver lists it.

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>

#include "platform/gl/KwWgl.h"

struct GLCapabilities {
    int32_t Version12;                  // 1: OpenGL 1.2 or later
    int32_t PbufferRenderTexture;       // pbuffers, pixel formats and render-to-texture loaded
    int32_t Multisample;
    int32_t MultisampleFilterHint;
    int32_t Multitexture;
    int32_t TextureEnvCombine;
    int32_t SeparateSpecularColor;      // from separate blend factors
    int32_t StencilBits;                // written by start-up: 8 or 0
    int32_t Reserved9;
    int32_t GenerateMipmap;
    int32_t ShadowMaps;
    int32_t Reserved[53];
};
static_assert(sizeof(GLCapabilities) == 64 * 4);

using PFNQGLVOIDPROC = void (*)();

// Name, type (the ARB form of a 1.3 name whose core type GL headers
// leave out; the same signature), and the version (major * 10 + minor) that makes it core: 0
// for an extension's own name, -1 for a WGL name.
#define QGL_ENTRY_POINTS(X) \
    X(glBlendColor, PFNGLBLENDCOLORPROC, 12) \
    X(glBlendEquation, PFNGLBLENDEQUATIONPROC, 12) \
    X(glDrawRangeElements, PFNGLDRAWRANGEELEMENTSPROC, 12) \
    X(glTexImage3D, PFNGLTEXIMAGE3DPROC, 12) \
    X(glTexSubImage3D, PFNGLTEXSUBIMAGE3DPROC, 12) \
    X(glCopyTexSubImage3D, PFNGLCOPYTEXSUBIMAGE3DPROC, 12) \
    X(glMultiTexCoord1d, PFNGLMULTITEXCOORD1DARBPROC, 13) \
    X(glMultiTexCoord1dv, PFNGLMULTITEXCOORD1DVARBPROC, 13) \
    X(glMultiTexCoord1f, PFNGLMULTITEXCOORD1FARBPROC, 13) \
    X(glMultiTexCoord1fv, PFNGLMULTITEXCOORD1FVARBPROC, 13) \
    X(glMultiTexCoord1i, PFNGLMULTITEXCOORD1IARBPROC, 13) \
    X(glMultiTexCoord1iv, PFNGLMULTITEXCOORD1IVARBPROC, 13) \
    X(glMultiTexCoord1s, PFNGLMULTITEXCOORD1SARBPROC, 13) \
    X(glMultiTexCoord1sv, PFNGLMULTITEXCOORD1SVARBPROC, 13) \
    X(glMultiTexCoord2d, PFNGLMULTITEXCOORD2DARBPROC, 13) \
    X(glMultiTexCoord2dv, PFNGLMULTITEXCOORD2DVARBPROC, 13) \
    X(glMultiTexCoord2f, PFNGLMULTITEXCOORD2FARBPROC, 13) \
    X(glMultiTexCoord2fv, PFNGLMULTITEXCOORD2FVARBPROC, 13) \
    X(glMultiTexCoord2i, PFNGLMULTITEXCOORD2IARBPROC, 13) \
    X(glMultiTexCoord2iv, PFNGLMULTITEXCOORD2IVARBPROC, 13) \
    X(glMultiTexCoord2s, PFNGLMULTITEXCOORD2SARBPROC, 13) \
    X(glMultiTexCoord2sv, PFNGLMULTITEXCOORD2SVARBPROC, 13) \
    X(glMultiTexCoord3d, PFNGLMULTITEXCOORD3DARBPROC, 13) \
    X(glMultiTexCoord3dv, PFNGLMULTITEXCOORD3DVARBPROC, 13) \
    X(glMultiTexCoord3f, PFNGLMULTITEXCOORD3FARBPROC, 13) \
    X(glMultiTexCoord3fv, PFNGLMULTITEXCOORD3FVARBPROC, 13) \
    X(glMultiTexCoord3i, PFNGLMULTITEXCOORD3IARBPROC, 13) \
    X(glMultiTexCoord3iv, PFNGLMULTITEXCOORD3IVARBPROC, 13) \
    X(glMultiTexCoord3s, PFNGLMULTITEXCOORD3SARBPROC, 13) \
    X(glMultiTexCoord3sv, PFNGLMULTITEXCOORD3SVARBPROC, 13) \
    X(glMultiTexCoord4d, PFNGLMULTITEXCOORD4DARBPROC, 13) \
    X(glMultiTexCoord4dv, PFNGLMULTITEXCOORD4DVARBPROC, 13) \
    X(glMultiTexCoord4f, PFNGLMULTITEXCOORD4FARBPROC, 13) \
    X(glMultiTexCoord4fv, PFNGLMULTITEXCOORD4FVARBPROC, 13) \
    X(glMultiTexCoord4i, PFNGLMULTITEXCOORD4IARBPROC, 13) \
    X(glMultiTexCoord4iv, PFNGLMULTITEXCOORD4IVARBPROC, 13) \
    X(glMultiTexCoord4s, PFNGLMULTITEXCOORD4SARBPROC, 13) \
    X(glMultiTexCoord4sv, PFNGLMULTITEXCOORD4SVARBPROC, 13) \
    X(glActiveTexture, PFNGLACTIVETEXTUREPROC, 13) \
    X(glClientActiveTexture, PFNGLCLIENTACTIVETEXTUREARBPROC, 13) \
    X(glCompressedTexImage3D, PFNGLCOMPRESSEDTEXIMAGE3DPROC, 13) \
    X(glCompressedTexImage2D, PFNGLCOMPRESSEDTEXIMAGE2DPROC, 13) \
    X(glCompressedTexImage1D, PFNGLCOMPRESSEDTEXIMAGE1DPROC, 13) \
    X(glCompressedTexSubImage3D, PFNGLCOMPRESSEDTEXSUBIMAGE3DPROC, 13) \
    X(glCompressedTexSubImage2D, PFNGLCOMPRESSEDTEXSUBIMAGE2DPROC, 13) \
    X(glCompressedTexSubImage1D, PFNGLCOMPRESSEDTEXSUBIMAGE1DPROC, 13) \
    X(glGetCompressedTexImage, PFNGLGETCOMPRESSEDTEXIMAGEPROC, 13) \
    X(glSampleCoverage, PFNGLSAMPLECOVERAGEPROC, 13) \
    X(glLoadTransposeMatrixf, PFNGLLOADTRANSPOSEMATRIXFARBPROC, 13) \
    X(glLoadTransposeMatrixd, PFNGLLOADTRANSPOSEMATRIXDARBPROC, 13) \
    X(glMultTransposeMatrixf, PFNGLMULTTRANSPOSEMATRIXFARBPROC, 13) \
    X(glMultTransposeMatrixd, PFNGLMULTTRANSPOSEMATRIXDARBPROC, 13) \
    X(glMultiDrawArrays, PFNGLMULTIDRAWARRAYSPROC, 14) \
    X(glMultiDrawElements, PFNGLMULTIDRAWELEMENTSPROC, 14) \
    X(glPointParameterf, PFNGLPOINTPARAMETERFPROC, 14) \
    X(glPointParameterfv, PFNGLPOINTPARAMETERFVPROC, 14) \
    X(glSecondaryColor3b, PFNGLSECONDARYCOLOR3BPROC, 14) \
    X(glSecondaryColor3bv, PFNGLSECONDARYCOLOR3BVPROC, 14) \
    X(glSecondaryColor3d, PFNGLSECONDARYCOLOR3DPROC, 14) \
    X(glSecondaryColor3dv, PFNGLSECONDARYCOLOR3DVPROC, 14) \
    X(glSecondaryColor3f, PFNGLSECONDARYCOLOR3FPROC, 14) \
    X(glSecondaryColor3fv, PFNGLSECONDARYCOLOR3FVPROC, 14) \
    X(glSecondaryColor3i, PFNGLSECONDARYCOLOR3IPROC, 14) \
    X(glSecondaryColor3iv, PFNGLSECONDARYCOLOR3IVPROC, 14) \
    X(glSecondaryColor3s, PFNGLSECONDARYCOLOR3SPROC, 14) \
    X(glSecondaryColor3sv, PFNGLSECONDARYCOLOR3SVPROC, 14) \
    X(glSecondaryColor3ub, PFNGLSECONDARYCOLOR3UBPROC, 14) \
    X(glSecondaryColor3ubv, PFNGLSECONDARYCOLOR3UBVPROC, 14) \
    X(glSecondaryColor3ui, PFNGLSECONDARYCOLOR3UIPROC, 14) \
    X(glSecondaryColor3uiv, PFNGLSECONDARYCOLOR3UIVPROC, 14) \
    X(glSecondaryColor3us, PFNGLSECONDARYCOLOR3USPROC, 14) \
    X(glSecondaryColor3usv, PFNGLSECONDARYCOLOR3USVPROC, 14) \
    X(glSecondaryColorPointer, PFNGLSECONDARYCOLORPOINTERPROC, 14) \
    X(glBlendFuncSeparate, PFNGLBLENDFUNCSEPARATEPROC, 14) \
    X(glWindowPos2d, PFNGLWINDOWPOS2DPROC, 14) \
    X(glWindowPos2dv, PFNGLWINDOWPOS2DVPROC, 14) \
    X(glWindowPos2f, PFNGLWINDOWPOS2FPROC, 14) \
    X(glWindowPos2fv, PFNGLWINDOWPOS2FVPROC, 14) \
    X(glWindowPos2i, PFNGLWINDOWPOS2IPROC, 14) \
    X(glWindowPos2iv, PFNGLWINDOWPOS2IVPROC, 14) \
    X(glWindowPos2s, PFNGLWINDOWPOS2SPROC, 14) \
    X(glWindowPos2sv, PFNGLWINDOWPOS2SVPROC, 14) \
    X(glWindowPos3d, PFNGLWINDOWPOS3DPROC, 14) \
    X(glWindowPos3dv, PFNGLWINDOWPOS3DVPROC, 14) \
    X(glWindowPos3f, PFNGLWINDOWPOS3FPROC, 14) \
    X(glWindowPos3fv, PFNGLWINDOWPOS3FVPROC, 14) \
    X(glWindowPos3i, PFNGLWINDOWPOS3IPROC, 14) \
    X(glWindowPos3iv, PFNGLWINDOWPOS3IVPROC, 14) \
    X(glWindowPos3s, PFNGLWINDOWPOS3SPROC, 14) \
    X(glWindowPos3sv, PFNGLWINDOWPOS3SVPROC, 14) \
    X(glGenQueries, PFNGLGENQUERIESPROC, 15) \
    X(glDeleteQueries, PFNGLDELETEQUERIESPROC, 15) \
    X(glIsQuery, PFNGLISQUERYPROC, 15) \
    X(glBeginQuery, PFNGLBEGINQUERYPROC, 15) \
    X(glEndQuery, PFNGLENDQUERYPROC, 15) \
    X(glGetQueryiv, PFNGLGETQUERYIVPROC, 15) \
    X(glGetQueryObjectiv, PFNGLGETQUERYOBJECTIVPROC, 15) \
    X(glGetQueryObjectuiv, PFNGLGETQUERYOBJECTUIVPROC, 15) \
    X(glBindBuffer, PFNGLBINDBUFFERPROC, 15) \
    X(glDeleteBuffers, PFNGLDELETEBUFFERSPROC, 15) \
    X(glGenBuffers, PFNGLGENBUFFERSPROC, 15) \
    X(glIsBuffer, PFNGLISBUFFERPROC, 15) \
    X(glBufferData, PFNGLBUFFERDATAPROC, 15) \
    X(glBufferSubData, PFNGLBUFFERSUBDATAPROC, 15) \
    X(glGetBufferSubData, PFNGLGETBUFFERSUBDATAPROC, 15) \
    X(glMapBuffer, PFNGLMAPBUFFERPROC, 15) \
    X(glUnmapBuffer, PFNGLUNMAPBUFFERPROC, 15) \
    X(glGetBufferParameteriv, PFNGLGETBUFFERPARAMETERIVPROC, 15) \
    X(glGetBufferPointerv, PFNGLGETBUFFERPOINTERVPROC, 15) \
    X(wglCreatePbufferARB, PFNWGLCREATEPBUFFERARBPROC, -1) \
    X(wglGetPbufferDCARB, PFNWGLGETPBUFFERDCARBPROC, -1) \
    X(wglReleasePbufferDCARB, PFNWGLRELEASEPBUFFERDCARBPROC, -1) \
    X(wglDestroyPbufferARB, PFNWGLDESTROYPBUFFERARBPROC, -1) \
    X(wglQueryPbufferARB, PFNWGLQUERYPBUFFERARBPROC, -1) \
    X(wglGetPixelFormatAttribivARB, PFNWGLGETPIXELFORMATATTRIBIVARBPROC, -1) \
    X(wglGetPixelFormatAttribfvARB, PFNWGLGETPIXELFORMATATTRIBFVARBPROC, -1) \
    X(wglChoosePixelFormatARB, PFNWGLCHOOSEPIXELFORMATARBPROC, -1) \
    X(wglBindTexImageARB, PFNWGLBINDTEXIMAGEARBPROC, -1) \
    X(wglReleaseTexImageARB, PFNWGLRELEASETEXIMAGEARBPROC, -1) \
    X(wglSetPbufferAttribARB, PFNWGLSETPBUFFERATTRIBARBPROC, -1) \
    X(glMultiTexCoord1dARB, PFNGLMULTITEXCOORD1DARBPROC, 0) \
    X(glMultiTexCoord1dvARB, PFNGLMULTITEXCOORD1DVARBPROC, 0) \
    X(glMultiTexCoord1fARB, PFNGLMULTITEXCOORD1FARBPROC, 0) \
    X(glMultiTexCoord1fvARB, PFNGLMULTITEXCOORD1FVARBPROC, 0) \
    X(glMultiTexCoord1iARB, PFNGLMULTITEXCOORD1IARBPROC, 0) \
    X(glMultiTexCoord1ivARB, PFNGLMULTITEXCOORD1IVARBPROC, 0) \
    X(glMultiTexCoord1sARB, PFNGLMULTITEXCOORD1SARBPROC, 0) \
    X(glMultiTexCoord1svARB, PFNGLMULTITEXCOORD1SVARBPROC, 0) \
    X(glMultiTexCoord2dARB, PFNGLMULTITEXCOORD2DARBPROC, 0) \
    X(glMultiTexCoord2dvARB, PFNGLMULTITEXCOORD2DVARBPROC, 0) \
    X(glMultiTexCoord2fARB, PFNGLMULTITEXCOORD2FARBPROC, 0) \
    X(glMultiTexCoord2fvARB, PFNGLMULTITEXCOORD2FVARBPROC, 0) \
    X(glMultiTexCoord2iARB, PFNGLMULTITEXCOORD2IARBPROC, 0) \
    X(glMultiTexCoord2ivARB, PFNGLMULTITEXCOORD2IVARBPROC, 0) \
    X(glMultiTexCoord2sARB, PFNGLMULTITEXCOORD2SARBPROC, 0) \
    X(glMultiTexCoord2svARB, PFNGLMULTITEXCOORD2SVARBPROC, 0) \
    X(glMultiTexCoord3dARB, PFNGLMULTITEXCOORD3DARBPROC, 0) \
    X(glMultiTexCoord3dvARB, PFNGLMULTITEXCOORD3DVARBPROC, 0) \
    X(glMultiTexCoord3fARB, PFNGLMULTITEXCOORD3FARBPROC, 0) \
    X(glMultiTexCoord3fvARB, PFNGLMULTITEXCOORD3FVARBPROC, 0) \
    X(glMultiTexCoord3iARB, PFNGLMULTITEXCOORD3IARBPROC, 0) \
    X(glMultiTexCoord3ivARB, PFNGLMULTITEXCOORD3IVARBPROC, 0) \
    X(glMultiTexCoord3sARB, PFNGLMULTITEXCOORD3SARBPROC, 0) \
    X(glMultiTexCoord3svARB, PFNGLMULTITEXCOORD3SVARBPROC, 0) \
    X(glMultiTexCoord4dARB, PFNGLMULTITEXCOORD4DARBPROC, 0) \
    X(glMultiTexCoord4dvARB, PFNGLMULTITEXCOORD4DVARBPROC, 0) \
    X(glMultiTexCoord4fARB, PFNGLMULTITEXCOORD4FARBPROC, 0) \
    X(glMultiTexCoord4fvARB, PFNGLMULTITEXCOORD4FVARBPROC, 0) \
    X(glMultiTexCoord4iARB, PFNGLMULTITEXCOORD4IARBPROC, 0) \
    X(glMultiTexCoord4ivARB, PFNGLMULTITEXCOORD4IVARBPROC, 0) \
    X(glMultiTexCoord4sARB, PFNGLMULTITEXCOORD4SARBPROC, 0) \
    X(glMultiTexCoord4svARB, PFNGLMULTITEXCOORD4SVARBPROC, 0) \
    X(glActiveTextureARB, PFNGLACTIVETEXTUREARBPROC, 0) \
    X(glClientActiveTextureARB, PFNGLCLIENTACTIVETEXTUREARBPROC, 0) \
    X(glFlushVertexArrayRangeNV, PFNGLFLUSHVERTEXARRAYRANGENVPROC, 0) \
    X(glVertexArrayRangeNV, PFNGLVERTEXARRAYRANGENVPROC, 0) \
    X(wglAllocateMemoryNV, PFNQGLVOIDPROC, -1) \
    X(wglFreeMemoryNV, PFNQGLVOIDPROC, -1) \
    X(glPixelDataRangeNV, PFNGLPIXELDATARANGENVPROC, 0) \
    X(glFlushPixelDataRangeNV, PFNGLFLUSHPIXELDATARANGENVPROC, 0) \
    X(glCompressedTexImage3DARB, PFNGLCOMPRESSEDTEXIMAGE3DARBPROC, 0) \
    X(glCompressedTexImage2DARB, PFNGLCOMPRESSEDTEXIMAGE2DARBPROC, 0) \
    X(glCompressedTexImage1DARB, PFNGLCOMPRESSEDTEXIMAGE1DARBPROC, 0) \
    X(glCompressedTexSubImage3DARB, PFNGLCOMPRESSEDTEXSUBIMAGE3DARBPROC, 0) \
    X(glCompressedTexSubImage2DARB, PFNGLCOMPRESSEDTEXSUBIMAGE2DARBPROC, 0) \
    X(glCompressedTexSubImage1DARB, PFNGLCOMPRESSEDTEXSUBIMAGE1DARBPROC, 0) \
    X(glGetCompressedTexImageARB, PFNGLGETCOMPRESSEDTEXIMAGEARBPROC, 0) \
    X(glBlendFuncSeparateEXT, PFNGLBLENDFUNCSEPARATEEXTPROC, 0) \
    X(glCombinerParameterfvNV, PFNGLCOMBINERPARAMETERFVNVPROC, 0) \
    X(glCombinerParameterfNV, PFNGLCOMBINERPARAMETERFNVPROC, 0) \
    X(glCombinerParameterivNV, PFNGLCOMBINERPARAMETERIVNVPROC, 0) \
    X(glCombinerParameteriNV, PFNGLCOMBINERPARAMETERINVPROC, 0) \
    X(glCombinerInputNV, PFNGLCOMBINERINPUTNVPROC, 0) \
    X(glCombinerOutputNV, PFNGLCOMBINEROUTPUTNVPROC, 0) \
    X(glFinalCombinerInputNV, PFNGLFINALCOMBINERINPUTNVPROC, 0) \
    X(glGetCombinerInputParameterfvNV, PFNGLGETCOMBINERINPUTPARAMETERFVNVPROC, 0) \
    X(glGetCombinerInputParameterivNV, PFNGLGETCOMBINERINPUTPARAMETERIVNVPROC, 0) \
    X(glGetCombinerOutputParameterfvNV, PFNGLGETCOMBINEROUTPUTPARAMETERFVNVPROC, 0) \
    X(glGetCombinerOutputParameterivNV, PFNGLGETCOMBINEROUTPUTPARAMETERIVNVPROC, 0) \
    X(glGetFinalCombinerInputParameterfvNV, PFNGLGETFINALCOMBINERINPUTPARAMETERFVNVPROC, 0) \
    X(glGetFinalCombinerInputParameterivNV, PFNGLGETFINALCOMBINERINPUTPARAMETERIVNVPROC, 0) \
    X(wglSwapIntervalEXT, PFNWGLSWAPINTERVALEXTPROC, -1) \
    X(wglGetSwapIntervalEXT, PFNWGLGETSWAPINTERVALEXTPROC, -1) \

struct QGL_ENTRY_POINTS {
#define QGL_ENTRY_MEMBER(name, type, core) type name = nullptr;
    QGL_ENTRY_POINTS(QGL_ENTRY_MEMBER)
#undef QGL_ENTRY_MEMBER
};

// The process-wide entry points; a pointer keeps its value until a later
// load of its group overwrites it.
QGL_ENTRY_POINTS& QglGl();

// Zeroes the record and fills it from the current context; dumps the
// extension list, one name a line, to the extension dump file and the
// debug log. A 1.0 or 1.1 driver leaves every word 0 and loads nothing.
GLCapabilities* ProbeGLCapabilities(GLCapabilities* pCaps);
// 1 when the group is known and every entry point it lists was found
// (a group without entry points: 1 at once); 0 for a null or unknown
// name or at the first missing entry point, those before it kept.
int LoadGLExtension(const char* pszName);
// 1 when the name is a whole word of the context's extension text.
int IsGLExtensionListed(const char* pszName);

// The flags the probe sets and never clears.
int QglHasRegisterCombiners();
int QglHasAnisotropicFilter();
int QglHasNonPowerOfTwo();

// Tests: version and extension texts answered instead of the context's
// (null: the context's), and one entry point name that is never found.
void QglSetGlStringsForTest(const char* pszVersion, const char* pszExtensions);
void QglHideEntryPointForTest(const char* pszName);
// Tests: the non-power-of-two flag as if the probe had set it or not.
void QglSetNonPowerOfTwoForTest(int bOn);
