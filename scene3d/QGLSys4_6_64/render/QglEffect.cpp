/*
 * Loads GLSL effects from a line-based text of techniques, passes, render states and shader
 * sources, and runs their passes through OpenGL. LoadEffect parses the text into a QglFxContext,
 * builds the first technique, collects the parameters and ties those with a known semantic to
 * slots in QGL_FX_EFFECT. The setters only store values in the parameters; ApplyEffectPass saves
 * the GL state, makes the program current and uploads what is stored, so values have to be set
 * before the pass is applied. ResetEffectPass restores the saved state, and ReleaseEffect deletes
 * the programs and the context.
 */
#include "scene3d/QGLSys4_6_64/render/QglEffect.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/DebugOutput.h"
#include "platform/WinPath.h"
#include "platform/gl/KwPlatformGL.h"
#include "scene3d/QGLSys4_6_64/render/QglImage.h"
#include "scene3d/QGLSys4_6_64/render/QglMatrix.h"
#include "scene3d/QGLSys4_6_64/render/QglTextures.h"
#include "scene3d/QGLSys4_6_64/render/QglVirtualScene.h"

// One uniform, sampler or texture parameter with the value that waits for the next pass. The
// context owns each through a unique_ptr, so raw pointers to it in the semantics slots, in
// QGL_FX_PARAM and in pTextureParam stay good while the list grows, and end when ReleaseEffect
// deletes the context.
struct QglFxParameter {
    std::string strName;
    std::string strSemantic;
    // 1 is a scalar, 2 a vector, 3 a matrix and 6 a sampler, as s_types has them; LoadEffect gives
    // 7 to texture parameters.
    int nClass = 0;
    int nRows = 1, nColumns = 1;
    GLenum nType = 0;               // the GLSL type
    GLenum nTarget = GL_TEXTURE_2D; // samplers
    float value[16] = {};
    bool bTranspose = false;        // matrices: the shader gets the transpose
    // While this is false UploadParameters leaves the uniform alone, so an initial value written
    // in the shader stays in force.
    bool bSet = false;
    GLuint nTexture = 0;            // texture parameters and samplers
    // For a sampler, the parameter that its #texture line names; null when no line does.
    // BindTextureParam looks for samplers through this link.
    QglFxParameter* pTextureParam = nullptr;
};

namespace {

struct CGl {
    PFNGLCREATESHADERPROC CreateShader;
    PFNGLSHADERSOURCEPROC ShaderSource;
    PFNGLCOMPILESHADERPROC CompileShader;
    PFNGLGETSHADERIVPROC GetShaderiv;
    PFNGLGETSHADERINFOLOGPROC GetShaderInfoLog;
    PFNGLDELETESHADERPROC DeleteShader;
    PFNGLCREATEPROGRAMPROC CreateProgram;
    PFNGLATTACHSHADERPROC AttachShader;
    PFNGLLINKPROGRAMPROC LinkProgram;
    PFNGLGETPROGRAMIVPROC GetProgramiv;
    PFNGLGETPROGRAMINFOLOGPROC GetProgramInfoLog;
    PFNGLDELETEPROGRAMPROC DeleteProgram;
    PFNGLUSEPROGRAMPROC UseProgram;
    PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation;
    PFNGLGETUNIFORMFVPROC GetUniformfv;
    PFNGLUNIFORM1FVPROC Uniform1fv;
    PFNGLUNIFORM2FVPROC Uniform2fv;
    PFNGLUNIFORM3FVPROC Uniform3fv;
    PFNGLUNIFORM4FVPROC Uniform4fv;
    PFNGLUNIFORM1IPROC Uniform1i;
    PFNGLUNIFORMMATRIX2FVPROC UniformMatrix2fv;
    PFNGLUNIFORMMATRIX3FVPROC UniformMatrix3fv;
    PFNGLUNIFORMMATRIX4FVPROC UniformMatrix4fv;
    PFNGLACTIVETEXTUREPROC ActiveTexture;
    PFNGLBLENDFUNCSEPARATEPROC BlendFuncSeparate;
    // BlendFuncSeparate is not asked for: ApplyStates tests that pointer itself and skips the
    // state without it, so an effect can still run.
    bool Complete() const
    {
        return CreateShader && ShaderSource && CompileShader && GetShaderiv && GetShaderInfoLog && DeleteShader &&
               CreateProgram && AttachShader && LinkProgram && GetProgramiv && GetProgramInfoLog && DeleteProgram &&
               UseProgram && GetUniformLocation && GetUniformfv && Uniform1fv && Uniform2fv && Uniform3fv &&
               Uniform4fv && Uniform1i && UniformMatrix2fv && UniformMatrix3fv && UniformMatrix4fv && ActiveTexture;
    }
};

// The lookup runs once, on the first call, and its result is kept for the rest of the run. A null
// from that first lookup stays null.
const CGl& Gl()
{
    static const CGl s_gl = [] {
        auto p = [](const char* n) { return KwGLGetProcAddress(n); };
// Pastes the name behind "gl", so CreateShader is looked up as "glCreateShader". The list below
// fills CGl by position and must keep the order of its members.
#define QGL_FX_GL(type, name) reinterpret_cast<type>(p("gl" #name))
        return CGl {
            QGL_FX_GL(PFNGLCREATESHADERPROC, CreateShader), QGL_FX_GL(PFNGLSHADERSOURCEPROC, ShaderSource),
            QGL_FX_GL(PFNGLCOMPILESHADERPROC, CompileShader), QGL_FX_GL(PFNGLGETSHADERIVPROC, GetShaderiv),
            QGL_FX_GL(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog), QGL_FX_GL(PFNGLDELETESHADERPROC, DeleteShader),
            QGL_FX_GL(PFNGLCREATEPROGRAMPROC, CreateProgram), QGL_FX_GL(PFNGLATTACHSHADERPROC, AttachShader),
            QGL_FX_GL(PFNGLLINKPROGRAMPROC, LinkProgram), QGL_FX_GL(PFNGLGETPROGRAMIVPROC, GetProgramiv),
            QGL_FX_GL(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog), QGL_FX_GL(PFNGLDELETEPROGRAMPROC, DeleteProgram),
            QGL_FX_GL(PFNGLUSEPROGRAMPROC, UseProgram), QGL_FX_GL(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation),
            QGL_FX_GL(PFNGLGETUNIFORMFVPROC, GetUniformfv), QGL_FX_GL(PFNGLUNIFORM1FVPROC, Uniform1fv),
            QGL_FX_GL(PFNGLUNIFORM2FVPROC, Uniform2fv), QGL_FX_GL(PFNGLUNIFORM3FVPROC, Uniform3fv),
            QGL_FX_GL(PFNGLUNIFORM4FVPROC, Uniform4fv), QGL_FX_GL(PFNGLUNIFORM1IPROC, Uniform1i),
            QGL_FX_GL(PFNGLUNIFORMMATRIX2FVPROC, UniformMatrix2fv), QGL_FX_GL(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv),
            QGL_FX_GL(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv), QGL_FX_GL(PFNGLACTIVETEXTUREPROC, ActiveTexture),
            QGL_FX_GL(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate),
        };
#undef QGL_FX_GL
    }();
    return s_gl;
}

// Folding as the controller compares names: ASCII case only.
bool SameNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x + 32);
        if (y >= 'A' && y <= 'Z') y = char(y + 32);
        if (x != y) return false;
    }
    return true;
}

// One word of a #state line: "BlendFunc=SrcAlpha,One" gives the key "BlendFunc" and the values
// "SrcAlpha" and "One". A word without '=' has no values, which IsTrue reads as false.
struct CState {
    std::string strKey;
    std::vector<std::string> values;
};

struct CPass {
    std::string strName;
    std::vector<CState> states;
    std::string strVertex, strFragment;
    // 0 until Validate builds the pass; ApplyEffectPass refuses a pass that still has 0.
    GLuint nProgram = 0;
};

struct CTechnique {
    std::string strName;
    std::vector<CPass> passes;
    int nValid = -1;            // -1 not tried, 0 invalid, 1 valid
    // Collects the compiler and linker logs of the passes, warnings of successful builds included.
    std::string strListing;
};

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Maps semantic names to slots in QGL_FX_EFFECT. The "Proj" and "Projection" spellings share a
// slot. TextureRender1 to 16 take consecutive slots, which SetEffectMatrixSetup relies on when it
// counts through them.
const struct {
    const char* pszSemantic;
    int nHandle;
} s_semantics[] = {
    {"World", QGL_FX_WORLD}, {"WorldI", QGL_FX_WORLD_I}, {"WorldIT", QGL_FX_WORLD_IT},
    {"View", QGL_FX_VIEW}, {"ViewI", QGL_FX_VIEW_I}, {"ViewIT", QGL_FX_VIEW_IT},
    {"Projection", QGL_FX_PROJECTION}, {"ProjectionI", QGL_FX_PROJECTION_I},
    {"ProjectionIT", QGL_FX_PROJECTION_IT}, {"WorldView", QGL_FX_WORLD_VIEW},
    {"WorldViewI", QGL_FX_WORLD_VIEW_I}, {"WorldViewIT", QGL_FX_WORLD_VIEW_IT},
    {"WorldViewProj", QGL_FX_WORLD_VIEW_PROJ}, {"WorldViewProjI", QGL_FX_WORLD_VIEW_PROJ_I},
    {"WorldViewProjIT", QGL_FX_WORLD_VIEW_PROJ_IT}, {"WorldViewProjection", QGL_FX_WORLD_VIEW_PROJ},
    {"WorldViewProjectionI", QGL_FX_WORLD_VIEW_PROJ_I}, {"WorldViewProjectionIT", QGL_FX_WORLD_VIEW_PROJ_IT},
    {"Time", QGL_FX_TIME}, {"Fade", QGL_FX_FADE}, {"FogMode", QGL_FX_FOG_MODE},
    {"FogParam", QGL_FX_FOG_PARAM}, {"FogColor", QGL_FX_FOG_COLOR},
    {"TextureRender1", QGL_FX_TEXTURE_RENDER1 + 0}, {"TextureRender2", QGL_FX_TEXTURE_RENDER1 + 1},
    {"TextureRender3", QGL_FX_TEXTURE_RENDER1 + 2}, {"TextureRender4", QGL_FX_TEXTURE_RENDER1 + 3},
    {"TextureRender5", QGL_FX_TEXTURE_RENDER1 + 4}, {"TextureRender6", QGL_FX_TEXTURE_RENDER1 + 5},
    {"TextureRender7", QGL_FX_TEXTURE_RENDER1 + 6}, {"TextureRender8", QGL_FX_TEXTURE_RENDER1 + 7},
    {"TextureRender9", QGL_FX_TEXTURE_RENDER1 + 8}, {"TextureRender10", QGL_FX_TEXTURE_RENDER1 + 9},
    {"TextureRender11", QGL_FX_TEXTURE_RENDER1 + 10}, {"TextureRender12", QGL_FX_TEXTURE_RENDER1 + 11},
    {"TextureRender13", QGL_FX_TEXTURE_RENDER1 + 12}, {"TextureRender14", QGL_FX_TEXTURE_RENDER1 + 13},
    {"TextureRender15", QGL_FX_TEXTURE_RENDER1 + 14}, {"TextureRender16", QGL_FX_TEXTURE_RENDER1 + 15},
};

// Ignores ASCII case, so "worldview" finds WorldView; -1 means the name is no known semantic.
int SemanticHandle(const std::string& strSemantic)
{
    for (const auto& s : s_semantics)
        if (SameNoCase(strSemantic, s.pszSemantic)) return s.nHandle;
    return -1;
}

struct CTypeInfo {
    const char* pszType;
    GLenum nType;
    int nClass, nRows, nColumns;
    GLenum nTarget;
};

// ScanUniforms skips a uniform whose type is not listed here, so a new GLSL type needs a row, and
// a case in UploadParameters if it carries a value. A target of 0 leaves the parameter's default
// in place.
const CTypeInfo s_types[] = {
    {"float", GL_FLOAT, 1, 1, 1, 0}, {"int", GL_INT, 1, 1, 1, 0}, {"bool", GL_BOOL, 1, 1, 1, 0},
    {"vec2", GL_FLOAT_VEC2, 2, 1, 2, 0}, {"vec3", GL_FLOAT_VEC3, 2, 1, 3, 0}, {"vec4", GL_FLOAT_VEC4, 2, 1, 4, 0},
    {"mat2", GL_FLOAT_MAT2, 3, 2, 2, 0}, {"mat3", GL_FLOAT_MAT3, 3, 3, 3, 0}, {"mat4", GL_FLOAT_MAT4, 3, 4, 4, 0},
    {"sampler1D", GL_SAMPLER_1D, 6, 0, 0, GL_TEXTURE_1D}, {"sampler2D", GL_SAMPLER_2D, 6, 0, 0, GL_TEXTURE_2D},
    {"sampler3D", GL_SAMPLER_3D, 6, 0, 0, GL_TEXTURE_3D}, {"samplerCube", GL_SAMPLER_CUBE, 6, 0, 0, GL_TEXTURE_CUBE_MAP},
    {"sampler2DRect", GL_SAMPLER_2D_RECT, 6, 0, 0, GL_TEXTURE_RECTANGLE},
    {"sampler2DShadow", GL_SAMPLER_2D_SHADOW, 6, 0, 0, GL_TEXTURE_2D},
};

} // namespace

struct QglFxContext {
    std::vector<CTechnique> techniques;
    std::vector<std::unique_ptr<QglFxParameter>> params;    // declaration order
    std::vector<std::pair<std::string, std::string>> textureLines;  // sampler, texture parameter
    // True from the glPushAttrib in ApplyEffectPass to the glPopAttrib in ResetEffectPass; it
    // keeps the two in balance.
    bool bStatePushed = false;

    // Parameter names match exactly, case included, as GLSL names do, whereas semantics ignore
    // case. Null when nothing has the name.
    QglFxParameter* Find(const std::string& strName) const
    {
        for (const auto& p : params)
            if (p->strName == strName) return p.get();
        return nullptr;
    }
};

namespace {

std::string Trim(std::string s)
{
    const size_t a = s.find_first_not_of(" \t\r\n");
    // Text of blanks alone ends here; passing npos on to substr would throw.
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// The directive of a line ("technique", "pass", ...) and what follows it;
// empty for a line of GLSL (its own "#version" and "#define" among them).
std::string Directive(const std::string& strLine, std::string* pstrRest)
{
    const std::string s = Trim(strLine);
    if (s.empty() || s[0] != '#') return {};
    // Letters right after the '#' form the word: "#pass main" gives "pass" with the rest "main".
    // For "# pass" the word is empty and the line counts as GLSL.
    size_t n = 1;
    while (n < s.size() && std::isalpha(static_cast<unsigned char>(s[n]))) ++n;
    const std::string strWord = s.substr(1, n - 1);
    for (const char* psz : {"technique", "pass", "state", "texture", "vertex", "fragment"}) {
        if (strWord == psz) {
            *pstrRest = Trim(s.substr(n));
            return strWord;
        }
    }
    return {};
}

// Uniform declarations of one source: type, name, an initial value and
// the semantic comment, one declaration a line.
void ScanUniforms(QglFxContext* pCtx, const std::string& strSource)
{
    std::istringstream in(strSource);
    std::string strLine;
    while (std::getline(in, strLine)) {
        std::istringstream words(strLine);
        std::string strWord;
        words >> strWord;
        // The line has to begin with the word itself, so a declaration with a qualifier in front
        // of "uniform" is not picked up.
        if (strWord != "uniform") continue;
        std::string strType, strName;
        // Takes "uniform vec4 Tint; // semantic: FogColor" as type vec4 and name "Tint"; the
        // semicolon goes in the loop below. For "x=1.0;" the part from '=' on is cut as well.
        words >> strType >> strName;
        while (!strName.empty() && (strName.back() == ';' || strName.back() == ',')) strName.pop_back();
        const size_t nEq = strName.find('=');
        if (nEq != std::string::npos) strName.erase(nEq);
        // A uniform declared in several sources becomes one parameter. The first declaration with
        // a known type decides its type and semantic.
        if (strName.empty() || pCtx->Find(strName)) continue;
        const CTypeInfo* pType = nullptr;
        for (const auto& t : s_types)
            if (strType == t.pszType) pType = &t;
        if (!pType) continue;
        auto p = std::make_unique<QglFxParameter>();
        p->strName = strName;
        // Without a semantic comment the name serves as the semantic, so a uniform called World is
        // fed the world matrix with no further markup.
        p->strSemantic = strName;
        const size_t nSem = strLine.find("semantic:");
        if (nSem != std::string::npos) {
            std::istringstream sem(strLine.substr(nSem + 9));
            std::string strSem;
            sem >> strSem;
            while (!strSem.empty() && !std::isalnum(static_cast<unsigned char>(strSem.back())) && strSem.back() != '_')
                strSem.pop_back();
            if (!strSem.empty()) p->strSemantic = strSem;
        }
        p->nType = pType->nType;
        p->nClass = pType->nClass;
        p->nRows = pType->nRows;
        p->nColumns = pType->nColumns;
        if (pType->nTarget) p->nTarget = pType->nTarget;
        pCtx->params.push_back(std::move(p));
    }
}

// Reads the text line by line; the last technique and the last pass in the lists are the current
// ones. On false, *pstrListing says why, and pCtx may be partly filled.
bool Parse(const std::string& strText, QglFxContext* pCtx, std::string* pstrListing)
{
    std::istringstream in(strText);
    std::string strLine, strRest;
    std::string* pSource = nullptr;
    int nLine = 0;
    while (std::getline(in, strLine)) {
        ++nLine;
        const std::string strDirective = Directive(strLine, &strRest);
        if (strDirective.empty()) {
            // The newline that getline took off is put back, so the GLSL keeps its line structure
            // and a "//" comment ends where it should.
            if (pSource) *pSource += strLine + "\n";
            else if (!Trim(strLine).empty()) {
                *pstrListing = "line " + std::to_string(nLine) + ": text outside a shader source\n";
                return false;
            }
            continue;
        }
        // Each directive ends the running source. The pointer must go anyway: adding a technique
        // or pass below can move the strings and leave it dangling. pTech and pPass are fetched
        // anew for the same reason.
        pSource = nullptr;
        CTechnique* pTech = pCtx->techniques.empty() ? nullptr : &pCtx->techniques.back();
        CPass* pPass = pTech && !pTech->passes.empty() ? &pTech->passes.back() : nullptr;
        if (strDirective == "technique") {
            pCtx->techniques.push_back(CTechnique {strRest, {}, -1, {}});
        } else if (strDirective == "texture") {
            const size_t nEq = strRest.find('=');
            if (nEq == std::string::npos) {
                *pstrListing = "line " + std::to_string(nLine) + ": #texture without '='\n";
                return false;
            }
            // Texture lines belong to the whole effect, not to a pass, so they may stand before
            // the first #technique. The names are resolved in LoadEffect, after the uniforms are
            // known.
            pCtx->textureLines.emplace_back(Trim(strRest.substr(0, nEq)), Trim(strRest.substr(nEq + 1)));
        } else if (!pTech) {
            *pstrListing = "line " + std::to_string(nLine) + ": #" + strDirective + " before any #technique\n";
            return false;
        } else if (strDirective == "pass") {
            pTech->passes.push_back(CPass {strRest, {}, {}, {}, 0});
        } else if (!pPass) {
            *pstrListing = "line " + std::to_string(nLine) + ": #" + strDirective + " before any #pass\n";
            return false;
        } else if (strDirective == "state") {
            std::istringstream words(strRest);
            std::string strWord;
            // States are split at blanks, so "BlendEnable=true DepthMask=false" is two states, and
            // no blank may stand around '=' or ','.
            while (words >> strWord) {
                const size_t nEq = strWord.find('=');
                // With no '=' nEq is npos, and substr then takes the whole word as the key.
                CState state {strWord.substr(0, nEq), {}};
                if (nEq != std::string::npos) {
                    std::istringstream values(strWord.substr(nEq + 1));
                    std::string strValue;
                    while (std::getline(values, strValue, ',')) state.values.push_back(strValue);
                }
                pPass->states.push_back(state);
            }
        } else {
            // A second #vertex or #fragment in the same pass adds to the first source instead of
            // replacing it.
            pSource = strDirective == "vertex" ? &pPass->strVertex : &pPass->strFragment;
        }
    }
    if (pCtx->techniques.empty()) {
        *pstrListing = "no #technique\n";
        return false;
    }
    // A technique without passes gets through here; Validate marks it invalid.
    for (const CTechnique& t : pCtx->techniques) {
        for (const CPass& p : t.passes) {
            if (p.strVertex.empty() || p.strFragment.empty()) {
                *pstrListing = "pass " + p.strName + " of " + t.strName + " lacks a #vertex or #fragment source\n";
                return false;
            }
        }
    }
    return true;
}

// Returns the shader, which the caller must delete, or 0 after deleting it on failure. The log is
// appended in both cases, so warnings reach the listing too.
GLuint Compile(GLenum nKind, const std::string& strSource, std::string* pstrListing)
{
    const CGl& gl = Gl();
    const GLuint n = gl.CreateShader(nKind);
    const char* psz = strSource.c_str();
    gl.ShaderSource(n, 1, &psz, nullptr);
    gl.CompileShader(n);
    GLint bOk = 0, nLog = 0;
    gl.GetShaderiv(n, GL_COMPILE_STATUS, &bOk);
    gl.GetShaderiv(n, GL_INFO_LOG_LENGTH, &nLog);
    // The reported length counts the terminating zero, so 1 means an empty log.
    if (nLog > 1) {
        std::string s(size_t(nLog), '\0');
        gl.GetShaderInfoLog(n, nLog, nullptr, s.data());
        *pstrListing += s.c_str();
    }
    if (!bOk) {
        gl.DeleteShader(n);
        return 0;
    }
    return n;
}

// Compiles and links every pass of the technique once; 1 valid.
int Validate(CTechnique& t)
{
    // Failure is remembered as well as success: a technique that did not build is not compiled
    // again.
    if (t.nValid >= 0) return t.nValid;
    const CGl& gl = Gl();
    t.nValid = gl.Complete() && !t.passes.empty() ? 1 : 0;
    // With entry points absent nValid is already 0, so the loop below stops before it makes a GL
    // call.
    if (!gl.Complete()) t.strListing = "GLSL programs are not available\n";
    for (CPass& p : t.passes) {
        if (!t.nValid) break;
        const GLuint v = Compile(GL_VERTEX_SHADER, p.strVertex, &t.strListing);
        const GLuint f = Compile(GL_FRAGMENT_SHADER, p.strFragment, &t.strListing);
        // Either stage may have compiled alone; that one is deleted here because no program has
        // taken it over.
        if (!v || !f) {
            if (v) gl.DeleteShader(v);
            if (f) gl.DeleteShader(f);
            t.nValid = 0;
            break;
        }
        // Stored in the pass before the link result is known, so that a program that fails to link
        // is still found and deleted with the others, by LoadEffect or ReleaseEffect.
        p.nProgram = gl.CreateProgram();
        gl.AttachShader(p.nProgram, v);
        gl.AttachShader(p.nProgram, f);
        gl.LinkProgram(p.nProgram);
        // GL only marks an attached shader for deletion; it goes away together with the program.
        gl.DeleteShader(v);
        gl.DeleteShader(f);
        GLint bOk = 0, nLog = 0;
        gl.GetProgramiv(p.nProgram, GL_LINK_STATUS, &bOk);
        gl.GetProgramiv(p.nProgram, GL_INFO_LOG_LENGTH, &nLog);
        if (nLog > 1) {
            std::string s(size_t(nLog), '\0');
            gl.GetProgramInfoLog(p.nProgram, nLog, nullptr, s.data());
            t.strListing += s.c_str();
        }
        if (!bOk) t.nValid = 0;
    }
    return t.nValid;
}

// Sends text to the scene's log or makes it the controller message; without a scene the text is
// dropped.
void ToScene(CqglVirtualScene* pScene, bool bLog, const std::string& s)
{
    if (!pScene) return;
    if (bLog) pScene->WriteControllerLog(s.c_str(), 0, 0);
    else pScene->SetControllerMessage(s.c_str(), 0, 0);
}

std::string Formatted(const char* pszFormat, const char* pszArg)
{
    // Enough for a format with a single %s: "a%s" with "xy" reserves 3 + 2 + 1 = 6 bytes and uses
    // 4 with the terminator. The resize below cuts the text to its real length of 3.
    std::string s(std::strlen(pszFormat) + std::strlen(pszArg) + 1, '\0');
    const int n = std::snprintf(s.data(), s.size(), pszFormat, pszArg);
    s.resize(n > 0 ? size_t(n) : 0);
    return s;
}

// Ignores case; a name not in the table counts as One and raises no error.
GLenum BlendFactor(const std::string& s)
{
    const struct { const char* psz; GLenum n; } factors[] = {
        {"Zero", GL_ZERO}, {"One", GL_ONE}, {"SrcColor", GL_SRC_COLOR}, {"OneMinusSrcColor", GL_ONE_MINUS_SRC_COLOR},
        {"SrcAlpha", GL_SRC_ALPHA}, {"OneMinusSrcAlpha", GL_ONE_MINUS_SRC_ALPHA}, {"DstAlpha", GL_DST_ALPHA},
        {"OneMinusDstAlpha", GL_ONE_MINUS_DST_ALPHA}, {"DstColor", GL_DST_COLOR},
        {"OneMinusDstColor", GL_ONE_MINUS_DST_COLOR}, {"SrcAlphaSaturate", GL_SRC_ALPHA_SATURATE},
    };
    for (const auto& f : factors)
        if (SameNoCase(s, f.psz)) return f.n;
    return GL_ONE;
}

bool IsTrue(const CState& s) { return !s.values.empty() && (SameNoCase(s.values[0], "true") || s.values[0] == "1"); }

// An unknown key or a wrong number of blend factors is passed over without a message. What is
// changed here comes back with the glPopAttrib in ResetEffectPass, so a state of a new kind needs
// its bit in the glPushAttrib mask.
void ApplyStates(const CPass& p)
{
    for (const CState& s : p.states) {
        auto Switch = [&](GLenum n) { IsTrue(s) ? glEnable(n) : glDisable(n); };
        if (SameNoCase(s.strKey, "CullFaceEnable")) Switch(GL_CULL_FACE);
        else if (SameNoCase(s.strKey, "DepthTestEnable")) Switch(GL_DEPTH_TEST);
        else if (SameNoCase(s.strKey, "BlendEnable")) Switch(GL_BLEND);
        else if (SameNoCase(s.strKey, "DepthMask")) glDepthMask(IsTrue(s) ? GL_TRUE : GL_FALSE);
        else if (SameNoCase(s.strKey, "BlendFunc") && s.values.size() == 2)
            glBlendFunc(BlendFactor(s.values[0]), BlendFactor(s.values[1]));
        else if (SameNoCase(s.strKey, "BlendFuncSeparate") && s.values.size() == 4 && Gl().BlendFuncSeparate)
            Gl().BlendFuncSeparate(BlendFactor(s.values[0]), BlendFactor(s.values[1]), BlendFactor(s.values[2]),
                                   BlendFactor(s.values[3]));
    }
}

// The values of the program's uniforms, and its samplers on units from 0
// in declaration order.
void UploadParameters(const QglFxContext& ctx, GLuint nProgram)
{
    // nProgram must already be current, since the glUniform calls act on the current program and
    // not on one given to them.
    const CGl& gl = Gl();
    int nUnit = 0;
    for (const auto& p : ctx.params) {
        const GLint nLoc = gl.GetUniformLocation(nProgram, p->strName.c_str());
        // The program has no active uniform of this name, perhaps because it belongs to another
        // pass or the linker dropped it. It takes no texture unit either, so units are numbered
        // per program.
        if (nLoc < 0) continue;
        if (p->nClass == 6) {
            // glBindTexture works on the active unit, so the unit is chosen first. Two samplers in
            // use get units 0 and 1. The bind also happens for texture 0, which keeps a texture
            // left on the unit from showing through.
            gl.ActiveTexture(GL_TEXTURE0 + GLenum(nUnit));
            glBindTexture(p->nTarget, p->nTexture);
            gl.Uniform1i(nLoc, nUnit++);
            continue;
        }
        if (!p->bSet) continue;
        const GLboolean bT = p->bTranspose ? GL_TRUE : GL_FALSE;
        switch (p->nType) {
        case GL_FLOAT: gl.Uniform1fv(nLoc, 1, p->value); break;
        case GL_INT:
        // Scalars are kept as floats and cut toward zero here: 2.7 uploads as 2, and 0.5 gives a
        // bool of false.
        case GL_BOOL: gl.Uniform1i(nLoc, int(p->value[0])); break;
        case GL_FLOAT_VEC2: gl.Uniform2fv(nLoc, 1, p->value); break;
        case GL_FLOAT_VEC3: gl.Uniform3fv(nLoc, 1, p->value); break;
        case GL_FLOAT_VEC4: gl.Uniform4fv(nLoc, 1, p->value); break;
        case GL_FLOAT_MAT2: gl.UniformMatrix2fv(nLoc, 1, bT, p->value); break;
        case GL_FLOAT_MAT3: gl.UniformMatrix3fv(nLoc, 1, bT, p->value); break;
        case GL_FLOAT_MAT4: gl.UniformMatrix4fv(nLoc, 1, bT, p->value); break;
        default: break;
        }
    }
    // Leaves unit 0 active, so texture calls made after this do not land on the last sampler's
    // unit.
    gl.ActiveTexture(GL_TEXTURE0);
}

// Column-order product a x b.
void Mul(const float* a, const float* b, float* pOut)
{
    // Element (row i, column c) is at c * 4 + i. The product is built in a local array, so pOut
    // may be a or b.
    float r[16];
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 4; ++i) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[k * 4 + i] * b[c * 4 + k];
            r[c * 4 + i] = s;
        }
    std::memcpy(pOut, r, sizeof r);
}

void Transpose(const float* m, float* pOut)
{
    // The local copy lets m and pOut be the same array.
    float r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r[i * 4 + j] = m[j * 4 + i];
    std::memcpy(pOut, r, sizeof r);
}

// A singular matrix has no inverse to hand over: the identity goes instead,
// so a shader never sees inf or NaN.
void Inverse(const float* m, float* pOut)
{
    if (!qglInvert4(pOut, m)) std::memcpy(pOut, kIdentity, sizeof kIdentity);
}

// A null p is an effect that does not use the semantic; ignoring it here lets callers send each
// matrix without asking first. m must hold 16 floats, whatever the size of the uniform.
void SetMatrix(QglFxParameter* p, const float* m, bool bTranspose)
{
    if (!p) return;
    std::memcpy(p->value, m, sizeof p->value);
    p->bTranspose = bTranspose;
    p->bSet = true;
}

// M, its inverse and the transpose of its inverse to three handles.
void SetGroup(QGL_FX_EFFECT* pFx, int nFirst, const float* m, bool bTranspose)
{
    // Relies on the three handles being consecutive: plain, inverse, inverse transpose, as in
    // World, WorldI, WorldIT. bTranspose is stored with all three and applied at upload.
    float inv[16], invT[16];
    Inverse(m, inv);
    Transpose(inv, invT);
    SetMatrix(pFx->semantics[nFirst], m, bTranspose);
    SetMatrix(pFx->semantics[nFirst + 1], inv, bTranspose);
    SetMatrix(pFx->semantics[nFirst + 2], invT, bTranspose);
}

void SetFloats(QglFxParameter* p, const float* pValues, int n)
{
    // A null parameter or a count outside 1 to 4 changes nothing. With fewer than 4, the remaining
    // elements keep their old values.
    if (!p || n < 1 || n > 4) return;
    std::memcpy(p->value, pValues, sizeof(float) * size_t(n));
    p->bSet = true;
}

// Every sampler whose texture parameter is p gets the texture.
void BindTextureParam(QGL_FX_EFFECT* pFx, QglFxParameter* p, GLuint nTexture)
{
    if (!p || !pFx->pContext) return;
    // Kept on the parameter itself, but UploadParameters reads the texture from the samplers, so
    // it has to be copied to each linked one.
    p->nTexture = nTexture;
    for (const auto& s : pFx->pContext->params)
        if (s->nClass == 6 && s->pTextureParam == p) s->nTexture = nTexture;
}

QglFxParameter* FindParam(QGL_FX_EFFECT* pFx, const char* pszName)
{
    return pFx && pFx->pContext && pszName ? pFx->pContext->Find(pszName) : nullptr;
}

std::string LocalText(const char* pszPath, bool* pbOk)
{
    // The path comes as code page 932 bytes. Binary mode leaves line ends as stored; a carriage
    // return left at the end of a directive is removed by Trim.
    std::ifstream in(kw::LocalPath(CString(kw::Cp932ToUtf16(pszPath))), std::ios::binary);
    *pbOk = bool(in);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// Returns 0, or -1 with messages sent to the scene. pFx should arrive empty or released, because
// an earlier context or table is not freed here and occupied semantic slots are not refilled.
// pContext is set last, so until then a failure only has to drop the local context.
int LoadEffect(QGL_FX_EFFECT* pFx, CqglVirtualScene* pScene, const char* pszSource, int bFromFile)
{
    if (!pFx || !pszSource) return -1;
    // Kept for later messages: LoadDDSTexture reports to this scene.
    pFx->pMessageScene = pScene;
    pFx->nPass = -1;
    auto pCtx = std::make_unique<QglFxContext>();
    std::string strListing;
    bool bRead = true;
    const std::string strText = bFromFile ? LocalText(pszSource, &bRead) : std::string(pszSource);
    if (!bRead) strListing = "cannot read the file\n";
    if (!bRead || !Parse(strText, pCtx.get(), &strListing)) {
        ToScene(pScene, true, Formatted("**Cannot create effect: %s\n", pszSource));
        ToScene(pScene, false, strListing);
        if (!bFromFile) OutputDebugStringA(strListing.c_str());
        return -1;
    }
    CTechnique& first = pCtx->techniques[0];
    // Only the first technique must build for the load to succeed; the others are compiled when
    // SelectTechnique first asks for them.
    if (!Validate(first)) {
        ToScene(pScene, false, first.strListing);
        ToScene(pScene, false, Formatted("** No valid technique (%s)\n", pszSource));
        OutputDebugStringA(first.strListing.c_str());
        // Destroying the context does not delete GL objects, so the programs go by hand first. A
        // non-zero nProgram proves that Complete() held, so DeleteProgram can be called.
        for (CTechnique& t : pCtx->techniques)
            for (CPass& p : t.passes)
                if (p.nProgram) Gl().DeleteProgram(p.nProgram);
        return -1;
    }
    pFx->nTechniques = int32_t(pCtx->techniques.size());
    pFx->nTechnique = 0;
    pFx->nPasses = int32_t(first.passes.size());
    ToScene(pScene, true, Formatted("Use technique %s.\n", first.strName.c_str()));
    // The sources of every technique are scanned, not just the first one's, so parameters are in
    // place when another technique is selected later.
    for (CTechnique& t : pCtx->techniques)
        for (CPass& p : t.passes) {
            ScanUniforms(pCtx.get(), p.strVertex);
            ScanUniforms(pCtx.get(), p.strFragment);
        }
    // A texture parameter exists by being named on a #texture line.
    for (const auto& [strSampler, strTexture] : pCtx->textureLines) {
        // Several samplers may name the same texture; it becomes one parameter, and setting it
        // reaches them all.
        if (pCtx->Find(strTexture)) continue;
        auto p = std::make_unique<QglFxParameter>();
        p->strName = p->strSemantic = strTexture;
        p->nClass = 7;
        pCtx->params.push_back(std::move(p));
    }
    // Linking waits until the loop above has created all texture parameters. A line whose left
    // side is not a known sampler links nothing.
    for (const auto& [strSampler, strTexture] : pCtx->textureLines)
        if (QglFxParameter* p = pCtx->Find(strSampler); p && p->nClass == 6) p->pTextureParam = pCtx->Find(strTexture);
    // Initial values of the uniforms, from the first program that has each.
    for (const auto& p : pCtx->params) {
        if (p->nClass < 1 || p->nClass > 3) continue;
        for (const CPass& pass : first.passes) {
            const GLint nLoc = Gl().GetUniformLocation(pass.nProgram, p->strName.c_str());
            if (nLoc < 0) continue;
            // The GL constants for vec2 to vec4 and for mat2 to mat4 are consecutive, which makes
            // the range tests work. bSet stays false, as the program already holds these values.
            if (p->nType == GL_FLOAT || (p->nType >= GL_FLOAT_VEC2 && p->nType <= GL_FLOAT_VEC4) ||
                (p->nType >= GL_FLOAT_MAT2 && p->nType <= GL_FLOAT_MAT4))
                Gl().GetUniformfv(pass.nProgram, nLoc, p->value);
            break;
        }
    }
    std::vector<QGL_FX_PARAM> table;
    for (const auto& p : pCtx->params) {
        const int nHandle = SemanticHandle(p->strSemantic);
        // The first parameter to claim a semantic takes the slot and stays out of the table. A
        // later one with the same semantic is listed as an ordinary parameter.
        if (nHandle >= 0 && !pFx->semantics[nHandle]) {
            pFx->semantics[nHandle] = p.get();
            continue;
        }
        QGL_FX_PARAM e {};
        e.hParam = p.get();
        // A longer name is cut to fit and still ends in a zero; hParam identifies the parameter
        // regardless.
        std::snprintf(e.szName, sizeof e.szName, "%s", p->strName.c_str());
        e.nClass = p->nClass;
        if (p->nClass >= 1 && p->nClass <= 3) {
            e.nRows = p->nRows;
            e.nColumns = p->nColumns;
        }
        // For a sampler this is the linked texture parameter, not a GL texture number.
        if (p->nClass == 6) e.hTexture = p->pTextureParam;
        // SetEffectMatrices writes this value back on each call, so a float uniform starts from
        // the shader's own initial value and keeps it until the table entry is changed.
        e.fValue = p->value[0];
        table.push_back(e);
    }
    // At least one element is asked for, so that null means only that memory ran out. The block is
    // freed with std::free in ReleaseEffect and must not come from new.
    pFx->pParams = static_cast<QGL_FX_PARAM*>(std::calloc(table.empty() ? 1 : table.size(), sizeof(QGL_FX_PARAM)));
    if (pFx->pParams) {
        std::memcpy(pFx->pParams, table.data(), table.size() * sizeof(QGL_FX_PARAM));
        pFx->nParams = int32_t(table.size());
    }
    // Ownership passes to pFx. Both fields hold the same pointer, and ReleaseEffect deletes it
    // once, through pContext.
    pFx->pContext = pFx->pEffect = pCtx.release();
    return 0;
}

int SelectTechnique(QGL_FX_EFFECT* pFx, int n)
{
    if (!pFx || !pFx->pContext || n < 0 || n > pFx->nTechniques) return -1;
    auto& techniques = pFx->pContext->techniques;
    // The index is tested against the vector before it is used, and the technique is compiled here
    // on its first selection. On failure the current technique stays selected.
    if (size_t(n) >= techniques.size() || !Validate(techniques[0]) || !Validate(techniques[size_t(n)])) return -1;
    // nPass is not reset, so the first pass after a switch should be applied with bNext 0.
    pFx->nTechnique = n;
    pFx->nPasses = techniques[size_t(n)].passes.empty() ? -1 : int32_t(techniques[size_t(n)].passes.size());
    return 0;
}

int GetPassCount(QGL_FX_EFFECT* pFx) { return pFx ? pFx->nPasses : 0; }

void ApplyEffectPass(QGL_FX_EFFECT* pFx, int bNext)
{
    if (!pFx || !pFx->pContext) return;
    CTechnique& t = pFx->pContext->techniques[size_t(pFx->nTechnique)];
    // bNext 0 starts at the first pass, otherwise the one after the last applied follows. Stepping
    // beyond the last pass returns below with that pass still in force, so the caller has to end
    // with ResetEffectPass.
    const int nPass = bNext ? pFx->nPass + 1 : 0;
    if (nPass < 0 || size_t(nPass) >= t.passes.size() || !t.passes[size_t(nPass)].nProgram) return;
    // Undoes the previous pass before saving again, so each pass starts from the caller's state
    // and the attribute stack does not grow with the number of passes.
    if (pFx->pContext->bStatePushed) ResetEffectPass(pFx);
    pFx->nPass = nPass;
    const CPass& p = t.passes[size_t(nPass)];
    // Must come before the first change. The bits cover the switches, the blend functions, the
    // depth mask and the texture bindings that the calls below alter.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT | GL_TEXTURE_BIT);
    pFx->pContext->bStatePushed = true;
    Gl().UseProgram(p.nProgram);
    ApplyStates(p);
    UploadParameters(*pFx->pContext, p.nProgram);
}

void ResetEffectPass(QGL_FX_EFFECT* pFx)
{
    if (!pFx || !pFx->pContext || !pFx->pContext->bStatePushed) return;
    // The current program is not part of the attribute stack, so it is cleared separately. With
    // nothing pushed the function has already returned, which makes a second call harmless.
    Gl().UseProgram(0);
    glPopAttrib();
    pFx->pContext->bStatePushed = false;
}

// The value is only stored and reaches the shader with the next ApplyEffectPass. An unknown name
// is ignored.
void SetEffectFloats(QGL_FX_EFFECT* pFx, const char* pszName, const float* pValues, int n)
{
    SetFloats(FindParam(pFx, pszName), pValues, n);
}

int SetEffectTexture(QGL_FX_EFFECT* pFx, const char* pszName, const char* pszFile)
{
    QglFxParameter* p = FindParam(pFx, pszName);
    if (!p) return -1;
    const size_t n = pszFile ? std::strlen(pszFile) : 0;
    // The length test comes first because n - 4 would point before the start of a shorter name.
    const bool bDds = n >= 4 && qgl::IsSameTextNoCase(pszFile + n - 4, ".dds");
    const int nTexture = bDds ? LoadDDSTexture(pFx, pszFile) : int(LoadEffectImage(pszFile ? pszFile : ""));
    BindTextureParam(pFx, p, GLuint(nTexture));
    return 0;
}

void BindEffectTexture(QGL_FX_EFFECT* pFx, const char* pszName, uint32_t nTexture)
{
    BindTextureParam(pFx, FindParam(pFx, pszName), nTexture);
}

// Takes projection and view from the scene and world from the draw parameters, then fills the
// semantic slots. The three matrices stay in pFx, where SetEffectMatrixSetup reads them.
void SetEffectMatrices(QGL_FX_EFFECT* pFx, CqglVirtualScene* pScene, const QGL_DRAW_PARAMS* d)
{
    if (!pFx || !pScene || !d) return;
    pFx->pMessageScene = pScene;
    pScene->GetProjectionMatrix(pFx->projection);
    pScene->GetModelViewMatrix(pFx->view);
    std::memcpy(pFx->world, d->world, sizeof pFx->world);
    SetFloats(pFx->semantics[QGL_FX_TIME], &d->fTime, 1);
    SetFloats(pFx->semantics[QGL_FX_FADE], &d->fFade, 1);
    SetFloats(pFx->semantics[QGL_FX_FOG_MODE], &d->fFogMode, 1);
    // The shader gets start, end and density as x, y and z of one vec3.
    const float fog[3] = {d->fFogStart, d->fFogEnd, d->fFogDensity};
    SetFloats(pFx->semantics[QGL_FX_FOG_PARAM], fog, 3);
    SetFloats(pFx->semantics[QGL_FX_FOG_COLOR], d->fogColor, 4);
    float* vw = pFx->work[0];
    float* pvw = pFx->work[1];
    // In column order the right-hand matrix acts first: a vertex goes through world, then view,
    // then projection.
    Mul(pFx->view, pFx->world, vw);
    Mul(pFx->projection, vw, pvw);
    SetGroup(pFx, QGL_FX_WORLD, pFx->world, false);
    SetGroup(pFx, QGL_FX_VIEW, pFx->view, false);
    SetGroup(pFx, QGL_FX_PROJECTION, pFx->projection, false);
    SetGroup(pFx, QGL_FX_WORLD_VIEW, vw, false);
    SetGroup(pFx, QGL_FX_WORLD_VIEW_PROJ, pvw, false);
    // Copies the table's fValue into each listed scalar, which is how edits to the table take
    // effect. It also overwrites a scalar given through SetEffectFloats, so such a call has to
    // come after this one.
    for (int i = 0; i < pFx->nParams; ++i)
        if (pFx->pParams[i].nClass == 1) SetFloats(pFx->pParams[i].hParam, &pFx->pParams[i].fValue, 1);
}

// Despite the name, the matrix goes to the WorldViewProj group and its inverses, while World is
// left alone. The texture goes to TextureRender1.
void SetEffectWorldMatrix(QGL_FX_EFFECT* pFx, uint32_t nTexture, const float* pMatrix)
{
    if (!pFx || !pMatrix) return;
    SetGroup(pFx, QGL_FX_WORLD_VIEW_PROJ, pMatrix, false);
    BindTextureParam(pFx, pFx->semantics[QGL_FX_TEXTURE_RENDER1], nTexture);
}

void SetEffectMatrixSetup(QGL_FX_EFFECT* pFx, const float* pMatrix)
{
    if (!pFx || !pMatrix) return;
    float* w = pFx->work[2];
    float* vw = pFx->work[3];
    float* pvw = pFx->work[4];
    // Uses the world, view and projection stored by SetEffectMatrices, which has to run first.
    // pMatrix is on the right, so it acts on a vertex before the world matrix does.
    Mul(pFx->world, pMatrix, w);
    Mul(pFx->view, w, vw);
    Mul(pFx->projection, vw, pvw);
    // These go over as they stand, read in row order: the shader gets the
    // transposes, as effects written for this set-up expect.
    SetGroup(pFx, QGL_FX_WORLD, w, true);
    SetGroup(pFx, QGL_FX_WORLD_VIEW, vw, true);
    SetGroup(pFx, QGL_FX_WORLD_VIEW_PROJ, pvw, true);
    // Slot and texture number run together: k = 2 puts GL texture 2 into TextureRender2, up to 16
    // into TextureRender16. TextureRender1 is not touched.
    for (int k = 2; k <= 16; ++k) BindTextureParam(pFx, pFx->semantics[QGL_FX_TEXTURE_RENDER1 + k - 1], GLuint(k));
}

void ReleaseEffect(QGL_FX_EFFECT* pFx)
{
    if (!pFx) return;
    std::free(pFx->pParams);
    pFx->pParams = nullptr;
    pFx->nParams = 0;
    if (QglFxContext* pCtx = pFx->pContext) {
        // A pass still in force is undone first: ResetEffectPass needs the context, and its
        // program should not be current when it is deleted.
        if (pCtx->bStatePushed) ResetEffectPass(pFx);
        for (CTechnique& t : pCtx->techniques)
            for (CPass& p : t.passes)
                if (p.nProgram && Gl().DeleteProgram) Gl().DeleteProgram(p.nProgram);
        delete pCtx;
    }
    pFx->pContext = pFx->pEffect = nullptr;
    // The slots point at parameters that went with the context. Once they are null, the setters
    // skip them.
    std::memset(pFx->semantics, 0, sizeof pFx->semantics);
}

int LoadDDSTexture(QGL_FX_EFFECT* pFx, const char* pszPath)
{
    // A negative result means the load failed and is passed on after the log entry. Without pFx
    // there is no scene to tell, so the failure shows only in the result.
    const int nTexture = QglLoadDdsTexture(pszPath);
    if (nTexture < 0 && pFx)
        ToScene(pFx->pMessageScene, true, Formatted("**Cannot load .dds texture:%s\n", pszPath ? pszPath : ""));
    return nTexture;
}

bool QglFxValueForTest(const QGL_FX_EFFECT*, const QglFxParameter* h, float* pOut16)
{
    if (!h || !h->bSet) return false;
    // Gives the matrix as the shader would see it, with the transpose that GL applies at upload
    // done here. pOut16 must have room for 16 floats and is untouched on false.
    if (h->bTranspose) Transpose(h->value, pOut16);
    else std::memcpy(pOut16, h->value, sizeof h->value);
    return true;
}

uint32_t QglFxSamplerTextureForTest(const QGL_FX_EFFECT* pFx, const char* pszSampler)
{
    const QglFxParameter* p = pFx && pFx->pContext ? pFx->pContext->Find(pszSampler) : nullptr;
    // 0 stands both for an unknown name and for a sampler with no texture yet.
    return p ? p->nTexture : 0;
}
