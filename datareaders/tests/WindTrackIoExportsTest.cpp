#include "datareaders/WindTrackIo.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// Callers bind the library by name at run time: every export must be found
// by its plain name and behave as the linked function does.
TEST(WindTrackIoExports, EveryExportBindsByName)
{
    void* pLib = ::dlopen(WINDTRACKIO_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(pLib, nullptr) << ::dlerror();
    const char* const names[] = {
        "WriteTyphoonInfo",       "WriteTyphoonInfo5",       "ReadTyphoonInfo",        "ReadTyphoonInfo5",
        "ReadTyphoonKiseki",      "ReadTyphoonKiseki5",      "ReadTyphoonKisekiEx",    "ReadTyphoonKiseki5Ex",
        "WriteCommonTyphoonInfo", "WriteCommonTyphoonInfo5", "ReadCommonTyphoonInfo",  "ReadCommonTyphoonInfo5",
    };
    for (const char* name : names)
        EXPECT_NE(::dlsym(pLib, name), nullptr) << name;

    using ReadInfoFn = int (*)(const char*, TyphoonInfoRecord*);
    auto pRead = reinterpret_cast<ReadInfoFn>(::dlsym(pLib, "ReadTyphoonInfo"));
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(pRead(nullptr, nullptr), -1);
    TyphoonInfoRecord record{};
    EXPECT_EQ(pRead("/nonexistent/typhoon.txt", &record), -2);

    // Only the exports are visible; the library's helpers stay inside.
    EXPECT_EQ(::dlsym(pLib, "_ZN9windtrack10StoreFieldEPcmSt17basic_string_viewIcSt11char_traitsIcEE"), nullptr);
    ::dlclose(pLib);
}

} // namespace
