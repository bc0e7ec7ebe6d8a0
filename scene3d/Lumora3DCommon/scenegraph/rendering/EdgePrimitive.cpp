/*
 * Draws an edge in a plain colour or with the current frame of a texture laid over the whole
 * output frame. MakeTextures makes the textures through CTextureChannel and then builds the GLSL
 * program; BeginEdge pushes that program, binds the frame and sets the texture state, and EndEdge
 * pops it again. ReleaseTextures gives up both. The GL calls need a current context, and BeginEdge
 * and EndEdge must come in pairs with the same frame count, since both decide by it whether the
 * program stack is touched.
 */
#include "scene3d/Lumora3DCommon/scenegraph/rendering/EdgePrimitive.h"

#include <GL/glext.h>

#include <cstring>

#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/SurfacePartSupport.h"

namespace {

// Clip position over w is the place on the output frame, -1..1 each way;
// x / 2 - 0.5 and -y / 2 - 0.5 turn that into one texture period with its
// top row at the top of the frame.
constexpr char s_szEdgeVertex[] =
    "void main(void)\n"
    "{\n"
    "\tgl_Position = ftransform();\n"
    "\tvec4 p = gl_Position / gl_Position.w;\n"
    "\tgl_TexCoord[0] = gl_TextureMatrix[0] * vec4(p.x / 2.0 - 0.5, -p.y / 2.0 - 0.5, 0.0, 1.0);\n"
    "\tgl_FrontColor = gl_Color;\n"
    "}\n";

// The coordinate arrives with 1 as its last part while the texture matrix is identity, so the
// projective lookup divides by 1 and acts as a plain one.
constexpr char s_szEdgeFragment[] =
    "uniform sampler2D texture0;\n"
    "void main(void)\n"
    "{\n"
    "\tgl_FragColor = texture2DProj(texture0, gl_TexCoord[0]);\n"
    "}\n";

// Compiles one stage into the program: true when it compiled.
bool AttachStage(GLuint nProgram, GLenum nKind, const char* pszSource, GLint nLength)
{
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    const GLuint nShader = gl.glCreateShader(nKind);
    gl.glShaderSource(nShader, 1, &pszSource, &nLength);
    gl.glCompileShader(nShader);
    WriteShaderInfoLog(nShader);
    GLint bCompiled = 0;
    gl.glGetShaderiv(nShader, GL_COMPILE_STATUS, &bCompiled);
    // Attached even when compiling failed; the caller then skips the link and deletes the program.
    // Deleting the shader here only marks it, and GL frees it once the program that holds it is
    // gone.
    gl.glAttachShader(nProgram, nShader);
    gl.glDeleteShader(nShader);
    return bCompiled != 0;
}

} // namespace

EdgePrimitive::EdgePrimitive(CGetErrorRecoder* pOwner) : CTextureChannel(pOwner)
{
}

EdgePrimitive::~EdgePrimitive()
{
    LogHeldTextureNames(this, u"##ERROR##  EdgePrimitive::~EdgePrimitive() mEdgeTexIDs not null",
                        u"##ERROR##  EdgePrimitive::~EdgePrimitive() mEdgeTexIDs[%d]:%d");
}

void EdgePrimitive::SetEdgeColor(float r, float g, float b, float a)
{
    m_afEdgeColor[0] = r;
    m_afEdgeColor[1] = g;
    m_afEdgeColor[2] = b;
    m_afEdgeColor[3] = a;
}

int EdgePrimitive::SetSource(const VYR3D_TEXTURE_HEADER* pInfo, void* pData, int nMode)
{
    return CTextureChannel::SetSource(pInfo, pData, nMode);
}

void EdgePrimitive::SetSingleTextureMode(int bFlag)
{
    CTextureChannel::SetSingleTextureMode(bFlag);
}

int EdgePrimitive::IsFinished() const
{
    return CTextureChannel::IsFinished();
}

void EdgePrimitive::Save(CChunkCtrl* pStream) const
{
    CTextureChannel::Save(pStream);
    pStream->Write(m_afEdgeColor, sizeof m_afEdgeColor);
}

uint64_t EdgePrimitive::Load(CChunkCtrl* pStream, uint64_t nBytesLeft)
{
    const uint64_t nUsed = CTextureChannel::Load(pStream, nBytesLeft);
    // nUsed must not exceed nBytesLeft, or the unsigned difference wraps. With 12 bytes left after
    // the source record the colour is not read, and the count returned covers the source record
    // alone.
    if (nUsed == 0 || nBytesLeft - nUsed < sizeof m_afEdgeColor) return nUsed;
    // Read into a local first, so that a short read leaves the old colour whole.
    float afColor[4];
    if (pStream->Read(afColor, sizeof afColor) != sizeof afColor) return nUsed;
    std::memcpy(m_afEdgeColor, afColor, sizeof afColor);
    return nUsed + sizeof afColor;
}

int EdgePrimitive::MakeTextures(uint64_t nBytesPresent)
{
    const int nResult = CTextureChannel::MakeTextures(nBytesPresent);
    BuildEdgeProgram();
    return nResult;
}

void EdgePrimitive::BuildEdgeProgram()
{
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    if (!gl.glCreateProgram || !Lm3dHasShaderPrograms()) return;
    // A second make replaces the program rather than losing it.
    if (m_nEdgeProgram) gl.glDeleteProgram(m_nEdgeProgram);
    m_nEdgeProgram = 0;
    const GLuint nProgram = gl.glCreateProgram();
    // Both stages are built before either result is tested, so WriteShaderInfoLog runs for each
    // even when the first one fails. The lengths leave out the closing zero.
    const bool bFragment =
        AttachStage(nProgram, GL_FRAGMENT_SHADER, s_szEdgeFragment, static_cast<GLint>(sizeof s_szEdgeFragment - 1));
    const bool bVertex = AttachStage(nProgram, GL_VERTEX_SHADER, s_szEdgeVertex,
                                     static_cast<GLint>(std::strlen(s_szEdgeVertex)));
    GLint bLinked = 0;
    if (bFragment && bVertex) {
        gl.glLinkProgram(nProgram);
        gl.glGetProgramiv(nProgram, GL_LINK_STATUS, &bLinked);
    }
    if (!bLinked) {
        gl.glDeleteProgram(nProgram);
        return;
    }
    gl.glUseProgram(nProgram);
    gl.glUseProgram(0);
    m_nEdgeProgram = nProgram;
}

int EdgePrimitive::ReleaseTextures()
{
    const int nResult = CTextureChannel::ReleaseTextures();
    if (m_nEdgeProgram && Lm3dGl().glDeleteProgram) Lm3dGl().glDeleteProgram(m_nEdgeProgram);
    // Zero makes a second release skip the delete, and BeginEdge then pushes program 0.
    m_nEdgeProgram = 0;
    return nResult;
}

int EdgePrimitive::FetchFrames(int bFar)
{
    return CTextureChannel::FetchFrames(bFar);
}

void EdgePrimitive::BeginEdge(ProgramStack* pStack)
{
    glColor4fv(m_afEdgeColor);
    // The colour is set above this test, so an edge without frames is drawn in its colour alone.
    if (m_info.nCount < 1) return;
    pStack->Push(m_nEdgeProgram);
    const float i = m_info.fOpacity;
    const GLfloat afEnv[4] = {i, i, i, i};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, afEnv);
    glEnable(GL_TEXTURE_2D);
    // The program has been pushed by now, and EndEdge pops on nCount alone, so leaving here keeps
    // the stack balanced.
    if (!BindCurrentFrame()) return;
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void EdgePrimitive::EndEdge(ProgramStack* pStack)
{
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (m_info.nCount > 0) pStack->Pop();
}

void EdgePrimitive::AdvanceTime(int nDelta, int bExact)
{
    CTextureChannel::AdvanceTime(nDelta, bExact);
}

void EdgePrimitive::SetTime(float fTime)
{
    CTextureChannel::SetTime(fTime);
}

void EdgePrimitive::SetEdgeValues(const uint8_t abFirst[16], const uint8_t abSecond[16])
{
    std::memcpy(m_abEdgeValues[0], abFirst, 16);
    std::memcpy(m_abEdgeValues[1], abSecond, 16);
}

int EdgePrimitive::GetFileName(int n, char16_t* pszName) const
{
    return CTextureChannel::GetFileName(n, pszName);
}
