#pragma once
// A value shared between threads without a lock. Loads and stores are relaxed
// atomics: every field is a single aligned word, a reader may see a record
// between two field updates, and each display is redrawn at its next tick.
#include <atomic>

namespace caldera {

template <typename T>
class Relaxed {
 public:
  constexpr Relaxed(T value = T{}) noexcept : value_(value) {}
  Relaxed(const Relaxed& other) noexcept : value_(other.get()) {}
  Relaxed& operator=(const Relaxed& other) noexcept {
    set(other.get());
    return *this;
  }
  Relaxed& operator=(T value) noexcept {
    set(value);
    return *this;
  }

  T get() const noexcept { return value_.load(std::memory_order_relaxed); }
  void set(T value) noexcept { value_.store(value, std::memory_order_relaxed); }
  operator T() const noexcept { return get(); }

 private:
  std::atomic<T> value_;
  static_assert(std::atomic<T>::is_always_lock_free, "shared record fields must be lock-free");
};

}  // namespace caldera
