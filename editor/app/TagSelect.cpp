#include "editor/app/TagSelect.h"

#include <cstring>

#include "platform/MessageTarget.h"

namespace {

struct CFindWindow {
    DWORD dwProcessId;
    HWND hWnd;
};

BOOL FindFirstWindow(HWND hWnd, LPARAM lParam)
{
    auto* pFind = reinterpret_cast<CFindWindow*>(lParam);
    DWORD dwProcessId = 0;
    GetWindowThreadProcessId(hWnd, &dwProcessId);
    if (dwProcessId != pFind->dwProcessId) return TRUE;
    pFind->hWnd = hWnd;
    return FALSE;
}

HWND FirstWindowOf(DWORD dwProcessId)
{
    if (dwProcessId == 0) return nullptr;
    CFindWindow find{dwProcessId, nullptr};
    EnumWindows(FindFirstWindow, reinterpret_cast<LPARAM>(&find));
    return find.hWnd;
}

void PutText(BYTE* pField, size_t nUnits, const char16_t* pszText)
{
    if (pszText == nullptr) return;
    for (size_t i = 0; i + 1 < nUnits && pszText[i] != 0; ++i) {
        pField[2 * i] = BYTE(pszText[i] & 0xFF);
        pField[2 * i + 1] = BYTE(pszText[i] >> 8);
    }
}

constexpr UINT kSendTimeoutMs = 5000;

} // namespace

BOOL IsProcessWindowPresent(DWORD dwProcessId)
{
    return FirstWindowOf(dwProcessId) != nullptr ? TRUE : FALSE;
}

void MakeTagSelectBlock(const char16_t* pszText1, const char16_t* pszText2, BYTE (&block)[7168])
{
    std::memset(block, 0, sizeof(block));
    PutText(block + offsetof(TAG_SELECT_BLOCK, szText1), 1024, pszText1);
    PutText(block + offsetof(TAG_SELECT_BLOCK, szText2), 1024, pszText2);
}

BOOL SendTagSelect(DWORD dwProcessId, const char16_t* pszText1, const char16_t* pszText2)
{
    HWND hWnd = FirstWindowOf(dwProcessId);
    if (hWnd == nullptr) return FALSE;
    BYTE block[7168];
    MakeTagSelectBlock(pszText1, pszText2, block);
    COPYDATASTRUCT cds{};
    cds.dwData = RegisterWindowMessage(kTagSelectMessageName);
    cds.cbData = sizeof(block);
    cds.lpData = block;
    DWORD_PTR dwResult = 1;
    if (!SendMessageTimeout(hWnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, kSendTimeoutMs,
                            &dwResult))
        return FALSE;
    return dwResult == 0 ? TRUE : FALSE;
}
