/*
 * Runs the back action of a page header as a coroutine and sends its failures to the app's error
 * reporting. A press calls goBack, which awaits the given action or, without one, calls popPage.
 * BackHeaderPage stacks a fixed-height header with such a button above its content.
 */
#include "frame/views/back_header.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "frame/errors/app_error.h"
#include "frame/views/page_navigator.h"
#include "frame/views/views_style.h"

namespace vorlen::views {

HeaderBackButton::HeaderBackButton(BackAction backAction, QWidget* parent)
    : KitButton(QString(), ButtonVariant::ghost, parent), backAction_(std::move(backAction)) {
  setObjectName(QStringLiteral("HeaderBackButton"));
  setToolTip(QStringLiteral("返回"));
  setAppIcon(AppIcon::arrowBack, style::kHeaderIconSize);
  setFixedSize(style::kIconButtonSize, style::kIconButtonSize);
  connect(this, &QPushButton::clicked, this, [this] { goBack(); });
}

QCoro::Task<> HeaderBackButton::goBack() {
  // The button can be deleted while the action is awaited, so the catch block checks this guarded
  // pointer before asking for the window.
  QPointer<HeaderBackButton> self(this);
  try {
    if (backAction_) {
      BackAction action = backAction_;  // the button may go while the action runs
      // The task is started from the local copy, which lives in the coroutine frame until the
      // await ends; captures of a lambda coroutine therefore stay valid.
      auto running = action();
      co_await std::move(running);
    } else {
      popPage(this);
    }
  } catch (...) {
    // The click handler drops the task, so an exception not caught here would reach nobody.
    errors::reportAppError(std::current_exception(), std::nullopt,
                           QStringLiteral("HeaderBackButton.onPressed"), errors::ErrorDisplayMode::toast,
                           self ? self->window() : nullptr);
  }
}

BackHeaderPage::BackHeaderPage(QWidget* content, QWidget* parent) : QWidget(parent), content_(content) {
  setObjectName(QStringLiteral("BackHeaderPage"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* header = new QWidget(this);
  header->setObjectName(QStringLiteral("header"));
  header->setFixedHeight(style::kHeaderHeight);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(style::kHeaderPaddingX, 0, style::kHeaderPaddingX, 0);
  row->addWidget(new HeaderBackButton({}, header));
  row->addStretch();
  column->addWidget(header);
  // The content takes all height below the header; with null only the header is shown.
  if (content) column->addWidget(content, 1);
}

}  // namespace vorlen::views
