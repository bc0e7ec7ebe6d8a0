/*
 * Draws the shapes that share one material, and computes that material for the frame at hand. Key
 * tracks overwrite the stored colours, opacity and uv values, the colour shift is then applied to
 * copies, and the result goes to OpenGL. Without an effect, each member is placed by its node,
 * faded by the node's opacity and drawn in one or three passes. With an effect, the members get
 * their matrices and fog through the draw parameters, and the material code is not run. Texture
 * units and culling are reset after the last member.
 */
#include "scene3d/QGLSys4_6_64/scene/QglAttribute.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "scene3d/QGLSys4_6_64/render/QglImage.h"
#include "scene3d/QGLSys4_6_64/render/QglVirtualScene.h"
#include "scene3d/QGLSys4_6_64/scene/QglNodes.h"

namespace {

// Copies at most nMax of the values a track gives at the frame; a track
// without keys leaves the field as it is.
void EvaluateInto(CqglKeyTrack& track, int nFrame, float* pField, int nMax)
{
    // Evaluate writes up to 16 values whatever the field can hold, so they land here first and
    // only nMax are copied on.
    float v[16];
    const int n = track.Evaluate(nFrame, v);
    if (n > 0) std::memcpy(pField, v, sizeof(float) * size_t(std::min(n, nMax)));
}

float Clamp01(float f) { return f < 0 ? 0 : (f > 1 ? 1 : f); }

} // namespace

// Pure red (1, 0, 0) with a hue shift of 120 gives h = 120, sector 2 and t = 0, so p = 0, v = 1
// and u = 0 come out as green (0, 1, 0).
void QglShiftColor(const float* pRGB, float fHue, float fSaturation, float fValue, float* pOut)
{
    const float r = pRGB[0], g = pRGB[1], b = pRGB[2];
    float v = std::max({r, g, b});
    const float d = v - std::min({r, g, b});
    float s = v != 0 ? d / v : 0;
    float h = 0;
    // Grey and black have no hue, and d is 0 for them, so the divisions are skipped and h stays 0.
    // A positive saturation shift therefore tints grey with the hue fHue alone.
    if (s != 0) {
        if (r == v) h = (g - b) / d;
        else if (g == v) h = 2 + (b - r) / d;
        else h = 4 + (r - g) / d;
        h *= 60;
        if (h < 0) h += 360;
    }
    h += fHue;
    s = Clamp01(s + fSaturation);
    v = Clamp01(v + fValue);
    h = std::fmod(h, 360.0f);
    // fmod keeps the sign of its input, so a hue of -30 is brought to 330 here.
    if (h < 0) h += 360;
    const float fSector = h / 60;
    int i = static_cast<int>(fSector);
    const float t = fSector - static_cast<float>(i);
    const float p = v * (1 - s), q = v * (1 - s * t), u = v * (1 - s * (1 - t));
    float out[3];
    switch (i) {
    case 1: out[0] = q, out[1] = v, out[2] = p; break;
    case 2: out[0] = p, out[1] = v, out[2] = u; break;
    case 3: out[0] = p, out[1] = q, out[2] = v; break;
    case 4: out[0] = u, out[1] = p, out[2] = v; break;
    case 5: out[0] = v, out[1] = p, out[2] = q; break;
    default: out[0] = v, out[1] = u, out[2] = p; break;     // sector 0, and 360 rounded up
    }
    std::memcpy(pOut, out, sizeof out);
}

CqglAttribute::CqglAttribute() = default;

CqglAttribute::~CqglAttribute()
{
    // Frees the pointer array only; the shapes themselves are not released.
    std::free(m_ppMembers);
}

void CqglAttribute::Release()
{
    // The count starts at 1 for the creator, so each AddRef needs one Release of its own.
    if (--m_nReferences <= 0) delete this;
}

CqglShape* CqglAttribute::GetMember(int nIndex)
{
    return nIndex >= 0 && nIndex < m_nMembers ? m_ppMembers[nIndex] : nullptr;
}

int CqglAttribute::AddMember(CqglShape* pShape)
{
    // On failure the old array and count stay valid. A null pShape is stored like any other, and
    // the draw loops skip it.
    auto** pp = static_cast<CqglShape**>(std::realloc(m_ppMembers, sizeof(CqglShape*) * (size_t(m_nMembers) + 1)));
    if (!pp) return -1;
    m_ppMembers = pp;
    m_ppMembers[m_nMembers++] = pShape;
    return m_nMembers;
}

void CqglAttribute::SetColorShift(float fHue, float fSaturation, float fValue, float fAlpha)
{
    m_colorShift[0] = fHue;
    m_colorShift[1] = fSaturation;
    m_colorShift[2] = fValue;
    m_colorShift[3] = fAlpha;
}

void CqglAttribute::SetSecondColor(float a, float b, float c, float d)
{
    m_secondColor[0] = a;
    m_secondColor[1] = b;
    m_secondColor[2] = c;
    m_secondColor[3] = d;
}

void CqglAttribute::BindTextureMap(int nFrame)
{
    for (int m = 0; m < 4; ++m) {
        // Slots without a map keep their uv values unevaluated. Of the evaluated ones, only the
        // texture slot's values reach the texture matrix below.
        if (!m_maps[m]) continue;
        EvaluateInto(m_uvOffsetTracks[m], nFrame, m_uvOffset[m], 3);
        EvaluateInto(m_uvRotationTracks[m], nFrame, m_uvRotation[m], 3);
        EvaluateInto(m_uvScaleTracks[m], nFrame, m_uvScale[m], 3);
    }
    CqglVirtualImage* pMap = m_maps[QGL_MAP_TEXTURE];
    if (pMap || m_maps[QGL_MAP_AMBIENT] || m_maps[QGL_MAP_BUMP] || m_maps[QGL_MAP_REFLECTION]) {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_TEXTURE_GEN_R);
    }
    if (!pMap) {
        // Without this, a texture left enabled by an earlier draw would show on these members.
        glDisable(GL_TEXTURE_2D);
        return;
    }
    pMap->BindImage(static_cast<float>(nFrame), 0, 0);
    // The wrap modes belong to the texture object, so they follow the bind.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    const float* o = m_uvOffset[QGL_MAP_TEXTURE];
    const float* r = m_uvRotation[QGL_MAP_TEXTURE];
    const float* s = m_uvScale[QGL_MAP_TEXTURE];
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // OpenGL applies the last call first: a coordinate is scaled, then turned about x, y and z,
    // then moved. Reordering the calls changes the mapping, for example by scaling the offset too.
    glTranslatef(o[0], o[1], o[2]);
    glRotatef(r[2], 0, 0, 1);
    glRotatef(r[1], 0, 1, 0);
    glRotatef(r[0], 1, 0, 0);
    glScalef(s[0], s[1], s[2]);
    // The caller is between glPushMatrix and glPopMatrix on the modelview stack, so that mode must
    // be back before its pop.
    glMatrixMode(GL_MODELVIEW);
}

void CqglAttribute::SetMaterial(int nFrame, float fNodeOpacity)
{
    // Colour tracks fill three values only; the alpha is computed below from the opacities.
    EvaluateInto(m_ambientTrack, nFrame, m_ambient, 3);
    EvaluateInto(m_diffuseTrack, nFrame, m_diffuse, 3);
    EvaluateInto(m_specularTrack, nFrame, m_specular, 3);
    EvaluateInto(m_shininessTrack, nFrame, &m_fShininess, 1);
    EvaluateInto(m_opacityTrack, nFrame, &m_fOpacity, 1);
    BindTextureMap(nFrame);
    // With shading off, diffuse and specular go black after their tracks have run, which leaves
    // the ambient colour as the material's reflected light.
    if (m_nShading == QGL_SHADING_OFF) {
        static const float s_black[4] = {0, 0, 0, 1};
        std::memcpy(m_diffuse, s_black, sizeof s_black);
        std::memcpy(m_specular, s_black, sizeof s_black);
    }
    const float a = fNodeOpacity * m_fOpacity;
    m_ambient[3] = m_diffuse[3] = m_specular[3] = a;
    // Node opacity 0.5, material opacity 0.8 and shift alpha 0.5 give 0.2. With lighting on,
    // OpenGL takes the vertex alpha from the diffuse material, so this value drives the blending.
    // The specular colour is sent without any shift.
    const float fShiftedAlpha = Clamp01(a * m_colorShift[3]);
    float c[4];
    QglShiftColor(m_ambient, m_colorShift[0], m_colorShift[1], m_colorShift[2], c);
    c[3] = fShiftedAlpha;
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, c);
    QglShiftColor(m_diffuse, m_colorShift[0], m_colorShift[1], m_colorShift[2], c);
    c[3] = fShiftedAlpha;
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, m_specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, m_fShininess);
}

void CqglAttribute::Draw(CqglVirtualScene* pScene)
{
    DrawMembers(pScene, true);
}

void CqglAttribute::DrawWithCallerPasses(CqglVirtualScene* pScene)
{
    DrawMembers(pScene, false);
}

void CqglAttribute::DrawMembers(CqglVirtualScene* pScene, bool bOwnPasses)
{
    // A mode outside the three listed leaves the current polygon mode as it was.
    switch (m_nPolygonMode) {
    case QGL_POLYGON_WIRE: glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); break;
    case QGL_POLYGON_FILL: glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); break;
    case QGL_POLYGON_DOT: glPolygonMode(GL_FRONT_AND_BACK, GL_POINT); break;
    default: break;
    }
    // Shading off touches neither the shade model nor the lighting switch, so both stay as the
    // caller left them.
    if (m_nShading == QGL_SHADING_SMOOTH || m_nShading == QGL_SHADING_CONSTANT) {
        glShadeModel(m_nShading == QGL_SHADING_SMOOTH ? GL_SMOOTH : GL_FLAT);
        glEnable(GL_LIGHTING);
    }
    if (m_nDoubleSided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);

    if (m_pEffect) {
        for (int i = 0; i < m_nMembers; ++i) {
            CqglShape* pShape = m_ppMembers[i];
            if (!pShape) continue;
            glPushMatrix();
            QGL_DRAW_PARAMS params {};
            pShape->GetWorldMatrix(pScene, params.world);
            if (pScene) pScene->GetFog(&params);
            float view[16];
            static const float s_identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            std::memcpy(view, s_identity, sizeof view);
            if (pScene) pScene->GetModelViewMatrix(view);
            // The matrix is rebuilt from the scene's view and the member's world matrix, replacing
            // what was current; the push and pop around it bring the caller's matrix back.
            glLoadMatrixf(view);
            glMultMatrixf(params.world);
            // Prepare has to come before Draw, since the world matrix and fog in params belong to
            // this member alone.
            m_pEffect->Prepare(pScene, &params, 0);
            pShape->Draw(pScene, m_pEffect);
            glPopMatrix();
        }
    } else {
        // Selection records a hit per name change, not per pixel, so one
        // pass per member gives one hit per member.
        GLint nRenderMode = GL_RENDER;
        glGetIntegerv(GL_RENDER_MODE, &nRenderMode);
        const bool bSelecting = nRenderMode == GL_SELECT;
        bool bDrawn = false;
        int nLastFrame = 0;
        float fLastOpacity = 0;
        for (int i = 0; i < m_nMembers; ++i) {
            CqglShape* pShape = m_ppMembers[i];
            if (!pShape) continue;
            glPushMatrix();
            CqglObject* pNode = pShape->m_pNode;
            if (pNode) pNode->ApplyNodeMatrix(pScene, nullptr);
            const int f = pNode ? QglNodeFrame(pScene, pNode) : 0;
            const float c = pNode ? pNode->Opacity(pScene) : 1.0f;
            // Members that are almost fully transparent are skipped before the material is set.
            // The pop is needed on this path too, or the matrix stack would grow with each one.
            if (c < 0.004f) {
                glPopMatrix();
                continue;
            }
            // Members share the material of the last one drawn only when
            // both its frame and its node's opacity are the same.
            if (!bDrawn || f != nLastFrame || c != fLastOpacity) SetMaterial(f, c);
            bDrawn = true;
            nLastFrame = f;
            fLastOpacity = c;
            if (bSelecting || !bOwnPasses) {
                pShape->Draw(pScene, nullptr);
            } else {
                // Colour is written with alpha masked off, first blended by the source alpha and
                // then unblended. The mask is set anew for each member because the previous one
                // ends with only alpha writable.
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                pShape->Draw(pScene, nullptr);
                glBlendFunc(GL_ONE, GL_ZERO);
                pShape->Draw(pScene, nullptr);
                glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
                // Alpha is added to what the buffer holds: 0.25 already there and 0.5 drawn give
                // 0.75, and a fixed-point buffer stops at 1.
                glBlendFunc(GL_ONE, GL_ONE);
                pShape->Draw(pScene, nullptr);
            }
            glPopMatrix();
        }
    }

    if (m_maps[QGL_MAP_TEXTURE]) m_maps[QGL_MAP_TEXTURE]->Unbind();
    if (m_maps[QGL_MAP_REFLECTION]) {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_TEXTURE_GEN_R);
        m_maps[QGL_MAP_REFLECTION]->Unbind();
    }
    if (m_maps[QGL_MAP_AMBIENT]) m_maps[QGL_MAP_AMBIENT]->Unbind();
    if (m_maps[QGL_MAP_BUMP]) m_maps[QGL_MAP_BUMP]->Unbind();
    // Culling is left off whatever m_nDoubleSided says, so later drawing does not inherit this
    // attribute's choice.
    glDisable(GL_CULL_FACE);
}
