// The heap policy of a run: large blocks mapped on their own every time (also after earlier ones were
// freed, which by default moves glibc's threshold up and the next ones onto the heap), and free heap pages
// handed back on request.

#include "engine/platform/LargeBuffers.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// glibc's own allocator only: the sanitizers bring their own.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
size_t mappedBytes() { return mallinfo2().hblkhd; }

TEST(LargeBuffers, LargeBlocksStayMappedAfterEarlierOnesWereFreed) {
    lumi::useMappedLargeBuffers();
    constexpr size_t kBlock = 4u << 20;
    for (int round = 0; round < 3; ++round) {
        const size_t before = mappedBytes();
        void* block = std::malloc(kBlock);
        ASSERT_NE(block, nullptr);
        std::memset(block, 1, kBlock);
        EXPECT_GE(mappedBytes(), before + kBlock) << "round " << round;
        std::free(block);
        EXPECT_EQ(mappedBytes(), before) << "round " << round;
    }
}

// Resident pages of this process, in bytes.
size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * size_t(::sysconf(_SC_PAGESIZE));
}

TEST(LargeBuffers, FreeHeapPagesGoBackToTheSystem) {
    lumi::useMappedLargeBuffers();
    // 64 MB of small blocks below the mapping threshold, every other one freed: holes the heap cannot
    // shrink past, so their pages stay resident until handed back.
    constexpr int kBlocks = 4096;
    constexpr size_t kSize = 16 * 1024;
    std::vector<void*> blocks;
    for (int i = 0; i < kBlocks; ++i) {
        blocks.push_back(std::malloc(kSize));
        std::memset(blocks.back(), 1, kSize);
    }
    for (int i = 0; i < kBlocks; i += 2) std::free(blocks[i]);
    const size_t before = residentBytes();
    lumi::returnFreeHeapPages();
    EXPECT_LT(residentBytes() + 16u * 1024 * 1024, before);
    for (int i = 1; i < kBlocks; i += 2) std::memset(blocks[i], 2, kSize);  // the kept blocks are intact
    for (int i = 1; i < kBlocks; i += 2) std::free(blocks[i]);
}
#endif

}  // namespace
