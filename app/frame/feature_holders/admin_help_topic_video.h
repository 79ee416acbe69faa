#pragma once
// The admin console of help-topic videos: its controller starts in the loading state, so the very first
// frame shows the loading view, and starts its load once, right after that first build.
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "frame/state/state.h"
#include "records.h"

namespace vorlen::feature_holders {

struct AdminHelpTopicVideoState {
  bool isLoading = true;
  bool isSaving = false;
  bool isUploading = false;
  std::optional<QString> errorText;
  std::optional<QString> noticeText;
  std::vector<HelpTopicAdminDetail> items;

  bool operator==(const AdminHelpTopicVideoState&) const = default;
};

class AdminHelpTopicVideoController : public state::Notifier<AdminHelpTopicVideoState> {
 public:
  // The console's load (fetch the topics, fill the state); the admin pages give the real one.
  using LoadStep = std::function<void(AdminHelpTopicVideoController&)>;

  explicit AdminHelpTopicVideoController(LoadStep load = {});

  AdminHelpTopicVideoState build(state::Ref ref) override;
  bool loadStarted() const { return loadStarted_; }

 private:
  void runLoad();

  LoadStep load_;
  bool loadStarted_ = false;
  // Tells the deferred load whether this controller still exists.
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};
extern const state::NotifierHolder<AdminHelpTopicVideoController> adminHelpTopicVideoControllerProvider;

}  // namespace vorlen::feature_holders
