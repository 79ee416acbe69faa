// Put into the real program with LD_PRELOAD by the kill tests: it takes commands on stdin, works the
// program's widgets as a user would, answers each on stdout, and can stop the process dead in the middle of
// a file write, so that the test kills it exactly there. The program itself carries nothing for tests.
//
// Commands, one a line; each is answered "driver: ok <n>" or "driver: fail <n> <why>", n counting from 1:
//   wait NAME       until a visible widget of that object name is there
//   waittext TEXT   until a visible label or button shows a text that holds TEXT
//   focus NAME      gives the visible widget of that name the keyboard focus
//   key SEQUENCE    presses the keys ("Ctrl+S", "Down") in the focused widget
//   type TEXT       types the text into the focused widget
//   click NAME      clicks the visible button of that name once it can be pressed
//   autoclick NAME  from now on clicks that button whenever it shows (a first-use welcome)
//   stop WHEN PART  WHEN "before" or "after": the next rename onto a path holding PART stops the process
//                   there, after the line "driver: stopped"
//   close           closes the program's windows, as the user quits it
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QKeySequence>
#include <QLabel>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <cstring>
#include <deque>
#include <functional>

namespace {

constexpr int kBoundMs = 30000;  // below the test's own bound, so that a failed wait is told
constexpr int kPollMs = 50;

// Written from any thread: one write per line.
void say(const QByteArray& line) {
  const QByteArray out = "driver: " + line + '\n';
  const ssize_t written = ::write(STDOUT_FILENO, out.constData(), size_t(out.size()));
  (void)written;
}

enum class StopAt { nowhere, before, after };
std::atomic<StopAt> stopAt{StopAt::nowhere};
char stopPath[1024];

void stopHere() {
  stopAt = StopAt::nowhere;
  say("stopped");
  ::raise(SIGSTOP);
}

QWidget* visibleNamed(const QString& name) {
  for (QWidget* widget : QApplication::allWidgets()) {
    if (widget->objectName() == name && widget->isVisible()) return widget;
  }
  return nullptr;
}

bool showsText(const QString& text) {
  for (QWidget* widget : QApplication::allWidgets()) {
    if (!widget->isVisible()) continue;
    if (auto* label = qobject_cast<QLabel*>(widget); label && label->text().contains(text)) return true;
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->text().contains(text))
      return true;
  }
  return false;
}

// What the user sees, for a failed wait's answer.
QByteArray shownTexts() {
  QStringList texts;
  for (QWidget* widget : QApplication::allWidgets()) {
    if (!widget->isVisible()) continue;
    if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty())
      texts << label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !button->text().isEmpty())
      texts << button->text();
  }
  return texts.join(u" | ").simplified().toUtf8();
}

QWidget* keyTarget() {
  if (QWidget* focused = QApplication::focusWidget()) return focused;
  if (QWidget* active = QApplication::activeWindow()) return active;
  const QWidgetList windows = QApplication::topLevelWidgets();
  for (QWidget* window : windows)
    if (window->isVisible()) return window;
  return nullptr;
}

class Driver : public QObject {
 public:
  explicit Driver(QObject* parent) : QObject(parent), input_(STDIN_FILENO, QSocketNotifier::Read, this) {
    connect(&input_, &QSocketNotifier::activated, this, [this] { readInput(); });
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, [this] { step(); });
    poll_.start();
  }

 private:
  struct Command {
    int number = 0;
    QString verb;
    QString argument;
    QDeadlineTimer deadline;
  };

  void readInput() {
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
      input_.setEnabled(false);
      return;
    }
    pending_.append(buffer, int(n));
    for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
      const QString line = QString::fromUtf8(pending_.left(end)).trimmed();
      pending_.remove(0, end + 1);
      if (line.isEmpty()) continue;
      const qsizetype space = line.indexOf(u' ');
      commands_.push_back(Command{++count_, space < 0 ? line : line.left(space),
                                  space < 0 ? QString() : line.mid(space + 1), QDeadlineTimer(kBoundMs)});
    }
  }

  void step() {
    for (const QString& name : autoclicks_) {
      if (auto* button = qobject_cast<QAbstractButton*>(visibleNamed(name)); button && button->isEnabled())
        button->click();
    }
    if (commands_.empty()) return;
    Command& command = commands_.front();
    const std::optional<bool> done = run(command);
    if (!done) {
      if (!command.deadline.hasExpired()) return;
      answer(command, false, "not within the bound; shown: " + shownTexts());
    } else {
      answer(command, *done, *done ? "" : "cannot");
    }
    commands_.pop_front();
  }

  void answer(const Command& command, bool ok, const QByteArray& why) {
    say((ok ? "ok " : "fail ") + QByteArray::number(command.number) + (ok ? "" : " " + why));
  }

  // True or false when the command ended that way; none while it waits.
  std::optional<bool> run(const Command& command) {
    const QString& arg = command.argument;
    if (command.verb == u"wait") return visibleNamed(arg) ? std::optional(true) : std::nullopt;
    if (command.verb == u"waittext") return showsText(arg) ? std::optional(true) : std::nullopt;
    if (command.verb == u"focus") {
      QWidget* widget = visibleNamed(arg);
      if (!widget) return std::nullopt;
      widget->activateWindow();
      widget->setFocus(Qt::OtherFocusReason);
      return true;
    }
    if (command.verb == u"click") {
      auto* button = qobject_cast<QAbstractButton*>(visibleNamed(arg));
      if (!button || !button->isEnabled()) return std::nullopt;
      button->click();
      return true;
    }
    if (command.verb == u"autoclick") {
      autoclicks_ << arg;
      return true;
    }
    if (command.verb == u"key") {
      const QKeySequence sequence(arg);
      QWidget* target = keyTarget();
      if (sequence.isEmpty() || !target) return false;
      const QKeyCombination keys = sequence[0];
      QTest::keyClick(target, keys.key(), keys.keyboardModifiers());
      return true;
    }
    if (command.verb == u"type") {
      QWidget* target = keyTarget();
      if (!target) return false;
      QTest::keyClicks(target, arg);
      return true;
    }
    if (command.verb == u"stop") {
      const qsizetype space = arg.indexOf(u' ');
      const QString when = arg.left(space);
      const QByteArray part = arg.mid(space + 1).toUtf8();
      if (space < 0 || part.isEmpty() || size_t(part.size()) >= sizeof stopPath) return false;
      std::memcpy(stopPath, part.constData(), size_t(part.size()) + 1);
      stopAt = when == u"before" ? StopAt::before : StopAt::after;
      return true;
    }
    if (command.verb == u"close") {
      for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) window->close();
      return true;
    }
    return false;
  }

  QSocketNotifier input_;
  QTimer poll_;
  QByteArray pending_;
  std::deque<Command> commands_;
  QStringList autoclicks_;
  int count_ = 0;
};

void startDriver() {
  // The application object is still being made: the driver comes once its event loop runs.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [] { new Driver(QCoreApplication::instance()); }, Qt::QueuedConnection);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriver)

// The program's writes go through here: an armed stop holds the process at the rename onto its file.
extern "C" int rename(const char* from, const char* to) {
  using Rename = int (*)(const char*, const char*);
  static const Rename real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
  const StopAt at = stopAt.load();
  const bool hit = at != StopAt::nowhere && to && std::strstr(to, stopPath);
  if (hit && at == StopAt::before) stopHere();
  const int result = real(from, to);
  if (hit && at == StopAt::after) stopHere();
  return result;
}
