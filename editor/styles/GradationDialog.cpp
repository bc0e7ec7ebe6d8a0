#include "editor/styles/GradationDialog.h"

#include <cstring>

CGradationDialog::CGradationDialog(const _KWK_BRUSH* pBrush, QWidget* pParent) : CDialogSeam(pParent)
{
    std::memset(&m_brWork, 0, sizeof m_brWork);
    if (pBrush != nullptr) m_brWork = *pBrush;
}
