/*
 * Waiting events enter at the back and leave at the front; only the back one is compared, so
 * separated repeats stay.
 */
#include "editions/toolkit.h"

namespace pagebits::editions {

bool EventQueue::Post(const WindowEvent& event) {
  if (!events_.empty() && events_.back() == event) return false;
  events_.push_back(event);
  return true;
}

std::optional<WindowEvent> EventQueue::Take() {
  if (events_.empty()) return std::nullopt;
  WindowEvent event = events_.front();
  events_.pop_front();
  return event;
}

}  // namespace pagebits::editions
