// The edit handles of a 3D object: three arrows and three plane squares
// to move it, three rings to turn it and three balls to scale it. Every
// part carries as its selection name the mask of the axes it acts on
// (X 1, Y 2, Z 4, planes 3, 5, 6) and is drawn highlighted when all its
// bits are in the state.

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "scene3d/Lumora3DCommon/scenegraph/rendering/LayerSort.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"

namespace {

constexpr float kPi = 3.14159265358979f;

struct PartColours {
    float highDiffuse[4], highAmbient[4];
    float diffuse[4], ambient[4];
};

void SetPartMaterial(int nState, GLuint nName, const PartColours& c)
{
    glLoadName(nName);
    const bool bHigh = (static_cast<GLuint>(nState) & nName) == nName;
    glMaterialfv(GL_FRONT, GL_DIFFUSE, bHigh ? c.highDiffuse : c.diffuse);
    glMaterialfv(GL_FRONT, GL_AMBIENT, bHigh ? c.highAmbient : c.ambient);
}

void BeginHandleShape()
{
    static const float s_zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glDisable(GL_TEXTURE_2D);
    glMaterialfv(GL_FRONT, GL_SPECULAR, s_zero);
    glMaterialfv(GL_FRONT, GL_EMISSION, s_zero);
    glMaterialf(GL_FRONT, GL_SHININESS, 0.0f);
}

// Along +y from the origin: a shaft 160 long, then a cone 80 high over a
// base of radius 32.
void DrawArrow()
{
    glPushMatrix();
    glTranslatef(0.0f, 80.0f, 0.0f);
    DrawCylinder(10.0f, 160.0f, 8, true);
    glTranslatef(0.0f, 80.0f, 0.0f);
    glBegin(GL_TRIANGLE_FAN);
    glNormal3f(0.0f, -1.0f, 0.0f);
    for (int i = 7; i >= 0; --i) {
        const float a = static_cast<float>(i) * kPi / 4.0f;
        glVertex3f(std::sin(a) * 32.0f, 0.0f, std::cos(a) * 32.0f);
    }
    glEnd();
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i <= 8; ++i) {
        const float a = static_cast<float>(i) * kPi / 4.0f;
        glNormal3f(std::sin(a) * 0.9284767f, 0.37139067f, std::cos(a) * 0.9284767f);
        glVertex3f(0.0f, 80.0f, 0.0f);
        glVertex3f(std::sin(a) * 32.0f, 0.0f, std::cos(a) * 32.0f);
    }
    glEnd();
    glPopMatrix();
}

// The square (0, 0, 0)-(80, 0, 80) of the xz plane, one face each way.
void DrawPlaneSquare()
{
    glBegin(GL_QUADS);
    glNormal3f(0.0f, 1.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 80.0f);
    glVertex3f(80.0f, 0.0f, 80.0f);
    glVertex3f(80.0f, 0.0f, 0.0f);
    glNormal3f(0.0f, -1.0f, 0.0f);
    glVertex3f(80.0f, 0.0f, 0.0f);
    glVertex3f(80.0f, 0.0f, 80.0f);
    glVertex3f(0.0f, 0.0f, 80.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glEnd();
}

void Cross(const float a[3], const float b[3], float out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

void Normalise(float v[3])
{
    const float f = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (f > 0.0f)
        for (int i = 0; i < 3; ++i) v[i] /= f;
}

// Turns the cylinder's own y axis onto the axis: the basis is the axis as
// stored and two unit vectors perpendicular to it, made from the world
// axis least parallel to it.
void OrientAlong(const float axis[3])
{
    float world[3] = {0.0f, 0.0f, 0.0f};
    const float ax = std::fabs(axis[0]), ay = std::fabs(axis[1]), az = std::fabs(axis[2]);
    world[ax <= ay && ax <= az ? 0 : (ay <= az ? 1 : 2)] = 1.0f;
    float u[3], v[3];
    Cross(world, axis, u);
    Normalise(u);
    Cross(axis, u, v);
    Normalise(v);
    const float m[16] = {u[0], u[1], u[2], 0.0f, v[0], v[1], v[2], 0.0f, axis[0], axis[1], axis[2], 0.0f,
                         0.0f, 0.0f, 0.0f, 1.0f};
    glMultMatrixf(m);
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
}

bool IsZero(const float* p) { return p[0] == 0.0f && p[1] == 0.0f && p[2] == 0.0f; }

void DrawBall(GLUquadric* pQuadric, float x, float y, float z)
{
    glPushMatrix();
    glTranslatef(x, y, z);
    gluSphere(pQuadric, 100.0, 20, 20);
    glPopMatrix();
}

} // namespace

void CVyr3DObject::DrawMoveHandle(int nState, float fSize)
{
    glPushMatrix();
    if (m_p3DParent) glMultMatrixf(m_p3DParent->GetWorldMatrixPtr());
    ApplyTransform(1, 0, 0);
    const float s = kLm3dUnit * fSize;
    glScalef(s, s, s);
    DrawMoveHandleShape(nState);
    glPopMatrix();
}

void CVyr3DObject::DrawRotateHandle(int nState, float fSize)
{
    glPushMatrix();
    if (m_p3DParent) glMultMatrixf(m_p3DParent->GetWorldMatrixPtr());
    ApplyTransform(1, 0, 0);
    const float s = kLm3dUnit * fSize;
    glScalef(s, s, s);
    DrawRotateHandleShape(nState);
    glPopMatrix();
}

void CVyr3DObject::DrawScaleHandle(int nState, float fSize)
{
    glDisable(GL_TEXTURE_2D);
    glPushMatrix();
    if (m_p3DParent) glMultMatrixf(m_p3DParent->GetWorldMatrixPtr());
    ApplyTransform(1, 0, 0);
    const float s = kLm3dUnit * fSize;
    glScalef(s, s, s);
    DrawScaleHandleShape(nState);
    glPopMatrix();
}

void CVyr3DObject::DrawMoveHandleShape(int nState)
{
    static const PartColours s_x = {{1, 1, 1, 1}, {1, 0.4f, 0.4f, 1}, {1, 0, 0, 1}, {0.6f, 0.4f, 0.4f, 1}};
    static const PartColours s_yz = {{1, 1, 1, 1}, {0.6f, 1, 1, 1}, {0, 1, 1, 1}, {0.4f, 0.6f, 0.6f, 1}};
    static const PartColours s_y = {{1, 1, 1, 1}, {0.4f, 1, 0.4f, 1}, {0, 1, 0, 1}, {0.4f, 0.6f, 0.4f, 1}};
    static const PartColours s_xz = {{1, 1, 1, 1}, {1, 0.6f, 1, 1}, {1, 0, 1, 1}, {0.6f, 0.4f, 0.6f, 1}};
    static const PartColours s_z = {{1, 1, 1, 1}, {0.4f, 0.4f, 1, 1}, {0, 0, 1, 1}, {0.4f, 0.4f, 0.6f, 1}};
    static const PartColours s_xy = {{1, 1, 1, 1}, {1, 1, 0.6f, 1}, {1, 1, 0, 1}, {0.6f, 0.6f, 0.4f, 1}};
    BeginHandleShape();
    glDisable(GL_BLEND);

    glPushMatrix();
    glRotatef(90.0f, 0.0f, 0.0f, -1.0f);
    SetPartMaterial(nState, 1, s_x);
    DrawArrow();
    glRotatef(90.0f, 0.0f, -1.0f, 0.0f);
    SetPartMaterial(nState, 6, s_yz);
    DrawPlaneSquare();
    glPopMatrix();

    glPushMatrix();
    SetPartMaterial(nState, 2, s_y);
    DrawArrow();
    SetPartMaterial(nState, 5, s_xz);
    DrawPlaneSquare();
    glPopMatrix();

    glPushMatrix();
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    SetPartMaterial(nState, 4, s_z);
    DrawArrow();
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    SetPartMaterial(nState, 3, s_xy);
    DrawPlaneSquare();
    glPopMatrix();
}

void CVyr3DObject::DrawRotateHandleShape(int nState)
{
    static const PartColours s_rings[3] = {
        {{1, 1, 1, 1}, {1, 0.6f, 0.6f, 1}, {1, 0, 0, 1}, {0.9f, 0.4f, 0.4f, 1}},
        {{1, 1, 1, 1}, {0.6f, 1, 0.6f, 1}, {0, 1, 0, 1}, {0.4f, 0.9f, 0.4f, 1}},
        {{1, 1, 1, 1}, {0.6f, 0.6f, 1, 1}, {0, 0, 1, 1}, {0.4f, 0.4f, 0.9f, 1}},
    };
    BeginHandleShape();
    glDisable(GL_BLEND);
    // Each ring takes the turns about the axes applied before its own, so
    // it sits at the angle the object has about them.
    for (int nRing = 0; nRing < 3; ++nRing) {
        glPushMatrix();
        SetPartMaterial(nState, 1u << nRing, s_rings[nRing]);
        for (int i = 2; i >= nRing; --i)
            if (!IsZero(m_rotateAxis[i]))
                glRotatef(m_rotation[i], m_rotateAxis[i][0], m_rotateAxis[i][1], m_rotateAxis[i][2]);
        OrientAlong(m_rotateAxis[nRing]);
        DrawCylinder(90.0f + 10.0f * static_cast<float>(nRing), 40.0f, 16, false);
        glPopMatrix();
    }
}

void CVyr3DObject::DrawScaleHandleShape(int nState)
{
    static const PartColours s_balls[3] = {
        {{1, 1, 1, 1}, {1, 0.6f, 0.6f, 1}, {1, 0, 0, 1}, {0.9f, 0.4f, 0.4f, 1}},
        {{1, 1, 1, 1}, {0.6f, 1, 0.6f, 1}, {0, 1, 0, 1}, {0.4f, 0.9f, 0.4f, 1}},
        {{1, 1, 1, 1}, {0.6f, 0.6f, 1, 1}, {0, 0, 1, 1}, {0.4f, 0.4f, 0.9f, 1}},
    };
    static const float s_zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glEnable(GL_BLEND);
    BeginHandleShape();
    glDisable(GL_DEPTH_TEST);
    GLUquadric* pQuadric = gluNewQuadric();
    if (!pQuadric) {
        glEnable(GL_DEPTH_TEST);
        return;
    }
    glLoadName(0);

    // Black first, replacing what is there, so the coloured pass adds onto
    // black whatever lies behind the balls.
    if (glIsEnabled(GL_LIGHTING)) {
        glDisable(GL_LIGHTING);
        glMaterialfv(GL_FRONT, GL_AMBIENT, s_zero);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, s_zero);
        glMaterialfv(GL_FRONT, GL_SPECULAR, s_zero);
    }
    glBlendFunc(GL_ONE, GL_ZERO);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    DrawBall(pQuadric, 50.0f, 0.0f, 0.0f);
    DrawBall(pQuadric, 0.0f, 50.0f, 0.0f);
    DrawBall(pQuadric, 0.0f, 0.0f, 50.0f);

    glBlendFunc(GL_ONE, GL_ONE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (int nBall = 0; nBall < 3; ++nBall) {
        const GLuint nName = 1u << nBall;
        SetPartMaterial(nState, nName, s_balls[nBall]);
        const bool bHigh = (static_cast<GLuint>(nState) & nName) == nName;
        glColor4fv(bHigh ? s_balls[nBall].highDiffuse : s_balls[nBall].diffuse);
        DrawBall(pQuadric, nBall == 0 ? 50.0f : 0.0f, nBall == 1 ? 50.0f : 0.0f, nBall == 2 ? 50.0f : 0.0f);
    }
    gluDeleteQuadric(pQuadric);
    glEnable(GL_DEPTH_TEST);
}
