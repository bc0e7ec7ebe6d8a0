#include "windows3d/Lumora3DMotionEditorRUi/ClipboardText.h"

#include <new>

#include "platform/Clipboard.h"
#include "platform/MessageBox.h"

namespace {

void Box(const char16_t* pszText) { KwMessageBox(CString(pszText), CString(), MB_OK); }

}  // namespace

bool MEditorCopyText(const std::function<void(CString&)>& fnWrite)
{
    KwClipboardItem item;
    try {
        CString strText;
        fnWrite(strText);
        item = KwMakeUnicodeTextItem(strText);
    } catch (const std::bad_alloc&) {
        Box(u"Cannot alloc Memory");
        return false;
    }
    IKwClipboard* pClipboard = KwGetClipboard();
    if (!pClipboard || !pClipboard->Open()) {
        Box(u"Cannot open the Clipboard");
        return false;
    }
    if (!pClipboard->Empty()) {
        Box(u"Cannot empty the Clipboard");
        pClipboard->Close();
        return false;
    }
    const bool bSet = pClipboard->SetData(item);
    if (!bSet) Box(u"Unable to set Clipboard data");
    pClipboard->Close();
    return bSet;
}

bool MEditorPasteText(CString& strText)
{
    IKwClipboard* pClipboard = KwGetClipboard();
    if (!pClipboard || !pClipboard->Open()) {
        Box(u"Cannot open the Clipboard");
        return false;
    }
    KwClipboardItem item;
    const bool bText = pClipboard->GetData(CF_UNICODETEXT, item);
    pClipboard->Close();
    if (bText) strText = KwReadUnicodeText(item.bytes);
    return bText;
}
