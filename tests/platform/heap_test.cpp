#include "platform/heap.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>

// Blocks below the mapping threshold come from the heap itself; after they
// are freed, the heap keeps them instead of shrinking back.
TEST(Heap, FreedMemoryStaysWithTheProgram) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer owns the allocator: the C library's heap is not used";
#endif
    tovel::KeepFreedHeap();
    malloc_trim(0);
    const size_t before = mallinfo2().arena;
    std::vector<void*> blocks;
    for (int i = 0; i < 30; ++i) {
        void* p = std::malloc(100 * 1024);
        ASSERT_NE(p, nullptr);
        static_cast<char*>(p)[0] = 1;
        blocks.push_back(p);
    }
    const size_t grown = mallinfo2().arena;
    ASSERT_GE(grown, before + 2 * 1024 * 1024);
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
    EXPECT_GE(mallinfo2().arena, grown - 64 * 1024)
        << "the heap shrank after the blocks were freed";
}
#endif
