#pragma once

// A red square of 10 x 10 world units in its object's frame, named by its
// ID for the pick: a drawable for the motion editor's view tests and their
// display host, whose plain figures have no build data of their own.

#include <GL/gl.h>

#include <cstdint>

#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DDrawObject.h"

class CRedSquareObject : public CVyr3DDrawObject {
public:
    CRedSquareObject(int32_t nID, float fRed, float fOther) : CVyr3DDrawObject(nID), m_fRed(fRed), m_fOther(fOther)
    {
        SetTypeName(u"Object_Plain_Mesh");
    }
    int Draw(int nPass, DrawContext*) override
    {
        if (nPass != 0) return 0;
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
        glColor4f(m_fRed, m_fOther, m_fOther, 1.0f);
        Square();
        return 1;
    }
    void DrawForSelection() override
    {
        glLoadName(static_cast<GLuint>(GetID()));
        Square();
    }
    int SetTexture(const TextureSourceInfo*, void*, int) override { return 0; }
    void GetTextureInfo(TextureSourceInfo*) override {}
    int IsTranslucent() override { return 0; }
    int HasOpaque() override { return 1; }
    int HasCutOutParts() override { return 0; }
    int HasStencilMaskParts() override { return 0; }
    void SetStencil(int) override {}
    int GetStencil() override { return 0; }

private:
    void Square()
    {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadMatrixf(GetWorldMatrixPtr());
        glBegin(GL_QUADS);
        glVertex3f(-5, -5, 0);
        glVertex3f(5, -5, 0);
        glVertex3f(5, 5, 0);
        glVertex3f(-5, 5, 0);
        glEnd();
        glPopMatrix();
    }

    float m_fRed, m_fOther;
};
