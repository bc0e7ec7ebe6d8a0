#pragma once
// A dialog that a later part of the editor builds, as its callers use it:
// the dialog class carries the members its callers fill before DoModal and
// read after it. Until the dialog is built DoModal answers IDCANCEL and
// IsBuilt() is FALSE: every command that would open it greys itself in its
// update handler, so the operator sees it is not there rather than a
// command that ends as if cancelled. A test that installs a scripted answer
// stands in for the built dialog. The part that builds a dialog takes its
// class off this base; the commands' update handlers then see it built.

#include <functional>

#include "platform/WinTypes.h"

class QWidget;

template <class Dlg>
class CDialogSeam {
public:
    explicit CDialogSeam(QWidget* pParent) : m_pParent(pParent) {}
    virtual ~CDialogSeam() = default;
    virtual int DoModal()
    {
        auto& hook = Hook();
        return hook ? hook(static_cast<Dlg&>(*this)) : 2;   // IDCANCEL
    }
    // Whether the dialog can be shown to the operator.
    static BOOL IsBuilt() { return Hook() ? TRUE : FALSE; }
    // A test's answer: DoModal's result, after the hook has changed the
    // dialog's members as the operator would; null removes it.
    using DoModalHook = std::function<int(Dlg&)>;
    static void SetDoModalHook(DoModalHook hook) { Hook() = std::move(hook); }

    QWidget* m_pParent;

private:
    static DoModalHook& Hook()
    {
        static DoModalHook hook;
        return hook;
    }
};

// A built dialog keeps the seam's test answer: with one installed, DoModal
// answers through it in place of the operator; without, the dialog shows.
template <class Dlg>
class CDialogTestHook {
public:
    static BOOL IsBuilt() { return TRUE; }
    using DoModalHook = std::function<int(Dlg&)>;
    static void SetDoModalHook(DoModalHook hook) { Hook() = std::move(hook); }

protected:
    static DoModalHook& Hook()
    {
        static DoModalHook hook;
        return hook;
    }
};
