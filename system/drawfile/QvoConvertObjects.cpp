// Objects of a draw file: which lines stand for objects, the walks of the
// cursor over them, the fields of the object line under the cursor, and
// the blocks of lines that delete and copy take.

#include "system/drawfile/QvoConvert.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "system/base/VyrTextNumber.h"

namespace {

// Moves the cursor m_SelectObj over the object lines, reads and writes the fields of the line it
// stands on, and deletes or copies whole objects. The file is a flat list of lines in m_Lines,
// each an owned array of fields with the record name in field 0, so groups and blocks have to be
// worked out by scanning for marker records. A walk sets the cursor first; the object methods then
// fetch it through SelectedLine and pick field numbers by record name. Cursor positions and line
// indexes shift when blocks are inserted or erased, so an index kept from before such a call must
// be looked up again.
constexpr const char16_t* kItemBase = u"ITEM_BASE";
constexpr const char16_t* kInSlide = u"IN-SLIDE";
constexpr const char16_t* kAnime = u"ANIME";
constexpr const char16_t* kOutSlide = u"OUT-SLIDE";
constexpr const char16_t* kGroupStart = u"GROUP_START";
constexpr const char16_t* kGroupEnd = u"GROUP_END";

// ITEM_BASE fields as the engine writes them, counted from the record name
// (field 0).
constexpr int kBaseType = 1;
// Position and size, not edges: GetObjectRect adds the width to x and the height to y.
constexpr int kBaseX = 3, kBaseY = 4, kBaseWidth = 5, kBaseHeight = 6;
constexpr int kBaseVisible = 7, kBaseLock = 8;
constexpr int kBaseTag = 22;
// MoveObject writes its offset here and leaves the position in fields 3 and 4 as it was.
constexpr int kBaseMoveX = 27, kBaseMoveY = 28;
constexpr int kBaseTag2 = 29;
// The lock and visibility the object has together with its enclosing
// groups and layer; written by the engine, never read back by it.
constexpr int kBaseInheritLock = 40, kBaseInheritVisible = 41;

// Tag name fields by object record, in the order of kObjectRecords.
constexpr int kTagFields[4][2] = {{kBaseTag, kBaseTag2}, {21, 22}, {1, 21}, {21, 22}};

// The fixed order of the tag walk: all draw objects, then the in-slides,
// the animations and the out-slides.
constexpr const char16_t* kObjectRecords[] = {kItemBase, kInSlide, kAnime, kOutSlide};

// Every line of a file passes through here in the walks: names compared
// as views with their lengths known, so most lines differ at the length.
constexpr std::u16string_view kObjectRecordNames[] = {kItemBase, kInSlide, kAnime, kOutSlide};

// Returns the place of the record in kObjectRecords, or -1 for a line that is no object. The same
// number indexes kTagFields, so a new kind needs an entry at the same place in all three tables,
// and the limit of 4 here and in the tag walks has to grow with them.
int ObjectRecordIndex(const CString& strName)
{
    const std::u16string_view name = strName.str();
    for (int i = 0; i < 4; ++i) {
        if (name == kObjectRecordNames[i]) return i;
    }
    return -1;
}

// An object of these kinds is a single line, and its visibility and lock are in fields 19 and 20
// instead of the ITEM_BASE fields 7 and 8.
bool IsSlideOrAnime(const CString& strName)
{
    return strName == kInSlide || strName == kAnime || strName == kOutSlide;
}

// Records that end a group walk: a layer, or an object that no group holds.
bool EndsGroupWalk(const CString& strName)
{
    return strName == u"LAYER" || IsSlideOrAnime(strName);
}

// Records that end an object's block of own lines. A GROUP_END ends it too:
// the last member of a group never takes the group's closing line or the
// group's own lines that follow it.
bool EndsBlock(const CString& strName)
{
    // ITEM_EX is not among the stops, so an object's values travel with its ITEM_BASE line when
    // the block is deleted or copied.
    static const char16_t* const kStops[] = {u"LAYER",    u"ACTIVE_OBJECT", u"LAYER_STEP", kItemBase, u"ROLL",
                                             u"IN-EFFECT", u"OUT-EFFECT",   kInSlide,      kOutSlide, kAnime,
                                             kGroupEnd};
    return std::any_of(std::begin(kStops), std::end(kStops), [&](const char16_t* p) { return strName == p; });
}

} // namespace

// ---- Shared helpers ---------------------------------------------------------

int64_t CQvoConvert::SelectedLine() const
{
    // m_SelectObj is a bare index that DeleteObject does not adjust, so it may lie past the end.
    // Reading it through this check turns such a value into -1, no selection.
    return (m_SelectObj >= 0 && m_SelectObj < GetLineSize()) ? m_SelectObj : -1;
}

// Gives an empty name for an index outside the file, a null line and a line without fields.
// Comparisons with a record name then simply fail, so callers may pass -1 or look past the end, as
// ObjectBlockEnd does with nLine + 2.
CString CQvoConvert::RecordName(int64_t nLine) const
{
    if (nLine < 0 || nLine >= GetLineSize()) return CString();
    const CStringArray* pRecord = m_Lines[static_cast<size_t>(nLine)];
    return (pRecord && !pRecord->empty()) ? pRecord->front() : CString();
}

bool CQvoConvert::IsRecord(int64_t nLine, const char16_t* pszName) const { return RecordName(nLine) == pszName; }

// The record name counts as field 0, so a line with 5 entries has fields 0 to 4. FieldText and
// FieldNumber rely on this check before they index the line.
bool CQvoConvert::HasField(int64_t nLine, int64_t nField) const
{
    if (nLine < 0 || nLine >= GetLineSize() || nField < 0) return false;
    const CStringArray* pRecord = m_Lines[static_cast<size_t>(nLine)];
    return pRecord && nField < static_cast<int64_t>(pRecord->size());
}

CString CQvoConvert::FieldText(int64_t nLine, int64_t nField) const
{
    if (!HasField(nLine, nField)) return CString();
    return (*m_Lines[static_cast<size_t>(nLine)])[static_cast<size_t>(nField)];
}

// A missing field and a stored 0 look the same here; code that must tell them apart asks HasField
// first.
int CQvoConvert::FieldNumber(int64_t nLine, int64_t nField) const
{
    if (!HasField(nLine, nField)) return 0;
    return VyrTextToInt((*m_Lines[static_cast<size_t>(nLine)])[static_cast<size_t>(nField)].GetString());
}

// Returns the first line at or after nFrom that EndsBlock accepts, or the line count if there is
// none. The end is exclusive and equals nFrom when no own lines follow.
int64_t CQvoConvert::TrailingBlockEnd(int64_t nFrom) const
{
    int64_t i = nFrom;
    while (i < GetLineSize() && !EndsBlock(RecordName(i))) ++i;
    return i;
}

// Returns the line after the object's last one, or -1 when the line is no object, an ITEM_BASE has
// no type field or a group never closes. DeleteObject and CopyAndInsertObject check for -1 before
// they change anything.
int64_t CQvoConvert::ObjectBlockEnd(int64_t nLine) const
{
    const CString strName = RecordName(nLine);
    if (IsSlideOrAnime(strName)) return nLine + 1;
    if (strName != kItemBase || !HasField(nLine, kBaseType)) return -1;
    int64_t nFrom = nLine + 1;
    if (FieldNumber(nLine, kBaseType) == 10 && IsRecord(nLine + 2, kGroupStart)) {
        // The depth starts at 1 for the GROUP_START already seen at nLine + 2. Inner groups raise
        // and lower it, so only the matching GROUP_END ends the loop.
        int64_t nDepth = 1;
        int64_t i = nLine + 3;
        for (; i < GetLineSize(); ++i) {
            const CString strRecord = RecordName(i);
            if (strRecord == kGroupStart) ++nDepth;
            else if (strRecord == kGroupEnd && --nDepth == 0) break;
        }
        // Without a matching GROUP_END the extent of the group is unknown, and running to the end
        // of the file would take lines of other objects.
        if (i >= GetLineSize()) return -1;
        nFrom = i + 1;
    }
    return TrailingBlockEnd(nFrom);
}

// Each line is duplicated into a new array that the caller has to put into m_Lines or delete.
// Reusing the old pointers would let DeleteObject free the same array twice. A null line becomes
// an empty array, and the range must lie inside the file.
CQvoConvert::CLineArray CQvoConvert::CopyLines(int64_t nFirst, int64_t nEnd) const
{
    CLineArray copies;
    for (int64_t i = nFirst; i < nEnd; ++i) {
        const CStringArray* pRecord = m_Lines[static_cast<size_t>(i)];
        copies.push_back(new CStringArray(pRecord ? *pRecord : CStringArray()));
    }
    return copies;
}

// ---- Walks by kind ----------------------------------------------------------

int64_t CQvoConvert::CountRecord(const char16_t* pszName) const
{
    int64_t n = 0;
    for (int64_t i = LineFind(pszName, 0); i >= 0; i = LineFind(pszName, i + 1)) ++n;
    return n;
}

// The cursor moves only on a hit, so a failed call leaves the selection as it was.
int CQvoConvert::SelectFirst(const char16_t* pszName)
{
    const int64_t i = LineFind(pszName, 0);
    if (i < 0) return 0;
    m_SelectObj = i;
    return 1;
}

int CQvoConvert::SelectNext(const char16_t* pszName)
{
    const int64_t nSel = SelectedLine();
    const int64_t i = LineFind(pszName, nSel < 0 ? 0 : nSel + 1);
    if (i < 0) return 0;
    m_SelectObj = i;
    return 1;
}

// Counts from 0 on a local index and sets the cursor last, so nothing has to be restored when
// there are too few records.
int CQvoConvert::SelectNth(const char16_t* pszName, int n)
{
    if (n < 0) return 0;
    int64_t i = LineFind(pszName, 0);
    for (int k = 0; i >= 0 && k < n; ++k) i = LineFind(pszName, i + 1);
    if (i < 0) return 0;
    m_SelectObj = i;
    return 1;
}

// A group and its members are ITEM_BASE lines alike, so this walk visits the group line and then
// its members, and GetObjectCount counts them all.
int CQvoConvert::FindFirstObject() { return SelectFirst(kItemBase); }
int CQvoConvert::FindNextObject() { return SelectNext(kItemBase); }
int CQvoConvert::SearchObject(int n) { return SelectNth(kItemBase, n); }
int64_t CQvoConvert::GetObjectCount() { return CountRecord(kItemBase); }
int CQvoConvert::FindFirstInSlide() { return SelectFirst(kInSlide); }
int CQvoConvert::FindNextInSlide() { return SelectNext(kInSlide); }
int CQvoConvert::SearchInSlide(int n) { return SelectNth(kInSlide, n); }
int64_t CQvoConvert::GetInSlideCount() { return CountRecord(kInSlide); }
int CQvoConvert::FindFirstAnimation() { return SelectFirst(kAnime); }
int CQvoConvert::FindNextAnimation() { return SelectNext(kAnime); }
int CQvoConvert::SearchAnimation(int n) { return SelectNth(kAnime, n); }
int64_t CQvoConvert::GetAnimationCount() { return CountRecord(kAnime); }
int CQvoConvert::FindFirstOutSlide() { return SelectFirst(kOutSlide); }
int CQvoConvert::FindNextOutSlide() { return SelectNext(kOutSlide); }
int CQvoConvert::SearchOutSlide(int n) { return SelectNth(kOutSlide, n); }
int64_t CQvoConvert::GetOutSlideCount() { return CountRecord(kOutSlide); }

// ---- Walks over all object lines --------------------------------------------

int CQvoConvert::FindFirstAllObject()
{
    // Goes by file order, taking the four kinds as they come. The tag walk goes kind by kind
    // instead, so the two can visit the same objects in a different order.
    for (int64_t i = 0; i < GetLineSize(); ++i) {
        if (ObjectRecordIndex(RecordName(i)) >= 0) {
            m_SelectObj = i;
            return 1;
        }
    }
    return 0;
}

int CQvoConvert::FindNextAllObject()
{
    const int64_t nSel = SelectedLine();
    for (int64_t i = nSel < 0 ? 0 : nSel + 1; i < GetLineSize(); ++i) {
        if (ObjectRecordIndex(RecordName(i)) >= 0) {
            m_SelectObj = i;
            return 1;
        }
    }
    return 0;
}

int CQvoConvert::SearchAllObject(int n)
{
    // The steps below move the real cursor, so its old value is kept as it is, even if out of
    // range, and put back when object n does not exist.
    const int64_t nSaved = m_SelectObj;
    bool bFound = n >= 0 && FindFirstAllObject();
    for (int k = 0; bFound && k < n; ++k) bFound = FindNextAllObject();
    if (bFound) return 1;
    m_SelectObj = nSaved;
    return 0;
}

int64_t CQvoConvert::GetAllObjectCount()
{
    return GetObjectCount() + GetInSlideCount() + GetAnimationCount() + GetOutSlideCount();
}

// ---- Walks by tag name ------------------------------------------------------

CString CQvoConvert::TagNameOf(int64_t nLine, bool bSecond) const
{
    // A line that is no object, or an index of -1, gives an empty name; GetObjectTagName passes
    // SelectedLine on without a check because of this.
    const int nRecord = ObjectRecordIndex(RecordName(nLine));
    if (nRecord < 0) return CString();
    return BufferToString(FieldText(nLine, kTagFields[nRecord][bSecond ? 1 : 0]));
}

int64_t CQvoConvert::InsideFindTag(int64_t nStart)
{
    int nRecord = 0;
    int64_t nFrom = 0;
    if (nStart != -1) {
        if (nStart < 0 || nStart >= GetLineSize()) return -1;
        nRecord = ObjectRecordIndex(RecordName(nStart));
        if (nRecord < 0) return -1;
        nFrom = nStart + 1;
    }
    // nFrom holds for the starting kind only. Setting it back to 0 for the later kinds is what
    // finds lines that stand above nStart.
    for (; nRecord < 4; ++nRecord, nFrom = 0) {
        const char16_t* pszName = kObjectRecords[nRecord];
        for (int64_t i = LineFind(pszName, nFrom); i >= 0; i = LineFind(pszName, i + 1)) {
            if (!TagNameOf(i, false).IsEmpty()) return i;
        }
    }
    return -1;
}

// Builds in one pass over the lines the sequence that repeated InsideFindTag calls would give:
// hits are collected per kind, and the four lists are joined in table order. The cursor is not
// touched.
std::vector<std::pair<CString, int64_t>> CQvoConvert::TagLines() const
{
    std::vector<std::pair<CString, int64_t>> kinds[4];
    for (int64_t i = 0; i < GetLineSize(); ++i) {
        const CStringArray* pRecord = m_Lines[static_cast<size_t>(i)];
        if (!pRecord || pRecord->empty()) continue;
        const int nRecord = ObjectRecordIndex(pRecord->front());
        if (nRecord < 0) continue;
        CString strTag = BufferToString(FieldText(i, kTagFields[nRecord][0]));
        if (!strTag.IsEmpty()) kinds[nRecord].emplace_back(std::move(strTag), i);
    }
    std::vector<std::pair<CString, int64_t>> all;
    for (auto& kind : kinds)
        all.insert(all.end(), std::make_move_iterator(kind.begin()), std::make_move_iterator(kind.end()));
    return all;
}

CString CQvoConvert::FindFirstTag()
{
    const int64_t i = InsideFindTag(-1);
    if (i < 0) return CString();
    m_SelectObj = i;
    return TagNameOf(i, false);
}

// Needs a cursor on an object line; unlike SelectNext it does not start over from the top without
// one. An empty string marks the end, which works because InsideFindTag skips objects with an
// empty tag name.
CString CQvoConvert::FindNextTag()
{
    const int64_t nSel = SelectedLine();
    if (nSel < 0) return CString();
    const int64_t i = InsideFindTag(nSel);
    if (i < 0) return CString();
    m_SelectObj = i;
    return TagNameOf(i, false);
}

// Compares in tag walk order, so of two objects with the same name an ITEM_BASE is found before an
// IN-SLIDE that stands above it. The walk moves the cursor, and after a failed search it rests on
// the last tagged object, if there is one.
int CQvoConvert::SearchTag(const char16_t* pszTag)
{
    const CString strTag(pszTag);
    if (strTag.IsEmpty()) return 0;
    for (CString str = FindFirstTag(); !str.IsEmpty(); str = FindNextTag()) {
        if (str == strTag) return 1;
    }
    return 0;
}

// ---- Walks inside a group ---------------------------------------------------

int CQvoConvert::FindFirstObjectInGroup()
{
    // The cursor must be on the group's own ITEM_BASE line, the one with type 10, and not on a
    // member.
    if (GetObjectType() != 10) return 0;
    int64_t nDepth = 0;
    for (int64_t i = SelectedLine() + 1; i < GetLineSize(); ++i) {
        const CString strName = RecordName(i);
        if (strName == kItemBase) {
            // An object before any GROUP_START means that the selected group has no member list
            // here.
            if (nDepth <= 0) return 0;
            if (nDepth == 1) {
                m_SelectObj = i;
                return 1;
            }
        } else if (strName == kGroupStart) {
            ++nDepth;
        } else if (strName == kGroupEnd) {
            // The group closes before a member has turned up, so it is empty.
            if (nDepth <= 1) return 0;
            --nDepth;
        } else if (EndsGroupWalk(strName)) {
            return 0;
        }
    }
    return 0;
}

// Depth is counted from the cursor's own level. If the cursor is on an inner group, its
// GROUP_START raises the depth to 1, its members are passed over, and its GROUP_END brings the
// depth back to 0, so the next object found is a sibling.
int CQvoConvert::FindNextObjectInGroup()
{
    const int64_t nSel = SelectedLine();
    if (nSel < 0) return 0;
    int64_t nDepth = 0;
    for (int64_t i = nSel + 1; i < GetLineSize(); ++i) {
        const CString strName = RecordName(i);
        if (strName == kItemBase) {
            if (nDepth == 0) {
                m_SelectObj = i;
                return 1;
            }
        } else if (strName == kGroupStart) {
            ++nDepth;
        } else if (strName == kGroupEnd) {
            // A GROUP_END at depth 0 closes the group around the cursor's object, which was
            // therefore the last member.
            if (nDepth == 0) return 0;
            --nDepth;
        } else if (EndsGroupWalk(strName)) {
            return 0;
        }
    }
    return 0;
}

// Counts direct members from 0 and, unlike SearchAllObject, does not restore the cursor: if the
// group has fewer members, it stays on the last one reached.
int CQvoConvert::SearchObjectInGroup(int n)
{
    if (n < 0 || !FindFirstObjectInGroup()) return 0;
    for (int k = 0; k < n; ++k) {
        if (!FindNextObjectInGroup()) return 0;
    }
    return 1;
}

// ---- The object under the cursor --------------------------------------------

int CQvoConvert::GetObjectType()
{
    const int64_t nSel = SelectedLine();
    const CString strName = RecordName(nSel);
    if (strName == kItemBase) return FieldNumber(nSel, kBaseType);
    // Slide and ANIME lines show their kind by name, so they get fixed types. An ITEM_BASE can
    // hold 12 in its own type field, which is why AnimeLine also checks the record name.
    if (strName == kInSlide || strName == kOutSlide) return 11;
    if (strName == kAnime) return 12;
    return 0;
}

RECT CQvoConvert::GetObjectRect()
{
    // -9999 in all four edges stands for no object or a missing field and differs from an empty
    // rectangle at 0, 0.
    const RECT rcNone{-9999, -9999, -9999, -9999};
    const int64_t nSel = SelectedLine();
    const CString strName = RecordName(nSel);
    int nFields[4];  // x, y, width, height
    if (strName == kItemBase) {
        const int f[4] = {kBaseX, kBaseY, kBaseWidth, kBaseHeight};
        std::copy(std::begin(f), std::end(f), nFields);
    } else if (strName == kInSlide || strName == kOutSlide) {
        // Slides keep the size in fields 12 and 13 and the position in 14 and 15, so the list
        // picks the later pair first to fit the x, y, width, height order.
        const int f[4] = {14, 15, 12, 13};
        std::copy(std::begin(f), std::end(f), nFields);
    } else if (strName == kAnime) {
        const int f[4] = {9, 10, 5, 6};
        std::copy(std::begin(f), std::end(f), nFields);
    } else {
        return rcNone;
    }
    for (int f : nFields) {
        if (!HasField(nSel, f)) return rcNone;
    }
    const int64_t x = FieldNumber(nSel, nFields[0]);
    const int64_t y = FieldNumber(nSel, nFields[1]);
    const int64_t cx = FieldNumber(nSel, nFields[2]);
    const int64_t cy = FieldNumber(nSel, nFields[3]);
    // With x = 100 and a width of 200 the right edge is 300. The sums are made in 64 bits and then
    // cut to 32, so a large value wraps instead of overflowing a signed int: x = 2147483647 with
    // width 1 gives -2147483648.
    return RECT{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(static_cast<uint32_t>(x + cx)),
                static_cast<LONG>(static_cast<uint32_t>(y + cy))};
}

int CQvoConvert::GetObjectVisible()
{
    const int64_t nSel = SelectedLine();
    const CString strName = RecordName(nSel);
    if (strName == kItemBase) return FieldNumber(nSel, kBaseVisible);
    // Field 19 works the other way round from the ITEM_BASE field: 0, or a missing field, means
    // visible.
    if (IsSlideOrAnime(strName)) return FieldNumber(nSel, 19) == 0 ? 1 : 0;
    return 0;
}

int CQvoConvert::SetObjectVisible(int nVisible)
{
    const int64_t nSel = SelectedLine();
    const CString strName = RecordName(nSel);
    // An ITEM_BASE stores the number as given, so 5 stays 5. The other kinds store the reverse, so
    // nVisible 1 writes 0 to field 19.
    if (strName == kItemBase) DataSetAt(nSel, kBaseVisible, DecNumToBuffer(nVisible));
    else if (IsSlideOrAnime(strName)) DataSetAt(nSel, 19, nVisible == 0 ? u"1" : u"0");
    else return 0;
    return 1;
}

LONG CQvoConvert::GetObjectLock()
{
    const int64_t nSel = SelectedLine();
    const CString strName = RecordName(nSel);
    if (strName == kItemBase) return FieldNumber(nSel, kBaseLock);
    if (IsSlideOrAnime(strName)) return FieldNumber(nSel, 20);
    return 0;
}

LONG CQvoConvert::GetObjectInheritVisible()
{
    const int64_t nSel = SelectedLine();
    if (!IsRecord(nSel, kItemBase)) return -1;
    // A line without field 41 falls back on the object's own visibility, which takes no account of
    // its groups and layer. Slides and animations have already left with -1.
    return HasField(nSel, kBaseInheritVisible) ? FieldNumber(nSel, kBaseInheritVisible) : GetObjectVisible();
}

LONG CQvoConvert::GetObjectInheritLock()
{
    const int64_t nSel = SelectedLine();
    if (!IsRecord(nSel, kItemBase)) return -1;
    return HasField(nSel, kBaseInheritLock) ? FieldNumber(nSel, kBaseInheritLock) : GetObjectLock();
}

CString CQvoConvert::GetObjectTagName() { return TagNameOf(SelectedLine(), false); }

CString CQvoConvert::GetObjectTagName2() { return TagNameOf(SelectedLine(), true); }

// The first tag name is in field 22 of an ITEM_BASE, 21 of a slide and 1 of an ANIME line. No
// check is made for another object with the same name.
int CQvoConvert::SetObjectTagName(const char16_t* pszTag)
{
    const int64_t nSel = SelectedLine();
    const int nRecord = ObjectRecordIndex(RecordName(nSel));
    if (nRecord < 0) return 0;
    DataSetAt(nSel, kTagFields[nRecord][0], StringToBuffer(pszTag));
    return 1;
}

int CQvoConvert::MoveObject(int x, int y, int nRelative)
{
    const int64_t nSel = SelectedLine();
    // Fields have no gaps, so the presence of field 4 shows that field 3 is there too and both can
    // be read below.
    if (!IsRecord(nSel, kItemBase) || !HasField(nSel, kBaseY)) return 0;
    int64_t dx = x, dy = y;
    // nRelative 0 makes x and y a target position: an object at 100, 50 sent to 130, 40 gets the
    // offset 30, -10. The offset replaces an earlier one, since fields 27 and 28 are not read
    // before they are written.
    if (nRelative == 0) {
        dx -= FieldNumber(nSel, kBaseX);
        dy -= FieldNumber(nSel, kBaseY);
    }
    DataSetAt(nSel, kBaseMoveX, DecNumToBuffer(dx));
    DataSetAt(nSel, kBaseMoveY, DecNumToBuffer(dy));
    return 1;
}

int CQvoConvert::DeleteObject()
{
    const int64_t nSel = SelectedLine();
    if (nSel < 0) return 0;
    const int64_t nEnd = ObjectBlockEnd(nSel);
    if (nEnd < 0) return 0;
    // m_Lines holds raw owning pointers, so the arrays have to be deleted before erase drops the
    // last reference to them.
    for (int64_t i = nSel; i < nEnd; ++i) delete m_Lines[static_cast<size_t>(i)];
    // The cursor keeps its number. It now stands on the line that followed the block, or past the
    // end, where SelectedLine gives -1.
    m_Lines.erase(m_Lines.begin() + nSel, m_Lines.begin() + nEnd);
    return 1;
}

int CQvoConvert::CopyAndInsertObject(const char16_t* pszTag)
{
    const int64_t nSel = SelectedLine();
    if (nSel < 0 || RecordName(nSel).IsEmpty()) return 0;
    const int64_t nEnd = ObjectBlockEnd(nSel);
    if (nEnd < 0) return 0;
    const CLineArray copies = CopyLines(nSel, nEnd);
    // The copy goes in before the original, at the cursor's own index. The cursor therefore stands
    // on the copy without being moved, and the tag name set next goes to the copy while the
    // original keeps its own.
    m_Lines.insert(m_Lines.begin() + nSel, copies.begin(), copies.end());
    return SetObjectTagName(pszTag);
}

int CQvoConvert::CopyAndInsertGroup(const char16_t* pszTag)
{
    if (GetObjectType() != 10) return 0;
    const int64_t nSel = SelectedLine();
    int64_t nDepth = 0;
    int64_t nClose = -1;
    for (int64_t i = nSel + 1; i < GetLineSize() && nClose < 0; ++i) {
        const CString strName = RecordName(i);
        if (strName == kItemBase) {
            // As in FindFirstObjectInGroup, an object before any GROUP_START means no member list,
            // so there is nothing to copy as a group.
            if (nDepth <= 0) return 0;
        } else if (strName == kGroupStart) {
            ++nDepth;
        } else if (strName == kGroupEnd) {
            if (nDepth <= 0) return 0;
            // Setting nClose also ends the loop through its condition. An inner GROUP_END at depth
            // 2 or more only lowers the depth.
            if (nDepth == 1) nClose = i;
            --nDepth;
        } else if (EndsGroupWalk(strName)) {
            return 0;
        }
    }
    if (nClose < 0) return 0;
    // The group's own lines after its GROUP_END belong to it: both the
    // group and its copy keep them, and the copy stands right after them.
    const int64_t nEnd = TrailingBlockEnd(nClose + 1);
    const CLineArray copies = CopyLines(nSel, nEnd);
    m_Lines.insert(m_Lines.begin() + nEnd, copies.begin(), copies.end());
    m_SelectObj = nEnd;
    return SetObjectTagName(pszTag);
}
