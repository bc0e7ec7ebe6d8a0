#pragma once
// The channel's action list. Until the actions land it holds none: the
// session binds it to the frame state and clears it, and a step has
// nothing to do.

class CMioThread;

class CActionControl {
public:
    CActionControl() = default;
    CActionControl(const CActionControl&) = delete;
    CActionControl& operator=(const CActionControl&) = delete;
    virtual ~CActionControl() = default;

    void SetThread(CMioThread* pThread) { m_pThread = pThread; }
    CMioThread* GetThread() const { return m_pThread; }
    bool StepAll(unsigned int /*nFrame*/) { return true; }
    void ActionClearAll() {}
    int GetActionCount() const { return 0; }

private:
    CMioThread* m_pThread = nullptr;
};
