#pragma once
// CCptDrawAnime: an image sequence (item type 12), numbered frame files
// such as C:\a\name0001.tga onward. The numbering is kept as a pattern, the
// path with the frame number replaced by a zero-padded field "%0Nd"; the
// object counts the frames on disk, shows one of them in its rectangle and
// carries the timing settings the layer and the playout read.
//
// Patterns come from draw files and the scene store, so they are never
// used as printf formats: FormatAnimeFileName expands the numbering field
// alone and copies every other character as it stands ("50%s\a%04d.tga"
// names a folder "50%s"). The stored pattern text is kept unchanged.

#include "engine/objects/CptDrawRectMedia.h"
#include "platform/WinTypes.h"
#include "raster/KWGrayBitmap.h"

class CCptDrawAnime : public CCptDrawRectMedia {
public:
    CCptDrawAnime();
    CCptDrawAnime(const CCptDrawAnime& src);
    CCptDrawAnime& operator=(const CCptDrawAnime& src);
    ~CCptDrawAnime() override;

    // Takes any one frame file of a sequence; the rectangle keeps its place.
    int Load(const CString& strPath);
    int Create() override;
    CKWGrayBitmap* GetWholeGray() override;
    RECT GetBodyFBRect() override;
    int Fit(int nMode, int nBase);
    // 1 when the strip file "<first frame>-All.tga" was written.
    int CreateAllAnimeFile();
    CString GetSampleText() const;

    // 3 for composite reading, else the read mode.
    LONG GetReadMode2() const { return m_nCompsMode ? 3 : m_nReadMode; }
    void SetReadMode2(LONG n);
    // Negative: the last frame; at or past the count: frame 0.
    void SetDispScene(LONG n);

    // The numbering field of a pattern: the last "%0" + digits + "d". Its
    // width is held at _MAX_PATH; everything else is copied literally.
    static CString FormatAnimeFileName(const CString& strPattern, LONG nNumber);
    static int CheckNumberFile(const CString& strPath, CString& strPattern, LONG& nNumber);
    static int AnalysisAnimeFileName(const CString& strName, CString& strPattern, LONG& nNumber);
    // As AnalysisAnimeFileName, but always 1: a name without trailing
    // digits gives the name followed by "%00d" and number 0.
    static int AnaAniFileName(const CString& strName, CString& strBuffer, LONG& nNumber);
    // 0 x 0 when the file cannot be read.
    static SIZE GetFileSize(const CString& strPath);
    // Consecutive existing frames from the first number on.
    static LONG GetSceneCount(const CString& strPattern, LONG nFirst);

    CString GetFilePath() const { return m_strFilePath; }
    void SetFilePath(const CString& s) { m_strFilePath = s; }
    LONG GetStartNo() const { return m_nStartNo; }
    void SetStartNo(LONG n) { m_nStartNo = n; }
    LONG GetSceneCnt() const { return m_nSceneCnt; }
    void SetSceneCnt(LONG n) { m_nSceneCnt = n; }
    LONG GetStartWait() const { return m_nStartWait; }
    void SetStartWait(LONG n) { m_nStartWait = n; }
    LONG GetAnimeWait() const { return m_nAnimeWait; }
    void SetAnimeWait(LONG n) { m_nAnimeWait = n; }
    LONG GetReadMode() const { return m_nReadMode; }
    void SetReadMode(LONG n) { m_nReadMode = n; }
    LONG GetReadBank() const { return m_nReadBank; }
    void SetReadBank(LONG n) { m_nReadBank = n; }
    LONG GetStartTiming() const { return m_nStartTiming; }
    void SetStartTiming(LONG n) { m_nStartTiming = n; }
    LONG GetEndMode() const { return m_nEndMode; }
    void SetEndMode(LONG n) { m_nEndMode = n; }
    LONG GetCompsMode() const { return m_nCompsMode; }
    void SetCompsMode(LONG n) { m_nCompsMode = n; }
    double GetAnimeX() const { return m_dRectX; }
    void SetAnimeX(double d) { m_dRectX = d; }
    double GetAnimeY() const { return m_dRectY; }
    void SetAnimeY(double d) { m_dRectY = d; }
    double GetAnimeWidth() const { return m_dRectW; }
    void SetAnimeWidth(double d) { m_dRectW = d; }
    double GetAnimeHeight() const { return m_dRectH; }
    void SetAnimeHeight(double d) { m_dRectH = d; }
    LONG GetLoopCnt() const { return m_nLoopCnt; }
    void SetLoopCnt(LONG n) { m_nLoopCnt = n; }
    LONG GetDispScene() const { return m_nDispScene; }
    int GetAnimeBaseWidth() const { return m_nAnimeBaseWidth; }
    void SetAnimeBaseWidth(int n) { m_nAnimeBaseWidth = n; }
    int GetAnimeBaseHeight() const { return m_nAnimeBaseHeight; }
    void SetAnimeBaseHeight(int n) { m_nAnimeBaseHeight = n; }

protected:
    tagDBLPOINT GetAspectSize() override { return {double(m_nAnimeBaseWidth), double(m_nAnimeBaseHeight)}; }

private:
    void CopyFields(const CCptDrawAnime& src);

    CString m_strFilePath;
    LONG m_nStartNo = 0;
    LONG m_nSceneCnt = 0;
    LONG m_nStartWait = 0;
    LONG m_nAnimeWait = 0;
    LONG m_nReadMode = 1;
    LONG m_nReadBank = 0;
    LONG m_nStartTiming = 0;
    LONG m_nEndMode = 1;
    LONG m_nCompsMode = 0;
    LONG m_nLoopCnt = 0;
    LONG m_nDispScene = 0;
    int m_nAnimeBaseWidth = 0;
    int m_nAnimeBaseHeight = 0;
    CString m_strDispFile;
    double m_dDispWidth = 0;
    double m_dDispHeight = 0;
    CKWGrayBitmap m_GrayBitmap;
};
