// Numbers found by a 32-bit hash in one flat table: 8 bytes a slot and at most
// half the slots in use, where a node-based map costs some 60 bytes an entry.
// Entries with equal hashes are told apart by the caller's test.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace rvx {

class FlatIndex {
 public:
  // The number added with this hash for which matches(number) holds.
  template <typename Matches>
  std::optional<std::uint32_t> Find(std::uint32_t hash, Matches matches) const {
    if (slots_.empty()) return std::nullopt;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.numberPlusOne == 0) return std::nullopt;
      if (slot.hash == hash && matches(slot.numberPlusOne - 1)) return slot.numberPlusOne - 1;
    }
  }

  // Adds a number that Find does not yet give for its hash and test.
  void Add(std::uint32_t hash, std::uint32_t number) {
    if ((used_ + 1) * 2 > slots_.size()) Grow();
    Place(Slot{hash, number + 1});
    ++used_;
  }

 private:
  struct Slot {
    std::uint32_t hash;
    std::uint32_t numberPlusOne;  // 0: free
  };

  void Place(Slot slot) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = slot.hash & mask;
    while (slots_[i].numberPlusOne != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }

  void Grow() {
    std::vector<Slot> old(slots_.empty() ? 16 : slots_.size() * 2, Slot{0, 0});
    old.swap(slots_);
    for (const Slot& slot : old)
      if (slot.numberPlusOne != 0) Place(slot);
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

}  // namespace rvx
