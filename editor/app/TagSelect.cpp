/*
 * Packs two texts into a fixed block of bytes and hands it to another process's window with
 * WM_COPYDATA, waiting a limited time for the answer.
 */
#include "editor/app/TagSelect.h"

#include <cstring>

#include "platform/MessageTarget.h"

namespace {

void PutText(BYTE* pField, size_t nUnits, const char16_t* pszText)
{
    if (pszText == nullptr) return;
    // Stops one unit short of the field, so the zero left by the memset in MakeTagSelectBlock ends
    // the text.
    for (size_t i = 0; i + 1 < nUnits && pszText[i] != 0; ++i) {
        // Low byte first, whatever the machine's own byte order.
        pField[2 * i] = BYTE(pszText[i] & 0xFF);
        pField[2 * i + 1] = BYTE(pszText[i] >> 8);
    }
}

constexpr UINT kSendTimeoutMs = 5000;

} // namespace

BOOL IsProcessWindowPresent(DWORD dwProcessId)
{
    return KwFirstWindowOfProcess(dwProcessId) != nullptr ? TRUE : FALSE;
}

void MakeTagSelectBlock(const char16_t* pszText1, const char16_t* pszText2, BYTE (&block)[7168])
{
    std::memset(block, 0, sizeof(block));
    PutText(block + offsetof(TAG_SELECT_BLOCK, szText1), 1024, pszText1);
    PutText(block + offsetof(TAG_SELECT_BLOCK, szText2), 1024, pszText2);
}

BOOL SendTagSelect(DWORD dwProcessId, const char16_t* pszText1, const char16_t* pszText2)
{
    HWND hWnd = KwFirstWindowOfProcess(dwProcessId);
    if (hWnd == nullptr) return FALSE;
    BYTE block[7168];
    MakeTagSelectBlock(pszText1, pszText2, block);
    COPYDATASTRUCT cds{};
    cds.dwData = RegisterWindowMessage(kTagSelectMessageName);
    cds.cbData = sizeof(block);
    cds.lpData = block;
    // Starts as a refusal; just an answer of 0 from the receiver counts as success.
    DWORD_PTR dwResult = 1;
    if (!SendMessageTimeout(hWnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, kSendTimeoutMs,
                            &dwResult))
        return FALSE;
    return dwResult == 0 ? TRUE : FALSE;
}
