// Export of the caption outside the editor: the still-image dialog with
// its placement picture, the movie export through the output program, the
// picture embedding report and switches, and the graph tool.
#include "editor/document/CptDrawDoc.h"

#include "editor/app/AppUtilities.h"
#include "editor/app/CptDrawApp.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/document/CptDrawDocInternal.h"
#include "editor/document/DocEditBoxes.h"
#include "editor/document/OutputFailureReasons.h"
#include "editor/export/ExportMovieDialog.h"
#include "editor/export/ExportPixDialog.h"
#include "engine/command/CptDrawEnv.h"
#include "engine/command/CptDrawIni.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/scenestore/Csv.h"
#include "engine/scenestore/QvsFile.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/ShellFiles.h"
#include "platform/WinPath.h"
#include "platform/qt/ShowInFolder.h"

namespace {

constexpr UINT ID_FILE_EXPORT_PIX = 32782;
constexpr UINT ID_FILE_EXPORT_MOVIE = 32783;
constexpr UINT ID_FILE_PIX_CHECK = 32817;
constexpr UINT ID_FILE_PIX_EMBEDED = 32820;
constexpr UINT ID_FILE_PIX_LINK = 32821;
constexpr UINT ID_FILE_EXE_CPTGRAPHCREATE = 32834;
constexpr DWORD kExitShowFile = 99;
constexpr DWORD kGraphMade = 1;

const CCptDrawEnv& DocDrawEnv()
{
    if (const CCptDrawApp* pApp = GetCptDrawApp()) return pApp->m_CptDrawEnv;
    static const CCptDrawEnv s_defaults;
    return s_defaults;
}

// The output file's extension sent to the program and the end of the file
// it writes first, which is shown: the writers name their files with their
// kind's own extension.
struct CMovieFormat {
    const char16_t* pszSent;
    const char16_t* pszShown;
};
constexpr CMovieFormat s_movieFormats[] = {
    {u"-00000.TGA", u"-00000.tga"}, {u"-00000.TIF", u"-00000.tif"}, {u".MOV", u".mov"},
    {u".GVHQ", u".avi"},            {u".MXF", u"_Fill.mxf"},
};
// The program's format mode by the dialog's output form: progressive 30,
// top first, bottom first, progressive 60.
constexpr int s_formatModes[] = {1, 2, 3, 0};

// A field of the program's comma-separated line: as it is, unless a comma
// or a double quote in it would move or break the fields after it; then in
// double quotes with inner quotes doubled, as the receiver splits it.
CString LineField(const CString& strField)
{
    if (strField.Find(u',') < 0 && strField.Find(u'"') < 0) return strField;
    return CCsv::CnvString(strField.GetString());
}

void OnExportPix(CCptDrawDoc& doc)
{
    CExportPixDialog dlg;
    dlg.m_nVideoType = doc.GetCommand()->GetVideoType();
    if (doc.GetLayerCtrl()->GetActiveObjectCnt() > 0) {
        const RECT rc = doc.GetLayerCtrl()->GetActiveObjectGroupRect();
        dlg.m_bSelection = 1;
        dlg.m_nSelX = rc.left;
        dlg.m_nSelY = rc.top;
        dlg.m_nSelW = rc.right - rc.left;
        dlg.m_nSelH = rc.bottom - rc.top;
    }
    if (doc.GetCommand()->GetExportImage(&dlg.m_fbExport) == 0) {
        AfxMessageBox(u"メモリの確保に失敗しました。", MB_OK);
        return;
    }
    RunEditDialog([&] { return dlg.DoModal(); });
    if (dlg.m_fbPlacement.IsBuffer()) return;

    SYSTEMTIME t{};
    GetLocalTime(&t);
    CString strName;
    strName.Format(u"clip%04d%02d%02d_%02d%02d%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    if (doc.GetCommand()->AddNewPixEmb(CDblPoint{0, 0}, &dlg.m_fbPlacement, strName.GetString(), 0) == 0) return;
    doc.EditSucceeded(TRUE, 19985, nullptr, HINT_LAYERS_CHANGED);
}

void OnExportMovie(CCptDrawDoc& doc)
{
    if (DocSaveBefore(doc) == 0) return;
    // Such a caption would be filed as one still: its movie would stand
    // still where the editor plays its layers.
    int nPlanes[2] = {};
    if (CQvsFile::TogetherPlanes(doc.GetLayerCtrl(), nPlanes) < 0) {
        AfxMessageBox(u"3D・動画レイヤーを含む3枚以上のレイヤーは、エフェクトを再生して動画出力できません。"
                      u"レイヤーステップを設定してください。",
                      MB_OK | MB_ICONERROR);
        return;
    }

    CCptDrawCommand& cmd = *doc.GetCommand();
    const int nBaseW = static_cast<int>(cmd.GetBaseWidth()), nBaseH = static_cast<int>(cmd.GetBaseHeight());
    CExportMovieDialog dlg;
    dlg.m_strTitle = MakeSafeFileName(doc.GetLayerCtrl()->GetTitle());
    dlg.m_nWidth = nBaseW;
    dlg.m_nHeight = nBaseH;
    if (RunEditDialog([&] { return dlg.DoModal(); }) != IDOK) return;

    CWaitCursor wait;
    const int nFormat = dlg.m_nFileFormat >= 0 && dlg.m_nFileFormat < 5 ? dlg.m_nFileFormat : 0;
    const int nForm = dlg.m_nOutputForm >= 0 && dlg.m_nOutputForm < 4 ? dlg.m_nOutputForm : 0;
    const int nWidth = dlg.m_nSizeMode == 0 ? nBaseW : dlg.m_nWidth;
    const int nHeight = dlg.m_nSizeMode == 0 ? nBaseH : dlg.m_nHeight;
    CString strFolder = dlg.m_strFolder;
    if (strFolder.Right(1) != u"\\" && strFolder.Right(1) != u"/") strFolder += u'\\';
    kw::ShellCreateFolder(strFolder);
    const CString strDst = strFolder + dlg.m_strTitle + s_movieFormats[nFormat].pszSent;
    // Shown as a path of this system, with its own separators.
    const CString strShown(kw::Utf8ToUtf16(kw::LocalPath(strFolder + dlg.m_strTitle + s_movieFormats[nFormat].pszShown)).c_str());

    DocSaveBefore(doc);
    const CString strTemp = DocDrawIni().GetOutputTempFolder();
    CStringArray errors;
    if (cmd.SaveDat(strTemp.GetString(), u"temp", 0, 0, nullptr, nullptr, errors) == 0) {
        CString strMessage = u"テンポラリへの保存に失敗しました。";
        if (!errors.empty()) strMessage += u"\n";
        for (const CString& strFile : errors) strMessage += u"\n" + strFile;
        AfxMessageBox(strMessage.GetString(), MB_OK | MB_ICONERROR);
        return;
    }

    CString strTimeCode;
    strTimeCode.Format(u"%02d:%02d:%02d.%02d", dlg.m_nHour, dlg.m_nMinute, dlg.m_nSecond, dlg.m_nFrame);
    CString strLine;
    strLine.Format(u",%d,%d,%s,%s,%d,0x%08X,%d,%d,%d,%d,%d,%d,%d,%d,%s,", 3, 0,
                   LineField(strTemp + u"temp.dat").GetString(), LineField(strDst).GetString(), 0, 0xFF000000u,
                   s_formatModes[nForm], 1, nWidth, nHeight, 0, dlg.m_nTopBlank, dlg.m_nBottomBlank, dlg.m_nWait,
                   strTimeCode.GetString());
    DWORD dwExit = 0;
    CString strErrors;
    if (!ShellExe(GetModuleFolder() + u"CptOutput", {strLine}, TRUE, u"連番出力", &dwExit, &strErrors)) {
        AfxMessageBox(u"連番出力ソフトの起動に失敗しました。", MB_OK);
        return;
    }
    // The operator learns which file failed and the reasons the output
    // said (its outcome, the engine's and the writers' lines).
    if (dwExit != kExitShowFile)
        AfxMessageBox((CString(u"連番出力に失敗しました。\n\n") + strShown + OutputFailureReasons(strErrors)).GetString(), MB_OK);
    // Where no file manager or folder handler shows the file, the operator
    // still learns where it went.
    else if (!KwShowFileInFolder(strShown))
        AfxMessageBox((CString(u"連番出力が完了しました。\n") + strShown).GetString(), MB_OK | MB_ICONINFORMATION);
}

void ShowPictureReport(CCptDrawDoc& doc)
{
    int counts[8] = {};
    CStringArray names;
    doc.GetCommand()->CheckPixEmbededStatus(counts, names);
    int nTotal = 0;
    for (int n : counts) nTotal += n;
    CString strText;
    strText.Format(u"総数：%4d\nリンク正常：%4d\nリンク異常(ファイルなし)：%4d\n"
                   u"埋め込み正常(リンクあり・オリジナルあり)：%4d\n埋め込み正常(リンクあり・オリジナルなし)：%4d\n"
                   u"埋め込み正常(埋め込み専用)：%4d\n埋め込み異常(オリジナルあり)：%4d\n"
                   u"埋め込み異常(オリジナルなし)：%4d\n埋め込み異常(埋め込み専用)：%4d\n",
                   nTotal, counts[0], counts[1], counts[2], counts[3], counts[4], counts[5], counts[6], counts[7]);
    if (!names.empty()) {
        strText += u"\n";
        for (const CString& strName : names) strText += strName + u"\n";
    }
    AfxMessageBox(strText.GetString(), 0xF0);
}

void OnChangeAllPictures(CCptDrawDoc& doc, int bEmbed)
{
    doc.GetCommand()->ChangePixEmbeded(bEmbed);
    doc.EditSucceeded(TRUE, 20011, nullptr, HINT_DRAWING_REPLACED);
    ShowPictureReport(doc);
}

void OnGraphTool(CCptDrawDoc& doc)
{
    const CCptDrawEnv& env = DocDrawEnv();
    const CString strGraf = env.GetSetCptDrawGrafFile();
    if (env.GetSetCptDrawGrafMode() <= 0 || strGraf.IsEmpty()) return;
    DWORD dwExit = 0;
    if (!ShellExe(GetModuleFolder() + u"CptGraphCreate", {strGraf}, TRUE, u"グラフ作成", &dwExit)) return;
    if (dwExit == kGraphMade) doc.AppendQvoFile(strGraf.GetString());
}

} // namespace

CCptDrawDoc::CExportMapInstaller::CExportMapInstaller(CCptDrawDoc& doc)
{
    const std::pair<UINT, std::function<void()>> commands[] = {
        {ID_FILE_EXPORT_PIX, [&doc] { OnExportPix(doc); }},
        {ID_FILE_EXPORT_MOVIE, [&doc] { OnExportMovie(doc); }},
        {ID_FILE_PIX_CHECK, [&doc] { ShowPictureReport(doc); }},
        {ID_FILE_PIX_EMBEDED, [&doc] { OnChangeAllPictures(doc, 1); }},
        {ID_FILE_PIX_LINK, [&doc] { OnChangeAllPictures(doc, 0); }},
        {ID_FILE_EXE_CPTGRAPHCREATE, [&doc] { OnGraphTool(doc); }},
    };
    for (const auto& command : commands) {
        // A plain copy of the id, as clang 14 cannot capture a structured
        // binding.
        const UINT nID = command.first;
        doc.OnCommand(nID, command.second);
        doc.OnUpdateCommandUI(nID, [nID](CCmdUI* p) {
            if (nID == ID_FILE_EXPORT_PIX) p->Enable(CExportPixDialog::IsBuilt());
            else if (nID == ID_FILE_EXPORT_MOVIE) p->Enable(CExportMovieDialog::IsBuilt());
            else p->Enable(TRUE);
        });
    }
}
