#pragma once
// The system clipboard. Libraries below the editor do not link a widget
// toolkit, so they reach the clipboard through this one entry; the editor
// installs the Qt clipboard, and without an installed one a process-wide
// clipboard in memory serves (engine, tests, headless programs).
//
// Content is a list of formats offered together, each with its bytes, put
// whole in one call and read back as a snapshot, in the order offered.
// Formats other than the two standard text ones are registered by name;
// one name always gives one id within the process.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

constexpr UINT CF_TEXT = 1;          // zero-terminated ANSI (code page 932) text
constexpr UINT CF_UNICODETEXT = 13;  // zero-terminated UTF-16 text

struct KwClipboardItem {
    UINT nFormat = 0;
    std::string bytes;
};

// What a program installs. Both calls come from the thread that owns the
// installed clipboard (the GUI thread for the Qt one).
class IKwClipboard {
public:
    virtual ~IKwClipboard() = default;
    // Replaces the content with the items, in their order; false when the
    // clipboard could not be taken (the content is then unchanged).
    virtual bool SetItems(const std::vector<KwClipboardItem>& items) = 0;
    // The formats on offer, in offer order, with their bytes; false when the
    // clipboard could not be opened.
    virtual bool GetItems(std::vector<KwClipboardItem>& items) = 0;
};

// Installs the clipboard (null puts the in-memory one back); the caller
// keeps ownership and uninstalls it before destroying it.
void KwSetClipboard(IKwClipboard* pClipboard);
IKwClipboard* KwGetClipboard();

// The id of a named format, from 0xC000 up; the same name (compared as
// written) always gives the same id. 0 for an empty name.
UINT KwRegisterClipboardFormat(const CString& strName);
// The name a registered id was given; empty for other ids.
CString KwGetClipboardFormatName(UINT nFormat);

// The standard text formats' bytes, each with its terminating zero.
KwClipboardItem KwMakeUnicodeTextItem(const CString& str);
KwClipboardItem KwMakeAnsiTextItem(const CString& str);
// The text of such bytes, up to the first zero or the end.
CString KwReadUnicodeText(const std::string& bytes);
CString KwReadAnsiText(const std::string& bytes);

// The process-wide in-memory clipboard, usable directly by tests.
class CKwMemoryClipboard : public IKwClipboard {
public:
    bool SetItems(const std::vector<KwClipboardItem>& items) override;
    bool GetItems(std::vector<KwClipboardItem>& items) override;
    // Makes opening fail, as when another program holds the clipboard.
    void SetLocked(bool bLocked);

private:
    std::vector<KwClipboardItem> m_items;
    bool m_bLocked = false;
};
