#pragma once
// State attached to editor controllers, held weakly: an entry goes when its controller is disposed or
// destroyed, and nothing keeps a controller alive.
#include <QObject>
#include <unordered_map>

#include "richtext/editor/rich_text_controller.h"

namespace vorlen::richtext::clipboard {

template <typename T>
class ControllerRegistry {
 public:
  explicit ControllerRegistry(const char* debugName) : debugName_(debugName) {}

  T* find(const editor::RichTextController* controller) {
    const auto it = entries_.find(controller);
    return it == entries_.end() ? nullptr : &it->second;
  }
  T& of(editor::RichTextController* controller) {
    if (T* found = find(controller)) return *found;
    const auto forget = [this, controller] { entries_.erase(controller); };
    QObject::connect(controller, &QObject::destroyed, forget);
    QObject::connect(controller, &editor::RichTextController::disposing, forget);
    return entries_[controller];
  }
  void set(editor::RichTextController* controller, T value) { of(controller) = std::move(value); }
  const char* debugName() const { return debugName_; }

 private:
  const char* debugName_;
  std::unordered_map<const editor::RichTextController*, T> entries_;
};

}  // namespace vorlen::richtext::clipboard
