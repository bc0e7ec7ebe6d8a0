/*
 * Turns accelerator entries and command strings into readable text, and writes both to a CSV file.
 * The export walks the command name table, takes each command's label from the string table, and
 * gathers its keys by searching the whole accelerator table.
 */
#include "editor/frame/ShortcutText.h"

#include "editor/frame/CommandNameTable.h"
#include "platform/File.h"
#include "platform/qt/DocView.h"
#include "system/base/KwTextFile.h"

namespace {

// Holds only the keys that VirtualKeyText does not work out from their number. Two codes may share
// a text, as 13 and 108 do.
constexpr struct { WORD nKey; const char16_t* pszText; } s_keyTexts[] = {
    {8, u"Backspace"}, {9, u"Tab"}, {12, u"Clear"}, {13, u"Enter"}, {108, u"Enter"}, {16, u"Shift"}, {17, u"Ctrl"},
    {18, u"Alt"}, {19, u"Pause"}, {20, u"CapsLock"}, {27, u"Esc"}, {28, u"IME変換"}, {29, u"IME無変換"},
    {32, u"Space"}, {33, u"PageUp"}, {34, u"PageDown"}, {35, u"End"}, {36, u"Home"}, {37, u"←"}, {38, u"↑"},
    {39, u"→"}, {40, u"↓"}, {41, u"Select"}, {42, u"Print"}, {43, u"Execute"}, {44, u"PrintScreen"},
    {45, u"Insert"}, {46, u"Delete"}, {47, u"Help"}, {91, u"LeftWin"}, {92, u"RightWin"}, {93, u"App"},
    {106, u"*"}, {107, u"+"}, {109, u"-"}, {110, u"."}, {111, u"/"}, {144, u"NumLock"}, {145, u"ScrollLock"},
    {160, u"LShift"}, {161, u"RShift"}, {162, u"LCtrl"}, {163, u"RCtrl"}, {164, u"LAlt"}, {165, u"RAlt"},
    {187, u";/+"}, {189, u"-/="}, {219, u"["}, {221, u"]"},
};

// Digits and capital letters have their character as key code. The other ranges are counted from
// their start: 101 gives "Num5" and 116 gives "F5". A key found nowhere gives an empty string.
CString VirtualKeyText(WORD nKey)
{
    CString str;
    if ((nKey >= 48 && nKey <= 57) || (nKey >= 65 && nKey <= 90)) str = CString(static_cast<char16_t>(nKey));
    else if (nKey >= 96 && nKey <= 105) str.Format(u"Num%d", nKey - 96);
    else if (nKey >= 112 && nKey <= 135) str.Format(u"F%d", nKey - 111);
    else
        for (const auto& k : s_keyTexts)
            if (k.nKey == nKey) str = k.pszText;
    return str;
}

// Parts count from 0. Of "Open a file\nOpen", part 0 is "Open a file", part 1 is "Open" and part 2
// is empty; the last part runs to the end of the string.
CString SubString(const CString& str, int nIndex)
{
    int nStart = 0;
    for (int i = 0; i < nIndex; ++i) {
        const int nBreak = str.Find(u'\n', nStart);
        if (nBreak < 0) return CString();
        nStart = nBreak + 1;
    }
    const int nEnd = str.Find(u'\n', nStart);
    return nEnd < 0 ? str.Mid(nStart) : str.Mid(nStart, nEnd - nStart);
}

}  // namespace

CString GetAcceleratorKeyText(const ACCEL& accel)
{
    CString str;
    if (accel.fVirt & FALT) str += u"Alt+";
    if (accel.fVirt & FCONTROL) str += u"Ctrl+";
    if (accel.fVirt & FSHIFT) str += u"Shift+";
    if (accel.fVirt & FVIRTKEY) str += VirtualKeyText(accel.key);
    else str += CString(static_cast<char16_t>(accel.key));
    return str;
}

void GetCommandLabels(UINT nID, CString& strName, CString& strDescription)
{
    const CString str = KwLoadString(nID);
    strName = SubString(str, 1);
    strDescription = SubString(str, 0);
    if (strName.IsEmpty() && !strDescription.IsEmpty()) {
        strName = strDescription;
        strDescription.Empty();
    }
}

BOOL ExportShortcutsCsv(const char16_t* pszPath, const std::vector<ACCEL>& table)
{
    // Write, deny both, UTF-8.
    constexpr UINT kOpenFlags = 0x2 | 0x800 | 0x20000;
    CKwTextFile file;
    if (!file.Open(pszPath, kOpenFlags)) return FALSE;
    const auto rows = GetCommandNameTable();
    try {
        file.WriteString(u"コマンド名,CG-PLUMOコマンドID, LumoraコマンドID, ショートカットキー\n");
        for (size_t r = 0; r < rows.size(); ++r) {
            const UINT nID = rows[r].nID;
            if (nID == 0) continue;
            // c and d become the first and second rows with this command, and rows.size() stands
            // for "not found". For a command in rows 4 and 9 they are 4 and 9.
            size_t c = rows.size(), d = rows.size();
            for (size_t i = 0; i < rows.size(); ++i) {
                if (rows[i].nID != nID) continue;
                if (c == rows.size()) c = i;
                else { d = i; break; }
            }
            // Writes a command once, at its first row: in the example row 4 gives the line and row
            // 9 is skipped.
            if (c != r) continue;
            CString strName, strDescription;
            GetCommandLabels(nID, strName, strDescription);
            CString strKeys;
            // A command can have several shortcuts; they are joined in table order, and the text
            // stays empty when there are none.
            for (const ACCEL& accel : table) {
                if (accel.cmd != nID) continue;
                if (!strKeys.IsEmpty()) strKeys += u", ";
                strKeys += GetAcceleratorKeyText(accel);
            }
            CString strLine;
            strLine.Format(u"%s, %s, %s, %s, \n", strName.GetString(), rows[c].pszName,
                           d < rows.size() ? rows[d].pszName : u"", strKeys.GetString());
            file.WriteString(strLine.GetString());
        }
        // Closed inside the try block, so a CFileException thrown while closing also makes the
        // export return FALSE.
        file.Close();
    } catch (CFileException* pError) {
        // A full disk must not end the editor; the export reports failure.
        pError->Delete();
        file.Abort();
        return FALSE;
    }
    return TRUE;
}
