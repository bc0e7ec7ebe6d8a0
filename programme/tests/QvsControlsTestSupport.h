#pragma once
// Shared by the controls' tests: the offscreen application with the
// project's font aliases, picture files written by the test and a parent
// window that records the commands its controls send.

#include <QImage>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/tests/KitTestSupport.h"
#include "platform/FontSetup.h"
#include "platform/qt/Wnd.h"

namespace qvstest {

inline void EnsureControlsApplication()
{
    EnsureKitApplication();
    static const bool s_bFonts = KwFontSetup();
    (void)s_bFonts;
}

// A PNG of the given size whose pixels (0xAARRGGBB) come from fn.
inline void WritePng(const std::string& strPath, int w, int h, const std::function<QRgb(int, int)>& fn)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, fn(x, y));
    ASSERT_TRUE(image.save(QString::fromStdString(strPath), "PNG"));
}

// A window whose controls' notices are kept as (control id, code).
class CParent : public CWnd {
public:
    CParent() { resize(400, 200); }
    void Adopt(CWnd& child, int nID)
    {
        child.setParent(this);
        child.SetDlgCtrlID(nID);
        child.SetNotifyHandler([this](CWnd* p, UINT nCode) { m_notices.push_back({p->GetDlgCtrlID(), nCode}); });
    }
    std::vector<std::pair<int, UINT>> m_notices;
};

} // namespace qvstest
