#pragma once
// The view of the editor routes "/mindmap/:spectrumId" and "/errata/:spectrumProductId": after its first
// frame it copies the route's values into the route holders (a new session resets the selection), it
// keeps the edit session and the working document alive while it is shown, and it shows the workspace
// once the holders match it: a spinner before, the load's error with a retry when loading failed.
// While it is shown, hiding or quitting the application saves unsaved edits silently, and closing the
// window asks first as leaving the editor does.
#include <QPointer>
#include <QStackedWidget>
#include <optional>

#include "frame/router/router.h"
#include "frame/state/state.h"
#include "frame/views/window_close_guard.h"
#include "spectrum/document/editor_route.h"

namespace vorlen::workspace {

class WorkspacePage;

struct EditorRouteValues {
  spectrum::MindmapEditorMode mode = spectrum::MindmapEditorMode::editable;
  std::optional<qint64> spectrumId;
  std::optional<qint64> spectrumProductId;
  std::optional<qint64> publishedSpectrumVersion;
  std::optional<QString> editorSessionId;
  bool operator==(const EditorRouteValues&) const = default;
};

// The values of an editor route: its path parameter and its extra; a session id only when it is a UUID.
EditorRouteValues editorRouteValuesOf(const router::RouterState& state, spectrum::MindmapEditorMode mode,
                                      std::optional<qint64> id);

class MindmapEditorRouteScope : public QStackedWidget, public views::CloseAware {
  Q_OBJECT
 public:
  MindmapEditorRouteScope(state::StateContainer& container, EditorRouteValues values,
                          QWidget* parent = nullptr);
  ~MindmapEditorRouteScope() override;

  bool inStep() const;
  WorkspacePage* page() const { return page_; }

  bool closeLosesWork() const override;
  QCoro::Task<bool> confirmWindowClose() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void transfer();
  void rebuild();
  // Starts watching the edit session once the route holders carry this view's values.
  void watchSession();
  void onApplicationState(Qt::ApplicationState state);
  void saveBeforeQuit();

  QPointer<state::StateContainer> container_;
  EditorRouteValues values_;
  QWidget* waiting_;
  QWidget* failure_ = nullptr;
  WorkspacePage* page_ = nullptr;
  bool watchingSession_ = false;
};

// The page builders of the two editor routes.
// The centred progress bar shown while the editor waits.
QWidget* editorWaitingView(QWidget* parent);

QWidget* buildMindmapEditorPage(state::StateContainer& container, const router::RouterState& state);
QWidget* buildMindmapErrataPage(state::StateContainer& container, const router::RouterState& state);

}  // namespace vorlen::workspace
