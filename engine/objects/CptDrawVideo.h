#pragma once
// CCptDrawVideo: where a live video input shows in the caption (item type
// 19). The object draws only an empty frame buffer of its rectangle, or a
// still of the video scaled into it; the output side puts the live picture
// in. The four corner points mark the video picture inside the rectangle so
// that editors can keep its aspect.

#include "engine/objects/CptDrawObject.h"

class CCptDrawVideo : public CCptDrawObject {
public:
    CCptDrawVideo();
    CCptDrawVideo(const CCptDrawVideo& src);
    CCptDrawVideo& operator=(const CCptDrawVideo& src);

    double GetVideoX() const { return m_dVideoX; }
    void SetVideoX(double d) { m_dVideoX = d; }
    double GetVideoY() const { return m_dVideoY; }
    void SetVideoY(double d) { m_dVideoY = d; }
    double GetVideoWidth() const { return m_dVideoWidth; }
    void SetVideoWidth(double d) { m_dVideoWidth = d; }
    double GetVideoHeight() const { return m_dVideoHeight; }
    void SetVideoHeight(double d) { m_dVideoHeight = d; }
    int GetVideoChannel() const { return m_nVideoChannel; }
    void SetVideoChannel(int n) { m_nVideoChannel = n; }
    double GetVideoPoint1X() const { return m_aPoint[0].x; }
    double GetVideoPoint1Y() const { return m_aPoint[0].y; }
    double GetVideoPoint2X() const { return m_aPoint[1].x; }
    double GetVideoPoint2Y() const { return m_aPoint[1].y; }
    double GetVideoPoint3X() const { return m_aPoint[2].x; }
    double GetVideoPoint3Y() const { return m_aPoint[2].y; }
    double GetVideoPoint4X() const { return m_aPoint[3].x; }
    double GetVideoPoint4Y() const { return m_aPoint[3].y; }
    void SetVideoPoint1X(double d) { m_aPoint[0].x = d; }
    void SetVideoPoint1Y(double d) { m_aPoint[0].y = d; }
    void SetVideoPoint2X(double d) { m_aPoint[1].x = d; }
    void SetVideoPoint2Y(double d) { m_aPoint[1].y = d; }
    void SetVideoPoint3X(double d) { m_aPoint[2].x = d; }
    void SetVideoPoint3Y(double d) { m_aPoint[2].y = d; }
    void SetVideoPoint4X(double d) { m_aPoint[3].x = d; }
    void SetVideoPoint4Y(double d) { m_aPoint[3].y = d; }
    // The still shown until the live picture comes; empty by default.
    CKWFrameBuffer* GetVideoImage() { return &m_VideoImage; }

    // Orders the corners as top-left, bottom-left, top-right, bottom-right.
    void NormalizePoint();
    // 1 when the corners form an axis-parallel rectangle (exact compares).
    int IsVideoRect() const;
    double GetVideoRectWidth() const;
    double GetVideoRectHeight() const;

    int Create() override;
    int Delete() override;
    tagDBLRECT GetBodyRect() override;
    int GetPointCnt() override;
    tagDBLPOINT GetPoint(int nHandle) override;
    KwCursor GetPointCursor(int nHandle) override;
    int Move(LONG x, LONG y, int bRelative, int bCheckLock) override;
    int MovePoint(int nHandle, tagDBLPOINT pt, int bFromCenter) override;
    int MovePointRest(int nHandle, tagDBLPOINT pt) override;
    int MovePointAdd(int nKey, int nStep) override;
    int Resize(tagDBLRECT before, tagDBLRECT after, int nMode) override;
    int MovePosition(int nCode, double dLeft, double dTop, double dRight, double dBottom) override;
    int FitRect(int nAxes, double dLeft, double dTop, double dRight, double dBottom, int bExact) override;
    int OnMouseMovePoint(UINT nFlags, int nHandle, double& x, double& y, int bPixelAspect, int bFromCenter) override;
    tagDBLPOINT GetGridMoveAdd(double dx, double dy, double dGridX, double dGridY) override;

private:
    void SetVideoRect(const tagDBLRECT& r);

    double m_dVideoX = 0, m_dVideoY = 0;
    double m_dVideoWidth = 0, m_dVideoHeight = 0;
    int m_nVideoChannel = 0;
    tagDBLPOINT m_aPoint[4] = {};
    CKWFrameBuffer m_VideoImage;
};
