#pragma once

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "paving/event_recorder.h"
#include "paving/events.h"
#include "paving/waiting_recordings.h"

// Depth-first paving, lower half first, on one thread or many, with the
// events told in the same order either way.
//
// `step(item, observer, halves)` decides one box: it tells the observer
// the box's events and, when it bisects it, appends the two halves to
// `halves`, lower first. It must depend on nothing but its item, so that
// any thread may take any box.
//
// On many threads, each task paves a stack of boxes and records its
// events. When a thread is idle, a busy task hands it the bottom of its
// stack, the box that comes last in depth-first order: the task's output
// is then its own events followed by those of the tasks it handed work to,
// the latest handed first. The calling thread walks that tree in order and
// replays each recording as its blocks are published, so what the
// observer hears, box for box, is what one thread would have told it.
//
// Recordings waiting for their turn hold at most about `buffer_limit`
// bytes of memory: beyond it, they wait in a temporary file, read back as
// their turn comes. Only when that file cannot be written (or `spill` is
// off) does a task that is not the one being replayed hand all its
// remaining boxes back as new tasks and stop, idle threads taking only
// the task being waited for.
namespace depth_first {

inline constexpr std::size_t block_events = 4096;
inline constexpr std::size_t default_buffer_limit = std::size_t{64} << 20;

template <class Item, class Step>
void PaveOnOneThread(Item root, Step& step, PavingObserver& observer) {
    std::vector<Item> stack, halves;
    stack.push_back(std::move(root));
    while (!stack.empty()) {
        Item item = std::move(stack.back());
        stack.pop_back();
        halves.clear();
        step(item, observer, halves);
        for (auto it = halves.rbegin(); it != halves.rend(); ++it) stack.push_back(std::move(*it));
    }
}

template <class Item, class Step>
class Pool {
public:
    Pool(Step& step, int threads, std::size_t buffer_limit, bool spill)
        : step_(step), waiting_(buffer_limit, spill) {
        workers_.reserve(static_cast<std::size_t>(threads));
        for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
    }

    ~Pool() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        work_.notify_all();
        for (std::thread& w : workers_) w.join();
    }

    void Pave(Item root, PavingObserver& observer) {
        auto first = std::make_unique<Chunk>();
        first->stack.push_back(std::move(root));
        {
            std::lock_guard lock(mutex_);
            pending_.push_back(first.get());
        }
        work_.notify_one();
        std::vector<std::unique_ptr<Chunk>> order;
        order.push_back(std::move(first));
        while (!order.empty()) {
            std::unique_ptr<Chunk> chunk = std::move(order.back());
            order.pop_back();
            Replay(*chunk, observer);
            // Handed out first, told last.
            for (std::unique_ptr<Chunk>& c : chunk->handed) order.push_back(std::move(c));
        }
    }

private:
    enum class State { pending, running, done };
    using Block = WaitingRecordings::Block;
    struct Chunk {
        State state = State::pending;
        std::vector<Item> stack;                      // what the task starts from
        std::vector<Block> blocks;                    // published, not yet replayed
        std::size_t next_block = 0;                   // the first not yet replayed
        std::vector<std::unique_ptr<Chunk>> handed;   // in the order handed out
    };

    void Replay(Chunk& chunk, PavingObserver& observer) {
        std::unique_lock lock(mutex_);
        head_ = &chunk;
        work_.notify_all();
        for (;;) {
            published_.wait(lock, [&] { return chunk.next_block < chunk.blocks.size() || chunk.state == State::done; });
            if (chunk.next_block == chunk.blocks.size()) break;
            Block block = std::move(chunk.blocks[chunk.next_block++]);
            waiting_.Taken(block);
            lock.unlock();
            work_.notify_all();
            // Read back it must be: the events cannot be told without it.
            if (!waiting_.Restore(block, spilled_))
                throw std::runtime_error("the events kept in a temporary file could not be read back");
            block.recorder.ReplayTo(observer);
            lock.lock();
        }
        chunk.blocks.clear();
        head_ = nullptr;  // the chunk is freed next; its address may come back
    }

    void Work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            work_.wait(lock, [&] { return finished_ || Takeable() != pending_.end(); });
            --idle_;
            if (finished_) return;
            auto at = Takeable();
            Chunk* chunk = *at;
            pending_.erase(at);
            chunk->state = State::running;
            lock.unlock();
            Run(*chunk);
            lock.lock();
            chunk->state = State::done;
            published_.notify_all();
        }
    }

    // The latest task handed out, or only the one being replayed when the
    // recordings waiting are already too large. Under the lock.
    typename std::vector<Chunk*>::iterator Takeable() {
        if (!waiting_.Throttled()) return pending_.empty() ? pending_.end() : pending_.end() - 1;
        return std::find(pending_.begin(), pending_.end(), head_);
    }

    void Publish(Chunk& chunk, EventRecorder& recorder) {
        if (recorder.Events() == 0) return;
        {
            std::unique_lock lock(mutex_);
            if (waiting_.Spills(recorder.Bytes())) {
                // Packed without the lock: the other threads go on meanwhile.
                lock.unlock();
                const std::string packed = recorder.Packed();
                lock.lock();
                chunk.blocks.push_back(waiting_.Spill(packed));
            } else {
                chunk.blocks.push_back(waiting_.Hold(std::move(recorder)));
            }
        }
        recorder = EventRecorder();
        published_.notify_all();
    }

    // Hands the bottom of the stack, the box paved last, to a new task.
    void HandOut(Chunk& chunk, std::vector<Item>& stack) {
        auto task = std::make_unique<Chunk>();
        task->stack.push_back(std::move(stack.front()));
        stack.erase(stack.begin());
        {
            std::lock_guard lock(mutex_);
            pending_.push_back(task.get());
            chunk.handed.push_back(std::move(task));
        }
        work_.notify_one();
    }

    bool Hungry() {
        std::lock_guard lock(mutex_);
        return idle_ > 0 && pending_.empty();
    }

    bool OverLimit(const Chunk& chunk) {
        std::lock_guard lock(mutex_);
        return waiting_.Throttled() && head_ != &chunk;
    }

    void Run(Chunk& chunk) {
        std::vector<Item> stack = std::move(chunk.stack), halves;
        EventRecorder recorder;
        std::size_t steps = 0;
        while (!stack.empty()) {
            if (recorder.Events() >= block_events) {
                Publish(chunk, recorder);
                if (OverLimit(chunk)) {
                    while (!stack.empty()) HandOut(chunk, stack);
                    break;
                }
            }
            if (stack.size() >= 2 && (++steps & 7) == 0 && Hungry()) HandOut(chunk, stack);
            Item item = std::move(stack.back());
            stack.pop_back();
            halves.clear();
            step_(item, recorder, halves);
            for (auto it = halves.rbegin(); it != halves.rend(); ++it) stack.push_back(std::move(*it));
        }
        Publish(chunk, recorder);
    }

    Step& step_;
    std::mutex mutex_;
    std::condition_variable work_, published_;
    std::vector<Chunk*> pending_;
    Chunk* head_ = nullptr;
    WaitingRecordings waiting_;
    std::string spilled_;       // the replaying thread's, read back
    int idle_ = 0;
    bool finished_ = false;
    std::vector<std::thread> workers_;
};

// Paves from `root` on `threads` threads (1 or fewer: this one).
template <class Item, class Step>
void Pave(Item root, Step&& step, PavingObserver& observer, int threads,
          std::size_t buffer_limit = default_buffer_limit, bool spill = true) {
    if (threads <= 1) {
        PaveOnOneThread(std::move(root), step, observer);
        return;
    }
    Pool<Item, std::remove_reference_t<Step>> pool(step, threads, buffer_limit, spill);
    pool.Pave(std::move(root), observer);
}

// A paving shared among `parts` runs (machines, jobs), each paving one part
// of it, so that the parts together tell exactly the events of the whole.
//
// Every part expands the same top of the tree, down to a depth set by the
// number of parts; the boxes reached there, numbered in depth-first order,
// are the slots. Segment s is the events of the top that come before slot s
// followed by slot s's own paving; the last segment is the top's events
// after the last slot. Part i owns the segments s with s % parts == i, so
// that the heavy slots, which lie together, are dealt out among the parts.
// Telling every part's segments in the order of their numbers tells the
// events of the whole paving.
struct Split {
    int parts = 1;
    int part = 0;                          // 0 to parts - 1
    std::function<void(int)> begins;       // told as each segment the part owns begins
    int segments = 0;                      // set by the paving: how many there are in all
};

// Boxes at this depth become slots: about 16 a part.
inline int SplitDepth(int parts) {
    int depth = 1;
    while ((1 << (depth - 1)) < parts && depth < 30) ++depth;
    return depth + 4;
}

// Paves the part `split.part` of the paving from `root`: the items carry
// their depth as a member `depth`, 1 for the root.
template <class Item, class Step>
void PavePart(Item root, Step&& step, PavingObserver& observer, int threads, Split& split) {
    const int slot_depth = SplitDepth(split.parts);
    PavingObserver nobody;
    int segment = 0, announced = -1;
    auto owns = [&](int s) { return s % split.parts == split.part; };
    auto enter = [&](int s) {
        if (owns(s) && announced != s) {
            announced = s;
            if (split.begins) split.begins(s);
        }
    };
    std::vector<Item> stack, halves;
    stack.push_back(std::move(root));
    while (!stack.empty()) {
        Item item = std::move(stack.back());
        stack.pop_back();
        enter(segment);
        if (item.depth >= slot_depth) {
            if (owns(segment)) Pave(std::move(item), step, observer, threads);
            ++segment;
            continue;
        }
        halves.clear();
        step(item, owns(segment) ? observer : nobody, halves);
        for (auto it = halves.rbegin(); it != halves.rend(); ++it) stack.push_back(std::move(*it));
    }
    enter(segment);
    split.segments = segment + 1;
}

}  // namespace depth_first
