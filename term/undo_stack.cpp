#include "term/undo_stack.hpp"

#include <cassert>
#include <utility>

namespace textvid::term {

void UndoStack::push(Step step) {
  assert(in_effect_);
  steps_.push_back(std::move(step));
}

void UndoStack::undo_all() noexcept {
  if (!in_effect_) return;
  in_effect_ = false;
  for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
    try {
      if (step->undo) step->undo();
    } catch (...) {
      // The terminal is being put back; the remaining undos matter more.
    }
  }
}

void UndoStack::redo_all() {
  if (in_effect_) return;
  in_effect_ = true;
  for (Step& step : steps_) {
    if (step.redo) step.redo();
  }
}

}  // namespace textvid::term
