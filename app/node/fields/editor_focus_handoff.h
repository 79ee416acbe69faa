#pragma once
// The editor side of the keyboard scope and floating toolbar protocol for the rich fields of one view
// (a question's content and answer, a lecture body). A field claims the app's keyboard scope and the
// toolbar when it gains focus or its toolbar is pressed, and gives both up when it loses focus, unless
// the overlay host holds a lease or a toolbar request for it: then a check 300 ms later decides, so the
// scope and the toolbar stay while focus passes through the field's toolbar or a dialog opened from it.
// Without a host every host step is skipped.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <map>
#include <optional>

#include "frame/phase/frame_clock.h"
#include "frame/state/state.h"
#include "node/fields/overlay_host_state.h"

namespace vorlen::node_fields {

class EditorFocusHandoff : public QObject {
  Q_OBJECT
 public:
  // How long a press on a toolbar keeps the field's scope pending, and the delay of a release check.
  static constexpr int kSettleMs = 300;

  EditorFocusHandoff(state::StateContainer& container, QString editorScopeId, QObject* parent = nullptr);
  ~EditorFocusHandoff() override;

  // A field of the view: its scope, the widget that takes its focus and its controller.
  void addField(AppFocusScope scope, QWidget* focusWidget, richtext::editor::RichTextController* controller);
  void removeField(AppFocusScope scope);
  // Whether the hosting view is the one the author works in; an inactive view gives its scope up.
  void setViewActive(bool active);
  bool isViewActive() const { return viewActive_; }

  // A press on the field's toolbar (or its activation callback).
  void activate(AppFocusScope scope);
  // The toolbar's engagement report.
  void setToolbarEngaged(AppFocusScope scope, bool engaged);

  // The scope a toolbar press made pending; none once it settled.
  std::optional<AppFocusScope> pendingScope() const { return pendingScope_; }
  std::optional<int> heldToken(AppFocusScope scope) const;
  bool isEngaged(AppFocusScope scope) const;
  // A focus loss while the host holds the field enters its scope and claims the toolbar again before the
  // release check (the lecture body's way).
  void setReclaimWhileHeld(bool reclaim) { reclaimWhileHeld_ = reclaim; }

 signals:
  // The pending scope or an engagement changed.
  void toolbarStateChanged();

 public:
  const QString& editorScopeId() const { return editorScopeId_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Field {
    QPointer<QWidget> focusWidget;
    QPointer<richtext::editor::RichTextController> controller;
    bool engaged = false;
    std::optional<int> token;
    std::optional<frame::Clock::TimerId> releaseCheck;
  };

  NodeEditorOverlayHostState* host() const;
  void onHostMaybeChanged();
  void onHostChanged();
  void onFocusChange(AppFocusScope scope);
  void scheduleReleaseCheck(AppFocusScope scope);
  void releaseCheck(AppFocusScope scope);
  // Back to none when the app's scope is this field's, then the owner is given up.
  void releaseNow(AppFocusScope scope, bool requireController);
  void releaseTokens(NodeEditorOverlayHostState* from);
  bool hasFocus(const Field& field) const;

  state::StateContainer& container_;
  QString editorScopeId_;
  std::map<AppFocusScope, Field> fields_;
  bool viewActive_ = true;
  bool reclaimWhileHeld_ = false;
  std::optional<AppFocusScope> pendingScope_;
  int activationCount_ = 0;
  std::optional<frame::Clock::TimerId> pendingTimer_;
  QPointer<NodeEditorOverlayHostState> shownHost_;
  QMetaObject::Connection hostConnection_;
};

}  // namespace vorlen::node_fields
