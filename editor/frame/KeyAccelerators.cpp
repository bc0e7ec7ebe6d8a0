/*
 * Turns the lines of a key file into accelerator entries and combines them with the frame's own
 * table. ReadKeyFile passes lines to ParseKeyLine, which looks up the command and key names and
 * builds the modifier byte. The table operations then compare entries by that byte and the key,
 * and by the command as well where an exact match is wanted. Merging and subtracting return new
 * lists and leave their arguments unchanged.
 */
#include "editor/frame/KeyAccelerators.h"

#include <algorithm>
#include <iterator>

#include "editor/frame/CommandNameTable.h"
#include "engine/scenestore/Csv.h"
#include "platform/Archive.h"
#include "system/base/KwTextFile.h"
#include "system/base/VyrFiles.h"

namespace {

// Searched in this order, without regard to case.
constexpr struct { const char16_t* pszName; WORD nKey; } s_keyNames[] = {
    {u"Ins", 45}, {u"Del", 46}, {u"Home", 36}, {u"End", 35}, {u"PageDw", 34}, {u"PageUp", 33}, {u"Esc", 27},
    {u"Enter", 13}, {u"Tab", 9}, {u"Left", 37}, {u"Up", 38}, {u"Right", 39}, {u"Down", 40},
    {u"A", 65}, {u"B", 66}, {u"C", 67}, {u"D", 68}, {u"E", 69}, {u"F", 70}, {u"G", 71}, {u"H", 72}, {u"I", 73},
    {u"J", 74}, {u"K", 75}, {u"L", 76}, {u"M", 77}, {u"N", 78}, {u"O", 79}, {u"P", 80}, {u"Q", 81}, {u"R", 82},
    {u"S", 83}, {u"T", 84}, {u"U", 85}, {u"V", 86}, {u"W", 87}, {u"X", 88}, {u"Y", 89}, {u"Z", 90},
    {u"0", 48}, {u"1", 49}, {u"2", 50}, {u"3", 51}, {u"4", 52}, {u"5", 53}, {u"6", 54}, {u"7", 55}, {u"8", 56},
    {u"9", 57}, {u"-", 109}, {u"+", 107}, {u"*", 106}, {u"/", 111},
    {u"Num0", 96}, {u"Num1", 97}, {u"Num2", 98}, {u"Num3", 99}, {u"Num4", 100}, {u"Num5", 101}, {u"Num6", 102},
    {u"Num7", 103}, {u"Num8", 104}, {u"Num9", 105},
    {u"F1", 112}, {u"F2", 113}, {u"F3", 114}, {u"F4", 115}, {u"F5", 116}, {u"F6", 117}, {u"F7", 118},
    {u"F8", 119}, {u"F9", 120}, {u"F10", 121}, {u"F11", 122}, {u"F12", 123}, {u"[", 219}, {u"]", 221},
};
static_assert(std::size(s_keyNames) == 77);

// The main-keyboard keys that carry the same signs as the numeric pad's.
constexpr WORD kNumpadMinus = 109, kMainMinus = 189, kNumpadPlus = 107, kMainPlus = 187;

// Returns 0 for an unknown or empty name; no table entry has the code 0, so the result is
// unambiguous. "0" gives 48, while "Num0" gives 96.
WORD FindKeyName(const CString& strName)
{
    for (const auto& k : s_keyNames)
        if (strName.CompareNoCase(k.pszName) == 0) return k.nKey;
    return 0;
}

CString NextField(CCsv& csv)
{
    CString str = csv.GetWord();
    str.Trim();
    return str;
}

// One line of the key file as an entry; false when any rule fails.
bool ParseKeyLine(const CString& strLine, ACCEL& accel)
{
    // The fields are read by position, each NextField call taking the next one, so these calls
    // cannot be reordered.
    CCsv csv(strLine);
    const CString strCommand = NextField(csv);
    const CString strKey = NextField(csv);
    const CString strShift = NextField(csv);
    const CString strCtrl = NextField(csv);
    const CString strAlt = NextField(csv);
    const CString strNote = NextField(csv);
    // The sixth field must hold text although it is not stored; a line without it makes no entry.
    if (strNote.IsEmpty()) return false;
    const UINT nID = FindCommandByName(strCommand.GetString());
    const WORD nKey = FindKeyName(strKey);
    if (nID == 0 || nKey == 0) return false;
    accel.fVirt = FVIRTKEY;
    // Each modifier counts only in its own column; other text there leaves it off. Key S with ctrl
    // alone gives FVIRTKEY | FCONTROL and 83.
    if (strShift.CompareNoCase(u"shift") == 0) accel.fVirt |= FSHIFT;
    if (strCtrl.CompareNoCase(u"ctrl") == 0) accel.fVirt |= FCONTROL;
    if (strAlt.CompareNoCase(u"alt") == 0) accel.fVirt |= FALT;
    accel.key = nKey;
    accel.cmd = static_cast<WORD>(nID);
    return true;
}

}  // namespace

std::vector<ACCEL> ReadKeyFile(const char16_t* pszPath)
{
    std::vector<ACCEL> list;
    CKwTextFile file;
    if (!CVyrFiles::FileOpenR(&file, pszPath)) return list;
    CString strLine;
    while (CVyrFiles::FileReadString(&file, strLine)) {
        // Only a # in the very first column marks a comment line.
        if (strLine.GetLength() > 0 && strLine[0] == u'#') continue;
        ACCEL accel{};
        if (!ParseKeyLine(strLine, accel)) continue;
        list.push_back(accel);
        // An accelerator matches one key code, so a sign key gets a second entry with the same
        // modifiers and command: 109 also adds 189, and 107 adds 187.
        if (accel.key == kNumpadMinus || accel.key == kNumpadPlus) {
            ACCEL main = accel;
            main.key = accel.key == kNumpadMinus ? kMainMinus : kMainPlus;
            list.push_back(main);
        }
    }
    CVyrFiles::FileClose(&file);
    return list;
}

std::vector<ACCEL> KeyAcceleratorsToMerge(const std::vector<ACCEL>& keyTable, const std::vector<ACCEL>& frameTable)
{
    std::vector<ACCEL> added;
    // Entries are tested against the frame's table only, so two key-file lines with the same keys
    // both stay.
    for (const ACCEL& key : keyTable) {
        const bool bTaken = std::any_of(frameTable.begin(), frameTable.end(),
                                        [&](const ACCEL& frame) { return AccelCollides(key, frame); });
        if (!bTaken) added.push_back(key);
    }
    return added;
}

std::vector<ACCEL> MergeKeyAccelerators(const std::vector<ACCEL>& keyTable, const std::vector<ACCEL>& frameTable)
{
    std::vector<ACCEL> merged = KeyAcceleratorsToMerge(keyTable, frameTable);
    merged.insert(merged.end(), frameTable.begin(), frameTable.end());
    return merged;
}

std::vector<ACCEL> SubtractAccelerators(const std::vector<ACCEL>& frameTable, const std::vector<ACCEL>& keyTable)
{
    std::vector<ACCEL> rest;
    for (const ACCEL& frame : frameTable) {
        // The command is compared too: if the frame binds Ctrl+N to 57600 and the key file binds
        // it to 57601, the frame's entry stays.
        const bool bFromKeyFile = std::any_of(keyTable.begin(), keyTable.end(),
                                              [&](const ACCEL& key) { return AccelEquals(frame, key); });
        if (!bFromKeyFile) rest.push_back(frame);
    }
    return rest;
}

void CopyAccelerators(const std::vector<ACCEL>& table, std::vector<ACCEL>& list) { list = table; }

void SerializeAccelerators(CArchive& ar, std::vector<ACCEL>& list)
{
    if (ar.IsLoading()) {
        kw::SerializeArray(ar, list);
        return;
    }
    // Written field by field: the pad byte of a record built in code holds
    // whatever was there, and stored bytes must not depend on it.
    ar.WriteCount(list.size());
    // 1 + 1 + 2 + 2 bytes, with a constant zero in the pad's place, make the 6-byte record.
    for (const ACCEL& accel : list) ar << accel.fVirt << BYTE(0) << accel.key << accel.cmd;
}

std::vector<ACCEL> LoadAcceleratorResource(UINT nID)
{
    // FVIRTKEY is set as in ParseKeyLine, because AccelCollides compares the whole modifier byte.
    // The letters' character codes equal their virtual-key codes, 'S' being 83.
    constexpr BYTE kCtrl = FVIRTKEY | FCONTROL;
    if (nID != 128) return {};
    return {
        {kCtrl, 'N', 57600}, {kCtrl, 'O', 57601}, {kCtrl, 'S', 57603}, {kCtrl, 'Z', 57643}, {kCtrl, 'Y', 57644},
        {kCtrl, 'X', 57635}, {kCtrl, 'C', 57634}, {kCtrl, 'V', 57637}, {kCtrl, 'P', 57607},
    };
}
