#pragma once
// "/invite-code-management" ("邀请返利"): the author's current invite code with its copy actions, what the
// friend and the inviter get, the rebate figures and recent invitees, and every code of the author, where
// codes are made and deleted.
#include <qcoro/qcorotask.h>
#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

#include "frame/state/state.h"
#include "records.h"

class QVBoxLayout;

namespace vorlen::payments {

// `expiredAt` lies before `now` (exactly now is still valid).
bool isInviteCodeExpired(const AuthorInviteCode& code, const Timestamp& now);
// Newest first: the first code not expired, else the newest; none without codes.
std::optional<QString> currentInviteCode(const std::vector<AuthorInviteCode>& codes, const Timestamp& now);
QString invitePitchText(const QString& code);
QString formatInviteDate(const Timestamp& at);
QString formatInviteRecordTime(const Timestamp& at);
QString inviteRulesText();

class InviteCodeManagementPage : public QWidget {
  Q_OBJECT
 public:
  explicit InviteCodeManagementPage(state::StateContainer& container, QWidget* parent = nullptr);

  bool busy() const { return busy_; }
  const std::vector<AuthorInviteCode>& codes() const { return codes_; }

  QCoro::Task<void> refreshInvitePage();
  QCoro::Task<void> loadInviteCodes();
  QCoro::Task<void> loadStats();
  QCoro::Task<void> createInviteCode();
  QCoro::Task<void> deleteInviteCode(qint64 id);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  QWidget* shareCard();
  QWidget* benefitCards();
  QWidget* statsCard();
  QWidget* recordList();
  QWidget* codeListCard();
  void copyWithToast(const QString& text, const QString& message);
  QCoro::Task<void> reloadBoth();

  QPointer<state::StateContainer> container_;
  bool busy_ = false;
  std::vector<AuthorInviteCode> codes_;
  bool codesFailed_ = false;
  std::optional<InviteStatsResult> stats_;
  bool statsFailed_ = false;
  bool codeListOpen_ = false;
  bool wide_ = false;
  QVBoxLayout* body_;
};

QWidget* buildInviteCodeManagementPage(state::StateContainer& container);

}  // namespace vorlen::payments
