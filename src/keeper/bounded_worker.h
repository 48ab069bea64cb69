// A bounded queue between threads, and a worker that handles what is queued on a thread of
// its own. The keeper's watch must never wait on a slow desktop, disk or browser: whatever
// it hands on waits here, bounded, and what a flood would pile up past the bound is dropped
// and counted, so the one who owns the queue can tell of it.
//
// The queue is also used alone, where the producer is a thread of the owner's (the DevTools
// reader) and the consumer takes with a deadline (the keeper's loop).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace rvx {

// What goes when an item offered would make what waits pass the bound.
enum class DropPolicy {
  Newest,  // the item offered: what waits came first and is kept
  Oldest,  // the oldest waiting items, as many as make room: the newest word matters most
  Chosen,  // the owner's rule says, for the item offered (BoundedQueue::Options::choose)
};

// What an owner's rule says of an item offered that would pass the bound.
enum class DropVerdict {
  DropOffered,   // the item offered goes
  DropOldest,    // the oldest waiting items make room for it
  KeepPastBound  // it waits all the same: an item that must get through
};

template <typename T>
class BoundedQueue {
 public:
  using Clock = std::chrono::steady_clock;

  struct Options {
    // The most that may wait, in the items' weight.
    std::size_t bound = 0;
    DropPolicy policy = DropPolicy::Newest;
    // An item's share of the bound (its bytes, say); without it each item weighs 1.
    std::function<std::size_t(const T&)> weight = {};
    // For DropPolicy::Chosen: asked, with the queue's lock held, of an item offered that would
    // pass the bound, with the weight already waiting. A rule with state of its own (what it
    // dropped since the last take) keeps it here and starts it anew in taken.
    std::function<DropVerdict(const T& offered, std::size_t waitingWeight)> choose = {};
    // Called with the queue's lock held as the waiting items are taken.
    std::function<void()> taken = {};
  };

  // What one take brought: the items that waited, oldest first, how many were dropped since
  // the take before, and whether the queue has closed (no item comes after these).
  struct Taken {
    std::deque<T> items;
    std::size_t dropped = 0;
    bool closed = false;
  };

  explicit BoundedQueue(Options options) : options_(std::move(options)) {}
  BoundedQueue(const BoundedQueue&) = delete;
  BoundedQueue& operator=(const BoundedQueue&) = delete;

  // Queues the item, or drops it by the policy; false when it was dropped (or the queue has
  // closed). Items the policy drops from what waits count as dropped too.
  bool Push(T item) {
    {
      std::lock_guard lock(mutex_);
      if (closed_) {
        ++dropped_;
        ++droppedInAll_;
        return false;
      }
      const std::size_t weight = WeightOf(item);
      if (waitingWeight_ + weight > options_.bound) {
        DropVerdict verdict = options_.policy == DropPolicy::Oldest ? DropVerdict::DropOldest
                                                                    : DropVerdict::DropOffered;
        if (options_.policy == DropPolicy::Chosen && options_.choose)
          verdict = options_.choose(item, waitingWeight_);
        if (verdict == DropVerdict::DropOffered) {
          ++dropped_;
          ++droppedInAll_;
          return false;
        }
        // An item heavier than the whole bound waits alone.
        while (verdict == DropVerdict::DropOldest && !waiting_.empty() &&
               waitingWeight_ + weight > options_.bound) {
          waitingWeight_ -= WeightOf(waiting_.front());
          waiting_.pop_front();
          ++dropped_;
          ++droppedInAll_;
        }
      }
      waitingWeight_ += weight;
      waiting_.push_back(std::move(item));
    }
    changed_.notify_one();
    return true;
  }

  // Waits until an item waits, the queue has closed or the deadline, where there is one, has
  // passed; then takes everything that waits.
  Taken Take(std::optional<Clock::time_point> deadline) {
    std::unique_lock lock(mutex_);
    const auto ready = [&] { return closed_ || !waiting_.empty(); };
    if (deadline)
      changed_.wait_until(lock, *deadline, ready);
    else
      changed_.wait(lock, ready);
    Taken taken;
    taken.items.swap(waiting_);
    taken.dropped = std::exchange(dropped_, 0);
    taken.closed = closed_;
    waitingWeight_ = 0;
    if (options_.taken) options_.taken();
    return taken;
  }

  // No item is queued after this; a take gets what still waits, and that the queue has closed.
  void Close() {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
    }
    changed_.notify_all();
  }

  // Whether the queue has closed: a producer of its own can stop.
  bool Closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
  }

  // Every item dropped since the queue was made.
  std::size_t DroppedInAll() const {
    std::lock_guard lock(mutex_);
    return droppedInAll_;
  }

 private:
  std::size_t WeightOf(const T& item) const { return options_.weight ? options_.weight(item) : 1; }

  const Options options_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<T> waiting_;
  std::size_t waitingWeight_ = 0;
  std::size_t dropped_ = 0;  // since the last take
  std::size_t droppedInAll_ = 0;
  bool closed_ = false;
};

// Runs a handler on what is queued, on a thread of its own, until it is ended.
template <typename T>
class BoundedWorker {
 public:
  using Clock = std::chrono::steady_clock;

  // What the handler is given each round: the items that waited (none when it asked to be
  // called again and nothing came), how many were dropped since the round before, and, in the
  // last round, that the worker ends and the time by which its handler should be done.
  struct Round {
    std::deque<T> items;
    std::size_t dropped = 0;
    bool last = false;
    Clock::time_point endBy{};
  };
  // Handles a round; returns how long the worker waits for new items before it calls the
  // handler again all the same (nothing: until items come), for a handler that has work of its
  // own that waits (an answer, a retry).
  using Handler = std::function<std::optional<std::chrono::milliseconds>(Round&)>;

  // The handler sees every round. (A handler is given with its parameter's type spelled, Round&
  // or T&, so that it says which of the two it is.) `drainFor`: how long the end gives what
  // still waits.
  BoundedWorker(typename BoundedQueue<T>::Options options, Handler handler,
                std::chrono::milliseconds drainFor)
      : queue_(std::move(options)), handler_(std::move(handler)), drainFor_(drainFor),
        thread_([this] { Run(); }) {}

  // The handler runs on each item, oldest first; once the end has been asked for and `drainFor`
  // has passed, the items not yet handled are dropped, and counted.
  BoundedWorker(typename BoundedQueue<T>::Options options, std::function<void(T&)> each,
                std::chrono::milliseconds drainFor)
      : BoundedWorker(std::move(options), EachItem(std::move(each), &endBy_, &unhandled_), drainFor) {}

  // Ends the worker: what waits is handled (for the drain time) and the thread joined.
  ~BoundedWorker() { End(); }
  BoundedWorker(const BoundedWorker&) = delete;
  BoundedWorker& operator=(const BoundedWorker&) = delete;

  // Queues the item for the worker; false when it was dropped. Returns at once.
  bool Post(T item) { return queue_.Push(std::move(item)); }

  // Items dropped in all: past the bound, after the end, or not handled within the drain time.
  std::size_t DroppedInAll() const {
    return queue_.DroppedInAll() + unhandled_.load(std::memory_order_relaxed);
  }

  // Whether the worker is ending (or has ended): posts are dropped.
  bool Ending() const { return queue_.Closed(); }

  // Handles what waits (within the drain time) and joins the thread; later posts are dropped.
  void End() {
    std::lock_guard lock(endMutex_);
    if (!thread_.joinable()) return;
    endBy_.store(Clock::now() + drainFor_);
    queue_.Close();
    thread_.join();
  }

 private:
  void Run() {
    std::optional<std::chrono::milliseconds> again;
    for (;;) {
      typename BoundedQueue<T>::Taken taken =
          queue_.Take(again ? std::optional<Clock::time_point>(Clock::now() + *again) : std::nullopt);
      Round round{std::move(taken.items), taken.dropped, taken.closed, endBy_.load()};
      again = handler_(round);
      if (taken.closed) return;
    }
  }

  static Handler EachItem(std::function<void(T&)> each, const std::atomic<Clock::time_point>* endBy,
                          std::atomic<std::size_t>* unhandled) {
    return [each = std::move(each), endBy, unhandled](Round& round) -> std::optional<std::chrono::milliseconds> {
      for (T& item : round.items) {
        if (Clock::now() >= endBy->load()) {
          unhandled->fetch_add(1, std::memory_order_relaxed);
          continue;
        }
        each(item);
      }
      return std::nullopt;
    };
  }

  BoundedQueue<T> queue_;
  const Handler handler_;
  const std::chrono::milliseconds drainFor_;
  std::atomic<Clock::time_point> endBy_{Clock::time_point::max()};
  std::atomic<std::size_t> unhandled_{0};
  std::mutex endMutex_;
  std::thread thread_;  // last: it starts once everything above is in place
};

}  // namespace rvx
