/*
 * Checks the command line and hands it to the progress dialog as one struct. Refused arguments end
 * the program after their message box, before a dialog is made, and the half-filled struct is
 * dropped.
 */
#include "tools/VyrMovieMaker64/VyrMovieMakerApp.h"

#include "platform/CrtNumbers.h"
#include "platform/MessageBox.h"
#include "tools/VyrMovieMaker64/VyrMovieMakerDlg.h"

bool CVyrMovieMakerApp::ReadArguments(const std::vector<CString>& args, CVyrMovieMakerArgs* pArgs)
{
    if (args.size() != 14) {
        KwMessageBox(CString(u"コマンド引数エラー"), CString(u"VyrMovieMaker"), MB_OK);
        return false;
    }
    pArgs->strQvoPath = args[0];
    pArgs->strMoviePath = args[1];
    // A count below 1 writes a movie without a frame that looks like a
    // good one; a huge one writes until the disk is full.
    pArgs->nFrames = _wtoi(args[2].GetString());
    if (pArgs->nFrames < 1 || pArgs->nFrames > kMaxFrames) {
        CString strText;
        strText.Format(u"フレーム数エラー\n\n%s\n\nフレーム数「%s」は使えません。1 から %d までの数を指定してください。",
                       args[1].GetString(), args[2].GetString(), kMaxFrames);
        KwMessageBox(strText, CString(u"VyrMovieMaker"), MB_OK);
        return false;
    }
    // Arguments 3 to 12 become takes 0 to 9. Text that is no number reads as 0 and is accepted
    // here, whereas as a frame count it fails the range check above.
    for (int i = 0; i < 10; ++i) pArgs->nTakes[i] = _wtoi(args[3 + i].GetString());
    pArgs->nInterlace = _wtoi(args[13].GetString());
    return true;
}

int CVyrMovieMakerApp::InitInstance(const std::vector<CString>& args)
{
    CVyrMovieMakerArgs fields;
    if (!ReadArguments(args, &fields)) return 0;
    CVyrMovieMakerDlg dialog(fields);
    dialog.DoModal();
    return 0;
}
