#include "spectrum/workspace/node_labels.h"

#include <QAbstractButton>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "frame/theme/theme_scope.h"
#include "frame/views/themed_label.h"
#include "node_kind_marker.h"
#include "richtext/editors/views/node_reference_chip.h"
#include "spectrum/workspace/mindmap_tree_style.h"

namespace vorlen::workspace {

namespace s = style;

namespace {

// The chip's measures are the shared node reference chip's.
constexpr int kChipGap = int(editor_views::node_chip::kGap);
constexpr int kChipCardInset = editor_views::node_chip::kMarkerSize + kChipGap;
constexpr int kStripRowInset = 32;  // the list item's padding around a chip
constexpr int kStripRowPadding = 16;
constexpr int kStripRowHeightPadding = 6;

int screenWidth(const QWidget* widget) {
  const QScreen* screen = widget->screen();
  return screen ? screen->availableGeometry().width() : 1280;
}

int nextKey() {
  static int key = 0;
  return ++key;
}

std::vector<int> freshKeys(int count) {
  std::vector<int> keys;
  for (int i = 0; i < count; ++i) keys.push_back(nextKey());
  return keys;
}

// A new row count renews the row keys; a new count or new content forgets the measured width.
void takeRows(std::vector<int>& keys, NodeLabelMeasure& measure, int oldCount, quint64 oldHash, int count,
              quint64 hash) {
  const bool newCount = count != oldCount || keys.empty();
  if (newCount) keys = freshKeys(count);
  if (newCount || hash != oldHash) measure.reset();
}

void clearLayout(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
}

// One row of the strip: the whole row takes the press, the chip inside only shows.
class StripRow : public QAbstractButton {
 public:
  explicit StripRow(QWidget* parent) : QAbstractButton(parent) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kStripRowPadding, kStripRowHeightPadding, kStripRowPadding,
                            kStripRowHeightPadding);
  }
  QSize sizeHint() const override { return layout()->sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!underMouse() && !isDown()) return;
    QPainter p(this);
    p.fillRect(rect(), theme::ThemeScope::themeOf(this).colors.muted);
  }
};

}  // namespace

NodeReferenceChip::NodeReferenceChip(NodeReferenceChipOptions options, std::optional<int> width,
                                     QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("nodeReferenceChip"));
  auto* box = new QHBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  row_ = new QWidget(this);
  auto* row = new QHBoxLayout(row_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kChipGap);
  marker_ = new editor_views::NodeKindMarker(options.node.kind, editor_views::node_chip::kMarkerSize,
                                             std::nullopt, row_);
  row->addWidget(marker_, 0, Qt::AlignVCenter);
  MindmapNodeCardOptions card;
  card.node = options.node;
  card.onTap = options.onTap;
  card.interactionMode = options.mode;
  card.syncState = options.syncState;
  card.destructive = options.destructive;
  card.compact = options.fill;
  card_ = new MindmapNodeCard(std::move(card), row_);
  if (width) card_->setMaximumWidth(std::max(0, *width - kChipCardInset));
  row->addWidget(card_, 0, Qt::AlignVCenter);
  box->addWidget(row_, 0, Qt::AlignLeft | Qt::AlignVCenter);
  if (options.fill && width) {
    box->addStretch(1);
    setFixedWidth(*width);
  }
  if (options.mode == NodeInteractionMode::display) setAttribute(Qt::WA_TransparentForMouseEvents);
}

std::optional<int> NodeReferenceChip::laidOutRowWidth() const {
  if (!isVisible() || row_->width() <= 0 || card_->width() <= 0) return std::nullopt;
  return marker_->width() + kChipGap + card_->width();
}

void NodeLabelMeasure::schedule(Attempt attempt) {
  attempt_ = std::move(attempt);
  if (pending_ || width_) return;
  pending_ = true;
  QTimer::singleShot(0, this, [this] { run(false); });
}

void NodeLabelMeasure::reset() {
  width_.reset();
  retries_ = 0;
  pending_ = false;
}

void NodeLabelMeasure::run(bool shrinkOnly) {
  if (!shrinkOnly) {
    // A reset meanwhile cleared the request.
    if (!pending_) return;
    pending_ = false;
    if (width_) return;
  }
  ++attempts_;
  const std::optional<int> measured = attempt_ ? attempt_() : std::nullopt;
  if (measured && *measured > 0) {
    retries_ = 0;
    if (shrinkOnly) {
      if (width_ && *measured < *width_) {
        width_ = measured;
        emit widthChanged();
      }
      return;
    }
    if (width_ != measured) {
      width_ = measured;
      emit widthChanged();
    }
    QTimer::singleShot(0, this, [this] { run(true); });
    return;
  }
  if (shrinkOnly) return;
  const int before = retries_++;
  if (before < 2) {
    pending_ = true;
    QTimer::singleShot(0, this, [this] { run(false); });
  }
}

NodeLabelStrip::NodeLabelStrip(QWidget* parent) : QWidget(parent), measure_(new NodeLabelMeasure(this)) {
  setObjectName(QStringLiteral("nodeLabelStrip"));
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  list_ = new QWidget(this);
  list_->setObjectName(QStringLiteral("nodeLabelList"));
  rows_ = new QVBoxLayout(list_);
  rows_->setContentsMargins(0, 4, 0, 4);
  rows_->setSpacing(0);
  outer->addWidget(list_, 0, Qt::AlignHCenter | Qt::AlignTop);
  connect(measure_, &NodeLabelMeasure::widthChanged, this, [this] { rebuild(); });
}

int NodeLabelStrip::availableWidth() const {
  return width() > 0 ? width() : screenWidth(this);
}

int NodeLabelStrip::displayWidth() const {
  return measure_->width().value_or(availableWidth());
}

QSize NodeLabelStrip::sizeHint() const {
  return QSize(displayWidth(), list_->sizeHint().height());
}

void NodeLabelStrip::setConfig(NodeLabelStripConfig config) {
  takeRows(keys_, *measure_, config_.rowCount, config_.contentHash, config.rowCount, config.contentHash);
  config_ = std::move(config);
  rebuild();
}

void NodeLabelStrip::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!measure_->width()) rebuild();
}

void NodeLabelStrip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  theme::paintCardSurface(p, QRectF(list_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5),
                          theme::ThemeScope::themeOf(this));
}

void NodeLabelStrip::rebuild() {
  clearLayout(rows_);
  chips_.clear();
  const int d = displayWidth();
  list_->setFixedWidth(d);
  const int box = std::max(d - kStripRowInset, 0);
  for (int i = 0; i < config_.rowCount; ++i) {
    const std::optional<ServerNode> node = config_.nodeOf ? config_.nodeOf(i) : std::nullopt;
    auto* row = new StripRow(list_);
    row->setObjectName(QStringLiteral("nodeLabelRow_%1").arg(i));
    if (node) {
      auto* chip =
          new NodeReferenceChip({.node = *node,
                                 .mode = NodeInteractionMode::display,
                                 .syncState = config_.syncStateOf ? config_.syncStateOf(i) : std::nullopt,
                                 .destructive = config_.destructiveOf && config_.destructiveOf(i),
                                 .fill = true},
                                box, row);
      row->layout()->addWidget(chip);
      chips_.push_back(chip);
    } else {
      row->layout()->addWidget(new views::ThemedLabel(QStringLiteral("节点缺失（index %1）").arg(i),
                                                      views::TextRole::mutedForeground,
                                                      views::TextSize::body14, row));
    }
    if (config_.tapOf) {
      if (std::function<void()> tap = config_.tapOf(i))
        QObject::connect(row, &QAbstractButton::clicked, row, tap);
    }
    rows_->addWidget(row);
  }
  updateGeometry();
  if (availableWidth() > 0 && !measure_->width() && !chips_.empty()) {
    measure_->schedule([this] { return measureRows(); });
  }
}

std::optional<int> NodeLabelStrip::measureRows() const {
  int widest = 0;
  for (const NodeReferenceChip* chip : chips_) {
    const std::optional<int> width = chip->laidOutRowWidth();
    if (!width) return std::nullopt;
    widest = std::max(widest, *width);
  }
  if (widest <= 0) return std::nullopt;
  return std::min(widest + kStripRowInset, availableWidth());
}

NodeLabelColumn::NodeLabelColumn(QWidget* parent) : QWidget(parent), measure_(new NodeLabelMeasure(this)) {
  setObjectName(QStringLiteral("nodeLabelColumn"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* content = new QWidget(scroll);
  rows_ = new QVBoxLayout(content);
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(4);
  rows_->addStretch(1);
  scroll->setWidget(content);
  outer->addWidget(scroll);
  connect(measure_, &NodeLabelMeasure::widthChanged, this, [this] { rebuild(); });
}

int NodeLabelColumn::availableWidth() const {
  return width() > 0 ? width() : screenWidth(this);
}

void NodeLabelColumn::setConfig(NodeLabelColumnConfig config) {
  takeRows(keys_, *measure_, config_.rowCount, config_.contentHash, config.rowCount, config.contentHash);
  config_ = std::move(config);
  rebuild();
}

void NodeLabelColumn::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int now = availableWidth();
  if (measure_->width() && std::abs(now - available_) > 0 && !resetScheduled_) {
    // A new width measures afresh once the frame is done.
    resetScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
      resetScheduled_ = false;
      measure_->reset();
      available_ = availableWidth();
      rebuild();
    });
  }
  if (!measure_->width()) available_ = now;
}

void NodeLabelColumn::rebuild() {
  while (rows_->count() > 1) {
    QLayoutItem* item = rows_->takeAt(0);
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  chips_.clear();
  boxes_.clear();
  const std::optional<int> measured = measure_->width();
  for (int i = 0; i < config_.rowCount; ++i) {
    const std::optional<ServerNode> node = config_.nodeOf ? config_.nodeOf(i) : std::nullopt;
    QWidget* rowWidget = nullptr;
    if (!node) {
      rowWidget = config_.missingRowOf ? config_.missingRowOf(i) : nullptr;
      if (!rowWidget) {
        rowWidget = new views::ThemedLabel(QStringLiteral("节点缺失（index %1）").arg(i),
                                           views::TextRole::mutedForeground, views::TextSize::body14);
      }
      chips_.push_back(nullptr);
    } else {
      rowWidget = new QWidget;
      auto* row = new QHBoxLayout(rowWidget);
      row->setContentsMargins(8, 2, 8, 2);
      auto* chip =
          new NodeReferenceChip({.node = *node,
                                 .onTap = config_.onTap,
                                 .mode = NodeInteractionMode::action,
                                 .syncState = config_.syncStateOf ? config_.syncStateOf(i) : std::nullopt,
                                 .destructive = config_.destructiveOf && config_.destructiveOf(i),
                                 .fill = true},
                                std::nullopt, rowWidget);
      if (measured) {
        auto* box = new QWidget(rowWidget);
        box->setFixedWidth(*measured);
        auto* inside = new QHBoxLayout(box);
        inside->setContentsMargins(0, 0, 0, 0);
        chip->setParent(box);
        inside->addWidget(chip, 0, Qt::AlignLeft | Qt::AlignVCenter);
        row->addWidget(box, 0, Qt::AlignVCenter);
      } else {
        row->addWidget(chip, 0, Qt::AlignLeft | Qt::AlignVCenter);
      }
      row->addStretch(1);
      if (config_.suffixOf) {
        if (QWidget* suffix = config_.suffixOf(i)) row->addWidget(suffix);
      }
      if (config_.trailingOf) {
        if (QWidget* trailing = config_.trailingOf(i)) row->addWidget(trailing);
      }
      chips_.push_back(chip);
    }
    rowWidget->setObjectName(QStringLiteral("nodeLabelRow_%1").arg(i));
    rows_->insertWidget(i, rowWidget);
  }
  scheduleMeasure();
}

void NodeLabelColumn::scheduleMeasure() {
  const bool anyNode = std::any_of(chips_.begin(), chips_.end(), [](auto* chip) { return chip != nullptr; });
  if (anyNode && availableWidth() > 0 && !measure_->width()) {
    measure_->schedule([this] { return measureRows(); });
  }
}

std::optional<int> NodeLabelColumn::measureRows() const {
  int widest = 0;
  for (size_t i = 0; i < chips_.size(); ++i) {
    if (!chips_[i]) continue;
    const std::optional<int> width = chips_[i]->laidOutRowWidth();
    if (!width) {
#ifndef NDEBUG
      qDebug().noquote() << QStringLiteral("[NodeLabel] 标签行尚无 [RenderBox] 尺寸（index=%1）").arg(i);
#endif
      return std::nullopt;
    }
    widest = std::max(widest, *width);
  }
  if (widest <= 0) return std::nullopt;
  return std::min(widest, availableWidth());
}

QWidget* nodeListNotice(const QString& heading, const QString& headingName, int maxWidth,
                        NodeLabelStripConfig strip) {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  auto* text = new views::ThemedLabel(heading, views::TextRole::foreground, views::TextSize::title18, body);
  text->setWeight(600);
  text->setWordWrap(true);
  text->setMaximumWidth(maxWidth);
  text->setObjectName(headingName);
  column->addWidget(text);
  auto* list = new NodeLabelStrip(body);
  column->addWidget(list);
  list->setConfig(std::move(strip));
  return body;
}

}  // namespace vorlen::workspace
