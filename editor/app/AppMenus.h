#pragma once
// The editor's menus in the program's menu table, by resource number:
//   128 the main frame's menu bar while no caption window is active;
//   129 the caption windows' menu bar (the document template's menu);
//   130 commands that stand in no other menu (customise lists, the package
//       pane's "一括入力", the temporary style-palette commands);
//   131 the canvas context menu "編集" and the type sub-menus it borrows
//       from by position (1 新規, 2 ３Ｄ, 3 文字列, 4 文字, 5 静止画,
//       6 複数選択);
//   144 前景, 145 背景, 146 全面配置, 147 オブジェクト配置, 148 均等配置,
//       174 キーオブジェクト配置 — the pop-ups of the tool bars' menu buttons;
//   175 変更対象追加, the add-target pop-up of the autotext settings;
//   154 the layer step grid's STEP_POPUP (挿入, 削除) and STEP_TYPE;
//   155 2Dレイヤー種類; 156 decoration kinds; 157 the add menu of the
//       filter list; 158 the style palette pane's bar (パレット, ページ);
//   159 the object palette pane's bar (パレット, ページ).
// Every one has its entries in first-level pop-ups, as menu resources do;
// a frame loads one with LoadFrame or CMenu::LoadMenu.

// Registers every menu above; the program calls it once before its frame.
void RegisterAppMenus();
