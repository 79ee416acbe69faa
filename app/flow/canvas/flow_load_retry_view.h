#pragma once
// Stands in for a flow preview's "nothing to show" notice while the flows of a node that the server hands
// out as a preview failed to load: a failure notice with "重试". Anywhere else (an author's own workspace,
// no loader, no failure) it shows the notice it wraps.
#include <qcoro/qcorotask.h>
#include <QWidget>

#include "node/sessions/node_embed_context.h"

class QLabel;
class QPushButton;
class QStackedLayout;

namespace vorlen::flow_canvas {

class FlowLoadRetryView : public QWidget {
  Q_OBJECT
 public:
  FlowLoadRetryView(node_sessions::NodeEmbedContext context, QWidget* child, QWidget* parent = nullptr);

  bool showsFailure() const;
  bool retrying() const { return retrying_; }
  QPushButton* retryButton() const { return retry_; }
  QLabel* hint() const { return hint_; }

 signals:
  // A retry loaded the flows: the host asks for them again.
  void retried();

 private:
  // The hydrator whose failure is reported, for a reader's context only.
  teacher::ProblemContentHydrator<SolutionFlow>* failedLoad() const;
  void rebuild();
  QCoro::Task<void> runRetry();

  node_sessions::NodeEmbedContext context_;
  QStackedLayout* pages_ = nullptr;
  QWidget* child_ = nullptr;
  QWidget* notice_ = nullptr;
  QLabel* hint_ = nullptr;
  QPushButton* retry_ = nullptr;
  bool retrying_ = false;
};

}  // namespace vorlen::flow_canvas
