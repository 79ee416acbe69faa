#include "spectrum/workspace/snapshot_compare_page.h"

#include <qcoro/qcorosignal.h>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "frame/errors/app_error.h"
#include "frame/views/back_header.h"
#include "frame/views/error_message_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/page_navigator.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/skeletons.h"
#include "frame/views/themed_label.h"
#include "richtext/editors/views/inline_delta_text.h"
#include "spectrum/workspace/snapshot_compare_style.h"
#include "spectrum/workspace/snapshot_layer_view.h"
#include "spectrum/workspace/workspace_style.h"

namespace vorlen::workspace {

namespace {

using views::TextRole;
using views::TextSize;

QLabel* textLabel(const QString& text, TextRole role, TextSize size, const QString& name = {}) {
  auto* label = new views::ThemedLabel(text, role, size);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  if (!name.isEmpty()) label->setObjectName(name);
  return label;
}

QCoro::Task<bool> confirm(QWidget* context, QString title, views::DialogBuilder body, QString name) {
  std::vector<views::DialogAction> actions{{.label = QStringLiteral("取消"),
                                            .variant = views::ButtonVariant::outline,
                                            .value = false,
                                            .objectName = QStringLiteral("snapshotConfirmCancel")},
                                           {.label = QStringLiteral("确定"),
                                            .variant = views::ButtonVariant::primary,
                                            .value = true,
                                            .objectName = QStringLiteral("snapshotConfirmOk")}};
  auto asking = views::showActionDialog(context, std::move(title), std::move(body), std::move(actions), name);
  const std::optional<std::any> chosen = co_await std::move(asking);
  const bool* yes = chosen ? std::any_cast<bool>(&*chosen) : nullptr;
  co_return yes&&* yes;
}

}  // namespace

SnapshotComparePage::SnapshotComparePage(state::StateContainer& container, SnapshotComparePageInputs inputs,
                                         QWidget* parent)
    : QWidget(parent), container_(&container), inputs_(std::move(inputs)) {
  setObjectName(QStringLiteral("snapshotComparePage"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* header = new QWidget;
  header->setFixedHeight(style::kHeaderHeight);
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(style::kHeaderPadding, 0, style::kHeaderPadding, 0);
  headerRow->setSpacing(style::kHeaderSpacing);
  QPointer<SnapshotComparePage> self(this);
  headerRow->addWidget(new views::HeaderBackButton([self]() -> QCoro::Task<> {
    if (self) self->close();
    co_return;
  }));
  auto* title = new editor_views::InlineDeltaText(inputs_.node.title, snapshot_style::kTitleLines);
  title->setObjectName(QStringLiteral("snapshotTitle"));
  QFont titleFont = title->font();
  titleFont.setPixelSize(snapshot_style::kTitleTextSize);
  titleFont.setWeight(QFont::DemiBold);
  title->setFont(titleFont);
  headerRow->addWidget(title, 1, Qt::AlignVCenter);
  column->addWidget(header);

  auto* bodyHost = new QWidget;
  bodies_ = new QStackedLayout(bodyHost);
  const int pad = snapshot_style::kSkeletonPadding;
  skeleton_ = new views::SkeletonRows(QStringLiteral("snapshot-diff-skeleton"),
                                      QStringLiteral("snapshot-diff-skeleton"), snapshot_style::kSkeletonRows,
                                      snapshot_style::kSkeletonRowSpacing, QMargins(pad, pad, pad, pad));
  bodies_->addWidget(skeleton_);
  column->addWidget(bodyHost, 1);

  const SnapshotContentKey key{inputs_.node, inputs_.spectrumId, inputs_.nodeDiffers};
  connect(container.watch(snapshotContentProvider(key), this), &state::Subscription::changed, this,
          [this] { refresh(); });
  refresh();
}

QWidget* SnapshotComparePage::body() const {
  return bodies_->currentWidget();
}

void SnapshotComparePage::refresh() {
  if (!container_) return;
  const SnapshotContentKey key{inputs_.node, inputs_.spectrumId, inputs_.nodeDiffers};
  const auto* value = container_->peek(snapshotContentProvider(key));
  if (!value || value->isLoading()) {
    if (!data_ && !error_) bodies_->setCurrentWidget(skeleton_);
    return;
  }
  if (value->hasError()) {
    if (!error_) {
      error_ = new views::ErrorMessageView(value->error());
      error_->setObjectName(QStringLiteral("snapshotError"));
      bodies_->addWidget(error_);
    }
    bodies_->setCurrentWidget(error_);
    return;
  }
  // Later changes of the node do not load again, so the data is built once.
  if (!data_) buildData(value->requireValue());
  bodies_->setCurrentWidget(data_);
}

void SnapshotComparePage::buildData(const SnapshotContent& content) {
  data_ = new QWidget;
  data_->setObjectName(QStringLiteral("snapshotData"));
  auto* column = new QVBoxLayout(data_);
  column->setContentsMargins(0, snapshot_style::kHintPadding, 0, 0);
  column->setSpacing(0);
  auto* hint = textLabel(QStringLiteral("提示：切换标签查看回溯、同步与当前版本内容。"),
                         TextRole::mutedForeground, TextSize::small12, QStringLiteral("snapshotHint"));
  hint->setContentsMargins(snapshot_style::kHintPadding, 0, snapshot_style::kHintPadding, 0);
  column->addWidget(hint);
  column->addSpacing(snapshot_style::kHintGap);

  auto* tabRow = new QHBoxLayout;
  tabRow->setContentsMargins(snapshot_style::kHintPadding, 0, snapshot_style::kHintPadding, 0);
  tabRow->setSpacing(snapshot_style::kHintGap);
  layers_ = new QStackedWidget;
  for (const SnapshotLayer layer : {SnapshotLayer::previous, SnapshotLayer::synced, SnapshotLayer::current}) {
    auto* tab = new views::KitButton(tabLabelOf(layer), views::ButtonVariant::ghost);
    tab->setObjectName(QStringLiteral("snapshotTab%1").arg(int(layer)));
    const int index = int(tabs_.size());
    connect(tab, &QPushButton::clicked, this, [this, index] { selectTab(index); });
    tabs_.push_back(tab);
    tabRow->addWidget(tab);
    const ServerNode& shown = content.layer(layer);
    layers_->addWidget(new SnapshotLayerView(*container_, shown, layer, inputs_.spectrumId,
                                             flowsOfNode(snapshotLayerFlows(*container_, layer), shown)));
  }
  tabRow->addStretch(1);
  column->addLayout(tabRow);
  column->addWidget(layers_, 1);
  column->addSpacing(snapshot_style::kButtonRowGap);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(0);
  buttons->addStretch(1);
  QPointer<SnapshotComparePage> self(this);
  auto guarded = [self](const char* label, auto action) {
    return [self, label, action] {
      [](QPointer<SnapshotComparePage> page, const char* label, auto action) -> QCoro::Task<> {
        try {
          if (page) co_await action(page);
        } catch (...) {
          errors::reportAppError(std::current_exception(), std::nullopt, QString::fromLatin1(label),
                                 errors::ErrorDisplayMode::toast, QPointer<QWidget>(page.data()));
        }
      }(self, label, action);
    };
  };
  if (inputs_.onRestore) {
    restore_ = new views::KitButton(QStringLiteral("恢复此节点"), views::ButtonVariant::outline);
    restore_->setObjectName(QStringLiteral("snapshotRestoreButton"));
    connect(restore_, &QPushButton::clicked, this,
            guarded("SnapshotComparePage.restore",
                    [](QPointer<SnapshotComparePage> p) { return p->restoreNode(); }));
    buttons->addWidget(restore_);
    buttons->addSpacing(snapshot_style::kButtonSpacing);
  }
  inherit_ = new views::KitButton(QStringLiteral("继承此快照到当前编辑"), views::ButtonVariant::primary);
  inherit_->setObjectName(QStringLiteral("snapshotInheritButton"));
  connect(inherit_, &QPushButton::clicked, this,
          guarded("SnapshotComparePage.inherit",
                  [](QPointer<SnapshotComparePage> p) { return p->inheritSelected(); }));
  buttons->addWidget(inherit_);
  buttons->addStretch(1);
  column->addLayout(buttons);
  column->addSpacing(snapshot_style::kButtonRowGap);
  bodies_->addWidget(data_);
  selectTab(selected_);
}

void SnapshotComparePage::selectTab(int index) {
  if (index < 0 || index > 2) return;
  selected_ = index;
  if (!layers_) return;
  layers_->setCurrentIndex(index);
  for (size_t i = 0; i < tabs_.size(); ++i) {
    tabs_[i]->setVariant(int(i) == index ? views::ButtonVariant::secondary : views::ButtonVariant::ghost);
  }
}

QCoro::Task<void> SnapshotComparePage::inheritSelected() {
  QPointer<SnapshotComparePage> self(this);
  const SnapshotLayer layer = SnapshotLayer(selected_);
  auto asking = confirm(
      this, QStringLiteral("确认覆盖当前编辑内容？"),
      [] {
        auto* body = new QWidget;
        auto* rows = new QVBoxLayout(body);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(snapshot_style::kConfirmTextGap);
        rows->addWidget(textLabel(QStringLiteral("此操作会将当前内容替换为选中的快照版本。"),
                                  TextRole::foreground, TextSize::body14));
        rows->addWidget(textLabel(QStringLiteral("覆盖后当前未保存的本地编辑将丢失，此操作不可撤销。"),
                                  TextRole::destructive, TextSize::small12,
                                  QStringLiteral("snapshotInheritWarning")));
        return body;
      },
      QStringLiteral("snapshotInheritConfirm"));
  if (!co_await std::move(asking) || !self) co_return;
  auto inheriting = self->inputs_.onInherit(layer);
  co_await std::move(inheriting);
  if (self) self->close();
}

QCoro::Task<void> SnapshotComparePage::restoreNode() {
  QPointer<SnapshotComparePage> self(this);
  if (!inputs_.onRestore) co_return;
  auto asking = confirm(
      this, QStringLiteral("确认恢复此节点？"),
      [] {
        return textLabel(QStringLiteral("该节点会被重新加入当前题谱结构。"), TextRole::foreground,
                         TextSize::body14);
      },
      QStringLiteral("snapshotRestoreConfirm"));
  if (!co_await std::move(asking) || !self) co_return;
  auto restoring = self->inputs_.onRestore();
  co_await std::move(restoring);
  if (self) self->close();
}

void SnapshotComparePage::close() {
  views::PageNavigator* navigator = views::PageNavigator::of(this);
  if (navigator && navigator->currentWidget() == this) navigator->maybePop();
}

QCoro::Task<void> showSnapshotComparePage(state::StateContainer& container, QPointer<QWidget> context,
                                          SnapshotComparePageInputs inputs) {
  if (!context) co_return;
  auto* page = new SnapshotComparePage(container, std::move(inputs));
  QPointer<SnapshotComparePage> held(page);
  if (!views::pushOverlayPage(context, page)) co_return;
  page->setFocus();
  if (held) co_await qCoro(page, &QObject::destroyed);
}

}  // namespace vorlen::workspace
