#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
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

#include "paving/budget.h"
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
// Recordings waiting for their turn hold at most about `Buffers::memory`
// bytes of memory: beyond it, they wait in a temporary file, read back as
// their turn comes. Only when that file cannot be written (or `spill` is
// off), or holds `Buffers::file` bytes waiting, does a task that is not the
// one being replayed hand all its remaining boxes back as new tasks and
// stop, idle threads taking only the task being waited for.
//
// With a budget, what is recorded ahead of the telling is never told once
// the budget is interrupted, or its time and overtime are up, so that the
// paving ends at once however far the threads ran ahead. Its time up, the
// threads stop examining boxes and the telling goes on through the
// overtime; then the paving ends as one thread's would have at the block
// being told: every box still waiting there is told to `step` with the
// budget spent, which accepts it unexamined, so that what is accepted
// still holds every solution. Interrupted, nothing more is told: the
// paving is unfinished, for a caller that throws what it heard away.
namespace depth_first {

inline constexpr std::size_t block_events = 4096;
inline constexpr std::size_t default_buffer_limit = std::size_t{64} << 20;

// Where the recordings waiting may go, and how much of it.
struct Buffers {
    std::size_t memory = default_buffer_limit;
    bool spill = true;  // off: never a file
    std::size_t file = default_file_limit;
};

// Paves the items of `stack` depth-first, the last first, each step's
// halves in their order.
template <class Item, class Step>
void PaveStack(std::vector<Item>& stack, Step& step, PavingObserver& observer) {
    std::vector<Item> halves;
    while (!stack.empty()) {
        Item item = std::move(stack.back());
        stack.pop_back();
        halves.clear();
        step(item, observer, halves);
        for (auto it = halves.rbegin(); it != halves.rend(); ++it) stack.push_back(std::move(*it));
    }
}

template <class Item, class Step>
void PaveOnOneThread(Item root, Step& step, PavingObserver& observer) {
    std::vector<Item> stack;
    stack.push_back(std::move(root));
    PaveStack(stack, step, observer);
}

template <class Item, class Step>
class Pool {
public:
    // `budget`: what the steps spend, or null.
    Pool(Step& step, int threads, const Buffers& buffers, SharedBudget* budget)
        : step_(step), budget_(budget), timed_(budget != nullptr && budget->Timed()),
          waiting_(buffers.memory, buffers.spill, buffers.file) {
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
        std::unique_ptr<Chunk> chunk;
        // However the telling ends, no thread works on a task once it is
        // freed.
        struct Settled {
            Pool& pool;
            ~Settled() { pool.Settle(); }
        } settled{*this};
        while (!order.empty()) {
            chunk = std::move(order.back());
            order.pop_back();
            Told told;
            if (!Replay(*chunk, observer, told)) {
                Settle();
                if (told.why == StopReason::timeout) AcceptWaiting(order, *chunk, told, observer);
                return;
            }
            // Handed out first, told last.
            for (std::unique_ptr<Chunk>& c : chunk->handed) order.push_back(std::move(c));
        }
    }

private:
    enum class State { pending, running, done };
    using Block = WaitingRecordings::Block;
    // A block as its task published it; with a budget of time, the task's
    // stack then and how many tasks it had handed out, which is where its
    // paving stands once the block is told.
    struct Published {
        Block block;
        std::vector<Item> stack;
        std::size_t handed = 0;
    };
    struct Chunk {
        State state = State::pending;
        std::vector<Item> stack;                      // what the task starts from
        std::vector<Published> blocks;                // published, not yet replayed
        std::size_t next_block = 0;                   // the first not yet replayed
        std::vector<std::unique_ptr<Chunk>> handed;   // in the order handed out
        const Chunk* parent = nullptr;                // the task that handed it out
    };
    // Where the telling of a chunk stands: the boxes of its own still
    // waiting, and how many of the tasks it handed out come before them.
    struct Told {
        std::vector<Item> stack;
        std::size_t handed = 0;
        StopReason why = StopReason::none;  // why it ended early
    };

    // How often the telling looks at the budget while it waits for a block.
    static constexpr std::chrono::milliseconds poll{20};

    // Why the telling ends early: the budget is interrupted, or its time
    // and overtime are up, whether or not its boxes were spent before.
    StopReason Stopped() {
        if (budget_ == nullptr) return StopReason::none;
        // Asked without spending the budget: a paving done in time is not
        // stopped by its telling.
        if (budget_->Interrupted()) {
            budget_->OutOfTime();
            return StopReason::interrupted;
        }
        if (!budget_->OvertimeUp()) return StopReason::none;
        budget_->TimeUp();
        return StopReason::timeout;
    }

    // Tells the chunk's blocks as they are published; false when the
    // telling ends early, `told` then saying where it stands.
    bool Replay(Chunk& chunk, PavingObserver& observer, Told& told) {
        if (timed_) told = {chunk.stack, 0, StopReason::none};
        std::unique_lock lock(mutex_);
        head_ = &chunk;
        work_.notify_all();
        const auto ready = [&] { return chunk.next_block < chunk.blocks.size() || chunk.state == State::done; };
        const auto stopped = [&] {
            lock.unlock();
            told.why = Stopped();
            lock.lock();
            return told.why != StopReason::none;
        };
        for (;;) {
            if (budget_ == nullptr) {
                published_.wait(lock, ready);
            } else {
                while (!published_.wait_for(lock, poll, ready))
                    if (stopped()) return false;
                if (stopped()) return false;
            }
            if (chunk.next_block == chunk.blocks.size()) break;
            Published published = std::move(chunk.blocks[chunk.next_block++]);
            waiting_.Taken(published.block);
            lock.unlock();
            work_.notify_all();
            caught_up_.notify_all();
            if (timed_) told = {std::move(published.stack), published.handed, StopReason::none};
            // Read back it must be: the events cannot be told without it.
            if (!waiting_.Restore(published.block, spilled_))
                throw std::runtime_error("the events kept in a temporary file could not be read back");
            published.block.recorder.ReplayTo(observer);
            lock.lock();
        }
        chunk.blocks.clear();
        head_ = nullptr;  // the chunk is freed next; its address may come back
        return true;
    }

    // The telling ended early: no task is taken any more, and once this
    // returns none runs.
    void Settle() {
        std::unique_lock lock(mutex_);
        settled_.store(true, std::memory_order_relaxed);
        pending_.clear();
        head_ = nullptr;
        work_.notify_all();
        caught_up_.notify_all();
        published_.wait(lock, [&] { return running_ == 0; });
    }

    // The time up at `told` in `chunk`: the boxes one thread would still
    // hold there, told in its order with the budget spent. Below the
    // chunk's own, the tasks it had handed out by then, then those still
    // to be told, each from where it started.
    void AcceptWaiting(const std::vector<std::unique_ptr<Chunk>>& order, const Chunk& chunk, Told& told,
                       PavingObserver& observer) {
        std::vector<Item> stack;
        for (const std::unique_ptr<Chunk>& c : order) stack.insert(stack.end(), c->stack.begin(), c->stack.end());
        for (std::size_t i = 0; i < told.handed; ++i)
            stack.insert(stack.end(), chunk.handed[i]->stack.begin(), chunk.handed[i]->stack.end());
        for (Item& item : told.stack) stack.push_back(std::move(item));
        PaveStack(stack, step_, observer);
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
            ++running_;
            lock.unlock();
            Run(*chunk);
            lock.lock();
            chunk->state = State::done;
            --running_;
            published_.notify_all();
        }
    }

    // Told right after the chunk being told: its own tasks, handed out
    // since it began. Under the lock.
    bool Near(const Chunk& chunk) const { return &chunk == head_ || (head_ != nullptr && chunk.parent == head_); }

    // The latest task handed out; over the limit, the latest that is near
    // the telling; over twice the limit, only the one being told. Under
    // the lock.
    typename std::vector<Chunk*>::iterator Takeable() {
        if (settled_.load(std::memory_order_relaxed)) return pending_.end();
        if (!waiting_.Throttled()) return pending_.empty() ? pending_.end() : pending_.end() - 1;
        if (waiting_.Full()) return std::find(pending_.begin(), pending_.end(), head_);
        for (auto it = pending_.end(); it != pending_.begin();)
            if (Near(**--it)) return it;
        return pending_.end();
    }

    void Publish(Chunk& chunk, EventRecorder& recorder, const std::vector<Item>& stack) {
        if (recorder.Events() == 0) return;
        Published published;
        if (timed_) published.stack = stack;
        {
            std::unique_lock lock(mutex_);
            published.handed = chunk.handed.size();
            if (waiting_.Spills(recorder.Bytes())) {
                // Packed without the lock: the other threads go on meanwhile.
                lock.unlock();
                const std::string packed = recorder.Packed();
                lock.lock();
                published.block = waiting_.Spill(packed);
            } else {
                published.block = waiting_.Hold(std::move(recorder));
            }
            chunk.blocks.push_back(std::move(published));
        }
        recorder = EventRecorder();
        published_.notify_all();
    }

    // Hands the bottom of the stack, the box paved last, to a new task.
    void HandOut(Chunk& chunk, std::vector<Item>& stack) {
        auto task = std::make_unique<Chunk>();
        task->parent = &chunk;
        task->stack.push_back(std::move(stack.front()));
        stack.erase(stack.begin());
        {
            std::lock_guard lock(mutex_);
            if (!settled_.load(std::memory_order_relaxed)) pending_.push_back(task.get());
            chunk.handed.push_back(std::move(task));
        }
        work_.notify_one();
    }

    // Threads wait with nothing they may take. Over the limit, only the
    // task being told feeds them.
    bool Hungry(const Chunk& chunk) {
        std::lock_guard lock(mutex_);
        return idle_ > 0 && Takeable() == pending_.end() && (!waiting_.Throttled() || &chunk == head_);
    }

    // Over the limit, a task that is not near the telling (over twice the
    // limit, not the one being told) should hand its boxes back and stop;
    // over twice the limit, the one being told waits here until the
    // telling has caught up with it.
    bool OverLimit(const Chunk& chunk) {
        std::unique_lock lock(mutex_);
        if (!waiting_.Throttled()) return false;
        if (head_ != &chunk) return waiting_.Full() || !Near(chunk);
        caught_up_.wait(lock, [&] {
            return settled_.load(std::memory_order_relaxed) || !waiting_.Full() ||
                   chunk.blocks.size() - chunk.next_block <= 1;
        });
        return false;
    }

    void Run(Chunk& chunk) {
        // Copied: where the task started is where it stands before its
        // first block is told.
        std::vector<Item> stack = chunk.stack, halves;
        EventRecorder recorder;
        std::size_t steps = 0;
        while (!stack.empty()) {
            // Nothing more of it will be told.
            if (settled_.load(std::memory_order_relaxed)) return;
            if (recorder.Events() >= block_events) {
                Publish(chunk, recorder, stack);
                if (OverLimit(chunk)) {
                    while (!stack.empty()) HandOut(chunk, stack);
                    break;
                }
            }
            if (stack.size() >= 2 && (++steps & 7) == 0 && Hungry(chunk)) HandOut(chunk, stack);
            Item item = std::move(stack.back());
            stack.pop_back();
            halves.clear();
            step_(item, recorder, halves);
            for (auto it = halves.rbegin(); it != halves.rend(); ++it) stack.push_back(std::move(*it));
        }
        Publish(chunk, recorder, stack);
    }

    Step& step_;
    SharedBudget* budget_;
    const bool timed_;          // the budget has a time: blocks keep where their task stood
    std::mutex mutex_;
    std::condition_variable work_, published_, caught_up_;
    std::vector<Chunk*> pending_;
    Chunk* head_ = nullptr;
    WaitingRecordings waiting_;
    std::string spilled_;       // the replaying thread's, read back
    int idle_ = 0;
    int running_ = 0;
    bool finished_ = false;
    // Written under the lock; read without it by the tasks, which then
    // stop at their next box.
    std::atomic<bool> settled_{false};
    std::vector<std::thread> workers_;
};

// Paves from `root` on `threads` threads (1 or fewer: this one). `budget`:
// what `step` spends, which tells a box unexamined once it is spent; null
// when it spends none.
template <class Item, class Step>
void Pave(Item root, Step&& step, PavingObserver& observer, int threads, SharedBudget* budget = nullptr,
          const Buffers& buffers = {}) {
    if (threads <= 1) {
        PaveOnOneThread(std::move(root), step, observer);
        return;
    }
    Pool<Item, std::remove_reference_t<Step>> pool(step, threads, buffers, budget);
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
void PavePart(Item root, Step&& step, PavingObserver& observer, int threads, Split& split,
              SharedBudget* budget = nullptr) {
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
            if (owns(segment)) Pave(std::move(item), step, observer, threads, budget);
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
