/*
 * Looks widgets up by object name below a root widget, polls until they are visible, then clicks
 * them or reads their text. No widget pointer is kept between calls, so the driver keeps working
 * when pages are replaced. By default a failed QTRY check records the failure and leaves only the
 * driver method, so the calling test runs on to its next line.
 */
#pragma once
// Drives the demo page inside a window as a visitor does: the entry cards, the page's buttons by name,
// the walk's action bar by label, and what the page shows.
#include <QAbstractButton>
#include <QLabel>
#include <QtTest>

#include "dialogs.h"
#include "guest_demo/guest_demo_page.h"
#include "learning/learning_mode_chooser.h"

namespace vorlen::test {

// Milliseconds, the upper bound of a wait and not a fixed delay.
inline constexpr int kDemoBound = 10000;

// The linear demo's nodes: directory D, composite C over Q1 and Q2, and the plain problem P.
inline QString linearDemoNode(int n) {
  // Takes one digit, since the last group has room for a single character: 3 gives an id ending in
  // 3.
  return QStringLiteral("1e000000-0000-4000-8000-00000000000%1").arg(n);
}

struct DemoPageDriver {
  // Asked anew on each lookup, so the driver follows a window that is replaced. It must not return
  // null, because the result is used directly.
  std::function<QWidget*()> root;

  guest_demo::GuestDemoPage* page() const {
    for (auto* p : root()->findChildren<guest_demo::GuestDemoPage*>())
      if (p->isVisible()) return p;
    return nullptr;
  }
  template <class W = QWidget>
  W* shown(const QString& name) const {
    // An open dialog of that name wins over the window. If it is not a W the result is null, and
    // the window is not searched.
    if (auto* inDialog = openDialogNamed(name); inDialog && inDialog->isVisible())
      return qobject_cast<W*>(inDialog);
    for (auto* w : root()->findChildren<W*>(name))
      if (w->isVisible()) return w;
    return nullptr;
  }
  QAbstractButton* visibleButton(const QString& name) const {
    if (auto* inDialog = buttonInOpenDialog(name); inDialog && inDialog->isVisible()) return inDialog;
    for (auto* button : root()->findChildren<QAbstractButton*>(name))
      if (button->isVisible()) return button;
    return nullptr;
  }
  void click(const QString& name) const {
    QAbstractButton* button = nullptr;
    // The lookup is repeated at each poll. On a timeout the macro returns here, so the click below
    // is not reached without a button.
    QTRY_VERIFY_WITH_TIMEOUT((button = visibleButton(name)) && button->isEnabled(), kDemoBound);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    QCoreApplication::processEvents();
  }
  void action(const QString& label) const { click(QStringLiteral("learning-action-") + label); }
  QStringList actions() const {
    QStringList labels;
    // Buttons are picked by name prefix but reported by their text, in the order findChildren
    // gives; waitActions compares that order too.
    for (auto* button : root()->findChildren<QAbstractButton*>())
      if (button->isVisible() && button->objectName().startsWith(u"learning-action-"))
        labels << button->text();
    return labels;
  }
  void waitActions(const QStringList& labels) const {
    QTRY_COMPARE_WITH_TIMEOUT(actions(), labels, kDemoBound);
  }
  // 0 learn, 1 review, 2 challenge.
  void choose(int card) const {
    learning::LearningModeChooser* chooser = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        chooser = shown<learning::LearningModeChooser>(QStringLiteral("guest-demo-entry-chooser")),
        kDemoBound);
    // The parameter indexes this array, so it has to be 0, 1 or 2.
    QWidget* cards[] = {chooser->learnCard(), chooser->reviewCard(), chooser->challengeCard()};
    QTest::mouseClick(cards[card], Qt::LeftButton, {}, QPoint(10, 10));
  }
  void waitNode(const QString& id) const {
    QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("guest-demo-current-node-") + id), kDemoBound);
  }
  void waitShown(const QString& name) const { QTRY_VERIFY_WITH_TIMEOUT(shown(name), kDemoBound); }
  QString visibleText() const {
    QStringList texts;
    for (auto* label : root()->findChildren<QLabel*>())
      if (label->isVisible()) texts << label->text();
    // The bar keeps neighbouring labels apart, so a searched text does not match across two of
    // them by accident.
    return texts.join(u'|');
  }
  void waitText(const QString& text) const {
    QTRY_VERIFY_WITH_TIMEOUT(visibleText().contains(text), kDemoBound);
  }
};

}  // namespace vorlen::test
