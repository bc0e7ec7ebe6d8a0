#pragma once
// Finished frames handed from one program to any other of this user on
// the machine: the sender copies each frame into the named section
// "Lumora Message Image Output" under the named mutex of the same name
// with " Mutex" appended, then posts the registered message of that name
// (wParam width, lParam height) to every top-level window. The section
// holds the pixels exactly as CKWFrameBuffer keeps them, with no header.
//
// The receiver trusts the announced width and height only as far as the
// section really reaches: a section smaller than width x height x 4 (a
// stale message, another sender's size) is refused, never read past.

#include <cstdint>

#include "platform/MessageTarget.h"
#include "platform/NamedSync.h"
#include "platform/WinTypes.h"

class CKWFrameBuffer;
class CKwSharedMemory;

class CVyrMessage {
public:
    CVyrMessage() {}
    ~CVyrMessage() {}

    // Creates the sender's section of width x height x 4 bytes; on failure
    // the sender has none and every post gives 0.
    static void StartPostImageOutput(DWORD dwWidth, DWORD dwHeight);
    // 1 when the frame was written and announced; 0 without a section, for
    // a frame of another size than the start announced, or when the
    // section cannot be written.
    static int PostImageOutput(CKWFrameBuffer* pFrameBuffer);
    static void EndPostImageOutput();
    // Fetches the announced frame into the buffer, re-creating it at the
    // announced size when its size differs. 1 or 0.
    static int ReceiveImageOutput(WPARAM wParam, LPARAM lParam, CKWFrameBuffer* pFrameBuffer);
    static UINT GetMessageImageOutput() { return m_nMessageImageOutput; }

    static const UINT m_nMessageImageOutput;
    static CKwNamedMutex m_mMessageImageOutput;
    // The sender's section ("handle"), null when none.
    static CKwSharedMemory* m_hMessageImageOutput;
    static DWORD m_dMessageImageOutputSize;

protected:
    // Posts to every top-level window; the text is not looked at. TRUE when
    // the windows could be enumerated.
    static BOOL SearchAndPostMessage(const char16_t* pszText, UINT nMessage, WPARAM wParam, LPARAM lParam);
    static BOOL EnumWindowsProc(HWND hWnd, LPARAM lParam);
};
