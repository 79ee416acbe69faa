#pragma once
// The keys every editor and read-only view shares: a fixed map from key chord to intent, the actions an
// editor registers for intents, and the fallback builder for embeds no listed builder handles.
#include <QKeyEvent>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "richtext/editor/embed_builder.h"

namespace vorlen::richtext::editor {

class RichTextController;

enum class EditorIntent { copy, paste, selectAll, insertTodo };

struct IntentEvent {
  EditorIntent intent = EditorIntent::copy;
  // A copy that collapses the selection afterwards: a cut.
  bool collapseSelection = false;
  bool operator==(const IntentEvent&) const = default;
};

struct KeyChord {
  int key = 0;
  Qt::KeyboardModifiers modifiers;
  bool operator==(const KeyChord&) const = default;
};

struct Shortcut {
  KeyChord chord;
  IntentEvent intent;
};

using IntentAction = std::function<void(const IntentEvent& event)>;

struct RichTextKeyBindings {
  EmbedBuilderPtr fallbackBuilder;
  std::vector<Shortcut> shortcuts;
  // Nothing for an editable editor: copy, cut and paste fall to the editor component.
  std::optional<std::map<EditorIntent, IntentAction>> actions;

  // The intent of a key press (key repeat counts; the keypad flag is ignored).
  std::optional<IntentEvent> intentFor(const QKeyEvent& event) const;
  const IntentAction* actionFor(EditorIntent intent) const;
};

// Copy, paste, cut, select all and insert to-do, each with Command and with Control.
const std::vector<Shortcut>& editorShortcuts();

// The bindings of an editable editor: the shared shortcuts and no actions.
RichTextKeyBindings buildEditorKeyBindings(RichTextController* controller);

}  // namespace vorlen::richtext::editor
