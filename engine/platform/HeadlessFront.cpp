#include "engine/platform/HeadlessFront.h"

#include "engine/platform/Application.h"

namespace engine {

HeadlessFront::HeadlessFront(Engine& engine, bool printLog) : engine_(engine) {
  if (printLog) subscription_ = engine_.Logs().Subscribe(PrintLogLine);
}

HeadlessFront::~HeadlessFront() {
  if (subscription_) engine_.Logs().Unsubscribe(subscription_);
}

void HeadlessFront::Run(int64_t frames, bool quitAfter) {
  const Application& app = engine_.Service<Application>();
  for (int64_t i = 0; i < frames && !app.QuitRequested(); ++i) engine_.Step();
  if (quitAfter || app.QuitRequested()) engine_.ApplicationQuit();
}

}  // namespace engine
