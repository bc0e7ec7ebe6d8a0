#include "editor/properties/PropertyPane.h"

#include <QEvent>

#include <algorithm>
#include <utility>
#include <vector>

#include "editor/app/CptDrawAppMain.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/controls/PaneState.h"
#include "editor/document/CptDrawDoc.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawText.h"
#include "platform/Registry.h"
#include "platform/qt/DetachMembers.h"
#include "platform/qt/DocView.h"

namespace {

constexpr UINT IDC_PROPERTY_TAB = 1901;
constexpr UINT TCN_SELCHANGE = static_cast<UINT>(-551);

// The tab text of each page id 1 to 25; page 11 is named by the kind.
constexpr const char16_t* s_pageTexts[26] = {
    u"",           u"共通",       u"文字列",     u"フィッティング", u"ルビ",        u"静止画",
    u"図形",       u"四角形",     u"円形",       u"正多角形",       u"直線",        nullptr,
    u"グループ",   u"３Ｄ",       u"３Ｄオブジェクト", u"スライド", u"アニメ",      u"動画",
    u"動画",       u"連番静止画", u"ビデオ入力", u"タイマー",       u"タイマー(文字)", u"タイマー(画像)",
    u"After Effects", u"ロゴ",
};

const char16_t* PolyPageText(int nKind)
{
    switch (nKind % 1000) {
    case 3: return u"折れ線";
    case 7: return u"多角形";
    case 8: return u"ベジェ曲線";
    default: return u"スプライン曲線";
    }
}

// The selection kinds and their tabs (page ids in order) with the page
// selected when the operator's tab cannot stay.
struct CKindTabs {
    int nKind;
    std::initializer_list<int> pages;
    int nDefault;
};
const CKindTabs s_kindTabs[] = {
    {1, {1, 2, 3, 4}, 2},    {2, {1, 6, 10}, 10},   {3, {1, 6, 11}, 11},   {4, {1, 6, 7}, 7},
    {5, {1, 6, 8}, 8},       {6, {1, 6, 9}, 9},     {7, {1, 6, 11}, 11},   {8, {1, 6, 11}, 11},
    {9, {1, 5}, 5},          {10, {1, 12}, 12},     {11, {15}, 15},        {12, {16}, 16},
    {13, {2}, 2},            {14, {1, 6, 11}, 11},  {15, {17}, 17},        {16, {14}, 14},
    {17, {18}, 18},          {18, {19}, 19},        {19, {20}, 20},        {20, {21, 23}, 21},
    {21, {21, 22}, 21},      {22, {24}, 24},        {81, {25}, 25},        {97, {15}, 15},
    {98, {15}, 15},          {1001, {1, 2, 3}, 2},  {1002, {1, 6, 10}, 10}, {1003, {1, 6, 11}, 11},
    {1004, {1, 6, 7}, 7},    {1005, {1, 6, 8}, 8},  {1006, {1, 6, 9}, 9},  {1007, {1, 6, 11}, 11},
    {1008, {1, 6, 11}, 11},  {1014, {1, 6, 11}, 11}, {1009, {1, 5}, 5},    {1010, {1, 12}, 12},
    {1011, {15}, 15},        {1097, {15}, 15},      {1098, {15}, 15},      {1012, {16}, 16},
    {1016, {14}, 14},        {1017, {18}, 18},      {1018, {19}, 19},      {1201, {1}, 1},
    {1202, {1, 6}, 6},
};

// The kinds that get the "３Ｄ" tab on a 3D layer.
bool Has3DTab(int nKind)
{
    return (nKind >= 1 && nKind <= 10) || nKind == 14 || (nKind >= 16 && nKind <= 22) || nKind == 81 ||
           (nKind >= 1001 && nKind <= 1010) || nKind == 1014 || (nKind >= 1016 && nKind <= 1018) || nKind == 1202;
}

// The registry values of the four link boxes: name, page id, control.
const struct {
    const char16_t* pszName;
    int nPage;
    UINT nControl;
} s_linkValues[] = {
    {u"PictureJoint", 5, 5722},
    {u"AnimeJoint", 16, 6428},
    {u"Movie2Joint", 18, 6568},
    {u"TextJoint", 2, 5375},
};

}  // namespace

CPropertyPane::CPropertyPane()
    : m_pages{&m_pageCommon,     &m_pageText,     &m_pageFitting,    &m_pageRuby,         &m_pagePicture,
              &m_pageFigure,     &m_pageRect,     &m_pageEllipse,    &m_pageRegPolygon,   &m_pageLine,
              &m_pagePoly,       &m_pageGroup,    &m_page3D,         &m_page3DObj,        &m_pageSlide,
              &m_pageAnime,      &m_pageMovie,    &m_pageMovie2,     &m_pageContImage,    &m_pageVideo,
              &m_pageTimer,      &m_pageTimerTxt, &m_pageTimerPix,   &m_pageAfterEffects, &m_pageLogo}
{
    KwAddStrings({
        {19978, u"頂点選択"},
        {20007, u"共通プロパティ変更"},
        {20008, u"文字列プロパティ変更"},
        {20009, u"フィッティングプロパティ変更"},
        {20010, u"ルビープロパティ変更"},
        {20011, u"静止画プロパティ変更"},
        {20012, u"図形プロパティ変更"},
        {20013, u"四角形プロパティ変更"},
        {20014, u"円形プロパティ変更"},
        {20015, u"正多角形プロパティ変更"},
        {20016, u"線プロパティ変更"},
        {20017, u"多点プロパティ変更"},
        {20018, u"グループプロパティ変更"},
        {20019, u"３Ｄプロパティ変更"},
        {20020, u"３Ｄオブジェクトプロパティ変更"},
        {20021, u"スライドプロパティ変更"},
        {20022, u"アニメプロパティ変更"},
        {20023, u"動画プロパティ変更"},
    });
}

CPropertyPane::~CPropertyPane()
{
    if (GetContent() != nullptr) GetContent()->removeEventFilter(this);
    // The pages and the tab strip are members: they leave the content
    // widget before it would delete them.
    QList<QWidget*> members{&m_wndTab};
    for (CPropertyBasePage* pPage : m_pages) members.push_back(pPage);
    KwDetachMembers(GetContent(), members);
}

CPropertyBasePage* CPropertyPane::GetPage(int nPageID) const
{
    return nPageID >= 1 && nPageID <= 25 ? m_pages[nPageID - 1] : nullptr;
}

BOOL CPropertyPane::Create(const CString& strTitle, CMDIFrameWndEx* pFrame, BOOL bHasGripper, UINT nIDTemplate,
                           DWORD dwStyle, UINT nID)
{
    if (!CPaneDialog::Create(strTitle, pFrame, bHasGripper, nIDTemplate, dwStyle, nID)) return FALSE;
    if (m_bCreated) return TRUE;
    QWidget* pContent = GetContent();
    // Template order: the logo page (303) before the after-effects page (310).
    for (int nPage : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 25, 24}) {
        CPropertyBasePage* pPage = GetPage(nPage);
        // A child of the pane, never a window of its own.
        pPage->setParent(pContent);
        pPage->CreateDlg(pContent);
        pPage->hide();
    }
    m_wndTab.setParent(pContent);
    m_wndTab.SetDlgCtrlID(static_cast<int>(IDC_PROPERTY_TAB));
    m_wndTab.setFont(m_pageCommon.font());
    m_wndTab.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == TCN_SELCHANGE) OnSelchangeTab();
    });
    m_wndTab.show();
    HandleInitDialog();
    m_bCreated = TRUE;
    pContent->installEventFilter(this);
    LayoutPages();
    return TRUE;
}

void CPropertyPane::HandleInitDialog() { m_wndTab.InsertItem(0, CString(), -1, 0); }

bool CPropertyPane::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == GetContent() && pEvent->type() == QEvent::Resize) OnSize();
    return CPaneDialog::eventFilter(pWatched, pEvent);
}

void CPropertyPane::OnSize() { LayoutPages(); }

void CPropertyPane::LayoutPages()
{
    if (GetContent() == nullptr || m_wndTab.parentWidget() == nullptr) return;
    const QRect rcClient = GetContent()->rect();
    m_wndTab.setGeometry(rcClient);
    RECT rc{0, 0, rcClient.width(), rcClient.height()};
    m_wndTab.AdjustRect(FALSE, &rc);
    for (CPropertyBasePage* pPage : m_pages) {
        pPage->setGeometry(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
        pPage->update();
    }
}

void CPropertyPane::OnSelchangeTab()
{
    LPARAM lPage = 0;
    if (const int nCur = m_wndTab.GetCurSel(); nCur >= 0 && m_wndTab.GetItemData(nCur, lPage))
        ShowPage(static_cast<int>(lPage));
}

QSize CPropertyPane::GetPageNeed(int nPageID) const
{
    const CPropertyBasePage* pPage = GetPage(nPageID);
    if (pPage == nullptr) return QSize();
    // The pages place their controls at fixed places, whatever their size.
    const QRect rcControls = pPage->childrenRect();
    RECT rc{0, 0, rcControls.right() + 1 + g_nMarginX, rcControls.bottom() + 1 + g_nMarginY};
    m_wndTab.AdjustRect(TRUE, &rc);
    return QSize(rc.right - rc.left, rc.bottom - rc.top);
}

QSize CPropertyPane::GetLargestPageNeed() const
{
    QSize need;
    for (int n = 1; n <= 25; ++n) need = need.expandedTo(GetPageNeed(n));
    return need;
}

void CPropertyPane::ShowPage(int nPageID)
{
    // A pane smaller than the page scrolls it rather than cutting it off.
    if (GetPage(nPageID) != nullptr) SetContentMinimum(GetPageNeed(nPageID).expandedTo(QSize(120, 80)));
    // Only the pages whose visibility changes are touched: a page shown or
    // raised again is laid out and painted again.
    for (int n = 1; n <= 25; ++n) {
        CPropertyBasePage* pPage = GetPage(n);
        if (n == nPageID) {
            if (!pPage->isVisible()) {
                pPage->show();
                pPage->raise();
            }
        } else if (!pPage->isHidden()) {
            pPage->hide();
        }
    }
}

BOOL CPropertyPane::SelectPage(int nPageID)
{
    for (int i = 0; i < m_wndTab.GetItemCount(); ++i) {
        LPARAM lPage = 0;
        if (m_wndTab.GetItemData(i, lPage) && lPage == nPageID) {
            if (m_wndTab.GetCurSel() != i) m_wndTab.SetCurSel(i);
            ShowPage(nPageID);
            return TRUE;
        }
    }
    return FALSE;
}

void CPropertyPane::UpdatePages(LPARAM lHint)
{
    // A frame whose panes were never made (no main window) has no pages.
    if (!m_bCreated) return;
    // While the tabs are rebuilt a focused page may lose the focus; what it
    // would send then belongs to no selection.
    for (CPropertyBasePage* pPage : m_pages) pPage->BlockApply(TRUE);

    int nKind = 0;
    CCptDrawObject* pObject = nullptr;
    bool b3D = false;
    if (CCptDrawDoc* pDoc = GetActivePropertyDoc(); pDoc != nullptr && pDoc->GetCommand() != nullptr) {
        CLayerCtrl* pCtrl = pDoc->GetCommand()->GetLayerCtrl();
        const CLayer* pLayer = pCtrl->GetLayer(pCtrl->GetActiveLayer());
        b3D = pLayer != nullptr && pLayer->GetLayerMode() == 2;
        nKind = pCtrl->GetActiveObjectType(&pObject);
        if (nKind == 1 && pObject != nullptr && static_cast<CCptDrawText*>(pObject)->GetEdit() != 0) nKind = 13;
    }

    LPARAM lRemembered = -1;
    if (const int nCur = m_wndTab.GetCurSel(); nCur < 0 || !m_wndTab.GetItemData(nCur, lRemembered)) lRemembered = -1;

    int nDefault = -1;
    std::vector<std::pair<int, CString>> tabs;
    const auto append = [&tabs](int nPage, const char16_t* pszText) { tabs.emplace_back(nPage, CString(pszText)); };
    for (const CKindTabs& k : s_kindTabs) {
        if (k.nKind != nKind) continue;
        for (int nPage : k.pages) append(nPage, nPage == 11 ? PolyPageText(nKind) : s_pageTexts[nPage]);
        nDefault = k.nDefault;
        break;
    }
    if (b3D && Has3DTab(nKind)) append(13, s_pageTexts[13]);
    if (tabs.empty()) append(0, u"");
    // Every key typed into a text comes here with the same tabs; rebuilt,
    // the strip and the page would be laid out and painted again for
    // nothing.
    bool bSameTabs = m_wndTab.GetItemCount() == static_cast<int>(tabs.size());
    for (int i = 0; bSameTabs && i < m_wndTab.GetItemCount(); ++i) {
        LPARAM lPage = 0;
        bSameTabs = m_wndTab.GetItemData(i, lPage) && lPage == tabs[static_cast<size_t>(i)].first &&
                    m_wndTab.GetItemText(i) == tabs[static_cast<size_t>(i)].second;
    }
    if (!bSameTabs) {
        m_wndTab.DeleteAllItems();
        for (const auto& [nPage, strText] : tabs) m_wndTab.InsertItem(m_wndTab.GetItemCount(), strText, -1, nPage);
    }

    bool bHasTab[26] = {};
    for (int i = 0; i < m_wndTab.GetItemCount(); ++i) {
        LPARAM lPage = 0;
        if (!m_wndTab.GetItemData(i, lPage) || lPage < 1 || lPage > 25) continue;
        bHasTab[lPage] = true;
        GetPage(static_cast<int>(lPage))->ShowObject(nKind, pObject);
    }
    // A page left without a tab keeps no pointer to an object that the
    // next edit may delete.
    for (int n = 1; n <= 25; ++n)
        if (!bHasTab[n]) GetPage(n)->ForgetObject();

    const CCptDrawAppMain* pApp = GetCptDrawAppMain();
    const bool bKeepTab = lHint == HINT_PROPERTIES_CHANGED ||
                          (pApp != nullptr && pApp->m_CptDrawIni.GetSelectPropertyTabMode() != 0);
    const bool bSelected = (bKeepTab && SelectPage(static_cast<int>(lRemembered))) || SelectPage(nDefault);
    if (!bSelected) ShowPage(0);

    for (CPropertyBasePage* pPage : m_pages) pPage->BlockApply(FALSE);
    // Scheduled, not painted here: the updates of one turn of the event
    // loop paint once, and the controls whose values changed have asked
    // for theirs.
    if (!bSameTabs) update();
}

BOOL CPropertyPane::SaveState(const char16_t* pszProfileName, int nIndex, UINT uiID)
{
    if (nIndex == -1) nIndex = static_cast<int>(GetDlgCtrlID());
    HKEY hKey = OpenPaneStateKey(pszProfileName, nIndex, uiID, true);
    if (hKey == nullptr) return FALSE;
    for (const auto& v : s_linkValues) {
        const auto* pBox = dynamic_cast<CButton*>(GetPage(v.nPage)->GetDlgItem(static_cast<int>(v.nControl)));
        SetPaneDword(hKey, v.pszName, pBox != nullptr ? static_cast<DWORD>(pBox->GetCheck()) : 0);
    }
    RegCloseKey(hKey);
    return CPaneDialog::SaveState(pszProfileName, nIndex, uiID);
}

BOOL CPropertyPane::LoadState(const char16_t* pszProfileName, int nIndex, UINT uiID)
{
    if (nIndex == -1) nIndex = static_cast<int>(GetDlgCtrlID());
    HKEY hKey = OpenPaneStateKey(pszProfileName, nIndex, uiID, false);
    if (hKey == nullptr) return FALSE;
    for (const auto& v : s_linkValues) {
        DWORD dwValue = 0;
        if (!QueryPaneDword(hKey, v.pszName, dwValue)) continue;
        if (auto* pBox = dynamic_cast<CButton*>(GetPage(v.nPage)->GetDlgItem(static_cast<int>(v.nControl))))
            pBox->SetCheck(static_cast<int>(dwValue));
    }
    RegCloseKey(hKey);
    return CPaneDialog::LoadState(pszProfileName, nIndex, uiID);
}
