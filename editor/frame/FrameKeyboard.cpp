/*
 * Logs frame commands, passes clipboard commands to a focused tool-bar combo, and keeps the
 * accelerator list in the profile. The combo is found by walking up from the focused widget.
 * Saving serialises the list to memory and writes the bytes under one section and entry; loading
 * reads the same entry and parses it.
 */
#include "editor/frame/FrameKeyboard.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include <memory>

#include "editor/app/CptDrawApp.h"
#include "editor/frame/CommandNameTable.h"
#include "editor/frame/KeyAccelerators.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"
#include "platform/qt/CommonCtrls.h"
#include "system/base/VyrLog.h"

namespace {

constexpr UINT ID_EDIT_COPY = 57634, ID_EDIT_CUT = 57635, ID_EDIT_PASTE = 57637;
constexpr const char16_t* kKeyboardSection = u"Keyboard-0";
constexpr const char16_t* kKeyboardEntry = u"Accelerators";

CString KeyboardSection(const CCptDrawApp& app) { return app.m_strRegSection + u"\\" + kKeyboardSection; }

}  // namespace

CString FormatCommandLogLine(UINT nID, UINT nCode)
{
    CString str;
    // An id without a name is logged as eight hex digits: 36499 with code 1 would give
    // cmd:0x00008E93(ACC).
    if (const char16_t* pszName = FindCommandName(nID)) str = pszName;
    else str.Format(u"cmd:0x%08X", nID);
    if (nCode == 1) str += u"(ACC)";
    return str;
}

void LogFrameCommand(UINT nID, UINT nCode)
{
    if (nCode != 0 && nCode != 1) return;
    CVyrLog::AddGlobalLog(0, 1, u"", FormatCommandLogLine(nID, nCode).GetString(), 1);
}

CComboBox* FindFocusedToolBarCombo(UINT nID)
{
    // The focus may be on a child such as the combo's edit field, so the search climbs the
    // parents. The first combo met decides: if its id differs, the answer is null.
    for (QWidget* p = QApplication::focusWidget(); p != nullptr; p = p->parentWidget())
        if (auto* pCombo = dynamic_cast<CComboBox*>(p))
            return static_cast<UINT>(pCombo->GetDlgCtrlID()) == nID ? pCombo : nullptr;
    return nullptr;
}

BOOL RouteComboClipboard(UINT nID)
{
    if (nID != ID_EDIT_COPY && nID != ID_EDIT_CUT && nID != ID_EDIT_PASTE) return FALSE;
    for (UINT nCombo : {ID_TOOLBAR_COMBO_FONT_NAME, ID_TOOLBAR_COMBO_SIZE_PIXEL, ID_TOOLBAR_COMBO_SIZE_Q}) {
        CComboBox* pCombo = FindFocusedToolBarCombo(nCombo);
        if (pCombo == nullptr) continue;
        // The message goes to the window with the focus: the edit field
        // when the combo has one, else nothing can take it.
        if (QLineEdit* pEdit = pCombo->GetEditField()) {
            if (nID == ID_EDIT_COPY) pEdit->copy();
            else if (nID == ID_EDIT_CUT) pEdit->cut();
            else pEdit->paste();
        }
        // TRUE even when the combo has no edit field: the command is spent, though no text moved.
        return TRUE;
    }
    return FALSE;
}

bool IsSaveCommand(UINT nID) { return (nID >= 32778 && nID <= 32781) || nID == 57603 || nID == 57604; }

void SaveKeyboardState(CCptDrawApp& app, std::vector<ACCEL> table)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        SerializeAccelerators(ar, table);
        // Closing flushes what the archive still buffers, so the length read below covers the
        // whole list.
        ar.Close();
    }
    const ULONGLONG nLength = file.GetLength();
    std::vector<BYTE> bytes(static_cast<size_t>(nLength));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    app.WriteProfileBinary(KeyboardSection(app).GetString(), kKeyboardEntry, bytes.data(),
                           static_cast<UINT>(bytes.size()));
}

bool ParseKeyboardState(const BYTE* pData, UINT nBytes, std::vector<ACCEL>& table)
{
    CMemFile file(pData, nBytes);
    // Read into a list of its own, so an archive exception halfway leaves the caller's table as it
    // was.
    std::vector<ACCEL> list;
    try {
        CArchive ar(&file, CArchive::load);
        SerializeAccelerators(ar, list);
    } catch (CArchiveException* pError) {
        pError->Delete();
        return false;
    }
    // An empty list makes no table: the frame keeps the one it has.
    if (list.empty()) return false;
    table = std::move(list);
    return true;
}

bool LoadKeyboardState(const CCptDrawApp& app, std::vector<ACCEL>& table)
{
    BYTE* pData = nullptr;
    UINT nBytes = 0;
    if (!app.GetProfileBinary(KeyboardSection(app).GetString(), kKeyboardEntry, &pData, &nBytes)) return false;
    // Takes over the profile's buffer, so it is freed with delete[] however the parse ends.
    const std::unique_ptr<BYTE[]> owner(pData);
    return ParseKeyboardState(pData, nBytes, table);
}
