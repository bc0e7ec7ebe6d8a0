#pragma once
// What the surface parts and the shader effect share.

#include <GL/gl.h>

// The shader's info log, when it has one, to the debugger output.
void WriteShaderInfoLog(GLuint nShader);
// True when the entry points every program build here needs are loaded.
bool Lm3dHasShaderPrograms();

class CTextureChannel;
// The destructor lines of a part: a first line when texture names are
// held, then one per name (index and name); the names are then forgotten,
// so the channel's own destructor does not log them again.
void LogHeldTextureNames(CTextureChannel* pChannel, const char16_t* pszFirst, const char16_t* pszEach);
