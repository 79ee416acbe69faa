#pragma once
// A nested record on the heap with value semantics: copying a Box copies what it holds, so records
// that nest each other in cycles stay plain values that share nothing.
#include <memory>
#include <utility>

namespace vorlen {

template <class T>
class Box {
 public:
  using element_type = T;

  Box() = default;
  Box(std::nullptr_t) {}
  Box(const T& value) : p_(std::make_unique<T>(value)) {}
  Box(T&& value) : p_(std::make_unique<T>(std::move(value))) {}
  Box(const Box& o) : p_(o.p_ ? std::make_unique<T>(*o.p_) : nullptr) {}
  Box(Box&&) noexcept = default;
  Box& operator=(const Box& o) {
    if (this != &o) p_ = o.p_ ? std::make_unique<T>(*o.p_) : nullptr;
    return *this;
  }
  Box& operator=(Box&&) noexcept = default;
  Box& operator=(std::nullptr_t) {
    p_.reset();
    return *this;
  }
  ~Box() = default;

  bool has_value() const { return bool(p_); }
  explicit operator bool() const { return bool(p_); }
  T& operator*() { return *p_; }
  const T& operator*() const { return *p_; }
  T* operator->() { return p_.get(); }
  const T* operator->() const { return p_.get(); }
  T* get() { return p_.get(); }
  const T* get() const { return p_.get(); }

  friend bool operator==(const Box& a, const Box& b) {
    if (!a.p_ || !b.p_) return !a.p_ && !b.p_;
    return *a.p_ == *b.p_;
  }

 private:
  std::unique_ptr<T> p_;
};

}  // namespace vorlen
