#pragma once
// Shared by the dialog tests: running a box modally with the test's steps,
// and answering the editor's message boxes the steps raise.

#include "editor/controls/KwTemplateDialog.h"
#include "platform/MessageBox.h"

#include <QTimer>

#include <functional>
#include <string>
#include <vector>

class CEdit;
class QString;

// Focuses the edit's field, selects all and types the text; an empty text
// deletes the selection.
void TypeInEdit(CEdit& edit, const char* pszText);
// The text the edit's field shows.
QString EditFieldText(const CEdit& edit);

// Runs the box; act runs once it shows. A box act left open is cancelled
// afterwards, so a refused OK shows as result 2.
int RunBox(CKwTemplateDialog& dlg, const std::function<void()>& act);

// While alive, answers every message box that shows with nAnswer (or with
// the answers in turn, the last for every box after them) and keeps its
// text.
class CMsgBoxAnswerer {
public:
    explicit CMsgBoxAnswerer(int nAnswer);
    explicit CMsgBoxAnswerer(std::vector<int> answers);
    ~CMsgBoxAnswerer();
    std::vector<std::u16string> m_texts;

private:
    QTimer m_timer;
};

// While installed as the message box host (KwSetMessageBoxHost), keeps
// the text of every box asked for and answers OK without showing one.
class CRecordedBoxes : public IKwMessageBoxHost {
public:
    int Show(const CString& strText, const CString&, UINT) override
    {
        m_texts.push_back(strText.str());
        return IDOK;
    }
    std::vector<std::u16string> m_texts;
};
