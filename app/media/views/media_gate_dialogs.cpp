#include "media/views/media_gate_dialogs.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtConcurrent>
#include <any>

#include "frame/shell/guarded_action.h"
#include "frame/views/icon_button.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "media/image_compression.h"
#include "media/media_fees.h"
#include "media/views/busy_spinner.h"
#include "media/views/media_gate_dialogs_style.h"

namespace vorlen::media {

namespace {

using views::ButtonVariant;
using views::ThemedLabel;

ThemedLabel* line(const QString& text, const QString& name = {},
                  views::TextRole role = gate_style::kLineRole) {
  auto* label = new ThemedLabel(text, role, gate_style::kLineSize);
  label->setWordWrap(true);
  if (!name.isEmpty()) label->setObjectName(name);
  return label;
}

QWidget* column(const QList<QWidget*>& widgets) {
  auto* body = new QWidget;
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(gate_style::kLineSpacing);
  for (QWidget* widget : widgets) layout->addWidget(widget);
  return body;
}

views::KitButton* closingButton(const QString& text, ButtonVariant variant, const QString& name,
                                std::any value) {
  auto* button = new views::KitButton(text, variant);
  button->setObjectName(name);
  QObject::connect(button, &QPushButton::clicked, button,
                   [button, value = std::move(value)] { views::closeScopedDialog(button, value); });
  return button;
}

// An information button that opens another dialog over this one.
views::IconButton* infoButton(const QString& name, std::function<QCoro::Task<void>(QWidget*)> open) {
  auto* button =
      new views::IconButton(views::AppIcon::info, gate_style::kInfoIconSize, views::IconRole::primary);
  button->setObjectName(name);
  QObject::connect(button, &QToolButton::clicked, button, [button, open = std::move(open)] {
    shell::startGuarded(QStringLiteral("MediaGateDialogs.info"), button,
                        [target = QPointer<QWidget>(button), open]() -> QCoro::Task<void> {
                          if (!target) co_return;
                          auto opening = open(target);
                          co_await std::move(opening);
                        });
  });
  return button;
}

QWidget* titleWithInfo(const QString& title, views::IconButton* info) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* heading = new ThemedLabel(title, views::TextRole::foreground, views::TextSize::title18);
  heading->setObjectName(QStringLiteral("title"));
  heading->setWeight(gate_style::kTitleWeight);
  layout->addWidget(heading);
  layout->addWidget(info);
  layout->addStretch();
  return row;
}

QScrollArea* scrolling(QWidget* content, int maxHeight) {
  auto* area = new QScrollArea;
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setMaximumHeight(maxHeight);
  area->setWidget(content);
  area->viewport()->setAutoFillBackground(false);
  content->setAutoFillBackground(false);
  return area;
}

QCoro::Task<bool> askBool(QWidget* context, views::DialogBuilder build) {
  auto showing = views::showScopedDialog<bool>(context, std::move(build));
  const std::optional<bool> answer = co_await std::move(showing);
  co_return answer.value_or(false);
}

QCoro::Task<void> showClosing(QWidget* context, views::DialogBuilder build) {
  auto showing = views::showScopedDialogAny(context, std::move(build));
  co_await std::move(showing);
}

QString sizeLine(qint64 size) {
  return QStringLiteral("文件大小：") + formatFileSize(size);
}

// The advice dialogs: lines, "查看媒体费率" opening the rate table, "我知道了".
QCoro::Task<void> showAdvice(QWidget* context, QString title, QString name, QStringList lines,
                             MonthlyQuotaSource quota) {
  auto showing = showClosing(context, [title, name, lines, quota]() -> QWidget* {
    QList<QWidget*> labels;
    for (const QString& text : lines) labels << line(text);
    auto* rates = new views::KitButton(QStringLiteral("查看媒体费率"), ButtonVariant::outline);
    rates->setObjectName(QStringLiteral("advice-rates"));
    QObject::connect(rates, &QPushButton::clicked, rates, [rates, quota] {
      shell::startGuarded(QStringLiteral("MediaGateDialogs.rates"), rates,
                          [target = QPointer<QWidget>(rates), quota]() -> QCoro::Task<void> {
                            if (!target) co_return;
                            auto showing = showMediaRateTable(target, quota);
                            co_await std::move(showing);
                          });
    });
    auto* done = closingButton(QStringLiteral("我知道了"), ButtonVariant::primary,
                               QStringLiteral("advice-done"), true);
    auto* dialog = new views::KitDialog(title, column(labels), {rates, done});
    dialog->setObjectName(name);
    return dialog;
  });
  co_await std::move(showing);
}

const QStringList& rateTableLines() {
  static const QStringList lines = {
      QStringLiteral("节点：1 积分/个"),
      QStringLiteral("题目：0.5 积分/个"),
      QStringLiteral("按本次新增总量结算，结果向上取整。"),
      QStringLiteral("换算：1 积分 = ¥0.1"),
      QStringLiteral("作者端上传存储费（按单个文件大小，一次性收取）："),
      QStringLiteral("图片："),
      QStringLiteral("0~1MB：0 积分"),
      QStringLiteral("1~5MB：1 积分"),
      QStringLiteral("5~20MB：3 积分"),
      QStringLiteral("20~50MB：8 积分"),
      QStringLiteral("50~100MB：15 积分"),
      QStringLiteral("100~800MB：20 积分（封顶）"),
      QStringLiteral("视频（按体积一次性收取上传费）："),
      QStringLiteral("0~1MB：0 积分"),
      QStringLiteral("1~5MB：3 积分"),
      QStringLiteral("5~20MB：10 积分"),
      QStringLiteral("20~50MB：20 积分"),
      QStringLiteral("50~100MB：35 积分"),
      QStringLiteral("100~200MB：68 积分"),
      QStringLiteral("200~400MB：135 积分"),
      QStringLiteral("400~800MB：260 积分（封顶）"),
      QStringLiteral(">800MB：禁止上传"),
      QStringLiteral("学习能量媒体加价（按题谱总媒体大小）："),
      QStringLiteral("0~10MB：0 积分"),
      QStringLiteral("10~50MB：3 积分"),
      QStringLiteral("50~200MB：8 积分"),
      QStringLiteral("200~1024MB：15 积分"),
      QStringLiteral(">1024MB：25 积分"),
  };
  return lines;
}

// A square picture of the image, cropped to fill and rounded; drawn once it arrives.
class CompressionThumbnail : public QWidget {
 public:
  explicit CompressionThumbnail(QImage image) : image_(std::move(image)) {
    setObjectName(QStringLiteral("compression-thumbnail"));
    setFixedSize(gate_style::kThumbnailSize, gate_style::kThumbnailSize);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), gate_style::kThumbnailRadius, gate_style::kThumbnailRadius);
    painter.setClipPath(clip);
    if (image_.isNull()) {
      painter.fillRect(rect(), palette().color(QPalette::Mid));
      return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), image_);
  }

 private:
  QImage image_;
};

struct PreparedOption {
  ImageCompressionOption option;
  QImage thumbnail;
};

// The options with their thumbnails, made off the UI thread.
std::vector<PreparedOption> prepareOptions(const QString& mime, const QByteArray& bytes) {
  std::vector<PreparedOption> prepared;
  const int side = gate_style::kThumbnailSize * gate_style::kThumbnailPixelScale;
  for (ImageCompressionOption& option : buildImageCompressionOptions(mime, bytes)) {
    QImage image = QImage::fromData(option.bytes);
    if (!image.isNull()) {
      image = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
      image = image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side);
    }
    prepared.push_back({std::move(option), std::move(image)});
  }
  return prepared;
}

QWidget* optionRow(const PreparedOption& prepared, int index) {
  const ImageCompressionOption& option = prepared.option;
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("compression-option-%1").arg(index));
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, gate_style::kRowPadding, 0, gate_style::kRowPadding);
  layout->setSpacing(gate_style::kRowSpacing);
  layout->addWidget(new CompressionThumbnail(prepared.thumbnail), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(gate_style::kRowTextSpacing);
  auto* label = line(option.label, QStringLiteral("option-label"));
  label->setWeight(gate_style::kTitleWeight);
  texts->addWidget(label);
  texts->addWidget(line(QStringLiteral("大小：") + formatFileSize(option.effectiveSize()),
                        QStringLiteral("option-size"), views::TextRole::mutedForeground));
  texts->addWidget(line(option.overLimit ? QStringLiteral("费用：不可上传")
                                         : QStringLiteral("费用：") + formatFeePoints(option.feePoints),
                        QStringLiteral("option-fee"), views::TextRole::mutedForeground));
  if (option.sizeChangeText)
    texts->addWidget(
        line(*option.sizeChangeText, QStringLiteral("option-change"), views::TextRole::mutedForeground));
  layout->addLayout(texts, 1);
  if (option.overLimit) {
    layout->addWidget(line(QStringLiteral("不可选"), QStringLiteral("option-unavailable"),
                           views::TextRole::mutedForeground));
  } else {
    layout->addWidget(closingButton(QStringLiteral("选择"), ButtonVariant::primary,
                                    QStringLiteral("compression-choose-%1").arg(index), option.bytes));
  }
  return row;
}

}  // namespace

QString rateTableQuotaLine(const std::optional<MonthlyQuota>& quota) {
  const QString policy = QString::fromUtf16(gate_style::kQuotaPolicyText);
  if (!quota) return policy;
  return monthlyQuotaUsageText(quota->limit, quota->used) + policy;
}

QCoro::Task<bool> showUploadFeeConfirmation(QWidget* context, qint64 size, int fee, bool isVideo) {
  const bool high = isVideo ? fee >= 35 : fee >= 20;
  auto asking = askBool(context, [size, fee, isVideo, high]() -> QWidget* {
    QList<QWidget*> lines{line(sizeLine(size), QStringLiteral("fee-size")),
                          line(QStringLiteral("上传将消耗：") + formatFeePoints(fee) +
                                   (isVideo ? QStringLiteral("（视频按体积一次性收取）") : QString()),
                               QStringLiteral("fee-points"))};
    if (high)
      lines << line(QStringLiteral("该费用偏高，请确认后继续"), QStringLiteral("fee-warning"),
                    gate_style::kWarningRole);
    auto* dialog = new views::KitDialog(
        high ? QStringLiteral("费用较高") : QStringLiteral("确认上传"), column(lines),
        {closingButton(QStringLiteral("取消"), ButtonVariant::outline, QStringLiteral("fee-cancel"), false),
         closingButton(QStringLiteral("确认上传"), ButtonVariant::primary, QStringLiteral("fee-confirm"),
                       true)});
    dialog->setObjectName(QStringLiteral("upload-fee-dialog"));
    return dialog;
  });
  co_return co_await std::move(asking);
}

QCoro::Task<bool> showLargeVideoNotice(QWidget* context, qint64 size, int fee, MonthlyQuotaSource quota) {
  const bool high = fee >= 35;
  auto asking = askBool(context, [size, fee, high, quota]() -> QWidget* {
    QList<QWidget*> lines{
        titleWithInfo(QStringLiteral("视频文件较大"),
                      infoButton(QStringLiteral("video-advice-info"),
                                 [quota](QWidget* over) { return showVideoCompressionAdvice(over, quota); })),
        line(sizeLine(size), QStringLiteral("video-size")),
        line(QStringLiteral("预计消耗：") + formatFeePoints(fee), QStringLiteral("video-fee")),
        line(QStringLiteral("视频按体积一次性收取上传费，建议使用外部工具压缩后再上传"))};
    if (high)
      lines << line(QStringLiteral("费用较高，请确认是否继续上传"), QStringLiteral("video-warning"),
                    gate_style::kWarningRole);
    auto* dialog = new views::KitDialog(
        QString(), column(lines),
        {closingButton(QStringLiteral("取消"), ButtonVariant::outline, QStringLiteral("video-cancel"), false),
         closingButton(QStringLiteral("继续上传"), ButtonVariant::primary, QStringLiteral("video-continue"),
                       true)});
    dialog->setObjectName(QStringLiteral("large-video-dialog"));
    return dialog;
  });
  co_return co_await std::move(asking);
}

QCoro::Task<std::optional<QByteArray>> showImageCompressionChoice(QWidget* context, QString mime,
                                                                  QString fileName, QByteArray bytes,
                                                                  MonthlyQuotaSource quota) {
  auto showing = views::showScopedDialog<QByteArray>(context, [mime, fileName, bytes, quota]() -> QWidget* {
    auto* fileRow = new QWidget;
    auto* fileLayout = new QHBoxLayout(fileRow);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    fileLayout->addWidget(line(QStringLiteral("文件：") + fileName, QStringLiteral("compression-file")), 1);
    fileLayout->addWidget(infoButton(QStringLiteral("image-advice-info"), [quota](QWidget* over) {
      return showImageCompressionAdvice(over, quota);
    }));

    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("compression-options"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    auto* spinner = new BusySpinner(gate_style::kSpinnerSize);
    rows->addWidget(spinner, 0, Qt::AlignHCenter);

    auto* watcher = new QFutureWatcher<std::vector<PreparedOption>>(list);
    QObject::connect(watcher, &QFutureWatcherBase::finished, list, [watcher, rows, spinner] {
      const std::vector<PreparedOption> prepared = watcher->result();
      spinner->hide();
      for (int i = 0; i < int(prepared.size()); ++i) rows->addWidget(optionRow(prepared[size_t(i)], i));
      rows->addStretch();
    });
    watcher->setFuture(QtConcurrent::run(prepareOptions, mime, bytes));

    // The rows come later: the list takes the height they will need now, so the dialog keeps its size.
    QBuffer header(const_cast<QByteArray*>(&bytes));
    const int expectedRows = QImageReader(&header).canRead() ? 4 : 1;
    QScrollArea* area = scrolling(list, gate_style::kChoiceListMaxHeight);
    area->setFixedHeight(
        std::min(gate_style::kChoiceListMaxHeight, expectedRows * gate_style::kChoiceRowHeight));
    area->setMinimumWidth(gate_style::kChoiceListMinWidth);
    auto* dialog = new views::KitDialog(QStringLiteral("图片压缩"), column({fileRow, area}),
                                        {closingButton(QStringLiteral("取消"), ButtonVariant::outline,
                                                       QStringLiteral("compression-cancel"), std::any())});
    dialog->setObjectName(QStringLiteral("image-compression-dialog"));
    return dialog;
  });
  co_return co_await std::move(showing);
}

// Not coroutines: GCC 12 rejects a braced list inside a co_await (docs/architecture.md).
QCoro::Task<void> showImageCompressionAdvice(QWidget* context, MonthlyQuotaSource quota) {
  return showAdvice(context, QStringLiteral("压缩建议"), QStringLiteral("image-advice-dialog"),
                    {QStringLiteral("建议上传前尽量把图片压缩到较小。图片越小："),
                     QStringLiteral("1) 制作阶段的媒体上传费越低，甚至≤ 1MB免费；"),
                     QStringLiteral("2) 题谱的媒体总量越低，后续补充学习能量时，媒体加价也会更低。"),
                     QStringLiteral("因此：压缩后既省你的积分，也能让学习能量费用更便宜。")},
                    std::move(quota));
}

QCoro::Task<void> showVideoCompressionAdvice(QWidget* context, MonthlyQuotaSource quota) {
  return showAdvice(context, QStringLiteral("视频压缩建议"), QStringLiteral("video-advice-dialog"),
                    {QStringLiteral("建议先压缩再上传，清晰度够用即可："),
                     QStringLiteral("- 分辨率：优先降到 720p（或更低）"), QStringLiteral("- 帧率：25-30fps"),
                     QStringLiteral("- 码率：1.5~3 Mbps（教学讲解一般足够）"),
                     QStringLiteral("常用工具（国内可用）：系统相册/视频编辑导出、剪映、格式工厂。"),
                     QStringLiteral("视频越小：上传费用越低，学习能量媒体加价也会更低。")},
                    std::move(quota));
}

QCoro::Task<void> showMediaRateTable(QWidget* context, MonthlyQuotaSource quota) {
  auto showing = showClosing(context, [quota]() -> QWidget* {
    const auto read = [quota] { return quota.current ? quota.current() : std::nullopt; };
    ThemedLabel* first = line(rateTableQuotaLine(read()), QStringLiteral("rates-quota"));
    if (quota.follow) {
      quota.follow(first, [first, read] { first->setText(rateTableQuotaLine(read())); });
    }
    QList<QWidget*> lines{first};
    for (const QString& text : rateTableLines()) lines << line(text);
    auto* dialog = new views::KitDialog(QStringLiteral("费率标准"),
                                        scrolling(column(lines), gate_style::kRateTableMaxHeight),
                                        {closingButton(QStringLiteral("我知道了"), ButtonVariant::primary,
                                                       QStringLiteral("rates-done"), true)});
    dialog->setObjectName(QStringLiteral("media-rate-dialog"));
    return dialog;
  });
  co_await std::move(showing);
}

QCoro::Task<void> showFileTooLargeDialog(QWidget* context, qint64 size) {
  auto showing = showClosing(context, [size]() -> QWidget* {
    auto* dialog = new views::KitDialog(
        QStringLiteral("文件过大"),
        column({line(sizeLine(size), QStringLiteral("too-large-size")),
                line(QStringLiteral("已超过App限制（") + formatFileSize(kMediaUploadLimitBytes) +
                         QStringLiteral("），无法上传"),
                     QStringLiteral("too-large-limit"))}),
        {closingButton(QStringLiteral("我知道了"), ButtonVariant::primary, QStringLiteral("too-large-done"),
                       true)});
    dialog->setObjectName(QStringLiteral("file-too-large-dialog"));
    return dialog;
  });
  co_await std::move(showing);
}

// These hand the dialogs' tasks on.
QCoro::Task<std::optional<QByteArray>> AppMediaGateDialogs::chooseImageCompression(QWidget* screen,
                                                                                   QString mime,
                                                                                   QString fileName,
                                                                                   QByteArray bytes) {
  return showImageCompressionChoice(screen, std::move(mime), std::move(fileName), std::move(bytes), quota_);
}

QCoro::Task<bool> AppMediaGateDialogs::confirmLargeVideo(QWidget* screen, qint64 size, int fee) {
  return showLargeVideoNotice(screen, size, fee, quota_);
}

QCoro::Task<bool> AppMediaGateDialogs::confirmUploadFee(QWidget* screen, qint64 size, int fee, bool isVideo) {
  return showUploadFeeConfirmation(screen, size, fee, isVideo);
}

QCoro::Task<void> AppMediaGateDialogs::showFileTooLarge(QWidget* screen, qint64 size) {
  return showFileTooLargeDialog(screen, size);
}

}  // namespace vorlen::media
