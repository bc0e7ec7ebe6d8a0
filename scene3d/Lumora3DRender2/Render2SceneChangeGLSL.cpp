/*
 * Holds the shader pair that mixes two pictures during a scene change, and turns it or another
 * pair of sources into a linked GL program. Both scene-change builders go through
 * Ren2BuildProgram, which calls AddShader once for each stage, links, and ties the samplers to
 * their units. The general program picks its type by a uniform; the fixed ones get a define
 * inserted into the same source, so an edit to the shader text reaches both. A build needs a
 * current GL context.
 */
#include "scene3d/Lumora3DRender2/Render2SceneChangeGLSL.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/DebugOutput.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"

namespace {

// Types 1 to 3 show texture0 whole at effect 1 and move to texture1 as effect falls; type 5 shows
// texture0 at effect 0, where e is 1 and forces both colour and mask to it. For the wipe, width
// 1920, wipeWidth 100 and effect 0.5 put edge at 910, so the mix runs from 910 to 1010; a
// wipeWidth of 0 never reaches the division. For the blur, effect 0.5 gives count 8 and 33
// samples, and texture1 enters only once blurE passes 0.8.
const char kFragment[] = R"(#version 120
uniform sampler2D texture0;
uniform sampler2D texture1;
uniform sampler2D texture2;
uniform sampler2D texture3;
#ifdef CHANGE_TYPE
const int changeType = CHANGE_TYPE;
#else
uniform int changeType = 0;
#endif
uniform int direction = 0;
uniform float width = 1920.0;
uniform float height = 1080.0;
uniform float effect = 0.0;
uniform float wipeWidth = 0.0;

vec4 At0(vec2 st) { return texture2DProj(texture0, vec3(st, 1.0)); }

void main()
{
    vec4 c0 = texture2DProj(texture0, gl_TexCoord[0]);
    vec4 c1 = texture2DProj(texture1, gl_TexCoord[1]);
    vec2 st = gl_TexCoord[0].st / gl_TexCoord[0].q;
    vec4 c = c0;
    // The blur's loop stands outside the type branches, bounded by its
    // uniform-made count so that it is not unrolled: a rasterizer that
    // runs every branch for each pixel would otherwise pay the 64 taps in
    // every change.
    float blurE = 1.0 - effect;
    int count = changeType == 3 ? int(blurE * 16.0) : 0;
    vec2 stepSize = vec2((1.0 + 5.0 * blurE) / width, (1.0 + 5.0 * blurE) / height);
    vec4 sum = c0;
    for (int i = 1; i <= count; ++i) {
        float k = float(i);
        sum += At0(st + vec2(stepSize.x * k, 0.0)) + At0(st - vec2(stepSize.x * k, 0.0))
             + At0(st + vec2(0.0, stepSize.y * k)) + At0(st - vec2(0.0, stepSize.y * k));
    }
    if (changeType == 3) {
        c = sum / float(4 * count + 1);
        if (blurE > 0.8) c = mix(c, c1, (blurE - 0.8) * 5.0);
    } else if (changeType == 1) {
        c = c0 * effect + c1 * (1.0 - effect);
    } else if (changeType == 2) {
        float x = direction <= 1 ? float(int(st.s * width)) : float(int(st.t * height));
        float size = direction <= 1 ? width : height;
        float edge = effect * (size + wipeWidth) - wipeWidth;
        if (direction == 0 || direction == 2) {
            if (x > edge + wipeWidth) c = c1;
            else if (x <= edge) c = c0;
            else c = mix(c0, c1, (x - edge) / wipeWidth);
        } else {
            float nearEnd = size - (edge + wipeWidth);
            if (x >= size - edge) c = c0;
            else if (x < nearEnd) c = c1;
            else c = mix(c0, c1, 1.0 - (x - nearEnd) / wipeWidth);
        }
    } else if (changeType == 4) {
        float a = texture2DProj(texture2, gl_TexCoord[2]).a;
        c = c0 * a + c1 * (1.0 - a);
    }
    // The burst's taps sit in a loop of one pass for its type and none
    // otherwise, for the same reason as the blur's.
    int burstPasses = changeType == 5 ? 1 : 0;
    for (int j = 0; j < burstPasses; ++j) {
        float aspect = width / height;
        vec2 d = st - vec2(0.5);
        float e3 = effect * effect * effect;
        float r = max(effect * 0.5, 1.0 - sqrt(d.x * d.x * aspect * aspect + d.y * d.y) / sqrt(0.5));
        vec2 p1 = clamp(vec2(0.5) + d * (1.0 - min(1.0, e3 * r * 5.0)), 0.0, 1.0);
        vec2 p2 = clamp(vec2(0.5) + d * (1.0 - min(1.0, e3 * r * 8.0)), 0.0, 1.0);
        vec4 s1 = At0(p1);
        vec4 s2 = At0(p2);
        c = s1 * s1.a + s2 * (1.0 - s1.a);
        float e = 0.0;
        if (effect < 0.2) {
            e = 1.0 - effect / 0.2;
            c = mix(c, c0, e);
        }
        float a = min(1.0, texture2DProj(texture2, vec3(p1, 1.0)).a + texture2DProj(texture3, vec3(p2, 1.0)).a + e);
        c = c * a + c1 * (1.0 - a);
    }
    gl_FragColor = c;
}
)";

// Each coordinate set passes through its unit's texture matrix, so whatever the caller left in
// those matrices moves the picture.
const char kVertex[] = R"(#version 120
void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    gl_TexCoord[1] = gl_TextureMatrix[1] * gl_MultiTexCoord1;
    gl_TexCoord[2] = gl_TextureMatrix[2] * gl_MultiTexCoord2;
    gl_TexCoord[3] = gl_TextureMatrix[3] * gl_MultiTexCoord3;
    gl_FrontColor = gl_Color;
}
)";

// Compiles one stage into the program; false when it did not compile.
bool AddShader(GLuint nProgram, GLenum kind, const char* pszSource, const std::u16string& strLine)
{
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    const GLuint nShader = gl.glCreateShader(kind);
    gl.glShaderSource(nShader, 1, &pszSource, nullptr);
    gl.glCompileShader(nShader);
    GLint nStatus = 0;
    gl.glGetShaderiv(nShader, GL_COMPILE_STATUS, &nStatus);
    OutputDebugStringW(strLine.c_str());
    GLint nLength = 0;
    gl.glGetShaderiv(nShader, GL_INFO_LOG_LENGTH, &nLength);
    // The reported length includes the terminating null, so 1 or less means there is no text to
    // fetch.
    if (nLength > 1) {
        std::vector<char> log(size_t(nLength) + 1, '\0');
        gl.glGetShaderInfoLog(nShader, nLength, nullptr, log.data());
        if (log[0]) OutputDebugStringA(log.data());
    }
    // A stage that failed is attached as well; the caller sees the false result and deletes the
    // program, which releases it.
    gl.glAttachShader(nProgram, nShader);
    // Deletion only marks the shader while it is attached, so it lives until the program goes and
    // no handle need be kept.
    gl.glDeleteShader(nShader);
    return nStatus != 0;
}

} // namespace

unsigned int Ren2BuildProgram(const char* pszName, const char* pszFragment, const char* pszVertex, int nSamplers)
{
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    // Tested before the first GL call, so an early return has nothing to undo. A GL function newly
    // used here or in AddShader belongs in this list too.
    if (!gl.glCreateProgram || !gl.glCreateShader || !gl.glShaderSource || !gl.glCompileShader ||
        !gl.glGetShaderiv || !gl.glGetShaderInfoLog || !gl.glAttachShader || !gl.glDeleteShader ||
        !gl.glLinkProgram || !gl.glGetProgramiv || !gl.glUseProgram || !gl.glGetUniformLocation ||
        !gl.glUniform1i || !gl.glDeleteProgram)
        return 0;
    const std::u16string strName = kw::Utf8ToUtf16(pszName);
    const GLuint nProgram = gl.glCreateProgram();
    // Both stages are compiled before either result is looked at, so one failed build reports the
    // errors of both.
    const bool bFragment = AddShader(nProgram, GL_FRAGMENT_SHADER, pszFragment, strName + u"フラグメントシェーダーコンパイル\n");
    const bool bVertex = AddShader(nProgram, GL_VERTEX_SHADER, pszVertex, strName + u"バーテックスシェーダーコンパイル\n");
    // A program that is not handed out is deleted, or every failed build
    // would leave one behind.
    if (!bFragment || !bVertex) {
        gl.glDeleteProgram(nProgram);
        return 0;
    }
    gl.glLinkProgram(nProgram);
    GLint nLinked = 0;
    gl.glGetProgramiv(nProgram, GL_LINK_STATUS, &nLinked);
    if (!nLinked) {
        gl.glDeleteProgram(nProgram);
        return 0;
    }
    gl.glUseProgram(nProgram);
    for (int i = 0; i < nSamplers; ++i) {
        const std::string name = "texture" + std::to_string(i);
        // A sampler the linker dropped has location -1, which glUniform1i ignores. So a program
        // fixed at type 1, which needs only texture0 and texture1, can still be built with a count
        // of 4.
        gl.glUniform1i(gl.glGetUniformLocation(nProgram, name.c_str()), i);
    }
    // Leaves no program in use, not the one bound before the call.
    gl.glUseProgram(0);
    return nProgram;
}

unsigned int Create_SceneChange_GLSL()
{
    return Ren2BuildProgram("Create_SceneChange_GLSL", kFragment, kVertex, 4);
}

unsigned int Ren2BuildSceneChangeProgramOf(int nChangeType)
{
    if (nChangeType < 1 || nChangeType >= kRen2SceneChangeTypes) return 0;
    // The define goes right after the version line, which must come first.
    std::string strSource = kFragment;
    const size_t nAfterVersion = strSource.find('\n') + 1;
    strSource.insert(nAfterVersion, "#define CHANGE_TYPE " + std::to_string(nChangeType) + "\n");
    return Ren2BuildProgram("Create_SceneChange_GLSL", strSource.c_str(), kVertex, 4);
}

const char* Ren2SceneChangeFragmentSource() { return kFragment; }
const char* Ren2SceneChangeVertexSource() { return kVertex; }
