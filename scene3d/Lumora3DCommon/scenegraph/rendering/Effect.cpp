/*
 * Builds and applies the GLSL program of an effect kind along with the effect's texture frames.
 * MakeEffect has the base class make the textures, asks LoadEffectProgram for the program found by
 * file name, and ties its samplers to texture units. BeginEffect then makes the program current
 * and binds the frame on unit 0 or 1 according to the kind; EndEffect goes back to program 0.
 * m_nKind drives both steps, so SetKind or Load has to come before MakeEffect. The GL calls need a
 * current context.
 */
#include "scene3d/Lumora3DCommon/scenegraph/rendering/Effect.h"

#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Format.h"
#include "platform/ShellFiles.h"
#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/SurfacePartSupport.h"

namespace {

// Shader files are text of a few kilobytes; anything far larger is not a
// shader and is not read into memory.
constexpr uintmax_t kShaderFileLimit = 1u << 20;

std::function<void(const std::u16string&)> s_fnSearchSink;

// MakeEffect and BeginEffect both ask here, so the unit given to the sampler and the unit the
// frame is bound on stay the same.
bool TwoUnitKind(int nKind)
{
    return nKind >= 2 && nKind <= 4;
}

// The first name in sorted order of the effect folder's regular files
// that match the pattern of the kind and extension, as a path; empty when
// none does.
std::filesystem::path FindShaderFile(int nKind, const char16_t* pszExtension)
{
    // Kind 3 with the extension frag gives effect03*.frag; the number is padded to two digits.
    const std::u16string strPattern = KwFormat(u"effect%02d*.%s", nKind, pszExtension);
    if (s_fnSearchSink) s_fnSearchSink(strPattern);
    const std::filesystem::path folder = std::filesystem::path(Lumora3DModuleFolder().ToUtf8()) / "effect";
    std::vector<std::filesystem::path> matches;
    std::error_code ec;
    // A missing folder sets ec, which ends the loop before its first step and yields an empty
    // path. An entry that cannot be examined is skipped.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ecEntry;
        if (!it->is_regular_file(ecEntry)) continue;
        if (kw::ShellNameMatches(kw::Utf8ToUtf16(it->path().filename().string()), strPattern))
            matches.push_back(it->path());
    }
    if (matches.empty()) return {};
    // Directory order is not fixed, so taking the least path makes the choice repeatable:
    // effect03_a.frag wins over effect03_b.frag.
    return *std::min_element(matches.begin(), matches.end());
}

// Reads the whole file as the shader's source (no terminator needed, the
// length goes with it); false when it cannot be read whole.
bool LoadShaderSource(GLuint nShader, const std::filesystem::path& path)
{
    std::error_code ec;
    const uintmax_t nSize = std::filesystem::file_size(path, ec);
    if (ec || nSize > kShaderFileLimit) return false;
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::vector<char> text(static_cast<size_t>(nSize));
    file.read(text.data(), static_cast<std::streamsize>(nSize));
    if (static_cast<uintmax_t>(file.gcount()) != nSize) return false;
    const char* pszText = text.data();
    const GLint nLength = static_cast<GLint>(nSize);
    // GL copies the text during this call, so the buffer may go at return.
    Lm3dGl().glShaderSource(nShader, 1, &pszText, &nLength);
    return true;
}

// One stage from the kind's file: true when a file was found, read and
// compiled. The shader goes with the program.
bool AttachShaderFile(GLuint nProgram, GLenum nKind, int nEffectKind, const char16_t* pszExtension)
{
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    const GLuint nShader = gl.glCreateShader(nKind);
    const std::filesystem::path path = FindShaderFile(nEffectKind, pszExtension);
    GLint bCompiled = 0;
    if (!path.empty() && LoadShaderSource(nShader, path)) {
        gl.glCompileShader(nShader);
        WriteShaderInfoLog(nShader);
        gl.glGetShaderiv(nShader, GL_COMPILE_STATUS, &bCompiled);
        gl.glAttachShader(nProgram, nShader);
    }
    // A shader that was never attached is freed at once; an attached one lives until its program
    // is deleted.
    gl.glDeleteShader(nShader);
    return bCompiled != 0;
}

void ActiveTexture(GLenum nUnit)
{
    if (Lm3dGl().glActiveTextureARB) Lm3dGl().glActiveTextureARB(nUnit);
}

void UseProgram(GLuint n)
{
    if (Lm3dGl().glUseProgram) Lm3dGl().glUseProgram(n);
}

} // namespace

void Lm3dSetEffectSearchForTest(std::function<void(const std::u16string&)> fnSink)
{
    s_fnSearchSink = std::move(fnSink);
}

GLuint LoadEffectProgram(int nKind)
{
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    if (!gl.glCreateProgram || !Lm3dHasShaderPrograms()) return 0;
    const GLuint nProgram = gl.glCreateProgram();
    // The vertex file is not looked for when the fragment stage fails, so the search sink then
    // sees one pattern instead of two.
    if (AttachShaderFile(nProgram, GL_FRAGMENT_SHADER, nKind, u"frag") &&
        AttachShaderFile(nProgram, GL_VERTEX_SHADER, nKind, u"vert")) {
        gl.glLinkProgram(nProgram);
        GLint bLinked = 0;
        gl.glGetProgramiv(nProgram, GL_LINK_STATUS, &bLinked);
        if (bLinked) {
            gl.glUseProgram(nProgram);
            gl.glUseProgram(0);
            return nProgram;
        }
    }
    gl.glDeleteProgram(nProgram);
    return 0;
}

Effect::Effect(CGetErrorRecoder* pOwner) : CTextureChannel(pOwner)
{
}

Effect::~Effect()
{
    // The GL program is not deleted here, so ReleaseTextures has to run first, while the context
    // is current.
    LogHeldTextureNames(this, u"##ERROR##  Effect::~Effect() mEffectTexIDs not null",
                        u"##ERROR##  Effect::~Effect() mEffectTexIDs[%d]:%d");
}

int Effect::SetKind(int nKind)
{
    // BeginEffect reads the new kind at once for its unit, wrap mode and lighting, while the
    // program stays that of the old kind until the next MakeEffect.
    m_nKind = nKind;
    return 1;
}

int Effect::GetKind() const
{
    return m_nKind;
}

void Effect::SetEdgeColor(float r, float g, float b, float a)
{
    m_afColor[0] = r;
    m_afColor[1] = g;
    m_afColor[2] = b;
    m_afColor[3] = a;
}

int Effect::SetSource(const VYR3D_TEXTURE_HEADER* pInfo, void* pData, int nMode)
{
    return CTextureChannel::SetSource(pInfo, pData, nMode);
}

void Effect::SetSingleTextureMode(int bFlag)
{
    CTextureChannel::SetSingleTextureMode(bFlag);
}

int Effect::GetTangentLocation() const
{
    return m_nTangentLocation;
}

int Effect::HasKind() const
{
    return m_nKind != 0 ? 1 : 0;
}

int Effect::IsFinished() const
{
    return CTextureChannel::IsFinished();
}

void Effect::Save(CChunkCtrl* pStream) const
{
    pStream->Write(&m_nKind, sizeof m_nKind);
    CTextureChannel::Save(pStream);
    pStream->Write(m_afColor, sizeof m_afColor);
}

uint64_t Effect::Load(CChunkCtrl* pStream, uint64_t nBytesLeft)
{
    m_nKind = 0;
    uint64_t nUsed = 0;
    if (nBytesLeft >= 4) {
        int32_t nKind = 0;
        if (pStream->Read(&nKind, 4) != 4) return 0;
        m_nKind = nKind;
        nUsed = 4;
    }
    // With fewer than 4 bytes the kind stays 0 and the source record gets all there is. A whole
    // effect takes 4 + S + 16 bytes, S being the source record; given 4 + S + 10, the colour keeps
    // its value and 4 + S is returned.
    const uint64_t nSource = CTextureChannel::Load(pStream, nBytesLeft - nUsed);
    if (nSource == 0) return nUsed;
    nUsed += nSource;
    if (nBytesLeft - nUsed < sizeof m_afColor) return nUsed;
    float afColor[4];
    if (pStream->Read(afColor, sizeof afColor) != sizeof afColor) return nUsed;
    std::memcpy(m_afColor, afColor, sizeof afColor);
    return nUsed + sizeof afColor;
}

int Effect::MakeEffect(uint64_t nBytesPresent)
{
    if (m_info.nCount == 0) return 1;
    const int nResult = MakeTextures(nBytesPresent);
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    // A second make replaces the program rather than losing it.
    if (m_nProgram && gl.glDeleteProgram) gl.glDeleteProgram(m_nProgram);
    m_nProgram = LoadEffectProgram(m_nKind);
    if (!m_nProgram) return nResult;
    // glUniform1i writes to the current program, so this one must be in use first. A sampler the
    // shader lacks has location -1, which GL ignores.
    gl.glUseProgram(m_nProgram);
    gl.glUniform1i(gl.glGetUniformLocation(m_nProgram, "texture0"), 0);
    if (TwoUnitKind(m_nKind)) gl.glUniform1i(gl.glGetUniformLocation(m_nProgram, "texture1"), 1);
    if (m_nKind == 4 && gl.glGetAttribLocation) m_nTangentLocation = gl.glGetAttribLocation(m_nProgram, "tangent");
    gl.glUseProgram(0);
    return nResult;
}

int Effect::ReleaseTextures()
{
    const int nResult = CTextureChannel::ReleaseTextures();
    if (m_nProgram && Lm3dGl().glDeleteProgram) Lm3dGl().glDeleteProgram(m_nProgram);
    m_nProgram = 0;
    return nResult;
}

int Effect::FetchFrames(int bFar)
{
    return CTextureChannel::FetchFrames(bFar);
}

void Effect::BeginEffect()
{
    if (m_nKind == 0 || m_info.nCount == 0) return;
    glEnable(GL_TEXTURE_2D);
    UseProgram(m_nProgram);
    const bool bTwoUnits = TwoUnitKind(m_nKind);
    // Texture environment, texture matrix and binding are kept per unit, so the switch has to come
    // before them; otherwise the frame would take the place of the object's own texture on unit 0.
    if (bTwoUnits) ActiveTexture(GL_TEXTURE1_ARB);
    if (m_nKind == 4) glEnable(GL_LIGHTING);
    const float i = m_info.fOpacity;
    const GLfloat afEnv[4] = {i, i, i, i};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, afEnv);
    if (BindCurrentFrame()) {
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        const GLint nFilter = m_info.nNearest ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nFilter);
        // Filter and wrap belong to the bound texture, so they are set only after a successful
        // bind. Clamping makes a coordinate of 1.2 read the border texels, while repeating takes
        // it as 0.2.
        const GLint nWrap = m_nKind == 2 || m_nKind == 3 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, nWrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, nWrap);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glMatrixMode(GL_MODELVIEW);
    }
    if (bTwoUnits) ActiveTexture(GL_TEXTURE0_ARB);
}

void Effect::EndEffect()
{
    // Ends on program 0, not on the one current before BeginEffect, so a caller with its own
    // program must set it again.
    if (m_info.nCount != 0) UseProgram(0);
}

void Effect::AdvanceTime(int nDelta, int bExact)
{
    CTextureChannel::AdvanceTime(nDelta, bExact);
}

void Effect::SetTime(float fTime)
{
    CTextureChannel::SetTime(fTime);
}

int Effect::GetFileName(int n, char16_t* pszName) const
{
    return CTextureChannel::GetFileName(n, pszName);
}
