#pragma once
// Collects the global log's lines while it lives, each as
// "source|message|" followed by the level, type and flush digits.

#include <string>
#include <vector>

#include "system/base/VyrLog.h"

struct CLogLines {
    CLogLines()
    {
        CVyrLog::SetHookFuncInfo(
            [](void* p, SYSTEMTIME, int level, int type, const char16_t* s, const char16_t* m, int flush) -> int64_t {
                static_cast<CLogLines*>(p)->lines.push_back(
                    std::u16string(s) + u"|" + m + u"|" + char16_t(u'0' + level) + char16_t(u'0' + type) +
                    char16_t(u'0' + flush));
                return 1;
            },
            this);
    }
    ~CLogLines() { CVyrLog::SetHookFuncInfo(nullptr, nullptr); }
    CLogLines(const CLogLines&) = delete;
    CLogLines& operator=(const CLogLines&) = delete;
    std::vector<std::u16string> lines;
};

// The command journal's lines among them, each as its message.
inline std::vector<std::u16string> CommandJournal(const CLogLines& log)
{
    std::vector<std::u16string> out;
    for (const std::u16string& l : log.lines)
        if (l.rfind(u"Command|", 0) == 0) out.push_back(l.substr(8, l.find(u'|', 8) - 8));
    return out;
}
