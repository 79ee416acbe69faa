#pragma once
// Typing into a widget as a person does, also characters that have no key of their own (Chinese).
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace vorlen::test {

// Types the text key by key (QTest::keyClicks takes ASCII only).
inline void typeText(QWidget* widget, const QString& text) {
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &release);
  }
}

}  // namespace vorlen::test
