#include "platform/gl/KwGLStroke.h"

#include <GL/gl.h>

#include <cmath>

#include "platform/DebugOutput.h"

// freeglut 3.4's font records, as its library exports them.
struct SFG_StrokeVertex {
    GLfloat X, Y;
};
struct SFG_StrokeStrip {
    int Number;
    const SFG_StrokeVertex* Vertices;
};
struct SFG_StrokeChar {
    GLfloat Right;
    int Number;
    const SFG_StrokeStrip* Strips;
};
struct SFG_StrokeFont {
    char* Name;
    int Quantity;
    GLfloat Height;
    const SFG_StrokeChar** Characters;
};

extern "C" {
extern SFG_StrokeFont fgStrokeRoman;
extern SFG_StrokeFont fgStrokeMonoRoman;
}

namespace {

// A library of another layout would be read as garbage: the tables must
// hold the 128 ASCII characters at the Roman fonts' height.
bool Usable(const SFG_StrokeFont& f)
{
    return f.Quantity >= 128 && f.Characters && std::fabs(f.Height - 152.38f) < 0.01f;
}

bool FontsUsable()
{
    static const bool s_bUsable = [] {
        const bool b = Usable(fgStrokeRoman) && Usable(fgStrokeMonoRoman);
        if (!b) OutputDebugStringA("KwGLStrokeRoman: freeglut's stroke font tables are not of the expected layout\n");
        return b;
    }();
    return s_bUsable;
}

} // namespace

void KwGLStrokeRoman(int nFont, int nChar)
{
    if (!FontsUsable()) return;
    const SFG_StrokeFont& f = nFont == 1 ? fgStrokeMonoRoman : fgStrokeRoman;
    if (nChar < 0 || nChar >= f.Quantity) return;
    const SFG_StrokeChar* c = f.Characters[nChar];
    if (!c) return;
    for (int i = 0; i < c->Number; ++i) {
        const SFG_StrokeStrip& s = c->Strips[i];
        glBegin(GL_LINE_STRIP);
        for (int j = 0; j < s.Number; ++j) glVertex2f(s.Vertices[j].X, s.Vertices[j].Y);
        glEnd();
    }
    glTranslatef(c->Right, 0.0f, 0.0f);
}
