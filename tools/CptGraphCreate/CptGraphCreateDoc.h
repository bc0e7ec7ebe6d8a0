#pragma once
// CCptGraphCreateDoc: the graph maker's document. It holds the chart
// settings and the table of values, loads a chart template (a draw file
// whose objects carry agreed tag names) into the draw file it owns, reads
// and writes the data file that remembers the last input, imports CSV
// files, stores pasted cell blocks and renders cell blocks as clipboard
// text. BuildChart lays the chart out in the loaded draw file and saves it.
//
// Templates, data files, CSV files and pasted text come from outside:
// every number read from them is range-checked before it indexes the
// 20 x 100 tables, and fields are read within their line.
//
// The document does not read the application: the program hands it the
// paths it works on (CCptGraphPaths), so it links no window toolkit.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/CString.h"
#include "platform/GlobalMemory.h"
#include "platform/WinTypes.h"
#include "system/drawfile/QvoConvert.h"

// The paths the program decides: the chart draw file to write, its
// companion image file and the data file.
struct CCptGraphPaths {
    CString m_strOutputPath;
    CString m_strCompanionPath;
    CString m_strDataPath;
};

// An axis of the chart; a flag of 1 means the build computes the value.
struct ChartAxis {
    int bAutoMin = 1;
    double dMin = 0;
    int bAutoMax = 1;
    double dMax = 100;
    int bAutoStep = 1;
    double dStep = 10;
};

struct ChartKindEntry {
    int nNumber;
    const char16_t* pszName;
};
// Numbers 1 to 10, ended by -1 and an empty name. The name is also the
// kind's template subfolder.
extern const ChartKindEntry ChartKindTable[];

struct GuideMessageEntry {
    int nNumber;
    const char16_t* pszText;
    int nKind;
};
// Numbers 0 to 4, ended by -1.
extern const GuideMessageEntry GuideMessageTable[];

class CCptGraphCreateDoc {
public:
    static constexpr int kMaxItems = 100;
    static constexpr int kMaxSeries = 20;

    CCptGraphCreateDoc();
    virtual ~CCptGraphCreateDoc() = default;
    CCptGraphCreateDoc(const CCptGraphCreateDoc&) = delete;
    CCptGraphCreateDoc& operator=(const CCptGraphCreateDoc&) = delete;

    void SetPaths(const CCptGraphPaths& paths) { m_paths = paths; }
    const CCptGraphPaths& GetPaths() const { return m_paths; }

    void ResetSettings();
    void ClearData();
    int LoadTemplate(const CString& strTemplatePath, int nKind);
    int BuildChart();
    // Has the converter make the built chart's pictures and waits for it;
    // true when it started and ended with exit code 0.
    int StartConverter();
    // Starts the program of that name in the program folder with the one
    // argument and waits for it, without a time-out; true when it started
    // and ended with exit code 0.
    static int RunAndWait(const CString& strProgram, const CString& strArgument);
    int SaveDataFile();
    // Every input a build reads, as one text: equal texts build equal
    // charts, so the view can tell whether the filed chart is stale.
    std::u16string BuildInputs() const;
    int LoadDataFile();
    int ImportCsv(const CString& strPath);
    // Row 0 is the header row, column 0 the item-name column.
    void StoreCells(const CStringArray& lines, int nRow, int nColumn);
    // Columns and rows in the same coordinates as StoreCells. An ANSI
    // text with a terminating zero in a malloc block; the caller frees it
    // with GlobalFree. Null when the block cannot be had.
    HGLOBAL CopyCells(const RECT& range);
    void SetDecimals(int nDecimals);
    CString FormatNumber(double dValue, const char16_t* pszFormat = u"");
    static CString RemoveCommas(const CString& str);
    static CString PreviewImagePath(const CString& strPath, int nVideoSize);
    static double NiceStep(double dRange);

    CQvoConvert& GetQvo() { return m_qvo; }

    // Fields in the order of the definition.
    CString m_strOutputPath;
    CQvoConvert m_qvo;
    CString m_strPreviewImage;
    CString m_strError;
    int m_nDecimals = 0;
    int m_bThousands = 1;
    CString m_strNumberFormat;
    CString m_strTemplateName;
    int m_nKind = 0;
    CString m_strTitle;
    RECT m_rcArea = {0, 0, 0, 0};
    ChartAxis m_axisValue;
    ChartAxis m_axisHorz;
    CString m_strUnitX;
    CString m_strUnitY;
    CString m_itemNames[kMaxItems];
    CString m_seriesNames[kMaxSeries];
    int m_nTemplateItems = 0;
    int m_nTemplateSeries = 0;
    double m_values[kMaxSeries][kMaxItems] = {};
    int m_valid[kMaxSeries][kMaxItems] = {};
    int m_pointCounts[kMaxSeries] = {};
    int m_nItems = 0;
    int m_nSeries = 0;

protected:
    // Chart building steps.
    int DeleteGuideCopies();
    void RenumberGroupTags(int k);
    void CenterInRect(const char16_t* pszTag, const RECT& rc);
    void PreparePolyline(const char16_t* pszTag, const RECT& rc, int nCount, int bArea);
    void MoveTextTo(const char16_t* pszTag, POINT pt);
    RECT GetTagRect(const char16_t* pszTag);

private:
    // Tag table of a template load, for the object under the cursor.
    void ReadTemplateTag(const CString& strTag, int& nPrevItems);
    // The lines of a data or CSV file, decoded by its byte-order mark.
    int ReadTextLines(const CString& strPath, CStringArray& lines);
    void Log(int nLevel, const CString& strMessage);

    void BuildValueAxis(double dmin, double dmax);
    void BuildHorzAxis(double xmin, double xmax);
    void PlaceBar(const CString& strFigure, const CString& strLabel, double v, bool bValid, double& P, double& Q);
    void PlaceHorzBar(const CString& strFigure, const CString& strLabel, double v, bool bValid, double& P, double& Q);
    void PlaceLine(const CString& strFigure, const CString& strLabel, int t, double v, bool bValid, POINT anchor);
    void PlacePie(const CString& strFigure, double v, bool bValid, double& P, double total);
    void PlaceScatter(const CString& strFigure, int j, int t, int* pPlaced);
    void PlaceRadar(const CString& strFigure, const CString& strLabel, int t, int i, double v, bool bValid,
                    POINT anchor);
    void PlaceStock(int t, int i);
    // The point count of a scatter or radar figure; new points at pt.
    void SizeFigure(const char16_t* pszTag, int nCount, POINT pt);
    // Guide copy r of a tag (r 0: the tag itself); false when it is missing.
    bool SelectGuide(const CString& strTag, int r);
    // SearchTag through an index of the tags' lines, which a build asks
    // thousands of times; the index is made again when the table's lines
    // move (ForgetTags after every copy, delete and renaming).
    int Select(const CString& strTag);
    void ForgetTags() { m_nTagLinesSize = -1; }
    // Copies the object under the cursor as the copies of a build are made
    // (a group after itself, another object before itself), the cursor on
    // the copy; the result of the converter's copy.
    int CopyTagged(const CString& strNewTag);

    CCptGraphPaths m_paths;
    std::unordered_map<std::u16string, int64_t> m_tagLines;
    int64_t m_nTagLinesSize = -1;
};
