/*
 * Writes both kinds of warning to the engine log; the editor-only one is dropped silently when no
 * engine is current.
 */
#include "game/online/wire/DuskNetEditorWarning.h"

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"

void DuskNetEditorWarning(std::string_view text) {
  engine::Engine* engine = engine::Engine::TryCurrent();
  if (engine && engine->Service<engine::Application>().IsEditor()) engine::Log::Warning(text);
}

void DuskNetWarning(std::string_view text) {
  engine::Log::Warning(text);
}
