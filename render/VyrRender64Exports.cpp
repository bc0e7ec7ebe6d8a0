// The exports of libVyrRender64.so. Each takes the library lock for its
// whole run and catches everything at its entry: no exception reaches a
// host, which gets the export's failure code instead.

#include "render/VyrRender64.h"

#include <mutex>

#include "render/VyrRenderLibrary.h"

namespace {

template <class Fn>
int32_t Guarded(int32_t nFailure, Fn fn)
{
    try {
        std::unique_lock lock(VyrRenderLock());
        return fn(lock);
    } catch (...) {
        return nFailure;
    }
}

} // namespace

extern "C" {

int32_t InitializeVyrRender(void)
{
    return Guarded(VYR_ERR_FAILED, [](auto&) { return VyrRenderLibrary().Initialize(); });
}

int32_t FinalizeVyrRender(void)
{
    return Guarded(VYR_SUCCESS, [](auto& lock) { return VyrRenderLibrary().Finalize(lock); });
}

int32_t SetPlugInType(unsigned int nType)
{
    return Guarded(VYR_ERR_ARGUMENT, [=](auto&) { return VyrRenderLibrary().SetPlugInType(nType); });
}

int32_t GetCaptoDefaultSaveFolder(char16_t* pszBuffer, unsigned int nSize)
{
    return Guarded(VYR_ERR_ARGUMENT,
                   [=](auto&) { return VyrRenderLibrary().GetCaptoDefaultSaveFolder(pszBuffer, nSize); });
}

int32_t GetImageDefaultSaveFolder(char16_t* pszBuffer, unsigned int nSize)
{
    return Guarded(VYR_ERR_ARGUMENT,
                   [=](auto&) { return VyrRenderLibrary().GetImageDefaultSaveFolder(pszBuffer, nSize); });
}

int32_t GetCaptoEditorBackgroundImagePath(char16_t* pszBuffer, unsigned int nSize)
{
    return Guarded(VYR_ERR_ARGUMENT,
                   [=](auto&) { return VyrRenderLibrary().GetCaptoEditorBackgroundImagePath(pszBuffer, nSize); });
}

int32_t GetCaptoEditorName(char16_t* pszBuffer, unsigned int nSize)
{
    return Guarded(VYR_ERR_FAILED, [=](auto&) { return VyrRenderLibrary().GetCaptoEditorName(pszBuffer, nSize); });
}

int32_t GetCaptoEditorPath(char16_t* pszBuffer, unsigned int nSize)
{
    return Guarded(VYR_ERR_ARGUMENT, [=](auto&) { return VyrRenderLibrary().GetCaptoEditorPath(pszBuffer, nSize); });
}

int32_t CallCaptoEditor(const char16_t* pszQvoPath)
{
    return Guarded(VYR_ERR_START_PROGRAM, [=](auto&) { return VyrRenderLibrary().CallCaptoEditor(pszQvoPath); });
}

void InitLog(const char16_t* pszName, int32_t nDays)
{
    Guarded(VYR_SUCCESS, [=](auto&) {
        VyrRenderLibrary().InitLog(pszName, nDays);
        return VYR_SUCCESS;
    });
}

void WriteLog(const char16_t* pszText)
{
    Guarded(VYR_SUCCESS, [=](auto&) {
        VyrRenderLibrary().WriteLog(pszText);
        return VYR_SUCCESS;
    });
}

} // extern "C"
