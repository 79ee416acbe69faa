#pragma once
// A stack of full pages above one base page (the router's view): pages that are pushed without a
// route, such as a preview or a video page. A page may refuse to be popped (PopAware).
#include <QPointer>
#include <QStackedWidget>

namespace vorlen::views {

// Implemented by pages that decide themselves whether a back navigation may remove them.
class PopAware {
 public:
  virtual ~PopAware() = default;
  virtual bool allowsPop() const = 0;
  // A pop was asked for and refused.
  virtual void popRefused() {}
};

class PageNavigator : public QStackedWidget {
  Q_OBJECT
 public:
  explicit PageNavigator(QWidget* base = nullptr, QWidget* parent = nullptr);

  // The navigator of the page a widget is on, or null.
  static PageNavigator* of(const QWidget* widget);

  void setBase(QWidget* base);
  void push(QWidget* page);
  // Removes the top page unless it is the base or refuses; the answer says whether it went.
  bool maybePop();
  // Removes the page, also one that refuses back navigation (its own close button); false when the page
  // is not above the base of this navigator.
  bool close(QWidget* page);
  int depth() const { return count(); }

 signals:
  void popped();
};

// Pushes a full page on the navigator of the view (the node preview opens this way); a view inside a
// dialog or sheet gets the page above it. False when the view is on no navigator, and the page is then
// deleted. Returns once the page is shown.
bool pushOverlayPage(const QWidget* context, QWidget* page);

// Back navigation: the router when it can go back, else the nearest page navigator; false when
// neither could (never throws).
bool popPage(const QWidget* context);

}  // namespace vorlen::views
