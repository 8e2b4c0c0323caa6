#pragma once
// The language choice: one handler per language. A choice loads that
// language's texts, refreshes every localised label under the UI root (those
// on hidden panels too) and keeps the code in the device-level store for the
// next start. No cue plays and the menu stays open.

#include <string>

#include "game/ui/FadeableMenu.h"

class LanguageMenu : public FadeableMenu<LanguageMenu> {
 public:
  void ChangeLanguage_en() { ChangeLanguage("en"); }
  void ChangeLanguage_da() { ChangeLanguage("da"); }
  void ChangeLanguage_de() { ChangeLanguage("de"); }
  void ChangeLanguage_es() { ChangeLanguage("es"); }
  void ChangeLanguage_fi() { ChangeLanguage("fi"); }
  void ChangeLanguage_fr() { ChangeLanguage("fr"); }
  void ChangeLanguage_nb() { ChangeLanguage("nb"); }
  void ChangeLanguage_pt() { ChangeLanguage("pt"); }
  void ChangeLanguage_ru() { ChangeLanguage("ru"); }
  void ChangeLanguage_sv() { ChangeLanguage("sv"); }
  void ChangeLanguage_tr() { ChangeLanguage("tr"); }
  void ChangeLanguage_th() { ChangeLanguage("th"); }
  void ChangeLanguage_it() { ChangeLanguage("it"); }
  void ChangeLanguage_br() { ChangeLanguage("pt_br"); }
  void ChangeLanguage_vi() { ChangeLanguage("vi"); }

  void Fields(engine::FieldVisitor& /*v*/) override {}

 private:
  void ChangeLanguage(const std::string& lLang);
};
