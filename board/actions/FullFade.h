#pragma once
// The channel's full-screen fade and slide. Until they land they draw
// nothing: a step answers true.

class CMioSession;

class CFullFadeControl {
public:
    explicit CFullFadeControl(CMioSession* pSession) : m_pSession(pSession) {}
    CFullFadeControl(const CFullFadeControl&) = delete;
    CFullFadeControl& operator=(const CFullFadeControl&) = delete;
    virtual ~CFullFadeControl() = default;
    bool Step(unsigned int /*nFrame*/) { return true; }
    // Hands the fade enables to the frame state; true when one is on.
    bool SyncEnables() { return false; }

private:
    CMioSession* m_pSession;
};

class CFullSlide {
public:
    explicit CFullSlide(CMioSession* pSession) : m_pSession(pSession) {}
    CFullSlide(const CFullSlide&) = delete;
    CFullSlide& operator=(const CFullSlide&) = delete;
    virtual ~CFullSlide() = default;
    bool Step(unsigned int /*nFrame*/) { return true; }

private:
    CMioSession* m_pSession;
};
