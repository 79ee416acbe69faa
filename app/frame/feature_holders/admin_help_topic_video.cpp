#include "frame/feature_holders/admin_help_topic_video.h"

#include <QTimer>

#include "frame/errors/app_error.h"

namespace vorlen::feature_holders {

AdminHelpTopicVideoController::AdminHelpTopicVideoController(LoadStep load) : load_(std::move(load)) {}

AdminHelpTopicVideoState AdminHelpTopicVideoController::build(state::Ref) {
  if (!loadStarted_) {
    loadStarted_ = true;
    // After the current build: the load sets state, which a build must not do.
    QTimer::singleShot(0, [this, alive = std::weak_ptr<char>(alive_)] {
      if (alive.lock() && mounted()) runLoad();
    });
  }
  return {};
}

void AdminHelpTopicVideoController::runLoad() {
  if (!load_) return;
  try {
    load_(*this);
  } catch (...) {
    // Started by no user action: logged, not shown.
    errors::reportAppError(std::current_exception(), std::nullopt,
                           QStringLiteral("AdminHelpTopicVideoController.load"),
                           errors::ErrorDisplayMode::silent);
  }
}

const state::NotifierHolder<AdminHelpTopicVideoController> adminHelpTopicVideoControllerProvider(
    QStringLiteral("adminHelpTopicVideoControllerProvider"));

}  // namespace vorlen::feature_holders
