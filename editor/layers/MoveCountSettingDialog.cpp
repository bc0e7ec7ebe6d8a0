#include "editor/layers/MoveCountSettingDialog.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <tuple>

#include "editor/app/CptDrawApp.h"
#include "editor/controls/InputBoxes.h"

namespace {

constexpr UINT IDC_MOVE_COUNT[3] = {3302, 3304, 3306};
constexpr UINT IDC_MOVE_LABEL[3] = {3301, 3303, 3305};
constexpr double kMin = 0;
constexpr double kMax = 9999;

} // namespace

CMoveCountSettingDialog::CMoveCountSettingDialog(QWidget* pParent)
    : CKwTemplateDialog(227, CSize(87, 75), u"Meiryo UI", 9, pParent),
      m_stLabel{CCptDrawStatic(this, SS_RIGHT), CCptDrawStatic(this, SS_RIGHT), CCptDrawStatic(this, SS_RIGHT)},
      m_edValue{CCptDrawEdit(this), CCptDrawEdit(this), CCptDrawEdit(this)}, m_btnOK(this), m_btnCancel(this)
{
    setWindowTitle(QStringLiteral("移動量設定"));
}

CMoveCountSettingDialog::~CMoveCountSettingDialog() = default;

BOOL CMoveCountSettingDialog::OnInitDialog()
{
    const CCptDrawApp* pApp = GetCptDrawApp();
    const bool bDirect = pApp != nullptr && pApp->m_CptDrawIni.GetTextDirectInput() == 1;
    const char16_t* labels[3] = {u"通常 : ", u"Ctrlを押しながら : ", u"Altを押しながら : "};
    const char16_t* directLabels[3] = {u"移動量小 : ", u"移動量中 : ", u"移動量大 : "};
    const int values[3] = {m_nMoveCount, m_nMoveCountCtrl, m_nMoveCountAlt};
    for (int i = 0; i < 3; ++i) {
        const int y = 7 + 15 * i;
        m_stLabel[i].SetDlgCtrlID(static_cast<int>(IDC_MOVE_LABEL[i]));
        m_stLabel[i].SetWindowText(bDirect ? directLabels[i] : labels[i]);
        m_stLabel[i].setFont(font());
        PlaceItem(&m_stLabel[i], RECT{4, y + 1, 52, y + 11});
        m_edValue[i].SetDlgCtrlID(static_cast<int>(IDC_MOVE_COUNT[i]));
        m_edValue[i].setFont(font());
        PlaceItem(&m_edValue[i], RECT{54, y, 82, y + 12});
        if (auto* pLine = qobject_cast<QLineEdit*>(m_edValue[i].GetField())) {
            pLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            pLine->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), pLine));
        }
        CString str;
        str.Format(u"%d", values[i]);
        m_edValue[i].SetWindowText(str);
    }
    m_btnOK.SetDlgCtrlID(IDOK);
    m_btnOK.SetWindowText(u"OK");
    m_btnCancel.SetDlgCtrlID(IDCANCEL);
    m_btnCancel.SetWindowText(u"キャンセル");
    for (auto [pButton, x, nID] : {std::tuple{&m_btnOK, 4, IDOK}, std::tuple{&m_btnCancel, 45, IDCANCEL}}) {
        pButton->setFont(font());
        PlaceItem(pButton, RECT{x, 55, x + 38, 69});
        pButton->SetNotifyHandler([this, nID = nID](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(static_cast<UINT>(nID));
        });
    }
    SetDefID(IDOK);
    SetInitialFocus(&m_edValue[0]);
    return TRUE;
}

void CMoveCountSettingDialog::OnOK()
{
    int values[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        double d = 0;
        if (!KwReadNumberField(m_edValue[i], kMin, kMax, d)) return;
        values[i] = static_cast<int>(d);
    }
    m_nMoveCount = values[0];
    m_nMoveCountCtrl = values[1];
    m_nMoveCountAlt = values[2];
    EndDialog(IDOK);
}
