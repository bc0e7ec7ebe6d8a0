#pragma once
// CCptDrawAfterEffects (item type 22): a clip rendered from an After
// Effects project, one AVI file or a numbered image sequence. On the canvas
// it shows one frame of the clip scaled into its rectangle; the playout
// plays the clip. The handle geometry is the rectangle family's with the
// movie rules.
//
// Sequence paths come from draw files: the numbering pattern is expanded
// by the image-sequence object's routine, which never treats the rest of
// the path as a format.

#include "engine/objects/CptDrawRectMedia.h"
#include "platform/CString.h"

class CCptDrawAfterEffects : public CCptDrawRectMedia {
public:
    CCptDrawAfterEffects();
    CCptDrawAfterEffects(const CCptDrawAfterEffects& src);
    CCptDrawAfterEffects& operator=(const CCptDrawAfterEffects& src);
    ~CCptDrawAfterEffects() override;

    int Create() override;
    int Delete() override { return 1; }

    int IsAviFile() const;
    CString GetAviFileName() const;
    bool IsFrameRate60() const { return m_dAeFrameRate >= 59.94 && m_dAeFrameRate <= 60; }
    CString GetAepTitle() const;
    CString GetSequenceFilePath(int nIndex) const;

    CString GetAeAepPath() const { return m_strAeAepPath; }
    void SetAeAepPath(const CString& s) { m_strAeAepPath = s; }
    CString GetAeImagePath() const { return m_strAeImagePath; }
    void SetAeImagePath(const CString& s);
    double GetAeX() const { return m_dRectX; }
    void SetAeX(double d) { m_dRectX = d; }
    double GetAeY() const { return m_dRectY; }
    void SetAeY(double d) { m_dRectY = d; }
    double GetAeWidth() const { return m_dRectW; }
    void SetAeWidth(double d) { m_dRectW = d; }
    double GetAeHeight() const { return m_dRectH; }
    void SetAeHeight(double d) { m_dRectH = d; }
    int GetAeFrame() const { return m_nAeFrame; }
    void SetAeFrame(int n) { m_nAeFrame = n; }
    double GetAeFrameRate() const { return m_dAeFrameRate; }
    void SetAeFrameRate(double d) { m_dAeFrameRate = d; }
    int GetAeOrgWidth() const { return m_nAeOrgWidth; }
    void SetAeOrgWidth(int n) { m_nAeOrgWidth = n; }
    int GetAeOrgHeight() const { return m_nAeOrgHeight; }
    void SetAeOrgHeight(int n) { m_nAeOrgHeight = n; }
    int GetAeDispFrame() const { return m_nAeDispFrame; }
    void SetAeDispFrame(int n);

protected:
    tagDBLPOINT GetAspectSize() override { return {double(m_nAeOrgWidth), double(m_nAeOrgHeight)}; }

private:
    static CString GenerateSequenceFormat(const CString& strPath, LONG& nStart);
    bool LoadThumbnail();
    bool LoadThumbnail_Video();
    bool LoadThumbnail_ImageSequence();
    void CopyFields(const CCptDrawAfterEffects& src);

    CString m_strAeAepPath;
    CString m_strAeImagePath;
    int m_nAeFrame = 0;
    double m_dAeFrameRate = 0;
    int m_nAeOrgWidth = 0;
    int m_nAeOrgHeight = 0;
    int m_nAeDispFrame = 0;
    CKWFrameBuffer m_Thumbnail;
};
