#pragma once
// A long roll's timing as the long-roll settings dialog edits it: the step
// (tenths of a pixel per 1/60 second) and the running time are two views
// of one setting, each computed from the other through the distance the
// roll travels. No window code, so the dialog and its tests share it.

class CScrollRules {
public:
    int m_nBaseWidth = 0;
    int m_nBaseHeight = 0;
    int m_nRollWidth = 0;
    int m_nRollHeight = 0;
    int m_nRollStep = 0;
    int m_nRollDir = 0;        // 0 horizontal, 1 vertical
    int m_nRollStartMode = 0;  // 0 from the first screen, 1 from a clear screen
    int m_nRollQuality = 0;    // 0 detailed, 1 high quality

    // Pixels the roll travels: from the first screen it stops one screen
    // early, from a clear screen it runs its whole size.
    int Travel() const;
    // The step's multiple in high quality: 20 vertical, 10 horizontal.
    int Multiple() const { return m_nRollDir == 1 ? 20 : 10; }
    // nStep rounded up to the multiple in high quality; unchanged in detail.
    int QualityStep(int nStep) const;
    // Running time of the step in seconds; 0 for a step of 0 or less.
    double CalcRollTime() const;
    // The running time as the time box shows it: whole seconds, rounded up.
    int WholeSeconds() const;
    // The step that runs the roll in nSeconds; 0 for 0 seconds or less.
    int CalcRollStep(int nSeconds) const;
    // Up and Down in the step box.
    int StepUp() const;
    int StepDown() const;

private:
    // The step as the time counts it: in quality, at most one screen.
    long long TimedStep() const;
};
