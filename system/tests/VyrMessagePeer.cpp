// The receiving program of the image-output tests. Started as
// "system_message_peer <width> <height>", it keeps a frame buffer of that
// size (none for 0 x 0), owns a top-level window "VyrMessagePeer", prints
// "ready" and then, for every image-output message, "got <result> <width>
// <height> <hash of the pixels>". It ends when its standard input closes.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/MessageTarget.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/VyrMessage.h"
#include "system/tests/VyrMessageTestSupport.h"

namespace {

void Say(const std::string& strLine)
{
    const std::string s = strLine + "\n";
    (void)!write(1, s.data(), s.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return 2;
    CKWFrameBuffer fb;
    const int nWidth = std::atoi(argv[1]);
    const int nHeight = std::atoi(argv[2]);
    if (nWidth > 0 && nHeight > 0) fb.CreateFrameBuffer(nWidth, nHeight, 1);

    const UINT nImage = CVyrMessage::GetMessageImageOutput();
    HWND hWnd = KwCreateMessageTarget(u"VyrMessagePeer", u"VyrMessagePeer",
        [&fb, nImage](HWND, UINT nMsg, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (nMsg == WM_CLOSE) {
                PostQuitMessage(0);
            } else if (nMsg == nImage) {
                const int nResult = CVyrMessage::ReceiveImageOutput(wParam, lParam, &fb);
                Say("got " + std::to_string(nResult) + " " + std::to_string(fb.GetWidth()) + " "
                    + std::to_string(fb.GetHeight()) + " " + std::to_string(kwtest::FrameHash(fb)));
            }
            return 0;
        },
        KWMT_TOPLEVEL);
    if (hWnd == nullptr) return 3;

    std::thread stdinWatch([hWnd] {
        char c;
        while (read(0, &c, 1) > 0) {
        }
        PostMessage(hWnd, WM_CLOSE, 0, 0);
    });
    Say("ready");
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    stdinWatch.join();
    DestroyWindow(hWnd);
    return 0;
}
