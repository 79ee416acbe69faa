#pragma once
// Finding and answering the app's own dialogs and sheets (scoped overlays inside the window) in tests.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

#include "frame/views/modal_overlay.h"
#include "screenshots.h"

namespace vorlen::test {

// The open dialog or sheet (the app's own overlays) of that object name, in any window; null when none.
inline QWidget* openDialogNamed(const QString& name) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    for (auto* overlay : top->findChildren<views::ModalOverlay*>()) {
      if (overlay->isClosed()) continue;
      if (overlay->panel()->objectName() == name) return overlay->panel();
      if (auto* panel = overlay->panel()->findChild<QWidget*>(name)) return panel;
    }
  }
  return nullptr;
}

// The named button of an open dialog or sheet; null when none shows it.
inline QAbstractButton* buttonInOpenDialog(const QString& name) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    for (auto* overlay : top->findChildren<views::ModalOverlay*>()) {
      if (overlay->isClosed()) continue;
      if (auto* button = overlay->findChild<QAbstractButton*>(name)) return button;
    }
  }
  return nullptr;
}

// Picks the file in an open file dialog and accepts it; false when the dialog would not take it. Once the
// dialog has the keyboard (a busy machine gives it the time) a selection no longer reaches its name
// field: the path is typed there then.
inline bool pickFileInDialog(QFileDialog* dialog, const QString& path) {
  dialog->selectFile(path);
  if (dialog->selectedFiles() != QStringList{path})
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(path);
  if (dialog->selectedFiles() != QStringList{path}) return false;
  QMetaObject::invokeMethod(dialog, "accept");
  return true;
}

inline bool anyDialogOpen() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    for (auto* overlay : top->findChildren<views::ModalOverlay*>()) {
      if (!overlay->isClosed()) return true;
    }
  }
  return false;
}

// Waits until no dialog or sheet is open and the code that waited for them has had its answer (it
// resumes after the close, from the event loop).
inline bool dialogsSettled(int timeoutMs = 5000) {
  if (!QTest::qWaitFor([] { return !anyDialogOpen(); }, timeoutMs)) return false;
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  return true;
}

// Once a dialog with the named button is open, clicks it (after a picture of the window, when named). For
// flows whose call waits for the answer.
inline void clickInNextDialog(const QString& buttonName, const QString& screenshotName = {}) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, buttonName, screenshotName] {
    QAbstractButton* button = buttonInOpenDialog(buttonName);
    if (!button || !button->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    if (!screenshotName.isEmpty()) screenshot(button->window(), screenshotName);
    QTest::mouseClick(button, Qt::LeftButton);
  });
  timer->start();
}

// Once the dialog of that name is open, hands it to `act` (which may click in it).
inline void inNextDialog(const QString& name, std::function<void(QWidget*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, name, act] {
    QWidget* dialog = openDialogNamed(name);
    if (!dialog || !dialog->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(dialog);
  });
  timer->start();
}

}  // namespace vorlen::test
