#pragma once
// Help topics on the user side: the enabled topic of a key, whether one of its links is a video the
// program plays itself, and the body of the help dialog (the help text with the topic's video section or
// its chooser of outside links). The admin console's preview reuses the body and the dialog.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "frame/state/state.h"
#include "records.h"

class QScrollArea;

namespace vorlen::social {

// The complete teaching film: always offered through its outside links.
inline constexpr char kTutorialTopicKey[] = "author.tutorial.linear_relation_full";

// An http(s) address with a host whose path ends in ".mp4" or ".m4v" (any letter case), and that names
// none of the full films, which are never played inside the program.
bool isDirectVideoUrl(const QString& url);
// The first browser link with a direct video address.
std::optional<HelpTopicPublicLink> findDirectVideoLink(const HelpTopicPublicConfig& config);
// That link's trimmed address, when not empty.
std::optional<QString> directVideoUrl(const HelpTopicPublicConfig& config);

// The enabled topic of a key (trimmed); a blank key gives none without asking the server.
extern const state::Family<QString, state::FutureHolder<std::optional<HelpTopicPublicConfig>>>
    helpTopicConfigProvider;

// The help text and, for a topic key, the video section or the link chooser, at most 800 wide,
// scrolling. It watches the topic in the given container (the opening view's).
class HelpTopicContent : public QWidget {
  Q_OBJECT
 public:
  HelpTopicContent(const QString& helpText, const QString& topicKey, state::StateContainer* container,
                   QWidget* parent = nullptr);
  const QString& topicKey() const { return key_; }

  // Plays the topic's direct video on a page over the window.
  void playVideo(const QString& url, const QString& title);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuild();
  void fitHeight();
  QWidget* linkChooser(const state::AsyncValue<std::optional<HelpTopicPublicConfig>>& value);
  QWidget* videoSection(const state::AsyncValue<std::optional<HelpTopicPublicConfig>>& value);

  QString key_;
  QPointer<state::StateContainer> container_;
  QWidget* topicArea_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* body_ = nullptr;
};

// The help dialog: the title, the content and "我知道了".
QCoro::Task<void> showHelpTopicDialog(QWidget* context, QString helpText, QString title, QString topicKey);

// Makes the help buttons of every page open this dialog.
void installHelpTopicDialog();

}  // namespace vorlen::social
