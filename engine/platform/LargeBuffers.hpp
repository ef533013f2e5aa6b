#pragma once
// Decoded pictures, sound and upload buffers are megabytes each and come and go with every scene. By
// default glibc raises its mmap threshold each time such a block is freed, after which the next ones come
// from the heap, where a scene's pictures leave holes the next scene's do not fit: the process grows with
// every change. useMappedLargeBuffers() fixes the threshold, so every block of 256 KB or more is mapped
// on its own and goes back to the system when freed. Call it once, first thing; elsewhere it does nothing.

namespace lumi {

void useMappedLargeBuffers();

// Gives the pages of free heap blocks back to the system (glibc's malloc_trim); elsewhere it does nothing.
void returnFreeHeapPages();

}  // namespace lumi
