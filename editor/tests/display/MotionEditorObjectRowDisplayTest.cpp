// The motion editor's main dialog on a display of the test's own
// (MotionEditorShow FOLDER objectrow): a click on an object's row, on its
// expand triangle or its name, shows the object's properties and keeps the
// time line's right half (the key-frame graph, its buttons and the Time
// and Value boxes), drawn; a click on its position row edits the motion.
// The same maximised. The plane's In side holds a wipe, as a later
// opening finds a caption whose side was set: its own row shows the
// rotation centre and axes (no character delay, which is a text line's),
// and its effect's row shows the key-frame page with that side, again
// after the side was looked at; the side's boxes beyond the pane's edge
// come into it by the key-frame list's sideways bar.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class MotionEditorObjectRowOnDisplay : public CHostOnDisplayTest {
protected:
    int ScreenWidth() const override { return 1600; }
    int ScreenHeight() const override { return 1000; }
    // editor, graph, add, delete, copy, paste, time, value, object page,
    // key-frame page, graph width, height
    std::vector<int> State() const
    {
        std::ifstream in(File("state.txt"));
        std::vector<int> v;
        for (int n; in >> n;) v.push_back(n);
        return v;
    }
    // The rows as they stand now: the file of the last report goes first.
    bool Rows(CHostRects& rows, const char* pszName)
    {
        std::remove(File("rows.txt").c_str());
        return m_x.WaitFor([&] {
            rows = ReadHostRects(File("rows.txt"));
            return rows.count(pszName) > 0;
        });
    }
    // openbox maximises on a double click on the title bar.
    bool Maximise(const std::string& strStep)
    {
        CXWindow w;
        if (!Window("モーション設定", w)) return false;
        m_x.DoubleClick(w.client.center().x(), (w.frame.top() + w.client.top()) / 2);
        SettleShow();
        const bool bDone = m_x.WaitFor([&] {
            CXWindow m;
            return Window("モーション設定", m) && m.client.width() > w.client.width();
        });
        if (!bDone) Shot(strStep);
        SettleShow();
        return bDone;
    }
    void Click(const QRect& r)
    {
        m_x.Click(r.center().x(), r.center().y());
        SettleShow();
    }
    // A caption runs on under the graph; its name is at its start.
    void ClickName(const QRect& r)
    {
        m_x.Click(r.left() + 10, r.center().y());
        SettleShow();
    }
    // The time line as the operator sees it: every part of its right half
    // there, the graph at its size, and the page given.
    void ExpectTimeLineKept(const char* pszStep, int nEditor, bool bObjectPage)
    {
        std::vector<int> s;
        const bool bSettled = m_x.WaitFor([&] {
            s = State();
            return s.size() == 12 && s[0] == nEditor && s[8] == (bObjectPage ? 1 : 0);
        });
        std::string strState;
        for (int n : s) strState += std::to_string(n) + " ";
        ASSERT_TRUE(bSettled) << strState << Shot(pszStep);
        for (int i = 1; i <= 7; ++i) EXPECT_EQ(s[size_t(i)], 1) << "part " << i << "; " << Shot(pszStep);
        EXPECT_EQ(s[8], bObjectPage ? 1 : 0) << Shot(pszStep);
        EXPECT_EQ(s[9], bObjectPage ? 0 : 1) << Shot(pszStep);
        EXPECT_GT(s[10], 200);
        EXPECT_GT(s[11], 100);
        // Drawn: its grid and ruler lie over the grey of the pane.
        CHostRects rows;
        ASSERT_TRUE(Rows(rows, "graph")) << Shot(pszStep);
        const QImage graph = m_x.Grab(rows["graph"]);
        int nDrawn = 0;
        for (int y = 0; y < graph.height(); ++y)
            for (int x = 0; x < graph.width(); ++x) nDrawn += (graph.pixel(x, y) & 0xFFFFFF) != 0x4B4B4B ? 1 : 0;
        EXPECT_GT(nDrawn, graph.width() * 4) << Shot(pszStep);
    }
};

TEST_F(MotionEditorObjectRowOnDisplay, AnObjectRowShowsItsPropertiesAndKeepsTheTimeLine)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_MEDITOR_SHOW_PATH),
                                     {u"MotionEditorShow", CString(m_strRoot.c_str()), u"objectrow"}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "ok", dialog)) << Shot("objectrow");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("モーション設定"); })) << Shot("objectrow-active");
    SettleShow();
    Shot("objectrow-opened");

    for (const bool bMaximised : {false, true}) {
        SCOPED_TRACE(bMaximised ? "maximised" : "normal");
        const char* pszMode = bMaximised ? "objectrow-max" : "objectrow";
        if (bMaximised) ASSERT_TRUE(Maximise("objectrow-maximising"));
        CHostRects rows;
        ASSERT_TRUE(Rows(rows, "expand")) << Shot(pszMode);
        // The triangles open the box's row and its motions.
        if (!bMaximised) {
            Click(rows["expand"]);
            ASSERT_TRUE(Rows(rows, "motions")) << Shot(std::string(pszMode) + "-expanded");
            Click(rows["motions"]);
        }
        ASSERT_TRUE(Rows(rows, "position")) << Shot(std::string(pszMode) + "-motions");
        ClickName(rows["position"]);
        ExpectTimeLineKept((std::string(pszMode) + "-position").c_str(), 1, false);
        // The box's name: its properties, and the time line stays.
        ASSERT_TRUE(Rows(rows, "box"));
        ClickName(rows["box"]);
        ExpectTimeLineKept((std::string(pszMode) + "-box").c_str(), 0, true);
        Shot(std::string(pszMode) + "-box");
        // Its triangle, closing the row: the same.
        Click(rows["expand"]);
        ExpectTimeLineKept((std::string(pszMode) + "-box-closed").c_str(), 0, true);
        Click(rows["expand"]);
        ASSERT_TRUE(Rows(rows, "position"));
        ClickName(rows["position"]);
        ExpectTimeLineKept((std::string(pszMode) + "-position-again").c_str(), 1, false);
    }

    CHostRects rows;
    ASSERT_TRUE(Rows(rows, "ok"));
    Click(rows["ok"]);
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() >= 1; })) << Shot("objectrow-ok");
    EXPECT_EQ(Result()[0], 1);
}

TEST_F(MotionEditorObjectRowOnDisplay, AWipedPlanesOwnRowAndItsInRowShowTheirParts)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_MEDITOR_SHOW_PATH),
                                     {u"MotionEditorShow", CString(m_strRoot.c_str()), u"objectrow"}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "ok", dialog)) << Shot("parts");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("モーション設定"); })) << Shot("parts-active");
    SettleShow();

    for (const bool bMaximised : {false, true}) {
        SCOPED_TRACE(bMaximised ? "maximised" : "normal");
        const std::string strMode = bMaximised ? "parts-max" : "parts";
        if (bMaximised) ASSERT_TRUE(Maximise(strMode + "-maximising"));
        // The plane's own row: its rotation centre and axes, one below the
        // other, and no character delay.
        CHostRects rows;
        ASSERT_TRUE(Rows(rows, "box")) << Shot(strMode);
        ClickName(rows["box"]);
        ExpectTimeLineKept((strMode + "-box").c_str(), 0, true);
        ASSERT_TRUE(Rows(rows, "property"));
        ASSERT_TRUE(m_x.WaitFor([&] { return Rows(rows, "property") && rows.count("centre") && rows.count("axes"); }, 5000))
            << Shot(strMode + "-headings");
        EXPECT_EQ(rows.count("delay"), 0u) << Shot(strMode + "-headings");
        EXPECT_GE(rows["axes"].top(), rows["centre"].bottom()) << Shot(strMode + "-headings");
        EXPECT_TRUE(rows["property"].contains(rows["centre"].topLeft())) << Shot(strMode + "-headings");

        // Its effect's row: the key-frame page, on which the In side's
        // cell opens.
        ASSERT_TRUE(Rows(rows, "ok"));
        if (rows.count("effects") == 0) {
            Click(rows["expand"]);
            ASSERT_TRUE(Rows(rows, "effects")) << Shot(strMode + "-effects");
        }
        ClickName(rows["effects"]);
        ExpectTimeLineKept((strMode + "-effect").c_str(), 1, false);
        ASSERT_TRUE(Rows(rows, "ok"));
        if (rows.count("ingroup") == 0) {
            ASSERT_TRUE(Rows(rows, "kfeffects")) << Shot(strMode + "-kfeffects");
            Click(rows["kfeffects"]);
        }
        ASSERT_TRUE(Rows(rows, "ingroup")) << Shot(strMode + "-ingroup");
        if (rows.count("intake") == 0) Click(rows["ingroup"]);
        ASSERT_TRUE(Rows(rows, "intake")) << Shot(strMode + "-incell");
        // Once the side was looked at, the plane's own row and then its
        // effect's row show their pages again, the side's cell with it.
        ClickName(rows["box"]);
        ExpectTimeLineKept((strMode + "-box-again").c_str(), 0, true);
        ASSERT_TRUE(Rows(rows, "effects"));
        ClickName(rows["effects"]);
        ExpectTimeLineKept((strMode + "-effect-again").c_str(), 1, false);
        ASSERT_TRUE(Rows(rows, "intake")) << Shot(strMode + "-effect-again");
        // The side's boxes past the pane's edge come into it by the list's
        // sideways bar: a click on its trough beyond the thumb.
        ASSERT_TRUE(Rows(rows, "indelay"));
        const QRect rcProperty = rows["property"];
        if (!rcProperty.contains(rows["indelay"].topRight())) {
            ASSERT_EQ(rows.count("hbar"), 1u) << "the list scrolls sideways; " << Shot(strMode + "-cut");
            const QRect bar = rows["hbar"];
            m_x.Click(bar.right() - bar.height() - 4, bar.center().y());
            ASSERT_TRUE(m_x.WaitFor([&] {
                return Rows(rows, "indelay") && rcProperty.contains(rows["indelay"].topRight());
            }, 10000)) << Shot(strMode + "-scrolled");
        }
        Shot(strMode + "-delay-shown");
        Shot(strMode + "-in");
    }

    CHostRects rows;
    ASSERT_TRUE(Rows(rows, "ok"));
    Click(rows["ok"]);
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() >= 1; })) << Shot("parts-ok");
    EXPECT_EQ(Result()[0], 1);
}

} // namespace
