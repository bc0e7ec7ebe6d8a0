#pragma once
// The window a display host's controls sit in: the library's grey, and
// the parameters of every message it was told to keep, in arrival order.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

#include "platform/qt/Gdi.h"
#include "platform/qt/Wnd.h"

class CQvsHostWindow : public CWnd {
public:
    CQvsHostWindow(std::initializer_list<UINT> kept) : m_kept(kept) {}

    std::vector<int64_t> Heard(UINT nMessage, bool bLParam) const
    {
        std::vector<int64_t> v;
        for (const auto& [n, params] : m_heard)
            if (n == nMessage) v.push_back(bLParam ? static_cast<int64_t>(params.second) : static_cast<int64_t>(params.first));
        return v;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (std::find(m_kept.begin(), m_kept.end(), message) == m_kept.end())
            return CWnd::WindowProc(message, wParam, lParam);
        m_heard.push_back({message, {wParam, lParam}});
        return 0;
    }
    void OnPaint() override
    {
        CPaintDC dc(this);
        dc.FillSolidRect(CRect(0, 0, width(), height()), 0x555555);
    }

private:
    std::vector<UINT> m_kept;
    std::vector<std::pair<UINT, std::pair<WPARAM, LPARAM>>> m_heard;
};

// "name v v ...", one line.
inline void WriteHostValues(std::ostream& out, const char* pszName, const std::vector<int64_t>& values)
{
    out << pszName;
    for (int64_t n : values) out << ' ' << n;
    out << '\n';
}
