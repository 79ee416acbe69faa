/*
 * Builds a real window with an inner and a mind-map board layer under one shared
 * BlackboardController, and feeds it synthetic mouse and pen events. A test sets touchFirst, mode
 * or method and then calls apply(), which carries the settings to the host and both layers. Events
 * are sent to the window's handle, so Qt's own routing decides which widget gets them. What a
 * board lets through shows up in the counters of the content widgets, while strokes that were
 * taken are found through the controller.
 */
#pragma once
// A small stand-in for the presentation's surfaces: a lecture area wrapped by the board host, the
// presented content inside it with the inner board, and a mind-map panel beside it with its own board.
// Pointers are sent to the window, as the platform delivers them.
#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTest>
#include <QWidget>

#include "presentation/blackboard/blackboard_layer.h"
#include "presentation/blackboard/pointer_events.h"
#include "presentation/blackboard/presentation_board_host.h"

namespace vorlen::blackboard::test {

// Content that counts what reaches it.
class RecordingContent : public QWidget {
 public:
  explicit RecordingContent(QWidget* parent = nullptr) : QWidget(parent) {
    // Without this attribute Qt delivers no touch events to the widget, and touches would stay at
    // zero.
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAutoFillBackground(true);
  }
  int presses = 0;
  int touches = 0;
  int tablets = 0;
  int wheels = 0;

 protected:
  // Counts only the start of each contact, so a whole stroke adds one. Returning true ends the
  // handling here: a press on the presented content isn't counted again by the lecture area around
  // it.
  bool event(QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
        ++presses;
        return true;
      case QEvent::TouchBegin:
        ++touches;
        // An ignored TouchBegin would be passed on to the parent widget, and the lecture area
        // could count the same touch.
        e->accept();
        return true;
      case QEvent::Wheel:
        ++wheels;
        return true;
      case QEvent::TabletPress:
        ++tablets;
        e->accept();
        return true;
      default:
        return QWidget::event(e);
    }
  }
};

// The device is static because events keep a pointer to it, so it must outlive them. Callers get
// the same address each time.
inline const QPointingDevice* stylusDevice() {
  static const QPointingDevice device(QStringLiteral("test stylus"), 9001, QInputDevice::DeviceType::Stylus,
                                      QPointingDevice::PointerType::Pen,
                                      QInputDevice::Capability::Position | QInputDevice::Capability::Pressure,
                                      1, 3);
  return &device;
}

// It has the same device type as the pen; the pointer type is what marks it as an eraser. Its own
// id keeps Qt from treating the two as one device.
inline const QPointingDevice* eraserDevice() {
  static const QPointingDevice device(QStringLiteral("test stylus eraser"), 9002,
                                      QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Eraser,
                                      QInputDevice::Capability::Position | QInputDevice::Capability::Pressure,
                                      1, 3);
  return &device;
}

struct BoardFixture {
  // Declared before the window so that it is destroyed after it: the host and the layers hold its
  // address and are deleted with the window.
  BlackboardController controller;
  QWidget window;
  // These pointers don't own anything; the widgets belong to the window through their Qt parents.
  RecordingContent* lecture = nullptr;    // the page's content view
  RecordingContent* presented = nullptr;  // the presented content inside it
  RecordingContent* mindmapPanel = nullptr;
  PresentationBoardHost* host = nullptr;
  BlackboardLayer* inner = nullptr;
  BlackboardLayer* mindmap = nullptr;
  // The host reads this live through its probe, but the layers see a change only after apply().
  bool touchFirst = false;
  BlackboardMode mode = BlackboardMode::drawing;
  BlackboardInputMethod method = BlackboardInputMethod::penFingerSplit;
  // Raised by the host and by both layers, so the total doesn't tell which of them noticed the
  // pen.
  int stylusDetected = 0;

  // In the lecture area's coordinates. The window is 640 wide and the panel takes 200, leaving 440
  // for the host, so the area, ending at x 360 and y 280, fits with a margin on every side.
  static constexpr QRect kFlowArea{60, 80, 300, 200};

  BoardFixture() {
    window.resize(640, 360);
    auto* row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    lecture = new RecordingContent;
    presented = new RecordingContent(lecture);
    presented->setGeometry(kFlowArea);
    host = new PresentationBoardHost(lecture, &controller);
    host->setTouchFirstProbe([this] { return touchFirst; });
    host->setStylusCallback([this] { ++stylusDetected; });
    host->setFlowAreaRect(QRectF(kFlowArea));
    row->addWidget(host, 1);
    mindmapPanel = new RecordingContent;
    mindmapPanel->setFixedWidth(200);
    row->addWidget(mindmapPanel);
    inner = new BlackboardLayer(&controller, BlackboardLayerKind::inner, presented);
    mindmap = new BlackboardLayer(&controller, BlackboardLayerKind::mindmap, mindmapPanel);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    apply();
  }

  // Must be called after changing mode, method or touchFirst. On the desktop, a visible mode other
  // than drawing leaves the layers shown but not interactive; with touchFirst they are interactive
  // in any visible mode.
  void apply() {
    host->setMode(mode);
    host->setInputMethod(method);
    const BlackboardPointerProfile profile = presentationPointerProfile(mode, method, touchFirst);
    const bool visible = mode != BlackboardMode::hidden;
    // As the content views do: on the desktop only writing takes the pointers.
    const bool accepting = visible && (touchFirst || mode == BlackboardMode::drawing);
    BlackboardLayerConfig innerConfig;
    innerConfig.interactive = accepting;
    innerConfig.visible = visible;
    innerConfig.contentRect = QRectF(presented->rect());
    // Set for the inner layer only, which is tied to the presented content's rectangle; the
    // mind-map layer gets no rectangle.
    innerConfig.requireContentRect = true;
    innerConfig.profile = profile;
    innerConfig.onStylusDetected = [this] { ++stylusDetected; };
    inner->setConfig(innerConfig);
    BlackboardLayerConfig mindConfig;
    mindConfig.interactive = accepting;
    mindConfig.visible = visible;
    mindConfig.profile = profile;
    mindConfig.onStylusDetected = [this] { ++stylusDetected; };
    mindmap->setConfig(mindConfig);
    // Lets events queued by the new settings run, so the next pointer event meets the updated
    // state.
    QApplication::processEvents();
  }

  // Null until the window has been created natively, which the show() in the constructor brings
  // about.
  QWindow* handle() { return window.windowHandle(); }

  // A point of a widget in window coordinates.
  QPointF at(QWidget* widget, QPointF local) { return widget->mapTo(&window, local); }

  // `buttons` is the state after the event, so a release passes NoButton. A move has no button of
  // its own, only held ones.
  void mouse(QEvent::Type type, QPointF windowPos, Qt::MouseButtons buttons, bool post = false) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    auto* event = new QMouseEvent(type, windowPos, windowPos, window.mapToGlobal(windowPos), button, buttons,
                                  Qt::NoModifier, QPointingDevice::primaryPointingDevice());
    if (post) {
      // The event queue takes ownership and deletes the event later, whereas sendEvent() leaves
      // that to the caller, hence the delete below.
      QCoreApplication::postEvent(handle(), event);
      return;
    }
    QCoreApplication::sendEvent(handle(), event);
    delete event;
  }

  // Needs at least one point. Three points give a press, two moves and a release at the last
  // point; a single point gives a press and release with no move.
  void mouseStroke(const QList<QPointF>& windowPoints) {
    mouse(QEvent::MouseButtonPress, windowPoints.front(), Qt::LeftButton);
    for (qsizetype i = 1; i < windowPoints.size(); ++i)
      mouse(QEvent::MouseMove, windowPoints[i], Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, windowPoints.back(), Qt::NoButton);
  }

  void tablet(QEvent::Type type, QPointF windowPos, double pressure,
              const QPointingDevice* device = stylusDevice()) {
    const bool up = type == QEvent::TabletRelease;
    // sendEvent() returns only when the event has been handled, so it can live on the stack.
    QTabletEvent event(type, device, windowPos, window.mapToGlobal(windowPos), pressure, 0, 0, 0, 0, 0,
                       Qt::NoModifier, type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton,
                       up ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton));
    QCoreApplication::sendEvent(handle(), &event);
  }

  // `arbitrated`: the layers decide on a down after its task, so the moves wait for that.
  void tabletStroke(const QList<QPointF>& windowPoints, double pressure,
                    const QPointingDevice* device = stylusDevice(), bool arbitrated = false) {
    tablet(QEvent::TabletPress, windowPoints.front(), pressure, device);
    // Runs the event loop for up to a second until a layer has claimed the stroke. On a timeout
    // the function returns here, and neither moves nor release are sent.
    if (arbitrated) QVERIFY(QTest::qWaitFor([this] { return controller.drawingLayer().has_value(); }, 1000));
    for (qsizetype i = 1; i < windowPoints.size(); ++i)
      tablet(QEvent::TabletMove, windowPoints[i], pressure, device);
    // A lifted pen has no pressure, so the release carries 0 whatever the stroke used.
    tablet(QEvent::TabletRelease, windowPoints.back(), 0, device);
  }
};

}  // namespace vorlen::blackboard::test
