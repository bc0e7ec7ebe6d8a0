// The display tree in motion: animation sampled into frames, the model's
// camera and lights, drawing the items, geometry for picking, boxes, and
// freeing the GL lists.

#include "scene3d/Lumora3DCommon/import/FBXNode.h"

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "scene3d/Lumora3DCommon/import/FBXData.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/PointTransform.h"

namespace {

// Plays a tree of model nodes through poses computed ahead of time. MakeFrames samples a 16-float
// matrix per frame for each node; SetFrame copies the one for a given time into m_nodeMatrix and
// keeps the current GL model-view in m_viewMatrix, and the drawing, light and box code works from
// those two. The order is therefore MakeFrames, then the view (SetCamera can set it), then
// SetFrame, then SetLight, Draw or the box calls. Node matrices are not chained from parent to
// child here, so each must place its node by itself. Times passed in are frame numbers.
std::atomic<void (*)(const CFBXNode*)> s_pfnDrawHook {nullptr};
constexpr size_t kModelFrameBudget = size_t(256) << 20;
std::atomic<size_t> s_cbFrameBudget {0};

// Turns a time in frames into an index within 0 to nCount - 1, dropping the fraction: with 120
// frames, 59.9 gives 59 and 500 gives 119. The upper bound is tested before the cast because
// converting a float too large for int is undefined.
int FrameOf(float fTime, int nCount)
{
    if (nCount <= 0 || !(fTime > 0.0f)) return 0;   // NaN too
    if (fTime >= static_cast<float>(nCount - 1)) return nCount - 1;
    return static_cast<int>(fTime);
}

// A zero vector stays zero instead of being divided by its length, so callers can get back a
// vector that is not of unit length.
void Normalise(float v[3])
{
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l > 0.0f)
        for (int k = 0; k < 3; ++k) v[k] /= l;
}

void Cross(const float a[3], const float b[3], float out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// A direction through the rotation of a GL-order matrix (its columns made
// unit length, so that scale does not stretch it).
void Rotate(const float m[16], const float v[3], float out[3])
{
    float axes[3][3];
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) axes[c][r] = m[4 * c + r];
        Normalise(axes[c]);
    }
    for (int r = 0; r < 3; ++r) out[r] = axes[0][r] * v[0] + axes[1][r] * v[1] + axes[2][r] * v[2];
}

void Widen(float minimum[3], float maximum[3], const float p[3])
{
    for (int k = 0; k < 3; ++k) {
        minimum[k] = std::min(minimum[k], p[k]);
        maximum[k] = std::max(maximum[k], p[k]);
    }
}

// Computes out = a * b in GL's column order, so b acts on a point first. The result is written
// while a and b are still being read; out must be a separate array.
void Multiply(const float a[16], const float b[16], float out[16])
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += a[4 * k + r] * b[4 * c + k];
            out[4 * c + r] = s;
        }
}

} // namespace

void Lm3dSetModelDrawHookForTest(void (*pfnHook)(const CFBXNode*)) { s_pfnDrawHook = pfnHook; }

// An override of 0 means none is set, so passing 0 to the setter brings back the default of 256 <<
// 20 = 268435456 bytes.
size_t Lm3dModelFrameBudget()
{
    const size_t cb = s_cbFrameBudget;
    return cb ? cb : kModelFrameBudget;
}

void Lm3dSetModelFrameBudgetForTest(size_t cbBudget) { s_cbFrameBudget = cbBudget; }

// Keeps the order of the elements and does not transpose: m[3][0] lands in out[12], where GL looks
// for the x translation.
void MatrixToFloats(const double m[4][4], float out[16])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[4 * r + c] = static_cast<float>(m[r][c]);
}

// Only widens span, so the caller must fill in starting values first. The walk ends at the first
// node that yields false, and span may by then already hold the times of nodes visited earlier;
// use it only when the result is true.
bool CFBXNode::GetAnimationSpan(const CLm3dModelScene& scene, double span[2]) const
{
    bool bResult = false;
    double dStart = 0.0, dStop = 0.0;
    if (m_nSceneNode >= 0 && scene.GetNodeAnimationSpan(m_nSceneNode, &dStart, &dStop)) {
        bResult = true;
        span[0] = std::min(span[0], dStart);
        span[1] = std::max(span[1], dStop);
    }
    // Assimp's root is the scene's container, which no animation moves:
    // it does not stop the walk of the nodes below it.
    if (!m_pParent) bResult = true;
    for (const auto& pChild : m_children) {
        if (!bResult) break;
        bResult = pChild->GetAnimationSpan(scene, span);
    }
    return bResult;
}

void CFBXNode::MakeFrames(const CLm3dModelScene& scene, int nCount)
{
    m_frames.clear();
    m_lightFrames.clear();
    nCount = std::max(nCount, 1);
    m_frames.resize(size_t(nCount) * 16);
    // Frame i is sampled at i / 60.0, so frame 90 is taken at 1.5. A node without a scene node, or
    // whose sampling fails, repeats its present m_nodeMatrix in that frame, which keeps every slot
    // filled.
    for (int i = 0; i < nCount; ++i)
        if (m_nSceneNode < 0 || !scene.GetNodeMatrixAt(m_nSceneNode, i / 60.0, true, &m_frames[size_t(i) * 16]))
            std::memcpy(&m_frames[size_t(i) * 16], m_nodeMatrix, sizeof m_nodeMatrix);
    MakeLightFrames(nCount);
    m_nFrameCount = nCount;
    for (auto& pChild : m_children) pChild->MakeFrames(scene, nCount);
}

void CFBXNode::MakeLightFrames(int nCount)
{
    if (m_nKind != kKindLight || !m_bHasLight) return;
    m_nLightType = m_light.nLightType;
    m_lightFrames.resize(size_t(std::max(nCount, 1)) * 6);
    const bool bSpot = m_nLightType == 2;
    // Six floats per frame: the colour in 0 to 2, a constant 1, then the inner and outer angles,
    // which stay 0 unless the light is a spot. All frames get the same values, and SetLight relies
    // on this stride.
    for (size_t i = 0; i < m_lightFrames.size(); i += 6) {
        float* f = &m_lightFrames[i];
        f[0] = m_light.colour[0];
        f[1] = m_light.colour[1];
        f[2] = m_light.colour[2];
        f[3] = 1.0f;
        f[4] = bSpot ? m_light.fInnerAngle : 0.0f;
        f[5] = bSpot ? m_light.fOuterAngle : 0.0f;
    }
}

void CFBXNode::SetFrame(float fTime)
{
    // Every node captures the one model-view matrix current now. It is read
    // once rather than pushed per level: a tree deeper than GL's matrix
    // stack would otherwise pop the caller's own matrices.
    float view[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, view);
    SetFrameInView(fTime, view);
}

// Without sampled frames the node keeps the matrix it has, but the view is still stored. Children
// receive the same view array, not one multiplied by this node's matrix.
void CFBXNode::SetFrameInView(float fTime, const float view[16])
{
    if (m_nFrameCount > 0 && m_frames.size() >= size_t(m_nFrameCount) * 16)
        std::memcpy(m_nodeMatrix, &m_frames[size_t(FrameOf(fTime, m_nFrameCount)) * 16], sizeof m_nodeMatrix);
    std::memcpy(m_viewMatrix, view, sizeof m_viewMatrix);
    for (size_t i = m_children.size(); i-- > 0;) m_children[i]->SetFrameInView(fTime, view);
}

bool CFBXNode::SetLight(float fTime, unsigned int nGlLight) const
{
    if (m_nKind != kKindLight || m_lightFrames.empty()) return false;
    // The frame count comes from the array itself: 720 floats make 120 frames.
    const int nFrames = static_cast<int>(m_lightFrames.size() / 6);
    const float* f = &m_lightFrames[size_t(FrameOf(fTime, nFrames)) * 6];
    glPushMatrix();
    glLoadIdentity();
    // GL transforms a light's position and spot direction by the model-view matrix current at the
    // glLightfv call, so the captured view has to be loaded before those calls. The node's own
    // matrix is not multiplied in, because direction and position are already taken from it.
    glMultMatrixf(m_viewMatrix);
    // The light shines along its local -Y.
    const float direction[3] = {-m_nodeMatrix[4], -m_nodeMatrix[5], -m_nodeMatrix[6]};
    float position[4] = {m_nodeMatrix[12], m_nodeMatrix[13], m_nodeMatrix[14], 1.0f};
    float fExponent = 128.0f, fCutOff = 0.0f;
    if (m_nLightType == 1) {
        position[0] = position[1] = position[2] = 0.0f;
    } else if (m_nLightType == 2) {
        const float fInner = f[4], fOuter = f[5];
        if (fInner != 0.0f) {
            // A narrower inner angle gives a sharper falloff: 45 gives (180 / 45 - 1) / 3 = 1,
            // while 1 gives about 59.7. Raising the divisor to at least 1 keeps tiny or negative
            // angles from blowing up the quotient. The cut-off is half the outer angle, as GL
            // measures it from the axis: 60 becomes 30.
            fExponent = (180.0f / std::max(fInner, 1.0f) - 1.0f) / 3.0f;
            fCutOff = fOuter * 0.5f;
        } else if (fOuter != 0.0f) {
            fExponent = 40.0f;
            fCutOff = fOuter * 0.5f;
        }
    }
    // GL refuses exponents and cut-offs out of its ranges and keeps the
    // last ones; a light of the file keeps within them instead.
    fExponent = std::clamp(fExponent, 0.0f, 128.0f);
    fCutOff = std::clamp(fCutOff, 0.0f, 90.0f);
    const float colour[4] = {f[0], f[1], f[2], 1.0f};
    const float ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightfv(nGlLight, GL_SPOT_DIRECTION, direction);
    glLightfv(nGlLight, GL_POSITION, position);
    glLightfv(nGlLight, GL_DIFFUSE, colour);
    glLightfv(nGlLight, GL_SPECULAR, colour);
    // The light model is global GL state, not part of nGlLight: these two calls affect every light
    // and are still in force after the return, as glPopMatrix restores only the matrix.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glLightf(nGlLight, GL_SPOT_CUTOFF, fCutOff);
    glLightf(nGlLight, GL_SPOT_EXPONENT, fExponent);
    glLightf(nGlLight, GL_CONSTANT_ATTENUATION, 1.0f);
    glLightf(nGlLight, GL_LINEAR_ATTENUATION, 0.0f);
    glLightf(nGlLight, GL_QUADRATIC_ATTENUATION, 0.0f);
    glEnable(nGlLight);
    glPopMatrix();
    return true;
}

// Draws this node's own entries and does not descend, so the caller has to visit the children.
// Pass 0 takes the opaque entries, any other pass the transparent ones. The captured view is
// multiplied onto the current matrix rather than replacing it, so the caller must not leave that
// same view loaded.
void CFBXNode::Draw(int nPass, int nTextureMode, const FBX_TEXTURE_OVERRIDE* pOverrides, int nOverrides) const
{
    if (auto pfn = s_pfnDrawHook.load()) pfn(this);
    glPushMatrix();
    glMultMatrixf(m_viewMatrix);
    glMultMatrixf(m_nodeMatrix);
    for (const FBX_MATERIAL_ENTRY& e : m_entries) {
        unsigned int nTexture = static_cast<unsigned int>(e.nTexture);
        int nAlpha = e.nTextureAlpha;
        // The first override for the entry's texture index wins and replaces both the GL texture
        // and its alpha flag.
        if (e.nTextureIndex >= 0 && pOverrides)
            for (int i = 0; i < nOverrides; ++i)
                if (pOverrides[i].nTexture == e.nTextureIndex) {
                    nTexture = pOverrides[i].nGlTexture;
                    nAlpha = pOverrides[i].nAlpha;
                    break;
                }
        // Mode 2 follows the alpha flag of the texture really used, so an override can move an
        // entry to the other pass: with its own flag 0 it draws in pass 0, with an override flag
        // of 1 in the transparent pass.
        const bool bTransparent = e.nTransparencyMode == 1 || (e.nTransparencyMode == 2 && nAlpha == 1);
        if (bTransparent != (nPass != 0)) continue;
        if (nTexture) {
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, nTexture);
            // GL's default minifying filter needs mipmaps, and a texture without them would count
            // as incomplete; GL_LINEAR does not need them.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            if (nTextureMode == 0) {
                glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
            } else if (nTextureMode == 1) {
                const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
                glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
                glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, white);
            }
        } else {
            glDisable(GL_TEXTURE_2D);
        }
        // The material list runs before the geometry list so that the state it sets applies to
        // those vertices. An id of 0 stands for no list.
        if (e.nMaterialList) glCallList(static_cast<GLuint>(e.nMaterialList));
        if (e.nGeometryList) glCallList(static_cast<GLuint>(e.nGeometryList));
    }
    glPopMatrix();
}

// Draws the whole subtree without materials, textures or passes. Unlike Draw it discards the
// current matrix first. Its own matrix is popped before the recursion, so a deep tree never uses
// more than one extra level of GL's stack.
void CFBXNode::DrawGeometry() const
{
    glPushMatrix();
    glLoadIdentity();
    glMultMatrixf(m_viewMatrix);
    glMultMatrixf(m_nodeMatrix);
    for (const FBX_MATERIAL_ENTRY& e : m_entries)
        if (e.nGeometryList) glCallList(static_cast<GLuint>(e.nGeometryList));
    glPopMatrix();
    for (const auto& pChild : m_children) pChild->DrawGeometry();
}

// Extends the caller's box and never resets it, so minimum and maximum must hold starting values.
// bRoot is true just for the node GetBoundingBox was called on; the recursion passes false.
void CFBXNode::WidenBox(float minimum[3], float maximum[3], int bNodeMatrix, bool bRoot) const
{
    if (m_nKind == kKindMesh) {
        // A point goes through the node matrix before the view.
        float m[16];
        if (bNodeMatrix) Multiply(m_viewMatrix, m_nodeMatrix, m);
        else std::memcpy(m, m_viewMatrix, sizeof m);
        float lo[3] = {m_boxMin[0], m_boxMin[1], m_boxMin[2]};
        float hi[3] = {m_boxMax[0], m_boxMax[1], m_boxMax[2]};
        TransformPointPerspective(lo, m);
        TransformPointPerspective(hi, m);
        if (bRoot) {
            for (int k = 0; k < 3; ++k) {
                minimum[k] = std::min(minimum[k], lo[k]);
                maximum[k] = std::max(maximum[k], hi[k]);
            }
        } else {
            Widen(minimum, maximum, lo);
            Widen(minimum, maximum, hi);
        }
    }
    for (const auto& pChild : m_children) pChild->WidenBox(minimum, maximum, bNodeMatrix, false);
}

void CFBXNode::GetBoundingBox(float minimum[3], float maximum[3], int bNodeMatrix) const
{
    WidenBox(minimum, maximum, bNodeMatrix, true);
}

void CFBXNode::AddBoundingBox(float minimum[3], float maximum[3], int bNodeMatrix) const
{
    WidenBox(minimum, maximum, bNodeMatrix, false);
}

// Measures the meshes of the subtree by node matrices alone, without the view. It needs no
// starting values, and returns false with both outputs untouched when there is no mesh.
bool CFBXNode::GetModelBox(float minimum[3], float maximum[3]) const
{
    bool bAny = false;
    if (m_nKind == kKindMesh) {
        for (int c = 0; c < 8; ++c) {
            // The three bits of c pick the corner: c = 5 is maximum x, minimum y, maximum z. All
            // eight are transformed because a rotation can make any of them the outermost.
            float p[3] = {(c & 1) ? m_boxMax[0] : m_boxMin[0], (c & 2) ? m_boxMax[1] : m_boxMin[1],
                          (c & 4) ? m_boxMax[2] : m_boxMin[2]};
            TransformPointPerspective(p, m_nodeMatrix);
            if (!bAny && c == 0) {
                std::memcpy(minimum, p, sizeof p);
                std::memcpy(maximum, p, sizeof p);
            }
            Widen(minimum, maximum, p);
        }
        bAny = true;
    }
    for (const auto& pChild : m_children) {
        float lo[3], hi[3];
        if (!pChild->GetModelBox(lo, hi)) continue;
        // The first box found seeds the result, since the caller's arrays may be uninitialised.
        if (!bAny) {
            std::memcpy(minimum, lo, sizeof lo);
            std::memcpy(maximum, hi, sizeof hi);
            bAny = true;
        }
        Widen(minimum, maximum, lo);
        Widen(minimum, maximum, hi);
    }
    return bAny;
}

// Needs the GL context that owns the lists to be current. The ids are zeroed, so a second call
// deletes nothing and Draw skips the entries.
void CFBXNode::DeleteLists()
{
    for (FBX_MATERIAL_ENTRY& e : m_entries) {
        if (e.nGeometryList) glDeleteLists(static_cast<GLuint>(e.nGeometryList), 1);
        if (e.nMaterialList) glDeleteLists(static_cast<GLuint>(e.nMaterialList), 1);
        e.nGeometryList = e.nMaterialList = 0;
    }
    for (auto& pChild : m_children) pChild->DeleteLists();
}

// Multiplies a viewing transform onto the current matrix. With the eye at (0, 0, 5), centre at the
// origin and up (0, 1, 0), s is (1, 0, 0), u is (0, 1, 0), and the origin ends at z = -5. The up
// vector need not be of unit length but must not be parallel to the view direction, or s and u
// become zero.
void LookAt(const float eye[3], const float centre[3], const float up[3])
{
    float f[3] = {centre[0] - eye[0], centre[1] - eye[1], centre[2] - eye[2]};
    Normalise(f);
    float s[3], u[3];
    Cross(f, up, s);
    Normalise(s);
    Cross(s, f, u);
    const float m[16] = {s[0], u[0], -f[0], 0, s[1], u[1], -f[1], 0, s[2], u[2], -f[2], 0, 0, 0, 0, 1};
    glMultMatrixf(m);
    glTranslatef(-eye[0], -eye[1], -eye[2]);
}

namespace {

// The camera's node transform at the time carries its eye, view direction
// and up into the scene; m receives that transform.
void UpdateCameraAtTime(const CFBXNode& camera, float fTime, float m[16], float eye[3], float look[3], float up[3])
{
    const LM3D_MODEL_CAMERA& c = camera.m_camera;
    // The pose is read straight from the frames, so the camera's m_nodeMatrix is neither needed
    // nor changed when frames exist.
    const int nFrames = camera.m_nFrameCount;
    if (nFrames > 0 && camera.m_frames.size() >= size_t(nFrames) * 16)
        std::memcpy(m, &camera.m_frames[size_t(FrameOf(fTime, nFrames)) * 16], 16 * sizeof(float));
    else
        std::memcpy(m, camera.m_nodeMatrix, 16 * sizeof(float));
    eye[0] = c.position[0];
    eye[1] = c.position[1];
    eye[2] = c.position[2];
    TransformPointPerspective(eye, m);
    // lookAt is used as a direction, not as a target point: it is only rotated, while the eye also
    // gets the translation.
    Rotate(m, c.lookAt, look);
    Rotate(m, c.up, up);
    Normalise(look);
}

} // namespace

// Replaces both the projection and the model-view matrix and leaves GL_MODELVIEW as the current
// mode. Call it before SetFrame, which captures the view set here.
void SetCamera(const CFBXNode& camera, float fTime)
{
    const LM3D_MODEL_CAMERA& c = camera.m_camera;
    float m[16];
    float eye[3], look[3], up[3];
    UpdateCameraAtTime(camera, fTime, m, eye, look, up);
    const float centre[3] = {eye[0] + look[0], eye[1] + look[1], eye[2] + look[2]};
    float f[3] = {look[0], look[1], look[2]};
    float s[3];
    // The file's up vector may lean towards the view direction; the two cross products make it
    // perpendicular again.
    Cross(f, up, s);
    Normalise(s);
    Cross(s, f, up);
    Normalise(up);
    // The length of the matrix's third column is its scale along z. The clip distances follow it:
    // a scale of 100 turns a near distance of 0.1 into 10.
    const float fScaleZ = std::sqrt(m[8] * m[8] + m[9] * m[9] + m[10] * m[10]);
    const float fNear = c.fNear * fScaleZ, fFar = c.fFar * fScaleZ;

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The width serves only as a switch. The orthographic box has a fixed size, about 316.4 by 178
    // to each side, which is 16:9.
    if (c.fOrthographicWidth != 0.0f) {
        // Assimp keeps no pixel aspect ratio: square pixels.
        constexpr double kHalfWidth = 1920.0 * 178.0 / 1080.0;
        glOrtho(-kHalfWidth, kHalfWidth, -178.0, 178.0, fNear, fFar);
    } else {
        // The vertical angle from the horizontal one over the film's
        // aspect (16:9 when the file gives none).
        const double dAspect = c.fAspect > 0.0f ? c.fAspect : 1.7777778;
        // A horizontal angle of 90 degrees at 16:9 gives tan(45) / 1.7777778 = 0.5625, so a
        // vertical angle of about 58.7 degrees; F is then 1.7777778 and p[0] is 1. The angle is in
        // radians.
        const double dVertical = 2.0 * std::atan(std::tan(c.fHorizontalFov / 2.0) / dAspect);
        const double F = 1.0 / std::tan(dVertical / 2.0);
        float p[16] {};
        p[0] = static_cast<float>(F / 1.7777778);
        p[5] = static_cast<float>(F);
        // Equal distances would divide by zero; the two depth terms then stay 0.
        if (fNear != fFar) {
            p[10] = (fFar + fNear) / (fNear - fFar);
            p[14] = 2.0f * fFar * fNear / (fNear - fFar);
        }
        p[11] = -1.0f;
        glMultMatrixf(p);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    LookAt(eye, centre, up);
}
