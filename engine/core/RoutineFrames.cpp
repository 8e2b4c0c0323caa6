// Frames of ended routines, kept for the next routine of the same size class: a
// routine started every time the music changes or an enemy retires allocates
// only until as many as run at once have ended. Routines are made and ended on
// the main thread only, as everything of the engine is. Kept frames are never
// handed back to the heap. Under AddressSanitizer all of a kept frame but its
// link is poisoned, so a use after the end is still reported (the link stays
// readable for the leak check, which follows it).

#include <cstddef>
#include <new>

#include "engine/core/Routine.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define PELK_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define PELK_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define PELK_POISON(p, n) ((void)(p), (void)(n))
#define PELK_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {
namespace {

constexpr std::size_t kGrain = 64;    // size classes are multiples of this
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are kept; larger ones are not

struct FreeFrame {
  FreeFrame* next;
};

FreeFrame* g_free[kClasses];

// The class of a frame of `size` bytes, or kClasses when it is not kept.
std::size_t ClassOf(std::size_t size) {
  return size == 0 ? 0 : (size - 1) / kGrain;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (c >= kClasses) return ::operator new(size);
  if (FreeFrame* f = g_free[c]) {
    PELK_UNPOISON(f + 1, (c + 1) * kGrain - sizeof(FreeFrame));
    g_free[c] = f->next;
    return f;
  }
  return ::operator new((c + 1) * kGrain);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  if (!frame) return;
  const std::size_t c = ClassOf(size);
  if (c >= kClasses) {
    ::operator delete(frame);
    return;
  }
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = g_free[c];
  g_free[c] = f;
  PELK_POISON(f + 1, (c + 1) * kGrain - sizeof(FreeFrame));
}

}  // namespace engine
