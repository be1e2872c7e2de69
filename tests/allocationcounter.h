// Heap accounting for tests and benchmarks. A program that links
// allocationcounter.cpp counts every allocation it makes: its operator new is
// replaced, or under AddressSanitizer (which owns operator new) the
// sanitizer's allocation hook counts instead. Counts are process-wide and
// cheap to read, so a caller takes one before and one after the work it
// measures.
#pragma once

namespace VelkTest {

// Allocations made so far by the whole process.
long long AllocationCount();

// Bytes the process holds on the heap now (allocated and not yet freed).
long long LiveHeapBytes();

}  // namespace VelkTest
