// The 3D attribute commands on a 3D layer of a caption built here with the
// real engine: each command's journal line, the shared update rules, the
// per-character delay in fields and frames, and the motion commands
// without the selector library.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "editor/controls/InputBoxes.h"
#include "editor/document/CptDrawDoc3D.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/DocTestFixture.h"
#include "engine/objects/DrawInfo.h"

namespace {

class Property3D : public CDocCommandTest {
protected:
    void SetUp() override
    {
        CDocCommandTest::SetUp();
        Layer().SetLayerMode(2);
        Rect(100, 100, 100, 100);
        Rect(300, 300, 100, 100);
        Engine().SelectObjectAll();
    }
    void SetMode(int nMode) { m_app->m_CptSystemIni.SetAnimeStartWaitMode2(nMode); }
    std::u16string LastJournal() const
    {
        const auto j = Journal();
        return j.empty() ? std::u16string() : j.back();
    }
    CCptDrawObject* Object(int i) { return Layer().GetObjectsArray()[size_t(i)]; }
};

// While alive, confirms every number box unchanged and keeps the text it
// showed.
class CConfirmBox {
public:
    CConfirmBox()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* pHost = QApplication::activeModalWidget();
            if (pHost == nullptr) return;
            auto* pBox = dynamic_cast<CNumberInput*>(pHost);
            for (QWidget* pChild : pHost->findChildren<QWidget*>())
                if (pBox == nullptr) pBox = dynamic_cast<CNumberInput*>(pChild);
            if (pBox == nullptr || !pBox->IsModalRunning() || !pBox->isVisible()) return;
            m_shown.push_back(pBox->m_edValue.GetWindowText().str());
            pBox->OnCommand(IDOK);
        });
        m_timer.start();
    }
    std::vector<std::u16string> m_shown;

private:
    QTimer m_timer;
};

} // namespace

TEST_F(Property3D, CommandsSetTheirPropertyKindAndValue)
{
    const struct {
        UINT nID;
        const char16_t* pszJournal;
    } cases[] = {
        {33347, u"SetActiveProperty3D(4, 3, 90.000000)"},
        {33373, u"SetActiveProperty3D(5, 3, -90.000000)"},
        {33378, u"SetActiveProperty3D(22, 2, 4)"},
        {33381, u"SetActiveProperty3D(22, 2, 1)"},
        {33664 + 5, u"SetActiveProperty3D(21, 2, 12)"},
        {33712 + 11, u"SetActiveProperty3D(27, 2, 32)"},
        {33712 + 18, u"SetActiveProperty3D(27, 2, 1011)"},
        {33393, u"SetActiveProperty3D(23, 2, 10)"},
        {33406, u"SetActiveProperty3D(24, 2, 60)"},
        {33440, u"SetActiveProperty3D(30, 2, 10)"},
        {33442, u"SetActiveProperty3D(30, 2, 15)"},
        {33451, u"SetActiveProperty3D(30, 2, 60)"},
        {33464, u"SetActiveProperty3D(31, 2, 60)"},
        {33468, u"SetActiveProperty3D(13, 2, 3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nID);
        Mark();
        Run(c.nID);
        EXPECT_EQ(LastJournal(), c.pszJournal);
        EXPECT_EQ(Label(), u"３Ｄプロパティ変更");
        EXPECT_EQ(m_view->m_hints, std::vector<LPARAM>{32788});
        EXPECT_TRUE(m_doc->IsModified());
    }
    // 33441 is no command, and the routed pattern numbers past the list
    // set nothing.
    for (UINT nID : {33441u, 33664u + 19, 33712u + 47}) {
        SCOPED_TRACE(nID);
        Mark();
        Run(nID);
        EXPECT_TRUE(Journal().empty());
        EXPECT_FALSE(Snapshot());
    }
    EXPECT_EQ(Item(33441), -1);
}

TEST_F(Property3D, TextureModeOfTheFirstObjectSwitchesAll)
{
    int bOn = 1;
    ASSERT_NE(Engine().SetActiveProperty3D(10, 1, &bOn), 0);
    ASSERT_NE(Object(0)->Get3DTexture(), 0);
    Mark();
    Run(33374);
    EXPECT_EQ(LastJournal(), u"SetActiveProperty3D(10, 1, FALSE)");
    EXPECT_EQ(Object(0)->Get3DTexture(), 0);
    EXPECT_EQ(Object(1)->Get3DTexture(), 0);
}

TEST_F(Property3D, PerCharacterDelayCountsFieldsUnlessProgressive)
{
    const struct {
        int nMode;
        const char16_t* pszJournal;
    } cases[] = {{2, u"SetActiveProperty3D(39, 2, 20)"}, {3, u"SetActiveProperty3D(39, 2, 10)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nMode);
        SetMode(c.nMode);
        Mark();
        Run(33476);  // "10フレーム"
        EXPECT_EQ(LastJournal(), c.pszJournal);
    }
    // The box shows a stored 20 in its own frames, so confirming it
    // unchanged stores 20 again.
    SetMode(2);
    int nDelay = 20;
    ASSERT_NE(Engine().SetActiveProperty3D(39, 2, &nDelay), 0);
    CConfirmBox box;
    Mark();
    Run(33474);
    EXPECT_EQ(box.m_shown, std::vector<std::u16string>{u"10"});
    EXPECT_EQ(LastJournal(), u"SetActiveProperty3D(39, 2, 20)");
    EXPECT_EQ(Object(0)->Get3DChildDelay(), 20);
}

TEST_F(Property3D, BoxesStartFromTheFirstObjectAndTruncateIntegers)
{
    CConfirmBox box;
    Mark();
    Run(33346);
    EXPECT_EQ(box.m_shown, std::vector<std::u16string>{u"0"});
    EXPECT_EQ(LastJournal(), u"SetActiveProperty3D(4, 3, 0.000000)");
}

TEST_F(Property3D, UpdateRules)
{
    // Enabled (1) or not (0), plus 10 for a check mark.
    const UINT ids[] = {33345, 33374, 33375, 33377, 33664, 33469, 33470, 33471, 33473, 33487};
    auto states = [&] {
        std::vector<int> v;
        for (UINT n : ids) v.push_back(Item(n));
        return v;
    };
    int bOff = 0;
    Engine().SetActiveProperty3D(10, 1, &bOff);
    Engine().SetActiveProperty3D(11, 1, &bOff);
    // Polygon mode: material, thickness and bevel; no actions ("文字個別"
    // keeps its mark while disabled).
    EXPECT_EQ(states(), (std::vector<int>{1, 1, 10, 0, 0, 1, 1, 1, 1, 1}));
    int bOn = 1;
    Engine().SetActiveProperty3D(10, 1, &bOn);
    // Texture mode with per-character text: the actions, no bevel or
    // thickness; "文字個別" is checked while the line mode is clear.
    EXPECT_EQ(states(), (std::vector<int>{1, 11, 11, 1, 1, 0, 0, 0, 1, 1}));
    Engine().SetActiveProperty3D(11, 1, &bOn);
    Engine().SetActiveProperty3D(40, 1, &bOn);
    EXPECT_EQ(states(), (std::vector<int>{1, 11, 1, 1, 1, 0, 0, 0, 0, 10}));
    // Nothing selected, a 2D layer, or 3D not allowed: all disabled.
    Engine().DeselectAllObject();
    EXPECT_EQ(states(), std::vector<int>(std::size(ids), 0));
}

TEST_F(Property3D, MotionWithoutTheSelectorLibraryDoesNothingSilently)
{
    CMsgBoxAnswerer answerer(IDOK);
    for (UINT nID : {33472u, 33473u}) {
        Mark();
        Run(nID);
        EXPECT_TRUE(Journal().empty());
        EXPECT_FALSE(Snapshot());
    }
    EXPECT_TRUE(answerer.m_texts.empty());
}

TEST_F(Property3D, ThicknessAndBevelBoxesOpenOnTheCurrentValue)
{
    int bOff = 0;
    Engine().SetActiveProperty3D(10, 1, &bOff);
    // Stored single precision, shown as typed.
    double dThick = 10.3, dBevel = 12.5;
    ASSERT_NE(Engine().SetActiveProperty3D(14, 3, &dThick), 0);
    ASSERT_NE(Engine().SetActiveProperty3D(15, 3, &dBevel), 0);
    CConfirmBox box;
    Run(33469);
    Run(33470);
    EXPECT_EQ(box.m_shown, (std::vector<std::u16string>{u"10.3", u"12.5"}));
}
