// Kind-specific values of the object under the cursor: points, boxes,
// sectors, pictures, logos, movies and animations. All kinds but
// animations keep them in the ITEM_EX line that follows the object's
// ITEM_BASE line.

#include "system/drawfile/QvoConvert.h"

#include <algorithm>

#include "platform/CrtNumbers.h"

namespace {

// Reads and writes numbered fields of one line of the draw file, found from the cursor position.
// Most accessors pass a list of object types to ExLine, which checks the type under the cursor and
// looks up the ITEM_EX line; the field is then written through DataSetAt or read through
// FieldNumber or FieldText. The cursor is the shared state, so a walk has to put it on an object
// before these calls. Setters return 1 when they wrote and 0 when no line fits, while the failure
// value of the getters differs by kind. Animations take the same path through AnimeLine, which
// accepts two kinds of line.
constexpr const char16_t* kItemEx = u"ITEM_EX";
constexpr std::initializer_list<int> kLine = {2};
// Types 4, 5 and 6 share the corner fields 1 to 4 of ITEM_EX. Types 5 and 6 have lists of their
// own below because they use the fields from 5 on for different values.
constexpr std::initializer_list<int> kBox = {4, 5, 6};
constexpr std::initializer_list<int> kEllipse = {5};
constexpr std::initializer_list<int> kRegular = {6};
// These four types share one layout: a point count in field 1 and coordinate pairs from
// kFirstPointField on.
constexpr std::initializer_list<int> kPoly = {3, 7, 8, 14};
constexpr std::initializer_list<int> kPicture = {9};
constexpr std::initializer_list<int> kMovie = {15};
constexpr std::initializer_list<int> kSponsor = {80};
constexpr std::initializer_list<int> kLogo = {81};

// Point i takes fields 7 + 2 * i and 8 + 2 * i, so point 0 is in fields 7 and 8 and point 2 in
// fields 11 and 12.
constexpr int64_t kFirstPointField = 7;

} // namespace

// The object's ITEM_EX line when its type is one of types; -1 otherwise.
int64_t CQvoConvert::ExLine(std::initializer_list<int> types)
{
    const int nType = GetObjectType();
    // Without a valid cursor line GetObjectType gives 0, which is in none of the lists above, so
    // the search below runs only with a real selected line.
    if (std::find(types.begin(), types.end(), nType) == types.end()) return -1;
    return LineFind(kItemEx, SelectedLine());
}

// The number is stored as decimal text. A type outside the list or a negative field leaves the
// file untouched and gives 0.
int CQvoConvert::SetExNumber(std::initializer_list<int> types, int64_t nField, int64_t nValue)
{
    const int64_t nLine = ExLine(types);
    if (nLine < 0 || nField < 0) return 0;
    DataSetAt(nLine, nField, DecNumToBuffer(nValue));
    return 1;
}

// Text passes through StringToBuffer on its way in and through BufferToString in the getters; keep
// the two paired for each text field.
int CQvoConvert::SetExText(std::initializer_list<int> types, int64_t nField, const char16_t* pszText)
{
    const int64_t nLine = ExLine(types);
    if (nLine < 0) return 0;
    DataSetAt(nLine, nField, StringToBuffer(pszText));
    return 1;
}

// ---- Lines ------------------------------------------------------------------

int CQvoConvert::SetLinePoint1X(int64_t nValue) { return SetExNumber(kLine, 1, nValue); }
int CQvoConvert::SetLinePoint1Y(int64_t nValue) { return SetExNumber(kLine, 2, nValue); }
int CQvoConvert::SetLinePoint2X(int64_t nValue) { return SetExNumber(kLine, 3, nValue); }
int CQvoConvert::SetLinePoint2Y(int64_t nValue) { return SetExNumber(kLine, 4, nValue); }

// -1 means that no line object is under the cursor, but a stored coordinate of -1 reads the same.
// A field missing from the line reads as 0.
int CQvoConvert::GetLinePoint1X() { const int64_t n = ExLine(kLine); return n < 0 ? -1 : FieldNumber(n, 1); }
int CQvoConvert::GetLinePoint1Y() { const int64_t n = ExLine(kLine); return n < 0 ? -1 : FieldNumber(n, 2); }
int CQvoConvert::GetLinePoint2X() { const int64_t n = ExLine(kLine); return n < 0 ? -1 : FieldNumber(n, 3); }
int CQvoConvert::GetLinePoint2Y() { const int64_t n = ExLine(kLine); return n < 0 ? -1 : FieldNumber(n, 4); }

// One lookup serves both coordinates, so x and y are either both written or both left alone.
int CQvoConvert::SetLinePoint1(POINT pt)
{
    const int64_t nLine = ExLine(kLine);
    if (nLine < 0) return 0;
    DataSetAt(nLine, 1, DecNumToBuffer(pt.x));
    DataSetAt(nLine, 2, DecNumToBuffer(pt.y));
    return 1;
}

int CQvoConvert::SetLinePoint2(POINT pt)
{
    const int64_t nLine = ExLine(kLine);
    if (nLine < 0) return 0;
    DataSetAt(nLine, 3, DecNumToBuffer(pt.x));
    DataSetAt(nLine, 4, DecNumToBuffer(pt.y));
    return 1;
}

POINT CQvoConvert::GetLinePoint1()
{
    const int64_t nLine = ExLine(kLine);
    if (nLine < 0) return POINT{-1, -1};
    return POINT{FieldNumber(nLine, 1), FieldNumber(nLine, 2)};
}

POINT CQvoConvert::GetLinePoint2()
{
    const int64_t nLine = ExLine(kLine);
    if (nLine < 0) return POINT{-1, -1};
    return POINT{FieldNumber(nLine, 3), FieldNumber(nLine, 4)};
}

// ---- Boxes, sectors, regular polygons ---------------------------------------

int CQvoConvert::SetBoxPoint(int64_t nField, int64_t nValue) { return SetExNumber(kBox, nField, nValue); }

// Gives 0 for an object of another type, not -1 as the line getters do. A caller that must tell
// this from an edge at 0 has to ask GetObjectType first.
int CQvoConvert::GetBoxPoint(int64_t nField)
{
    const int64_t nLine = ExLine(kBox);
    return nLine < 0 ? 0 : FieldNumber(nLine, nField);
}

// Fields 1 to 4 are four edges, unlike the ITEM_BASE line, which holds a position with a width and
// a height.
int CQvoConvert::SetBoxPointLeft(int64_t nValue) { return SetBoxPoint(1, nValue); }
int CQvoConvert::GetBoxPointLeft() { return GetBoxPoint(1); }
int CQvoConvert::SetBoxPointTop(int64_t nValue) { return SetBoxPoint(2, nValue); }
int CQvoConvert::GetBoxPointTop() { return GetBoxPoint(2); }
int CQvoConvert::SetBoxPointRight(int64_t nValue) { return SetBoxPoint(3, nValue); }
int CQvoConvert::GetBoxPointRight() { return GetBoxPoint(3); }
int CQvoConvert::SetBoxPointBottom(int64_t nValue) { return SetBoxPoint(4, nValue); }
int CQvoConvert::GetBoxPointBottom() { return GetBoxPoint(4); }

// -1 for another type, 0 without the ITEM_EX line.
int CQvoConvert::TypedExNumber(int nType, int64_t nField)
{
    // The type is tested apart from the search because ExLine answers -1 in both cases, and the
    // two could not be told apart afterwards.
    if (GetObjectType() != nType) return -1;
    const int64_t nLine = LineFind(kItemEx, SelectedLine());
    return nLine < 0 ? 0 : FieldNumber(nLine, nField);
}

// Fields 5 and 6 are used by type 5 objects too, for the values that SetSector writes. The type
// list keeps a call meant for one type from overwriting the other's values.
int CQvoConvert::SetVertex(int64_t nValue) { return SetExNumber(kRegular, 5, nValue); }
int CQvoConvert::SetAddReg(int64_t nValue) { return SetExNumber(kRegular, 6, nValue); }
int CQvoConvert::SetDegStart(int64_t nValue) { return SetExNumber(kEllipse, 6, nValue); }
int CQvoConvert::SetDegEnd(int64_t nValue) { return SetExNumber(kEllipse, 7, nValue); }
int CQvoConvert::GetVertex() { return TypedExNumber(6, 5); }
int CQvoConvert::GetAddReg() { return TypedExNumber(6, 6); }
int CQvoConvert::GetDegStart() { return TypedExNumber(5, 6); }
int CQvoConvert::GetDegEnd() { return TypedExNumber(5, 7); }

// Writes 1 to field 5, the value GetSector returns, along with both ends. SetDegStart and
// SetDegEnd write the same fields 6 and 7 but leave field 5 as it is.
int CQvoConvert::SetSector(int64_t nStart, int64_t nEnd)
{
    const int64_t nLine = ExLine(kEllipse);
    if (nLine < 0) return 0;
    DataSetAt(nLine, 5, u"1");
    DataSetAt(nLine, 6, DecNumToBuffer(nStart));
    DataSetAt(nLine, 7, DecNumToBuffer(nEnd));
    return 1;
}

// The result is field 5 itself: after SetSector(30, 120) it is 1, with nStart 30 and nEnd 120. A
// result of 0 has two meanings: for an object of another type nStart and nEnd keep the caller's
// values, while for a type 5 object with 0 in field 5 they are filled in.
int CQvoConvert::GetSector(int64_t& nStart, int64_t& nEnd)
{
    const int64_t nLine = ExLine(kEllipse);
    if (nLine < 0) return 0;
    nStart = FieldNumber(nLine, 6);
    nEnd = FieldNumber(nLine, 7);
    return FieldNumber(nLine, 5);
}

// ---- Logos and sponsor logos ------------------------------------------------

int CQvoConvert::SetLogoID(const char16_t* pszId) { return SetExText(kLogo, 2, pszId); }

CString CQvoConvert::GetLogoID()
{
    const int64_t nLine = ExLine(kLogo);
    return nLine < 0 ? CString() : BufferToString(FieldText(nLine, 2));
}

int CQvoConvert::SetLogoFilePath(const char16_t* pszPath) { return SetExText(kLogo, 3, pszPath); }

int CQvoConvert::GetLogoNo()
{
    const int64_t nLine = ExLine(kLogo);
    // FieldNumber reads a missing field as 0, so HasField is asked first; that keeps a missing
    // number, -1, apart from a stored 0.
    return (nLine < 0 || !HasField(nLine, 1)) ? -1 : FieldNumber(nLine, 1);
}

// Any non-zero flag is stored as 1, so 5 becomes 1. SetSponsorMonoFlag stores its number as given,
// and in field 7 instead of 8.
int CQvoConvert::SetLogoMonoFlag(int64_t nFlag) { return SetExNumber(kLogo, 8, nFlag != 0 ? 1 : 0); }

int CQvoConvert::SetSponsorFile(const char16_t* pszFile) { return SetExText(kSponsor, 2, pszFile); }

CString CQvoConvert::GetSponsorFile()
{
    const int64_t nLine = ExLine(kSponsor);
    return nLine < 0 ? CString() : BufferToString(FieldText(nLine, 2));
}

int CQvoConvert::GetSponsorNo()
{
    const int64_t nLine = ExLine(kSponsor);
    return (nLine < 0 || !HasField(nLine, 1)) ? -1 : FieldNumber(nLine, 1);
}

int CQvoConvert::SetSponsorMonoFlag(int64_t nFlag) { return SetExNumber(kSponsor, 7, nFlag); }

namespace {
// The lowest 32-bit integer as a double. It marks a sponsor line that lacks the field and keeps
// that case apart from the -1.0 for no sponsor object.
constexpr double kMissingCoordinate = -2147483648.0;
}

double CQvoConvert::GetSponsorLeft()
{
    const int64_t nLine = ExLine(kSponsor);
    if (nLine < 0) return -1.0;
    // _wtof keeps the fraction that the integer parse in FieldNumber cannot return: the text 12.5
    // reads as 12.5. Text that does not start with a number gives 0.0.
    return HasField(nLine, 3) ? _wtof(FieldText(nLine, 3)) : kMissingCoordinate;
}

double CQvoConvert::GetSponsorTop()
{
    const int64_t nLine = ExLine(kSponsor);
    if (nLine < 0) return -1.0;
    return HasField(nLine, 4) ? _wtof(FieldText(nLine, 4)) : kMissingCoordinate;
}

// Right and bottom answer -1.0 both for another type and for a missing field, so here the two
// cases look alike.
double CQvoConvert::GetSponsorRight()
{
    const int64_t nLine = ExLine(kSponsor);
    return (nLine < 0 || !HasField(nLine, 5)) ? -1.0 : _wtof(FieldText(nLine, 5));
}

double CQvoConvert::GetSponsorBottom()
{
    const int64_t nLine = ExLine(kSponsor);
    return (nLine < 0 || !HasField(nLine, 6)) ? -1.0 : _wtof(FieldText(nLine, 6));
}

// ---- Movies -----------------------------------------------------------------

int CQvoConvert::SetMovieFilePath(const char16_t* pszPath) { return SetExText(kMovie, 1, pszPath); }

CString CQvoConvert::GetMovieFilePath()
{
    const int64_t nLine = ExLine(kMovie);
    return nLine < 0 ? CString() : BufferToString(FieldText(nLine, 1));
}

int CQvoConvert::SetMovieLoopCnt(int64_t nValue) { return SetExNumber(kMovie, 4, nValue); }
// A movie line too short to hold the field reads as 0; -1 is the answer for an object of another
// type.
int CQvoConvert::GetMovieLoopCnt() { const int64_t n = ExLine(kMovie); return n < 0 ? -1 : FieldNumber(n, 4); }
int CQvoConvert::SetMovieEndMode(int64_t nValue) { return SetExNumber(kMovie, 5, nValue); }
int CQvoConvert::GetMovieEndMode() { const int64_t n = ExLine(kMovie); return n < 0 ? -1 : FieldNumber(n, 5); }

// ---- Pictures ---------------------------------------------------------------

CString CQvoConvert::GetPixFilePath()
{
    const int64_t nLine = ExLine(kPicture);
    return nLine < 0 ? CString() : BufferToString(FieldText(nLine, 1));
}

CString CQvoConvert::GetPixEmbeddedID()
{
    const int64_t nLine = ExLine(kPicture);
    return nLine < 0 ? CString() : BufferToString(FieldText(nLine, 16));
}

// Sets field 21 and leaves the path and size fields alone, so repeating the call changes nothing
// more.
int CQvoConvert::SetPixImageReFitting()
{
    const int64_t nLine = ExLine(kPicture);
    if (nLine < 0) return 0;
    DataSetAt(nLine, 21, u"1");
    return 1;
}

// A size of 0, 0 comes back for another type and for missing fields too, so it does not prove that
// a picture is selected.
SIZE CQvoConvert::GetPixImageSize()
{
    const int64_t nLine = ExLine(kPicture);
    if (nLine < 0) return SIZE{0, 0};
    return SIZE{FieldNumber(nLine, 4), FieldNumber(nLine, 5)};
}

int CQvoConvert::SetPIxImageSize(SIZE size)
{
    const int64_t nLine = ExLine(kPicture);
    if (nLine < 0) return 0;
    DataSetAt(nLine, 4, DecNumToBuffer(size.cx));
    DataSetAt(nLine, 5, DecNumToBuffer(size.cy));
    return 1;
}

// Fields 4 and 5 keep the size stored for the old file; SetPIxImageSize changes them. A picture
// with an empty field 16 keeps it empty, so the hyphens go only where an ID was present.
int CQvoConvert::ChangePixFilePath(const char16_t* pszPath)
{
    const int64_t nLine = ExLine(kPicture);
    if (nLine < 0) return 0;
    DataSetAt(nLine, 1, StringToBuffer(pszPath));
    // The embedded image no longer matches the new file; the hyphens tell
    // the engine to load the file instead.
    if (!BufferToString(FieldText(nLine, 16)).IsEmpty())
        DataSetAt(nLine, 16, StringToBuffer(u"---------------------------------"));
    return 1;
}

// ---- Point lists ------------------------------------------------------------

bool CQvoConvert::PolyLine(int64_t& nLine, int64_t& n)
{
    // nLine is set even on failure, to -1, while n is set only on success, which is why the
    // callers start with both initialised.
    nLine = ExLine(kPoly);
    if (nLine < 0) return false;
    // The count is what the file claims and is not compared with the fields present. A missing
    // field 1 reads as 0, an empty list; a count of 4 on a line with 3 points makes point 3 read
    // as 0, 0.
    n = FieldNumber(nLine, 1);
    return true;
}

int64_t CQvoConvert::GetPolyPointCount()
{
    int64_t nLine = -1, n = 0;
    return PolyLine(nLine, n) ? n : -1;
}

POINT CQvoConvert::GetPolyPoint(int64_t i)
{
    int64_t nLine = -1, n = 0;
    // The index counts from 0 and is checked against the claimed count. A stored point of -1, -1
    // cannot be told from this failure value.
    if (!PolyLine(nLine, n) || i < 0 || i >= n) return POINT{-1, -1};
    return POINT{FieldNumber(nLine, kFirstPointField + 2 * i), FieldNumber(nLine, kFirstPointField + 2 * i + 1)};
}

int CQvoConvert::GetPolyPointX(int64_t i)
{
    int64_t nLine = -1, n = 0;
    if (!PolyLine(nLine, n) || i < 0 || i >= n) return -1;
    return FieldNumber(nLine, kFirstPointField + 2 * i);
}

int CQvoConvert::GetPolyPointY(int64_t i)
{
    int64_t nLine = -1, n = 0;
    if (!PolyLine(nLine, n) || i < 0 || i >= n) return -1;
    return FieldNumber(nLine, kFirstPointField + 2 * i + 1);
}

// Replaces an existing point. An index equal to the count is refused, so appending goes through
// InsertAtPoly.
int CQvoConvert::SetPolyPoint(int64_t i, POINT pt)
{
    int64_t nLine = -1, n = 0;
    if (!PolyLine(nLine, n) || i < 0 || i >= n) return 0;
    DataSetAt(nLine, kFirstPointField + 2 * i, DecNumToBuffer(pt.x));
    DataSetAt(nLine, kFirstPointField + 2 * i + 1, DecNumToBuffer(pt.y));
    return 1;
}

int CQvoConvert::SetPolyPointX(int64_t i, int64_t nValue)
{
    int64_t nLine = -1, n = 0;
    if (!PolyLine(nLine, n) || i < 0 || i >= n) return 0;
    DataSetAt(nLine, kFirstPointField + 2 * i, DecNumToBuffer(nValue));
    return 1;
}

int CQvoConvert::SetPolyPointY(int64_t i, int64_t nValue)
{
    int64_t nLine = -1, n = 0;
    if (!PolyLine(nLine, n) || i < 0 || i >= n) return 0;
    DataSetAt(nLine, kFirstPointField + 2 * i + 1, DecNumToBuffer(nValue));
    return 1;
}

// An index at or beyond the count appends. With 3 points in 13 fields and i = 1, nAt is 9: the new
// pair lands in fields 9 and 10, the old points 1 and 2 move up by two fields, and the count
// becomes 4.
int CQvoConvert::InsertAtPoly(int64_t i, POINT pt)
{
    int64_t nLine = -1, n = 0;
    if (!PolyLine(nLine, n) || i < 0) return 0;
    DataSetAt(nLine, 1, DecNumToBuffer(n + 1));
    if (i > n) i = n;
    // The count comes from the file: a line holding fewer points than it
    // claims gets the point at its end rather than a run of empty fields.
    const int64_t nFields = static_cast<int64_t>(LineGetAt(nLine)->size());
    // The inner std::max stops a line shorter than 7 fields from pulling the position down into
    // the fields before the first point.
    const int64_t nAt = std::min(kFirstPointField + 2 * i, std::max(nFields, kFirstPointField));
    DataInsertAt(nLine, nAt, DecNumToBuffer(pt.x));
    // x already stands at nAt, so y goes one further; swapping the two inserts would break the
    // pair order.
    DataInsertAt(nLine, nAt + 1, DecNumToBuffer(pt.y));
    return 1;
}

// Removes up to nCount points from i on. With 5 points in 17 fields, i = 3 and nCount = 4, nCount
// is cut to 2, field 1 becomes 3, and four fields go, starting at field 13.
int CQvoConvert::RemoveAtPoly(int64_t i, int64_t nCount)
{
    int64_t nLine = -1, n = 0;
    if (!PolyLine(nLine, n) || i < 0 || i >= n || nCount < 1) return 0;
    if (nCount > n - i) nCount = n - i;
    DataSetAt(nLine, 1, DecNumToBuffer(n - nCount));
    // Only the fields the line really holds are removed.
    const int64_t nFields = static_cast<int64_t>(LineGetAt(nLine)->size());
    const int64_t nAt = kFirstPointField + 2 * i;
    // When the claimed point lies beyond the end of the line, only the count drops and no field is
    // removed.
    if (nAt < nFields) DataRemoveAt(nLine, nAt, std::min(2 * nCount, nFields - nAt));
    return 1;
}

// ---- Animations -------------------------------------------------------------

// The line that holds the animation values: the ANIME line itself, or the
// ITEM_EX line inside an image-sequence object's own block; -1 otherwise.
int64_t CQvoConvert::AnimeLine()
{
    const int64_t nSel = SelectedLine();
    // Type 12 comes from an ANIME line or from an ITEM_BASE line whose own type field is 12.
    // Slides give 11 and stop here.
    if (GetObjectType() != 12) return -1;
    if (IsRecord(nSel, u"ANIME")) return nSel;
    const int64_t nEnd = ObjectBlockEnd(nSel);
    const int64_t nEx = LineFind(kItemEx, nSel + 1);
    return (nEx >= 0 && nEx < nEnd) ? nEx : -1;
}

int CQvoConvert::SetAnimeNumber(int64_t nField, int64_t nValue)
{
    const int64_t nLine = AnimeLine();
    if (nLine < 0) return 0;
    DataSetAt(nLine, nField, DecNumToBuffer(nValue));
    return 1;
}

// The same field number is used on either kind of line that AnimeLine returns, so both must keep
// one layout.
int CQvoConvert::GetAnimeNumber(int64_t nField)
{
    const int64_t nLine = AnimeLine();
    return nLine < 0 ? -1 : FieldNumber(nLine, nField);
}

int CQvoConvert::SetAnimeFilePath(const char16_t* pszPath)
{
    const int64_t nLine = AnimeLine();
    if (nLine < 0) return 0;
    DataSetAt(nLine, 2, StringToBuffer(pszPath));
    return 1;
}

CString CQvoConvert::GetAnimeFilePath()
{
    const int64_t nLine = AnimeLine();
    return nLine < 0 ? CString() : BufferToString(FieldText(nLine, 2));
}

// On an ANIME line GetObjectRect takes its size from fields 5 and 6 and its position from 9 and
// 10, so this setter and SetAnimePos change its result. For an ITEM_BASE of type 12 it reads the
// ITEM_BASE line and does not see these values.
int CQvoConvert::SetAnimeSize(SIZE size)
{
    const int64_t nLine = AnimeLine();
    if (nLine < 0) return 0;
    DataSetAt(nLine, 5, DecNumToBuffer(size.cx));
    DataSetAt(nLine, 6, DecNumToBuffer(size.cy));
    return 1;
}

SIZE CQvoConvert::GetAnimeSize()
{
    const int64_t nLine = AnimeLine();
    if (nLine < 0) return SIZE{0, 0};
    return SIZE{FieldNumber(nLine, 5), FieldNumber(nLine, 6)};
}

int CQvoConvert::SetAnimePos(POINT pt)
{
    const int64_t nLine = AnimeLine();
    if (nLine < 0) return 0;
    DataSetAt(nLine, 9, DecNumToBuffer(pt.x));
    DataSetAt(nLine, 10, DecNumToBuffer(pt.y));
    return 1;
}

POINT CQvoConvert::GetAnimePos()
{
    const int64_t nLine = AnimeLine();
    if (nLine < 0) return POINT{-1, -1};
    return POINT{FieldNumber(nLine, 9), FieldNumber(nLine, 10)};
}

// The field numbers skipped here are not all free: on an ANIME line fields 1 and 21 hold tag
// names, 19 the visibility and 20 the lock.
int CQvoConvert::SetAnimeFileStartNo(int64_t nValue) { return SetAnimeNumber(3, nValue); }
int CQvoConvert::GetAnimeFileStartNo() { return GetAnimeNumber(3); }
int CQvoConvert::SetAnimeSceneCnt(int64_t nValue) { return SetAnimeNumber(4, nValue); }
int CQvoConvert::GetAnimeSceneCnt() { return GetAnimeNumber(4); }
int CQvoConvert::SetReadMode(int64_t nValue) { return SetAnimeNumber(7, nValue); }
int CQvoConvert::GetReadMode() { return GetAnimeNumber(7); }
int CQvoConvert::SetAnimeLoopCnt(int64_t nValue) { return SetAnimeNumber(11, nValue); }
int CQvoConvert::GetAnimeLoopCnt() { return GetAnimeNumber(11); }
int CQvoConvert::SetAnimeStartWait(int64_t nValue) { return SetAnimeNumber(12, nValue); }
int CQvoConvert::GetAnimeStartWait() { return GetAnimeNumber(12); }
int CQvoConvert::SetAnimeDispWait(int64_t nValue) { return SetAnimeNumber(13, nValue); }
int CQvoConvert::GetAnimeDispWait() { return GetAnimeNumber(13); }
int CQvoConvert::SetAnimeEndMode(int64_t nValue) { return SetAnimeNumber(14, nValue); }
int CQvoConvert::GetAnimeEndMode() { return GetAnimeNumber(14); }
int CQvoConvert::SetAnimeDispScene(int64_t nValue) { return SetAnimeNumber(16, nValue); }
int CQvoConvert::GetAnimeDispScene() { return GetAnimeNumber(16); }
