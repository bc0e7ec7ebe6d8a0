#pragma once
// The page "After Effects" of after-effects clips: the project file, the
// clip's place and size (optionally keeping its source aspect), its frame
// count and rate, the frame the canvas shows, and "編集..." that opens the
// project.
//
// The project path comes with the caption, which comes from other machines
// through the scene store. Opening it therefore never asks for a generic
// "open" (which runs a program, script or desktop entry the path names):
// only a ".aep" file is opened, by the configured program as its one
// argument, or without one by the desktop's handler when it is a plain,
// non-executable file.

#include <vector>

#include "editor/properties/PropertyMediaPage.h"

class CPropertyAfterEffectsPage : public CPropertyMediaPage {
public:
    CPropertyAfterEffectsPage();

    void ShowProperty(int nKind, CCptDrawObject* pObject) override;
    void ApplyProperty() override;
    // "編集...": the project file opened, or the operator told it is missing.
    void OnEditButton();

    // The program that opens projects (an absolute program path; empty: the
    // desktop's handler). Starting goes through the launcher, which tests
    // replace; null puts the process starter back. A launcher answers 1
    // when started.
    using ProjectLaunchFn = int (*)(const CString& strProgram, const std::vector<CString>& args);
    static void SetProjectEditor(const CString& strProgram);
    static void SetProjectLauncher(ProjectLaunchFn fn);

protected:
    BOOL OnInitDialog() override;
    std::span<const CPropertyField> GetFields() const override;

private:
    // The shown-frame spin's upper end: the clip's last frame.
    int m_nLastFrame = 9999;
    int m_nFirstFrame = 0;
};
