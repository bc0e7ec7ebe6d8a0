#pragma once
// The render library as the movie maker uses it: loaded by path from the
// program folder and bound by name, all eleven entry points or none, so
// that a library lacking one is never half used.

#include "platform/CString.h"
#include "render/VyrRender64.h"

struct CVyrRenderBinding {
    int32_t (*pfnInitializeVyrRender)() = nullptr;
    int32_t (*pfnFinalizeVyrRender)() = nullptr;
    VYRQVOHANDLE (*pfnOpenQvo)(const char16_t*, int32_t) = nullptr;
    VYRQVOHANDLE (*pfnOpenQvoEx)(const char16_t*, int32_t, int32_t, int32_t) = nullptr;
    int32_t (*pfnCloseQvo)(VYRQVOHANDLE) = nullptr;
    int32_t (*pfnSetQvoImageTake)(VYRQVOHANDLE, unsigned int, unsigned int) = nullptr;
    int32_t (*pfnSaveQvoMovieFile)(VYRQVOHANDLE, const char16_t*, unsigned int, void*) = nullptr;
    int32_t (*pfnCancelQvoMovieFile)(VYRQVOHANDLE) = nullptr;
    int32_t (*pfnGetQvoMovieFileStatus)(VYRQVOHANDLE, int32_t*) = nullptr;
    void (*pfnInitLog)(const char16_t*, int32_t) = nullptr;
    void (*pfnWriteLog)(const char16_t*) = nullptr;

    bool IsBound() const { return m_hModule != nullptr; }
    // Opens strPath and binds every entry point; false, with nothing bound
    // and the file let go, when the file or any name is missing.
    bool Load(const CString& strPath);

private:
    // Never closed: the library's writer thread and its log may outlive
    // the dialog, up to the process end.
    void* m_hModule = nullptr;
};

// "<program folder>/libVyrRender64.so": only beside the program (or
// where $KW_PROGRAM_DIR says), never along a search path.
CString VyrRenderLibraryPath();
