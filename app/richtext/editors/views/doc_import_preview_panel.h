#pragma once
// The body of the Word import preview dialog: a pure, scrolling view of the server's answer (the
// fallback notice, the conversion track, what becomes of the images, warnings, what confirming will do,
// the review items by severity and the reasons that block writing). No buttons, no state.
//
//   body = new DocImportPreviewPanel(response);
#include <QScrollArea>
#include <QStringList>
#include <optional>

#include "doc_import_review.h"

class QLabel;
class QVBoxLayout;

namespace vorlen::richtext::editors {

// Deltas from this many characters on are counted off the UI thread, a placeholder standing in meanwhile.
inline constexpr qsizetype kImageCountOnWorkerFrom = qsizetype(1) << 20;

class DocImportPreviewPanel : public QScrollArea {
  Q_OBJECT
 public:
  explicit DocImportPreviewPanel(const DocImportPreviewResponse& response, QWidget* parent = nullptr);

  // The image counts; none while a large Delta is still being counted.
  const std::optional<DocImportImageSummary>& imageSummary() const { return summary_; }
  // Every line of the panel, top to bottom.
  QList<QLabel*> lines() const;
  QStringList lineTexts() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void imageSummaryReady();

 private:
  void buildImageBlock();

  QWidget* column_;
  QWidget* imageBlock_;
  std::optional<DocImportImageSummary> summary_;
};

}  // namespace vorlen::richtext::editors
