#include "scene3d/yqSystem16_64/YqPendingLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Clock.h"

namespace {

constexpr int kLines = 4096;
constexpr int kLineBytes = 256;

struct CPending {
    std::mutex lock;
    char lines[kLines][kLineBytes];
    int nCount = 0;
};

CPending& Pending()
{
    static CPending* p = new CPending; // lives past every server of the process
    return *p;
}

} // namespace

void yqRenderingThreadLog(const char* pszFormat, ...)
{
    char szMessage[kLineBytes];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(szMessage, sizeof szMessage, pszFormat, args);
    va_end(args);
    SYSTEMTIME t {};
    GetLocalTime(&t);
    CPending& p = Pending();
    std::lock_guard lock(p.lock);
    if (p.nCount >= kLines) p.nCount = 0;
    // A long message is cut so the time still fits in the line.
    std::snprintf(p.lines[p.nCount++], kLineBytes, "%.200s (%02d:%02d:%02d.%03d: rendering thread log)", szMessage,
                  t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
}

void yqTakePendingLines(const std::function<void(const char*)>& fn)
{
    CPending& p = Pending();
    std::unique_lock lock(p.lock);
    const int n = p.nCount;
    p.nCount = 0;
    // Copied out so the callback may log (and queue) again.
    std::vector<std::string> lines(p.lines, p.lines + n);
    lock.unlock();
    for (const std::string& s : lines) fn(s.c_str());
}
