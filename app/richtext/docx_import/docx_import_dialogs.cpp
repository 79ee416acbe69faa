#include "richtext/docx_import/docx_import_dialogs.h"

#include <QPointer>
#include <QVBoxLayout>

#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "richtext/docx_import/docx_import_style.h"
#include "richtext/editors/views/doc_import_preview_panel.h"

namespace vorlen::docx_import {

QString previewDialogTitle(DocImportPreviewStatus status) {
  switch (status) {
    case DocImportPreviewStatus::success:
      return QString::fromUtf8(style::kTitleSuccess);
    case DocImportPreviewStatus::needsReview:
      return QString::fromUtf8(style::kTitleNeedsReview);
    case DocImportPreviewStatus::blockingFailure:
      return QString::fromUtf8(style::kTitleBlockingFailure);
    case DocImportPreviewStatus::oracleUnavailable:
      return QString::fromUtf8(style::kTitleOracleUnavailable);
    case DocImportPreviewStatus::unsupportedFormat:
      break;
  }
  return QString::fromUtf8(style::kTitleUnsupportedFormat);
}

std::optional<QString> writeButtonLabel(DocImportPreviewStatus status) {
  if (status == DocImportPreviewStatus::success) return QString::fromUtf8(style::kConfirmWrite);
  if (status == DocImportPreviewStatus::needsReview) return QString::fromUtf8(style::kWriteAnyway);
  return std::nullopt;
}

QCoro::Task<bool> showDocImportPreviewDialog(bool writable, QWidget* context,
                                             DocImportPreviewResponse response) {
  std::vector<views::DialogAction> actions{{.label = QString::fromUtf8(style::kCancel),
                                            .variant = views::ButtonVariant::ghost,
                                            .value = false,
                                            .objectName = QString::fromLatin1(style::kCancelKey)}};
  const std::optional<QString> write = writable ? writeButtonLabel(response.status) : std::nullopt;
  if (write) {
    actions.push_back({.label = *write,
                       .variant = views::ButtonVariant::primary,
                       .value = true,
                       .objectName = QString::fromLatin1(style::kConfirmKey)});
  }
  const QString title = previewDialogTitle(response.status);
  auto showing = views::showActionDialog(
      context, title,
      [response = std::move(response)] {
        auto* panel = new richtext::editors::DocImportPreviewPanel(response);
        panel->setMinimumWidth(style::kPreviewBodyWidth);
        return panel;
      },
      std::move(actions), QString::fromLatin1(style::kPreviewDialogKey));
  const std::optional<std::any> chosen = co_await std::move(showing);
  const bool* confirmed = chosen ? std::any_cast<bool>(&*chosen) : nullptr;
  co_return confirmed&&* confirmed;
}

QCoro::Task<void> showDocImportBlockedDialog(QWidget* context, QString message) {
  auto showing = views::showActionDialog(
      context, QString::fromUtf8(style::kBlockedTitle),
      [message = std::move(message)] {
        auto* text = new views::ThemedLabel(message, views::TextRole::foreground, views::TextSize::body14);
        text->setObjectName(QStringLiteral("message"));
        text->setWordWrap(true);
        return text;
      },
      {{.label = QString::fromUtf8(style::kBlockedAcknowledge),
        .variant = views::ButtonVariant::primary,
        .value = true}},
      QString::fromLatin1(style::kBlockedDialogKey));
  co_await std::move(showing);
}

}  // namespace vorlen::docx_import
