// The scene-store save form as an operator meets it on a display of the
// test's own: "参照" opens the address list on the form's page, a click on
// the stored caption's cell selects it, the list's OK puts its address
// into the form, which shows the stored picture, and the form's OK
// returns it (QvsDialogsShow).

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class QvsDialogsOnDisplay : public CHostOnDisplayTest {
protected:
    // The rectangles moved to where the window manager placed the window.
    bool Placed(const char* pszFile, const char* pszTitle, CHostRects& rects)
    {
        if (!WaitForRects(pszFile, "ok", rects)) return false;
        QRect client;
        for (const CXWindow& w : m_x.Clients())
            if (w.title == pszTitle) client = w.client;
        if (client.isNull()) return false;
        const QPoint shift = client.topLeft() - rects["window"].topLeft();
        for (auto& [name, rc] : rects) rc.translate(shift);
        return true;
    }
    // Clicks until the effect shows; a click the just-activated window
    // lost is given again.
    bool ClickUntil(const QRect& rc, const std::function<bool()>& fnDone)
    {
        for (int nTry = 0; nTry < 3; ++nTry) {
            m_x.Click(rc.center().x(), rc.center().y());
            SettleShow();
            if (m_x.WaitFor(fnDone, 3000)) return true;
        }
        return false;
    }
};

TEST_F(QvsDialogsOnDisplay, TheListPicksTheAddressTheFormReturns)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_QVS_SHOW_PATH), {u"QvsDialogsShow", CString(m_strRoot.c_str())}));
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("CptDraw"); })) << Shot("form active");
    CHostRects form;
    ASSERT_TRUE(Placed("dialog.txt", "CptDraw", form)) << Shot("form");
    Shot("qvs-form");

    ASSERT_TRUE(ClickUntil(form["browse"], [&] { return IsActive("QVSリスト"); })) << Shot("list active");
    CHostRects list;
    ASSERT_TRUE(Placed("list.txt", "QVSリスト", list)) << Shot("list");
    const QRect cell = list["cell"];
    const auto selected = [&] {
        const QRgb rgb = m_x.Grab().pixel(cell.left() + 2, cell.center().y());
        return qRed(rgb) == 50 && qGreen(rgb) == 110 && qBlue(rgb) == 180;
    };
    ASSERT_TRUE(ClickUntil(cell, selected)) << Shot("cell");
    Shot("qvs-list");
    ASSERT_TRUE(ClickUntil(list["ok"], [&] { return IsGone("QVSリスト"); })) << Shot("list ok");

    ASSERT_TRUE(Reactivate("CptDraw")) << Shot("form again");
    // The form shows the chosen address's stored picture (the host's blue).
    const QPoint stored = form["stored"].center();
    ASSERT_TRUE(m_x.WaitFor([&] {
        const QRgb rgb = m_x.Grab().pixel(stored);
        return qBlue(rgb) > 200 && qRed(rgb) < 60;
    })) << Shot("stored picture");
    Shot("qvs-form-chosen");
    ASSERT_TRUE(ClickUntil(form["ok"], [&] { return Result().size() >= 2; })) << Shot("form ok");
    EXPECT_EQ(Result(), (std::vector<int>{1, 57}));
}

} // namespace
