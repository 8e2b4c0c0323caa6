#pragma once
// Heap allocations made by the program so far. Every benchmark program links
// the counting replacement of the global allocator (CountingAllocator.cpp).

namespace bench {

long Allocations();

}  // namespace bench
