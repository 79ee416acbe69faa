#pragma once
// The body's geometry reports to the overlay host: where its rich field is on screen, the top of the
// host's scroll view and the scroll offset. Scrolling reports at most every 48 ms unless the view moved
// by a pixel or more; `reposition()` reports at once (the body calls it after the frame in which its
// kind, active field or selected question changed). Without a host nothing is reported.
#include <QObject>
#include <QPointer>
#include <QScrollArea>
#include <functional>
#include <optional>

#include "frame/state/state.h"
#include "node/fields/overlay_host_state.h"

namespace vorlen::node_fields {

class ToolbarGeometryReporter : public QObject {
  Q_OBJECT
 public:
  // `field` gives the widget the toolbar would serve now (the body field, or the question field that
  // holds the caret); null for none.
  ToolbarGeometryReporter(state::StateContainer& container, QString editorScopeId, bool embeddedInPanel,
                          std::function<QWidget*()> field, QObject* parent = nullptr);

  // The host's scroll view; re-attaching forgets the remembered offset and time.
  void setScrollArea(QAbstractScrollArea* scrollArea);
  void reposition();

 private:
  void onScrolled();

  state::StateContainer& container_;
  QString editorScopeId_;
  bool embeddedInPanel_;
  std::function<QWidget*()> field_;
  QPointer<QAbstractScrollArea> scrollArea_;
  QMetaObject::Connection scrollConnection_;
  std::optional<double> rememberedOffset_;
  std::optional<qint64> rememberedTime_;
};

}  // namespace vorlen::node_fields
