#pragma once
// The editor's font picker: a name typed or picked from the engine's font
// list (a plain list, or the class tree when the font display setting is
// 1), previewed in a sample. GUI thread only.

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawListBox.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/KwFontTree.h"
#include "editor/controls/KwTemplateDialog.h"

#include <functional>

// The editor's font display setting (1 = the class tree), held for the
// whole process; the editor's start-up sets it from its settings.
void KwSetFontListDisplay(int nDisplay);
int KwGetFontListDisplay();
// The engine's font list (CCptDrawFonts::GetFontList), header lines included.
CStringArray* KwEngineFontList();

class CCptDrawFontDialog : public CKwTemplateDialog {
public:
    explicit CCptDrawFontDialog(QWidget* pParent = nullptr);
    ~CCptDrawFontDialog() override;

    // The name edit; its change notice (also for a text set in code, as the
    // system edit sends one) reaches the dialog.
    class CNameEdit : public CCptDrawEdit {
    public:
        explicit CNameEdit(QWidget* pParent) : CCptDrawEdit(pParent) {}
        std::function<void()> m_fnChanged;

    protected:
        void OnSetText() override;
    };

    CNameEdit m_edit;
    CCptDrawListBox m_list;
    CKwFontTree m_tree;
    CCptDrawStatic m_stCaption;
    CCptDrawStatic m_stSample;
    CCptDrawButton m_btnOK;
    CCptDrawButton m_btnCancel;
    // The sample font: height 40, DEFAULT_CHARSET, the name as face.
    LOGFONTW m_lfSample{};
    CString m_strFontName;
    CString m_strSampleText;
    int m_bBusy = 1;
    CKwImageList m_images;

    // The face of the sample as now built.
    CString GetSampleFace() const;

protected:
    BOOL OnInitDialog() override;

private:
    void BuildSampleFont(const CString& strName);
    void OnEditChange();
    void OnListSelChange();
    void OnTreeSelChange();
};
