#include "editor/controls/CptDrawFileDialog.h"

#include <QFileDialog>

CCptDrawFileDialogState& CptDrawFileDialogState()
{
    static CCptDrawFileDialogState s_state;
    return s_state;
}
