#include "ui/keypad_window.hpp"

namespace kestrel::ui {

KeypadWindow::KeypadWindow() : Window("frm_keypad", "FT736 Receive Freq", Twips{0, 0, 3000, 4000}) {}

}  // namespace kestrel::ui
