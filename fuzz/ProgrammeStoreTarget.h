#pragma once
// The set-up the programme data layer's fuzz targets share: a programme
// engine over a store in the target's own temporary folder (its drive D
// mapped there), with the log silenced so that each input costs only its
// reading.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "programme/data/QvsScSelectInit.h"
#include "system/base/VyrLog.h"

namespace kwfuzz {

// The engine, made once, after the drive map and the store folder
// (relative to Folder(), e.g. "D/list") exist.
inline CQvsScSelectInit& ProgrammeEngine(const std::string& strStoreFolder)
{
    static const bool s_ready = [&] {
        CVyrLog::SetHookFuncInfo([](void*, SYSTEMTIME, int, int, const char16_t*, const char16_t*, int) -> int64_t {
            return 1;
        }, nullptr);
        ::setenv("KW_ROOT", Folder().c_str(), 1);
        std::filesystem::create_directories(Folder() + "/" + strStoreFolder);
        return true;
    }();
    (void)s_ready;
    static CQvsScSelectInit s_engine;
    return s_engine;
}

} // namespace kwfuzz
