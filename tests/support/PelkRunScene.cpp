// Linked into the test build of pelk only: every engine knows the scene "run", the game scene
// with the run fixture, so that `pelk --scene run` plays a run from its first frame.

#include "engine/core/Engine.h"
#include "tests/support/RunFixture.h"

namespace {

const bool kRunScene = [] {
  engine::Engine::AddResetHook([] {
    if (engine::Engine* e = engine::Engine::TryCurrent()) RunFixture::AddRunScene(*e);
  });
  return true;
}();

}  // namespace
