#include "platform/gl/KwGLStroke.h"

#include <GL/gl.h>
#include <dlfcn.h>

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

namespace {

// freeglut is bound on the first character drawn rather than linked: the
// strokes are drawn by few of the programs that link this library (the
// render libraries' log and preview overlays), and each of their processes
// would otherwise map and bind freeglut and its X libraries at its start.
constexpr const char* kGlutLibrary = "libglut.so.3.12";

struct CStrokeFonts {
    const SFG_StrokeFont* pRoman = nullptr;
    const SFG_StrokeFont* pMonoRoman = nullptr;
};

// A library of another layout would be read as garbage: the tables must
// hold the 128 ASCII characters at the Roman fonts' height.
bool Usable(const SFG_StrokeFont& f)
{
    return f.Quantity >= 128 && f.Characters && std::fabs(f.Height - 152.38f) < 0.01f;
}

// Both fonts, or neither when freeglut cannot be loaded or its tables are
// not the layout expected (logged once). The library stays loaded for the
// process, as a linked one would.
const CStrokeFonts& Fonts()
{
    static const CStrokeFonts s_fonts = [] {
        CStrokeFonts fonts;
        void* hModule = ::dlopen(kGlutLibrary, RTLD_NOW | RTLD_LOCAL);
        if (hModule == nullptr) {
            OutputDebugStringA("KwGLStrokeRoman: freeglut (libglut.so.3.12) cannot be loaded\n");
            return fonts;
        }
        fonts.pRoman = static_cast<const SFG_StrokeFont*>(::dlsym(hModule, "fgStrokeRoman"));
        fonts.pMonoRoman = static_cast<const SFG_StrokeFont*>(::dlsym(hModule, "fgStrokeMonoRoman"));
        if (!fonts.pRoman || !fonts.pMonoRoman || !Usable(*fonts.pRoman) || !Usable(*fonts.pMonoRoman)) {
            OutputDebugStringA("KwGLStrokeRoman: freeglut's stroke font tables are not of the expected layout\n");
            fonts = {};
        }
        return fonts;
    }();
    return s_fonts;
}

} // namespace

void KwGLStrokeRoman(int nFont, int nChar)
{
    const CStrokeFonts& fonts = Fonts();
    if (!fonts.pRoman) return;
    const SFG_StrokeFont& f = nFont == 1 ? *fonts.pMonoRoman : *fonts.pRoman;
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
