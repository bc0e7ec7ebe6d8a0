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
#include <utility>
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
    // Every tagged object line with its tag, in the order of the walk by
    // FindFirstTag and FindNextTag, read in one pass over the lines: an
    // index of a file's tags costs one walk, not one per record kind.
    std::vector<std::pair<CString, int64_t>> TagLines() const;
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

    // ---- Texts of the text object under the cursor -------------------------
    // Blocks are numbered from 0 in file order inside the first TEXT_START
    // ... TEXT_END section at or after the cursor.
    int64_t GetTextBlockIndex(int64_t n);
    int GetTextBlockCount();
    // A line break inside a block is U+0007.
    CString GetTextBlockString(int n);
    // CR LF, CR and LF each become one U+0007.
    int SetTextBlockString(int n, const char16_t* pszText);
    int ChangeTextBlockString(int n, const char16_t* pszText);
    int GetTextBlockLineFeed(int n);
    CString GetTextBlockFontName(int n);
    int SetTextBlockFontName(int n, const char16_t* pszName);
    int GetTextBlockFontSize(int n);
    int SetTextBlockFontSize(int n, int64_t nSize);
    int GetTextBlockFontWidthPer(int n);
    int SetTextBlockFontWidthPer(int n, int64_t nValue);
    int GetTextBlockFontWeight(int n);
    int SetTextBlockFontWeight(int n, int64_t nValue);
    int GetTextBlockFontItalic(int n);
    int SetTextBlockFontItalic(int n, int64_t nValue);
    int GetTextBlockFontHeightPer(int n);
    int SetTextBlockFontHeightPer(int n, int64_t nValue);
    // Block n is copied; the copy stays block n with the old text and the
    // copied block, now n + 1, takes pszText. With nJoin the two stay on
    // one text line.
    int CopyAndInsertTextBlock(int n, const char16_t* pszText, int nJoin);
    // The lines after block n's TEXT_DATA line up to the next block or the
    // TEXT_END.
    int GetTextBlockDecArea(int n, int64_t& nFirst, int64_t& nEnd);
    int GetTextBlockDecCount(int n);
    int SetTextBlockDecColor(int n, int64_t d, COLORREF color);
    int SetTextBlockBodyColor(int n, COLORREF color);

    CString GetTextFirstFontName();
    int GetTextFirstFontSize();
    int GetTextFirstFontWidthPer();
    int GetTextFirstFontHeightPer();
    int GetTextFirstFontItalic();
    int GetTextFirstDecCount();
    int SetTextFirstFontName(const char16_t* pszName);
    int SetTextFirstFontSize(int64_t nSize);
    int SetTextFirstFontWidthPer(int64_t nValue);
    int SetTextFirstFontHeightPer(int64_t nValue);
    int SetTextFirstFontItalic(int64_t nValue);
    int ChangeTextFirstString(const char16_t* pszText);
    // The first TEXT_DATA line at or after the cursor, whether or not the
    // text section is whole.
    CString GetTextFirstString();

    CString GetTextAllString();
    // Every block becomes a copy of the first block with its own lines,
    // one per piece of the text cut at LF. 1; -1 when TEXT_START or
    // TEXT_END is missing; 0 when the object is not text, the section is
    // out of order or there is no block to copy.
    int SetTextAllString(const char16_t* pszText);
    int GetTextLineCount();
    CString GetTextLineString(int nLine);
    int SetTextLineString(int nLine, const char16_t* pszText);
    // 1 after removing the blocks after the first; 0 when there is nothing
    // to cut; -1 when no later TEXT_DATA line exists anywhere in the table,
    // so a one-block text answers 0 or -1 by whether another text follows.
    int CutTextAfterFirst();
    int ClearTextCaret();
    // Each coordinate rounded down, held inside the 32-bit range;
    // (-2147483648, -2147483648) when the object is not text or has no
    // ITEM_EX line.
    POINT GetTextBasePoint();
    int GetTextDir();
    int GetTextLimit();
    int GetTextLineLimit();

    // ---- Decorations and fills of the object under the cursor -------------
    // An object's own decorations are the ITEM_EDGE and ITEM_SHDW lines of
    // its area outside the groups and text sections that begin there.
    int64_t GetItemDecArea(int64_t& nFirst, int64_t& nEnd);
    int64_t GetItemDecCount();
    int64_t GetItemDecLine(int64_t d, int64_t nFirst, int64_t nEnd);
    int GetItemDecType(int64_t d);
    int GetItemDecSize1(int64_t d);
    int SetItemDecSize1(int64_t d, int64_t nValue);
    int SetItemDecColor(int64_t d, COLORREF color);
    void ClearDec();
    int SetBodyColor(COLORREF color);
    // nMode -1 keeps the mode of a fill that is already a texture, else 0.
    int SetBodyTexture(const char16_t* pszPath, int nMode);
    // Both replace the whole line; a line index outside the table raises
    // std::invalid_argument.
    int SetFillColor(int64_t nLine, COLORREF color);
    int SetTexture(int64_t nLine, const char16_t* pszPath, int nMode);

    // ---- Header, screen tags and layers ------------------------------------
    int GetLayerCount();
    int GetVideoSize();
    int GetCheckFlag();
    int SetCheckFlag(int nFlag);
    int GetOutFlag();
    int SetOutFlag(int nFlag);
    CString GetTitle();
    void GetScreenTagList(CStringArray& first, CStringArray& second);
    int GetLayerImageType(int n);
    SIZE GetLayerImageSize(int n);
    int SetLayerImageSize(int n, SIZE size);

    // A layer's ROLL, IN-EFFECT and OUT-EFFECT lines are its own: they are
    // looked for only up to the next LAYER line, so a layer without one
    // never reaches another layer's line.
    int SetLayerRollStep(int n, int nValue);
    int GetLayerRollStep(int n);
    int SetLayerRollDir(int n, int nValue);
    int GetLayerRollDir(int n);
    int SetLayerRollStartMode(int n, int nValue);
    int GetLayerRollStartMode(int n);
    int SetLayerRollWait(int n, int nValue);
    int GetLayerRollWait(int n);
    int SetLayerRollLimit(int n, int nValue);
    int GetLayerRollLimit(int n);
    int SetLayerRollLimitAreaX(int n, int nValue);
    int GetLayerRollLimitAreaX(int n);
    int SetLayerRollLimitAreaY(int n, int nValue);
    int GetLayerRollLimitAreaY(int n);
    int SetLayerRollLimitAreaW(int n, int nValue);
    int GetLayerRollLimitAreaW(int n);
    int SetLayerRollLimitAreaH(int n, int nValue);
    int GetLayerRollLimitAreaH(int n);

    int SetLayerInEffectType(int n, int nValue);
    int GetLayerInEffectType(int n);
    int SetLayerInEffectPattern(int n, int nValue);
    int GetLayerInEffectPattern(int n);
    int SetLayerInEffectSpeed(int n, int nValue);
    int GetLayerInEffectSpeed(int n);
    int SetLayerInEffectDir(int n, int nValue);
    int GetLayerInEffectDir(int n);
    int SetLayerOutEffectType(int n, int nValue);
    int GetLayerOutEffectType(int n);
    int SetLayerOutEffectPattern(int n, int nValue);
    int GetLayerOutEffectPattern(int n);
    int SetLayerOutEffectSpeed(int n, int nValue);
    int GetLayerOutEffectSpeed(int n);
    int SetLayerOutEffectDir(int n, int nValue);
    int GetLayerOutEffectDir(int n);

    int SetGlobalInEffectType(int nValue);
    int GetGlobalInEffectType();
    int SetGlobalInEffectPattern(int nValue);
    int GetGlobalInEffectPattern();
    int SetGlobalInEffectSpeed(int nValue);
    int GetGlobalInEffectSpeed();
    int SetGlobalInEffectDir(int nValue);
    int GetGlobalInEffectDir();
    int SetGlobalOutEffectType(int nValue);
    int GetGlobalOutEffectType();
    int SetGlobalOutEffectPattern(int nValue);
    int GetGlobalOutEffectPattern();
    int SetGlobalOutEffectSpeed(int nValue);
    int GetGlobalOutEffectSpeed();
    int SetGlobalOutEffectDir(int nValue);
    int GetGlobalOutEffectDir();

    // nWhich 1 or 2 sets the step's first or second layer number; 0 sets
    // the one of the two that is in use, and refuses when both are.
    int SetLayerEffectStepNoChange(int nStep, int nWhich, int nLayer);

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

    // Layer n's LAYER line (the (n + 1)-th); -1 when there are fewer.
    int64_t GetLayerLine(int n);
    int SetLayerEffectValue(int n, int bIn, int nField, int nValue);
    int GetLayerEffectValue(int n, int bIn, int nField);
    int SetGlobalEffectValue(const char16_t* pszRecord, int nField, int nValue);
    int GetGlobalEffectValue(const char16_t* pszRecord, int nField);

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
    // The TEXT_DATA lines of the text object's valid section and its
    // TEXT_END line; false when the object is not text or the section is
    // missing or out of order.
    bool TextBlocks(std::vector<int64_t>& blocks, int64_t& nEnd);
    int SetBlockNumber(int n, int64_t nField, int64_t nValue);
    int GetBlockNumber(int n, int64_t nField, int nMissing);
    int TextExNumber(int64_t nField);
    int64_t LayerOwnLine(int n, const char16_t* pszRecord);
    int64_t RollLine(int n);
    int SetRollValue(int n, int nField, int nValue);
    int GetRollValue(int n, int nField);
    int SetHeaderNumber(int64_t nField, int nValue);

    CString m_LastErrorMsg;
    std::vector<CStringArray*> m_Lines;
    int64_t m_SelectObj;
    BYTE* m_pReadBuf;
    int m_ReadBufSize;
    int m_ReadBufPos;
};
