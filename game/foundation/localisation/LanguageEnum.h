#pragma once
// The shipped languages. A value's name is its language code and names its
// text table; en is the default and the fallback.

#include "engine/content/Enum.h"

enum class LanguageEnum : int {
  da = 0,
  de = 1,
  en = 2,
  es = 3,
  fi = 4,
  fr = 5,
  it = 6,
  nb = 7,
  pt = 8,
  pt_br = 9,
  ru = 10,
  sv = 11,
  th = 12,
  tr = 13,
  vi = 14,
  Gibberish = 15,
};

ENGINE_ENUM_NAMES(LanguageEnum, {LanguageEnum::da, "da"}, {LanguageEnum::de, "de"},
                  {LanguageEnum::en, "en"}, {LanguageEnum::es, "es"}, {LanguageEnum::fi, "fi"},
                  {LanguageEnum::fr, "fr"}, {LanguageEnum::it, "it"}, {LanguageEnum::nb, "nb"},
                  {LanguageEnum::pt, "pt"}, {LanguageEnum::pt_br, "pt_br"},
                  {LanguageEnum::ru, "ru"}, {LanguageEnum::sv, "sv"}, {LanguageEnum::th, "th"},
                  {LanguageEnum::tr, "tr"}, {LanguageEnum::vi, "vi"},
                  {LanguageEnum::Gibberish, "Gibberish"});
