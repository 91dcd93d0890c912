#ifndef SDK_CORE_CURRENTSTACK_H
#define SDK_CORE_CURRENTSTACK_H

#include <vector>

namespace lw {

// The objects of one kind made in turn to be "the current one" (a renderer, a sound manager): the last one
// made is current until it is destroyed, whatever order they go in.
template <class T>
class CurrentStack {
 public:
  static void Push(T* p) { Stack().push_back(p); }
  static void Remove(T* p) {
    auto& s = Stack();
    for (auto it = s.begin(); it != s.end();) it = *it == p ? s.erase(it) : std::next(it);
  }
  static T* Top() { return Stack().empty() ? nullptr : Stack().back(); }
  // Every one alive, current or not, oldest first.
  static const std::vector<T*>& All() { return Stack(); }

 private:
  static std::vector<T*>& Stack() {
    static std::vector<T*> s_Stack;
    return s_Stack;
  }
};

} // namespace lw

#endif // SDK_CORE_CURRENTSTACK_H
