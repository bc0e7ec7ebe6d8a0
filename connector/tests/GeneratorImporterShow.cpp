// The importer's setup dialog on its own, for the display suite, over the
// tests' host: the playback suite is refused, so the dialog keeps its
// resource size, and its timers are held, so that it waits for the test's
// clicks instead of clicking its own OK. Argument: the folder for files.
//   dialog.txt  "name x y w h" of the window, the three boxes and buttons
//   v.txt       the V box's text, rewritten whenever it changes
//   result.txt  written at close setup: the OK flag, the change notices
//               so far, the V box's text and the parameter applied
// As a host may, it destroys the setup inside close setup, then ends.

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <string>

#include "connector/GeneratorImporterDialog.h"
#include "connector/tests/TestHost.h"
#include "editor/tests/display/HostProgram.h"
#include "platform/FontSetup.h"

using namespace OVRINCaptoConnector;

namespace {

class CHeldTimers : public IGeneratorImporterTimers {
public:
    void SetTimer(CGeneratorImporterDialog*, UINT, UINT) override {}
    void KillTimer(CGeneratorImporterDialog*, UINT) override {}
};

class CClosingNotifier : public kwtest::CTestNotifierSuite {
public:
    edius::HRESULT CloseSetup(edius::IKwUnknown* p, int32_t nOk) override
    {
        CTestNotifierSuite::CloseSetup(p, nOk);
        if (fnOnClose) fnOnClose(nOk);
        return 0;
    }
    std::function<void(int32_t)> fnOnClose;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    const std::string strFolder = argv[1];
    KwFontSetup();
    CHeldTimers timers;
    SetGeneratorImporterTimers(&timers);

    auto* pFactory = new kwtest::CTestFactory;
    pFactory->refused = {edius::IID_ICtsPlugInPlaybackControlSuite};
    auto* pNotifier = new CClosingNotifier;
    pFactory->pNotifier = pNotifier;
    auto* pImporter = new kwtest::CTestImporterObject;
    IGeneratorImporterSetup* pSetup = CreateGeneratorImporterSetup(7, pImporter, pFactory);
    if (pSetup == nullptr || !pSetup->Create(nullptr)) return 3;
    CGeneratorImporterDialog* pDialog = nullptr;
    for (QWidget* p : QApplication::topLevelWidgets())
        if (auto* pFound = dynamic_cast<CGeneratorImporterDialog*>(p)) pDialog = pFound;
    if (pDialog == nullptr) return 4;

    pNotifier->fnOnClose = [&](int32_t nOk) {
        const auto* pV = static_cast<QLineEdit*>(pDialog->GetDlgItem(IDC_EDIT_V));
        pImporter->parameter.m_nValue = 0;
        pSetup->Apply();
        const std::string strV = pV->text().toStdString();
        WriteHostFile(strFolder, "result", [&](std::ostream& out) {
            out << nOk << ' ' << pNotifier->changed.size() << ' ' << (strV.empty() ? "-" : strV) << ' '
                << pImporter->parameter.m_nValue << '\n';
        });
        pSetup->Destroy();
        delete pSetup;
        pSetup = nullptr;
        QTimer::singleShot(0, &application, &QApplication::quit);
    };
    // The V box's text as it changes, for the test to wait on.
    QObject::connect(static_cast<QLineEdit*>(pDialog->GetDlgItem(IDC_EDIT_V)), &QLineEdit::textChanged,
                     [&](const QString& strText) {
                         WriteHostFile(strFolder, "v", [&](std::ostream& out) { out << strText.toStdString() << '\n'; });
                     });
    pSetup->Show();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (pSetup == nullptr || !HostWindowPlaced(pDialog)) return;
        WriteHostFile(strFolder, "dialog", [&](std::ostream& out) {
            WriteHostRect(out, "window", pDialog);
            WriteHostRect(out, "y", pDialog->GetDlgItem(IDC_EDIT_Y));
            WriteHostRect(out, "u", pDialog->GetDlgItem(IDC_EDIT_U));
            WriteHostRect(out, "v", pDialog->GetDlgItem(IDC_EDIT_V));
            WriteHostRect(out, "setting", pDialog->GetDlgItem(IDC_BUTTON_SETTING));
            WriteHostRect(out, "ok", pDialog->GetDlgItem(IDOK_BUTTON));
            WriteHostRect(out, "cancel", pDialog->GetDlgItem(IDCANCEL_BUTTON));
        });
        watch.stop();
    });
    watch.start(50);
    application.exec();

    delete pSetup;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pImporter->Release();
    pNotifier->Release();
    pFactory->Release();
    SetGeneratorImporterTimers(nullptr);
    return kwtest::g_nLiveHostObjects.load() == 0 ? 0 : 5;
}
