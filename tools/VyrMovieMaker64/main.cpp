// VyrMovieMaker64: writes one caption as a movie through the render
// library, in a process of its own, with progress and cancel; the render
// library starts it with 14 arguments.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/FontSetup.h"
#include "platform/MessageBox.h"
#include "tools/VyrMovieMaker64/VyrMovieMakerApp.h"

namespace {

class CQtBoxHost : public IKwMessageBoxHost {
public:
    int Show(const CString& strText, const CString& strCaption, UINT nType) override
    {
        QMessageBox box(QMessageBox::NoIcon, QString::fromStdU16String(strCaption.str()),
                        QString::fromStdU16String(strText.str()));
        QPushButton* pOk = box.addButton(QMessageBox::Ok);
        if ((nType & MB_TYPEMASK) == MB_OKCANCEL) box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(pOk);
        box.exec();
        return box.clickedButton() == pOk ? IDOK : IDCANCEL;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    KwFontSetup();
    CQtBoxHost boxes;
    KwSetMessageBoxHost(&boxes);
    std::vector<CString> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    CVyrMovieMakerApp::InitInstance(args);
    KwSetMessageBoxHost(nullptr);
    return 0;
}
