#pragma once

// Names of the skin description files and of the images with fixed names.
// Skin files and images live in the program folder's "skins/" folder, except
// the macro name menu's description and picture, which lie in the program
// folder itself.

namespace tx::controls::files {

inline constexpr char kSkinFolder[] = "skins/";

inline constexpr char kMain[] = "skins/skin_main.ini";
inline constexpr char kButton[] = "skins/skin_button.ini";
inline constexpr char kAdvance[] = "skins/skin_advance.ini";
inline constexpr char kColor[] = "skins/skin_color.ini";
inline constexpr char kMacro[] = "skins/skin_macro.ini";
inline constexpr char kSingleKey[] = "skins/skin_singlekey.ini";
inline constexpr char kMacroSel[] = "skins/skin_macrosel.ini";
inline constexpr char kShift[] = "skins/skin_shift.ini";
inline constexpr char kGunfire[] = "skins/skin_gunfire.ini";
inline constexpr char kXshoot[] = "skins/skin_Xshoot.ini";
inline constexpr char kMacroMenu[] = "macromenu.ini";
inline constexpr char kMacroMenuPicture[] = "macro_menu_n.jpg";

// Sections and keys of a skin description file.
inline constexpr char kScreen[] = "Screen";
inline constexpr char kFace[] = "Main";
inline constexpr char kOver[] = "Over";
inline constexpr char kDown[] = "Down";
inline constexpr char kDisabled[] = "Disabled";
inline constexpr char kMask[] = "Mask";
inline constexpr char kCaptions[] = "BUTTONPOS";

// Images with fixed names, relative to the skin folder.
inline constexpr char kLogo[] = "logo.png";
inline constexpr char kId[] = "ID.png";
inline constexpr char kArrow1[] = "arrow1.png";
inline constexpr char kArrow2[] = "arrow2.png";
inline constexpr char kArrow3[] = "arrow3.png";
inline constexpr char kHueStrip[] = "rgb_sel.png";
inline constexpr char kBar1[] = "bar1.png";
inline constexpr char kBar2[] = "bar2.png";

// Image menu pictures, relative to the skin folder.
inline constexpr char kMenu1Normal[] = "1menu_normal.png";
inline constexpr char kMenu1Over[] = "1menu_over.png";
inline constexpr char kMenu1Down[] = "1menu_down.png";
inline constexpr char kMenu2Normal[] = "2menu_normal.png";
inline constexpr char kMenu3Normal[] = "3menu_normal.png";
inline constexpr char kMenu4Normal[] = "4menu_normal.png";
inline constexpr char kSubMenuNormal[] = "menu_normal.png";
inline constexpr char kSubMenuOver[] = "menu_over.png";
inline constexpr char kSubMenuDown[] = "menu_down.png";
inline constexpr char kAssignNormal[] = "button_menu1_normal.png";
inline constexpr char kAssignOver[] = "button_menu1_over.png";
inline constexpr char kAssignDown[] = "button_menu1_down.png";

// The application icon, in the program folder.
inline constexpr char kAppIcon[] = "TX90R4.png";

}  // namespace tx::controls::files
