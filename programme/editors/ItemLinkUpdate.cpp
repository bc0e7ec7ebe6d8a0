/*
 * Decides how a programme's item link changes and applies that to the table in memory, with
 * writing to disk as a second step. Decide checks the typed texts, pads them, looks up the
 * previous link and hands over to DecideType0 or DecideOther, which compare new and old and ask
 * the operator. Both work on m_strCode, m_strBranch and the old pair, which Decide must have
 * filled. Run joins Decide and Save for callers that need nothing in between.
 */
#include "programme/editors/ItemLinkUpdate.h"

#include "platform/MessageBox.h"
#include "programme/data/ItemCoopeRation.h"
#include "system/base/VyrLog.h"

namespace {

const char16_t* const s_pszLengthTexts[] = {u"番組ＩＤは、５桁で指定して下さい", u"番組ＩＤは、６桁で指定して下さい",
                                            u"番組ＩＤは、２桁で指定して下さい", u"番組ＩＤは、３桁で指定して下さい"};

// Expects a width from CodeWidth; the default text is the one for three digits.
const char16_t* LengthText(int nWidth)
{
    switch (nWidth) {
    case 5: return s_pszLengthTexts[0];
    case 6: return s_pszLengthTexts[1];
    case 2: return s_pszLengthTexts[2];
    default: return s_pszLengthTexts[3];
    }
}

bool Same(const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }

} // namespace

CItemLinkUpdate::CItemLinkUpdate(CItemCoopeRation& table, QVS_ITEMLINK_ASK fnAsk)
    : m_table(table), m_fnAsk(std::move(fnAsk))
{
}

int CItemLinkUpdate::CodeWidth(int nInterfaceType)
{
    switch (nInterfaceType) {
    case 0: return 5;
    case 2: return 6;
    case 9: return 2;
    default: return 3;
    }
}

int CItemLinkUpdate::LeadingNumber(const CString& strText)
{
    // The texts are at most six characters once their length was checked.
    int n = 0;
    // Stops at the first character that is not a half-width digit, so "12A" gives 12. The bound
    // keeps the product within an int: 99999999 times ten plus 9 is 999999999.
    for (int i = 0; i < strText.GetLength() && strText[i] >= u'0' && strText[i] <= u'9' && n < 100000000; ++i)
        n = n * 10 + (strText[i] - u'0');
    return n;
}

bool CItemLinkUpdate::Ask(const CString& strText)
{
    // Without a callback the answer counts as No, so no link is dropped or taken over unasked.
    return m_fnAsk && m_fnAsk(strText, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

CItemLinkUpdate::EDecision CItemLinkUpdate::Cancel()
{
    if (m_fnCancel) m_fnCancel();
    return kCancel;
}

CItemLinkUpdate::EDecision CItemLinkUpdate::Decide(const QVS_ITEMLINK_EDIT& edit)
{
    // Only the address is kept. The edit must stay alive until Save has returned, because Save
    // still reads its log switch.
    m_pEdit = &edit;
    const bool bType0 = edit.nInterfaceType == 0;
    m_nWidth = CodeWidth(edit.nInterfaceType);
    // Only texts that are too long are refused; shorter ones are padded below. For type 0 a code
    // of six characters or a branch of five ends here, before anything in the table is touched.
    if (edit.strCode.GetLength() > m_nWidth || (bType0 && edit.strBranch.GetLength() >= 5)) {
        if (m_fnAsk)
            m_fnAsk(edit.strCode.GetLength() > m_nWidth ? CString(LengthText(m_nWidth))
                                                        : CString(u"番組ＩＤ枝番は、４桁で指定して下さい"),
                    MB_OK | MB_ICONERROR);
        return Cancel();
    }

    // Type 0 is the only type with a typed branch: "3" becomes "0003", and a blank one becomes
    // "0000" when a code was typed. The branch stays empty only if both fields are blank.
    if (!bType0) m_strBranch = u"0000";
    else if (!edit.strBranch.IsEmpty()) m_strBranch.Format(u"%04d", LeadingNumber(edit.strBranch));
    else m_strBranch = edit.strCode.IsEmpty() ? CString() : CString(u"0000");
    m_strCode.Empty();
    if (!edit.strCode.IsEmpty()) {
        CString strFormat;
        // The format is built from the width: for 6 it is "%06d", which turns "42" into "000042".
        strFormat.Format(u"%%0%dd", m_nWidth);
        m_strCode.Format(strFormat.GetString(), LeadingNumber(edit.strCode));
    }

    m_table.m_strLocationPath = edit.strLocationPath;
    m_strOldCode = edit.strOldCode;
    m_strOldBranch = edit.strOldBranch;
    // When the table has a row for the old folder, its code and branch replace those the page was
    // filled with, so the comparison uses what is stored now.
    const int nOld = m_table.FindProgram(edit.strOldFolder);
    if (nOld >= 0) {
        m_strOldCode = m_table.GetFormattedId(nOld);
        m_strOldBranch = m_table.GetItemName(nOld);
    }
    return bType0 ? DecideType0() : DecideOther();
}

// For types other than 0 the branch is left out and only the last m_nWidth characters of the old
// code are shown.
CString CItemLinkUpdate::Release() const
{
    CString str;
    if (m_pEdit->nInterfaceType == 0)
        str.Format(u"番組コード：%s-%s の連携は解除されます。よろしいですか？", m_strOldCode.GetString(),
                   m_strOldBranch.GetString());
    else
        str.Format(u"番組コード：%s の連携は解除されます。よろしいですか？", m_strOldCode.Right(m_nWidth).GetString());
    return str;
}

// Must be asked before the entry is removed, as the lookup goes by the new code and branch. Both
// callers use it only where an owner was found.
CString CItemLinkUpdate::OwnerFolder() const
{
    return m_table.GetProgramName(m_table.FindEntry(m_strCode, m_strBranch));
}

void CItemLinkUpdate::Remove(const CString& strCode, const CString& strBranch) { m_table.RemoveEntry(strCode, strBranch); }

void CItemLinkUpdate::Update(const CString& strFrom, const CString& strTo)
{
    const QVS_ITEMLINK_EDIT& e = *m_pEdit;
    m_table.UpdateEntry(strFrom, strTo, m_strCode, m_strBranch, e.nCount, e.strFlagA[0], e.strFlagB[0], e.strFlagA[1],
                        e.strFlagB[1], e.strFlagA[2], e.strFlagB[2], e.strFlagA[3], e.strFlagB[3], e.strLocationPath);
}

void CItemLinkUpdate::Add()
{
    const QVS_ITEMLINK_EDIT& e = *m_pEdit;
    m_table.AddEntry(e.strFolder, m_strCode, m_strBranch, e.nCount, e.strFlagA[0], e.strFlagB[0], e.strFlagA[1],
                     e.strFlagB[1], e.strFlagA[2], e.strFlagB[2], e.strFlagA[3], e.strFlagB[3], e.strLocationPath);
}

// The code stays the same, but count, flags and a new folder name are still written. The decision
// is therefore kChanged even if the operator altered nothing.
void CItemLinkUpdate::Keep()
{
    const QVS_ITEMLINK_EDIT& e = *m_pEdit;
    if (e.strFolder != e.strOldFolder) Update(e.strOldFolder, e.strFolder);
    else Update(e.strFolder, e.strFolder);
}

// Every question comes before the first change, so a No leaves the table
// as it was.
CItemLinkUpdate::EDecision CItemLinkUpdate::DecideType0()
{
    const QVS_ITEMLINK_EDIT& e = *m_pEdit;
    const CString &N = m_strCode, &NB = m_strBranch, &O = m_strOldCode, &OB = m_strOldBranch, &F = e.strFolder;
    const bool bAll = !N.IsEmpty() && !O.IsEmpty() && !NB.IsEmpty() && !OB.IsEmpty();
    // An empty code is not looked up, so it has no owner and can reach the plain Add further down.
    const bool bOwner = !N.IsEmpty() && m_table.FindEntry(N, NB) >= 0;
    CString str;
    // The new branch is empty only together with the new code. The second half therefore catches
    // an old link that holds a branch without a code.
    if ((N.IsEmpty() && !O.IsEmpty()) || (NB.IsEmpty() && !OB.IsEmpty())) {
        if (!Ask(Release())) return Cancel();
        Remove(O, OB);
        Update(F, F);
    } else if (bAll && Same(N, O) && Same(NB, OB)) {
        Keep();
    } else if (bAll && N == u"00000" && NB == u"0000") {
        if (!Ask(Release())) return Cancel();
        Remove(O, OB);
    } else if (bAll && !bOwner) {
        str.Format(u"番組コード：%s-%s は すでに 【%s】 と連携しています。番組コード：%s-%s【%s】 との連携に変更しますか？",
                   O.GetString(), OB.GetString(), e.strOldFolder.GetString(), N.GetString(), NB.GetString(),
                   F.GetString());
        if (!Ask(str)) return Cancel();
        Remove(O, OB);
        Add();
    } else if (bAll) {
        str.Format(u"番組コード：%s-%s は すでに 【%s】 と連携しています。【%s】 との連携に変更しますか？", N.GetString(),
                   NB.GetString(), OwnerFolder().GetString(), F.GetString());
        // Two links are affected here, the programme's own and the other programme's. A No to the
        // first question skips the second, and either one cancels.
        if (!Ask(Release()) || !Ask(str)) return Cancel();
        Remove(N, NB);
        Update(F, F);
    } else if (N.IsEmpty() && O.IsEmpty() && NB.IsEmpty() && OB.IsEmpty()) {
        return kUnchanged;
    } else if (!bOwner) {
        // A branch typed without a code is stored with an empty code.
        Add();
    } else {
        str.Format(u"番組コード：%s-%s は すでに 【%s】 と連携しています。【%s】 との連携に変更しますか？", N.GetString(),
                   NB.GetString(), OwnerFolder().GetString(), F.GetString());
        if (!Ask(str)) return Cancel();
        Remove(N, NB);
        Add();
    }
    return kChanged;
}

CItemLinkUpdate::EDecision CItemLinkUpdate::DecideOther()
{
    const QVS_ITEMLINK_EDIT& e = *m_pEdit;
    const CString &N = m_strCode, &NB = m_strBranch, &O = m_strOldCode, &OB = m_strOldBranch, &F = e.strFolder;
    const bool bOwner = !N.IsEmpty() && m_table.FindEntry(N, NB) >= 0;
    // The code that means release, as wide as the type asks: "000" for width 3.
    const CString strZero(std::u16string(static_cast<size_t>(m_nWidth), u'0'));
    const CString strShownO = O.Right(m_nWidth);
    CString str;
    // The branch is fixed at "0000" for these types, so an empty code alone says that nothing is
    // linked.
    if (N.IsEmpty() && !O.IsEmpty()) {
        if (!Ask(Release())) return Cancel();
        Remove(O, OB);
        Update(F, F);
    } else if (N.IsEmpty()) {
        return kUnchanged;
    } else if (O.IsEmpty() && !bOwner) {
        Add();
    } else if (O.IsEmpty()) {
        str.Format(u"番組コード：%s は すでに %s >【%s】 と連携しています。%s >【%s】 との連携に変更しますか？",
                   N.GetString(), m_table.GetLocationName(N, NB).GetString(), OwnerFolder().GetString(),
                   e.strLocationName.GetString(), F.GetString());
        if (!Ask(str)) return Cancel();
        Remove(N, NB);
        Add();
    } else if (Same(N, O) && Same(NB, OB)) {
        Keep();
    } else if (N == strZero) {
        if (!Ask(Release())) return Cancel();
        Remove(O, OB);
    } else if (!bOwner) {
        str.Format(u"番組コード：%s は すでに 【%s】 と連携しています。番組コード：%s【%s】 との連携に変更しますか？",
                   strShownO.GetString(), e.strOldFolder.GetString(), N.GetString(), F.GetString());
        if (!Ask(str)) return Cancel();
        Remove(O, OB);
        Add();
    } else {
        // Names the location of both links, since the code may belong to a programme in another
        // location. The text is built before Remove, while both entries can still be looked up.
        str.Format(u"番組コード：%s は すでに %s >【%s】 と連携しています。%s >【%s】 との連携に変更しますか？",
                   N.GetString(), m_table.GetLocationName(N, NB).GetString(), OwnerFolder().GetString(),
                   m_table.GetLocationName(O, OB).GetString(), F.GetString());
        if (!Ask(Release()) || !Ask(str)) return Cancel();
        Remove(N, NB);
        Update(F, F);
    }
    return kChanged;
}

int CItemLinkUpdate::Save()
{
    if (m_table.Save()) return 1;
    // Without a decided edit there is no log switch to read, and the failure is logged.
    if (m_pEdit == nullptr || m_pEdit->bLogOut) {
        CString str;
        str.Format(u"CMakeProgram::WriteData 項目連携番組情報ファイルの書き込みに失敗しました:[%s][%s]",
                   (m_table.GetFolder() + u"ITEMLINK.DAT").GetString(), m_table.GetErrorText().GetString());
        CVyrLog::AddGlobalLog(2, 5, u"", str, 1);
    }
    if (m_fnAsk) m_fnAsk(u"項目連携番組情報ファイルの書き込みに失敗しました", MB_OK | MB_ICONERROR);
    // A second OK then starts from the stored links.
    m_table.Load();
    return 0;
}

int CItemLinkUpdate::Run(const QVS_ITEMLINK_EDIT& edit)
{
    // An unchanged link counts as success without a write, so the caller's own save goes on; a
    // cancel returns 0 and stops it.
    switch (Decide(edit)) {
    case kCancel: return 0;
    case kUnchanged: return 1;
    case kChanged: break;
    }
    return Save();
}
