#pragma once
// How the process's heap gives freed memory back to the system.
namespace platform {

// Called first thing in main. Keeps freed blocks of up to 32 MB in the heap and trims its top
// only past 64 MB free. The PDF writer takes two 16 MB buffers and its compressor's state for
// every page and frees them after it: under the allocator's default they go back to the system
// each page and their pages are faulted in again on the next.
void KeepFreedMemory();

}  // namespace platform
