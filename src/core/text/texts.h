#pragma once

#include <string>

namespace orv {

// Language of the user interface. Texts are looked up as language * 1000 + n, so a further language
// would live at 1000 + n, 2000 + n and so on; only language 0 (Czech) exists.
inline constexpr unsigned char InterfaceLanguage = 0;

// The numbered user-visible text n in code page 1250, at most 1023 bytes; an unknown number gives "".
std::string text(int n);

}  // namespace orv
