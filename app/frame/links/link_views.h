#pragma once
// The two link views of the help pages: "浏览器打开" under a video, and a tile per outside channel in the
// link chooser. After a press that opened nothing they say so until the next press.
#include <QPointer>
#include <QWidget>

#include "records.h"

class QLabel;

namespace vorlen::views {
class IconButton;
}

namespace vorlen::links {

class LinkFailureView : public QWidget {
  Q_OBJECT
 public:
  bool failed() const { return failed_; }
  views::IconButton* button() const { return button_; }

 signals:
  // After each press, once the attempt ended.
  void attemptFinished(bool opened);

 protected:
  LinkFailureView(views::IconButton* button, int failureGap, QWidget* parent);
  void finishAttempt(bool opened);

 private:
  views::IconButton* button_;
  QLabel* failure_;
  bool failed_ = false;
};

// Opens the link's url in the browser.
class OpenInBrowserLink : public LinkFailureView {
  Q_OBJECT
 public:
  explicit OpenInBrowserLink(HelpTopicPublicLink link, QWidget* parent = nullptr);

 private:
  void press();
  HelpTopicPublicLink link_;
};

// The link's label with its channel's icon; opens it with its fallbacks.
class HelpLinkTile : public LinkFailureView {
  Q_OBJECT
 public:
  HelpLinkTile(HelpTopicPublicConfig config, HelpTopicPublicLink link, QWidget* parent = nullptr);

 private:
  void press();
  HelpTopicPublicConfig config_;
  HelpTopicPublicLink link_;
};

}  // namespace vorlen::links
