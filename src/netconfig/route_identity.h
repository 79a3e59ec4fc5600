#pragma once
// Sets of routes by what identifies a route to the system (destination, mask,
// next hop, interface), for lists of tens of thousands of routes: an
// open-addressing table, a few nanoseconds per look-up.
#include <cstdint>
#include <vector>

#include "platform/iphelper.h"

namespace zq {

struct RouteIdentity {
  std::uint64_t destAndMask = 0;
  std::uint64_t hopAndInterface = 0;
  bool operator==(const RouteIdentity&) const = default;

  static RouteIdentity of(const IpForwardRow& r) {
    return {std::uint64_t{r.dest} << 32 | r.mask, std::uint64_t{r.nextHop} << 32 | r.ifIndex};
  }
};

// The identities with, for each, the position of its first row in the list built from.
class RouteIdentityIndex {
 public:
  RouteIdentityIndex() = default;
  explicit RouteIdentityIndex(const std::vector<IpForwardRow>& rows) : rows_(&rows) {
    reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) insert(RouteIdentity::of(rows[i]), i);
  }

  // The first row of the list with the identity of `row`; null when none.
  const IpForwardRow* find(const IpForwardRow& row) const {
    const Slot* s = slotOf(RouteIdentity::of(row));
    return s && s->used() && rows_ ? &(*rows_)[s->position] : nullptr;
  }

 protected:
  static constexpr std::uint32_t kEmpty = ~std::uint32_t{0};
  struct Slot {
    RouteIdentity id;
    std::uint32_t position = kEmpty;  // kEmpty: the slot is free
    bool used() const { return position != kEmpty; }
  };

  void reserve(std::size_t n) {
    std::size_t capacity = 16;
    while (capacity < n * 2) capacity *= 2;
    if (capacity > slots_.size()) rehash(capacity);
  }

  // True when the identity was not there yet.
  bool insert(const RouteIdentity& id, std::size_t position) {
    if ((size_ + 1) * 2 > slots_.size()) rehash(slots_.empty() ? 16 : slots_.size() * 2);
    Slot& s = probe(id);
    if (s.used()) return false;
    s = {id, static_cast<std::uint32_t>(position)};
    ++size_;
    return true;
  }

  std::size_t size() const { return size_; }

  const Slot* slotOf(const RouteIdentity& id) const {
    if (slots_.empty()) return nullptr;
    return &const_cast<RouteIdentityIndex*>(this)->probe(id);
  }

 private:
  static std::uint64_t hash(const RouteIdentity& id) {
    std::uint64_t h = id.destAndMask * 0x9E3779B97F4A7C15ull ^ (id.hopAndInterface + 0x632BE59BD9B4E019ull);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 29);
  }

  Slot& probe(const RouteIdentity& id) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash(id) & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (!s.used() || s.id == id) return s;
    }
  }

  void rehash(std::size_t capacity) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(capacity, Slot{});
    size_ = 0;
    for (const Slot& s : old) {
      if (s.used()) insert(s.id, s.position);
    }
  }

  const std::vector<IpForwardRow>* rows_ = nullptr;
  std::vector<Slot> slots_;
  std::size_t size_ = 0;
};

class RouteIdentitySet : private RouteIdentityIndex {
 public:
  RouteIdentitySet() = default;
  // `more`: room for that many further routes without growing.
  explicit RouteIdentitySet(const std::vector<IpForwardRow>& rows, std::size_t more = 0) {
    reserve(rows.size() + more);
    for (const auto& r : rows) insert(r);
  }
  // True when the route was not in the set yet.
  bool insert(const IpForwardRow& row) { return RouteIdentityIndex::insert(RouteIdentity::of(row), 0); }
  bool empty() const { return size() == 0; }
  bool contains(const IpForwardRow& row) const {
    const Slot* s = slotOf(RouteIdentity::of(row));
    return s && s->used();
  }
};

}  // namespace zq
