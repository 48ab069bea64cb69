#include "keeper/bounded_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rvx {
namespace {

using namespace std::chrono_literals;

std::vector<int> Items(const std::deque<int>& items) { return {items.begin(), items.end()}; }

BoundedQueue<int>::Taken TakeNow(BoundedQueue<int>& queue) {
  return queue.Take(BoundedQueue<int>::Clock::now());
}

struct PolicyCase {
  const char* name;
  BoundedQueue<int>::Options options;
  std::vector<int> offered;
  std::vector<int> kept;
  std::size_t dropped;
};

TEST(BoundedQueue, KeepsTheBoundByItsPolicyAndCountsWhatItDrops) {
  const auto weightIsValue = [](const int& item) { return static_cast<std::size_t>(item); };
  // The owner's rule: odd items may go once the bound is reached, even ones get through.
  const auto oddGoes = [](const int& offered, std::size_t) {
    return offered % 2 ? DropVerdict::DropOffered : DropVerdict::KeepPastBound;
  };
  const auto oldestMakeRoomForBig = [](const int& offered, std::size_t) {
    return offered >= 10 ? DropVerdict::DropOldest : DropVerdict::DropOffered;
  };
  const PolicyCase cases[] = {
      {"newest goes", {.bound = 3, .policy = DropPolicy::Newest}, {1, 2, 3, 4, 5}, {1, 2, 3}, 2},
      {"oldest go", {.bound = 3, .policy = DropPolicy::Oldest}, {1, 2, 3, 4, 5}, {3, 4, 5}, 2},
      {"by weight, newest", {.bound = 6, .policy = DropPolicy::Newest, .weight = weightIsValue}, {1, 2, 4, 3}, {1, 2, 3}, 1},
      {"by weight, oldest make room", {.bound = 6, .policy = DropPolicy::Oldest, .weight = weightIsValue}, {1, 2, 3, 4}, {4}, 3},
      {"heavier than the bound waits alone", {.bound = 6, .policy = DropPolicy::Oldest, .weight = weightIsValue}, {1, 2, 9}, {9}, 2},
      {"chosen: spared items pass the bound", {.bound = 2, .policy = DropPolicy::Chosen, .choose = oddGoes}, {1, 2, 3, 4, 5, 6}, {1, 2, 4, 6}, 2},
      {"chosen: oldest make room", {.bound = 2, .policy = DropPolicy::Chosen, .choose = oldestMakeRoomForBig}, {1, 2, 3, 10}, {2, 10}, 2},
      {"within the bound nothing goes", {.bound = 5}, {1, 2, 3}, {1, 2, 3}, 0},
  };
  for (const PolicyCase& c : cases) {
    SCOPED_TRACE(c.name);
    BoundedQueue<int> queue(c.options);
    std::size_t refused = 0;
    for (int item : c.offered) refused += queue.Push(item) ? 0 : 1;
    const BoundedQueue<int>::Taken taken = TakeNow(queue);
    EXPECT_EQ(Items(taken.items), c.kept);
    EXPECT_EQ(taken.dropped, c.dropped);
    EXPECT_EQ(queue.DroppedInAll(), c.dropped);
    EXPECT_LE(refused, c.dropped);
    EXPECT_FALSE(taken.closed);
  }
}

TEST(BoundedQueue, ATakeEmptiesTheBoundAndStartsTheDropCountAnew) {
  BoundedQueue<int> queue({.bound = 2});
  EXPECT_TRUE(queue.Push(1));
  EXPECT_TRUE(queue.Push(2));
  EXPECT_FALSE(queue.Push(3));
  EXPECT_EQ(TakeNow(queue).dropped, 1u);
  EXPECT_TRUE(queue.Push(4));
  EXPECT_TRUE(queue.Push(5));
  const BoundedQueue<int>::Taken taken = TakeNow(queue);
  EXPECT_EQ(Items(taken.items), (std::vector<int>{4, 5}));
  EXPECT_EQ(taken.dropped, 0u);
  EXPECT_EQ(queue.DroppedInAll(), 1u);
}

TEST(BoundedQueue, AnOwnersRuleSeesTheWeightWaitingAndStartsAnewAtEachTake) {
  // As the DevTools inbox does: once one item is dropped, the later ones go too until a take.
  bool dropping = false;
  std::vector<std::size_t> weightsSeen;
  BoundedQueue<int>::Options options{.bound = 2, .policy = DropPolicy::Chosen};
  options.choose = [&](const int&, std::size_t waitingWeight) {
    weightsSeen.push_back(waitingWeight);
    dropping = true;
    return DropVerdict::DropOffered;
  };
  options.taken = [&] { dropping = false; };
  BoundedQueue<int> queue(options);
  for (int item : {1, 2, 3, 4}) queue.Push(item);
  EXPECT_TRUE(dropping);
  EXPECT_EQ(weightsSeen, (std::vector<std::size_t>{2, 2}));
  EXPECT_EQ(TakeNow(queue).dropped, 2u);
  EXPECT_FALSE(dropping);
}

TEST(BoundedQueue, ATakeWaitsForAnItemTheDeadlineOrTheClose) {
  BoundedQueue<int> queue({.bound = 4});
  // The deadline, with nothing queued.
  const BoundedQueue<int>::Taken none = queue.Take(BoundedQueue<int>::Clock::now() + 10ms);
  EXPECT_TRUE(none.items.empty());
  EXPECT_FALSE(none.closed);
  // An item from another thread wakes a take that has no deadline.
  std::thread producer([&] { queue.Push(7); });
  const BoundedQueue<int>::Taken one = queue.Take(std::nullopt);
  producer.join();
  EXPECT_EQ(Items(one.items), std::vector<int>{7});
  // The close, with what still waits; later items are dropped.
  queue.Push(8);
  std::thread closer([&] { queue.Close(); });
  closer.join();
  EXPECT_FALSE(queue.Push(9));
  const BoundedQueue<int>::Taken last = queue.Take(std::nullopt);
  EXPECT_EQ(Items(last.items), std::vector<int>{8});
  EXPECT_TRUE(last.closed);
  EXPECT_EQ(last.dropped, 1u);
  EXPECT_TRUE(queue.Take(std::nullopt).closed);
}

// A handler that holds each item until the test lets it go.
struct Gate {
  void Open() {
    std::lock_guard lock(mutex);
    open = true;
    changed.notify_all();
  }
  void Pass(int item) {
    std::unique_lock lock(mutex);
    entered.push_back(item);
    changed.notify_all();
    changed.wait(lock, [&] { return open; });
    handled.push_back(item);
  }
  bool WaitEntered(std::size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 30s, [&] { return entered.size() >= count; });
  }
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  std::vector<int> entered;
  std::vector<int> handled;
};

TEST(BoundedWorker, HandlesEachItemOnItsOwnThreadAndEndsWithWhatWaits) {
  Gate gate;
  std::thread::id handlerThread;
  {
    BoundedWorker<int> worker({.bound = 3, .policy = DropPolicy::Oldest},
                              [&](int& item) {
                                handlerThread = std::this_thread::get_id();
                                gate.Pass(item);
                              },
                              30s);
    worker.Post(1);
    ASSERT_TRUE(gate.WaitEntered(1));
    // The worker holds 1; of 2..5 the bound keeps the newest three.
    for (int item : {2, 3, 4, 5}) worker.Post(item);
    EXPECT_EQ(worker.DroppedInAll(), 1u);
    gate.Open();
    // The end handles what still waits, then joins.
  }
  EXPECT_EQ(gate.handled, (std::vector<int>{1, 3, 4, 5}));
  EXPECT_NE(handlerThread, std::this_thread::get_id());
}

TEST(BoundedWorker, AnEndDropsWhatTheDrainTimeLeavesAndCountsIt) {
  Gate gate;
  BoundedWorker<int> worker({.bound = 10}, [&](int& item) { gate.Pass(item); }, 0ms);
  // Taken with 1 or after it: the drain time counts for items the worker holds as for those
  // that wait.
  for (int item : {1, 2, 3, 4}) worker.Post(item);
  ASSERT_TRUE(gate.WaitEntered(1));
  // The handler of 1 is let go only once the end has begun, and its drain time (none) has passed.
  std::thread opener([&] {
    while (!worker.Ending()) std::this_thread::yield();
    gate.Open();
  });
  worker.End();
  opener.join();
  EXPECT_EQ(gate.handled, std::vector<int>{1});
  EXPECT_EQ(worker.DroppedInAll(), 3u);
  EXPECT_FALSE(worker.Post(5));
  EXPECT_EQ(worker.DroppedInAll(), 4u);
  worker.End();  // a second end does nothing
}

TEST(BoundedWorker, AHandlerWithWorkOfItsOwnIsCalledAgainAndSeesTheLastRound) {
  std::mutex mutex;
  std::vector<std::size_t> itemsPerRound;
  int roundsAsked = 3;
  bool sawLast = false;
  {
    BoundedWorker<int> worker(
        {.bound = 10},
        [&](BoundedWorker<int>::Round& round) -> std::optional<std::chrono::milliseconds> {
          std::lock_guard lock(mutex);
          itemsPerRound.push_back(round.items.size());
          if (round.last) {
            sawLast = true;
            EXPECT_NE(round.endBy, BoundedWorker<int>::Clock::time_point::max());
          }
          // Asks to be called again without items, as one that awaits an answer does.
          if (roundsAsked == 0) return std::nullopt;
          --roundsAsked;
          return 1ms;
        },
        1s);
    worker.Post(1);
    for (;;) {
      std::lock_guard lock(mutex);
      if (roundsAsked == 0) break;
    }
  }
  ASSERT_GE(itemsPerRound.size(), 4u);
  EXPECT_EQ(itemsPerRound.front(), 1u);
  EXPECT_EQ(itemsPerRound[1], 0u);
  EXPECT_TRUE(sawLast);
}

}  // namespace
}  // namespace rvx
