#pragma once
// The 3D server tests' log callback: the lines it was handed, as texts.

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace yqtest {

// The lines the log callback was handed.
inline std::mutex s_linesLock;
inline std::vector<std::string> s_lines;

inline void Collect(const char* pszLine)
{
    std::lock_guard lock(s_linesLock);
    s_lines.push_back(pszLine);
}

// The text of each line, without "L)[hh:mm:ss.mmm] (yq)" and the line's
// own newline; a text ending in a newline of its own keeps it unless
// bEveryNewline.
inline std::vector<std::string> Texts(bool bEveryNewline = false)
{
    std::lock_guard lock(s_linesLock);
    std::vector<std::string> v;
    for (const std::string& s : s_lines) {
        const size_t n = s.find(" (yq)");
        std::string t = n == std::string::npos ? s : s.substr(n + 5);
        if (!t.empty() && t.back() == '\n') t.pop_back();
        while (bEveryNewline && !t.empty() && t.back() == '\n') t.pop_back();
        v.push_back(t);
    }
    return v;
}

inline bool Has(const std::string& s, bool bEveryNewline = false)
{
    const auto v = Texts(bEveryNewline);
    return std::find(v.begin(), v.end(), s) != v.end();
}

inline bool HasPrefix(const std::string& s, bool bEveryNewline = false)
{
    for (const std::string& t : Texts(bEveryNewline))
        if (t.rfind(s, 0) == 0) return true;
    return false;
}

inline void ClearLines()
{
    std::lock_guard lock(s_linesLock);
    s_lines.clear();
}

} // namespace yqtest
