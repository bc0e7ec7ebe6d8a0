/*
 * Supplies what this window adds to the shared selection window: captions for the server and line
 * boxes, and the reaction to a change of server. A server click narrows the location arrays to the
 * entries carrying that server's number, takes the first as the current location, tells the
 * engine, and then clears what depended on the old location. The lists, combo, calendars and
 * m_select it works on are not declared here but come from the base, and some of those controls
 * may be null.
 */
#include "programme/windows/FileSelectAbc.h"

#include "programme/controls/KWComboCtrl.h"
#include "programme/controls/KWListCtrl.h"
#include "programme/controls/QvsWaitCursor.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/windows/QvsSelectWindowFactory.h"

#include <algorithm>

namespace {

// The comma expression runs the registration for its side effect during static initialisation and
// leaves the constant true.
const bool g_bRegistered = (QvsRegisterSelectWindowMaker(
                                IDD_QVS_FILESELECT_ABC,
                                [](CQvsScSelectInit* pEngine) -> IQvsSelectWindow* { return new CFileSelectAbc(pEngine); }),
                            true);

const char16_t* const s_serverNames[2] = {u"テロップサーバ", u"予備サーバ"};

} // namespace

const QVS_SELECT_TRAITS CFileSelectAbc::s_traits = {u"CFileSelectAbc", 5, 4, false, true};

CFileSelectAbc::CFileSelectAbc(CQvsScSelectInit* pEngine) : CProgrammeSelectWindow(IDD, s_traits, pEngine)
{
    (void)g_bRegistered;
    m_systemSelect.m_pEngine = pEngine;
}

CFileSelectAbc::~CFileSelectAbc() = default;

void CFileSelectAbc::ClearSelectSystem() { m_systemSelect.ClearChoice(); }

void CFileSelectAbc::InitServerBoxes()
{
    CKWButton* const boxes[2] = {&m_btnServer1, &m_btnServer2};
    for (int i = 0; i < 2; ++i) {
        FormatLineBox(*boxes[i], CString(u" ") + s_serverNames[i], 90);
        boxes[i]->show();
    }
}

// With two configured lines, boxes 0 and 1 are labelled and shown, and boxes 2 and 3 are hidden.
void CFileSelectAbc::InitLineBoxes()
{
    // Box j always stands for T(j+1)A; only its label follows entry j.
    const int nCount = m_pEngine->GetLineCount();
    for (int j = 0; j < 4; ++j) {
        CKWButton& box = m_lineBoxes[j];
        if (j < nCount) {
            FormatLineBox(box, u" " + m_pEngine->GetListEntryCaption(j), 120);
            box.show();
        } else {
            // Unchecked before it is hidden, so that a line the operator cannot see does not stay
            // chosen.
            box.m_bChecked = false;
            box.hide();
        }
    }
}

void CFileSelectAbc::OnBnClickedServerSelect(UINT nID)
{
    CQvsWaitCursor wait;
    // Any command other than IDC_SERVER2 counts as the first server.
    const bool bSecond = nID == IDC_SERVER2;
    m_btnServer1.m_bChecked = !bSecond;
    m_btnServer2.m_bChecked = bSecond;
    m_btnServer1.Invalidate();
    m_btnServer2.Invalidate();
    CString str;
    str.Format(u"選択サーバを [%s] しました", s_serverNames[bSecond ? 1 : 0]);
    Log(1, Named(u"OnBnClickedServerSelect", str));
    if (m_pProgramList != nullptr) m_pProgramList->DeleteAllItems();
    const UINT nServer = m_btnServer1.m_bChecked ? 0 : 1;
    if (m_pGenreCombo != nullptr) m_pGenreCombo->ResetContent();
    m_select.BroadCast.Empty();
    m_select.Extra.Empty();
    m_select.LocationName.Empty();
    m_select.LocationPath.Empty();
    // The three arrays are read side by side, so the shortest one bounds the index.
    const size_t nCount = std::min({m_arrName.size(), m_arrScFolder.size(), m_arrNumber.size()});
    bool bNamed = false;
    for (size_t i = 0; i < nCount; ++i) {
        if (m_arrNumber[i] != nServer) continue;
        // The search starts at index 2 to pass the leading pair of a network path: "\\host\share"
        // matches at 6 and "D:\data" at 2, while "D:" gives -1 and is not offered.
        if (m_arrScFolder[i].Find(u'\\', 2) >= 2 && m_pGenreCombo != nullptr) m_pGenreCombo->AddString(m_arrName[i]);
        if (!bNamed) {
            m_select.LocationName = m_arrName[i];
            bNamed = true;
        }
    }
    // The combo's text is read by selecting each item in turn, so a pass that ends without a match
    // must clear the selection again.
    if (m_pGenreCombo != nullptr)
        for (int i = 0; i < m_pGenreCombo->GetItemCount(); ++i) {
            m_pGenreCombo->SetCurSel(i);
            if (m_pGenreCombo->GetText().CompareNoCase(m_select.LocationName) == 0) break;
            if (i + 1 == m_pGenreCombo->GetItemCount()) m_pGenreCombo->SetCurSel(-1);
        }
    for (size_t i = 0; i < nCount && bNamed; ++i)
        if (m_arrName[i].CompareNoCase(m_select.LocationName) == 0) {
            m_select.LocationPath = m_arrScFolder[i];
            m_select.LocationNo = static_cast<uint32_t>(i);
            break;
        }
    str.Format(u"%sは、[%s][%s]を選択しています", m_pEngine->GetGenreCaption().GetString(),
               m_select.LocationName.GetString(), m_select.LocationPath.GetString());
    Log(0, Named(u"OnBnClickedServerSelect", str));
    m_pEngine->SetCurrentLocation(m_pEngine->GetLocationIndex(m_select.LocationName));
    for (CCalendarSelect* pCalendar : {&m_calendar1, &m_calendar2}) {
        pCalendar->m_markedDates.clear();
        std::fill(std::begin(pCalendar->m_selection.m_days), std::end(pCalendar->m_selection.m_days), 0);
        pCalendar->m_clickedDay = -1;
        pCalendar->Invalidate();
    }
    // The old programme belongs to the former location, so it goes together with the rows and the
    // calendar marks.
    m_select.Program.Empty();
    if (m_pStaticList != nullptr) m_pStaticList->DeleteAllItems();
    PostGuide(m_pEngine->IsEditMode() ? 1 : 0);
    JudgeButtonEnable(0);
    SetProgramInfo(CString());
}

void CFileSelectAbc::OnOpen2Command()
{
    Log(1, Named(u"OnBnClickedBtnOpen2", u"** [ 系統選択 ] ** ボタン押下しました"));
    m_systemSelect.DoModal();
}
