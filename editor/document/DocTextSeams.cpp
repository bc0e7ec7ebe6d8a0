/*
 * Routes the text-processing dialog to an installed hook; until one is set, DoModal answers
 * IDCANCEL.
 */
#include "editor/document/DocTextSeams.h"

#include "platform/MessageBox.h"

CTextProcDialog::DoModalHook& CTextProcDialog::Hook()
{
    static DoModalHook hook;
    return hook;
}

int CTextProcDialog::DoModal() { return Hook() ? Hook()(*this) : IDCANCEL; }

void CTextProcDialog::SetDoModalHook(DoModalHook hook) { Hook() = std::move(hook); }
