#pragma once
// The channel's two roll objects. Until they land they roll nothing: a
// step answers true.

class CMioThread;

class CRollSp {
public:
    CRollSp() = default;
    CRollSp(const CRollSp&) = delete;
    CRollSp& operator=(const CRollSp&) = delete;
    virtual ~CRollSp() = default;
    void SetThread(CMioThread* pThread) { m_pThread = pThread; }
    CMioThread* GetThread() const { return m_pThread; }
    bool Step(unsigned int /*nFrame*/) { return true; }

private:
    CMioThread* m_pThread = nullptr;
};

class CRollSp3 : public CRollSp {};
