#pragma once
// The shortcut list ("ショートカットキー一覧"): a modeless window that the
// frame keeps for the whole run, listing the entries of an accelerator
// table with each command's name, key text and description.

#include <memory>
#include <vector>

#include "editor/controls/KwTemplateDialog.h"
#include "platform/Accel.h"

class CCptDrawListCtrl;

class CShortcutAboutDialog : public CKwTemplateDialog {
public:
    explicit CShortcutAboutDialog(QWidget* pParent = nullptr);
    ~CShortcutAboutDialog() override;

    enum { IDD = 238, IDC_LIST = 4201 };

    // Replaces the list's rows by one per entry, in table order.
    void ShowAccelerators(const std::vector<ACCEL>& table);
    CCptDrawListCtrl* GetList() const { return m_pList.get(); }

protected:
    BOOL OnInitDialog() override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    std::unique_ptr<CCptDrawListCtrl> m_pList;
};
