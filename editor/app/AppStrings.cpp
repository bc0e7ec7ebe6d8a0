#include "editor/app/AppStrings.h"

#include "platform/qt/DocView.h"

void RegisterAppStrings()
{
    KwAddStrings({
        {16385, u"OLE の初期化に失敗しました。OLE ライブラリのバージョンが正しいことを確認してください。"},
        {16390, u"編集"},
        {61440, u"開く"},
        {61697, u"ドキュメントを開けませんでした。"},
        {61700, u"新しいドキュメントを作成できませんでした。"},
        // The tool bars' text boxes and the undo and redo lists.
        {17161, u"%d操作元に戻す"},
        {17162, u"%d操作やり直し"},
        {19841, u"%"},
        {19842, u"Pixel"},
    });
}
