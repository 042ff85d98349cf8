#pragma once
// The replacement operator new and delete of the benchmarks that count the heap. A program
// includes this from its one source file and defines the two hooks; the operators and the
// allocation helpers (also handed to Detour's allocator) call them for every block.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace counting_heap {

// Defined by the program. OnFreed runs before the block goes back to malloc.
void OnAllocated(void* p, std::size_t n);
void OnFreed(void* p);

inline void* Allocate(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (p) OnAllocated(p, n);
    return p;
}
// Line-aligned types (the animator) come through here.
inline void* AllocateAligned(std::size_t n, std::align_val_t align) {
    const auto a = static_cast<std::size_t>(align);
    void* p = std::aligned_alloc(a, (std::max<std::size_t>(n, 1) + a - 1) / a * a);
    if (p) OnAllocated(p, n);
    return p;
}
inline void Free(void* p) {
    if (!p) return;
    OnFreed(p);
    std::free(p);
}

}  // namespace counting_heap

// GCC cannot see that these pair with the operator new below.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    if (void* p = counting_heap::Allocate(n)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    counting_heap::Free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    counting_heap::Free(p);
}
void* operator new(std::size_t n, std::align_val_t a) {
    if (void* p = counting_heap::AllocateAligned(n, a)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p, std::align_val_t) noexcept {
    counting_heap::Free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    counting_heap::Free(p);
}
