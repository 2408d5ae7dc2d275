#include "mpi_paving.h"

#include <algorithm>
#include <csignal>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <limits>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "paving/depth_first.h"
#include "paving/event_recorder.h"
#include "paving/waiting_recordings.h"

namespace cluster {
namespace {

using depth_first::Pack;
using depth_first::Packed;
using depth_first::Unpack;
using Clock = std::chrono::steady_clock;

// What travels between the ranks of one paving. Every message begins with
// the paving's number and its kind: a message of an earlier paving that
// arrives late is dropped.
enum class Kind : std::uint8_t {
    steal,     // an idle rank asks for a task
    task,      // the task asked for: its number and its stack
    no_work,   // none to give
    block,     // to rank 0: a block of a task's events
    handed,    // to rank 0: a task handed out another, its next child
    done,      // to rank 0: a task told all its events
    ask,       // to rank 0: boxes of a limited budget, to contract next
    grant,     // from rank 0: how many (0: none are left)
    spent,     // from rank 0: the budget is spent
    throttle,  // from rank 0: only this task may run (none: any)
    finish,    // from rank 0: every event is told
    stop,      // to rank 0: a signal came here; its number
};

constexpr std::uint64_t no_task = ~std::uint64_t{0};

struct Task {
    std::uint64_t id = no_task;
    std::vector<Packed> stack;  // the last is paved first
};

// The events of a task, as rank 0 waits to tell them.
struct Node {
    std::deque<depth_first::WaitingRecordings::Block> blocks;
    std::vector<std::uint64_t> children;  // in the order handed out
    bool done = false;
};

// One paving on one rank.
class Paving : public BoxSource {
public:
    Paving(MPI_Comm comm, int rank, int ranks, unsigned number, const depth_first::PackedStep& step, int threads,
           SharedBudget& budget, std::atomic<bool>& spent, std::size_t limit)
        : comm_(comm), rank_(rank), ranks_(ranks), number_(number), step_(step), threads_(std::max(1, threads)),
          budget_(budget), spent_(spent), victim_((rank + 1) % ranks),
          // The file without a limit of its own: a rank holds only the task
          // being told when the memory's is reached and nothing spills.
          waiting_(limit, true, std::numeric_limits<std::size_t>::max()) {}

    // The other ranks: a signal here, raised at rank 0.
    void StopWhen(const std::atomic<bool>* stop, int (*signal)()) {
        stop_ = stop;
        signal_ = signal;
    }

    // The other ranks, when rank 0's budget limits the boxes: each box
    // contracted here is one rank 0 granted.
    long Grant() override {
        std::unique_lock lock(mutex_);
        reply_ = -1;
        Queue(0, Message(Kind::ask));
        granted_.wait(lock, [&] { return reply_ >= 0 || finished_ || spent_; });
        return std::max(0L, reply_);
    }

    void Run(const Packed& root, PavingObserver& observer) {
        if (rank_ == 0) {
            Task first{NewId(), {root}};
            nodes_[first.id];
            root_ = first.id;
            pending_.push_back(std::move(first));
        }
        std::thread communication([this] { Communicate(); });
        std::vector<std::thread> workers;
        for (int i = 0; i < threads_; ++i) workers.emplace_back([this] { Work(); });
        if (rank_ == 0) Replay(observer);
        for (std::thread& w : workers) w.join();
        communication.join();
    }

    // The events could not all be told: what was spilled could not be read
    // back.
    bool Lost() const { return lost_; }

private:
    // ---- work, on this rank's threads

    std::uint64_t NewId() { return (static_cast<std::uint64_t>(rank_) << 40) | serial_++; }

    void Work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            work_.wait(lock, [&] { return finished_ || Takeable() != pending_.end(); });
            --idle_;
            if (finished_) return;
            auto at = Takeable();
            Task task = std::move(*at);
            pending_.erase(at);
            ++running_;
            lock.unlock();
            RunTask(task);
            lock.lock();
            --running_;
            if (running_ == 0 && pending_.empty()) RefuseAll();
        }
    }

    // The latest task handed out, or only the one rank 0 waits for when
    // the recordings waiting there are too many. Under the lock.
    std::deque<Task>::iterator Takeable() {
        if (!throttled_) return pending_.empty() ? pending_.end() : pending_.end() - 1;
        return std::find_if(pending_.begin(), pending_.end(), [&](const Task& t) { return t.id == head_; });
    }

    bool Hungry() {
        std::lock_guard lock(mutex_);
        return (idle_ > 0 && pending_.empty()) || (!requesters_.empty() && !throttled_);
    }

    bool OverLimit(std::uint64_t id) {
        std::lock_guard lock(mutex_);
        return throttled_ && head_ != id;
    }

    void RunTask(Task& task) {
        std::vector<Packed> stack = std::move(task.stack), halves;
        EventRecorder recorder;
        std::size_t steps = 0;
        while (!stack.empty()) {
            if (recorder.Events() >= depth_first::block_events) {
                Publish(task.id, recorder);
                if (OverLimit(task.id)) {
                    while (!stack.empty()) HandOut(task.id, stack);
                    break;
                }
            }
            if (stack.size() >= 2 && (++steps & 7) == 0 && Hungry()) HandOut(task.id, stack);
            Packed item = std::move(stack.back());
            stack.pop_back();
            halves.clear();
            step_(item, recorder, halves);
            for (auto it = halves.rbegin(); it != halves.rend(); ++it) stack.push_back(std::move(*it));
        }
        Publish(task.id, recorder);
        std::lock_guard lock(mutex_);
        if (rank_ == 0) {
            nodes_[task.id].done = true;
            published_.notify_all();
        } else {
            Queue(0, Message(Kind::done, task.id));
        }
    }

    void Publish(std::uint64_t id, EventRecorder& recorder) {
        if (recorder.Events() == 0) return;
        {
            std::lock_guard lock(mutex_);
            if (rank_ == 0) {
                AddBlock(id, &recorder, {});
            } else {
                Packed m = Message(Kind::block, id);
                m += recorder.Packed();
                Queue(0, std::move(m));
            }
        }
        recorder = EventRecorder();
    }

    // Hands the bottom of the stack, the box paved last, to a new task: to
    // a rank that asked for one, or to this rank's idle threads.
    void HandOut(std::uint64_t parent, std::vector<Packed>& stack) {
        Task child{NewId(), {std::move(stack.front())}};
        stack.erase(stack.begin());
        {
            std::lock_guard lock(mutex_);
            if (rank_ == 0) {
                nodes_[parent].children.push_back(child.id);
            } else {
                Packed m = Message(Kind::handed, parent);
                Pack(m, child.id);
                Queue(0, std::move(m));
            }
            if (!requesters_.empty() && !throttled_) {
                const int to = requesters_.front();
                requesters_.pop_front();
                Queue(to, TaskMessage(child));
            } else {
                pending_.push_back(std::move(child));
            }
        }
        work_.notify_one();
    }

    // ---- the events, at rank 0

    // A block of a task's events, as recorded here or as packed by another
    // rank. Under the lock.
    void AddBlock(std::uint64_t id, EventRecorder* recorded, std::string_view packed) {
        const std::size_t bytes = recorded != nullptr ? recorded->Bytes() : packed.size();
        if (!waiting_.Spills(bytes))
            nodes_[id].blocks.push_back(waiting_.Hold(recorded != nullptr ? std::move(*recorded)
                                                                          : EventRecorder::Unpacked(packed)));
        else if (recorded != nullptr)
            nodes_[id].blocks.push_back(waiting_.Spill(recorded->Packed()));
        else
            nodes_[id].blocks.push_back(waiting_.Spill(packed));
        published_.notify_all();
        Throttle();
    }

    // Tells every task's events, depth first: its own, then those of the
    // tasks it handed out, the latest handed first.
    void Replay(PavingObserver& observer) {
        std::vector<std::uint64_t> order{root_};
        std::string spilled;
        std::unique_lock lock(mutex_);
        while (!order.empty()) {
            const std::uint64_t id = order.back();
            order.pop_back();
            head_ = id;
            Throttle();
            Node& node = nodes_[id];  // stays where it is while others are added
            for (;;) {
                // Interrupted (by a signal: the program removes what it was
                // writing), nothing more is told; a rank may be gone.
                while (!published_.wait_for(lock, std::chrono::milliseconds(20),
                                            [&] { return !node.blocks.empty() || node.done; }))
                    if (Interrupted()) return Abandon();
                if (Interrupted()) return Abandon();
                if (node.blocks.empty()) break;
                depth_first::WaitingRecordings::Block block = std::move(node.blocks.front());
                node.blocks.pop_front();
                waiting_.Taken(block);
                Throttle();
                lock.unlock();
                if (!waiting_.Restore(block, spilled)) {
                    lock.lock();
                    return Lose();
                }
                block.recorder.ReplayTo(observer);
                lock.lock();
            }
            for (std::uint64_t child : node.children) order.push_back(child);
            nodes_.erase(id);
        }
        Abandon();
    }

    bool Interrupted() { return budget_.Reason() == StopReason::interrupted; }

    // Under the lock.
    void Abandon() {
        finished_ = true;
        for (int r = 1; r < ranks_; ++r) Queue(r, Message(Kind::finish));
        work_.notify_all();
    }

    // Under the lock.
    void Lose() {
        lost_ = true;
        Abandon();
    }

    // Holds every rank to the task being told while the recordings waiting
    // in memory are too many and none can be spilled, and lets them go
    // again below. Under the lock.
    void Throttle() {
        const bool over = waiting_.Throttled();
        if (over == throttled_ && (!over || told_head_ == head_)) return;
        throttled_ = over;
        told_head_ = head_;
        for (int r = 1; r < ranks_; ++r) Queue(r, Message(Kind::throttle, over ? head_ : no_task));
        work_.notify_all();
    }

    // ---- messages, on the communication thread

    Packed Message(Kind kind, std::uint64_t id = no_task) const {
        Packed m;
        Pack(m, number_);
        Pack(m, kind);
        Pack(m, id);
        return m;
    }

    Packed TaskMessage(const Task& task) const {
        Packed m = Message(Kind::task, task.id);
        Pack(m, task.stack.size());
        for (const Packed& item : task.stack) {
            Pack(m, item.size());
            m += item;
        }
        return m;
    }

    // Under the lock.
    void Queue(int to, Packed message) {
        outbox_.emplace_back(to, std::move(message));
        queued_.notify_one();
    }

    // Every rank waiting for a task here is told there is none. Under the lock.
    void RefuseAll() {
        for (int to : requesters_) Queue(to, Message(Kind::no_work));
        requesters_.clear();
    }

    void Handle(int from, std::string_view at) {
        unsigned number = 0;
        Kind kind{};
        std::uint64_t id = no_task;
        Unpack(at, number);
        if (number != number_) return;
        Unpack(at, kind);
        Unpack(at, id);
        std::lock_guard lock(mutex_);
        switch (kind) {
            case Kind::steal: {
                auto task = Takeable();
                if (!finished_ && task != pending_.end()) {
                    Queue(from, TaskMessage(*task));
                    pending_.erase(task);
                } else if (finished_ || running_ == 0 || throttled_) {
                    Queue(from, Message(Kind::no_work));
                } else {
                    requesters_.push_back(from);
                }
                break;
            }
            case Kind::task: {
                Task task{id, {}};
                std::size_t n = 0;
                Unpack(at, n);
                for (std::size_t i = 0; i < n; ++i) {
                    std::size_t size = 0;
                    Unpack(at, size);
                    task.stack.emplace_back(at.substr(0, size));
                    at.remove_prefix(size);
                }
                pending_.push_back(std::move(task));
                stealing_ = false;
                refusals_ = 0;
                work_.notify_one();
                break;
            }
            case Kind::no_work:
                stealing_ = false;
                victim_ = (victim_ + 1) % ranks_;
                if (victim_ == rank_) victim_ = (victim_ + 1) % ranks_;
                // Once every other rank has said so, ask less often.
                if (++refusals_ >= ranks_ - 1) next_steal_ = Clock::now() + std::chrono::microseconds(500);
                break;
            case Kind::block: AddBlock(id, nullptr, at); break;
            case Kind::handed: {
                std::uint64_t child = no_task;
                Unpack(at, child);
                nodes_[id].children.push_back(child);
                break;
            }
            case Kind::done:
                nodes_[id].done = true;
                published_.notify_all();
                break;
            case Kind::ask: {
                // Shared out as they run low: a few at a time near the end.
                Packed m = Message(Kind::grant);
                Pack(m, budget_.Grant(granting_));
                Queue(from, std::move(m));
                break;
            }
            case Kind::grant:
                Unpack(at, reply_);
                granted_.notify_all();
                break;
            case Kind::spent:
                spent_ = true;
                granted_.notify_all();
                break;
            case Kind::throttle:
                throttled_ = id != no_task;
                head_ = id;
                work_.notify_all();
                break;
            case Kind::finish:
                finished_ = true;
                work_.notify_all();
                granted_.notify_all();
                break;
            case Kind::stop: {
                int signal = 0;
                Unpack(at, signal);
                // As if it had come here: the program stops and removes its files.
                if (rank_ == 0 && signal > 0) std::raise(signal);
                break;
            }
        }
    }

    // Sends what was queued, takes in what arrived, tells rank 0 what was
    // spent here or the others that it is spent, and asks for work when
    // this rank has none, until the paving is finished.
    void Communicate() {
        struct Sending {
            MPI_Request request;
            Packed bytes;
        };
        std::list<Sending> sending;
        std::vector<std::pair<int, Packed>> out;
        Packed in;
        bool told_spent = false, told_stop = false;
        int quiet = 0;
        Clock::time_point finished_at{};
        for (;;) {
            bool busy = false;
            bool finished;
            {
                std::lock_guard lock(mutex_);
                out.swap(outbox_);
                finished = finished_;
                if (!finished && !stealing_ && ranks_ > 1 && idle_ == threads_ && running_ == 0 && pending_.empty() &&
                    Clock::now() >= next_steal_) {
                    stealing_ = true;
                    Queue(victim_, Message(Kind::steal));
                }
            }
            for (auto& [to, bytes] : out) {
                sending.push_back({MPI_REQUEST_NULL, std::move(bytes)});
                Sending& s = sending.back();
                MPI_Isend(s.bytes.data(), static_cast<int>(s.bytes.size()), MPI_BYTE, to, paving_tag, comm_, &s.request);
                busy = true;
            }
            out.clear();
            for (auto it = sending.begin(); it != sending.end();) {
                int complete = 0;
                MPI_Test(&it->request, &complete, MPI_STATUS_IGNORE);
                it = complete ? sending.erase(it) : std::next(it);
            }
            for (int k = 0; k < 64; ++k) {
                int arrived = 0;
                MPI_Status status;
                MPI_Iprobe(MPI_ANY_SOURCE, paving_tag, comm_, &arrived, &status);
                if (!arrived) break;
                int size = 0;
                MPI_Get_count(&status, MPI_BYTE, &size);
                in.resize(static_cast<std::size_t>(size));
                MPI_Recv(in.data(), size, MPI_BYTE, status.MPI_SOURCE, paving_tag, comm_, MPI_STATUS_IGNORE);
                Handle(status.MPI_SOURCE, in);
                busy = true;
            }
            if (rank_ != 0 && !told_stop && stop_ != nullptr && stop_->load()) {
                told_stop = true;
                Packed m = Message(Kind::stop);
                Pack(m, signal_ != nullptr ? signal_() : SIGTERM);
                std::lock_guard lock(mutex_);
                Queue(0, std::move(m));
            }
            if (rank_ == 0 && !told_spent && budget_.OutOfTime()) {
                told_spent = true;
                std::lock_guard lock(mutex_);
                for (int r = 1; r < ranks_; ++r) Queue(r, Message(Kind::spent));
            }
            if (finished) {
                // What was sent to a rank that has gone never completes:
                // given a moment, it is left to the end of the process.
                if (finished_at == Clock::time_point{}) finished_at = Clock::now();
                std::lock_guard lock(mutex_);
                if (outbox_.empty() && sending.empty()) return;
                if (outbox_.empty() && Clock::now() - finished_at > std::chrono::seconds(1)) {
                    // MPI may still read the buffers: they outlive the paving.
                    new std::list<Sending>(std::move(sending));
                    return;
                }
            }
            // Quick to answer while messages come, and light on the cores the
            // threads pave on while none do.
            // Quick to answer while messages come or an answer is awaited,
            // and light on the cores the threads pave on while none do: a
            // message queued here is sent at once, one arriving is seen
            // within a millisecond.
            quiet = busy ? 0 : quiet + 1;
            if (quiet > 0) {
                std::unique_lock lock(mutex_);
                const bool awaiting = stealing_ || reply_ < 0;
                const auto pause = std::chrono::microseconds(awaiting || quiet < 20 ? 20 : quiet < 200 ? 200 : 1000);
                queued_.wait_for(lock, pause, [&] { return !outbox_.empty() || finished_; });
            }
        }
    }

    MPI_Comm comm_;
    const int rank_, ranks_;
    const unsigned number_;
    const depth_first::PackedStep& step_;
    const int threads_;
    SharedBudget& budget_;
    std::atomic<bool>& spent_;
    const std::atomic<bool>* stop_ = nullptr;
    int (*signal_)() = nullptr;

    std::mutex mutex_;
    std::condition_variable work_, published_, granted_;
    long reply_ = 0;   // rank 0's last grant, -1 while asked
    std::condition_variable queued_;  // something to send
    static constexpr long granting_ = 64;
    std::atomic<std::uint64_t> serial_{0};  // taken by any thread, the lock held or not
    std::deque<Task> pending_;
    int idle_ = 0, running_ = 0;
    std::deque<int> requesters_;  // ranks waiting for a task from here
    bool finished_ = false;
    bool throttled_ = false;
    std::uint64_t head_ = no_task;       // the task rank 0 is telling
    std::uint64_t told_head_ = no_task;  // rank 0: the head the others were last told
    std::vector<std::pair<int, Packed>> outbox_;
    bool stealing_ = false;  // a request for work is out
    int victim_;
    int refusals_ = 0;
    Clock::time_point next_steal_{};
    // Rank 0: the events waiting to be told.
    std::unordered_map<std::uint64_t, Node> nodes_;
    std::uint64_t root_ = no_task;
    depth_first::WaitingRecordings waiting_;  // rank 0's
    bool lost_ = false;
};

}  // namespace

void TellOthers(MPI_Comm comm, Word word, const std::string& payload) {
    int rank = 0, ranks = 1;
    MPI_Comm_rank(comm, &rank);
    MPI_Comm_size(comm, &ranks);
    std::string message(1, static_cast<char>(word));
    message += payload;
    for (int r = 1; r < ranks && rank == 0; ++r)
        MPI_Send(message.data(), static_cast<int>(message.size()), MPI_BYTE, r, control_tag, comm);
}

Word AwaitWord(MPI_Comm comm, std::string& payload) {
    // MPI's own blocking wait keeps a core busy, which the threads of rank 0
    // on the same machine would miss.
    MPI_Status status;
    for (;;) {
        int arrived = 0;
        MPI_Iprobe(0, control_tag, comm, &arrived, &status);
        if (arrived) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int size = 0;
    MPI_Get_count(&status, MPI_BYTE, &size);
    std::string message(static_cast<std::size_t>(size), '\0');
    MPI_Recv(message.data(), size, MPI_BYTE, 0, control_tag, comm, MPI_STATUS_IGNORE);
    if (message.empty()) return Word::end;
    payload = message.substr(1);
    return static_cast<Word>(message[0]);
}

MpiPaving::MpiPaving(MPI_Comm comm, std::size_t buffer_limit) : comm_(comm), limit_(buffer_limit) {
    MPI_Comm_rank(comm_, &rank_);
    MPI_Comm_size(comm_, &ranks_);
}

void MpiPaving::Pave(const depth_first::Packed& root, const depth_first::PackedStep& step, PavingObserver& observer,
                     int threads, SharedBudget& budget) {
    ++number_;
    spent_ = false;
    // The others pave along, each from no box of its own, and only with
    // the boxes rank 0 grants when its budget limits them.
    if (rank_ == 0) TellOthers(comm_, Word::begin, budget.Limited() ? "limited" : "");
    Paving paving(comm_, rank_, ranks_, number_, step, threads, budget, spent_, limit_);
    paving.StopWhen(stop_, signal_);
    if (rank_ != 0 && limited_) budget.Lease(&paving);
    paving.Run(root, observer);
    budget.Lease(nullptr);
    failure_ = paving.Lost() ? "the events kept in a temporary file could not be read back" : "";
}

}  // namespace cluster
