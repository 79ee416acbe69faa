#pragma once
// What the workspace hands to its neighbours, each a replaceable function: the publish dialog, the
// errata dialog, the staging library's copies, the moderation issue list, the
// understanding path preview, the to-do dialog, the node preview page, the author subscription offer,
// the help video of a topic and the guard against leaving with media still uploading. The defaults of
// those not built yet say what a user would hear from an absent feature; the path preview and the to-do
// list are the workspace's own, the node preview opens the read-only preview page, with "编辑" inside the
// workspace, and the leave guard is the node edit page's "媒体仍在上传".
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "frame/state/state.h"
#include "library/moderation_issue_rows.h"
#include "records.h"

namespace vorlen::workspace {

using library::ModerationIssueRow;

struct WorkspaceNeighbours {
  // True when the spectrum was published.
  std::function<QCoro::Task<bool>(QPointer<QWidget>, qint64 spectrumId)> publishSpectrum;
  std::function<QCoro::Task<void>(QPointer<QWidget>, std::vector<ModerationIssueRow>)> showFixIssues;
  std::function<QCoro::Task<void>(QPointer<QWidget>)> showPathPreview;
  std::function<QCoro::Task<void>(QPointer<QWidget>)> showTodoList;
  // True when the author now has an effective subscription.
  std::function<QCoro::Task<bool>(QPointer<QWidget>, QString message)> activateAuthorSubscription;
  // Saves a copy of the node into the staging library, directly or after editing it; true when saved.
  std::function<QCoro::Task<bool>(QPointer<QWidget>, QPointer<state::StateContainer>, ServerNode node,
                                  bool afterEdit)>
      saveNodeAsCopy;
  // The errata dialog of a published product; true when the errata was published.
  std::function<QCoro::Task<bool>(QPointer<QWidget>, qint64 productId)> publishErrata;
  // Sends the errata of a published spectrum's title, description and cover; true when it went out.
  std::function<QCoro::Task<bool>(QPointer<QWidget>, qint64 productId, Spectrum record)>
      publishMetadataErrata;
  // The republish dialog of a product whose publication was rejected.
  std::function<QCoro::Task<void>(QPointer<QWidget>, qint64 productId)> republishProduct;
  // The read-only preview page of a node over the page, opened from its title link.
  std::function<QCoro::Task<void>(QPointer<QWidget> page, ServerNode, qint64 spectrumId)> showNodePreview;
  // True when leaving may go on.
  std::function<QCoro::Task<bool>(QPointer<QWidget>, qint64 spectrumId)> confirmLeaveWithPendingMedia;
};

WorkspaceNeighbours defaultWorkspaceNeighbours();
extern const state::Holder<std::shared_ptr<const WorkspaceNeighbours>> workspaceNeighboursProvider;

}  // namespace vorlen::workspace
