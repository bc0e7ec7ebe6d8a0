/*
 * Copies a two-plane sequence step between CLayerStep objects and VYR_LAYER_STEP_INFO records, and
 * sets its values by plane number. Building a step from a record goes through the record
 * assignment, while the copy constructor lists the fields itself. The combined setters pass down
 * to the single-value ones, where plane 0 selects plane 1 and any other value plane 2. No value is
 * checked on the way.
 */
#include "engine/layers/LayerStep.h"

#include <cstring>

// The fields are listed here and again in the copy assignment; a new field belongs in both, and in
// Initialize.
CLayerStep::CLayerStep(const CLayerStep& src)
    : m_nTakeType(src.m_nTakeType), m_nTakeWait(src.m_nTakeWait), m_nPlane1LayerNo(src.m_nPlane1LayerNo),
      m_nPlane2LayerNo(src.m_nPlane2LayerNo), m_strPlane1LayerID(src.m_strPlane1LayerID),
      m_strPlane2LayerID(src.m_strPlane2LayerID), m_nPlane1StartState(src.m_nPlane1StartState),
      m_nPlane2StartState(src.m_nPlane2StartState), m_nPlane1EndState(src.m_nPlane1EndState),
      m_nPlane2EndState(src.m_nPlane2EndState)
{
}

CLayerStep::CLayerStep(const VYR_LAYER_STEP_INFO& info)
{
    *this = info;
}

CLayerStep& CLayerStep::operator=(const CLayerStep& src)
{
    // Without this test, assigning a step to itself would clear it in Initialize before its values
    // were read.
    if (this == &src) return *this;
    Initialize();
    m_nTakeType = src.m_nTakeType;
    m_nTakeWait = src.m_nTakeWait;
    m_nPlane1LayerNo = src.m_nPlane1LayerNo;
    m_nPlane2LayerNo = src.m_nPlane2LayerNo;
    m_strPlane1LayerID = src.m_strPlane1LayerID;
    m_strPlane2LayerID = src.m_strPlane2LayerID;
    m_nPlane1StartState = src.m_nPlane1StartState;
    m_nPlane2StartState = src.m_nPlane2StartState;
    m_nPlane1EndState = src.m_nPlane1EndState;
    m_nPlane2EndState = src.m_nPlane2EndState;
    return *this;
}

CLayerStep& CLayerStep::operator=(const VYR_LAYER_STEP_INFO& info)
{
    // The record has no layer ids, so the clearing keeps ids of an earlier step from staying
    // beside the new layer numbers.
    Initialize();
    m_nTakeType = info.TakeType;
    m_nTakeWait = info.TakeWait;
    m_nPlane1LayerNo = info.Plane1LayerNo;
    m_nPlane2LayerNo = info.Plane2LayerNo;
    m_nPlane1StartState = info.Plane1StartState;
    m_nPlane2StartState = info.Plane2StartState;
    m_nPlane1EndState = info.Plane1EndState;
    m_nPlane2EndState = info.Plane2EndState;
    return *this;
}

CLayerStep::operator VYR_LAYER_STEP_INFO() const
{
    VYR_LAYER_STEP_INFO info;
    // Everything the assignments below do not set, such as the reserved areas, leaves as zero
    // instead of stray memory.
    std::memset(&info, 0, sizeof info);
    info.TakeType = m_nTakeType;
    info.TakeWait = m_nTakeWait;
    info.Plane1LayerNo = m_nPlane1LayerNo;
    info.Plane2LayerNo = m_nPlane2LayerNo;
    info.Plane1StartState = m_nPlane1StartState;
    info.Plane2StartState = m_nPlane2StartState;
    info.Plane1EndState = m_nPlane1EndState;
    info.Plane2EndState = m_nPlane2EndState;
    return info;
}

void CLayerStep::Initialize()
{
    m_nTakeType = m_nTakeWait = 0;
    m_nPlane1LayerNo = m_nPlane2LayerNo = 0;
    m_strPlane1LayerID.Empty();
    m_strPlane2LayerID.Empty();
    m_nPlane1StartState = m_nPlane2StartState = 0;
    m_nPlane1EndState = m_nPlane2EndState = 0;
}

void CLayerStep::SetLayerNo(int nPlane, int16_t n)
{
    (nPlane == 0 ? m_nPlane1LayerNo : m_nPlane2LayerNo) = n;
}

void CLayerStep::SetLayerID(int nPlane, const char16_t* psz)
{
    (nPlane == 0 ? m_strPlane1LayerID : m_strPlane2LayerID) = psz;
}

void CLayerStep::SetStartState(int nPlane, int16_t n)
{
    (nPlane == 0 ? m_nPlane1StartState : m_nPlane2StartState) = n;
}

void CLayerStep::SetEndState(int nPlane, int16_t n)
{
    (nPlane == 0 ? m_nPlane1EndState : m_nPlane2EndState) = n;
}

void CLayerStep::SetStartEndState(int nPlane, int16_t nStart, int16_t nEnd)
{
    SetStartState(nPlane, nStart);
    SetEndState(nPlane, nEnd);
}

// Sets the number and both states of one plane. The plane's layer id is left alone, so a caller
// changing the layer must set the id separately.
void CLayerStep::SetPlane(int nPlane, int16_t nLayerNo, int16_t nStart, int16_t nEnd)
{
    SetLayerNo(nPlane, nLayerNo);
    SetStartEndState(nPlane, nStart, nEnd);
}

void CLayerStep::SetPlane1(int16_t nLayerNo, int16_t nStart, int16_t nEnd)
{
    SetPlane(0, nLayerNo, nStart, nEnd);
}

void CLayerStep::SetPlane2(int16_t nLayerNo, int16_t nStart, int16_t nEnd)
{
    SetPlane(1, nLayerNo, nStart, nEnd);
}
