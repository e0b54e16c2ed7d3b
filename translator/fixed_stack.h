// A stack of at most N frames in a fixed array: the explicit stacks of the translator's walks.
// Takes frames by value; pushing onto a full stack is refused, never written past the array.
// Tested through keywords_test.cc (the table walks) and the structure translation tests.
#ifndef KEL_TRANSLATOR_FIXED_STACK_H_
#define KEL_TRANSLATOR_FIXED_STACK_H_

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
  // Removes and returns the top frame; the stack must not be empty.
  Frame Pop() { return frames_[--size_]; }
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  void Clear() { size_ = 0; }

 private:
  std::array<Frame, N> frames_{};
  size_t size_ = 0;
};

}  // namespace kel

#endif  // KEL_TRANSLATOR_FIXED_STACK_H_
