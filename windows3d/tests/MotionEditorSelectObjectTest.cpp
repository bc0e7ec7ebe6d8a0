// The object selection dialog over real scenes (offscreen): the tree it
// fills (layers passed through, the last layer first, motions and takes
// left out, a text line's first character only, type names for nameless
// objects) and what OK collects from real clicks on the check boxes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "platform/qt/Wnd.h"
#include "platform/tests/FilesTestSupport.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "windows3d/Lumora3DMotionEditorRUi/SelectObjectDlg.h"
#include "windows3d/tests/MEditorTestApp.h"

namespace {

// Drives the dialog through its modal run against an in-memory scene that gtest builds anew for
// each test. A test adds objects under the scene's layers, points the dialog at the scene and
// passes a callback to the modal run. The callback reads the tree or clicks in it, then ends the
// dialog. The result code and the selection are checked on the dialog object after the run has
// returned.
class MotionEditorSelectObject : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        EnsureApplication();
        m_scene.MakeNewScene();
    }
    // The parent is given by ID, so a layer's ID and another object's GetID() both work, which is
    // how the tests nest objects.
    CVyr3DObject* Add(int nParent, const char16_t* pszType, const char16_t* pszName)
    {
        return m_scene.FindObject(m_scene.AddObject(nParent, pszType, pszName));
    }
    // The items in pre-order, indented two spaces a level.
    static std::vector<std::u16string> Lines(CTreeCtrl& tree)
    {
        std::vector<std::u16string> out;
        // A std::function because the lambda has to call itself. Walking siblings from the root
        // item also covers several top-level rows, and an empty tree gives no lines.
        std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM hFirst, int nDepth) {
            for (HTREEITEM h = hFirst; h; h = tree.GetNextSiblingItem(h)) {
                out.push_back(std::u16string(static_cast<size_t>(nDepth) * 2, u' ') + tree.GetItemText(h).str());
                walk(tree.GetChildItem(h), nDepth + 1);
            }
        };
        walk(tree.GetRootItem(), 0);
        return out;
    }
    // Searches in pre-order, so of several items with the same text the first one down the tree is
    // returned; null when none matches.
    static HTREEITEM Find(CTreeCtrl& tree, const std::u16string& strText)
    {
        std::function<HTREEITEM(HTREEITEM)> find = [&](HTREEITEM hFirst) -> HTREEITEM {
            for (HTREEITEM h = hFirst; h; h = tree.GetNextSiblingItem(h)) {
                if (tree.GetItemText(h).str() == strText) return h;
                if (HTREEITEM hFound = find(tree.GetChildItem(h))) return hFound;
            }
            return nullptr;
        };
        return find(tree.GetRootItem());
    }
    // A click on the item's box, as the operator makes it.
    static void ClickBox(CTreeCtrl& tree, HTREEITEM h)
    {
        RECT rc{};
        ASSERT_TRUE(tree.GetItemRect(h, &rc));
        // The depth is the number of ancestors, 0 for the root. The x below is then 24 for the
        // root, 40 for its children and 56 for their children.
        int nDepth = 0;
        for (HTREEITEM p = tree.GetParentItem(h); p; p = tree.GetParentItem(p)) ++nDepth;
        const QPoint at(nDepth * 16 + 16 + 8, (rc.top + rc.bottom) / 2);
        UINT nFlags = 0;
        // Checks the computed point before clicking: if the tree's indent or box width changes,
        // the test fails here instead of clicking beside the box.
        ASSERT_EQ(tree.HitTest(CPoint(at.x(), at.y()), &nFlags), h);
        ASSERT_EQ(nFlags, TVHT_ONITEMSTATEICON);
        QTest::mouseClick(tree.GetViewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // Runs the dialog; fn acts on it once it shows and ends it.
    int Run(CSelectObjectDlg& dlg, const std::function<void(CSelectObjectDlg&)>& fn)
    {
        QTimer::singleShot(0, &dlg, [&] {
            fn(dlg);
        });
        return dlg.DoModal();
    }

    CLumora3DScene m_scene{1};
};

TEST_F(MotionEditorSelectObject, LayersPassTheirObjectsUpTheLastLayerFirstWithTypeNamesForNamelessOnes)
{
    const int nLayer0 = m_scene.GetLayer(0);
    const int nLayer1 = m_scene.GetLayer(1);
    ASSERT_NE(nLayer0, nLayer1);
    CVyr3DObject* pBox = Add(nLayer0, u"Object_Plain_Mesh_Figure_Rect", u"box");
    Add(nLayer1, u"Object_Plain_Mesh_Figure_Rect", u"");
    CVyr3DObject* pLine = Add(nLayer1, u"Object_Plain_Group_GColor_MLine", u"line");
    Add(static_cast<int>(pLine->GetID()), u"Object_Plain_Mesh_Moji", u"一");
    Add(static_cast<int>(pLine->GetID()), u"Object_Plain_Mesh_Moji", u"二");
    Add(static_cast<int>(pLine->GetID()), u"Object_Plain_Mesh_Moji", u"三");
    // The take gives the box something below it that must not become a row.
    pBox->GetTakeList().AddTake(LM3D_TAKE_RECORD{}, 0);

    CSelectObjectDlg dlg;
    dlg.m_pScene = &m_scene;
    std::vector<std::u16string> lines;
    std::vector<int> checks;
    Run(dlg, [&](CSelectObjectDlg& d) {
        lines = Lines(d.m_tree);
        // Cuts the indent off again to look the row up, "  box" giving "box". This needs row texts
        // that are distinct and not blank.
        for (const std::u16string& s : lines) checks.push_back(d.m_tree.GetCheck(Find(d.m_tree, s.substr(s.find_first_not_of(u' ')))));
        d.EndDialog(IDCANCEL);
    });
    const std::u16string strRoot = m_scene.GetRoot2()->GetName();
    const std::vector<std::u16string> expected = {
        strRoot, u"  Object_Plain_Mesh_Figure_Rect", u"  line", u"    一", u"  box",
    };
    EXPECT_EQ(lines, expected);
    // Every listed object is a container, so a fresh tree has no box set.
    EXPECT_EQ(checks, std::vector<int>(expected.size(), 0));
    EXPECT_EQ(dlg.m_nSelected, 0);
}

TEST_F(MotionEditorSelectObject, OkCollectsTheCheckedObjectsInTreeOrderAndNeverTheRoot)
{
    const int nLayer = m_scene.GetLayer(0);
    CVyr3DObject* pA = Add(nLayer, u"Object_Plain_Mesh_Figure_Rect", u"a");
    CVyr3DObject* pGroup = Add(nLayer, u"Object_Plain_Group", u"g");
    CVyr3DObject* pB = Add(static_cast<int>(pGroup->GetID()), u"Object_Plain_Mesh_Figure_Rect", u"b");

    const struct {
        const char* what;
        std::vector<std::u16string> clicks;
        int nResult;
        // Listed in any order; the loop sorts them into tree order before comparing.
        std::vector<CEditorObject*> objects;
    } cases[] = {
        {"nothing checked", {}, IDCANCEL, {}},
        {"only the root", {u"@root"}, IDCANCEL, {}},
        {"b then a, in tree order", {u"b", u"a"}, IDOK, {pB, pA}},
        {"the group and its child", {u"g", u"b"}, IDOK, {pB, pGroup}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new dialog for each case, so no check carries over, while the scene and its object
        // pointers stay the same.
        CSelectObjectDlg dlg;
        dlg.m_pScene = &m_scene;
        const int nResult = Run(dlg, [&](CSelectObjectDlg& d) {
            for (const std::u16string& s : c.clicks) {
                // "@root" is a marker of this table, since the root's text comes from the scene.
                HTREEITEM h = s == u"@root" ? d.m_tree.GetRootItem() : Find(d.m_tree, s);
                ASSERT_NE(h, nullptr);
                ClickBox(d.m_tree, h);
            }
            QTest::mouseClick(&d.m_btnOK, Qt::LeftButton);
        });
        EXPECT_EQ(nResult, c.nResult);
        // An assertion, because the copy below reads m_nSelected entries from the array.
        ASSERT_EQ(dlg.m_nSelected, static_cast<int>(c.objects.size()));
        std::vector<CEditorObject*> got(dlg.m_pSelected.get(), dlg.m_pSelected.get() + dlg.m_nSelected);
        if (c.objects.empty()) continue;
        // The group comes first in tree order.
        std::vector<CEditorObject*> want = c.objects;
        std::sort(want.begin(), want.end(), [&](CEditorObject* x, CEditorObject* y) {
            // Ranks by place in the tree: a is 0, g is 1 and b, inside g, is 2. So {pB, pGroup}
            // becomes {pGroup, pB}.
            auto order = [&](CEditorObject* p) { return p == pA ? 0 : p == pGroup ? 1 : 2; };
            return order(x) < order(y);
        });
        EXPECT_EQ(got, want);
    }
}

TEST_F(MotionEditorSelectObject, WithoutASceneTheTreeStaysEmptyAndOkCancels)
{
    CSelectObjectDlg dlg;
    const int nResult = Run(dlg, [](CSelectObjectDlg& d) {
        // EXPECT rather than ASSERT, so a wrong count still goes on to OnOK and the modal run
        // ends.
        EXPECT_EQ(d.m_tree.GetCount(), 0u);
        d.OnOK();
    });
    EXPECT_EQ(nResult, IDCANCEL);
    EXPECT_EQ(dlg.m_nSelected, 0);
}

} // namespace
