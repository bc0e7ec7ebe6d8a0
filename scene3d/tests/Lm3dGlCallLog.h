#pragma once
// A record of the immediate-mode and state calls the scene graph makes,
// for tests that count calls GL itself cannot show (how many vertices a
// glBegin took, whether a material was sent, which display lists ran in
// which order). The test program defines these GL entry points itself and
// hands each call on to the driver's, so the library's calls reach it
// through the dynamic linker; calls are recorded only while a log is
// active, on the thread that made it.

#include <GL/gl.h>

#include <string>
#include <vector>

namespace lm3dtest {

struct GlCall {
    std::string name;           // "glBegin", "glCallList", ...
    GLenum e = 0;               // mode, face or name of the call
    GLuint u = 0;               // list or program name
    float f[4] = {};
};

class CGlCallLog {
public:
    CGlCallLog();
    ~CGlCallLog();
    CGlCallLog(const CGlCallLog&) = delete;
    CGlCallLog& operator=(const CGlCallLog&) = delete;

    const std::vector<GlCall>& Calls() const { return m_calls; }
    int Count(const std::string& name) const;
    // The lists called, in order.
    std::vector<GLuint> Lists() const;
    // For each glBegin .. glEnd: the mode and the number of vertices.
    std::vector<std::pair<GLenum, int>> Primitives() const;
    void Clear() { m_calls.clear(); }

    std::vector<GlCall> m_calls;
};

} // namespace lm3dtest
