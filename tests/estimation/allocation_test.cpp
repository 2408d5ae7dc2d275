// A contraction makes no heap allocation: its boxes keep their two
// components inline. A program of its own, since it replaces the global
// allocation functions to count calls.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "run/frame_run.h"
#include "paving/counts.h"
#include "platform/custom_form.h"
#include "platform/null_canvas.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(Allocation, AWholePavingAllocatesNothing) {
    NullCanvas canvas;
    CanvasForm form(canvas, 696, 480);
    repere frame(&form, -2, 2, -2, 2);
    P[1] = interval(-1000, 1000);
    P[2] = interval(-1000, 1000);
    CountKeeper counter;
    PavingRequest request;
    request.epsilon = Epsilon;
    const long before = allocations.load();
    ::Run(frame, P, 0, request, PressDrawing{}, PavingRun{&counter});
    const long after = allocations.load();
    EXPECT_GT(counter.counts.passes, 0);
    EXPECT_EQ(after - before, 0) << "over " << counter.counts.passes << " passes";
}

}  // namespace
