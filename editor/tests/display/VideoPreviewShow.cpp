// The playout engine's preview window alone, for the display suite: shown
// at (100, 100) with a 480 x 270 client and an owner that writes the last
// client rectangle it was told into state.txt ("client w h" and the
// number of size changes and redraws asked for), until ended. Its client
// shows a picture: the left half blue, the right half grey.

#include <QApplication>

#include <string>

#include "editor/tests/display/HostProgram.h"
#include "platform/MessageTarget.h"
#include "system/output/NextPictureMessage.h"
#include "system/output/ui/KwRenderView.h"
#include "system/playout/ui/PlayoutWindowOwner.h"
#include "system/playout/ui/VideoPreviewDlg.h"

namespace {

class CReportingOwner : public IKwPlayoutWindowOwner {
public:
    explicit CReportingOwner(std::string strFolder) : m_strFolder(std::move(strFolder)) {}
    void ChangeWindowSize(const RECT& rc) override
    {
        m_rc = rc;
        ++m_nSizes;
        Write();
    }
    void PreviewRedraw() override
    {
        ++m_nRedraws;
        Write();
    }

private:
    void Write() const
    {
        WriteHostFile(m_strFolder, "state", [&](std::ostream& out) {
            out << "client " << m_rc.right - m_rc.left << ' ' << m_rc.bottom - m_rc.top << ' ' << m_nSizes << ' '
                << m_nRedraws << '\n';
        });
    }
    std::string m_strFolder;
    RECT m_rc{};
    int m_nSizes = 0;
    int m_nRedraws = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    QApplication qapp(argc, argv);
    SetUpHostProgram();
    CReportingOwner owner(argv[1]);
    CVideoPreviewDlg dlg;
    if (!dlg.CreateDlg(nullptr)) return 3;
    dlg.resize(480, 270);
    dlg.move(100, 100);
    dlg.SetOwner(&owner);
    dlg.show();
    // A picture handed to the client as the engine's window hands its
    // frames: a blue left half over grey, scaled to the client by the view.
    CKWFrameBuffer picture(160, 90, 1);
    picture.ClearCol(0xFF808080);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 80; ++x) picture.GetBufferDWord()[y * 160 + x] = 0xFF2040E0;
    // The view owns the picture it is handed, as a posted copy is.
    SendMessage(dlg.GetView().GetHandle(), KwNextPictureMessage(), reinterpret_cast<WPARAM>(new CKWFrameBuffer(picture)), 0);
    return qapp.exec();
}
