/*
 * Small helpers for code that builds shaders and holds channel textures: each works through the
 * loaded GL entry points or the debug log and keeps no state.
 */
#include "scene3d/Lumora3DCommon/scenegraph/rendering/SurfacePartSupport.h"

#include <algorithm>
#include <string>

#include "platform/CodePage.h"
#include "platform/DebugOutput.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureChannel.h"

void WriteShaderInfoLog(GLuint nShader)
{
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    if (!gl.glGetShaderiv || !gl.glGetShaderInfoLog) return;
    GLint nLength = 0;
    gl.glGetShaderiv(nShader, GL_INFO_LOG_LENGTH, &nLength);
    if (nLength <= 0) return;
    // GL counts the terminator in the length; the spare byte leaves room even for a driver that
    // does not.
    std::string log(static_cast<size_t>(nLength) + 1, '\0');
    GLsizei nWritten = 0;
    gl.glGetShaderInfoLog(nShader, nLength + 1, &nWritten, log.data());
    log.resize(static_cast<size_t>(std::clamp<GLsizei>(nWritten, 0, nLength)));
    OutputDebugStringW(kw::Utf8ToUtf16(log).c_str());
}

bool Lm3dHasShaderPrograms()
{
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    // The info log call is not required here, since WriteShaderInfoLog tests for it itself.
    return gl.glCreateProgram && gl.glCreateShader && gl.glShaderSource && gl.glCompileShader && gl.glGetShaderiv &&
           gl.glAttachShader && gl.glLinkProgram && gl.glGetProgramiv && gl.glUseProgram && gl.glDeleteShader &&
           gl.glDeleteProgram && gl.glGetUniformLocation && gl.glUniform1i;
}

void LogHeldTextureNames(CTextureChannel* pChannel, const char16_t* pszFirst, const char16_t* pszEach)
{
    if (pChannel->m_textures.empty()) return;
    // The first line goes through %s, so a percent sign in it prints as it stands; pszEach is
    // itself the format and must take two ints.
    Lm3dDbgLog().Printf(u"%s", pszFirst);
    for (size_t i = 0; i < pChannel->m_textures.size(); ++i)
        Lm3dDbgLog().Printf(pszEach, static_cast<int>(i), static_cast<int>(pChannel->m_textures[i]));
    pChannel->m_textures.clear();
}
