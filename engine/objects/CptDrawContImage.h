#pragma once
// CCptDrawContImage: a list of image files shown one after another in one
// rectangle (item type 18). The canvas shows the chosen entry scaled into
// the rectangle; the delays and loop count are carried for the layer and
// the playout.
//
// SetFileListData with an index outside the list raises
// std::invalid_argument; GetFileListData answers "" instead.

#include "engine/objects/CptDrawRectMedia.h"
#include "platform/CString.h"

class CCptDrawContImage : public CCptDrawRectMedia {
public:
    CCptDrawContImage();
    ~CCptDrawContImage() override;

    // 0 for an empty list or an unreadable first file (nothing changes).
    int Load(const CStringArray& list);
    int Create() override;
    RECT GetBodyFBRect() override;
    CString GetSampleText() const;

    int GetFileListSize() const { return int(m_FileList.size()); }
    CString GetFileListData(int nIndex) const;
    void SetFileListData(int nIndex, const CString& strPath);
    int AddFileList(const CString& strPath);

    int GetStartDelay() const { return m_nStartDelay; }
    void SetStartDelay(int n) { m_nStartDelay = n; }
    int GetDispDelay() const { return m_nDispDelay; }
    void SetDispDelay(int n) { m_nDispDelay = n; }
    int GetChangeDelay() const { return m_nChangeDelay; }
    void SetChangeDelay(int n) { m_nChangeDelay = n; }
    double GetImageX() const { return m_dRectX; }
    void SetImageX(double d) { m_dRectX = d; }
    double GetImageY() const { return m_dRectY; }
    void SetImageY(double d) { m_dRectY = d; }
    double GetImageW() const { return m_dRectW; }
    void SetImageW(double d) { m_dRectW = d; }
    double GetImageH() const { return m_dRectH; }
    void SetImageH(double d) { m_dRectH = d; }
    int GetLoopCount() const { return m_nLoopCount; }
    void SetLoopCount(int n) { m_nLoopCount = n; }
    int GetDispFrame() const { return m_nDispFrame; }
    void SetDispFrame(int n) { m_nDispFrame = n; }
    int GetImageBaseW() const { return m_nImageBaseW; }
    int GetImageBaseH() const { return m_nImageBaseH; }

protected:
    tagDBLPOINT GetAspectSize() override { return {double(m_nImageBaseW), double(m_nImageBaseH)}; }

private:
    CStringArray m_FileList;
    int m_nStartDelay = 0;
    int m_nDispDelay = 0;
    int m_nChangeDelay = 0;
    int m_nLoopCount = 1;
    int m_nDispFrame = 0;
    int m_nImageBaseW = 0;
    int m_nImageBaseH = 0;
    CString m_strDispFile;
    int m_nDispWidth = 0;
    int m_nDispHeight = 0;
};
