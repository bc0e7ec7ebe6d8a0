/*
 * Finds up to two video cards, creates one board object per assigned slot and passes the front's
 * calls on to them. Initialize sets the mode flags, probes the cards, settles the port roles from
 * the registry or the default lists, then fills m_pBoards, so it has to run before calls that need
 * a board. Channel numbers run across both boards, two to a board; the _CheckBoardNo overloads
 * split them into board and local channel and note the board that GetLastError will report on. The
 * bulk of the forwarding methods are generated by macros from KwMioExports.def, while the card
 * data from the probe is cached in members for the assignment steps.
 */
#include "board/core/KwMio.h"

#include <cstring>
#include <utility>

#include "board/core/BoardConfigManager.h"
#include "board/core/CardModel.h"
#include "board/core/MioTpInputOutput.h"
#include "board/core/ThreadLog.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/CrtNumbers.h"
#include "raster/KWFrameBuffer.h"
#include "outside/vboard/MvInterfaces.h"

namespace {

// Mode flags pick the key: ReadBoardAssignment uses the second one when b4K is set, so HD and 4K
// assignments are stored apart and editing one leaves the other as it was.
constexpr const char16_t* s_pszAssignKey = u"SOFTWARE\\OVRIN\\KwMio";
constexpr const char16_t* s_pszAssignKey4k = u"SOFTWARE\\OVRIN\\KwMio4k";

// The board-mode table; modes not listed leave the flags as they stand.
constexpr struct { int32_t nMode, b4K, bArgb, bSimul; } s_modes[] = {
    {0, 0, 1, 0}, {1, 0, 1, 0}, {2, 1, 1, 1}, {3, 1, 0, 1}, {4, 1, 1, 0}, {5, 1, 0, 0},
};

// Default port-role lists by card model and (inputs, outputs).
struct CDefaultList { int32_t nModel, nInputs, nOutputs; const char16_t* pszList; };
// In the model 4 rows the text has 12 fields for 8 connectors. Code 8 is not a kept code, so
// ParsePortTypes drops it: "7,3,8,5,8,4,8,6,3,5,4,8" becomes 7,3,5,4,6,3,5,4, which is 8 entries
// and matches 1 input plus 7 outputs. Keep that sum right when editing a row, since an operator's
// list is accepted by its length.
constexpr CDefaultList s_defaultLists[] = {
    {2, 0, 4, u"3,5,4,6"},
    {2, 1, 3, u"7,3,5,4"},
    {2, 2, 2, u"7,3,7,4"},
    {2, 3, 1, u"7,1,7,3"},
    {2, 4, 0, u"7,1,7,1"},
    {2, 0, 8, u"3,5,3,5,4,6,4,6"},
    {2, 1, 7, u"7,3,5,3,3,4,6,4"},
    {2, 2, 6, u"7,3,5,3,7,4,6,4"},
    {2, 3, 5, u"7,3,1,5,7,4,3,6"},
    {2, 4, 4, u"7,3,1,5,7,4,1,6"},
    {2, 5, 3, u"7,1,1,3,7,5,1,4"},
    {2, 6, 2, u"7,1,1,3,7,1,1,4"},
    {2, 7, 1, u"7,1,1,1,7,1,1,3"},
    {2, 8, 0, u"7,1,1,1,7,1,1,1"},
    {4, 0, 8, u"8,3,8,5,8,4,8,6,3,5,4,6"},
    {4, 1, 7, u"7,3,8,5,8,4,8,6,3,5,4,8"},
    {4, 2, 6, u"7,3,7,5,8,4,8,6,3,8,4,8"},
    {4, 3, 5, u"7,3,1,5,7,4,8,6,3,8,8,8"},
    {4, 4, 4, u"7,3,1,5,7,4,1,6,8,8,8,8"},
    {4, 5, 3, u"7,3,1,5,7,4,1,8,1,8,8,8"},
    {4, 6, 2, u"7,3,1,8,7,4,1,8,1,8,1,8"},
    {4, 7, 1, u"7,3,1,8,7,8,1,8,1,1,1,8"},
    {4, 8, 0, u"7,8,1,8,7,8,1,8,1,1,1,1"},
};

// Codes 8, 9, 11 to 19 and anything negative or above 25 are refused. A refused code shortens the
// list, while a kept 0 still holds a place and uses up an output connector.
bool IsKeptPortCode(int nCode) { return (nCode >= 0 && nCode <= 7) || nCode == 10 || (nCode >= 20 && nCode <= 25); }

// The connector bit of counter value n, as the power of two rounded.
int32_t ConnectorBit(int nCounter) { return nCounter >= 0 && nCounter < 31 ? int32_t(1) << nCounter : 0; }

// One channel's output record from its role lists (fill, key, 4K fill,
// 4K key); kept only when a fill exists.
void AppendOutput(std::vector<OUTPUT_PORT_ST>& outputs, bool bPrimary, const std::vector<int32_t>* pRoles)
{
    OUTPUT_PORT_ST rec;
    rec.primary = bPrimary;
    auto pairUp = [](const std::vector<int32_t>& fills, const std::vector<int32_t>& keys, int32_t& nFill,
                     int32_t& nKey, std::vector<std::pair<int32_t, int32_t>>& more) {
        // Fills and keys are matched by position, and a fill without a partner gets key 0. Fills
        // {1, 16} with keys {4} give fill 1, key 4 and one further pair (16, 0); keys beyond the
        // last fill are not recorded.
        nFill = fills.empty() ? 0 : fills[0];
        nKey = keys.empty() ? 0 : keys[0];
        for (size_t n = 1; n < fills.size(); ++n) more.emplace_back(fills[n], n < keys.size() ? keys[n] : 0);
    };
    pairUp(pRoles[0], pRoles[1], rec.fill, rec.key, rec.more);
    pairUp(pRoles[2], pRoles[3], rec.uhdFill, rec.uhdKey, rec.uhdMore);
    if (rec.fill != 0 || rec.uhdFill != 0) outputs.push_back(std::move(rec));
}

// The text is compared with the AssignSerial values of the registry to decide whether the cards
// are reversed, so its form has to match what is stored there.
CString SerialText(const SMvCardInfo& info)
{
    return CString(kw::Cp932FieldToUtf16(info.szSerialNumber, sizeof info.szSerialNumber).c_str());
}

template <class TEnum, class TItem>
int32_t CountItems(TEnum* pEnum)
{
    // Counting uses up the enumerator, so a caller needs a fresh one to walk the items. A failed
    // call and a null item both end the count without being told apart, and a null enumerator
    // counts as 0.
    int32_t n = 0;
    if (!pEnum) return 0;
    for (;;) {
        TMvSmartPtr<TItem> pItem;
        if (FAILED(pEnum->Next(&pItem)) || !pItem) return n;
        ++n;
    }
}

// An all-boards setting: fn on each board that exists; true when the flag
// is and a board exists.
template <class F>
bool ForAllBoards(CMioBase* const (&boards)[2], bool bFlag, F&& fn)
{
    bool bAny = false;
    for (CMioBase* pBoard : boards)
        if (pBoard) {
            fn(*pBoard);
            bAny = true;
        }
    // Switching a setting off returns false although it was applied to the boards, so false from
    // the callers below does not mean failure.
    return bFlag && bAny;
}

} // namespace

CKwMio::CKwMio()
{
    // The timer resolution and the COM apartment have nothing to set here.
    CoInitializeEx(nullptr, 0);
}

CKwMio::~CKwMio()
{
    // Boards are deleted first, while the log and COM are still up; the CoUninitialize at the end
    // balances the constructor's CoInitializeEx.
    for (CMioBase*& pBoard : m_pBoards) {
        delete pBoard;
        pBoard = nullptr;
    }
    WriteMioLog(u"KwXMio End");
    _EndThreadLog();
    CoUninitialize();
}

void CKwMio::SetModeFlags(int32_t nMode)
{
    for (const auto& row : s_modes)
        if (row.nMode == nMode) {
            m_b4K = row.b4K;
            m_bArgb = row.bArgb;
            m_bSimul = row.bSimul;
        }
}

// Translates the two video modes into the type pair a board expects, 4 for mode 4 and 1 for the
// others. A second mode outside 1..4 follows the first: (4, 0) gives (4, 4), while (4, 2) gives
// (4, 1). True needs at least one board and success on each one present.
bool CKwMio::Setup(int32_t nVideoMode, int32_t nSecondMode, const char16_t* pszName)
{
    const int32_t nType0 = nVideoMode == 4 ? 4 : 1;
    int32_t nType1 = nType0;
    if (nSecondMode >= 1 && nSecondMode <= 3) nType1 = 1;
    else if (nSecondMode == 4) nType1 = 4;
    bool bAll = true, bAny = false;
    for (CMioBase* pBoard : m_pBoards) {
        if (!pBoard) continue;
        bAny = true;
        // A 4K board is set up as (4, 4) whatever modes were asked for. The result is stored
        // before it is combined, so a failure on board 0 does not keep board 1 from being set up.
        const bool bOk = pBoard->m_b4K ? pBoard->Setup(4, 4, pszName) : pBoard->Setup(nType0, nType1, pszName);
        bAll = bAll && bOk;
    }
    return bAll && bAny;
}

// With two boards the result is that of board 1; without any board it is 0.
int32_t CKwMio::SetStreamingCount(int32_t nCount)
{
    int32_t nResult = 0;
    for (CMioBase* pBoard : m_pBoards)
        if (pBoard) nResult = pBoard->SetStreamingCount(nCount);
    return nResult;
}

bool CKwMio::SetDviBufInpMode(bool bMode)
{
    return ForAllBoards(m_pBoards, bMode, [&](CMioBase& board) { board.SetDviBufInpMode(bMode); });
}

bool CKwMio::Set3DPBufMode(bool bOn)
{
    return ForAllBoards(m_pBoards, bOn, [&](CMioBase& board) { board.Set3DPBufMode(bOn); });
}

bool CKwMio::Set3DPBufFrameMode(bool bOn)
{
    return ForAllBoards(m_pBoards, bOn, [&](CMioBase& board) { board.Set3DPBufFrameMode(bOn); });
}

// The board step reports failure, so the front always reads false.
bool CKwMio::SetStereo3DMode(bool, int32_t)
{
    for (CMioBase* pBoard : m_pBoards)
        if (pBoard) {
            pBoard->m_bStereo = 0;
            pBoard->m_nStereo = 0;
        }
    return false;
}

CString CKwMio::GetRegistString(HKEY hRoot, const CString& strKey, const CString& strValue)
{
    // The leading :: selects the free function; without it the member would call itself. The same
    // holds for _InitThreadLog below.
    return ::GetRegistString(hRoot, strKey, strValue);
}

int32_t CKwMio::_InitThreadLog() { return ::_InitThreadLog(); }

const char16_t kKwMioEmptyText[1] = u"";

const char16_t* CKwMio::GetDriverName() { return u"X.mio"; }

// Reports on the board of the last channel lookup that succeeded, which need not be the board that
// failed last. Calls routed without a channel do not move this index. Null means there is no such
// board.
const char16_t* CKwMio::GetLastError()
{
    const int32_t n = m_nLastBoard.load(std::memory_order_relaxed);
    if (n < 0 || n > 1 || !m_pBoards[n]) return nullptr;
    return m_pBoards[n]->GetLastErrorText().GetString();
}

// Guards the index before the array is read, so a caller may pass any quotient; an empty slot
// gives -1 just like a number out of range.
int32_t CKwMio::CheckedBoard(int32_t nBoard) const
{
    return (nBoard == 0 || nBoard == 1) && m_pBoards[nBoard] ? nBoard : -1;
}

// Division toward zero: -1 reaches board 0 as channel -1, which the board
// then rejects with its own text.
int32_t CKwMio::_CheckBoardNo(int32_t& nChannel)
{
    const int32_t nBoard = CheckedBoard(nChannel / 2);
    if (nBoard < 0) return -1;
    nChannel %= 2;
    m_nLastBoard.store(nBoard, std::memory_order_relaxed);
    return nBoard;
}

// Both channels have to lie on the same board: 2 and 3 become 0 and 1 on board 1, whereas 1 and 2
// are refused. On refusal neither argument is changed, nor is the board that GetLastError uses.
int32_t CKwMio::_CheckBoardNo(int32_t& nChannel, int32_t& nChannel2)
{
    const int32_t nBoard = CheckedBoard(nChannel / 2);
    if (nBoard < 0 || nChannel2 / 2 != nBoard) return -1;
    nChannel %= 2;
    nChannel2 %= 2;
    m_nLastBoard.store(nBoard, std::memory_order_relaxed);
    return nBoard;
}

int32_t CKwMio::_CheckBoardNo(int32_t& nChannel, int32_t& nChannel2, int32_t& nChannel3)
{
    const int32_t nBoard = CheckedBoard(nChannel / 2);
    if (nBoard < 0 || nChannel2 / 2 != nBoard || nChannel3 / 2 != nBoard) return -1;
    nChannel %= 2;
    nChannel2 %= 2;
    nChannel3 %= 2;
    m_nLastBoard.store(nBoard, std::memory_order_relaxed);
    return nBoard;
}

// The routing macros rely on fixed parameter names: an entry routed by C or C2 must call its
// parameters nChannel and nChannel2, and one routed by BH must have nValue. The lookup rewrites
// the channels in place, so the arguments passed on afterwards are already local to the board.
#define KW_MIO_ROUTE_C const int32_t nBoard = _CheckBoardNo(nChannel)
#define KW_MIO_ROUTE_C2 const int32_t nBoard = _CheckBoardNo(nChannel, nChannel2)
#define KW_MIO_ROUTE_B0 const int32_t nBoard = m_pBoards[0] ? 0 : -1
// The high word of nValue selects the board: 0x10005 goes to board 1 and 0x00005 to board 0. The
// unsigned comparison also turns away negative values, which would otherwise be shifted into a
// negative index.
#define KW_MIO_ROUTE_BH const int32_t nBoard = static_cast<uint32_t>(nValue) < 0x20000u ? CheckedBoard(nValue >> 16) : -1
#define KW_MIO_BODY_C(routing, name, args, fail)                                                                    \
    KW_MIO_ROUTE_##routing;                                                                                          \
    if (nBoard < 0) return fail;                                                                                     \
    return m_pBoards[nBoard]->name args;
// The aliases exist because KW_MIO_EXPORT builds the body's name from the routing token. That
// token is still handed through as an argument, so the shared body pastes the right KW_MIO_ROUTE_
// macro.
#define KW_MIO_BODY_C2 KW_MIO_BODY_C
#define KW_MIO_BODY_B0 KW_MIO_BODY_C
#define KW_MIO_BODY_BH KW_MIO_BODY_C
// Calls no board method: the lookup runs for its side effect on the last board, and the entry's
// fail value is returned whether the channel was valid or not.
#define KW_MIO_BODY_CK(routing, name, args, fail)                                                                   \
    _CheckBoardNo(nChannel);                                                                                         \
    return fail;
#define KW_MIO_BODY_N(routing, name, args, fail) return fail;
// Each entry of the .def file becomes one member definition. Its result, name and params have to
// agree with the class declaration, and its args name those same parameters.
#define KW_MIO_EXPORT(routing, result, name, params, args, fail)                                                    \
    result CKwMio::name params { KW_MIO_BODY_##routing(routing, name, args, fail) }
#include "board/core/KwMioExports.def"
#undef KW_MIO_EXPORT

namespace {

// Packs both ranges into one number, board 0 in the low 16 bits and board 1 in the high 16: 3 and
// 5 give 0x50003. A -1 from either board makes the whole result -1, and a null pBoard1 leaves the
// high half 0.
int32_t CombinedRange(int32_t nBoard0, const int32_t* pBoard1)
{
    if (nBoard0 == -1 || (pBoard1 && *pBoard1 == -1)) return -1;
    const uint32_t nHigh = pBoard1 ? static_cast<uint32_t>(*pBoard1) << 16 : 0;
    return static_cast<int32_t>(nHigh | (static_cast<uint32_t>(nBoard0) & 0xFFFFu));
}

} // namespace

int32_t CKwMio::GetVtDelayRangeCur()
{
    // Without board 0 the answer is 0, even if board 1 exists.
    if (!m_pBoards[0]) return 0;
    const int32_t n0 = m_pBoards[0]->GetVtDelayRangeCur();
    int32_t n1 = 0;
    if (m_pBoards[1]) n1 = m_pBoards[1]->GetVtDelayRangeCur();
    return CombinedRange(n0, m_pBoards[1] ? &n1 : nullptr);
}

int32_t CKwMio::GetHzDelayRangeCur()
{
    if (!m_pBoards[0]) return 0;
    const int32_t n0 = m_pBoards[0]->GetHzDelayRangeCur();
    int32_t n1 = 0;
    if (m_pBoards[1]) n1 = m_pBoards[1]->GetHzDelayRangeCur();
    return CombinedRange(n0, m_pBoards[1] ? &n1 : nullptr);
}

// ---- Card discovery --------------------------------------------------

uint32_t CKwMio::GetBoardCount()
{
    // A negative count means the cards were not probed yet. The count is set to 0 before the first
    // call that can fail, so a failed probe is remembered too and later calls do not repeat it.
    if (m_nCardCount >= 0) return static_cast<uint32_t>(m_nCardCount);
    m_nCardCount = 0;
    TMvSmartPtr<IMvSystemConfiguration> pSystem;
    if (FAILED(MvCreateInstance(EMvClassId::SystemConfiguration, &pSystem)) || !pSystem) return 0;
    TMvSmartPtr<IMvSystemConfigurationCardEnumerator> pCards;
    if (FAILED(pSystem->CreateCardEnumerator(&pCards)) || !pCards) return 0;
    TMvSmartPtr<IMvCardConfiguration> pCard;
    if (FAILED(pCards->Next(&pCard)) || !pCard) return 0;
    for (int p = 0;; ++p) {
        TMvSmartPtr<IMvSdiVideoOutputConnectorsEnumerator> pOutputs;
        pCard->GetSdiVideoOutputConnectorsEnumerator(&pOutputs);
        const int32_t nOutputs = CountItems<IMvSdiVideoOutputConnectorsEnumerator, IMvSdiVideoOutputConnector>(pOutputs.p());
        TMvSmartPtr<IMvSdiVideoInputConnectorsEnumerator> pInputs;
        pCard->GetSdiVideoInputConnectorsEnumerator(&pInputs);
        const int32_t nInputs = CountItems<IMvSdiVideoInputConnectorsEnumerator, IMvSdiVideoInputConnector>(pInputs.p());
        SMvCardInfo info {};
        info.size = sizeof info;
        info.sFirmware.size = sizeof info.sFirmware;
        info.sBus.size = sizeof info.sBus;
        // A card that gives no information is still counted, with an empty serial and its model
        // entry left as it stood; the empty serial cannot trigger the reversal in Initialize.
        if (SUCCEEDED(pCard->GetCardInformation(&info))) {
            m_strSerials[p] = SerialText(info);
            m_nCardModels[p] = GetCardModel(info);
        } else {
            m_strSerials[p] = CString();
        }
        m_nInputConnectors[p] = nInputs;
        m_nOutputConnectors[p] = nOutputs;
        m_nCardCount = p + 1;
        if (p + 1 == 2) break;
        if (FAILED(pCards->Next(&pCard)) || !pCard) break;
    }
    return static_cast<uint32_t>(m_nCardCount);
}

bool CKwMio::GetConnectorCount(uint32_t nCard, uint32_t& nInputs, uint32_t& nOutputs)
{
    // Probes the cards itself if that has not happened yet. On false both output arguments keep
    // their old values.
    if (nCard >= GetBoardCount()) return false;
    nInputs = static_cast<uint32_t>(m_nInputConnectors[nCard]);
    nOutputs = static_cast<uint32_t>(m_nOutputConnectors[nCard]);
    return true;
}

// Fills the default text for each card from its probed model and connector counts, so
// GetBoardCount has to run first. A card that matches no row leaves its text untouched, which is
// why callers pass in empty strings. The return value is 1 in every case.
int32_t CKwMio::_SetPortTypesDefault(CString* pTexts)
{
    if (!pTexts) return 1;
    for (int p = 0; p < 2; ++p) {
        const int32_t nModel = m_nCardModels[p], nIn = m_nInputConnectors[p], nOut = m_nOutputConnectors[p];
        for (const auto& row : s_defaultLists)
            if (row.nModel == nModel && row.nInputs == nIn && row.nOutputs == nOut) pTexts[p] = row.pszList;
        // Model 6 has no table rows: its 12 connectors are shared freely between inputs and
        // outputs, so the list is computed. The first two inputs get an input role and further
        // ones code 1, while outputs keep the base code of their position. With 2 inputs in HD the
        // result is "7,7,4,3,6,5,4,3,6,5,4,3".
        if (nModel != 6 || nIn < 0 || nIn > 12 || nIn + nOut != 12) continue;
        const int kBase4K[12] = {0, 0, 0, 0, 0, 0, 0, 0, 23, 22, 21, 20};
        const int kBaseHd[12] = {6, 5, 4, 3, 6, 5, 4, 3, 6, 5, 4, 3};
        CString strList;
        for (int n = 0; n < 12; ++n) {
            int nCode = m_b4K ? kBase4K[n] : kBaseHd[n];
            if (n < nIn) nCode = n == 0 ? (m_b4K ? 24 : 7) : n == 1 ? (m_b4K ? 25 : 7) : 1;
            strList.AppendFormat(n == 0 ? u"%d" : u",%d", nCode);
        }
        pTexts[p] = strList;
    }
    return 1;
}

// The assignment values are text typed by an operator: every field goes
// through _wtoi, so junk reads as 0, and codes outside the role table are
// dropped rather than trusted.
bool CKwMio::ParsePortTypes(const CString* pTexts, std::vector<int32_t>* pLists)
{
    if (!pLists) return false;
    if (!pTexts) {
        pLists[0].clear();
        pLists[1].clear();
        return false;
    }
    for (int n = 0; n < 2; ++n) {
        pLists[n].clear();
        const std::u16string text = pTexts[n].GetString();
        // An empty text gives an empty list. Without this check the loop would read one empty
        // field as code 0 and report one connector.
        if (text.empty()) continue;
        size_t nStart = 0;
        for (;;) {
            const size_t nComma = text.find(u',', nStart);
            const std::u16string field = text.substr(nStart, nComma == std::u16string::npos ? std::u16string::npos
                                                                                            : nComma - nStart);
            const int nCode = _wtoi(field.c_str());
            if (IsKeptPortCode(nCode)) pLists[n].push_back(nCode);
            // The field after the last comma is handled before the loop ends, so "3," yields 3 and
            // 0.
            if (nComma == std::u16string::npos) break;
            nStart = nComma + 1;
        }
    }
    return true;
}

// Each output pointer may be null and is then skipped; the others are cleared first, so no old
// values survive a false return.
bool CKwMio::ReadBoardAssignment(int32_t* pnAssign, std::vector<int32_t>* pLists, CString* pSerials, int32_t b4K)
{
    if (pnAssign) *pnAssign = 0;
    if (pLists) {
        pLists[0].clear();
        pLists[1].clear();
    }
    if (pSerials) pSerials[0] = pSerials[1] = CString();
    const CString strKey = b4K ? s_pszAssignKey4k : s_pszAssignKey;
    HKEY hKey = nullptr;
    DWORD dwDisposition = 0;
    // The call creates the key when it is absent, so false means it could neither be opened nor
    // created. A key without values still returns true, with count 0 and empty lists, and
    // BuildPortAssignment then falls back on the defaults by list length.
    if (RegCreateKeyEx(HKEY_CURRENT_USER, strKey.GetString(), 0, nullptr, 0, KEY_READ, nullptr, &hKey,
                       &dwDisposition) != ERROR_SUCCESS)
        return false;
    RegCloseKey(hKey);
    const CString strCount = GetRegistString(HKEY_CURRENT_USER, strKey, u"AssignBoardCount");
    // An empty or negative count is ignored and leaves the 0 set above.
    if (!strCount.IsEmpty() && _wtoi(strCount.GetString()) >= 0 && pnAssign) *pnAssign = _wtoi(strCount.GetString());
    if (pSerials) {
        pSerials[0] = GetRegistString(HKEY_CURRENT_USER, strKey, u"AssignSerial1");
        pSerials[1] = GetRegistString(HKEY_CURRENT_USER, strKey, u"AssignSerial2");
    }
    const CString modes[2] = {GetRegistString(HKEY_CURRENT_USER, strKey, u"AssignMode1"),
                              GetRegistString(HKEY_CURRENT_USER, strKey, u"AssignMode2")};
    if (pLists) ParsePortTypes(modes, pLists);
    return true;
}

bool CKwMio::BuildPortAssignment(const int32_t* pnTotals, int32_t* pnAssign, CMioPortRecords* pRecords, bool bReverse,
                                 const CString* pDefaults, int32_t b4K)
{
    *pnAssign = 0;
    pRecords[0] = CMioPortRecords();
    pRecords[1] = CMioPortRecords();
    // Without connectors on the first card nothing is assigned: the count stays 0 and both records
    // stay empty.
    if (pnTotals[0] == 0) return false;
    int32_t totals[2] = {pnTotals[0], pnTotals[1]};
    std::vector<int32_t> defaults[2];
    ParsePortTypes(pDefaults, defaults);
    std::vector<int32_t> lists[2];
    CString serials[2];
    if (!ReadBoardAssignment(pnAssign, lists, serials, b4K)) {
        *pnAssign = 1;
        lists[0] = defaults[0];
        lists[1] = defaults[1];
    }
    // Equal serials, two empty ones included, mean that one card serves both boards. The second
    // board then uses the first card's connector total, so its list is checked against the right
    // length.
    const bool bOneCard = serials[0] == serials[1];
    if (*pnAssign == 2 && bOneCard) totals[1] = totals[0];
    // A list is used only if it names exactly as many connectors as the card has; otherwise the
    // card's default takes its place, since bits are handed out by position and a wrong length
    // would shift them.
    for (int n = 0; n < 2; ++n)
        if (static_cast<int32_t>(lists[n].size()) != totals[n]) lists[n] = defaults[n];
    if (bReverse) std::swap(lists[0], lists[1]);
    if (*pnAssign > 2) *pnAssign = 2;
    // Two separate cards need a full list for the second one; without it the assignment falls back
    // to one board. A shared card is exempt because its connectors belong to the first.
    if (*pnAssign == 2 && !bOneCard
        && (totals[1] == 0 || lists[1].empty() || static_cast<int32_t>(lists[1].size()) != totals[1]))
        *pnAssign = 1;

    for (int b = 0; b < 2; ++b) {
        // Fill, key, 4K fill and 4K key of OA, then of NEXT.
        std::vector<int32_t> roles[2][4];
        // Inputs and outputs are numbered separately, each in list order. For "7,3,5,4" the 7
        // takes input bit 1, and 3, 5 and 4 take output bits 1, 2 and 4: OA gets fill 1 with key
        // 4, NEXT gets fill 2 with key 0. Codes 0 and 1 assign no role but still advance their
        // counter, so later connectors keep their bits.
        int nOutput = 0, nInput = 0;
        for (const int32_t nCode : lists[b]) {
            switch (nCode) {
            case 0: ++nOutput; break;
            case 1: ++nInput; break;
            case 3: case 4: case 5: case 6: {
                const int nRole = nCode - 3;
                roles[nRole / 2][nRole % 2].push_back(ConnectorBit(nOutput++));
                break;
            }
            case 20: case 21: case 22: case 23: {
                const int nRole = nCode - 20;
                roles[nRole / 2][2 + nRole % 2].push_back(ConnectorBit(nOutput++));
                break;
            }
            case 7: case 10: case 24: case 25: {
                INPUT_PORT_ST in;
                in.connector = ConnectorBit(nInput++);
                in.uhd = nCode == 24 || nCode == 25;
                in.keyInput = nCode == 10 || nCode == 25;
                pRecords[b].inputs.push_back(in);
                break;
            }
            default: break;   // 2: the reference input has no connector
            }
        }
        AppendOutput(pRecords[b].outputs, true, roles[0]);
        AppendOutput(pRecords[b].outputs, false, roles[1]);
    }
    return true;
}

bool CKwMio::Initialize(int32_t nMode)
{
    // The flags come first because the log line, the registry key and the default lists below
    // depend on them.
    SetModeFlags(nMode);
    _InitThreadLog();
    WriteMioLog(u"CKwMio::Initialize(%d)", nMode);
    WriteMioLog(u"InitializeMode[%s][%s][%s]", m_b4K ? u"4K UHD" : u"HD", m_bArgb ? u"ARGB" : u"YUAYUV",
                m_bSimul ? u"Simul" : u"Single");
    TMvSmartPtr<IMvFlexEngineCreator> pCreator;
    if (FAILED(MvCreateInstance(EMvClassId::FlexEngineCreator, &pCreator)) || !pCreator) return false;

    GetBoardCount();
    int32_t totals[2] = {m_nInputConnectors[0] + m_nOutputConnectors[0],
                         m_nInputConnectors[1] + m_nOutputConnectors[1]};
    int32_t nAssign = 0;
    CString assigned[2];
    // Only the serials matter here, as the reversal has to be known before the port lists are
    // built; BuildPortAssignment reads the count again.
    ReadBoardAssignment(&nAssign, nullptr, assigned, m_b4K);
    // Reversed means that an assigned serial belongs to the card in the other position. Equal
    // assigned serials never reverse, as both boards then share a card.
    bool bReverse = assigned[0] != assigned[1]
                    && ((!assigned[0].IsEmpty() && assigned[0] == m_strSerials[1])
                        || (!assigned[1].IsEmpty() && assigned[1] == m_strSerials[0]));
    if (bReverse) WriteMioLog(u"MIO3 BordAssign Reverse SerialsNo");
    CString defaults[2];
    _SetPortTypesDefault(defaults);
    CMioPortRecords records[2];
    BuildPortAssignment(totals, &nAssign, records, bReverse, defaults, m_b4K);

    // Maps a card's position in the discovery order to the board slot it fills.
    int32_t slots[2] = {0, 1};
    if (bReverse && m_nCardCount >= 2) {
        slots[0] = 1;
        slots[1] = 0;
        WriteMioLog(u"MIO3 BordAssign Reverse");
    }
    // In modes 0 and 1 a model 5 card is left out and at most one board remains. If it comes first
    // and a second card exists, the slots are exchanged: the loop below passes over card 0, and
    // card 1 becomes board 0.
    if ((nMode == 0 || nMode == 1) && (m_nCardModels[0] == 5 || m_nCardModels[1] == 5)) {
        bReverse = m_nCardModels[0] == 5;
        if (m_nCardModels[0] == 5 && m_nCardCount >= 2) {
            slots[0] = 1;
            slots[1] = 0;
            nAssign = 1;
            WriteMioLog(u"MIO3 BordAssign Reverse MIO3/12G Bord OFF");
        }
        if (nAssign >= 2) nAssign = 1;
        WriteMioLog(u"MIO3/12G Bord OFF");
    }
    // In the simul modes one model 6 card carries both boards, so the first card's records and
    // serials are copied to the second.
    if (m_bSimul) {
        if (m_nCardModels[0] != 6) return false;
        nAssign = 2;
        totals[1] = totals[0];
        records[1] = records[0];
        m_strSerials[1] = m_strSerials[0];
        assigned[1] = assigned[0];
    }
    // Equal serials are the signal to the loop below to open the same card twice instead of
    // fetching the next one.
    if (nAssign == 2 && assigned[0] == assigned[1]) m_strSerials[1] = m_strSerials[0];

    TMvSmartPtr<IMvFlexCardEnumerator> pEnum;
    if (FAILED(MvQueryInterface(pCreator.p(), &pEnum)) || !pEnum) return false;
    pEnum->Reset();
    SMvFlexCardDescription desc {};
    desc.size = sizeof desc;
    HRESULT hrFetch = pEnum->Next(&desc);
    TMvSmartPtr<IMvSystemConfiguration> pSystem;
    int i = 0;
    while (SUCCEEDED(hrFetch)) {
        auto fetchNext = [&] {
            desc = SMvFlexCardDescription {};
            desc.size = sizeof desc;
            hrFetch = pEnum->Next(&desc);
        };
        // Cards of other types are passed over without advancing i, so i counts only the types
        // handled here and stays the index for slots and records.
        if (desc.ulCardType != 40 && desc.ulCardType != 44) {
            fetchNext();
            continue;
        }
        if (i == 0 && SUCCEEDED(MvCreateInstance(EMvClassId::SystemConfiguration, &pSystem)) && pSystem)
            CleanUpSystemTopologies(pSystem.p());
        if (m_nCardModels[i] == 5) {
            if (++i >= 2) break;
            fetchNext();
            continue;
        }
        const int32_t nSlot = slots[i];
        // In the simul modes slot 0 runs as the HD board and slot 1 as the 4K board on the same
        // card; otherwise all boards follow the mode.
        const bool b4KBoard = m_b4K && !(m_bSimul && nSlot == 0);
        const SMvResolutionInfo resolution = b4KBoard
                                                 ? SMvResolutionInfo {28, 3840, 2160, 10, 2, 10, 3}
                                                 : SMvResolutionInfo {28, 1920, 1080, 8, 2, 5, 1};
        SMvFlexEngineConfiguration request {};
        request.size = sizeof request;
        std::memcpy(request.cardConfiguration, reinterpret_cast<const uint8_t*>(&desc) + 4,
                    sizeof request.cardConfiguration);
        request.sResolution = resolution;
        CMioCardRecord card;
        card.description = desc;
        const HRESULT hr = CBoardConfigManager::CreateBoardConfigManager(pSystem.p(), request, resolution,
                                                                         &card.pManager, -1, -1, i);
        // A slot that already holds a board keeps it. A failed creation leaves the slot empty but
        // does not end the loop, so the next card is still tried.
        if (hr == 0 && !m_pBoards[nSlot]) {
            auto* pBoard = new CMioBase();
            pBoard->m_nBoardIndex = nSlot;
            pBoard->m_bTopology = 1;
            pBoard->m_pSystemConfiguration = pSystem.p();
            pBoard->m_nInitMode = nMode;
            pBoard->m_bPortLists = !records[i].inputs.empty() || !records[i].outputs.empty();
            pBoard->m_inputPorts = records[i].inputs;
            pBoard->m_outputPorts = records[i].outputs;
            pBoard->m_bCardKind = desc.ulCardType == 44;
            pBoard->m_cards.push_back(std::move(card));
            pBoard->m_b4K = b4KBoard;
            pBoard->m_bArgb = m_bArgb;
            pBoard->m_bSimul = m_bSimul;
            m_pBoards[nSlot] = pBoard;
        }
        ++i;
        // The test comes after the first card was handled, so an assignment count of 0 still opens
        // one board, just like 1.
        if (i >= 2 || i >= nAssign) break;
        if (m_strSerials[0] != m_strSerials[1]) fetchNext();
    }
    pEnum.Release();

    // Done after the loop, which still needs the serials in discovery order; from here on these
    // arrays are indexed by board slot.
    if (bReverse && m_nCardCount >= 2) {
        std::swap(m_nInputConnectors[0], m_nInputConnectors[1]);
        std::swap(m_nOutputConnectors[0], m_nOutputConnectors[1]);
        std::swap(m_strSerials[0], m_strSerials[1]);
    }
    // The 4K board takes its 3D layer from the frame queue instead of the field queue: slot 1 in
    // the simul modes, slot 0 otherwise. Surface kind 0 is ARGB and 1 the 4:2:2:4 layout.
    if (m_b4K) {
        if (CMioBase* pBoard = m_pBoards[m_bSimul ? 1 : 0]) {
            pBoard->m_b3DPBufFrameMode = 1;
            pBoard->m_b3DPBufMode = 0;
            pBoard->m_n3DPBufSelect = 1;
            pBoard->m_nPBuf2SurfaceKind = m_bArgb == 0 ? 1 : 0;
        }
    }
    // The two-second wait is skipped when no card of a handled type was found.
    if (i != 0) Sleep(2000);
    // A true answer promises the front a board object to drive.
    return m_pBoards[0] != nullptr || m_pBoards[1] != nullptr;
}
