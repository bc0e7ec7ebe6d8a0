#include "programme/windows/FileSelectTx.h"

#include "programme/data/QvsScSelectInit.h"
#include "programme/windows/QvsSelectWindowFactory.h"

namespace {

const char16_t* const s_suffixes[8] = {u".T1A", u".T2A", u".T3A", u".T4A", u".T1B", u".T2B", u".T3B", u".T4B"};

const bool g_bRegistered = (QvsRegisterSelectWindowMaker(
                                IDD_QVS_FILESELECT_TX,
                                [](CQvsScSelectInit* pEngine) -> IQvsSelectWindow* { return new CFileSelectTx(pEngine); }),
                            true);

} // namespace

const QVS_SELECT_TRAITS CFileSelectTx::s_traits = {u"CFileSelectTx", 4, 8, true, false};

CFileSelectTx::CFileSelectTx(CQvsScSelectInit* pEngine) : CProgrammeSelectWindow(IDD, s_traits, pEngine)
{
    (void)g_bRegistered;
}

CFileSelectTx::~CFileSelectTx() = default;

void CFileSelectTx::InitLineBoxes()
{
    // A box is shown only for a line the site configured, labelled with
    // that entry of the configured list.
    const int nCount = m_pEngine->GetLineCount();
    for (int i = 0; i < 8; ++i) {
        CKWButton& box = m_lineBoxes[i];
        box.hide();
        box.m_bChecked = false;
        box.m_bAvailable = false;
        for (int n = 0; n < nCount; ++n) {
            if (CString(s_suffixes[i]).CompareNoCase(u"." + m_pEngine->GetLineName(n)) != 0) continue;
            FormatLineBox(box, u" " + m_pEngine->GetListEntryCaption(n), 120);
            box.show();
            break;
        }
    }
}
