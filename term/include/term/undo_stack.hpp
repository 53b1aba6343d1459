// The changes made to the terminal, each recorded with its undo right after
// it was made. Undos run newest first and each at most once, on every way
// out (the destructor too); a suspended program undoes all and, resumed,
// redoes them oldest first.
#pragma once

#include <functional>
#include <vector>

namespace textvid::term {

class UndoStack {
 public:
  struct Step {
    std::function<void()> undo;
    std::function<void()> redo;  // makes the change again after undo
  };

  UndoStack() = default;
  UndoStack(const UndoStack&) = delete;
  UndoStack& operator=(const UndoStack&) = delete;
  ~UndoStack() { undo_all(); }

  // Records a change just made; only while the changes are in effect.
  void push(Step step);

  // Undoes every change, newest first, when they are in effect. An undo
  // that throws does not keep the older ones from running.
  void undo_all() noexcept;
  // Makes every change again, oldest first, when they were undone.
  void redo_all();

  bool in_effect() const { return in_effect_; }

 private:
  std::vector<Step> steps_;
  bool in_effect_ = true;
};

}  // namespace textvid::term
