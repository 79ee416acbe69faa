#pragma once
// The page of "/learning/:accessId". The learning view reads the access id from an app-wide holder,
// not from its arguments; the page copies its id into the holder after the current work and shows
// a spinner until the holder holds it (at once when it already does).
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "frame/state/state.h"

namespace vorlen::learning_route {

class RouteLearningAccessId : public state::Notifier<std::optional<qint64>> {
 public:
  std::optional<qint64> build(state::Ref) override { return std::nullopt; }
  void set(std::optional<qint64> accessId) { setState(accessId); }
};

extern const state::NotifierHolder<RouteLearningAccessId> routeLearningAccessIdProvider;

class LearningPage : public QWidget {
  Q_OBJECT
 public:
  // Makes the learning view once the id is in place, in the page's container; the learning subsystem
  // installs it.
  using LearningViewFactory = std::function<QWidget*(state::StateContainer& container)>;
  static void setLearningViewFactory(LearningViewFactory factory);

  explicit LearningPage(qint64 accessId, QWidget* parent = nullptr);

  qint64 accessId() const { return accessId_; }
  // A new id (the same page reused for another route): the next build copies it.
  void setAccessId(qint64 accessId);
  bool showsLearningView() const;
  bool showsSpinner() const;
  std::optional<qint64> scheduledId() const { return scheduled_; }

 protected:
  bool event(QEvent* event) override;

 private:
  void attach();
  void rebuild();
  void copy(qint64 id);
  void showContent(QWidget* content);

  qint64 accessId_;
  std::optional<qint64> scheduled_;
  QPointer<state::StateContainer> container_;
  QPointer<QWidget> content_;
  QPointer<QWidget> learningView_;
};

}  // namespace vorlen::learning_route
