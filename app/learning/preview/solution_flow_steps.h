#pragma once
// The steps of one question's solution flow in a read-only preview, loaded through the preview's flow
// resolver: "解题流程" with a numbered line per step, "暂无解题流程" without a flow, "解题流程加载失败"
// with the reason when the load failed.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "node/sessions/node_embed_context.h"

namespace vorlen::learning {

// The token a question is asked for by: its content id, else its content's id; none for a new one.
std::optional<QString> previewProblemToken(const Problem& problem);

class SolutionFlowStepsView : public QWidget {
  Q_OBJECT
 public:
  SolutionFlowStepsView(std::shared_ptr<const node_sessions::EmbedSolutionFlowResolver> resolver,
                        QString problemToken, QWidget* parent = nullptr);

  bool isLoaded() const { return loaded_; }

 signals:
  void loadedChanged();

 private:
  static QCoro::Task<void> loadSteps(QPointer<SolutionFlowStepsView> self,
                                     std::shared_ptr<const node_sessions::EmbedSolutionFlowResolver> resolver,
                                     QStringList tokens);
  void show(const std::vector<SolutionFlow>& flows);
  void showFailure(const QString& reason);
  void replaceBody(QWidget* body);

  QWidget* body_ = nullptr;
  bool loaded_ = false;
};

}  // namespace vorlen::learning
