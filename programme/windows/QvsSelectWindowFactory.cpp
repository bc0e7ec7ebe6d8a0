#include "programme/windows/QvsSelectWindowFactory.h"

#include <QApplication>

#include <map>
#include <mutex>

#include "programme/data/QvsSelectWindow.h"

namespace {

struct MAKERS {
    std::mutex lock;
    std::map<int, QVSSELECTWINDOWMAKER> mapMakers;
};

MAKERS& Makers()
{
    static MAKERS makers;
    return makers;
}

IQvsSelectWindow* MakeSelectWindow(int nTemplate, CQvsScSelectInit* pEngine)
{
    // Tools and fuzz runs open the engine without a widget application; a
    // dialog made there would abort the process, so they get the refusal.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
    const QVSSELECTWINDOWMAKER fnMaker = QvsGetSelectWindowMaker(nTemplate);
    return fnMaker ? fnMaker(pEngine) : nullptr;
}

// Installed when the library loads: the engine lives in this library too,
// so its factory slot exists before any engine is made.
const bool g_bInstalled = (QvsInstallSelectWindowFactory(), true);

} // namespace

void QvsRegisterSelectWindowMaker(int nTemplate, QVSSELECTWINDOWMAKER fnMaker)
{
    MAKERS& makers = Makers();
    std::lock_guard<std::mutex> guard(makers.lock);
    if (fnMaker)
        makers.mapMakers[nTemplate] = std::move(fnMaker);
    else
        makers.mapMakers.erase(nTemplate);
}

QVSSELECTWINDOWMAKER QvsGetSelectWindowMaker(int nTemplate)
{
    MAKERS& makers = Makers();
    std::lock_guard<std::mutex> guard(makers.lock);
    const auto it = makers.mapMakers.find(nTemplate);
    return it == makers.mapMakers.end() ? QVSSELECTWINDOWMAKER() : it->second;
}

void QvsInstallSelectWindowFactory() { QvsSetSelectWindowFactory(&MakeSelectWindow); }
