#pragma once
// CLayerStep: one step of a document played as a sequence. For each of two
// planes it names a layer, by number and by id, with a start and an end
// state; the step has a take type and a take wait. Layer numbers are
// 1-based positions in the controller's layer list (0 none, 9999 kept), as
// the draw file stores them. The values are stored without interpretation.
//
// Steps travel to the playout side as VYR_LAYER_STEP_INFO, which carries
// everything but the two layer ids.

#include <cstdint>

#include "platform/CString.h"
#include "system/base/VyrRecords.h"

class CLayerStep {
public:
    CLayerStep() = default;
    CLayerStep(const CLayerStep& src);
    explicit CLayerStep(const VYR_LAYER_STEP_INFO& info);
    virtual ~CLayerStep() = default;

    // Both assignments clear the step first; a record leaves the ids empty.
    CLayerStep& operator=(const CLayerStep& src);
    CLayerStep& operator=(const VYR_LAYER_STEP_INFO& info);
    // The eight numbers; both reserved areas zero.
    operator VYR_LAYER_STEP_INFO() const;

    void Initialize();

    int16_t GetTakeType() const { return m_nTakeType; }
    void SetTakeType(int16_t n) { m_nTakeType = n; }
    int16_t GetTakeWait() const { return m_nTakeWait; }
    void SetTakeWait(int16_t n) { m_nTakeWait = n; }
    int16_t GetPlane1LayerNo() const { return m_nPlane1LayerNo; }
    void SetPlane1LayerNo(int16_t n) { m_nPlane1LayerNo = n; }
    int16_t GetPlane2LayerNo() const { return m_nPlane2LayerNo; }
    void SetPlane2LayerNo(int16_t n) { m_nPlane2LayerNo = n; }
    CString GetPlane1LayerID() const { return m_strPlane1LayerID; }
    void SetPlane1LayerID(const char16_t* psz) { m_strPlane1LayerID = psz; }
    CString GetPlane2LayerID() const { return m_strPlane2LayerID; }
    void SetPlane2LayerID(const char16_t* psz) { m_strPlane2LayerID = psz; }
    int16_t GetPlane1StartState() const { return m_nPlane1StartState; }
    void SetPlane1StartState(int16_t n) { m_nPlane1StartState = n; }
    int16_t GetPlane2StartState() const { return m_nPlane2StartState; }
    void SetPlane2StartState(int16_t n) { m_nPlane2StartState = n; }
    int16_t GetPlane1EndState() const { return m_nPlane1EndState; }
    void SetPlane1EndState(int16_t n) { m_nPlane1EndState = n; }
    int16_t GetPlane2EndState() const { return m_nPlane2EndState; }
    void SetPlane2EndState(int16_t n) { m_nPlane2EndState = n; }

    // Plane-selected access: 0 is plane 1, any other value plane 2.
    int16_t GetLayerNo(int nPlane) const { return nPlane == 0 ? m_nPlane1LayerNo : m_nPlane2LayerNo; }
    CString GetLayerID(int nPlane) const { return nPlane == 0 ? m_strPlane1LayerID : m_strPlane2LayerID; }
    int16_t GetStartState(int nPlane) const { return nPlane == 0 ? m_nPlane1StartState : m_nPlane2StartState; }
    int16_t GetEndState(int nPlane) const { return nPlane == 0 ? m_nPlane1EndState : m_nPlane2EndState; }
    void SetLayerNo(int nPlane, int16_t n);
    void SetLayerID(int nPlane, const char16_t* psz);
    void SetStartState(int nPlane, int16_t n);
    void SetEndState(int nPlane, int16_t n);
    void SetStartEndState(int nPlane, int16_t nStart, int16_t nEnd);
    void SetPlane(int nPlane, int16_t nLayerNo, int16_t nStart, int16_t nEnd);
    void SetPlane1(int16_t nLayerNo, int16_t nStart, int16_t nEnd);
    void SetPlane2(int16_t nLayerNo, int16_t nStart, int16_t nEnd);

private:
    int16_t m_nTakeType = 0;
    int16_t m_nTakeWait = 0;
    int16_t m_nPlane1LayerNo = 0;
    int16_t m_nPlane2LayerNo = 0;
    CString m_strPlane1LayerID;
    CString m_strPlane2LayerID;
    int16_t m_nPlane1StartState = 0;
    int16_t m_nPlane2StartState = 0;
    int16_t m_nPlane1EndState = 0;
    int16_t m_nPlane2EndState = 0;
};
