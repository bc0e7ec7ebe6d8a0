#pragma once
// The skin pictures of the programme library under the program folder's
// "Skin\Btn\": the engine's skin table and the build's picture drawer
// share these names. Pictures 19 to 34 are the line pictures
// "系統表示_" + line + "_01.png" and "_02.png".

inline constexpr const char16_t* s_skinFileNames[19] = {
    u"2.チェックボックス_01.png", u"2.チェックボックス_02.png",
    u"12.四角チェック2_01.png",   u"12.四角チェック2_02.png",
    u"アイコン20_19.開く_02.png", u"アイコン20_19.開く_01.png",
    u"40.ドロップダウン用_02.png", u"40.ドロップダウン用_01.png",
    u"26.カレンダー_02_BK.png",   u"26.カレンダー_01_BK.png",
    u"332_十字_左_02.png",        u"332_十字_左_01.png",
    u"336_十字_左2_02.png",       u"336_十字_左2_01.png",
    u"333_十字_右_02.png",        u"333_十字_右_01.png",
    u"337_十字_右2_02.png",       u"337_十字_右2_01.png",
    u"終了番組_01.png",
};

inline constexpr const char16_t* s_skinFolder = u"Skin\\Btn\\";
inline constexpr const char16_t* s_skinLinePrefix = u"系統表示_";
