#pragma once
// The dialogs of the media gate as the app's own overlays: the fee confirmation, the notice of a large
// video, the choice of a smaller image, the two compression advices, the rate table and the refusal of a
// file over the limit. Each shows over `context` and returns when it closes; a dismissal (barrier,
// Escape) counts as declining.
#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "media/media_gate.h"

class QObject;
class QWidget;

namespace vorlen::media {

// The author's monthly free pool in hundredths of points.
struct MonthlyQuota {
  qint64 limit = 0;
  qint64 used = 0;
};
// Where the rate table reads the quota: `current` gives it when the author's overview is loaded and none
// while it loads or when it failed; `follow`, when given, calls back on every change for as long as
// `owner` lives, so a table that is shown follows the load.
struct MonthlyQuotaSource {
  std::function<std::optional<MonthlyQuota>()> current;
  std::function<void(QObject* owner, std::function<void()> changed)> follow;
};

QCoro::Task<bool> showUploadFeeConfirmation(QWidget* context, qint64 size, int fee, bool isVideo);
QCoro::Task<bool> showLargeVideoNotice(QWidget* context, qint64 size, int fee, MonthlyQuotaSource quota = {});
// The chosen version's bytes; none for "取消" or a dismissal.
QCoro::Task<std::optional<QByteArray>> showImageCompressionChoice(QWidget* context, QString mime,
                                                                  QString fileName, QByteArray bytes,
                                                                  MonthlyQuotaSource quota = {});
QCoro::Task<void> showImageCompressionAdvice(QWidget* context, MonthlyQuotaSource quota = {});
QCoro::Task<void> showVideoCompressionAdvice(QWidget* context, MonthlyQuotaSource quota = {});
QCoro::Task<void> showMediaRateTable(QWidget* context, MonthlyQuotaSource quota = {});
QCoro::Task<void> showFileTooLargeDialog(QWidget* context, qint64 size);

// The first line of the rate table: the quota's usage followed by the policy, or the policy alone.
QString rateTableQuotaLine(const std::optional<MonthlyQuota>& quota);

// The gate's dialogs as these overlays.
class AppMediaGateDialogs : public MediaGateDialogs {
 public:
  explicit AppMediaGateDialogs(MonthlyQuotaSource quota = {}) : quota_(std::move(quota)) {}
  QCoro::Task<std::optional<QByteArray>> chooseImageCompression(QWidget* screen, QString mime,
                                                                QString fileName, QByteArray bytes) override;
  QCoro::Task<bool> confirmLargeVideo(QWidget* screen, qint64 size, int fee) override;
  QCoro::Task<bool> confirmUploadFee(QWidget* screen, qint64 size, int fee, bool isVideo) override;
  QCoro::Task<void> showFileTooLarge(QWidget* screen, qint64 size) override;

 private:
  MonthlyQuotaSource quota_;
};

}  // namespace vorlen::media
