/*
 * Starts the app held in app_ with a signed-in author, opens a location, and offers shortcuts for
 * reading the presentation page's state and sending it input. A test sets app_ (and theme_, if not
 * light) before open, then calls waitLoaded before it looks up nodes by title. The page and its
 * state are looked up afresh at each call, so the shortcuts still work after the page was closed
 * and reopened. Keys go straight to the page, while sendMouse goes through the native window.
 */
#pragma once
// The real app against the stand-in with the seeded presentation spectrum: an author opens the page,
// chooses nodes on the map, presses the page's keys and draws through the window as the platform
// delivers pointers. Shared by the presentation page tests.
#include <QAbstractButton>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QtTest>

#include "dialogs.h"
#include "frame/theme/theme_settings_store.h"
#include "presentation/mode/presentation.h"
#include "presentation/mode/presentation_mindmap_panel.h"
#include "presentation/mode/presentation_page.h"
#include "presentation/mode/presentation_problem_view.h"
#include "presentation/mode/presentation_reveal_bar.h"
#include "settings_app.h"
#include "spectrum/workspace/mindmap_tree_view.h"
#include "stand_in_presentation.h"
#include "view_checks.h"

namespace vorlen::test {

// Joins the text inserts and skips embeds, whose insert is an object. For example, inserts "a", an
// embed and "b\n" give "ab".
inline QString plainText(const QString& delta) {
  const Json ops = parseJson(delta.toUtf8());
  QString out;
  for (const Json& op : ops)
    if (op.at("insert").is_string()) out += QString::fromStdString(op.at("insert").get<std::string>());
  return out.trimmed();
}

struct PresentationAppFixture {
  std::unique_ptr<SettingsApp> app_;
  // Read by open for the stored theme and by check for the picture's name, so set it before open.
  QString theme_ = QStringLiteral("light");
  Uuid author_;

  static inline const QString kAuthorPhone = QStringLiteral("13800004141");

  // Makes the signed-in author the owner of the first spectrum only, so author_ must be set by
  // then.
  void seed() {
    QFile file(QStringLiteral(VORLEN_PRESENTATION_SEED));
    QVERIFY(file.open(QIODevice::ReadOnly));
    Json seed = parseJson(file.readAll());
    seed["presentationSpectra"][0]["owner"] = toStdString(author_.text());
    app_->server.seed(seed);
  }
  void open(const QString& location, int width = 1280, int height = 800) {
    author_ = app_->signIn(kAuthorPhone, true, false).authUserId;
    seed();
    // Written before start, so the app comes up in this theme.
    app_->preferences->setValue(QString::fromLatin1(theme::kThemeModeKey), theme_);
    app_->start(QStringLiteral("/"), true);
    // A new author first meets the welcome on the home page.
    QAbstractButton* welcome = nullptr;
    // The welcome is optional here: if none appears within the bound, the test goes on.
    if (QTest::qWaitFor([&] { return (welcome = buttonInOpenDialog(QStringLiteral("manifesto-start"))); },
                        kBound))
      QTest::mouseClick(welcome, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!buttonInOpenDialog(QStringLiteral("manifesto-start")), kBound);
    app_->host->resize(width, height);
    app_->host->show();
    QVERIFY(QTest::qWaitForWindowExposed(app_->host.get()));
    app_->router()->go(location);
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), location, kBound);
  }
  presentation::PresentationPage* page() const {
    return app_->host->findChild<presentation::PresentationPage*>();
  }
  // Null while no page is open, so it can be polled; holder has no such guard and needs an open
  // page.
  const presentation::PresentationState* state() const {
    return page() ? page()->presentationState() : nullptr;
  }
  presentation::Presentation& holder() const { return *page()->holder(); }
  void waitLoaded() {
    QTRY_VERIFY_WITH_TIMEOUT(state() && !state()->isLoading, kBound);
    QCoreApplication::processEvents();
  }
  // The reference points into the current state's list, so copy what must outlast a state change.
  // With equal titles the first node wins; with none, the run aborts, as there is nothing to
  // return.
  const ServerNode& node(const QString& title) const {
    for (const ServerNode& n : state()->nodes)
      if (plainText(n.title) == title) return n;
    qFatal("no node %s", qPrintable(title));
  }
  void tapOnMap(const QString& title) {
    workspace::MindmapTreeView* tree = page()->mindmapPanel()->tree();
    std::optional<QPoint> at;
    // The centre may not be known until the map has placed the node, so it is polled.
    QTRY_VERIFY_WITH_TIMEOUT((at = tree->viewportCentreOf(node(title).id)).has_value(), kBound);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, *at);
  }
  void waitCurrent(const QString& title) {
    QTRY_VERIFY_WITH_TIMEOUT(state()->currentNode && plainText(state()->currentNode->title) == title, kBound);
    QCoreApplication::processEvents();
  }
  void key(int k, bool repeat = false) {
    // Only the press is sent, and it needs no keyboard focus.
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString(), repeat);
    QCoreApplication::sendEvent(page(), &press);
  }
  QString revealText() const {
    auto* bar = page()->contentView()->revealBar();
    return bar ? bar->countText() : QString();
  }
  void check(const QString& name) {
    QCoreApplication::processEvents();
    VORLEN_CHECK_VIEW(app_->host.get(), name + u'-' + theme_);
  }
  standin::PresentationData& data() { return standin::presentationDataOf(app_->server); }

  // A mouse event through the window, as the platform delivers it, at a point of `over`.
  static void sendMouse(QWidget* over, QEvent::Type type, QPointF local, Qt::MouseButtons buttons) {
    QWidget* window = over->window();
    const QPointF at = over->mapTo(window, local);
    // A move is caused by no button; the held ones travel in buttons.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, at, window->mapToGlobal(at), button, buttons, Qt::NoModifier,
                      QPointingDevice::primaryPointingDevice());
    // Sent to the native window, so Qt itself picks the receiving widget, and an overlay above
    // `over` gets the event first.
    QCoreApplication::sendEvent(window->windowHandle(), &event);
  }
  // A short mouse stroke through the window starting at a point of `over`.
  static void mouseStroke(QWidget* over, QPointF start) {
    sendMouse(over, QEvent::MouseButtonPress, start, Qt::LeftButton);
    sendMouse(over, QEvent::MouseMove, start + QPointF(5, 1), Qt::LeftButton);
    sendMouse(over, QEvent::MouseMove, start + QPointF(10, 2), Qt::LeftButton);
    sendMouse(over, QEvent::MouseButtonRelease, start + QPointF(10, 2), Qt::NoButton);
  }
  // Whether the layer paints ink within two pixels of a point.
  static bool inkNear(QWidget* layer, QPointF at) {
    QImage image(layer->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Empty flags leave out the background and child widgets, so any opaque pixel was painted by
    // the layer itself.
    layer->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy) {
        const QPoint p = at.toPoint() + QPoint(dx, dy);
        if (image.rect().contains(p) && qAlpha(image.pixel(p)) > 0) return true;
      }
    return false;
  }
  static bool near(QPointF a, QPointF b, double within = 1.5) {
    return std::abs(a.x() - b.x()) <= within && std::abs(a.y() - b.y()) <= within;
  }
};

}  // namespace vorlen::test
