#pragma once
// The GL program and framebuffer stacks of one drawing operation: a part
// that needs its own program or target pushes it and pops it when done, so
// nested parts hand back whatever the part around them was using. Entry 0
// is what was in force when the drawing began; a push past 15 entries is
// ignored, and the matching pop then hands back the entry under the one
// on top, as it always has.

#include <GL/gl.h>

#include <cstdint>

inline constexpr int kRenderStackDepth = 15;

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

    // Binds the pushed framebuffer; nothing when the stack is full.
    void Push(GLuint nFramebuffer);
    // Binds the entry now on top.
    void Pop();
};
