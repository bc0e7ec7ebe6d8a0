#pragma once
// The desktop clipboard through Qt, for the editor: installed on the GUI
// thread at start-up (CKwQtClipboardInstall), it serves every clipboard
// transaction of the process, and only the GUI thread can open it.
//
// Formats travel as MIME types: Unicode text as "text/plain;charset=utf-8"
// (plain "text/plain" also read), "DIB" as "image/bmp" (the file header
// removed on reading, added on writing), "Encapsulated PostScript" as
// "application/postscript" ("image/x-eps" also read), "Adobe Photoshop
// Image" as "image/vnd.adobe.photoshop". An image object of the toolkit is
// offered as a BITMAP graphics object. Any other MIME type is offered as the
// format registered under its own name, and any other format is written
// under its name (a predefined one by its constant's name, "TEXT"), so that
// formats carried from elsewhere come back under the names they had.

#include "platform/Clipboard.h"

class CKwQtClipboard : public CKwListClipboard {
protected:
    bool Load(std::vector<KwClipboardItem>& items) override;
    bool Commit(const std::vector<KwClipboardItem>& items) override;
};

// Installs a Qt clipboard for as long as it lives; made on the GUI thread
// after the application object, destroyed before it.
class CKwQtClipboardInstall {
public:
    CKwQtClipboardInstall() { KwSetClipboard(&m_clipboard); }
    ~CKwQtClipboardInstall() { KwSetClipboard(nullptr); }
    CKwQtClipboardInstall(const CKwQtClipboardInstall&) = delete;
    CKwQtClipboardInstall& operator=(const CKwQtClipboardInstall&) = delete;

private:
    CKwQtClipboard m_clipboard;
};
