/*
 * Wraps a set of GL entry points so that each call is first noted through Add and then passed to
 * the next definition of the same symbol, which Next looks up. Add writes to the log that t_pLog
 * points at, and constructing or destroying a CGlCallLog sets or clears that pointer. The query
 * methods afterwards scan the recorded calls in the order they were made.
 */
#include "Lm3dGlCallLog.h"

#include <dlfcn.h>

namespace lm3dtest {
namespace {

// One pointer per thread, not a stack: keep a single log alive at a time, and destroy it on the
// thread that built it.
thread_local CGlCallLog* t_pLog = nullptr;

void Add(const char* pszName, GLenum e = 0, GLuint u = 0, float a = 0, float b = 0, float c = 0, float d = 0)
{
    if (!t_pLog) return;
    GlCall call;
    call.name = pszName;
    call.e = e;
    call.u = u;
    call.f[0] = a;
    call.f[1] = b;
    call.f[2] = c;
    call.f[3] = d;
    t_pLog->m_calls.push_back(call);
}

template <typename F>
F Next(const char* pszName)
{
    // RTLD_NEXT searches the objects after this one; a default lookup could find the wrapper
    // itself and recurse without end. The cast is unchecked, so F must match the GL signature
    // exactly.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, pszName));
}

} // namespace

CGlCallLog::CGlCallLog() { t_pLog = this; }
CGlCallLog::~CGlCallLog() { t_pLog = nullptr; }

int CGlCallLog::Count(const std::string& name) const
{
    int n = 0;
    for (const GlCall& c : m_calls) n += c.name == name;
    return n;
}

std::vector<GLuint> CGlCallLog::Lists() const
{
    std::vector<GLuint> lists;
    for (const GlCall& c : m_calls)
        if (c.name == "glCallList") lists.push_back(c.u);
    return lists;
}

std::vector<std::pair<GLenum, int>> CGlCallLog::Primitives() const
{
    std::vector<std::pair<GLenum, int>> out;
    for (const GlCall& c : m_calls) {
        // A glBegin opens an entry at zero and later vertices raise the newest entry, so GL_QUADS
        // with four glVertex3f calls gives {GL_QUADS, 4}. Vertices before the first glBegin are
        // dropped.
        if (c.name == "glBegin") out.emplace_back(c.e, 0);
        else if (c.name == "glVertex3f" && !out.empty()) ++out.back().second;
    }
    return out;
}

} // namespace lm3dtest

using lm3dtest::Add;
using lm3dtest::Next;

extern "C" {

void glBegin(GLenum mode)
{
    // The static makes the lookup happen once, on the first call.
    static auto pfn = Next<void (*)(GLenum)>("glBegin");
    Add("glBegin", mode);
    pfn(mode);
}

void glEnd()
{
    static auto pfn = Next<void (*)()>("glEnd");
    Add("glEnd");
    pfn();
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    static auto pfn = Next<void (*)(GLfloat, GLfloat, GLfloat)>("glVertex3f");
    Add("glVertex3f", 0, 0, x, y, z);
    pfn(x, y, z);
}

void glNormal3f(GLfloat x, GLfloat y, GLfloat z)
{
    static auto pfn = Next<void (*)(GLfloat, GLfloat, GLfloat)>("glNormal3f");
    Add("glNormal3f", 0, 0, x, y, z);
    pfn(x, y, z);
}

void glCallList(GLuint list)
{
    static auto pfn = Next<void (*)(GLuint)>("glCallList");
    Add("glCallList", 0, list);
    pfn(list);
}

void glMaterialfv(GLenum face, GLenum pname, const GLfloat* params)
{
    static auto pfn = Next<void (*)(GLenum, GLenum, const GLfloat*)>("glMaterialfv");
    // GL_SHININESS takes one float, so reading params[1] to params[3] could run past the caller's
    // array; a shininess of 10 is stored as 10, 0, 0, 0. Here e holds pname and u holds face.
    Add("glMaterialfv", pname, face, params[0], pname == GL_SHININESS ? 0 : params[1],
        pname == GL_SHININESS ? 0 : params[2], pname == GL_SHININESS ? 0 : params[3]);
    pfn(face, pname, params);
}

void glMaterialf(GLenum face, GLenum pname, GLfloat param)
{
    static auto pfn = Next<void (*)(GLenum, GLenum, GLfloat)>("glMaterialf");
    Add("glMaterialf", pname, face, param);
    pfn(face, pname, param);
}

void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    static auto pfn = Next<void (*)(GLfloat, GLfloat, GLfloat, GLfloat)>("glColor4f");
    Add("glColor4f", 0, 0, r, g, b, a);
    pfn(r, g, b, a);
}

void glLoadIdentity()
{
    static auto pfn = Next<void (*)()>("glLoadIdentity");
    Add("glLoadIdentity");
    pfn();
}

void glMultMatrixf(const GLfloat* m)
{
    static auto pfn = Next<void (*)(const GLfloat*)>("glMultMatrixf");
    // Only the call is noted: sixteen matrix values don't fit the four floats of a GlCall.
    Add("glMultMatrixf");
    pfn(m);
}

void glLoadName(GLuint name)
{
    static auto pfn = Next<void (*)(GLuint)>("glLoadName");
    Add("glLoadName", 0, name);
    pfn(name);
}

void glPolygonOffset(GLfloat factor, GLfloat units)
{
    static auto pfn = Next<void (*)(GLfloat, GLfloat)>("glPolygonOffset");
    Add("glPolygonOffset", 0, 0, factor, units);
    pfn(factor, units);
}

void glColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a)
{
    static auto pfn = Next<void (*)(GLboolean, GLboolean, GLboolean, GLboolean)>("glColorMask");
    // The flags become floats, GL_TRUE being stored as 1 and GL_FALSE as 0.
    Add("glColorMask", 0, 0, r, g, b, a);
    pfn(r, g, b, a);
}

void glEnable(GLenum cap)
{
    static auto pfn = Next<void (*)(GLenum)>("glEnable");
    Add("glEnable", cap);
    pfn(cap);
}

void glDisable(GLenum cap)
{
    static auto pfn = Next<void (*)(GLenum)>("glDisable");
    Add("glDisable", cap);
    pfn(cap);
}

} // extern "C"
