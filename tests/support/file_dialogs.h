#pragma once
// Answering the app's file dialogs (Qt's own dialog, a window of its own) as a person does: a name typed
// into its field and Return, its "取消" button, Escape, or the window closed by the window manager; and a
// folder the app may not write into; the dialog's question before it replaces a file; a home folder of the
// test's own.
#include <sys/fsuid.h>
#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "typing.h"

namespace vorlen::test {

// The shown file dialog of that object name; null while none shows.
inline QFileDialog* shownFileDialog(const QString& name) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QFileDialog*>(top);
    if (dialog && dialog->objectName() == name && dialog->isVisible()) return dialog;
  }
  return nullptr;
}

// Waits until the file dialog of that name shows; null when none came within the bound.
inline QFileDialog* waitForFileDialog(const QString& name, int timeoutMs = 10000) {
  QFileDialog* dialog = nullptr;
  (void)QTest::qWaitFor([&] { return (dialog = shownFileDialog(name)) != nullptr; }, timeoutMs);
  return dialog;
}

inline QLineEdit* fileNameField(QFileDialog* dialog) {
  return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// Types the name or path over the field's text and presses Return.
inline bool typeFileNameAndReturn(QFileDialog* dialog, const QString& nameOrPath) {
  QLineEdit* field = fileNameField(dialog);
  if (!field) return false;
  // Typed into the focused field of the active dialog, as a person types: the dialog follows the typing
  // (and lets go of what an earlier part of the path chose) only then.
  dialog->activateWindow();
  if (!QTest::qWaitForWindowActive(dialog)) return false;
  field->setFocus();
  if (!QTest::qWaitFor([field] { return field->hasFocus(); })) return false;
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(field, Qt::Key_Backspace);
  typeText(field, nameOrPath);
  if (field->text() != nameOrPath) return false;
  QTest::keyClick(field, Qt::Key_Return);
  return true;
}

// The dialog's button of that role ("保存" or "打开" for accept, "取消" for reject).
inline QPushButton* fileDialogButton(QFileDialog* dialog, QDialogButtonBox::ButtonRole role) {
  auto* box = dialog->findChild<QDialogButtonBox*>();
  if (!box) return nullptr;
  for (QAbstractButton* button : box->buttons()) {
    if (box->buttonRole(button) == role) return qobject_cast<QPushButton*>(button);
  }
  return nullptr;
}

inline bool clickFileDialogCancel(QFileDialog* dialog) {
  QPushButton* cancel = fileDialogButton(dialog, QDialogButtonBox::RejectRole);
  if (!cancel) return false;
  QTest::mouseClick(cancel, Qt::LeftButton);
  return true;
}

// The close a window manager asks for (its title bar's close button).
inline void closeByWindowManager(QWidget* window) {
  QCloseEvent close;
  QCoreApplication::sendEvent(window->windowHandle(), &close);
}

// Answers the question a dialog asks from inside its own event loop (a file dialog's "replace it?") with
// that button, as soon as it shows, within the bound; the question's text goes to `asked`.
inline void answerNextQuestion(QMessageBox::StandardButton answer, std::shared_ptr<QString> asked,
                               int timeoutMs = 10000) {
  auto* poll = new QTimer(qApp);
  poll->setInterval(20);
  const QDeadlineTimer deadline(timeoutMs);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, answer, asked, deadline] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(top);
      if (!box || !box->isVisible() || !box->button(answer)) continue;
      *asked = box->text();
      QAbstractButton* button = box->button(answer);
      poll->deleteLater();
      QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
      return;
    }
    if (deadline.hasExpired()) poll->deleteLater();
  });
  poll->start();
}

// While it lives, $HOME is this folder (and the user's folder names are read from inside it): the
// standard documents and pictures folders are its "Documents" and "Pictures", when they are made.
class HomeFolder {
 public:
  explicit HomeFolder(const QString& path)
      : home_(qgetenv("HOME")),
        config_(qgetenv("XDG_CONFIG_HOME")),
        hadConfig_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
    qputenv("HOME", path.toUtf8());
    qputenv("XDG_CONFIG_HOME", (path + QStringLiteral("/.config")).toUtf8());
  }
  ~HomeFolder() {
    qputenv("HOME", home_);
    if (hadConfig_) {
      qputenv("XDG_CONFIG_HOME", config_);
    } else {
      qunsetenv("XDG_CONFIG_HOME");
    }
  }
  HomeFolder(const HomeFolder&) = delete;
  HomeFolder& operator=(const HomeFolder&) = delete;

 private:
  QByteArray home_;
  QByteArray config_;
  bool hadConfig_;
};

// While it lives, the folder takes no new files from this thread: read and enter only, and, when the
// test runs as the superuser (who may write anyway), this thread's file rights are those of a plain user.
class FolderWithoutWriteRights {
 public:
  explicit FolderWithoutWriteRights(const QString& path) : path_(path) {
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                     QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    if (geteuid() == 0) {
      setfsuid(kPlainUser);
      plain_ = true;
    }
  }
  ~FolderWithoutWriteRights() { restore(); }
  void restore() {
    if (plain_) setfsuid(0);
    plain_ = false;
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  FolderWithoutWriteRights(const FolderWithoutWriteRights&) = delete;
  FolderWithoutWriteRights& operator=(const FolderWithoutWriteRights&) = delete;

 private:
  static constexpr uid_t kPlainUser = 65534;
  QString path_;
  bool plain_ = false;
};

}  // namespace vorlen::test
