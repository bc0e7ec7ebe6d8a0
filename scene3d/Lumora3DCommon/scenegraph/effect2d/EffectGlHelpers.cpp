/*
 * Wraps fixed-function OpenGL state changes and small shader programs for drawing pictures, and
 * adds a playback-length calculation, a frame-buffer lookup and 4 x 4 matrix and vector
 * arithmetic. Both built-in shader pairs go through one build path that compiles, links, binds the
 * samplers and leaves the program in use. The mask target owns a program, a texture, a depth
 * buffer and a framebuffer: Create makes them, Render draws the picture and mask as one quad into
 * the texture, and Free deletes them. The GL helpers act on the current context and its global
 * state, so the matrix mode, active texture unit and bound objects matter on entry and on return.
 */
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/EffectGlHelpers.h"

#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>

#include "platform/DebugOutput.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/RenderStacks.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/StreamingTextureBuffer.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureFit.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureSource.h"

namespace {

// A factor GL refuses, for code 0 in a position that is used.
constexpr GLenum kNoFactor = 0xFFFFFFFFu;

// Source and destination factors by code 1..9.
constexpr struct { GLenum nSource, nDestination; } s_blendFactors[] = {
    {GL_ZERO, GL_ZERO},
    {GL_ONE, GL_ONE},
    {GL_DST_COLOR, GL_SRC_COLOR},
    {GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR},
    {GL_SRC_ALPHA, GL_SRC_ALPHA},
    {GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
    {GL_DST_ALPHA, GL_DST_ALPHA},
    {GL_ONE_MINUS_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA},
    {GL_SRC_ALPHA_SATURATE, GL_ZERO},
};

// Codes count from 1 and the table from 0, so code 5 reads entry 4, GL_SRC_ALPHA. The two columns
// differ for codes 3, 4 and 9, which is why source and destination have separate lookups.
GLenum SourceFactor(int nCode)
{
    return nCode >= 1 && nCode <= 9 ? s_blendFactors[nCode - 1].nSource : kNoFactor;
}

GLenum DestinationFactor(int nCode)
{
    return nCode >= 1 && nCode <= 9 ? s_blendFactors[nCode - 1].nDestination : kNoFactor;
}

// The result stays within 0..1 when v is in 0..1 and d in -1..1. For v = 0.4, d = 0.5 gives 0.4 +
// 0.6 * 0.5 = 0.7 and d = -0.5 gives 0.4 - 0.2 = 0.2.
float OffsetValue(float v, float d)
{
    if (d > 0.0f) return v + (1.0f - v) * d;
    if (d < 0.0f) return v + v * d;
    return v;
}

// The cut is hard, with no soft edge: each fragment's alpha is kept or zeroed. Black mask texels
// pass even at time 0, and white ones need time to reach 1. Only alpha changes, so the colour of a
// hidden fragment is still written to the target.
const char s_szMaskFragment[] =
    "#version 120\nuniform float time = 0;\nuniform sampler2D texture0;\nuniform sampler2D texture1;\nvoid "
    "main(void)\n{\n\tvec4 color0  = texture2DProj(texture0, gl_TexCoord[0]);\n\tvec4 color1  = "
    "texture2DProj(texture1, gl_TexCoord[1]);\n\tgl_FragColor = color0;\n\tfloat t = (color1.r + color1.g + "
    "color1.b)/3.0;\n\tgl_FragColor.a *= (t <= time) ? 1.0 : 0.0;\n}\n";

// Position and texture coordinates go through the fixed-function matrices, so matrices loaded with
// glOrtho or in GL_TEXTURE mode keep working while the program is in use.
const char s_szMaskVertex[] =
    "#version 120\nvoid main(void)\n{\n"
    "\t// ポジションは\n\tgl_Position = ftransform();\n"
    "\t// テクスチャ\n\tgl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;\n"
    "\tgl_TexCoord[1] = gl_TextureMatrix[1] * gl_MultiTexCoord1;\n"
    "\t// カラー\n\tgl_FrontColor = gl_Color;\n}\n";

// Each unit's coordinates pass through that unit's own texture matrix, so the two mixed pictures
// can be fitted independently.
const char s_szLightVertex[] =
    "void main()\n{\n\tgl_Position = ftransform();\n\tgl_TexCoord[0] = gl_TextureMatrix[0] * "
    "gl_MultiTexCoord0;\n\tgl_TexCoord[1] = gl_TextureMatrix[1] * gl_MultiTexCoord1;\n\tgl_FrontColor = "
    "gl_Color;\n}\n";

// c is the strength of the light at this fragment: a band across s (or t)
// leaning by tilt, a spot travelling along a line between two heights, or
// a flash of the whole picture; the lit colour moves toward light_color.
const char s_szLightFragment[] =
    "#version 120\n"
    "uniform sampler2D texture0;\n"
    "uniform sampler2D texture1;\n"
    "uniform int light_kind = 0;\n"
    "uniform int x_or_y = 0;\n"
    "uniform float point = 0.0;\n"
    "uniform float light_center_size = 0.0;\n"
    "uniform float light_rim_size = 0.0;\n"
    "uniform vec4 light_color = vec4(0.7, 0.7, 0.7, 0.0);\n"
    "uniform float tilt = 0.1;\n"
    "uniform float height_st = 0.5;\n"
    "uniform float height_ed = 0.5;\n"
    "uniform float transition = 0.0;\n"
    "void main(void)\n"
    "{\n"
    "\tvec2 st = gl_TexCoord[0].st;\n"
    "\tfloat S = light_center_size + light_rim_size;\n"
    "\tfloat H = S / 2.0;\n"
    "\tfloat c = 0.0;\n"
    "\tif (light_kind == 1) {\n"
    "\t\tfloat p = (1.0 + 2.0 * S + abs(tilt)) * point - S;\n"
    "\t\tif (tilt < 0.0) p += tilt;\n"
    "\t\tfloat k = (light_rim_size > 0.0) ? H / light_rim_size : 100000.0;\n"
    "\t\tif (x_or_y == 0) {\n"
    "\t\t\tfloat s = st.s + tilt * st.t;\n"
    "\t\t\tc = k * (S / 2.0 - abs(p - s)) / (S / 2.0);\n"
    "\t\t} else {\n"
    "\t\t\tfloat t = st.t + tilt * st.s;\n"
    "\t\t\tc = k * (S / 2.0 - abs(p - t)) / (S / 2.0);\n"
    "\t\t}\n"
    "\t} else if (light_kind == 2) {\n"
    "\t\tfloat p = (1.0 + 2.0 * S) * point - S;\n"
    "\t\tfloat h = height_st + (height_ed - height_st) * p;\n"
    "\t\tvec2 centre = (x_or_y == 0) ? vec2(p, h) : vec2(h, p);\n"
    "\t\tfloat d = length(centre - st);\n"
    "\t\tif (light_rim_size > 0.0)\n"
    "\t\t\tc = min(1.0, -d / light_rim_size + (light_center_size / 2.0 + light_rim_size) / light_rim_size);\n"
    "\t\telse\n"
    "\t\t\tc = (d <= light_center_size / 2.0) ? 1.0 : 0.0;\n"
    "\t} else if (light_kind == 3) {\n"
    "\t\tc = (point < 0.5) ? 2.0 * point : 1.0 - (point - 0.5) * 2.0;\n"
    "\t}\n"
    "\tvec4 col = texture2DProj(texture1, gl_TexCoord[1]) * transition\n"
    "\t\t+ texture2DProj(texture0, gl_TexCoord[0]) * (1.0 - transition);\n"
    "\tvec4 lit = col;\n"
    "\tif (col.a > 0.0 && c > 0.0) {\n"
    "\t\tlit = col * (1.0 - c * light_color.a) + light_color * c;\n"
    "\t\tlit.a = col.a;\n"
    "\t}\n"
    "\tgl_FragColor = lit * gl_Color;\n"
    "}\n";

// Lists the entry points the build path calls without a further check. The info-log function is
// left out because CompileShader tests for it separately and can do without the log text.
bool HasPrograms()
{
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    return gl.glCreateProgram && gl.glCreateShader && gl.glShaderSource && gl.glCompileShader && gl.glGetShaderiv &&
           gl.glAttachShader && gl.glLinkProgram && gl.glGetProgramiv && gl.glUseProgram && gl.glDeleteShader &&
           gl.glDeleteProgram && gl.glGetUniformLocation && gl.glUniform1i && gl.glUniform1f;
}

// Compiles one shader and writes the debugger line with its info log.
GLuint CompileShader(GLenum nKind, const char* pszSource)
{
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    const GLuint nShader = gl.glCreateShader(nKind);
    gl.glShaderSource(nShader, 1, &pszSource, nullptr);
    gl.glCompileShader(nShader);
    DebugPrintf(nKind == GL_FRAGMENT_SHADER ? u"\nフラグメントシェーダーコンパイル\n" : u"バーテックスシェーダーコンパイル\n");
    GLint nLogLength = 0;
    gl.glGetShaderiv(nShader, GL_INFO_LOG_LENGTH, &nLogLength);
    // The reported length counts the terminating zero, so a length of 1 is an empty log. The log
    // is read before the compile status, so warnings from a successful compile are printed as
    // well.
    if (nLogLength > 1 && gl.glGetShaderInfoLog) {
        std::string log(static_cast<size_t>(nLogLength), '\0');
        GLsizei nWritten = 0;
        gl.glGetShaderInfoLog(nShader, nLogLength, &nWritten, log.data());
        // Drops the unused tail and the terminator; the clamp keeps an odd written count from
        // giving a negative or oversized length.
        log.resize(static_cast<size_t>(std::clamp<GLsizei>(nWritten, 0, nLogLength)));
        OutputDebugStringA(log.c_str());
    }
    GLint bCompiled = 0;
    gl.glGetShaderiv(nShader, GL_COMPILE_STATUS, &bCompiled);
    // The failed shader is deleted here, so a caller receiving 0 has nothing to release.
    if (!bCompiled) {
        gl.glDeleteShader(nShader);
        return 0;
    }
    return nShader;
}

// A linked program of the two shaders with texture0 on unit 0 and
// texture1 on unit 1, left in use; 0 on any failure.
GLuint BuildProgram(const char* pszVertex, const char* pszFragment)
{
    if (!HasPrograms()) return 0;
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    // Both shaders are compiled before either result is tested, so one run prints the logs of
    // both.
    const GLuint nFragment = CompileShader(GL_FRAGMENT_SHADER, pszFragment);
    const GLuint nVertex = CompileShader(GL_VERTEX_SHADER, pszVertex);
    if (!nFragment || !nVertex) {
        if (nFragment) gl.glDeleteShader(nFragment);
        if (nVertex) gl.glDeleteShader(nVertex);
        return 0;
    }
    const GLuint nProgram = gl.glCreateProgram();
    gl.glAttachShader(nProgram, nVertex);
    gl.glAttachShader(nProgram, nFragment);
    gl.glLinkProgram(nProgram);
    // The program keeps them; they go with it.
    gl.glDeleteShader(nVertex);
    // Deleting an attached shader only marks it; GL frees it when the program it is attached to is
    // deleted. This also covers the link failure below, where deleting the program releases both
    // shaders.
    gl.glDeleteShader(nFragment);
    GLint bLinked = 0;
    gl.glGetProgramiv(nProgram, GL_LINK_STATUS, &bLinked);
    if (!bLinked) {
        gl.glDeleteProgram(nProgram);
        return 0;
    }
    // glUniform1i writes to the program in use, so this must come before the sampler assignments.
    // On the failure paths above, the program in use is left as it was.
    gl.glUseProgram(nProgram);
    gl.glUniform1i(gl.glGetUniformLocation(nProgram, "texture0"), 0);
    gl.glUniform1i(gl.glGetUniformLocation(nProgram, "texture1"), 1);
    return nProgram;
}


// Returns drawing to the fixed-function pipeline, and does nothing on a GL that has no programs.
void UseNoProgram()
{
    if (Lm3dGl().glUseProgram) Lm3dGl().glUseProgram(0);
}

// Converting a double outside the int32 range is undefined in C++, so the value is clamped first.
// NaN, the one value unequal to itself, would pass through the clamp and becomes 0 instead.
int32_t Clamp32(double v)
{
    if (!(v == v)) return 0;
    return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

} // namespace

void ApplyColourOffset(float colour[4], const float offset[4])
{
    for (int i = 0; i < 4; ++i) colour[i] = OffsetValue(colour[i], offset[i]);
}

// Works on a local copy and sets the result as the current GL colour, which later vertices take
// until it is changed.
void SetColourWithOffset(float r, float g, float b, float a, const float offset[4])
{
    float colour[4] = {r, g, b, a};
    ApplyColourOffset(colour, offset);
    glColor4f(colour[0], colour[1], colour[2], colour[3]);
}

// Kind 1 keeps the full width and scales t; kind 2 keeps the full height and scales s. For a 1920
// x 1080 picture (P = 1.778) in a 4:3 box (Q = 1.333), centred, kind 1 gives s = 1.333 and shift
// -0.167: t runs from -0.167 to 1.167, so the picture fills the middle three quarters of the
// height. Kind 2 gives s = 0.75 and shift 0.125: the s coordinate runs from 0.125 to 0.875 and the
// sides are cut off.
void ApplyTextureFit(int nPictureWidth, int nPictureHeight, float fBoxWidth, float fBoxHeight, int nFitKind,
                     int nAlign)
{
    if (nFitKind != 1 && nFitKind != 2) return;
    // A picture or box without area has no aspect to keep.
    if (nPictureWidth <= 0 || nPictureHeight <= 0 || !(fBoxWidth > 0.0f) || !(fBoxHeight > 0.0f)) return;
    const float P = static_cast<float>(nPictureWidth) / static_cast<float>(nPictureHeight);
    const float Q = fBoxWidth / fBoxHeight;
    if (P == Q) return;
    const float s = nFitKind == 1 ? P / Q : Q / P;
    // A scale of s leaves 1 - s of the 0..1 range over, negative when s exceeds 1. Centring shifts
    // by half of it and the far edge by all of it.
    const float fShift = nAlign == 0 ? (1.0f - s) / 2.0f : nAlign == 2 ? 1.0f - s : 0.0f;
    if (nFitKind == 1) {
        // GL applies the last multiplied matrix first, so coordinates are scaled and then shifted.
        // Swapping the two calls would scale the shift as well.
        glTranslatef(0.0f, fShift, 0.0f);
        glScalef(1.0f, s, 1.0f);
    } else {
        glTranslatef(fShift, 0.0f, 0.0f);
        glScalef(s, 1.0f, 1.0f);
    }
}

// Blending is switched on or off first, and the factors are then set in either case. Code
// 0x05060000 gives GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA for colour, and its two zero low bytes
// make alpha use the same pair.
void ApplyBlendCode(int nCode, int bBlend)
{
    const bool bOn = glIsEnabled(GL_BLEND);
    if (bBlend && !bOn) glEnable(GL_BLEND);
    if (!bBlend && bOn) glDisable(GL_BLEND);
    if (nCode == 0) {
        Lm3dApplyStandardBlend();
        return;
    }
    // Unsigned, so that a top byte of 0x80 or more shifts down to a positive code instead of
    // dragging the sign along.
    const auto code = static_cast<uint32_t>(nCode);
    const int nSrc = static_cast<int>(code >> 24), nDst = static_cast<int>((code >> 16) & 0xFF);
    int nSrcAlpha = static_cast<int>((code >> 8) & 0xFF), nDstAlpha = static_cast<int>(code & 0xFF);
    if (!nSrcAlpha) nSrcAlpha = nSrc;
    if (!nDstAlpha) nDstAlpha = nDst;
    // Without the separate-blend extension the alpha codes are dropped and alpha is blended with
    // the colour factors. A rejected factor raises a GL error and leaves the previous blend
    // function in force.
    if (Lm3dGl().glBlendFuncSeparateEXT)
        Lm3dGl().glBlendFuncSeparateEXT(SourceFactor(nSrc), DestinationFactor(nDst), SourceFactor(nSrcAlpha),
                                        DestinationFactor(nDstAlpha));
    else
        glBlendFunc(SourceFactor(nSrc), DestinationFactor(nDst));
}

GLuint CreateLumaMaskProgram()
{
    // The build leaves its program in use, so it is taken out again here. This happens on failure
    // too, so a program the caller had in use is not restored.
    const GLuint nProgram = BuildProgram(s_szMaskVertex, s_szMaskFragment);
    UseNoProgram();
    return nProgram;
}

GLuint CreateLightFilterProgram() { return BuildProgram(s_szLightVertex, s_szLightFragment); }

GLuint Lm3dBuildProgram(const char* pszVertex, const char* pszFragment) { return BuildProgram(pszVertex, pszFragment); }

// The object names in the target are overwritten, not deleted, so a target that already holds
// objects must go through Free first. Without framebuffers it still gets its texture and program,
// but Render then draws nothing.
void LumaMaskTarget::Create(LumaMaskTarget* pTarget, int nWidth, int nHeight)
{
    if (!pTarget) return;
    UseNoProgram();
    pTarget->nWidth = nWidth;
    pTarget->nHeight = nHeight;
    pTarget->nProgram = CreateLumaMaskProgram();
    glGenTextures(1, &pTarget->nColorTexture);
    glBindTexture(GL_TEXTURE_2D, pTarget->nColorTexture);
    TexImage2DFit(GL_TEXTURE_2D, 0, GL_RGBA, nWidth, nHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The texture has a single level, and GL's default minifying filter expects mipmaps; without
    // this setting the texture would be incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!Lm3dHasFramebuffers()) return;
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    const GLuint nPrevious = Lm3dBoundFramebuffer();
    gl.glGenRenderbuffersEXT(1, &pTarget->nDepthBuffer);
    gl.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, pTarget->nDepthBuffer);
    gl.glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, nWidth, nHeight);
    gl.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    gl.glGenFramebuffersEXT(1, &pTarget->nFramebuffer);
    gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, pTarget->nFramebuffer);
    gl.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, pTarget->nColorTexture,
                                 0);
    gl.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                    pTarget->nDepthBuffer);
    // The storage was allocated without data, so it is cleared to transparent black to give the
    // texture defined contents before the first Render. The clear colour stays changed for the
    // caller.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, nPrevious);
}

void LumaMaskTarget::Free(LumaMaskTarget* pTarget)
{
    if (!pTarget) return;
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    if (pTarget->nFramebuffer && Lm3dHasFramebuffers()) {
        // The caller's framebuffer is bound back (when it was this one, the
        // delete leaves 0 bound).
        const GLuint nPrevious = Lm3dBoundFramebuffer();
        // Detaching acts on the bound framebuffer, so it has to be bound for the next two calls.
        gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, pTarget->nFramebuffer);
        gl.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, 0, 0);
        gl.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);
        gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, nPrevious);
        gl.glDeleteFramebuffersEXT(1, &pTarget->nFramebuffer);
        gl.glDeleteRenderbuffersEXT(1, &pTarget->nDepthBuffer);
    }
    // Create makes the texture and the program on a GL without
    // framebuffers too.
    if (pTarget->nColorTexture) glDeleteTextures(1, &pTarget->nColorTexture);
    // A program name is non-zero only after a successful build, and the entry point is tested
    // before the call.
    if (pTarget->nProgram && gl.glDeleteProgram) gl.glDeleteProgram(pTarget->nProgram);
    // With the names back at 0, a second Free finds nothing to delete and Render returns at once.
    // The width and height keep their values.
    pTarget->nFramebuffer = 0;
    pTarget->nDepthBuffer = 0;
    pTarget->nColorTexture = 0;
    pTarget->nProgram = 0;
}

void LumaMaskTarget::Render(LumaMaskTarget* pTarget, GLuint nPicture, GLuint nMask, int nStep)
{
    if (!pTarget || !pTarget->nFramebuffer || !Lm3dHasFramebuffers()) return;
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    // DrawTexturePair replaces both the projection and the modelview matrix, so they are pushed
    // here and popped at the end. The texture matrices are not saved and come back as identity.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The caller may be drawing into a framebuffer object of its own.
    const GLuint nPrevious = Lm3dBoundFramebuffer();
    gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, pTarget->nFramebuffer);
    gl.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, pTarget->nColorTexture,
                                 0);
    // The viewport must match the texture so that the quad covers all of it; the caller's viewport
    // was read above and is put back after the draw.
    glViewport(0, 0, pTarget->nWidth, pTarget->nHeight);
    if (pTarget->nProgram && gl.glUseProgram) {
        gl.glUseProgram(pTarget->nProgram);
        // Brings the step into the 0..1 range of the mask's grey. A mid-grey texel of 128 (0.502)
        // stays hidden at step 127 (0.498) and shows from step 128.
        gl.glUniform1f(gl.glGetUniformLocation(pTarget->nProgram, "time"), static_cast<float>(nStep) / 255.0f);
    }
    DrawTexturePair(nPicture, nMask);
    UseNoProgram();
    gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, nPrevious);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    // DrawTexturePair turned both of these off. They are switched on whatever their state was on
    // entry, while lighting stays off.
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// Loads new projection, modelview and texture matrices without saving them, so a caller that needs
// its own must push them first. The quad fills whatever viewport and framebuffer are current.
void DrawTexturePair(GLuint nTextureA, GLuint nTextureB)
{
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    // Both entry points are needed; without them only texture A is drawn and B is ignored.
    const bool bMulti = gl.glActiveTextureARB && gl.glMultiTexCoord2fARB;
    // The enable, the binding and the texture matrix all belong to the active unit, so the unit is
    // selected first.
    const auto unit = [&](GLenum nUnit, GLuint nTexture) {
        if (bMulti) gl.glActiveTextureARB(nUnit);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, nTexture);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
    };
    unit(GL_TEXTURE0_ARB, nTextureA);
    if (bMulti) unit(GL_TEXTURE1_ARB, nTextureB);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // With blending off, the quad replaces what the target held, alpha included, instead of mixing
    // with it.
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // Texture t = 0 lies at the bottom edge (y = -1), matching GL's origin, so a picture drawn
    // into a texture this way keeps its orientation.
    const struct { float x, y, s, t; } corners[] = {{-1, 1, 0, 1}, {-1, -1, 0, 0}, {1, -1, 1, 0}, {1, 1, 1, 1}};
    glBegin(GL_POLYGON);
    for (const auto& c : corners) {
        if (bMulti) {
            gl.glMultiTexCoord2fARB(GL_TEXTURE0_ARB, c.s, c.t);
            gl.glMultiTexCoord2fARB(GL_TEXTURE1_ARB, c.s, c.t);
        } else {
            glTexCoord2f(c.s, c.t);
        }
        glVertex3f(c.x, c.y, 0.0f);
    }
    glEnd();
    if (bMulti) {
        // Unit 1 is cleaned up first, so that unit 0 ends up active and the last two calls apply
        // to it.
        gl.glActiveTextureARB(GL_TEXTURE1_ARB);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
        gl.glActiveTextureARB(GL_TEXTURE0_ARB);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

// Computes the length in source frames times step, caps it, adds the delay, takes off the cut and
// divides by the time scale. With 100 frames, step 2, start 10, end 90, 3 loops and no offset or
// cap, the loops give (80 * 2 + 100) * 2 = 520; a delay of 20 and a cut of 10 make 530, and time
// scale 2 gives 265.
int TextureSourceInfo::GetPlayLength(const TextureSourceInfo* pInfo, int nLoop, int nFrameOffset, float fTimeScale,
                                     int bRoot)
{
    if (!pInfo) return 0;
    // The root ignores both time scale and frame offset. A scale that is zero, negative or NaN
    // counts as 1.
    const double x = (fTimeScale > 0.0f && !bRoot) ? fTimeScale : 1.0;
    const int64_t o = bRoot ? 0 : nFrameOffset;
    const bool bStream = pInfo->Stream() != 0;
    // A stream counts as 256 frames here, whatever nCount says. Any other source without frames
    // has length 1.
    const int64_t N = bStream ? 256 : pInfo->nCount;
    if (!bStream && pInfo->nCount <= 0) return 1;
    // A negative nLoop means the source's own loop count is used; 0 is a real value and picks the
    // first case below.
    const int64_t n = nLoop >= 0 ? nLoop : pInfo->nLoopCount;
    const int64_t nStep = std::max<int64_t>(1, pInfo->nStep + o);
    const int64_t nStart = std::max<int64_t>(pInfo->nStartFrame, pInfo->nStartCut);
    const int64_t nEnd = pInfo->nEndFrame > 0 ? pInfo->nEndFrame : N;
    // Wide and in floating point: the fields come from files.
    double L;
    if (n == 0) L = static_cast<double>(nEnd) * nStep;
    else if (n == 1) L = static_cast<double>(N) * nStep;
    else L = (static_cast<double>(nEnd - nStart) * static_cast<double>(n - 1) + static_cast<double>(N)) * nStep;
    // Despite its name, the field is used as an upper limit on the length, applied before delay,
    // cut and time scale. Zero or less means no limit.
    if (pInfo->nUnitLoopCount > 0) L = std::min(L, static_cast<double>(pInfo->nUnitLoopCount));
    return Clamp32(std::trunc((L + pInfo->nStartDelay - pInfo->nStartCut - static_cast<double>(o)) / x));
}

// Returns 0 for a null buffer or when no slot is found for the frame, and 1 otherwise. A zero
// request time answers 1 without a slot lookup, and a slot whose state is already non-zero answers
// 1 without taking the lock.
int CStreamingTextureBuffer::ShowFrame(CStreamingTextureBuffer* pBuffer, int nFrame)
{
    if (!pBuffer) return 0;
    if (pBuffer->m_nRequestTime.load() == 0) return 1;
    const int nSlot = pBuffer->FindSlot(nFrame);
    if (nSlot < 0) return 0;
    if (pBuffer->m_slots[nSlot].nState.load() != 0) return 1;
    // Marking and pruning share one hold of the lock, so no other holder of m_csBuffer can run
    // between them.
    std::lock_guard lock(pBuffer->m_csBuffer);
    pBuffer->MarkFrameStates(nSlot, 0);
    pBuffer->PruneFrames();
    return 1;
}

void MatrixMultiply4(float a[16], const float b[16])
{
    // The result overwrites a while later elements still need its old values: a[1] is computed
    // from the old a[0]. Copying b as well is what lets both arguments be the same matrix. If the
    // arrays are read in GL's column order, the same arithmetic yields b * a.
    float x[16], y[16];
    std::memcpy(x, a, sizeof x);
    std::memcpy(y, b, sizeof y);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += x[4 * i + k] * y[4 * k + j];
            a[4 * i + j] = s;
        }
}

// Each row operation that turns m into the identity is repeated on r, which starts as the identity
// and so ends as the inverse. Working on copies lets in and out be the same array.
void MatrixInverse4(float out[16], const float in[16])
{
    float m[16], r[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(m, in ? in : out, sizeof m);
    for (int i = 0; i < 4; ++i) {
        if (m[4 * i + i] == 0.0f) {
            int nBest = i;
            for (int k = i + 1; k < 4; ++k)
                if (std::fabs(m[4 * k + i]) > std::fabs(m[4 * nBest + i])) nBest = k;
            // If no lower row has a non-zero value in this column, nothing is swapped and the
            // division below is by zero, which is where the non-finite results come from.
            if (nBest != i)
                for (int j = 0; j < 4; ++j) {
                    std::swap(m[4 * i + j], m[4 * nBest + j]);
                    std::swap(r[4 * i + j], r[4 * nBest + j]);
                }
        }
        // Kept in a local because the loop overwrites the pivot itself with 1 when j reaches i;
        // the factor f below is copied for the same reason.
        const float d = m[4 * i + i];
        for (int j = 0; j < 4; ++j) {
            m[4 * i + j] /= d;
            r[4 * i + j] /= d;
        }
        // Rows above the pivot are cleared along with those below, so no back substitution is
        // needed afterwards.
        for (int k = 0; k < 4; ++k) {
            if (k == i) continue;
            const float f = m[4 * k + i];
            for (int j = 0; j < 4; ++j) {
                m[4 * k + j] -= f * m[4 * i + j];
                r[4 * k + j] -= f * r[4 * i + j];
            }
        }
    }
    std::memcpy(out, r, sizeof r);
}

// Cross-product length and dot product both carry the factor |a||b|, so the vectors need no
// normalising: (1,0,0) and (0,2,0) give atan2(2, 0), a right angle. Unlike acos, this has no
// argument that rounding could push out of range. A zero vector gives angle 0.
float VectorAngle(const float a[3], const float b[3])
{
    const float cx = a[1] * b[2] - a[2] * b[1];
    const float cy = a[2] * b[0] - a[0] * b[2];
    const float cz = a[0] * b[1] - a[1] * b[0];
    const float fDot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), fDot);
}
