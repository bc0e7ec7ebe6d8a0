#pragma once
// The GL program and framebuffer stacks of one drawing operation: a part
// that needs its own program or target pushes it and pops it when done, so
// nested parts hand back whatever the part around them was using. Entry 0
// is what was in force when the drawing began (a scene may be drawn into
// a framebuffer object of its caller, not only the window); a push past 15
// entries is ignored, and the matching pop then hands back the entry under
// the one on top, as it always has.

#include <GL/gl.h>

#include <cstdint>

inline constexpr int kRenderStackDepth = 15;

// The framebuffer bound now; 0 on a GL without framebuffer objects. A part
// that binds its own outside a stack binds this one back when done.
GLuint Lm3dBoundFramebuffer();

struct ProgramStack {
    GLuint anNames[16] = {};
    int32_t nCount = 0;

    // glUseProgram of the pushed name; nothing when the stack is full.
    void Push(GLuint nProgram);
    // glUseProgram of the entry now on top.
    void Pop();
};

struct FramebufferStack {
    GLuint anNames[16] = {};
    int32_t nCount = 0;

    // Empties the stack, with the framebuffer bound now as entry 0.
    void Begin();
    // Binds the pushed framebuffer; nothing when the stack is full.
    void Push(GLuint nFramebuffer);
    // Binds the entry now on top.
    void Pop();
};
