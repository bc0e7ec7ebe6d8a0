/*
 * Builds the two shader programs from sources held as strings and draws a textured quad over the
 * viewport. Both makers take the same path: check the entry points, create a program, compile the
 * fragment and the shared vertex stage into it, link, then set up its use. The GL function table
 * behind Lm3dGl is shared, and LoadGlExtensions is called before its entries are tested. The quad
 * binds no program itself, so it is drawn with whichever one is current.
 */
#include "scene3d/Lumora3DRender2/Vyr3DR2_SceneShaders.h"

#include <cstring>
#include <vector>

#include "platform/DebugOutput.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"

namespace {

// Position and both texture coordinates go through the fixed-function matrices, so callers steer
// these programs with glMatrixMode and glOrtho instead of uniforms.
const char* const kVertexSource = R"(#version 120
void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    gl_TexCoord[1] = gl_TextureMatrix[1] * gl_MultiTexCoord1;
    gl_FrontColor = gl_Color;
}
)";

const char* const kLightingFragment = R"(#version 120
uniform sampler2D texture0;
uniform sampler2D texture1;
uniform int light_kind = 0;
uniform int x_or_y = 0;
uniform float point = 0.0;
uniform float light_center_size = 0.0;
uniform float light_rim_size = 0.0;
uniform vec4 light_color = vec4(0.7, 0.7, 0.7, 0.0);
uniform float tilt = 0.1;
uniform float height_st = 0.5;
uniform float height_ed = 0.5;
uniform float transition = 0.0;
void main()
{
    float size = light_center_size + light_rim_size;
    float s = gl_TexCoord[0].s;
    float t = gl_TexCoord[0].t;
    float c = 0.0;
    if (light_kind == 1) {
        float p = (1.0 + 2.0 * size + abs(tilt)) * point - size;
        if (tilt < 0.0) p += tilt;
        float k = light_rim_size > 0.0 ? (size / 2.0) / light_rim_size : 100000.0;
        float u = x_or_y == 0 ? s + tilt * t : t + tilt * s;
        c = k * (size / 2.0 - abs(p - u)) / (size / 2.0);
    } else if (light_kind == 2) {
        float p = (1.0 + 2.0 * size) * point - size;
        float h = height_st + (height_ed - height_st) * p;
        vec2 centre = x_or_y == 0 ? vec2(p, h) : vec2(h, p);
        float d = distance(centre, vec2(s, t));
        if (light_rim_size > 0.0)
            c = min(1.0, -d / light_rim_size + (light_center_size / 2.0 + light_rim_size) / light_rim_size);
        else if (d <= light_center_size / 2.0)
            c = 1.0;
    } else if (light_kind == 3) {
        c = point < 0.5 ? 2.0 * point : 1.0 - 2.0 * (point - 0.5);
    }
    vec4 col = texture2DProj(texture1, gl_TexCoord[1]) * transition
             + texture2DProj(texture0, gl_TexCoord[0]) * (1.0 - transition);
    if (col.a > 0.0 && c > 0.0)
        col = vec4((col * (1.0 - c * light_color.a) + light_color * c).rgb, col.a);
    gl_FragColor = col * gl_Color;
}
)";

const char* const kMaskFragment = R"(#version 120
uniform sampler2D texture0;
void main()
{
    vec4 col = texture2DProj(texture0, gl_TexCoord[0]) * gl_Color;
    gl_FragColor = vec4(1.0 - col.a);
}
)";

// Compiles one stage and writes its log to the debugger output; attaches
// it to the program and deletes the shader object. False when it did not
// compile.
bool CompileStage(GLuint nProgram, GLenum nKind, const char* pszSource)
{
    auto& gl = Lm3dGl();
    const GLuint nShader = gl.glCreateShader(nKind);
    const GLint nLength = static_cast<GLint>(std::strlen(pszSource));
    gl.glShaderSource(nShader, 1, &pszSource, &nLength);
    gl.glCompileShader(nShader);
    GLint bCompiled = 0, nLogLength = 0;
    gl.glGetShaderiv(nShader, GL_COMPILE_STATUS, &bCompiled);
    gl.glGetShaderiv(nShader, GL_INFO_LOG_LENGTH, &nLogLength);
    // The reported length counts the terminator, so 1 or less means there is no text to print.
    if (nLogLength > 1) {
        std::vector<char> log(static_cast<size_t>(nLogLength) + 1, 0);
        gl.glGetShaderInfoLog(nShader, nLogLength, nullptr, log.data());
        OutputDebugStringA(log.data());
    }
    gl.glAttachShader(nProgram, nShader);
    // Deleting an attached shader only marks it; GL keeps it until it is detached or the program
    // goes, so linking still works.
    gl.glDeleteShader(nShader);
    return bCompiled != 0;
}

// Covers the entries that the compile, link and maker functions call, so none of those tests a
// pointer again. The multitexture entries are not included, as the quad can do without them.
bool HasProgramEntries()
{
    LoadGlExtensions();
    const auto& gl = Lm3dGl();
    return gl.glCreateProgram && gl.glCreateShader && gl.glShaderSource && gl.glCompileShader && gl.glGetShaderiv &&
           gl.glGetShaderInfoLog && gl.glAttachShader && gl.glDeleteShader && gl.glLinkProgram && gl.glGetProgramiv &&
           gl.glUseProgram && gl.glGetUniformLocation && gl.glUniform1i;
}

bool Link(GLuint nProgram)
{
    auto& gl = Lm3dGl();
    gl.glLinkProgram(nProgram);
    GLint bLinked = 0;
    gl.glGetProgramiv(nProgram, GL_LINK_STATUS, &bLinked);
    return bLinked != 0;
}

} // namespace

GLuint Ren2MakeLightingProgram()
{
    if (!HasProgramEntries()) return 0;
    auto& gl = Lm3dGl();
    const GLuint nProgram = gl.glCreateProgram();
    // Both stages are compiled before either result is looked at, so one run prints the logs of
    // both.
    const bool bFragment = CompileStage(nProgram, GL_FRAGMENT_SHADER, kLightingFragment);
    const bool bVertex = CompileStage(nProgram, GL_VERTEX_SHADER, kVertexSource);
    if (!bVertex || !bFragment || !Link(nProgram)) return 0;
    // glUniform1i writes to the program in use, so this has to come first, and locations exist
    // only after a successful link. The sampler units stay stored in the program.
    gl.glUseProgram(nProgram);
    gl.glUniform1i(gl.glGetUniformLocation(nProgram, "texture0"), 0);
    gl.glUniform1i(gl.glGetUniformLocation(nProgram, "texture1"), 1);
    return nProgram;
}

GLuint Ren2MakeMaskProgram()
{
    if (!HasProgramEntries()) return 0;
    auto& gl = Lm3dGl();
    const GLuint nProgram = gl.glCreateProgram();
    const bool bFragment = CompileStage(nProgram, GL_FRAGMENT_SHADER, kMaskFragment);
    const bool bVertex = CompileStage(nProgram, GL_VERTEX_SHADER, kVertexSource);
    if (!bVertex || !bFragment || !Link(nProgram)) return 0;
    // No sampler is set because sampler uniforms start at 0, which is already the unit texture0
    // reads.
    gl.glUseProgram(nProgram);
    gl.glUseProgram(0);
    return nProgram;
}

// The projection, modelview and texture matrices are overwritten, not pushed, and blending and
// lighting stay off, so a caller must set its own state again before drawing a scene.
void Ren2DrawFullScreenQuad(GLuint a, GLuint b)
{
    LoadGlExtensions();
    auto& gl = Lm3dGl();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
    // This empties the depth of the whole buffer, not just the viewport, so earlier depth cannot
    // hide the quad at z = 0.
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    // Without multitexture only a is drawn, and b is ignored.
    const bool bMulti = gl.glActiveTextureARB && gl.glMultiTexCoord2fARB;
    if (bMulti) {
        // Unit 1 is prepared first so that unit 0 is active again for the shared lines below. The
        // texture matrix and the enable belong to the active unit, so each needs its own setup.
        gl.glActiveTextureARB(GL_TEXTURE1);
        glEnable(GL_TEXTURE_2D);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glBindTexture(GL_TEXTURE_2D, b);
        gl.glActiveTextureARB(GL_TEXTURE0);
    }
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glBindTexture(GL_TEXTURE_2D, a);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    static const float kVertices[4][2] = {{-1, 1}, {-1, -1}, {1, -1}, {1, 1}};
    // Paired by index with the corners: the top left corner (-1, 1) gets (0, 0), which puts row 0
    // at the top.
    static const float kCoords[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    glBegin(GL_POLYGON);
    for (int i = 0; i < 4; ++i) {
        if (bMulti) {
            gl.glMultiTexCoord2fARB(GL_TEXTURE0, kCoords[i][0], kCoords[i][1]);
            gl.glMultiTexCoord2fARB(GL_TEXTURE1, kCoords[i][0], kCoords[i][1]);
        } else {
            glTexCoord2f(kCoords[i][0], kCoords[i][1]);
        }
        // The vertex call takes up the current texture coordinates, so they must be set before it.
        glVertex3f(kVertices[i][0], kVertices[i][1], 0.0f);
    }
    glEnd();
    if (bMulti) {
        gl.glActiveTextureARB(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
        // Back to unit 0, so that the last two lines clear a's unit and later code finds the usual
        // unit active.
        gl.glActiveTextureARB(GL_TEXTURE0);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}
