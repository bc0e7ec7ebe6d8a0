#include "editor/app/AppStrings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "platform/qt/DocView.h"

void RegisterAppStrings()
{
    KwAddStrings({
        {16385, u"OLE の初期化に失敗しました。OLE ライブラリのバージョンが正しいことを確認してください。"},
        {16390, u"編集"},
        // The names of the effect kinds 0 to 10 and 12, as the layer step
        // dialog and the caption's effect settings show them.
        {16657, u"なし"},
        {16658, u"カット"},
        {16659, u"ロール"},
        {16660, u"プッシュ"},
        {16661, u"フェード"},
        {16662, u"ワイプ"},
        {16663, u"スライド"},
        {16664, u"2DDVE"},
        {16665, u"3DDVE"},
        {16666, u"カスタム2DDVE"},
        {16667, u"カスタム3DDVE"},
        {16668, u"レイヤー"},
        {61440, u"開く"},
        {61697, u"ドキュメントを開けませんでした。"},
        {61700, u"新しいドキュメントを作成できませんでした。"},
        // The tool bars' text boxes and the undo and redo lists.
        {17161, u"%d操作元に戻す"},
        {17162, u"%d操作やり直し"},
        {19841, u"%"},
        {19842, u"Pixel"},
        // The autotext updater and the playout update settings: status
        // prompt, then the short text.
        {32851, u"開いているテロップにリアルタイムを適用し更新します\nリアルタイム更新"},
        {32852, u"作業中のテロップのリアルタイム送出更新設定を変更します\nリアルタイム送出更新設定"},
        // The tool bars' buttons: status prompt, then the tool tip.
        {33281, u"\n選択"},
        {33282, u"\nハンド"},
        {33283, u"\n文字列"},
        {33284, u"\n文字列ボックス"},
        {33286, u"\nピクチャー"},
        {33288, u"四角形塗つぶし[ドラッグで四角形の大きさを指定]\n四角形"},
        {33289, u"\n角丸四角形"},
        {33290, u"\n円形"},
        {33291, u"\n扇形"},
        {33292, u"\n正多角形"},
        {33293, u"\n星形"},
        {33294, u"多角形塗つぶし[ドラッグ後任意角を左クリックして右クリックで終わり]\n多角形"},
        {33296, u"\n直線"},
        {33297, u"\n折れ線"},
        {33298, u"\nベジェ曲線"},
        {33299, u"\n曲線"},
        {33300, u"\n自由曲線"},
        {33301, u"\nグループ"},
        {33302, u"\nインスライド"},
        {33303, u"\nアウトスライド"},
        {33304, u"\n連番アニメ"},
        {33305, u"\n３Ｄオブジェクト"},
        {33306, u"\n動画"},
        {33307, u"\n連続静止画"},
        {33308, u"\n文字列タイマー"},
        {33309, u"\n画像タイマー"},
        {41088, u"\nビデオ入力"},
        {41089, u"\n提供ロゴ"},
        // The mode switches, under the names of their menus.
        {33025, u"\n属性"},
        {33028, u"\nドラッグ選択"},
        {33031, u"\nレイヤー選択"},
        {33168, u"\nオブジェクト選択"},
        {33034, u"\nサイズ変更"},
        {33037, u"\nグループ選択"},
        {33040, u"\n配置判定"},
        {33164, u"\nワークエリア"},
        {35520, u"\n文字列の方向を変更"},
        {38404, u"\nタグ追従"},
        // The template pane's tool buttons.
        {2401, u"一つ上のフォルダーへ"},
        {2403, u"フォルダーの参照"},
        {2404, u"定型の表示設定"},
        {2405, u"フォルダーを開く"},
        {2406, u"テロップを開く"},
        {2407, u"テロップを重ねて開く"},
        {2408, u"テロップを上書き保存"},
        {2409, u"テロップを別名保存"},
        {2410, u"選択フォルダー／テロップの削除"},
        {2411, u"フォルダーの作成"},
    });
}

bool InstallQtTranslations()
{
    static QTranslator* s_pTranslator = nullptr;
    if (s_pTranslator != nullptr) return true;
    auto* pTranslator = new QTranslator(QCoreApplication::instance());
    if (!pTranslator->load(QStringLiteral("qt_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(pTranslator)) {
        delete pTranslator;
        return false;
    }
    s_pTranslator = pTranslator;
    return true;
}
