#include "program/maintenance.hpp"

#include "app/messages.hpp"

namespace kestrel::program {

namespace {

void mark_diagnostics_shown(app::Kestrel& k, bool shown) {
  k.frm_main.menu_maint_show.set_checked(shown);
  k.frm_main.menu_maint_hide.set_checked(!shown);
}

// The documented words, then where the documentation really is on this
// system, with a button that opens the README when there is one.
void show_documentation(app::Kestrel& k) {
  std::string text =
      "The documentation for this program is contained in the file FT736.DOC. "
      "(MS/WORD source format)\n\nOn this system: the manual page (man kestrel)";
  const std::string readme = k.svc.env.readme_file();
  if (readme.empty()) return app::message_box(k, text + ".");
  text += " and the README, " + readme + ".";
  k.svc.prompts.message_box_opening(text, app::program_title, readme);
}

}  // namespace

void diagnostics_show(app::Kestrel& k) {
  mark_diagnostics_shown(k, true);
  k.frm_diagnostic.show();
  k.frm_errors.show();
}

void diagnostics_hide(app::Kestrel& k) {
  mark_diagnostics_shown(k, false);
  k.frm_diagnostic.hide();
  k.frm_errors.hide();
}

void wire_maintenance(app::Kestrel& k) {
  // The status line opens the error window's full list, Maint menu or not: a
  // click on the button or on the notice itself.
  k.frm_main.cmd_all_messages.on_click = [&k] { k.frm_errors.bring_forward(); };
  k.frm_main.lbl_notice.on_click = [&k] { k.frm_errors.bring_forward(); };
  k.frm_main.menu_maint_show.on_click = [&k] { diagnostics_show(k); };
  k.frm_main.menu_maint_hide.on_click = [&k] { diagnostics_hide(k); };
  // The diagnostic window carries the DDE links and server items: closing it
  // only hides it, so it stays loaded for the whole run.
  k.frm_diagnostic.on_close = [&k] {
    mark_diagnostics_shown(k, false);
    k.frm_diagnostic.hide();
  };
}

void wire_help_menu(app::Kestrel& k) {
  auto& m = k.frm_main;
  m.menu_help_about.on_click = [&k] { k.frm_intro.show(); };
  m.menu_help_docs.on_click = [&k] { show_documentation(k); };
  m.menu_help_author.on_click = [&k] {
    app::message_box(k,
                     "KESTREL is written and looked after by the KESTREL developers, callsign "
                     "QQ0ZZZ. Written questions and comments are welcome by electronic mail, or by "
                     "post to the callbook address of QQ0ZZZ.");
  };
}

}  // namespace kestrel::program
