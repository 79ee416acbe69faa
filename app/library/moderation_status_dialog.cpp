/*
 * Opens a dialog around a view that fetches the moderation status of one product and shows it. The
 * view starts with a skeleton, sends its request the first time it is shown, and then swaps in
 * either the details or an error text. Both outcomes set the loaded flag and emit finished. The
 * request can outlast the view, so the coroutine reaches the view only through a guarded pointer
 * once it has waited.
 */
#include "library/moderation_status_dialog.h"

#include <QVBoxLayout>

#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/errors/app_error.h"
#include "frame/helpers/app_log.h"
#include "frame/state/state_scope.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/skeletons.h"
#include "frame/views/themed_label.h"
#include "library/moderation_style.h"

namespace vorlen::library {

using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

ThemedLabel* wrapped(const QString& text, TextRole role, TextSize size) {
  auto* label = new ThemedLabel(text, role, size);
  label->setWordWrap(true);
  return label;
}

QString trimmedOrEmpty(const std::optional<QString>& text) {
  return text ? text->trimmed() : QString();
}

// One finding: where (the field's display name, else its path, else its name) and what.
QWidget* findingView(const PublishModerationViolation& v) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("moderation-finding"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  // The field name is used as it stands when label and path are both blank. A field label "F" with
  // the finding "L" reads "F · L"; without a finding label only the place is shown.
  QString where = trimmedOrEmpty(v.fieldLabel);
  if (where.isEmpty()) where = trimmedOrEmpty(v.fieldPath);
  if (where.isEmpty()) where = v.field;
  const QString label = trimmedOrEmpty(v.label);
  column->addWidget(wrapped(label.isEmpty() ? where : where + QStringLiteral(" · ") + label,
                            TextRole::foreground, TextSize::body14));
  // The quote is preferred and the snippet only stands in for it, so at most one passage appears.
  QString passage = trimmedOrEmpty(v.quote);
  if (passage.isEmpty()) passage = trimmedOrEmpty(v.snippet);
  if (!passage.isEmpty()) column->addWidget(wrapped(passage, TextRole::mutedForeground, TextSize::small12));
  if (!v.keywords.empty()) {
    column->addWidget(
        wrapped(QStringLiteral("命中：") + QStringList(v.keywords.begin(), v.keywords.end()).join(u'、'),
                TextRole::destructive, TextSize::small12));
  }
  return box;
}

QWidget* skeleton() {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("moderation-status-skeleton"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(style::kSkeletonGap);
  for (int width : style::kSkeletonWidths) {
    column->addWidget(new views::SkeletonBox(width, style::kSkeletonHeight, style::kSkeletonRadius), 0,
                      Qt::AlignLeft);
  }
  return box;
}

}  // namespace

// suspiciousPass shares the final return, which also covers a value outside the enumeration.
QString moderationStatusWord(ModerationStatus status) {
  switch (status) {
    case ModerationStatus::passed:
      return QStringLiteral("审核通过");
    case ModerationStatus::pending:
      return QStringLiteral("审核中");
    case ModerationStatus::rejected:
      return QStringLiteral("审核未通过");
    case ModerationStatus::suspiciousPass:
      break;
  }
  return QStringLiteral("疑似通过");
}

ModerationStatusView::ModerationStatusView(qint64 spectrumProductId, QWidget* parent)
    : QWidget(parent), productId_(spectrumProductId), layout_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("moderation-status"));
  setMinimumWidth(style::kBodyMinWidth);
  layout_->setContentsMargins(0, 0, 0, 0);
  // The skeleton goes in through the same path as the later contents, so the first result replaces
  // it without special handling.
  replaceContent(skeleton());
}

void ModerationStatusView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The client is found through the state scope, known once the view is in the window.
  if (started_) return;
  // Set before loading, because a widget gets a show event each time it is shown again; without
  // the flag each one would send another request. It is never reset, so a failed load is not
  // repeated by this view.
  started_ = true;
  load();
}

// The task is started from showEvent and not awaited, so failures are handled in here: no caller
// would receive them.
QCoro::Task<void> ModerationStatusView::load() {
  QPointer<ModerationStatusView> self(this);
  state::StateContainer* container = state::StateScope::containerOf(this);
  try {
    // Thrown inside the try block so that a missing container ends in the error text like a failed
    // request.
    if (!container) throw std::logic_error("no state container above the moderation status");
    const app_state::ServerAccess access = container->read(app_state::serverAccessProvider);
    // Copied before the wait; after it, members may be touched only through `self`, since the view
    // can be gone.
    const qint64 id = productId_;
    const ModerationStatusDetail detail =
        co_await access.requireClient().endpoints().moderationQuery.getProductModerationStatus(id);
    if (self) self->showDetail(detail);
  } catch (...) {
    const auto error = errors::AppError::from(std::current_exception());
    // Logged before the view is checked, so a failure leaves a trace even if the dialog has been
    // closed.
    error->log(QStringLiteral("ModerationStatusDialog.load"));
    if (self) self->showFailure(error->userMessage());
  }
}

void ModerationStatusView::showDetail(const ModerationStatusDetail& detail) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(style::kFindingSpacing);
  // passed is shown in the primary colour and pending in the normal one; rejected and
  // suspiciousPass both fall to the destructive colour.
  auto* status =
      new ThemedLabel(moderationStatusWord(detail.moderationStatus),
                      detail.moderationStatus == ModerationStatus::passed    ? TextRole::primary
                      : detail.moderationStatus == ModerationStatus::pending ? TextRole::foreground
                                                                             : TextRole::destructive,
                      TextSize::large16);
  status->setObjectName(QStringLiteral("moderation-status-word"));
  status->setWeight(QFont::DemiBold);
  column->addWidget(status);
  auto* progress =
      new ThemedLabel(QStringLiteral("已完成 %1/%2").arg(detail.completedTasks).arg(detail.totalTasks),
                      TextRole::mutedForeground, TextSize::body14);
  progress->setObjectName(QStringLiteral("moderation-progress"));
  column->addWidget(progress);
  // Findings that arrive with a pending or passed status are not listed. The list itself is
  // optional, so both a missing and an empty one leave out the heading too.
  const bool notPassed = detail.moderationStatus == ModerationStatus::rejected ||
                         detail.moderationStatus == ModerationStatus::suspiciousPass;
  if (notPassed && detail.violations && !detail.violations->empty()) {
    column->addWidget(wrapped(QStringLiteral("发现的问题"), TextRole::foreground, TextSize::body14));
    for (const PublishModerationViolation& v : *detail.violations) column->addWidget(findingView(v));
  }
  replaceContent(box);
  // Set before the signal, so a slot connected to finished already sees loaded() as true.
  loaded_ = true;
  emit finished();
}

void ModerationStatusView::showFailure(const QString& text) {
  auto* label = wrapped(text, TextRole::destructive, TextSize::body14);
  label->setObjectName(QStringLiteral("moderation-status-error"));
  replaceContent(label);
  // loaded_ means that the request has ended, not that it succeeded; the error text counts as a
  // final content.
  loaded_ = true;
  emit finished();
}

// The layout takes ownership of the new content. The old one is deleted by the event loop and
// drops out of the layout then, and updateGeometry tells the surrounding layout that the size hint
// may have changed.
void ModerationStatusView::replaceContent(QWidget* content) {
  if (content_) content_->deleteLater();
  content_ = content;
  layout_->addWidget(content_);
  updateGeometry();
}

QCoro::Task<void> showModerationStatusDialog(QPointer<QWidget> context, qint64 spectrumProductId) {
  // Checked before the context, so an invalid id is logged even when the widget has already gone.
  if (spectrumProductId < 1) {
    appLog(QStringLiteral("[ModerationStatusDialog] no product to show: ") +
           QString::number(spectrumProductId));
    co_return;
  }
  if (!context) co_return;
  // The view gets no parent here; the dialog takes it as its body, and loading waits until it is
  // shown.
  auto showing = views::showScopedDialog<bool>(context, [spectrumProductId]() -> QWidget* {
    auto* close = new views::KitButton(QStringLiteral("关闭"), views::ButtonVariant::primary);
    close->setObjectName(QStringLiteral("moderation-status-close"));
    QObject::connect(close, &QPushButton::clicked, close, [close] { views::closeScopedDialog(close, true); });
    auto* dialog = new views::KitDialog(QStringLiteral("审核状态"),
                                        new ModerationStatusView(spectrumProductId), {close});
    dialog->setObjectName(QStringLiteral("moderation-status-dialog"));
    return dialog;
  });
  // The result is dropped: the dialog only informs, so how it was closed makes no difference to
  // the caller.
  co_await std::move(showing);
}

}  // namespace vorlen::library
