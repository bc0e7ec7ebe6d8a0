// The main program as the render library meets it, in a process of its
// own: a top-level message target that answers the two on-air messages as
// told, and for the path stores "oapath" first, as the editor does.
//
//   render_main_peer CLASS PROPERTY PATH_ANSWER STORED_PATH CHANGE_ANSWER
//
// PROPERTY "-" sets none; PATH_ANSWER "hang" never answers; STORED_PATH
// "-" stores nothing. "ready" on standard output once the target can be
// found; the test ends the process.

#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>

#include "platform/CodePage.h"
#include "platform/MessageTarget.h"
#include "platform/Registry.h"

namespace {

void StorePath(const std::u16string& strPath)
{
    HKEY hKey = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\OVRIN\\VyrRender64", 0, nullptr, 0, KEY_WRITE, nullptr, &hKey,
                       nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueEx(hKey, u"oapath", 0, REG_SZ, reinterpret_cast<const BYTE*>(strPath.c_str()),
                  static_cast<DWORD>((strPath.size() + 1) * sizeof(char16_t)));
    RegCloseKey(hKey);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6) return 2;
    const std::u16string strClass = kw::Utf8ToUtf16(argv[1]);
    const std::u16string strProperty = kw::Utf8ToUtf16(argv[2]);
    const std::string strPathAnswer = argv[3];
    const std::u16string strStored = kw::Utf8ToUtf16(argv[4]);
    const LRESULT lChangeAnswer = std::atoi(argv[5]);

    const HWND hWnd = KwCreateMessageTarget(
        strClass.c_str(), u"peer",
        [&](HWND, UINT nMessage, WPARAM, LPARAM) -> LRESULT {
            if (nMessage == 0x8401) {
                if (strPathAnswer == "hang") std::promise<void>().get_future().wait();
                if (strStored != u"-") StorePath(strStored);
                return std::atoi(strPathAnswer.c_str());
            }
            if (nMessage == 0x8410) return lChangeAnswer;
            return 0;
        },
        KWMT_TOPLEVEL);
    if (hWnd == nullptr) return 3;
    if (strProperty != u"-") SetProp(hWnd, strProperty.c_str(), 1);
    std::printf("ready\n");
    std::fflush(stdout);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    return 0;
}
