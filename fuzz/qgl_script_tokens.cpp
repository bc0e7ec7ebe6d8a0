// Scene scripts through the rendering controller's script reader without a
// scene: tokens, the preprocessor and macros, then argument lists and
// groups, each token within the reader's buffers.

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fuzz/FuzzSupport.h"
#include "scene3d/QGLSys4_6_64/script/QglScriptReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    FILE* pFile = fmemopen(const_cast<uint8_t*>(pData), cb, "rb");
    if (!pFile) return 0;
    CqglScriptReader reader(nullptr, nullptr);
    reader.Attach(pFile, "c:\\scenes\\fuzz.qgl");
    char token[CqglScriptReader::kTokenSize];
    char values[16][65];
    // Bounded: a script of n bytes gives at most a few tokens per byte,
    // plus what its macros expand to.
    for (int i = 0; i < 100000; ++i) {
        int nKind = reader.NextToken(token);
        if (nKind == -9) break;
        if (std::strlen(token) >= sizeof token) __builtin_trap();
        if (nKind == QGL_TOK_WORD && (token[0] & 1)) {
            reader.ReadArgs(&values[0][0], 1 + (token[0] & 15), 64);
        } else if (nKind == QGL_TOK_WORD && (token[0] & 2)) {
            reader.ReadGroup(&values[0][0], 1 + (token[0] & 7), 64);
        }
        uint8_t guid[16];
        CqglScriptReader::ParseGuid(token, guid);
    }
    if (std::strlen(reader.lineBuffer) >= sizeof reader.lineBuffer) __builtin_trap();
    std::fclose(pFile);
    return 0;
}
