/*
 * Keeps a layer's camera, render mode and afterimage settings, saves and loads them, and makes and
 * frees the GL programs and targets the afterimage draws with. MakeMesh and the layer's drawing
 * both go through CreateBlurBuffers, which builds three programs and three texture pairs for one
 * size; DestroyMesh goes through ReleaseBlurBuffers, which undoes it. All of that needs the GL
 * context current, so the destructor frees nothing. The second layer class draws by calling one
 * function pointer shared by the whole process.
 */
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayer.h"

#include <GL/gl.h>

#include <atomic>
#include <charconv>
#include <cstring>
#include <string>

#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/GlErrorList.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/MShare.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/RenderStacks.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureFit.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"

namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Used by MakeMesh when its context gives no positive size; the first blurred draw at another size
// makes the buffers again.
constexpr int32_t kDefaultBlurWidth = 1920;
constexpr int32_t kDefaultBlurHeight = 1080;

// Atomic because one pointer serves all layers and may be set while another thread draws. Null
// means no drawer is installed.
std::atomic<Lm3dQglLayerDrawer> s_pfnQglDrawer {nullptr};

// Every pass of the afterimage draws a screen quad with three textures;
// their coordinates go through the texture matrices so a pass can flip or
// scale them.
constexpr const char* kThreeTextureVertex = R"(#version 120
void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    gl_TexCoord[1] = gl_TextureMatrix[1] * gl_MultiTexCoord1;
    gl_TexCoord[2] = gl_TextureMatrix[2] * gl_MultiTexCoord2;
    gl_FrontColor = gl_Color;
}
)";

// texture0 the present picture, texture1 the one before, texture2 the
// trail so far: a pixel that changed starts its trail at full strength,
// and every frame takes one step off it.
constexpr const char* kTrailFragment = R"(#version 120
uniform sampler2D texture0;
uniform sampler2D texture1;
uniform sampler2D texture2;
void main()
{
    vec4 c0 = texture2DProj(texture0, gl_TexCoord[0]);
    vec4 c1 = texture2DProj(texture1, gl_TexCoord[1]);
    vec4 c2 = texture2DProj(texture2, gl_TexCoord[2]);
    if (any(notEqual(c0, c1))) c2.a = 1.0;
    float a = max(c2.a - %f, 0.0);
    gl_FragColor = vec4(1.0, 1.0, 1.0, a);
}
)";

// texture0 the present picture, texture1 the trail mask, texture2 the
// output before: where the trail runs the output keeps (1 - mix) of itself.
constexpr const char* kMixFragment = R"(#version 120
uniform sampler2D texture0;
uniform sampler2D texture1;
uniform sampler2D texture2;
void main()
{
    vec4 c0 = texture2DProj(texture0, gl_TexCoord[0]);
    vec4 c1 = texture2DProj(texture1, gl_TexCoord[1]);
    vec4 c2 = texture2DProj(texture2, gl_TexCoord[2]);
    if (c1.a == 0.0)
        gl_FragColor = c0;
    else
        gl_FragColor = c2 * (1.0 - %f) + c0 * %f;
}
)";

// The blended output is premultiplied; the screen pass blends it again
// with the standard blend, so the colour is divided back.
constexpr const char* kOutputFragment = R"(#version 120
uniform sampler2D texture0;
uniform sampler2D texture1;
uniform sampler2D texture2;
void main()
{
    vec4 c = texture2DProj(texture0, gl_TexCoord[0]);
    if (c.a > 0.0) c.rgb = min(c.rgb / c.a, vec3(1.0));
    gl_FragColor = c;
}
)";

// printf's "%f" in the C locale whatever the process locale is: the
// shader compiler reads only a point.
std::string FixedText(float f)
{
    // Large enough for any float: the biggest has 39 digits before the point, and with a sign, the
    // point and six decimals that makes 47 characters, so the result of to_chars needs no error
    // check.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof(buf), static_cast<double>(f), std::chars_format::fixed, 6);
    return std::string(buf, r.ptr);
}

// The source with each "%f" replaced by the value; within 4096 bytes as
// the formatting buffer holds (longer text is cut there).
std::string FormatSource(const char* pszSource, float f)
{
    // A value of 0.1 turns "c2.a - %f" into "c2.a - 0.100000". A '%' not followed by 'f' is copied
    // as it stands, and the extra ++p steps over the 'f'.
    std::string out;
    const std::string value = FixedText(f);
    for (const char* p = pszSource; *p; ++p) {
        if (p[0] == '%' && p[1] == 'f') {
            out += value;
            ++p;
        } else {
            out += *p;
        }
    }
    if (out.size() > 4095) out.resize(4095);
    return out;
}

// Returns a shader name the caller must delete, or 0 when creation or compilation fails; a shader
// that did not compile is deleted here. GL copies the source text, so the string need not outlive
// the call.
GLuint CompileShader(GLenum kind, const std::string& source)
{
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    const GLuint n = gl.glCreateShader(kind);
    if (!n) return 0;
    const GLchar* p = source.c_str();
    gl.glShaderSource(n, 1, &p, nullptr);
    gl.glCompileShader(n);
    GLint nOk = 0;
    gl.glGetShaderiv(n, GL_COMPILE_STATUS, &nOk);
    if (!nOk) {
        gl.glDeleteShader(n);
        return 0;
    }
    return n;
}

// A program of the three-texture vertex shader and the fragment source,
// its samplers on units 0 to 2; 0 on any failure or without programs.
GLuint BuildThreeTextureProgram(const std::string& fragment)
{
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    // All entry points are checked before the first is called, so a context without shader
    // programs gets 0 here and CompileShader can use its pointers unchecked.
    if (!gl.glCreateProgram || !gl.glCreateShader || !gl.glShaderSource || !gl.glCompileShader || !gl.glGetShaderiv
        || !gl.glAttachShader || !gl.glLinkProgram || !gl.glGetProgramiv || !gl.glDeleteShader
        || !gl.glDeleteProgram || !gl.glUseProgram || !gl.glGetUniformLocation || !gl.glUniform1i)
        return 0;
    const GLuint nVertex = CompileShader(GL_VERTEX_SHADER, kThreeTextureVertex);
    // A failed vertex shader skips the fragment shader and the program, and the 0 runs through to
    // the return below.
    const GLuint nFragment = nVertex ? CompileShader(GL_FRAGMENT_SHADER, fragment) : 0;
    GLuint nProgram = nFragment ? gl.glCreateProgram() : 0;
    if (nProgram) {
        gl.glAttachShader(nProgram, nVertex);
        gl.glAttachShader(nProgram, nFragment);
        gl.glLinkProgram(nProgram);
        GLint nOk = 0;
        gl.glGetProgramiv(nProgram, GL_LINK_STATUS, &nOk);
        if (!nOk) {
            gl.glDeleteProgram(nProgram);
            nProgram = 0;
        }
    }
    // The shaders are no longer needed by name once the link is done: GL keeps an attached shader
    // alive until its program goes, so deleting the program later frees all three.
    if (nVertex) gl.glDeleteShader(nVertex);
    if (nFragment) gl.glDeleteShader(nFragment);
    if (!nProgram) return 0;
    // glUniform1i writes to the program in use, so the program has to be bound while its samplers
    // are set.
    gl.glUseProgram(nProgram);
    static const char* const s_samplers[3] = {"texture0", "texture1", "texture2"};
    for (int i = 0; i < 3; ++i) {
        const GLint nLocation = gl.glGetUniformLocation(nProgram, s_samplers[i]);
        // A sampler the linker dropped has location -1. The output fragment reads only texture0,
        // so its texture1 and texture2 are normally skipped here.
        if (nLocation >= 0) gl.glUniform1i(nLocation, i);
    }
    // Leaves no program in use rather than the one bound before the call.
    gl.glUseProgram(0);
    return nProgram;
}


// Fills an empty set: names already in it would be overwritten and lost, so the caller checks
// anTextures[0] first. The texture contents start undefined, since no pixels are passed.
void MakeBlurSet(LM3D_BLUR_SET& set, int32_t w, int32_t h)
{
    glGenTextures(2, set.anTextures);
    for (GLuint nTexture : set.anTextures) {
        glBindTexture(GL_TEXTURE_2D, nTexture);
        TexImage2DFit(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Repeat wrap is required: the screen quad samples from 0 down to -1, and clamping would
        // smear a single row over the picture.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    set.nIndex = 0;
    // Without framebuffer objects the set has its textures only, and nDepth and nFramebuffer stay
    // 0.
    if (!Lm3dHasFramebuffers()) return;
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    const GLuint nPrevious = Lm3dBoundFramebuffer();
    gl.glGenRenderbuffersEXT(1, &set.nDepth);
    gl.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, set.nDepth);
    gl.glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, w, h);
    gl.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    gl.glGenFramebuffersEXT(1, &set.nFramebuffer);
    gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, set.nFramebuffer);
    // Only the first texture is attached and cleared here. BeginTarget attaches the current one of
    // the pair before each pass, and priming clears or draws both.
    gl.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, set.anTextures[0], 0);
    gl.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, set.nDepth);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Binds back the caller's framebuffer, so making buffers in the middle of a frame does not
    // redirect its drawing.
    gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, nPrevious);
}

// Leaves the set with zero names and index 0, ready for MakeBlurSet; nProgram is not touched and
// must be deleted by the caller. Calling it on an empty set is harmless, as GL ignores texture
// name 0.
void ReleaseBlurSet(LM3D_BLUR_SET& set)
{
    set.nIndex = 0;
    if (Lm3dHasFramebuffers()) {
        const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
        if (set.nFramebuffer) {
            // The caller's framebuffer is bound back (when it was this one, the
            // delete leaves 0 bound).
            const GLuint nPrevious = Lm3dBoundFramebuffer();
            gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, set.nFramebuffer);
            // Both attachments are taken off before the framebuffer is deleted, so the textures
            // and the depth buffer are no longer held by it when their own deletes follow.
            gl.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, 0, 0);
            gl.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);
            gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, nPrevious);
            gl.glDeleteFramebuffersEXT(1, &set.nFramebuffer);
        }
        if (set.nDepth) gl.glDeleteRenderbuffersEXT(1, &set.nDepth);
    }
    set.nFramebuffer = 0;
    set.nDepth = 0;
    glDeleteTextures(2, set.anTextures);
    set.anTextures[0] = set.anTextures[1] = 0;
}

} // namespace

float Lm3dDefaultCameraZDistance() { return 100.0f / kLm3dUnit; }

void SetQglLayerDrawer(Lm3dQglLayerDrawer pfnDrawer) { s_pfnQglDrawer.store(pfnDrawer); }

CVyr3DLayer::CVyr3DLayer(int32_t nID) : CVyr3DGroup(nID), m_fCameraZDistance(Lm3dDefaultCameraZDistance())
{
    SetTypeName(u"Object_Plain_Group_Layer");
    SetName(u"レイヤーオブジェクト");
    // Identity until SetProjectionMatrix is called, so the matrix can be read from the start.
    std::memcpy(m_projection, kIdentity, sizeof(m_projection));
}

CVyr3DLayer::~CVyr3DLayer()
{
    // GL names are released by DestroyMesh with the context current; here
    // there may be no context, so they are only reported.
    if (m_blurCtrl.a.anTextures[0] || m_blurCtrl.a.anTextures[1]) {
        Lm3dDbgLog().Printf(u"##ERROR##  CVyr3DLayer::~CVyr3DLayer() mBlurCtrl.texA[0]:%d",
                            static_cast<int>(m_blurCtrl.a.anTextures[0]));
        Lm3dDbgLog().Printf(u"##ERROR##  CVyr3DLayer::~CVyr3DLayer() mBlurCtrl.texA[1]:%d",
                            static_cast<int>(m_blurCtrl.a.anTextures[1]));
    }
}

// ---- own data ----

int CVyr3DLayer::WriteOwnData(CChunkCtrl* pStream)
{
    // The base class writes first and the fields follow in the order ReadOwnData takes them, 68
    // bytes in all: 32 for the single fields and 36 for m_blur. Changing the order or a size
    // breaks stored scenes. The projection matrix and the focal guide flag are not stored.
    CVyr3DGroup::WriteOwnData(pStream);
    const uint64_t nBlock = BeginOwnData(pStream);
    pStream->Write(&m_nGroupNo, 4);
    pStream->Write(m_persCenter, 8);
    pStream->Write(&m_fCameraZDistance, 4);
    pStream->Write(&m_bOrthographic, 4);
    pStream->Write(&m_fStereoFocalLength, 4);
    pStream->Write(&m_nRenderMode, 4);
    pStream->Write(&m_bSeparateRender, 4);
    pStream->Write(&m_blur, sizeof(m_blur));
    EndOwnData(pStream, nBlock);
    return 1;
}

int CVyr3DLayer::ReadOwnData(CChunkCtrl* pStream, uint64_t& nRemaining, int nVersion)
{
    // Reset before anything is read, so a record without these fields ends up with group 0 and the
    // afterimage off instead of the values held before the load.
    m_nGroupNo = 0;
    m_blur = LM3D_BLUR_INFO {};
    // Buffers already made keep their names so that DestroyMesh can still
    // release them.
    if (!m_blurCtrl.bCreated) m_blurCtrl = LM3D_BLUR_CTRL {};
    if (!CVyr3DGroup::ReadOwnData(pStream, nRemaining, nVersion)) return 0;
    COwnDataBlock block(pStream, nRemaining, nVersion);
    bool bOk = !block.Failed();
    // Each field is read while the block still holds it; a record of an
    // older version ends after the camera distance.
    const auto field = [&](void* p, uint32_t n) {
        // A field the block is too short for is skipped without an error, while a failed read
        // stops all the later ones. With 32 bytes of fields in a version 4 block, everything but
        // m_blur is read and m_blur keeps its defaults.
        if (bOk && block.Left() >= n) bOk = block.Read(p, n);
    };
    field(&m_nGroupNo, 4);
    field(m_persCenter, 8);
    field(&m_fCameraZDistance, 4);
    if (nVersion >= 4) {
        field(&m_bOrthographic, 4);
        field(&m_fStereoFocalLength, 4);
        field(&m_nRenderMode, 4);
        field(&m_bSeparateRender, 4);
        field(&m_blur, sizeof(m_blur));
    }
    if (block.Failed()) bOk = false;
    // Called after a failed read as well, so the block is closed and nRemaining handed over on
    // both paths.
    block.Finish(nRemaining);
    return bOk ? 1 : 0;
}

void CVyr3DLayer::DumpOwnInfo(CString& strOut, const CString& strIndent)
{
    CVyr3DGroup::DumpOwnInfo(strOut, strIndent);
    strOut.AppendFormat(u"%sBlur:%d\n", strIndent.GetString(), m_blur.nMode);
}

// ---- GL resources ----

int CVyr3DLayer::MakeMesh(HDC hDC, int nMode, MakeMeshContext* pContext)
{
    RecordGlError();
    // With the afterimage off no buffers are made here; if it is switched on later, DrawLayer
    // makes them at its first blurred frame.
    if (m_blur.nMode != 0) {
        int32_t w = kDefaultBlurWidth, h = kDefaultBlurHeight;
        if (pContext && pContext->nWidth > 0 && pContext->nHeight > 0) {
            w = pContext->nWidth;
            h = pContext->nHeight;
        }
        CreateBlurBuffers(w, h);
    }
    RecordGlError();
    return CVyr3DGroup::MakeMesh(hDC, nMode, pContext);
}

int CVyr3DLayer::DestroyMesh()
{
    Lm3dTraceBoard().Printf(u"start CVyr3DLayer::DestroyMesh Name:%s, ID:%d", GetName(), GetID());
    RecordGlError();
    ReleaseBlurBuffers();
    RecordGlError();
    return CVyr3DGroup::DestroyMesh();
}

void* CVyr3DLayer::GetLayerSetting()
{
    // The flag's value is carried in the pointer itself: 1 comes back as address 1. Callers may
    // test it but must not dereference it.
    return reinterpret_cast<void*>(static_cast<intptr_t>(m_bOrthographic));
}

// Called on every blurred frame, so the usual case is the early return for buffers that exist at
// the same size. The context must be current.
void CVyr3DLayer::CreateBlurBuffers(int32_t nWidth, int32_t nHeight)
{
    if (nWidth <= 0 || nHeight <= 0) return;
    if (nWidth != m_blurCtrl.nWidth || nHeight != m_blurCtrl.nHeight) ReleaseBlurBuffers();
    if (m_blurCtrl.bCreated) return;
    // Set before the programs are built, so a program that fails to compile stays 0 and is not
    // tried again each frame. Only a release followed by a new call retries it.
    m_blurCtrl.bCreated = 1;
    m_blurCtrl.nWidth = nWidth;
    m_blurCtrl.nHeight = nHeight;
    // The share of the trail's alpha taken off per frame: nLength 10 gives 0.1, so a changed pixel
    // fades out in about ten frames. Length 0 gives a step of 0, and a trail once started does not
    // fade.
    const float fStep = m_blur.nLength != 0 ? 1.0f / static_cast<float>(m_blur.nLength) : 0.0f;
    // Each set keeps the program that reads it, not the one that fills it: a's program draws into
    // b, b's into c, and c's onto the caller's target.
    if (!m_blurCtrl.a.nProgram) m_blurCtrl.a.nProgram = BuildThreeTextureProgram(FormatSource(kTrailFragment, fStep));
    if (!m_blurCtrl.b.nProgram) m_blurCtrl.b.nProgram = BuildThreeTextureProgram(FormatSource(kMixFragment, m_blur.fMix));
    if (!m_blurCtrl.c.nProgram) m_blurCtrl.c.nProgram = BuildThreeTextureProgram(kOutputFragment);
    for (LM3D_BLUR_SET* pSet : {&m_blurCtrl.a, &m_blurCtrl.b, &m_blurCtrl.c})
        if (!pSet->anTextures[0]) MakeBlurSet(*pSet, nWidth, nHeight);
}

void CVyr3DLayer::ReleaseBlurBuffers()
{
    if (!m_blurCtrl.bCreated) return;
    // New buffers hold no history, so the next blurred draw has to prime them again.
    m_blurCtrl.bPrimed = 0;
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    // A program in use is only marked for deletion by GL, so none may be bound when the deletes
    // below run.
    if (gl.glUseProgram) gl.glUseProgram(0);
    for (LM3D_BLUR_SET* pSet : {&m_blurCtrl.a, &m_blurCtrl.b, &m_blurCtrl.c}) {
        if (pSet->nProgram && gl.glDeleteProgram) gl.glDeleteProgram(pSet->nProgram);
        pSet->nProgram = 0;
    }
    for (LM3D_BLUR_SET* pSet : {&m_blurCtrl.a, &m_blurCtrl.b, &m_blurCtrl.c}) ReleaseBlurSet(*pSet);
    // Back to 0 x 0, which no valid request matches; with bCreated cleared, the next
    // CreateBlurBuffers builds everything anew.
    m_blurCtrl.nWidth = 0;
    m_blurCtrl.nHeight = 0;
    m_blurCtrl.bCreated = 0;
}

// ---- accessors ----

void CVyr3DLayer::SetBlur(int32_t nMode, float fMix, int32_t nLength)
{
    // The mode is read on every draw, so switching it on or off takes effect at the next one, but
    // fMix and nLength are compiled into the programs. Turning the mode off does not free the
    // buffers.
    m_blur.nMode = nMode;
    m_blur.fMix = fMix;
    m_blur.nLength = nLength;
}

void CVyr3DLayer::SetGroupNo(int32_t n) { m_nGroupNo = n; }
int32_t CVyr3DLayer::GetGroupNo() { return m_nGroupNo; }

void CVyr3DLayer::SetPersCenter(float x, float y)
{
    m_persCenter[0] = x;
    m_persCenter[1] = y;
}

void CVyr3DLayer::GetPersCenter(float* pOut2)
{
    pOut2[0] = m_persCenter[0];
    pOut2[1] = m_persCenter[1];
}

void CVyr3DLayer::SetCameraZDistance(float f) { m_fCameraZDistance = f; }
float CVyr3DLayer::GetCameraZDistance() { return m_fCameraZDistance; }
// Copies 16 floats, so p16 must not be null and need not live on after the call.
void CVyr3DLayer::SetProjectionMatrix(const float* p16) { std::memcpy(m_projection, p16, sizeof(m_projection)); }
// Points into the layer: valid while the layer lives, and its contents change with the next
// SetProjectionMatrix.
const float* CVyr3DLayer::GetProjectionMatrixPtr() { return m_projection; }
void CVyr3DLayer::GetProjectionMatrix(float* pOut16) { std::memcpy(pOut16, m_projection, sizeof(m_projection)); }
void CVyr3DLayer::SetOrthographic(int32_t b) { m_bOrthographic = b; }
int32_t CVyr3DLayer::GetOrthographic() { return m_bOrthographic; }
void CVyr3DLayer::SetStereoFocalLength(float f) { m_fStereoFocalLength = f; }
float CVyr3DLayer::GetStereoFocalLength() { return m_fStereoFocalLength; }
// Session state only: it is neither saved nor loaded.
void CVyr3DLayer::SetFocalGuide(int32_t b) { m_bFocalGuide = b; }
int32_t CVyr3DLayer::GetFocalGuide() { return m_bFocalGuide; }
// Stored unchecked. DrawContents knows modes 0 to 3 and draws no objects for any other value.
void CVyr3DLayer::SetRenderMode(int32_t n) { m_nRenderMode = n; }
int32_t CVyr3DLayer::GetRenderMode() { return m_nRenderMode; }
void CVyr3DLayer::SetSeparateRender(int32_t b) { m_bSeparateRender = b; }
int32_t CVyr3DLayer::GetSeparateRender() { return m_bSeparateRender; }

// ---- the rendering controller's layer ----

CVyr3DQglLayer::CVyr3DQglLayer(int32_t nID) : CVyr3DLayer(nID)
{
    // Replaces the names the base constructor has just set.
    SetTypeName(u"Object_Plain_Group_Layer_QGL");
    SetName(u"QGLレイヤーオブジェクト");
}

CVyr3DQglLayer::~CVyr3DQglLayer() = default;

int32_t CVyr3DQglLayer::DrawLayer(int, DrawContext*, void*)
{
    // Loaded once into a local, so the null check and the call see the same pointer even if the
    // drawer is changed meanwhile.
    const Lm3dQglLayerDrawer pfnDrawer = s_pfnQglDrawer.load();
    // Without a drawer this still returns 1 and leaves the GL state untouched.
    if (!pfnDrawer) return 1;
    // Both matrices are replaced, not pushed, so the caller's projection and modelview are gone
    // afterwards. GL_LIGHTING also stays off; only GL_LIGHT7 is switched back on.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT7);
    // Null when the search gives nothing that is a CVyr3DScene; it is passed on as it is, so a
    // drawer has to accept null.
    auto* pRoot = dynamic_cast<CVyr3DScene*>(FindAncestorByType(u"Object_Plain_Scene", 0));
    pfnDrawer(pRoot);
    glEnable(GL_LIGHT7);
    return 1;
}
