/*
 * Looks up key presses in a fixed table of chords and hands back the intent. An owner then asks
 * for the action registered for that intent; the editable editor's bindings register none, so
 * there the lookup gives null.
 */
#include "richtext/editor/key_bindings.h"

namespace vorlen::richtext::editor {

namespace {

// Other modifier flags are masked out before comparing; a keypad flag would otherwise keep a chord
// from matching.
constexpr Qt::KeyboardModifiers kChordModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// Command is Qt's Control modifier; on macOS Qt reports the Control key as Meta, elsewhere the two are one.
std::vector<Qt::KeyboardModifiers> commandAndControl() {
#ifdef Q_OS_MACOS
  return {Qt::ControlModifier, Qt::MetaModifier};
#else
  return {Qt::ControlModifier};
#endif
}

}  // namespace

const std::vector<Shortcut>& editorShortcuts() {
  // Built once and shared: five shortcuts, or ten on macOS, where each exists for both modifiers.
  static const std::vector<Shortcut> shortcuts = [] {
    std::vector<Shortcut> out;
    for (const Qt::KeyboardModifiers modifier : commandAndControl()) {
      out.push_back({{Qt::Key_C, modifier}, {EditorIntent::copy, false}});
      out.push_back({{Qt::Key_V, modifier}, {EditorIntent::paste, false}});
      out.push_back({{Qt::Key_X, modifier}, {EditorIntent::copy, true}});
      out.push_back({{Qt::Key_A, modifier}, {EditorIntent::selectAll, false}});
      out.push_back({{Qt::Key_T, modifier | Qt::ShiftModifier}, {EditorIntent::insertTodo, false}});
    }
    return out;
  }();
  return shortcuts;
}

std::optional<IntentEvent> RichTextKeyBindings::intentFor(const QKeyEvent& event) const {
  const KeyChord chord{event.key(), event.modifiers() & kChordModifiers};
  for (const Shortcut& shortcut : shortcuts) {
    if (shortcut.chord == chord) return shortcut.intent;
  }
  return std::nullopt;
}

const IntentAction* RichTextKeyBindings::actionFor(EditorIntent intent) const {
  if (!actions) return nullptr;
  const auto it = actions->find(intent);
  // An intent registered with an empty function counts as having no action, so a returned pointer
  // can be called.
  return it != actions->end() && it->second ? &it->second : nullptr;
}

RichTextKeyBindings buildEditorKeyBindings(RichTextController*) {
  return {unknownEmbedBuilder(), editorShortcuts(), std::nullopt};
}

}  // namespace vorlen::richtext::editor
