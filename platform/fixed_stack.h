// A stack of at most N frames in a fixed array: the explicit stacks that stand in for recursion
// (the translator's table walks and structure nesting, the conditional scan, the chart walk).
// Takes frames by value; pushing onto a full stack is refused, never written past the array.
// Tested by fixed_stack_test.cc and through the users' tests.
#ifndef KEL_PLATFORM_FIXED_STACK_H_
#define KEL_PLATFORM_FIXED_STACK_H_

#include <array>
#include <cstddef>

namespace kel {

template <typename Frame, size_t N>
class FixedStack {
 public:
  static constexpr size_t kCapacity = N;

  // Returns false (and keeps the stack as it was) when it already holds N frames.
  [[nodiscard]] bool Push(const Frame& frame) {
    if (size_ == N) return false;
    frames_[size_++] = frame;
    return true;
  }
  // The top frame; the stack must not be empty.
  Frame& Top() { return frames_[size_ - 1]; }
  const Frame& Top() const { return frames_[size_ - 1]; }
  // Frame i counted from the bottom (0); i must be below size().
  Frame& operator[](size_t i) { return frames_[i]; }
  const Frame& operator[](size_t i) const { return frames_[i]; }
  // Removes and returns the top frame; the stack must not be empty.
  Frame Pop() { return frames_[--size_]; }
  bool empty() const { return size_ == 0; }
  bool full() const { return size_ == N; }
  size_t size() const { return size_; }
  void Clear() { size_ = 0; }

 private:
  std::array<Frame, N> frames_{};
  size_t size_ = 0;
};

}  // namespace kel

#endif  // KEL_PLATFORM_FIXED_STACK_H_
