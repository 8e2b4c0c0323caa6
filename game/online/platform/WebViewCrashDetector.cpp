#include "game/online/platform/WebViewCrashDetector.h"

#include "engine/content/ClassRegistry.h"

ENGINE_REGISTER(WebViewCrashDetector);
