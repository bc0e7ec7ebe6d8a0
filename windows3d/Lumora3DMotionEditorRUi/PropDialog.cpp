/*
 * Gives property panels empty default actions and passes their Qt show and hide events on to the
 * parent as messages, so the container learns of a change however it was caused.
 */
#include "windows3d/Lumora3DMotionEditorRUi/PropDialog.h"

#include "platform/MessageTarget.h"

CPropDialog::CPropDialog(UINT nIDTemplate, CSize sizeDlu, QWidget* pParent)
    : CDialogEx(nIDTemplate, sizeDlu, u"ＭＳ Ｐゴシック", 9, pParent)
{
}

CPropDialog::~CPropDialog() = default;

void CPropDialog::SetObject(CVyr3DObject*) {}
void CPropDialog::SetObjectEx(CVyr3DObject*) {}
void CPropDialog::Show(int nCmdShow) { setVisible(nCmdShow != 0); }
void CPropDialog::SetSceneInterface(CLumora3DCommon*) {}
void CPropDialog::RefreshValues() {}

void CPropDialog::showEvent(QShowEvent* pEvent)
{
    CDialogEx::showEvent(pEvent);
    // The cast yields null without a parent or with one that is no CWnd, and then nothing is sent.
    if (auto* pParent = dynamic_cast<CWnd*>(parentWidget()))
        SendMessage(pParent->GetSafeHwnd(), WM_PROP_PANEL_SHOWN, kPropPanelShown, reinterpret_cast<LPARAM>(this));
}

void CPropDialog::hideEvent(QHideEvent* pEvent)
{
    CDialogEx::hideEvent(pEvent);
    if (auto* pParent = dynamic_cast<CWnd*>(parentWidget()))
        SendMessage(pParent->GetSafeHwnd(), WM_PROP_PANEL_SHOWN, kPropPanelHidden, reinterpret_cast<LPARAM>(this));
}

