#pragma once
// The signed-in home: the data, spectra and social tabs under a navigation bar, a dot on the social tab
// while notifications are unread, and short notices for live friend requests and moderation results.
// It asks for the first-use manifesto when a user arrives, and follows the link "/?authorTab=published"
// to the spectra tab on the author side once per location.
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
  // The page of a tab; the frame's own pages by default.
  std::function<QWidget*(int index)> tabPage;
  // The account menu, opened from the account button of the frame's own tab pages; none: no button.
  std::function<void(QWidget* button)> openAccountMenu;
  // Shows a notice over the page's window.
  std::function<void(QWidget* context, const Notice& notice)> showNotice;
  std::function<void(QWidget* context)> openFriendRequests;
  std::function<void(QWidget* context, qint64 spectrumProductId)> showModerationStatus;
  // A user arrived: the first one the page sees, or one with another id (an account switch). A refresh
  // of the same user is no arrival; several arrivals in one pass of the event loop are one, the last.
  std::function<void(QWidget* context, const User& user)> showFirstUseManifesto;
  // A feedback case changed; its id text is trimmed and lower-cased.
  std::function<void(const QString& caseId)> refreshFeedbackCase;
  // The height the on-screen keyboard takes from the bottom of the page; 0 when there is none.
  std::function<int(const QWidget* page)> bottomInset;
};

class SignedHomePage : public QWidget {
  Q_OBJECT
 public:
  SignedHomePage(state::StateContainer& container, HomeServices services = {}, QWidget* parent = nullptr);
  ~SignedHomePage() override;

  bool showsTabs() const;
  int currentTab() const;
  QToolButton* tabButton(int index) const;
  bool unreadDotShown() const;
  bool navigationBarShown() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuild();
  // The bar, its icons and labels and the unread dot in the theme's colours.
  void applyBarLook();
  void placeUnreadDot();
  void onEvent(const ContactEvent& event);
  void scheduleArrivalCheck();
  void checkArrival();
  void followAuthorTabLink(const User* user, int tab);
  void carryOutAuthorTabLink();
  // Runs a step of a UI action, timer or listener; a failure is reported, never passed on.
  void guarded(const char* label, bool userAction, const std::function<void()>& step);

  QPointer<state::StateContainer> container_;
  HomeServices services_;
  QStackedWidget* content_;
  QWidget* loading_;
  QWidget* tabs_;
  QStackedWidget* pages_;
  QWidget* bar_;
  std::vector<QToolButton*> buttons_;
  QLabel* dot_;
  QPointer<QObject> contentScope_;
  // The id of the last user that arrived (none: no user yet, or one without an id).
  std::optional<Uuid> arrivedUserId_;
  bool arrivalCheckPending_ = false;
  // The location for which the authorTab link was last carried out.
  std::optional<QString> handledAuthorTabLocation_;
  bool authorTabSyncPending_ = false;
  bool applyingLook_ = false;
};

}  // namespace vorlen::hub
