#pragma once
// A window with a page that hosts messages, over which the table dialogs open, and the document they
// edit; finding controls by their keys and driving them with the mouse.
#include <QPointer>
#include <QtTest>
#include <memory>

#include "../../../client/await_task.h"
#include "fake_table_document.h"
#include "frame/views/modal_overlay.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/snack_bar.h"
#include "screenshots.h"
#include "table_fixtures.h"

namespace vorlen::test {

struct TableDialogHost {
  std::unique_ptr<theme::ThemeScope> scope;
  QWidget* page = nullptr;
  std::shared_ptr<FakeDocument> doc = std::make_shared<FakeDocument>();

  explicit TableDialogHost(bool dark = false, QSize size = {1000, 800})
      : scope(std::make_unique<theme::ThemeScope>(tableTheme(dark))) {
    scope->resize(size);
    page = new QWidget(scope.get());
    page->resize(size);
    views::setMessageHost(page);
    scope->show();
    exposed = QTest::qWaitForWindowExposed(scope.get());
  }
  bool exposed = false;

  template <class T = QWidget>
  T* find(const QString& key) const {
    return scope->findChild<T*>(key);
  }
  // The topmost open dialog layer, or null.
  views::ModalOverlay* overlay() const {
    views::ModalOverlay* top = nullptr;
    for (auto* o : scope->findChildren<views::ModalOverlay*>())
      if (!o->isClosed()) top = o;
    return top;
  }
  int openOverlays() const {
    int n = 0;
    for (auto* o : scope->findChildren<views::ModalOverlay*>()) n += o->isClosed() ? 0 : 1;
    return n;
  }
  QString message() const {
    auto* bar = views::SnackBar::current(page);
    return bar ? bar->text() : QString();
  }
  // A table embed put into the document between two letters; its node.
  std::shared_ptr<FakeNode> addTable(const TableEmbedData& table, bool wrapped = false) {
    doc->addText("a");
    const int id = doc->add(table.toEmbedInsert(wrapped));
    doc->addText("b\n");
    return std::make_shared<FakeNode>(*doc, id, table, wrapped);
  }
  // The table the document holds at `offset`.
  std::optional<TableEmbedData> tableAt(qint64 offset) const {
    if (offset < 0 || offset >= doc->length()) return std::nullopt;
    const auto json = richtext::tableJsonFromInsert(doc->items[size_t(offset)].value);
    return json ? TableEmbedData::tryParse(*json) : std::nullopt;
  }
};

inline void click(QWidget* widget, QPoint at = {}) {
  QVERIFY2(widget, "no such control");
  QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
}

// Moves the pointer over the widget as the window system would (enter, leave and moves follow).
inline void hover(QWidget* widget, QPoint at) {
  QTest::mouseMove(widget->window()->windowHandle(), widget->mapTo(widget->window(), at));
}

// Types the text into the widget key by key, Chinese included.
inline void typeText(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

}  // namespace vorlen::test
