#pragma once
// The nodes of a spectrum on the data pages, in tree order; a tap shows the node read-only over the page
// with the report button of that page in the preview's header.
#include <QPointer>
#include <QWidget>

#include "frame/state/state.h"
#include "node/sessions/node_embed_context.h"
#include "records.h"
#include "social/content_report_target.h"

namespace vorlen::teacher {

// The page a node preview is opened from: who looks, and the place the report names.
struct DataNodeSource {
  node_sessions::ViewerPreviewSource preview;
  // "previewNode/authorSpectrumDataDetail", "previewNode/teacherStudentSpectrumDetail" or
  // "previewNode/studentSpectrumDataDetail".
  QString reportPath;
};

social::UgcReportTarget dataNodeReportTarget(const ServerNode& node, const QString& reportPath);
// Read-only, no content source of its own: the viewing context says whose copy is shown.
node_sessions::NodeEmbedContext dataNodeContext(const Spectrum& spectrum, const ServerNode& node,
                                                const DataNodeSource& source);

// The spectrum's nodes as tiles keyed "data-node-<id>", roots first, each node before its children.
class DataNodeList : public QWidget {
  Q_OBJECT
 public:
  DataNodeList(Spectrum spectrum, DataNodeSource source, QWidget* parent = nullptr);
  int count() const { return count_; }

 private:
  void open(const ServerNode& node);

  Spectrum spectrum_;
  DataNodeSource source_;
  int count_ = 0;
};

}  // namespace vorlen::teacher
