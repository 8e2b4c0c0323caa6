#pragma once
// The component on a promotion popup's template: its outro tweens, the texts of its language
// and the close step. The template check (ValidateTemplate) runs on the loaded template before
// any copy of it is shown.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Tween.h"
#include "game/online/promo/PromoConfig.h"

class PopupInstance : public engine::Behaviour {
 public:
  void Fields(engine::FieldVisitor& v) override;

  // Stores the promotion and the close step, resets every tween of the copy (disabling the
  // outro ones) and starts the localisation from the promotion's bundle.
  void Init(const PromoData& lData, const std::string& lLanguage,
            std::function<void()> lCloseCallback);
  // Plays the outro tweens; with none (or no list) the close step runs at once.
  void PlayOutro();
  // Bound in the template to an outro tween's end: runs the close step, once.
  void OutroComplete();

  // The template carries this component, its outro passes CheckOutroAnimsValid, and it holds a
  // button (hidden ones too).
  static bool ValidateTemplate(const PopupInstance* lInstance);
  // No outro list at all passes; otherwise an outro tween must end by calling OutroComplete on
  // this very instance. An empty list fails.
  bool CheckOutroAnimsValid() const;

  const std::map<std::string, std::string>& Localisation() const { return m_Localisation; }

  // Scene data. Without m_HasOutroList the popup has no outro list at all.
  bool m_HasOutroList = true;
  std::vector<engine::Ref<engine::Tween>> m_OutroTweens;

 private:
  engine::Routine _Localise(std::string lBundle, std::string lLanguage);

  std::function<void()> m_CloseCallback;
  std::map<std::string, std::string> m_Localisation;
  PromoData m_Data;
  bool m_Closed = false;
};
