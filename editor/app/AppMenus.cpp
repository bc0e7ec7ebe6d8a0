/*
 * Builds the editor's menus as trees of CKwMenuItem and hands them to KwAddMenu under fixed
 * numbers. Small helpers make separators, pop-ups and numbered runs of commands; builders put
 * these together into sub-menus, and RegisterAppMenus joins the results into whole menus. The
 * builders return fresh values and share no mutable state, so one sub-menu can stand in several
 * menus with the same commands. Many command numbers are counted up from a start value, so the
 * order of the texts decides which command an entry sends.
 */
#include "editor/app/AppMenus.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/qt/Resources.h"

namespace {

using Items = std::vector<CKwMenuItem>;

// A separator has empty text, command 0 and no children. Pop also gives command 0, so that number
// alone does not tell the two apart.
CKwMenuItem Sep() { return {CString(), 0, {}}; }

// The items come in by value and are moved into the pop-up, so a builder's temporary result is not
// copied again here.
CKwMenuItem Pop(const char16_t* pszText, Items items) { return {CString(pszText), 0, std::move(items)}; }

// Consecutive commands from nFirst, one per text.
Items Run(UINT nFirst, std::initializer_list<const char16_t*> texts)
{
    // nFirst goes up once per text: Run(33321, ...) with four texts gives 33321 to 33324. Putting
    // a text in the middle shifts the command of each later one, and a gap in the numbers needs a
    // second Run or items written out.
    Items items;
    for (const char16_t* psz : texts) items.push_back({CString(psz), nFirst++, {}});
    return items;
}

// Flattens one level: the parts' items follow one another in argument order, with their own
// sub-menus still attached. They are copied, since an initializer_list gives const access to its
// elements. An empty part adds nothing.
Items Join(std::initializer_list<Items> parts)
{
    Items all;
    for (const Items& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// "%d<unit>" texts from nFrom by nStep, one per command from nFirst.
Items Steps(UINT nFirst, int nFrom, int nStep, int nCount, const char16_t* pszFormat)
{
    // pszFormat must take exactly one int. Steps(35505, 30, 10, 15, u"%d%%") gives "30%" on 35505
    // up to "170%" on 35519; the doubled sign prints as one. A count of zero gives an empty list.
    Items items;
    for (int i = 0; i < nCount; ++i) {
        CString str;
        str.Format(pszFormat, nFrom + i * nStep);
        items.push_back({str, nFirst + static_cast<UINT>(i), {}});
    }
    return items;
}

// Position decides the command. The X axis run starts at 33347 and the Y axis run at 33361, so 0度,
// the seventh text, is 33353 and 33367. The thirteen X entries end at 33359, right before the Y
// axis command 33360, so a fourteenth angle would collide with it.
const std::initializer_list<const char16_t*> kAngles = {u"90度", u"75度", u"60度", u"45度", u"30度", u"15度", u"0度",
                                                        u"-15度", u"-30度", u"-45度", u"-60度", u"-75度", u"-90度"};
// The five directions fill 33377 to 33381 for IN and 33421 to 33425 for OUT. The next numbers,
// 33382 and 33426, already belong to the テイク entries.
const std::initializer_list<const char16_t*> kDirections = {u"基本", u"右(→)", u"左(←)", u"下(↓)", u"上(↑)"};
// Shared by letter spacing from 35473 and line spacing from 35489, so a change here reaches both.
// There is no zero step: +1pixel is sixth and -1pixel seventh, which makes them 35478 and 35479
// for letter spacing.
const std::initializer_list<const char16_t*> kPixelSteps = {u"+20pixel", u"+15pixel", u"+10pixel", u"+5pixel",
                                                            u"+2pixel",  u"+1pixel",  u"-1pixel",  u"-2pixel",
                                                            u"-5pixel",  u"-10pixel", u"-15pixel", u"-20pixel"};

// Sub-menus the document menu and the canvas menu share.
CKwMenuItem ShowHide() { return Pop(u"表示", {{u"表示", 33330, {}}, {u"非表示", 33331, {}}}); }

// Written out because the numbers skip 33334; Run(33332, ...) would put ロック解除 on 33334 instead of
// 33335.
CKwMenuItem Lock()
{
    return Pop(u"ロック", {{u"完全ロック", 33332, {}}, {u"選択ロック", 33333, {}}, {u"ロック解除", 33335, {}}});
}

// The entries go from front to back on screen, which is not numeric order: 33342, 33340, 33341,
// 33339. A Run would attach the wrong commands.
CKwMenuItem Order()
{
    return Pop(u"重なり順", {{u"最前面へ移動", 33342, {}}, {u"前面へ移動", 33340, {}}, {u"背面へ移動", 33341, {}},
                             {u"最背面へ移動", 33339, {}}});
}

// Returns a whole pop-up, not its items, so it can be a sub-menu of the document's 編集 menu and a
// first-level entry of the canvas menu.
CKwMenuItem StillPicture()
{
    return Pop(u"静止画", {{u"埋め込み画像をリンク画像に変更", 33489, {}}, {u"リンク画像を埋め込み画像に変更", 33490, {}}});
}

CKwMenuItem Ruby() { return Pop(u"ルビ", Run(35569, {u"ルビ入力...", u"全クリア"})); }

CKwMenuItem PartialDisplay()
{
    return Pop(u"文字個別表示", Run(35633, {u"全文字表示", u"選択文字非表示", u"選択文字表示"}));
}

Items AlignLayer()
{
    // Two runs, because the numbers skip 33552: fifteen placements take 33537 to 33551 and three
    // size commands 33553 to 33555. 中寄せ occurs twice, as 33547 between left and right and as 33550
    // between top and bottom, so the text does not identify the command.
    return Join({Run(33537, {u"左上寄せ", u"中上寄せ", u"右上寄せ", u"左中寄せ", u"中中寄せ", u"右中寄せ", u"左下寄せ",
                             u"中下寄せ", u"右下寄せ", u"左寄せ", u"中寄せ", u"右寄せ", u"上寄せ", u"中寄せ", u"下寄せ"}),
                 Run(33553, {u"幅合わせ", u"高さ合わせ", u"同じサイズ"})});
}

// The caller picks the command block: 33569 for オブジェクト配置, 33761 for キーオブジェクト配置. Both get the same
// eighteen entries in the same order, so an entry and its twin lie 192 apart.
Items AlignObjects(UINT nFirst)
{
    return Run(nFirst, {u"左上合わせ", u"中上合わせ", u"右上合わせ", u"左中合わせ", u"中中合わせ", u"右中合わせ",
                        u"左下合わせ", u"中下合わせ", u"右下合わせ", u"左合わせ", u"中合わせ", u"右合わせ",
                        u"上合わせ", u"中合わせ", u"下合わせ", u"幅揃え", u"高さ揃え", u"同じサイズ"});
}

Items Distribute()
{
    // Five horizontal commands, 33601 to 33605, are followed by five vertical ones, 33606 to
    // 33610, in the same order.
    return Run(33601, {u"横左均等", u"横中均等", u"横右均等", u"横間均等", u"横間数値入力", u"縦上均等", u"縦中均等",
                       u"縦下均等", u"縦間均等", u"縦間数値入力"});
}

Items Foreground()
{
    // The numbers skip 33895, so these are written out. Menu 144 appends 33897 to its own copy of
    // this list, which leaves the 表示 menu without that entry.
    return {{u"前景表示", 33888, {}}, Sep(),
            {u"中心点", 33890, {}}, {u"セーフティ枠", 33891, {}}, {u"セーフティ縦ライン", 33892, {}},
            {u"セーフティ横ライン", 33893, {}}, {u"静止画", 33894, {}}, {u"ワークエリア", 33896, {}}};
}

Items Background()
{
    // Screen order differs from numeric order: 33879 comes first and 33873 next to last. When
    // moving an entry, keep its number with its text.
    return {{u"FILL表示", 33879, {}}, {u"黒", 33874, {}}, {u"灰", 33875, {}}, {u"白", 33876, {}},
            {u"指定色...", 33877, {}}, {u"格子", 33873, {}}, {u"静止画...", 33878, {}}};
}

// Twelve steps from 5 to 60 frames. FrameSteps(33395) therefore ends at 33406, and 33407 is the
// ディレイ entry that follows.
Items FrameSteps(UINT nFirst) { return Steps(nFirst, 5, 5, 12, u"%dフレーム"); }

// The 3D attributes of objects on a 3D layer; the pattern placeholders make
// room for the transition names the frame fills in.
Items ThreeD()
{
    // The OUT speeds skip 33441: 5 and 10 frames are 33439 and 33440, while 15 to 60 frames are
    // 33442 to 33451. FrameSteps(33439) would show the same texts but send a different command
    // from 15 frames on.
    Items outSpeed = Run(33439, {u"5フレーム", u"10フレーム"});
    const Items rest = Steps(33442, 15, 5, 10, u"%dフレーム");
    outSpeed.insert(outSpeed.end(), rest.begin(), rest.end());
    // In the Join calls the outer braces hold the parts, the next pair one Items list and the
    // inner pair one menu item, so the leading entry and its separator form a part ahead of the
    // generated ones. The number blocks touch: テイク for IN runs from 0 on 33383 to 10 on 33393, and
    // 33394 is already the スピード entry.
    return {
        {u"Z座標...", 33345, {}},
        Pop(u"X軸角度", Join({{{u"X軸角度...", 33346, {}}, Sep()}, Run(33347, kAngles)})),
        Pop(u"Y軸角度", Join({{{u"Y軸角度", 33360, {}}, Sep()}, Run(33361, kAngles)})),
        Sep(),
        {u"テクスチャモード", 33374, {}},
        Pop(u"IN", {Pop(u"パターン", {{u"パターン差し替え", 33376, {}}}),
                    Pop(u"方向", Run(33377, kDirections)),
                    Pop(u"テイク", Join({{{u"テイク...", 33382, {}}, Sep()}, Steps(33383, 0, 1, 11, u"%d")})),
                    Pop(u"スピード", Join({{{u"スピード...", 33394, {}}, Sep()}, FrameSteps(33395)})),
                    Pop(u"ディレイ", Join({{{u"ディレイ...", 33407, {}}, Sep()}, FrameSteps(33408)}))}),
        Pop(u"OUT", {Pop(u"パターン", {{u"パターン差し替え", 33420, {}}}),
                     Pop(u"方向", Run(33421, kDirections)),
                     Pop(u"テイク", Join({{{u"テイク...", 33426, {}}, Sep()}, Steps(33427, 0, 1, 11, u"%d")})),
                     Pop(u"スピード", Join({{{u"スピード...", 33438, {}}, Sep()}, outSpeed})),
                     Pop(u"ディレイ", Join({{{u"ディレイ...", 33452, {}}, Sep()}, FrameSteps(33453)}))}),
        Sep(),
        Pop(u"マテリアル", Run(33465, {u"デフォルト", u"金属", u"ゴム", u"プラスチック"})),
        {u"厚み...", 33469, {}},
        {u"べベル...", 33470, {}},
        {u"べベルエッジモード", 33471, {}},
        {u"モーション...", 33472, {}},
        Pop(u"文字個別", {{u"文字個別", 33375, {}},
                          {u"モーション...", 33473, {}},
                          Pop(u"ディレイ", Join({{{u"ディレイ", 33474, {}}, Sep()}, FrameSteps(33475)})),
                          {u"ランダム表示モード", 33487, {}}}),
    };
}

Items TextSize()
{
    // The relative sizes skip 35354, hence two runs: +20 to -2 on 35346 to 35353 and -5 to -20 on
    // 35355 to 35358. The absolute sizes change their step without a gap in the numbers: 90pixel
    // is 35373 and 100pixel is 35374, so the first range has no room for another entry.
    return Join({{{u"文字サイズ...", 35345, {}},
                  Pop(u"加算値", Join({Run(35346, {u"+20", u"+15", u"+10", u"+5", u"+2", u"+1", u"-1", u"-2"}),
                                       Run(35355, {u"-5", u"-10", u"-15", u"-20"})})),
                  Sep()},
                 Steps(35361, 30, 5, 13, u"%dpixel"), Steps(35374, 100, 10, 11, u"%dpixel")});
}

// The text commands of the 文字列 menu; the canvas menu borrows them.
Items TextLayout()
{
    // 歪みX takes 35441 to 35451 for 0 to 50 degrees and 歪みY starts at 35452, so the X list cannot
    // grow without renumbering. 揃え and 配置 likewise meet at 35539 and 35540. The split commands are
    // written out because 35621, in the middle of their numbers, is 文字列結合, which stands outside
    // that pop-up.
    return {
        Pop(u"文字変体率", Join({{{u"文字変体率...", 35392, {}}},
                                 {Pop(u"横幅率", Steps(35409, 40, 10, 13, u"%d%%")),
                                  Pop(u"縦幅率", Steps(35425, 40, 10, 13, u"%d%%"))}})),
        Pop(u"文字列の変形", {{u"文字列の変形...", 35440, {}},
                              Pop(u"歪みX", Steps(35441, 0, 5, 11, u"%d度")),
                              Pop(u"歪みY", Steps(35452, 0, 5, 11, u"%d度"))}),
        Pop(u"文字間", Join({{{u"文字間...", 35472, {}}, Sep()}, Run(35473, kPixelSteps)})),
        Pop(u"行間", Join({{{u"行間...", 35488, {}}, Sep()}, Run(35489, kPixelSteps)})),
        Pop(u"スペース横幅率", Join({{{u"スペース横幅率...", 35504, {}}, Sep()}, Steps(35505, 30, 10, 15, u"%d%%")})),
        Sep(),
        Pop(u"方向", {{u"横書き", 35521, {}}, {u"縦書き", 35522, {}}, {u"縦中横", 35523, {}}}),
        Pop(u"揃え", Run(35537, {u"左揃え", u"中揃え", u"右揃え"})),
        Pop(u"配置", Run(35540, {u"下寄せ", u"中寄せ", u"上寄せ", u"ベースライン"})),
        Pop(u"文字送り", Run(35553, {u"通常", u"1/2送り", u"全送り"})),
        Ruby(),
        {u"均等割り付け", 35601, {}},
        Sep(),
        Pop(u"文字列分割", {{u"行・Tab分割", 35617, {}}, {u"選択分割", 35618, {}}, {u"同属性文字列分割", 35619, {}},
                            {u"全文字分割", 35620, {}}, {u"行･Tab テイク分割", 35622, {}}}),
        {u"文字列結合", 35621, {}},
        PartialDisplay(),
        Sep(),
        {u"文字列加工...", 35651, {}},
    };
}

// bDocument chooses between the caption windows' menu and the main frame's. Items are appended in
// display order, so each conditional block has to stay between the shared blocks around it.
Items FileMenu(bool bDocument)
{
    // Without a caption window a new one comes from ワークスペースを追加表示;
    // 新規作成 renews the active caption.
    Items items;
    if (bDocument) items.push_back({u"新規作成(&N)\tCtrl+N", 57600, {}});
    items.push_back({u"開く(&O)...\tCtrl+O", 57601, {}});
    if (bDocument) {
        items.insert(items.end(), {
            {u"重ねて開く...", 32777, {}},
            Sep(),
            {u"上書き保存(&S)\tCtrl+S", 57603, {}},
            {u"別名保存(&A)...", 57604, {}},
            Sep(),
            Pop(u"エクスポート", {{u"静止画出力...", 32782, {}}, {u"動画出力...", 32783, {}}}),
            Pop(u"テロップサイズ", {{u"SD 720x486 4:3", 32788, {}}, {u"SD 864x486 16:9", 32789, {}},
                                    {u"HD 1280x720 16:9", 32790, {}}, {u"HD 1920x1080 16:9", 32791, {}},
                                    {u"4K 3840x2160 16:9", 32801, {}}, {u"8K 7680x4320 16:9", 32802, {}}}),
            Pop(u"画像の埋め込み", {{u"現在状態の確認", 32817, {}}, {u"全画像を埋め込みに変更", 32820, {}},
                                    {u"全画像をリンクに変更", 32821, {}}}),
            {u"グラフ作成起動...", 32834, {}},
        });
    }
    // This block brings a separator at each end. The shorter menu thus gets one between 開く and 設定
    // and one before 印刷設定, and the longer one gets its divider after グラフ作成起動 from here too.
    items.insert(items.end(), {
        Sep(),
        Pop(u"設定", {
            Pop(u"属性", {{u"属性継承モード", 33026, {}}, {u"属性固定モード", 33027, {}}}),
            Pop(u"ドラッグ選択", {{u"全体選択モード", 33029, {}}, {u"一部選択モード", 33030, {}}}),
            Pop(u"レイヤー選択", {{u"選択レイヤーのオブジェクトのみ選択", 33032, {}},
                                  {u"全レイヤーのオブジェクトを選択", 33033, {}}}),
            Pop(u"オブジェクト選択", {{u"全てのオブジェクト選択モード", 33169, {}},
                                      {u"有効なオブジェクト選択モード", 33170, {}}}),
            Pop(u"サイズ変更", {{u"通常", 33035, {}}, {u"中心から", 33036, {}}}),
            Pop(u"グループ選択", {{u"個別選択モード", 33038, {}}, {u"グループ選択モード", 33039, {}}}),
            Pop(u"配置判定", {{u"外枠で判定", 33041, {}}, {u"本体で判定", 33042, {}}}),
            Pop(u"ワークエリア", {{u"表示しない", 33165, {}}, {u"表示する", 33166, {}}}),
            Sep(),
            {u"全面配置設定", 33153, {}},
            {u"移動単位設定", 33154, {}},
            {u"貼り付け移動単設定", 33155, {}},
            {u"グリッド設定", 33156, {}},
            {u"セーフティ設定", 33157, {}},
            Sep(),
            {u"部分文字列属性コピー", 33159, {}},
            {u"選択オブジェクトの前に貼付け", 33171, {}},
            {u"保存時に校閲を行う", 33137, {}},
            {u"保存時にワークスペースを閉じる", 33167, {}},
            Sep(),
            {u"定期バックアップを行う", 33160, {}},
            {u"定期バックアップ間隔設定...", 33161, {}},
            Sep(),
            {u"画像の相対パスモード", 33162, {}},
            {u"画像の相対パスを変更...", 33163, {}},
        }),
        Sep(),
    });
    if (bDocument) items.insert(items.end(), {{u"印刷(&P)...\tCtrl+P", 57607, {}}, {u"印刷プレビュー(&V)", 57609, {}}});
    // 印刷設定 stands outside the condition, so it is offered without a document as well. Its number
    // equals ID_FILE_PRINT_SETUP2 in AppCommands.h but is written out here, so the two have to
    // change together.
    items.insert(items.end(), {
        {u"印刷設定...", 32836, {}},
        Sep(),
        {u"ワークスペースを追加表示", 32769, {}},
    });
    if (bDocument) items.push_back({u"ワークスペースを閉じる", 32770, {}});
    items.insert(items.end(), {
        {u"全てのワークスペースを閉じる", 32865, {}},
        Sep(),
        {u"呼出しソフトを前に", 32835, {}},
        {u"アプリケーションの終了(&X)", 57665, {}},
    });
    return items;
}

CKwMenuItem WindowMenu()
{
    // The three layout lists lie sixteen numbers apart: layout n is 36384 + n to load, 36400 + n
    // to save and 36416 + n to reset, so layout 3 is 36387, 36403 and 36419. The place of n = 0 in
    // the last list, 36416, is the previous layout.
    return Pop(u"ウィンドウ(&W)", {
        {u"ウィンドウ(&W)...", 36353, {}},
        {u"次のワークスペース", 36354, {}},
        {u"前のワークスペース", 36355, {}},
        Sep(),
        Pop(u"ウィンドウ配置の読み込み", Steps(36385, 1, 1, 10, u"ウィンドウ配置%d")),
        Pop(u"ウィンドウ配置の保存", Steps(36401, 1, 1, 10, u"ウィンドウ配置%d")),
        Pop(u"ウィンドウ配置の初期化",
            Join({{{u"前回のウィンドウ配置", 36416, {}}}, Steps(36417, 1, 1, 10, u"初期ウィンドウ配置%d")})),
        {u"起動時ウィンドウ配置に戻す", 36369, {}},
        Sep(),
        Pop(u"プロファイル", {{u"プロファイル", 36113, {}}}),
    });
}

CKwMenuItem HelpMenu()
{
    // 36481 and 57664 are the values of ID_LOG_WINDOW and ID_APP_ABOUT in AppCommands.h, repeated
    // here as plain numbers; a change there has to be made here too.
    return Pop(u"ヘルプ(&H)", {
        {u"ログウィンドウの表示", 36481, {}},
        {u"ショートカットキー一覧", 36497, {}},
        {u"ショートカットのエクスポート...", 36499, {}},
        Sep(),
        {u"バージョン情報(&A)...", 57664, {}},
    });
}

CKwMenuItem EditMenu()
{
    // The alignment and distribution pop-ups come from the same builders as menus 146, 147, 148
    // and 174, so both places send the same commands. Selecting all has two commands: 33319 for
    // the selected layer and 57642 for all layers. In 作成, 静止画 is 33286 although it stands behind
    // 33305, one reason that list is not a Run.
    return Pop(u"編集(&E)", {
        {u"元に戻す(&U)\tCtrl+Z", 57643, {}},
        {u"やり直し\tCtrl+Y", 57644, {}},
        Sep(),
        {u"切り取り(&T)\tCtrl+X", 57635, {}},
        {u"コピー(&C)\tCtrl+C", 57634, {}},
        {u"貼り付け(&P)\tCtrl+V", 57637, {}},
        {u"コピー＆貼り付け", 33313, {}},
        {u"削除", 33314, {}},
        Sep(),
        {u"すべて選択(選択レイヤー)", 33319, {}},
        {u"すべて選択(全レイヤー)", 57642, {}},
        {u"すべて選択解除", 33320, {}},
        Pop(u"追加選択", Run(33321, {u"左を追加選択", u"上を追加選択", u"右を追加選択", u"下を追加選択"})),
        Sep(),
        Pop(u"作成", {{u"選択", 33281, {}}, {u"文字列", 33283, {}}, {u"文字列ボックス", 33284, {}}, Sep(),
                      {u"四角形", 33288, {}}, {u"角丸四角形", 33289, {}}, {u"円形", 33290, {}}, {u"扇形", 33291, {}},
                      {u"正多角形", 33292, {}}, {u"星形", 33293, {}}, {u"多角形", 33294, {}}, Sep(),
                      {u"直線", 33296, {}}, {u"折れ線", 33297, {}}, {u"ベジェ曲線", 33298, {}},
                      {u"スプライン曲線", 33299, {}}, {u"自由曲線", 33300, {}}, {u"グループ", 33301, {}}, Sep(),
                      {u"インスライド", 33302, {}}, {u"アウトスライド", 33303, {}}, {u"アニメ", 33304, {}},
                      {u"３Dオブジェクト", 33305, {}}, Sep(), {u"静止画", 33286, {}}, {u"動画", 33306, {}}}),
        Sep(),
        ShowHide(),
        Lock(),
        Pop(u"グループ", {{u"グループ化", 33336, {}}, {u"グループ解除", 33338, {}}}),
        Order(),
        Sep(),
        Pop(u"全面配置", AlignLayer()),
        Pop(u"オブジェクト配置", AlignObjects(33569)),
        Pop(u"キーオブジェクト配置", AlignObjects(33761)),
        Pop(u"均等配置", Distribute()),
        {u"オブジェクト移動...", 33617, {}},
        {u"オブジェクト移動リスト...", 33619, {}},
        Pop(u"図形変換", {{u"四角に変換", 33649, {}}, {u"円に変換", 33650, {}}, {u"正多角形に変換", 33651, {}},
                          {u"多角形に変換", 33652, {}}, {u"直線に変換", 33653, {}}, {u"折れ線に変換", 33654, {}},
                          {u"ベジェ曲線に変換", 33655, {}}, {u"スプライン曲線に変換", 33656, {}}}),
        Sep(),
        Pop(u"３D", ThreeD()),
        StillPicture(),
        Pop(u"スライド", {{u"IN/OUT入れ替え", 33521, {}}, {u"IN/OUTコピー", 33522, {}}}),
        Pop(u"ロゴ", Run(41216, {u"ロゴリサイズ（同サイズ）", u"ロゴリサイズ（同面積比）", u"ロゴ上下間隔均等化",
                                 u"ロゴ横方向位置合わせ", u"ロゴエッジサイズ指定", u"ロゴエッジクリア"})),
        Pop(u"スタイルパレット", {{u"一時取り込み", 36977, {}}, {u"一時全適用", 36978, {}}, {u"一時部分適用", 36979, {}}}),
        Sep(),
        {u"タグ名称変更...", 33329, {}},
    });
}

CKwMenuItem ViewMenu()
{
    // The base scales are uneven and partly fractional, so they are texts in a Run, not Steps with
    // its integer format; for the same reason their percent signs are not doubled. The eleven
    // scales end at 33819, right before 33820. 100% and the fit to window occur twice with
    // different commands: 33809 and 33820 set the base scale, 33827 and 33829 belong to the zoom.
    return Pop(u"表示(&V)", {
        Pop(u"基準表示倍率", Join({Run(33809, {u"100%", u"80%", u"75%", u"66.66%", u"60%", u"50%", u"45%", u"40%",
                                              u"33.33%", u"30%", u"15%"}),
                                   {{u"ウィンドウに合わせる", 33820, {}}}})),
        Pop(u"拡大・縮小", {{u"基準表示倍率に戻す", 33825, {}}, {u"ズームイン", 33826, {}}, {u"100%", 33827, {}},
                            {u"ズームアウト", 33828, {}}, {u"ウィンドウに合わせる", 33829, {}}}),
        Sep(),
        Pop(u"フィルター", {{u"フィルターなし", 33842, {}}, {u"キー表示", 33841, {}}, {u"輝度表示", 33843, {}},
                            {u"422表示", 33844, {}}}),
        Pop(u"背景", Background()),
        Pop(u"前景", Foreground()),
        Sep(),
        {u"グリッド合わせ", 33857, {}},
        {u"テキスト枠表示", 33905, {}},
        {u"オブジェクト枠表示", 33906, {}},
        {u"4K・8Kドラフト表示", 33858, {}},
    });
}

CKwMenuItem TextMenu()
{
    return Pop(u"文字列(&T)", Join({{Pop(u"書体", {{u"<プレースホルダー>", 34305, {}}}),
                                     {u"書体...", 35329, {}},
                                     {u"斜体", 35330, {}},
                                     {u"太字", 35331, {}},
                                     Pop(u"文字サイズ", TextSize())},
                                    TextLayout()}));
}

CKwMenuItem LayerMenu()
{
    // 削除 is 34065 here and 33314 in the 編集 menu, so the two are different commands under one text.
    // The layer kinds 34161 to 34164 are repeated in menu 155, which starts its Run at the same
    // number.
    return Pop(u"レイヤー(&L)", {
        Pop(u"新規レイヤー", {{u"２Ｄレイヤー", 34050, {}}, {u"３Ｄレイヤー", 34051, {}}}),
        {u"動画レイヤー...", 34052, {}},
        {u"削除", 34065, {}},
        {u"レイヤー名称変更", 34081, {}},
        Sep(),
        {u"選択レイヤーの表示／非表示", 34097, {}},
        {u"全レイヤーの表示", 34098, {}},
        {u"全レイヤーの非表示", 34099, {}},
        Sep(),
        {u"レイヤーを前面へ移動", 34113, {}},
        {u"レイヤーを背面へ移動", 34130, {}},
        Sep(),
        {u"２Ｄレイヤーへ切り替え", 34145, {}},
        {u"３Ｄレイヤーへ切り替え", 34146, {}},
        Sep(),
        {u"インエフェクト設定...", 34177, {}},
        {u"アウトエフェクト設定...", 34178, {}},
        Pop(u"２Ｄレイヤー詳細", {{u"静止画", 34161, {}}, {u"長尺縦ロール", 34162, {}}, {u"長尺横ロール", 34163, {}},
                                  {u"デジタルズーム", 34164, {}}, Sep(),
                                  {u"長尺ロール長の追加", 34193, {}}, {u"長尺ロールカット", 34194, {}},
                                  {u"長尺ロール詳細設定...", 34195, {}}, {u"デジタルズーム設定...", 34209, {}},
                                  {u"カット分割設定...", 34243, {}}}),
        Pop(u"３Ｄレイヤー詳細", {{u"シーン設定...", 34225, {}}, {u"モーション設定...", 34226, {}},
                                  {u"拡張設定...", 34227, {}}}),
        Sep(),
        {u"レイヤーステップ設定...", 34241, {}},
        {u"テロップ設定...", 34242, {}},
    });
}

CKwMenuItem PreviewMenu()
{
    // リアルタイム更新 appears twice with different commands, 35841 at the top and 32851 in the last
    // group, so an entry of this menu cannot be found by its text alone.
    return Pop(u"プレビュー(&P)", {
        {u"リアルタイム更新", 35841, {}},
        {u"任意指定更新", 35842, {}},
        {u"非表示", 35843, {}},
        {u"プレビュー表示更新", 35844, {}},
        Sep(),
        {u"プレビュー開始", 35857, {}},
        {u"プレビュー停止", 35858, {}},
        Sep(),
        {u"静止画キャプチャー...", 35906, {}},
        {u"エフェクトプレビュー...", 35907, {}},
        Sep(),
        {u"リアルタイム設定...", 32849, {}},
        {u"リアルタイム適用", 32850, {}},
        {u"リアルタイム更新", 32851, {}},
        {u"リアルタイム送出更新設定", 32852, {}},
    });
}

CKwMenuItem ScriptMenu()
{
    return Pop(u"スクリプト(&R)", {{u"スクリプトウィンドウ", 38145, {}}});
}

CKwMenuItem FarrowMenu()
{
    // The four tag lists show identical texts; the parent pop-up and the command tell them apart.
    // Tag n is 38416 + n, 38432 + n for its name, 38448 + n for its Japanese name and 38464 + n to
    // clear it, so clearing tag 2 is 38466. 38464 itself clears all tags, which is why that list
    // starts one higher.
    Items tags = Steps(38417, 1, 1, 10, u"画面タグ%d");
    Items clear = Steps(38465, 1, 1, 10, u"画面タグ%d");
    return Pop(u"FARROW", {
        {u"タグメンテナンス", 38403, {}},
        {u"日本語タグ名の変更", 38405, {}},
        Sep(),
        Pop(u"画面タグ", tags),
        Pop(u"画面タグ名の変更", Steps(38433, 1, 1, 10, u"画面タグ%d")),
        Pop(u"日本語画面タグ名の変更", Steps(38449, 1, 1, 10, u"画面タグ%d")),
        {u"画面タグ全クリア", 38464, {}},
        Pop(u"画面タグ個別クリア", clear),
    });
}

// The canvas context menu: its first pop-up is the menu shown; the others
// are the type sub-menus whose items the frame copies in by position.
Items CanvasMenu()
{
    // The order of these first-level pop-ups is part of the interface, counted from 0:
    // StillPicture() must stay at 5 and 複数選択 at 6. A pop-up put in front of them would make the
    // frame copy from the wrong one, so a new one belongs at the end.
    return {
        Pop(u"編集", {
            {u"可変コマンド", 33632, {}},
            {u"元に戻す(&U)\tCtrl+Z", 57643, {}},
            {u"やり直し\tCtrl+Y", 57644, {}},
            Sep(),
            {u"切り取り(&T)\tCtrl+X", 57635, {}},
            {u"コピー(&C)\tCtrl+C", 57634, {}},
            {u"貼り付け(&P)\tCtrl+V", 57637, {}},
            {u"削除", 33314, {}},
            Sep(),
            {u"すべて選択(選択レイヤー)", 33319, {}},
            {u"すべて選択解除", 33320, {}},
            Sep(),
            Pop(u"全面配置", AlignLayer()),
            ShowHide(),
            Lock(),
            Order(),
            {u"切り出し対象化", 33343, {}},
        }),
        Pop(u"新規", {{u"新規文字列", 33633, {}}, {u"新規静止画...", 33634, {}}}),
        Pop(u"３Ｄ", ThreeD()),
        Pop(u"文字列", Join({{Pop(u"書体", {{u"ダミー開始", 34305, {}}}), {u"書体...", 35329, {}},
                              {u"斜体", 35330, {}}, {u"太字", 35331, {}}, Pop(u"文字サイズ", TextSize())},
                             TextLayout(),
                             {{u"文字列編集", 35649, {}}, {u"文字列追加", 35650, {}}}})),
        Pop(u"文字", {{u"斜体", 35330, {}}, {u"太字", 35331, {}}, Pop(u"文字サイズ", TextSize()),
                      Ruby(), {u"縦中横", 35523, {}},
                      PartialDisplay(),
                      {u"文字列編集", 35649, {}}}),
        StillPicture(),
        Pop(u"複数選択", {{u"グループ化", 33336, {}}, {u"クリッピングマスクグループ化", 33337, {}},
                          {u"グループ解除", 33338, {}}, {u"切り出し対象化", 33343, {}}}),
    };
}

}  // namespace

// A command number is not unique across these menus. 37889, 37905 and 37906 are database and
// caption commands in menu 130 but step types in menu 154, so whoever handles or names a command
// must know which menu it came from.
void RegisterAppMenus()
{
    // The main frame's bar shares the window and help builders with the document bar below, so an
    // entry added to either builder shows up in both.
    KwAddMenu(128, {Pop(u"ファイル(&F)", FileMenu(false)), WindowMenu(), HelpMenu()});
    KwAddMenu(129, {Pop(u"ファイル(&F)", FileMenu(true)), EditMenu(), ViewMenu(), TextMenu(), LayerMenu(),
                    PreviewMenu(), ScriptMenu(), FarrowMenu(), WindowMenu(), HelpMenu()});
    // Commands offered to the customise lists and the package pane that no
    // other menu holds.
    KwAddMenu(130, {Pop(u"一括入力", {{u"選択テロップをＤＢに登録", 37889, {}}, {u"全テロップをDBに登録", 37890, {}},
                                      {u"次のテロップを表示", 37905, {}}, {u"前のテロップを表示", 37906, {}},
                                      {u"上書き保存", 37921, {}}, {u"追加保存", 37922, {}}}),
                    Pop(u"編集", {{u"文字列編集", 35649, {}}, {u"文字列追加", 35650, {}},
                                  {u"次のオブジェクトへ", 33315, {}}, {u"前のオブジェクトへ", 33316, {}},
                                  {u"前の頂点へ", 33317, {}}, {u"次の頂点へ", 33318, {}}, {u"キャンセル", 33280, {}},
                                  {u"作業中のテロップをプレイリストに追加保存", 32778, {}},
                                  {u"作業中のテロップをプレイリストに挿入保存", 32779, {}}})});
    KwAddMenu(131, CanvasMenu());
    // Join appends WYL to a fresh result of Foreground(), so the pop-up in the 表示 menu stays as it
    // was.
    KwAddMenu(144, {Pop(u"前景", Join({Foreground(), {{u"WYL", 33897, {}}}}))});
    KwAddMenu(145, {Pop(u"背景", Background())});
    KwAddMenu(146, {Pop(u"全面配置", AlignLayer())});
    KwAddMenu(147, {Pop(u"オブジェクト配置", AlignObjects(33569))});
    KwAddMenu(148, {Pop(u"均等配置", Distribute())});
    KwAddMenu(174, {Pop(u"キーオブジェクト配置", AlignObjects(33761))});
    // The entries are not in numeric order: the image entry, second on screen, has the lowest
    // number, 41110.
    KwAddMenu(175, {Pop(u"変更対象追加", {{u"文字列追加", 41111, {}}, {u"画像ファイル追加", 41110, {}},
                                          {u"表示ON/OFF追加", 41112, {}}})});
    // The layer step grid's cell and take menus; the step control fills the
    // insert list with the caption's layers in place of its separator.
    KwAddMenu(154, {Pop(u"STEP_POPUP", {Pop(u"挿入", {Sep()}), {u"削除", 37909, {}}}),
                    Pop(u"STEP_TYPE", {{u"なし", 37889, {}}, {u"手動実行", 37905, {}},
                                       {u"自動実行-前のステップからの指定時間", 37906, {}},
                                       {u"自動実行-先頭ステップのテイクからの指定時間", 37907, {}},
                                       {u"自動実行-前ステップのテイクからの指定時間", 37908, {}}})});
    // The first four numbers match the layer kinds in LayerMenu; the fifth, カット分割, comes out as
    // 34165, while 34243 there opens the settings for it.
    KwAddMenu(155, {Pop(u"2Dレイヤー種類", Run(34161, {u"静止画", u"長尺縦ロール", u"長尺横ロール", u"デジタルズーム",
                                                       u"カット分割"}))});
    // Each family starts sixteen numbers after the one before: edges at 36625, shadows at 36641,
    // the board at 36657. A new edge or shadow can therefore follow its own run without moving the
    // others.
    KwAddMenu(156, {Pop(u"装飾", Join({Run(36625, {u"通常エッジ", u"ソフトエッジ", u"角エッジ", u"ソフトぼかし１エッジ",
                                                   u"ソフトぼかし２エッジ"}),
                                       Run(36641, {u"ドロップシャドウ", u"３Dシャドウ", u"ソフトシャドウ"}),
                                       {{u"ボード", 36657, {}}}}))});
    // The four filters take 36738 to 36741 in this order, so a new one goes at the end.
    KwAddMenu(157, {Pop(u"フィルタ", Run(36738, {u"ベベル", u"メタリック", u"ぼかし", u"ノイズ"}))});
    // The last four パレット entries store the palette as a default for text, image, shape and group,
    // on 36897 to 36900; menu 159 has no counterpart to them.
    KwAddMenu(158, {Pop(u"パレット", {{u"オブジェクトからパレットに取込", 36865, {}},
                                      {u"パレットからオブジェクトへ適用", 36866, {}}, Sep(),
                                      {u"パレットタイトルの変更...", 36881, {}}, {u"パレットのコピー", 36882, {}},
                                      {u"パレットの貼り付け", 36883, {}}, {u"パレットの削除", 36884, {}}, Sep(),
                                      {u"パレットをデフォルト文字列情報に設定", 36897, {}},
                                      {u"パレットをデフォルト画像情報に設定", 36898, {}},
                                      {u"パレットをデフォルト図形情報に設定", 36899, {}},
                                      {u"パレットをデフォルトグループ情報に設定", 36900, {}}}),
                    Pop(u"ページ", {{u"新規ページの新規...", 36913, {}}, {u"既存ページの追加...", 36929, {}}, Sep(),
                                    {u"選択ページを前へ", 36945, {}}, {u"選択ページを後ろへ", 36946, {}},
                                    {u"選択ページの削除", 36961, {}}, {u"選択ページ情報を編集...", 36962, {}}})});
    // Nearly the same texts as menu 158, but with commands of their own. No single offset links
    // the two: palette entries lie 256 higher (36882 and 37138 for the copy), page entries 224
    // higher (36945 and 37169 for moving a page forward).
    KwAddMenu(159, {Pop(u"パレット", {{u"オブジェクトからパレットに取込", 37121, {}},
                                      {u"パレットからオブジェクトへ適用", 37122, {}}, Sep(),
                                      {u"パレットタイトルの変更", 37137, {}}, {u"パレットのコピー", 37138, {}},
                                      {u"パレットの貼り付け", 37139, {}}, {u"パレットの削除", 37140, {}}}),
                    Pop(u"ページ", {{u"ページの追加", 37153, {}}, Sep(), {u"選択ページを前へ移動", 37169, {}},
                                    {u"選択ページを後ろへ移動", 37170, {}}, {u"選択ページの削除", 37185, {}},
                                    {u"選択ページ情報を編集...", 37186, {}}})});
}
