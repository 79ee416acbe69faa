/*
 * Loads the help topics and changes them through the API client, publishing each step as a new
 * state value. The public change methods wrap their request in a closure and hand it to mutate(),
 * which allows one at a time and calls load() after a success. Coroutines here can resume after
 * the controller is gone, so each keeps its own copy of the alive flag and tests it before
 * touching a member. State changes go through update().
 */
#include "admin/help_topic_controller.h"

#include <QTimer>

#include "admin/help_topic_rules.h"
#include "client/endpoints.h"
#include "frame/errors/app_error.h"
#include "frame/helpers/app_log.h"

namespace vorlen::admin {

// The returned default has loading set, so the state already reads as loading before the timer
// fires. loadStarted_ keeps a later build from queuing a second first load.
AdminHelpTopicVideoState AdminHelpTopicVideoController::build(state::Ref) {
  if (!loadStarted_) {
    loadStarted_ = true;
    // Right after this build: a load sets state, which a build must not.
    QTimer::singleShot(0, [this, alive = std::weak_ptr<bool>(alive_)] {
      // Both tests are needed: a suspended load() or mutate() holds a strong copy of the flag, so
      // the lock can still succeed after the destructor has set it to false.
      const auto live = alive.lock();
      if (!live || !*live) return;
      load();
    });
  }
  return {};
}

// Works on a copy and publishes it whole with a single setState, so several fields set in one
// change appear together. Once unmounted, the change is dropped.
void AdminHelpTopicVideoController::update(const std::function<void(AdminHelpTopicVideoState&)>& change) {
  if (!mounted()) return;
  AdminHelpTopicVideoState next = state();
  change(next);
  setState(std::move(next));
}

QCoro::Task<void> AdminHelpTopicVideoController::load() {
  const std::shared_ptr<bool> alive = alive_;
  // The ticket of this load. If load 1 is still waiting when load 2 starts, loads_ is 2, so the
  // late answer of load 1 is discarded and loading stays set until load 2 ends.
  const qint64 mine = ++loads_;
  const bool includeDeleted = state().includeDeleted;
  update([](AdminHelpTopicVideoState& s) {
    s.loading = true;
    s.error.reset();
    s.message.reset();
  });
  try {
    std::vector<HelpTopicAdminDetail> topics =
        co_await client_->endpoints().adminHelpTopicVideo.listHelpTopics(includeDeleted, 200, 0);
    // The flag comes first because loads_ is a member and must not be read once the controller is
    // destroyed.
    if (!*alive || mine != loads_) co_return;
    update([&](AdminHelpTopicVideoState& s) {
      s.topics = std::move(topics);
      s.loading = false;
    });
  } catch (...) {
    if (!*alive || mine != loads_) co_return;
    const QString text =
        helpTopicAdminErrorText(std::current_exception(), QStringLiteral("加载帮助链接配置失败，请稍后重试"));
    appLog(QStringLiteral("[AdminHelpTopicVideo] load failed: ") + text);
    // The topics are left alone, so a failed reload keeps the earlier list beside the error.
    update([&](AdminHelpTopicVideoState& s) {
      s.error = text;
      s.loading = false;
    });
  }
}

// A call made while another is saving returns at once and its request is never sent. saving stays
// set through the reload too, and is cleared after success and failure alike. A failed call sets
// the error and skips the reload.
QCoro::Task<void> AdminHelpTopicVideoController::mutate(std::function<QCoro::Task<void>()> call,
                                                        QString fallback, QString success) {
  if (state().saving) co_return;
  const std::shared_ptr<bool> alive = alive_;
  update([](AdminHelpTopicVideoState& s) {
    s.saving = true;
    s.error.reset();
    s.message.reset();
  });
  bool ok = false;
  try {
    // The closure is a coroutine whose captures live in the closure object, not in its own frame.
    // call is a by-value parameter held in this frame, so it outlasts the await.
    auto running = call();
    co_await std::move(running);
    ok = true;
  } catch (...) {
    if (!*alive) co_return;
    const QString text = helpTopicAdminErrorText(std::current_exception(), fallback);
    update([&](AdminHelpTopicVideoState& s) { s.error = text; });
  }
  if (!*alive) co_return;
  if (ok) {
    update([&](AdminHelpTopicVideoState& s) { s.message = success; });
    auto loading = load();
    co_await std::move(loading);
    if (!*alive) co_return;
  }
  update([](AdminHelpTopicVideoState& s) { s.saving = false; });
}

QCoro::Task<void> AdminHelpTopicVideoController::setIncludeDeleted(bool value) {
  if (state().includeDeleted == value) co_return;
  // Must precede load(), which reads the filter from the state before it sends its request.
  update([value](AdminHelpTopicVideoState& s) { s.includeDeleted = value; });
  auto loading = load();
  co_await std::move(loading);
}

QCoro::Task<void> AdminHelpTopicVideoController::setEnabled(HelpTopicAdminDetail topic, bool value) {
  ApiClient* client = client_;
  const Uuid id = topic.id;
  // Captures the client and id by value, not this, so the request itself never reaches into the
  // controller. The other changes below do the same.
  auto call = [client, id, value]() -> QCoro::Task<void> {
    co_await client->endpoints().adminHelpTopicVideo.setHelpTopicEnabled(id, value);
  };
  auto running = mutate(std::move(call), QStringLiteral("启停帮助主题失败，请稍后重试"),
                        value ? QStringLiteral("帮助主题已启用") : QStringLiteral("帮助主题已停用"));
  co_await std::move(running);
}

QCoro::Task<void> AdminHelpTopicVideoController::remove(HelpTopicAdminDetail topic) {
  ApiClient* client = client_;
  const Uuid id = topic.id;
  auto call = [client, id]() -> QCoro::Task<void> {
    co_await client->endpoints().adminHelpTopicVideo.deleteHelpTopic(id);
  };
  auto running = mutate(std::move(call), QStringLiteral("删除帮助主题失败，请稍后重试"),
                        QStringLiteral("帮助主题已删除"));
  co_await std::move(running);
}

QCoro::Task<void> AdminHelpTopicVideoController::restore(HelpTopicAdminDetail topic) {
  ApiClient* client = client_;
  const Uuid id = topic.id;
  auto call = [client, id]() -> QCoro::Task<void> {
    co_await client->endpoints().adminHelpTopicVideo.restoreHelpTopic(id);
  };
  auto running = mutate(std::move(call), QStringLiteral("恢复帮助主题失败，请稍后重试"),
                        QStringLiteral("帮助主题已恢复"));
  co_await std::move(running);
}

QCoro::Task<void> AdminHelpTopicVideoController::save(std::optional<HelpTopicAdminDetail> topic,
                                                      HelpTopicUpsertRequest request) {
  ApiClient* client = client_;
  // The id alone decides between the two requests: present means update, absent means create.
  const std::optional<Uuid> id = topic ? std::optional(topic->id) : std::nullopt;
  auto call = [client, id, request]() -> QCoro::Task<void> {
    if (id) {
      co_await client->endpoints().adminHelpTopicVideo.updateHelpTopic(*id, request);
    } else {
      co_await client->endpoints().adminHelpTopicVideo.createHelpTopic(request);
    }
  };
  auto running = mutate(std::move(call), QStringLiteral("保存帮助链接配置失败，请稍后重试"),
                        id ? QStringLiteral("帮助主题已保存") : QStringLiteral("帮助主题已创建"));
  co_await std::move(running);
}

const state::Family<ApiClient*, state::NotifierHolder<AdminHelpTopicVideoController>>
    adminHelpTopicVideoControllerProvider(
        QStringLiteral("adminHelpTopicVideoControllerProvider"),
        [](ApiClient* const& client) { return std::make_unique<AdminHelpTopicVideoController>(client); },
        state::Life::keepAlive);

}  // namespace vorlen::admin
