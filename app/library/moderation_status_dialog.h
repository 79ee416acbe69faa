#pragma once
// Where the moderation of a published spectrum stands: its status, how many checks are done and, when
// it did not pass, what the checks found. Opened from the hub's notice of a moderation result.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include "records.h"

class QVBoxLayout;

namespace vorlen::library {

// "审核通过", "审核中", "审核未通过", "疑似通过".
QString moderationStatusWord(ModerationStatus status);

// Loads the status of the product when it is made and shows it; a placeholder while it loads.
class ModerationStatusView : public QWidget {
  Q_OBJECT
 public:
  ModerationStatusView(qint64 spectrumProductId, QWidget* parent = nullptr);

  bool loaded() const { return loaded_; }

 signals:
  void finished();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QCoro::Task<void> load();
  void showDetail(const ModerationStatusDetail& detail);
  void showFailure(const QString& text);
  void replaceContent(QWidget* content);

  qint64 productId_;
  QVBoxLayout* layout_;
  QWidget* content_ = nullptr;
  bool started_ = false;
  bool loaded_ = false;
};

// Completes when the dialog closes. A product id below 1 names no product: nothing opens, a line is logged.
QCoro::Task<void> showModerationStatusDialog(QPointer<QWidget> context, qint64 spectrumProductId);

}  // namespace vorlen::library
