/*
 * Fills a check-box tree from the scene and returns the objects left checked. Each non-spontaneous
 * show event runs Fill, which empties the tree and lets FillTree walk the scene; item data carries
 * the object pointers. OnOK runs Walk twice, first to count and then to collect into an array of
 * exactly that size, so the tree must not change between the two.
 */
#include "windows3d/Lumora3DMotionEditorRUi/SelectObjectDlg.h"

#include <QShowEvent>

#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/EditorObject.h"
#include "windows3d/uikit/EditorCtlColor.h"

namespace {

// Accepts null, so callers can test a node without checking it first.
bool Is(CEditorObject* p, const char16_t* pszPrefix) { return p && p->IsTypeOf(pszPrefix); }

COLORREF SelectObjectCtlColor(CDC* pDC, UINT nCtlColor, COLORREF) { return EditorCtlColor(pDC, nullptr, nCtlColor); }

// What the motion selector could not apply: motions, takes and the sound.
bool IsSkipped(CEditorObject* p)
{
    return Is(p, u"motion") || Is(p, u"collect_motion") || Is(p, u"frame_group") || Is(p, u"Object_Plain_Sound");
}

} // namespace

CSelectObjectDlg::CSelectObjectDlg(QWidget* pParent)
    : CKwTemplateDialog(IDD, CSize(186, 236), u"ＭＳ Ｐゴシック", 9, pParent),
      m_tree(this, TVS_CHECKBOXES | WS_TABSTOP), m_btnOK(this), m_btnCancel(this)
{
    setWindowTitle(QStringLiteral("オブジェクトの選択"));
    SetCtlColorHandler(SelectObjectCtlColor);
    struct Item {
        CWnd* pWnd;
        UINT nID;
        const char16_t* pszText;
        RECT rc;
    };
    const Item items[] = {
        {&m_tree, IDC_TREE, nullptr, {7, 7, 179, 208}},
        {&m_btnOK, IDOK, u"OK", {75, 214, 125, 228}},
        {&m_btnCancel, IDCANCEL, u"キャンセル", {129, 214, 179, 228}},
    };
    for (const Item& item : items) {
        item.pWnd->SetDlgCtrlID(static_cast<int>(item.nID));
        if (item.pszText) item.pWnd->SetWindowText(CString(item.pszText));
        PlaceItem(item.pWnd, item.rc);
    }
    for (CButtonImage* p : {&m_btnOK, &m_btnCancel}) {
        const UINT nID = static_cast<UINT>(p->GetDlgCtrlID());
        // The ID is captured by value because the loop variable is gone when the button is
        // clicked.
        p->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(nID);
        });
    }
    SetDefID(IDOK);
}

CSelectObjectDlg::~CSelectObjectDlg() = default;

BOOL CSelectObjectDlg::OnInitDialog()
{
    CKwTemplateDialog::OnInitDialog();
    m_tree.SetTextColor(RGB(255, 255, 255));
    m_tree.SetBkColor(0x414141);
    for (CButtonImage* p : {&m_btnOK, &m_btnCancel}) p->SetBlendColor(kEditorControlBack);
    return TRUE;
}

void CSelectObjectDlg::showEvent(QShowEvent* pEvent)
{
    CKwTemplateDialog::showEvent(pEvent);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; filling then would discard the user's checks.
    if (!pEvent->spontaneous()) Fill();
}

void CSelectObjectDlg::Fill()
{
    CVyr3DScene* pRoot = m_pScene ? m_pScene->GetRoot2() : nullptr;
    if (!pRoot) return;
    // A refill drops the earlier count, while the array stays until the next OK. Without a scene
    // root the method has already left and both remain.
    m_nSelected = 0;
    // Switching the style off and on again gives every item a fresh box.
    m_tree.ModifyStyle(TVS_CHECKBOXES, 0);
    m_tree.ModifyStyle(0, TVS_CHECKBOXES);
    m_tree.DeleteAllItems();
    const HTREEITEM hRoot = m_tree.InsertItem(CString(pRoot->GetName()), 0, 0, TVI_ROOT);
    // Converted to CEditorObject before the pointer becomes a number, because Walk turns the
    // number back into exactly that type.
    m_tree.SetItemData(hRoot, reinterpret_cast<DWORD_PTR>(static_cast<CEditorObject*>(pRoot)));
    FillTree(hRoot, pRoot);
    m_tree.Expand(hRoot, TVE_EXPAND);
    m_tree.SelectItem(hRoot);
}

// Adds the children of pNode below hParent and calls itself for those whose QueryFlag2 is set. A
// child without QueryFlag1 gets no item, and its own children then hang directly under hParent.
void CSelectObjectDlg::FillTree(HTREEITEM hParent, CEditorObject* pNode)
{
    const bool bScene = Is(pNode, u"Object_Plain_Scene");
    const bool bLine = Is(pNode, u"Object_Plain_Group_GColor_MLine");
    // Under a GColor_MLine group just the first mesh is listed; the later ones are skipped
    // together with whatever is below them.
    bool bMeshListed = false;
    const int32_t n = pNode->GetNodeNum();
    for (int32_t k = 0; k < n; ++k) {
        // The scene's children are listed back to front: with three of them the order is 2, 1, 0.
        // Other nodes keep their order.
        CEditorObject* pChild = pNode->GetNode(bScene ? n - 1 - k : k);
        if (!pChild || IsSkipped(pChild)) continue;
        if (bLine && Is(pChild, u"Object_Plain_Mesh")) {
            if (bMeshListed) continue;
            bMeshListed = true;
        }
        HTREEITEM hItem = nullptr;
        if (pChild->QueryFlag1()) {
            const char16_t* pszName = pChild->GetName();
            CString strText;
            // A null or empty name falls back to the type name, so the item still has a text.
            strText.Format(u"%s", pszName && *pszName ? pszName : pChild->GetTypeName());
            hItem = m_tree.InsertItem(strText, 0, 0, hParent, TVI_LAST);
            m_tree.SetItemData(hItem, reinterpret_cast<DWORD_PTR>(pChild));
            m_tree.SetCheck(hItem, TRUE);
        }
        if (pChild->QueryFlag2()) {
            FillTree(hItem ? hItem : hParent, pChild);
            if (hItem && pChild->HasNodeOfType(u"Object_")) m_tree.Expand(hItem, TVE_EXPAND);
        }
    }
    // Runs after the children, so an item that was descended into ends unchecked although it was
    // inserted checked. Items without QueryFlag2 keep their check.
    m_tree.SetCheck(hParent, FALSE);
}

int CSelectObjectDlg::Walk(HTREEITEM hFirst, CEditorObject** pOut)
{
    int nCount = 0;
    for (HTREEITEM h = hFirst; h; h = m_tree.GetNextSiblingItem(h)) {
        auto* pObject = reinterpret_cast<CEditorObject*>(m_tree.GetItemData(h));
        // Scenes and layers are left out even when checked, but their children are still visited
        // below.
        if (m_tree.GetCheck(h) && pObject && !Is(pObject, u"Object_Plain_Group_Layer") &&
            !Is(pObject, u"Object_Plain_Scene")) {
            if (pOut) pOut[nCount] = pObject;
            ++nCount;
        }
        // Children are written right after what has been collected so far: a checked item at index
        // 0 with two checked children fills 0 to 2, and its next sibling gets 3.
        nCount += Walk(m_tree.GetChildItem(h), pOut ? pOut + nCount : nullptr);
    }
    return nCount;
}

int CSelectObjectDlg::CountChecked() { return Walk(m_tree.GetRootItem(), nullptr); }

void CSelectObjectDlg::CollectChecked()
{
    // Takes its size from m_nSelected, which must hold CountChecked's result for the tree as it
    // stands.
    m_pSelected = std::make_unique<CEditorObject*[]>(static_cast<size_t>(m_nSelected));
    Walk(m_tree.GetRootItem(), m_pSelected.get());
}

void CSelectObjectDlg::OnOK()
{
    const int nCount = CountChecked();
    // OK with nothing checked ends as a cancel, so a caller that sees IDOK has at least one
    // object.
    if (nCount <= 0) {
        EndDialog(IDCANCEL);
        return;
    }
    m_nSelected = nCount;
    CollectChecked();
    EndDialog(IDOK);
}
