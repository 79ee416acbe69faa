#pragma once
// The export and edit-lock console: spectra exported one at a time or as a batch (optionally from one
// node down) into JSON files, a spectrum's node table, and its edit lock read or force-released. One busy
// flag serialises the server actions; everything the console reports goes to its one message.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "client/api_client.h"
#include "frame/state/state.h"
#include "records.h"

namespace vorlen::admin {

struct AdminExportLockState {
  bool busy = false;
  QString message;
  bool includeProblemContents = true;
  bool includeProductInfo = true;
  bool includeAuthorInfo = true;
  bool includeModeration = true;
  std::optional<AdminSpectrumLockStatus> lockStatus;
};

class AdminExportLockController : public state::Notifier<AdminExportLockState> {
 public:
  explicit AdminExportLockController(ApiClient* client) : client_(client) {}
  ~AdminExportLockController() override { *alive_ = false; }

  AdminExportLockState build(state::Ref) override { return AdminExportLockState{}; }

  void setIncludeProblemContents(bool on);
  void setIncludeProductInfo(bool on);
  void setIncludeAuthorInfo(bool on);
  void setIncludeModeration(bool on);
  void setMessage(const QString& message);

  // The save dialog opens over `context`.
  QCoro::Task<void> exportSingle(QPointer<QWidget> context, QString subtreeText, QString idText);
  QCoro::Task<void> exportBatch(QPointer<QWidget> context, QString subtreeText, QString batchText);
  QCoro::Task<void> queryLock(QString idText);
  // The page asks for confirmation before it calls this.
  QCoro::Task<void> forceUnlock(QString reasonText, QString idText);
  QCoro::Task<std::optional<std::vector<AdminSpectrumNodeSummary>>> loadNodeSummaries(QString idText);

 private:
  void update(const std::function<void(AdminExportLockState&)>& change);
  // Runs the action under the busy flag; a failure sets the message (adminErrorText with the fallback)
  // after the hook. False when it did not run or failed.
  QCoro::Task<bool> runBusy(std::function<QCoro::Task<void>()> action, QString fallback,
                            std::function<void()> onFailure = {});
  // The options as they stand, with the subtree's root; none when the subtree text is no UUID.
  std::optional<AdminSpectrumExportOptions> optionsFor(const QString& subtreeText) const;

  ApiClient* client_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

extern const state::Family<ApiClient*, state::NotifierHolder<AdminExportLockController>>
    adminExportLockControllerProvider;

// The rows of the node table that match the query: its trimmed lower case in the title's lower case,
// else in the node id's text; every row for an empty query.
std::vector<AdminSpectrumNodeSummary> matchNodeSummaries(const std::vector<AdminSpectrumNodeSummary>& rows,
                                                         const QString& query);

}  // namespace vorlen::admin
