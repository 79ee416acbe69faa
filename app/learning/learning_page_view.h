#pragma once
// The learning route's view: it watches the learning page's holder and shows an empty page while it
// builds, the error of a failed build, the mode chooser while no way runs, the learning body otherwise.
#include <QPointer>
#include <QWidget>

#include "frame/state/state.h"
#include "learning/learning_mode_chooser.h"
#include "learning/learning_page_body.h"

namespace vorlen::learning {

class LearningPageView : public QWidget {
  Q_OBJECT
 public:
  explicit LearningPageView(state::StateContainer& container, QWidget* parent = nullptr);

  enum class Shown { loading, error, chooser, body };
  Shown shown() const { return shown_; }
  LearningModeChooserPage* chooserPage() const { return chooser_; }
  LearningPageBody* body() const { return body_; }

 private:
  void refresh();
  void show(QWidget* content, Shown shown);

  QPointer<state::StateContainer> container_;
  QPointer<QWidget> content_;
  QPointer<LearningModeChooserPage> chooser_;
  QPointer<LearningPageBody> body_;
  Shown shown_ = Shown::loading;
};

// Makes the learning route show this view (once per process; the learning page's own factory).
void installLearningPage();

}  // namespace vorlen::learning
