#include "engine/command/EngineLog.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "system/base/VyrLog.h"

namespace {

TEST(EngineLog, FormatsInTheCLocaleAndDoesNotFlush)
{
    struct CSeen { int level = -1, type = -1, flush = -1; std::u16string source, message; } seen;
    CVyrLog::SetHookFuncInfo(
        [](void* p, SYSTEMTIME, int level, int type, const char16_t* s, const char16_t* m, int flush) -> int64_t {
            auto* q = static_cast<CSeen*>(p);
            *q = {level, type, flush, s, m};
            return 1;
        },
        &seen);
    const char* pszOld = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    AddEngineLog(1, 2, u"CLayer", u"%d:%.2f:%s", 7, 1.5, u"x");
    std::setlocale(LC_NUMERIC, "C");
    (void)pszOld;
    CVyrLog::SetHookFuncInfo(nullptr, nullptr);
    EXPECT_EQ(seen.level, 1);
    EXPECT_EQ(seen.type, 2);
    EXPECT_EQ(seen.flush, 0);
    EXPECT_EQ(seen.source, u"CLayer");
    EXPECT_EQ(seen.message, u"7:1.50:x");
}

} // namespace
