#pragma once
// The two movie kinds. The layer and the playout play the movie; on the
// canvas these objects show one still of it.
//
// CCptDrawMovie2 (item type 17): a movable, resizable rectangle showing a
// preview frame of the movie, with the loop, delay and frame range used for
// playback. Its frames come from the scene store's movie loaders.
//
// CCptDrawMovie (item type 15): the older kind, a locked full-frame object
// showing the movie's companion ".TGA" still, or a black placeholder with
// the name and the frame size. Its editing operations are inert.

#include <cstdint>

#include "engine/objects/CptDrawRectMedia.h"
#include "platform/CString.h"

class CCptDrawMovie2 : public CCptDrawRectMedia {
public:
    CCptDrawMovie2();
    CCptDrawMovie2(const CCptDrawMovie2& src);
    CCptDrawMovie2& operator=(const CCptDrawMovie2& src);
    ~CCptDrawMovie2() override;

    // 1 when the preview frame and frame count were read.
    int Load(const CString& strPath);
    int Create() override;
    int Delete() override { return 1; }
    CString GetSampleText() const;

    CString GetMoviePath() const { return m_strMoviePath; }
    void SetMoviePath(const CString& s) { m_strMoviePath = s; }
    double GetMovieX() const { return m_dRectX; }
    void SetMovieX(double d) { m_dRectX = d; }
    double GetMovieY() const { return m_dRectY; }
    void SetMovieY(double d) { m_dRectY = d; }
    double GetMovieWidth() const { return m_dRectW; }
    void SetMovieWidth(double d) { m_dRectW = d; }
    double GetMovieHeight() const { return m_dRectH; }
    void SetMovieHeight(double d) { m_dRectH = d; }
    uint32_t GetMovieOrgFrame() const { return m_nMovieOrgFrame; }
    uint32_t GetMovieOrgWidth() const { return m_nMovieOrgWidth; }
    uint32_t GetMovieOrgHeight() const { return m_nMovieOrgHeight; }
    // Width by height and height by width; 1 while either size is 0.
    double GetMovieOrgAspectH() const;
    double GetMovieOrgAspectW() const;
    int GetMovieLoop() const { return m_nMovieLoop; }
    void SetMovieLoop(int n) { m_nMovieLoop = n; }
    int GetMovieDelay() const { return m_nMovieDelay; }
    void SetMovieDelay(int n) { m_nMovieDelay = n; }
    int GetMovieStartFrame() const { return m_nMovieStartFrame; }
    // Held at the last frame once the frame count is known.
    void SetMovieStartFrame(int n) { m_nMovieStartFrame = ClampFrame(n); }
    int GetMovieEndFrame() const { return m_nMovieEndFrame; }
    void SetMovieEndFrame(int n) { m_nMovieEndFrame = ClampFrame(n); }

protected:
    tagDBLPOINT GetAspectSize() override { return {double(m_nMovieOrgWidth), double(m_nMovieOrgHeight)}; }

private:
    int ClampFrame(int n) const;
    void CopyFields(const CCptDrawMovie2& src);

    CString m_strMoviePath;
    uint32_t m_nMovieOrgFrame = 0;
    uint32_t m_nMovieOrgWidth = 0;
    uint32_t m_nMovieOrgHeight = 0;
    CKWFrameBuffer m_Thumbnail;
    int m_nMovieLoop = 1;
    int m_nMovieDelay = 0;
    int m_nMovieStartFrame = 0;
    int m_nMovieEndFrame = 0;
};

class CCptDrawMovie : public CCptDrawObject {
public:
    CCptDrawMovie();
    CCptDrawMovie(const CCptDrawMovie& src);
    CCptDrawMovie& operator=(const CCptDrawMovie& src);
    ~CCptDrawMovie() override;

    int Create() override;
    // The picture Create keeps from now on.
    void SetImage(CKWFrameBuffer* pFb);

    // Visibility, lock and geometry cannot be changed through the object.
    void SetVisible(int) override {}
    void SetLock(LONG) override {}
    int Delete() override { return 1; }
    int Move(LONG, LONG, int, int) override { return 1; }
    int MovePoint(int, tagDBLPOINT, int) override { return 1; }
    int MovePointRest(int, tagDBLPOINT) override { return 1; }
    int MovePointAdd(int, int) override { return 1; }
    int Resize(tagDBLRECT, tagDBLRECT, int) override { return 1; }
    int MovePosition(int, double, double, double, double) override { return 1; }
    int FitRect(int, double, double, double, double, int) override { return 1; }
    int OnMouseMovePoint(UINT, int, double&, double&, int, int) override { return 1; }
    tagDBLPOINT GetGridMoveAdd(double, double, double, double) override { return {0, 0}; }

    CString GetMoviePath() const { return m_strMoviePath; }
    void SetMoviePath(const CString& s) { m_strMoviePath = s; }
    uint32_t GetMovieWidth() const { return m_nMovieWidth; }
    void SetMovieWidth(uint32_t n) { m_nMovieWidth = n; }
    uint32_t GetMovieHeight() const { return m_nMovieHeight; }
    void SetMovieHeight(uint32_t n) { m_nMovieHeight = n; }
    int GetMovieLoopCnt() const { return m_nMovieLoopCnt; }
    void SetMovieLoopCnt(int n) { m_nMovieLoopCnt = n; }
    int GetMovieEndMode() const { return m_nMovieEndMode; }
    void SetMovieEndMode(int n) { m_nMovieEndMode = n; }

private:
    void MakePlaceholder();

    CString m_strMoviePath;
    uint32_t m_nMovieWidth = 0;
    uint32_t m_nMovieHeight = 0;
    int m_nMovieLoopCnt = 1;
    int m_nMovieEndMode = 1;
};
