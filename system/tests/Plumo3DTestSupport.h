#pragma once
// What the tests of the logged 3D wrappers share: pointers as the log and
// the recording renderer's journal write them, the lines of one wrapper
// kind, and a table of logged operations checked against both.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "system/tests/FakeLumora3DRender2.h"
#include "system/tests/OutputInterfaceTestSupport.h"

namespace plumo3dtest {

// A pointer as the log writes it.
inline std::string Hex(const void* p)
{
    char sz[32];
    std::snprintf(sz, sizeof sz, "%016llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
    return sz;
}

// A pointer as the journal writes one that is not the renderer's control.
inline std::string P(const void* p)
{
    char sz[32];
    std::snprintf(sz, sizeof sz, "%p", p);
    return sz;
}

// "level|message" of the lines whose source begins with the prefix.
inline std::vector<std::string> LinesOf(outputtest::CLogLines& log, const std::string& strPrefix)
{
    std::vector<std::string> out;
    for (const auto& l : log.Lines())
        if (l.source.compare(0, strPrefix.size(), strPrefix) == 0) out.push_back(std::to_string(l.level) + "|" + l.message);
    return out;
}

// One logged operation: the call, its entry line, its exit line ("" for
// none, "2|..." for a failed one) and what the library received.
struct LoggedRow {
    std::function<void()> call;
    std::string entry, exit;
    std::string received;
};

// Runs each row on its own: the lines of the sources that begin with
// strSource, and the last journal line of the object, which must be the
// row's call.
inline void CheckLoggedRows(outputtest::CLogLines& log, render2test::CFakeRender2& render,
                            const std::string& strSource, const std::string& strObject,
                            const std::vector<LoggedRow>& rows)
{
    for (const auto& row : rows) {
        SCOPED_TRACE(strSource + " " + row.entry);
        log.Clear();
        render.ClearJournal();
        row.call();
        std::vector<std::string> want = {"0|" + row.entry};
        if (!row.exit.empty()) want.push_back(row.exit.compare(0, 2, "2|") == 0 ? row.exit : "0|" + row.exit);
        EXPECT_EQ(LinesOf(log, strSource), want);
        const auto journal = render.Journal(strObject + ".");
        EXPECT_EQ(journal.empty() ? std::string() : journal.back(), strObject + "." + row.received);
    }
}

} // namespace plumo3dtest
