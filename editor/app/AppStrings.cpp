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
    });
}
