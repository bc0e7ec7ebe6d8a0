#pragma once
// CQvoConvert: reads a draw file into a table of lines of field texts, lets
// a tool find and change objects in place and writes the file back,
// without the drawing engine. Every line it does not change is written
// back with the same field texts it was read with.
//
// The table owns its line records. Bad line indexes, negative field
// indexes and field ranges outside a line raise std::invalid_argument;
// valid indexes are the caller's duty.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CFile;

class CQvoConvert {
public:
    using CLineArray = std::vector<CStringArray*>;

    CQvoConvert();
    virtual ~CQvoConvert();
    CQvoConvert(const CQvoConvert&) = delete;
    CQvoConvert& operator=(const CQvoConvert&) = delete;

    // ---- File I/O ---------------------------------------------------------
    int Load(const char16_t* pszPath);
    int Load(CFile* pFile);
    // By path the file is replaced whole (temporary file, then rename), so
    // a failed write leaves the old file as it was.
    int Save(const char16_t* pszPath);
    int Save(CFile* pFile);
    const char16_t* GetLastErrorMsg() const { return m_LastErrorMsg.GetString(); }
    void SetLastErrorMsg(const char16_t* pszText) { m_LastErrorMsg = pszText; }

    // ---- Line table ---------------------------------------------------------
    int64_t GetSelectObj() const { return m_SelectObj; }
    void SetSelectObj(int64_t nLine) { m_SelectObj = nLine; }
    int64_t GetLineSize() const { return static_cast<int64_t>(m_Lines.size()); }
    int64_t GetLineUpperBound() const { return GetLineSize() - 1; }
    CStringArray* LineGetAt(int64_t nLine) const;
    // The record that was at nLine is not destroyed: it is the caller's now.
    void LineSetAt(int64_t nLine, CStringArray* pRecord);
    void LineInsertAt(int64_t nLine, CStringArray* pRecord);
    // Takes over the records; pLines keeps the same pointers and must not
    // destroy them.
    void LineInsertAt(int64_t nLine, const CLineArray* pLines);
    int64_t LineAdd(CStringArray* pRecord);
    void LineRemoveAt(int64_t nLine, int64_t nCount = 1);
    void LineRemoveAll();
    // Null for a field index outside the line. The text stays valid until
    // that line changes.
    const char16_t* DataGetAt(int64_t nLine, int64_t nField) const;
    void DataSetAt(int64_t nLine, int64_t nField, const char16_t* pszText);
    void DataInsertAt(int64_t nLine, int64_t nField, const char16_t* pszText);
    void DataRemoveAt(int64_t nLine, int64_t nField, int64_t nCount = 1);

    // ---- Field forms --------------------------------------------------------
    CString StringToBuffer(const char16_t* pszText) const;
    CString BufferToString(const char16_t* pszField) const;
    CString HexNumToBuffer(uint32_t nValue) const;
    CString DecNumToBuffer(int64_t nValue) const;

    // ---- Walking over objects ----------------------------------------------
    int FindFirstObject();
    int FindNextObject();
    int SearchObject(int n);
    int64_t GetObjectCount();
    int FindFirstInSlide();
    int FindNextInSlide();
    int SearchInSlide(int n);
    int64_t GetInSlideCount();
    int FindFirstAnimation();
    int FindNextAnimation();
    int SearchAnimation(int n);
    int64_t GetAnimationCount();
    int FindFirstOutSlide();
    int FindNextOutSlide();
    int SearchOutSlide(int n);
    int64_t GetOutSlideCount();
    int FindFirstAllObject();
    int FindNextAllObject();
    int SearchAllObject(int n);
    int64_t GetAllObjectCount();
    CString FindFirstTag();
    CString FindNextTag();
    int SearchTag(const char16_t* pszTag);
    int FindFirstObjectInGroup();
    int FindNextObjectInGroup();
    int SearchObjectInGroup(int n);

    // ---- The object under the cursor ---------------------------------------
    int GetObjectType();
    RECT GetObjectRect();
    int GetObjectVisible();
    int SetObjectVisible(int nVisible);
    LONG GetObjectLock();
    LONG GetObjectInheritVisible();
    LONG GetObjectInheritLock();
    CString GetObjectTagName();
    CString GetObjectTagName2();
    int SetObjectTagName(const char16_t* pszTag);
    int MoveObject(int x, int y, int nRelative);
    int DeleteObject();
    int CopyAndInsertObject(const char16_t* pszTag);
    int CopyAndInsertGroup(const char16_t* pszTag);

    // ---- Item fields of the object under the cursor -----------------------
    int SetLinePoint1X(int64_t nValue);
    int GetLinePoint1X();
    int SetLinePoint1Y(int64_t nValue);
    int GetLinePoint1Y();
    int SetLinePoint2X(int64_t nValue);
    int GetLinePoint2X();
    int SetLinePoint2Y(int64_t nValue);
    int GetLinePoint2Y();
    int SetLinePoint1(POINT pt);
    int SetLinePoint2(POINT pt);
    POINT GetLinePoint1();
    POINT GetLinePoint2();
    int SetBoxPoint(int64_t nField, int64_t nValue);
    int GetBoxPoint(int64_t nField);
    int SetBoxPointLeft(int64_t nValue);
    int GetBoxPointLeft();
    int SetBoxPointTop(int64_t nValue);
    int GetBoxPointTop();
    int SetBoxPointRight(int64_t nValue);
    int GetBoxPointRight();
    int SetBoxPointBottom(int64_t nValue);
    int GetBoxPointBottom();
    int SetVertex(int64_t nValue);
    int GetVertex();
    int SetAddReg(int64_t nValue);
    int GetAddReg();
    int SetDegStart(int64_t nValue);
    int GetDegStart();
    int SetDegEnd(int64_t nValue);
    int GetDegEnd();
    int SetSector(int64_t nStart, int64_t nEnd);
    int GetSector(int64_t& nStart, int64_t& nEnd);
    int SetLogoID(const char16_t* pszId);
    CString GetLogoID();
    int SetLogoFilePath(const char16_t* pszPath);
    int GetLogoNo();
    int SetLogoMonoFlag(int64_t nFlag);
    int SetSponsorFile(const char16_t* pszFile);
    CString GetSponsorFile();
    int GetSponsorNo();
    int SetSponsorMonoFlag(int64_t nFlag);
    double GetSponsorLeft();
    double GetSponsorTop();
    double GetSponsorRight();
    double GetSponsorBottom();
    int SetMovieFilePath(const char16_t* pszPath);
    CString GetMovieFilePath();
    int SetMovieLoopCnt(int64_t nValue);
    int GetMovieLoopCnt();
    int SetMovieEndMode(int64_t nValue);
    int GetMovieEndMode();
    CString GetPixFilePath();
    CString GetPixEmbeddedID();
    int SetPixImageReFitting();
    SIZE GetPixImageSize();
    int SetPIxImageSize(SIZE size);
    int ChangePixFilePath(const char16_t* pszPath);
    int64_t GetPolyPointCount();
    POINT GetPolyPoint(int64_t i);
    int GetPolyPointX(int64_t i);
    int GetPolyPointY(int64_t i);
    int SetPolyPoint(int64_t i, POINT pt);
    int SetPolyPointX(int64_t i, int64_t nValue);
    int SetPolyPointY(int64_t i, int64_t nValue);
    int InsertAtPoly(int64_t i, POINT pt);
    int RemoveAtPoly(int64_t i, int64_t nCount);

    // Animations: an ANIME line holds these fields itself; an image-sequence
    // object (ITEM_BASE of type 12) holds them in its own ITEM_EX line.
    int SetAnimeFilePath(const char16_t* pszPath);
    CString GetAnimeFilePath();
    int SetAnimeFileStartNo(int64_t nValue);
    int GetAnimeFileStartNo();
    int SetAnimeSceneCnt(int64_t nValue);
    int GetAnimeSceneCnt();
    int SetAnimeSize(SIZE size);
    SIZE GetAnimeSize();
    int SetReadMode(int64_t nValue);
    int GetReadMode();
    int SetAnimePos(POINT pt);
    POINT GetAnimePos();
    int SetAnimeLoopCnt(int64_t nValue);
    int GetAnimeLoopCnt();
    int SetAnimeStartWait(int64_t nValue);
    int GetAnimeStartWait();
    int SetAnimeDispWait(int64_t nValue);
    int GetAnimeDispWait();
    int SetAnimeEndMode(int64_t nValue);
    int GetAnimeEndMode();
    int SetAnimeDispScene(int64_t nValue);
    int GetAnimeDispScene();

protected:
    // Index of the first line at or after nStart whose record name is
    // pszName (case-sensitive); -1 when none or nStart is outside the table.
    int64_t LineFind(const char16_t* pszName, int64_t nStart) const;
    // 1 with the next non-blank line (leading white space removed), 0 at
    // the end of the file. Read errors of the file reach the caller.
    int ReadLine(CStringA& strLine, CFile* pFile);
    int64_t SplitLine(const CString& strLine, CStringArray* pRecord) const;
    static void UTF8toString(const char* pszUtf8, CString& str);
    // The next tagged object line after nStart in tag order (-1 from the
    // beginning); -1 when none.
    int64_t InsideFindTag(int64_t nStart);

    // Helpers shared by the object, field, text and layer operations.
    // The cursor, or -1 when it lies outside the table.
    int64_t SelectedLine() const;
    // Field 0 of a line; the empty text for a line without fields or an
    // index outside the table.
    CString RecordName(int64_t nLine) const;
    bool IsRecord(int64_t nLine, const char16_t* pszName) const;
    // A field's text; the empty text when the line lacks it.
    CString FieldText(int64_t nLine, int64_t nField) const;
    bool HasField(int64_t nLine, int64_t nField) const;
    // A field read as a number (integer part; 0 when missing).
    int FieldNumber(int64_t nLine, int64_t nField) const;
    // One past the last line of the block of the object on nLine; -1 when
    // the line starts no block.
    int64_t ObjectBlockEnd(int64_t nLine) const;
    // Copies of the lines [nFirst, nEnd).
    CLineArray CopyLines(int64_t nFirst, int64_t nEnd) const;

private:
    // The bytes Save writes: every field in UTF-8 followed by a comma, CR
    // LF after every line.
    std::string SaveBytes();
    int64_t FindRecordFrom(const char16_t* pszName, int64_t nStart, bool bNext);
    int SelectFirst(const char16_t* pszName);
    int SelectNext(const char16_t* pszName);
    int SelectNth(const char16_t* pszName, int n);
    int64_t CountRecord(const char16_t* pszName) const;
    int64_t TrailingBlockEnd(int64_t nFrom) const;
    CString TagNameOf(int64_t nLine, bool bSecond) const;
    int64_t ExLine(std::initializer_list<int> types);
    int64_t AnimeLine();
    int SetExNumber(std::initializer_list<int> types, int64_t nField, int64_t nValue);
    int SetExText(std::initializer_list<int> types, int64_t nField, const char16_t* pszText);
    int TypedExNumber(int nType, int64_t nField);
    int SetAnimeNumber(int64_t nField, int64_t nValue);
    int GetAnimeNumber(int64_t nField);
    bool PolyLine(int64_t& nLine, int64_t& n);
    void CheckLine(int64_t nLine) const;

    CString m_LastErrorMsg;
    std::vector<CStringArray*> m_Lines;
    int64_t m_SelectObj;
    BYTE* m_pReadBuf;
    int m_ReadBufSize;
    int m_ReadBufPos;
};
