#pragma once
// The signed-in home: the data, spectra and social tabs under a navigation bar, a dot on the social tab
// while notifications are unread, and short notices for live friend requests and moderation results.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "frame/state/state.h"
#include "records.h"

class QStackedWidget;
class QToolButton;
class QLabel;

namespace vorlen::hub {

struct HomeTab {
  QString label;
  QString description;
};
// In index order: data, spectra, social.
const std::vector<HomeTab>& homeTabs();

struct Notice {
  QString title;
  QString description;
  QString actionLabel;  // empty: no action
  std::function<void()> action;
};

// What the page asks of its neighbours; each defaults to what the frame offers.
struct HomeServices {
  // The page of a tab; a placeholder by default.
  std::function<QWidget*(int index)> tabPage;
  // Shows a notice over the page's window.
  std::function<void(QWidget* context, const Notice& notice)> showNotice;
  std::function<void(QWidget* context)> openFriendRequests;
  std::function<void(QWidget* context, qint64 spectrumProductId)> showModerationStatus;
  // A user arrived (signed in, or another account).
  std::function<void(QWidget* context, const User& user)> showFirstUseManifesto;
  // A feedback case changed; its id text is trimmed and lower-cased.
  std::function<void(const QString& caseId)> refreshFeedbackCase;
};

class SignedHomePage : public QWidget {
  Q_OBJECT
 public:
  SignedHomePage(state::StateContainer& container, HomeServices services = {}, QWidget* parent = nullptr);

  bool showsTabs() const;
  int currentTab() const;
  QToolButton* tabButton(int index) const;
  bool unreadDotShown() const;

 private:
  void rebuild();
  void onEvent(const ContactEvent& event);

  QPointer<state::StateContainer> container_;
  HomeServices services_;
  QStackedWidget* content_;
  QWidget* loading_;
  QWidget* tabs_;
  QStackedWidget* pages_;
  std::vector<QToolButton*> buttons_;
  QLabel* dot_;
};

}  // namespace vorlen::hub
