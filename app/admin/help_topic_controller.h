#pragma once
// The help-topic admin's state holder: it lives for the whole run (leaving and re-entering the console
// shows what it holds), loads once right after it is first built, applies only the newest of
// overlapping loads and runs one change at a time, each followed by a load.
#include <qcoro/qcorotask.h>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "client/api_client.h"
#include "frame/state/state.h"
#include "records.h"

namespace vorlen::admin {

struct AdminHelpTopicVideoState {
  bool loading = true;
  bool saving = false;
  bool includeDeleted = false;
  std::optional<QString> error;
  std::optional<QString> message;
  std::vector<HelpTopicAdminDetail> topics;
};

class AdminHelpTopicVideoController : public state::Notifier<AdminHelpTopicVideoState> {
 public:
  explicit AdminHelpTopicVideoController(ApiClient* client) : client_(client) {}
  ~AdminHelpTopicVideoController() override { *alive_ = false; }

  AdminHelpTopicVideoState build(state::Ref) override;

  QCoro::Task<void> load();
  QCoro::Task<void> setIncludeDeleted(bool value);
  QCoro::Task<void> setEnabled(HelpTopicAdminDetail topic, bool value);
  QCoro::Task<void> remove(HelpTopicAdminDetail topic);
  QCoro::Task<void> restore(HelpTopicAdminDetail topic);
  // A new topic without one.
  QCoro::Task<void> save(std::optional<HelpTopicAdminDetail> topic, HelpTopicUpsertRequest request);

 private:
  void update(const std::function<void(AdminHelpTopicVideoState&)>& change);
  QCoro::Task<void> mutate(std::function<QCoro::Task<void>()> call, QString fallback, QString success);

  ApiClient* client_;
  qint64 loads_ = 0;
  bool loadStarted_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

extern const state::Family<ApiClient*, state::NotifierHolder<AdminHelpTopicVideoController>>
    adminHelpTopicVideoControllerProvider;

}  // namespace vorlen::admin
