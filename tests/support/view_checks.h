#pragma once
// Checks a shown page as a person sees it: every text must stand out from what is behind it by at least
// 4.5:1, every icon and the outline of every field by at least 3:1 (measured on the drawn pixels), also
// the icon of a labelled button and the items
// a painted view (the mind map) draws; no text may be cut off by its own box or by a parent, no content
// cut where its scroll area cannot scroll; and no floating control or tip may cover a scroll bar or a
// text under it; no push button, select or labelled tool button may be drawn by the stock style instead
// of the kit. Page tests call it for each page in light and dark; with VORLEN_SCREENSHOT_DIR set it
// also saves the picture it judged.
//
//   VORLEN_CHECK_VIEW(window, "settings-dark");
//
// or, for more control:
//
//   const test::ViewReport report = test::checkView(window, {.exempt = {"last-login-badge"}});
//   QVERIFY2(report.ok(), qPrintable(report.text()));
#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace vorlen::test {

struct ViewFault {
  enum class Kind { lowContrast, clipped, overlap, stock };
  Kind kind;
  QString widget;  // class, object name and visible text, for the report
  QString detail;
};

struct ViewCheckOptions {
  // Icons, outlines and scroll bars; texts.
  double minContrast = 3.0;
  double minTextContrast = 4.5;
  // Object names of widgets left out (with the reason at the call): a look the design fixes on purpose.
  QStringList exempt;
};

struct ViewReport {
  QList<ViewFault> faults;
  int textsChecked = 0;
  int iconsChecked = 0;
  QImage picture;

  bool ok() const { return faults.isEmpty(); }
  // One line per fault.
  QString text() const;
};

// Grabs `root` (a window or a page) as drawn and checks every visible text and icon inside it.
ViewReport checkView(QWidget* root, const ViewCheckOptions& options = {});

// checkView, and the picture saved as <name>.png when VORLEN_SCREENSHOT_DIR names a folder.
ViewReport checkAndSaveView(QWidget* root, const QString& name, const ViewCheckOptions& options = {});

// WCAG contrast ratio of two colours, 1 to 21.
double contrast(const QColor& a, const QColor& b);

}  // namespace vorlen::test

// Fails the test function with the list of faults; `name` is the picture's name (a QString).
#define VORLEN_CHECK_VIEW(root, name, ...)                                                \
  do {                                                                                    \
    const QString vorlenName_ = (name);                                                   \
    const ::vorlen::test::ViewReport vorlenReport_ =                                      \
        ::vorlen::test::checkAndSaveView((root), vorlenName_, ##__VA_ARGS__);             \
    QVERIFY2(vorlenReport_.ok(), qPrintable(vorlenName_ + u'\n' + vorlenReport_.text())); \
  } while (false)
