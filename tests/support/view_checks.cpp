#include "view_checks.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

#include "frame/views/icon_view.h"
#include "frame/views/modal_overlay.h"

namespace vorlen::test {

namespace {

// How far beyond its box a widget may reach before it counts as cut off (rounding of scaled layouts).
constexpr int kTolerance = 1;
// The band around an icon whose colour counts as the icon's background.
constexpr int kRingWidth = 3;

double luminance(const QColor& c) {
  const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

QString describe(const QWidget* w) {
  QString text = QString::fromLatin1(w->metaObject()->className());
  if (!w->objectName().isEmpty()) text += u'#' + w->objectName();
  QString shown;
  if (const auto* label = qobject_cast<const QLabel*>(w)) shown = label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(w)) shown = button->text();
  if (const auto* edit = qobject_cast<const QLineEdit*>(w))
    shown = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
  if (shown.isEmpty()) shown = w->accessibleName();
  shown = shown.simplified();
  if (shown.size() > 24) shown = shown.left(24) + QStringLiteral("…");
  if (!shown.isEmpty()) text += QStringLiteral(" \"") + shown + u'"';
  return text;
}

bool exempted(const QWidget* w, const QWidget* root, const QStringList& exempt) {
  for (const QWidget* at = w; at && at != root; at = at->parentWidget()) {
    if (!at->objectName().isEmpty() && exempt.contains(at->objectName())) return true;
  }
  return false;
}

// The part of the widget that can be seen: its rect cut by every parent up to the root, in root
// coordinates.
QRect visibleRectIn(const QWidget* w, const QWidget* root) {
  QRect r(w->mapTo(root, QPoint(0, 0)), w->size());
  for (const QWidget* at = w->parentWidget(); at; at = at->parentWidget()) {
    r &= QRect(at->mapTo(root, QPoint(0, 0)), at->size());
    if (at == root) break;
  }
  return r;
}

QColor dominantColour(const QImage& image, const QRegion& area) {
  QHash<QRgb, int> counts;
  for (const QRect& r : area) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = r.left(); x <= r.right(); ++x) ++counts[line[x] | 0xff000000u];
    }
  }
  QRgb best = 0xff000000u;
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() > most) {
      most = it.value();
      best = it.key();
    }
  }
  return QColor::fromRgb(best);
}

// The pixel inside `area` that stands out most from `background`, as a contrast ratio.
double strongestContrast(const QImage& image, const QRect& area, const QColor& background) {
  const double lb = luminance(background);
  double best = 1.0;
  QHash<QRgb, bool> seen;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb px = line[x] | 0xff000000u;
      if (seen.contains(px)) continue;
      seen.insert(px, true);
      const double l = luminance(QColor::fromRgb(px));
      best = std::max(best, (std::max(l, lb) + 0.05) / (std::min(l, lb) + 0.05));
    }
  }
  return best;
}

enum class Look { none, text, icon };

// What the widget shows that a person must be able to read.
Look lookOf(const QWidget* w) {
  if (const auto* label = qobject_cast<const QLabel*>(w)) {
    if (!label->pixmap().isNull()) return Look::icon;
    return label->text().trimmed().isEmpty() ? Look::none : Look::text;
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
    if (!button->text().trimmed().isEmpty()) return Look::text;
    return button->icon().isNull() ? Look::none : Look::icon;
  }
  if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
    return edit->text().isEmpty() && edit->placeholderText().isEmpty() ? Look::none : Look::text;
  }
  if (qobject_cast<const views::IconView*>(w)) return Look::icon;
  return Look::none;
}

// Whether the text needs more room than the widget has at its font.
std::optional<QString> clippedText(const QWidget* w) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
    // A field scrolls its text sideways, but it must be tall enough for a line of it.
    const int needed = edit->minimumSizeHint().height();
    if (needed > edit->height() + kTolerance)
      return QStringLiteral("needs %1 px of height, has %2").arg(needed).arg(edit->height());
    return std::nullopt;
  }
  if (const auto* label = qobject_cast<const QLabel*>(w)) {
    if (label->wordWrap()) {
      const int needed = label->heightForWidth(label->width());
      if (needed > label->height() + kTolerance)
        return QStringLiteral("needs %1 px of height, has %2").arg(needed).arg(label->height());
      return std::nullopt;
    }
    const QSize needed = label->minimumSizeHint();
    if (needed.width() > label->width() + kTolerance || needed.height() > label->height() + kTolerance) {
      return QStringLiteral("needs %1×%2, has %3×%4")
          .arg(needed.width())
          .arg(needed.height())
          .arg(label->width())
          .arg(label->height());
    }
    return std::nullopt;
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
    if (button->text().trimmed().isEmpty()) return std::nullopt;
    const QSize needed = button->minimumSizeHint();
    if (needed.width() > button->width() + kTolerance || needed.height() > button->height() + kTolerance) {
      return QStringLiteral("needs %1×%2, has %3×%4")
          .arg(needed.width())
          .arg(needed.height())
          .arg(button->width())
          .arg(button->height());
    }
  }
  return std::nullopt;
}

// A parent that cuts the widget off; content that scrolls is cut on purpose.
std::optional<QString> clippedByParent(const QWidget* w, const QWidget* root) {
  QRect r(QPoint(0, 0), w->size());
  const QWidget* child = w;
  for (const QWidget* at = w->parentWidget(); at; at = at->parentWidget()) {
    r.translate(child->pos());
    if (qobject_cast<const QAbstractScrollArea*>(at->parentWidget())) return std::nullopt;
    const QRect box = at->rect().adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance);
    if (!box.contains(r)) {
      return QStringLiteral("cut off by %1 (%2×%3 at %4,%5 in %6×%7)")
          .arg(describe(at))
          .arg(r.width())
          .arg(r.height())
          .arg(r.x())
          .arg(r.y())
          .arg(at->width())
          .arg(at->height());
    }
    if (at == root) break;
    child = at;
  }
  return std::nullopt;
}

double strongestContrast(const QImage& image, const QRegion& area, const QColor& background) {
  double best = 1.0;
  for (const QRect& r : area) best = std::max(best, strongestContrast(image, r, background));
  return best;
}

// The icon a labelled button shows beside its text, as the button draws it in its state.
QImage buttonIcon(const QAbstractButton* button) {
  if (button->text().trimmed().isEmpty() || button->icon().isNull()) return {};
  const QIcon::Mode mode = button->isEnabled() ? QIcon::Normal : QIcon::Disabled;
  const QIcon::State state = button->isChecked() ? QIcon::On : QIcon::Off;
  return button->icon().pixmap(button->iconSize(), button->devicePixelRatioF(), mode, state).toImage();
}

// The strongest contrast of an icon's solid pixels against a background.
double iconContrast(const QImage& icon, const QColor& background) {
  const QImage image = icon.convertToFormat(QImage::Format_ARGB32);
  double best = 1.0;
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(line[x]) >= 200) best = std::max(best, contrast(QColor::fromRgb(line[x]), background));
  }
  return best;
}

// Content of a scroll area cut where it cannot scroll: a table taller than the strip that scrolls it
// sideways, its last row under the scroll bar.
std::optional<QString> cutByScrollArea(const QAbstractScrollArea* area) {
  const auto* scroll = qobject_cast<const QScrollArea*>(area);
  const QWidget* content = scroll ? scroll->widget() : nullptr;
  if (!content || !content->isVisibleTo(area)) return std::nullopt;
  const QWidget* view = area->viewport();
  const bool scrollsDown = area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
                           area->verticalScrollBar()->isVisibleTo(area) &&
                           area->verticalScrollBar()->maximum() > 0;
  const bool scrollsAcross = area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
                             area->horizontalScrollBar()->isVisibleTo(area) &&
                             area->horizontalScrollBar()->maximum() > 0;
  if (!scrollsDown && content->height() > view->height() + kTolerance)
    return QStringLiteral("content %1 high in a view of %2 that cannot scroll down")
        .arg(content->height())
        .arg(view->height());
  if (!scrollsAcross && content->width() > view->width() + kTolerance)
    return QStringLiteral("content %1 wide in a view of %2 that cannot scroll across")
        .arg(content->width())
        .arg(view->width());
  return std::nullopt;
}

// A block laid into a scrolling view's content (a table in a text) shorter than what it holds.
std::optional<QString> shorterThanContent(const QWidget* w) {
  const QWidget* parent = w->parentWidget();
  const auto* area = parent ? qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) : nullptr;
  if (!area || area->viewport() != parent || !w->hasHeightForWidth()) return std::nullopt;
  if (const auto* scroll = qobject_cast<const QScrollArea*>(area); scroll && scroll->widget() == w)
    return std::nullopt;
  const int needed = w->heightForWidth(w->width());
  if (needed > w->height() + kTolerance)
    return QStringLiteral("%1 px high, its content needs %2").arg(w->height()).arg(needed);
  return std::nullopt;
}

// Parts of scroll areas that are laid out by them, not floating over the page.
bool partOfScrollArea(const QWidget* w) {
  const QWidget* parent = w->parentWidget();
  if (!parent) return false;
  // The viewport, the bars' containers, the corner.
  if (qobject_cast<const QAbstractScrollArea*>(parent)) return true;
  if (auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget())) {
    // Content in the viewport (a scroll area's widget, blocks over a text) scrolls with it.
    if (area->viewport() == parent) return true;
  }
  return false;
}

// A control or a tip placed by hand over the page (a floating switch, a help bubble), not managed by a
// layout. Popovers, palettes and messages (toasts, snack bars) cover the page on purpose for a moment.
bool floats(const QWidget* w) {
  const QWidget* parent = w->parentWidget();
  if (!parent || w->isWindow() || partOfScrollArea(w) || qobject_cast<const QAbstractButton*>(parent))
    return false;
  if (!qobject_cast<const QAbstractButton*>(w) && !qobject_cast<const QLabel*>(w)) return false;
  if (w->objectName() == u"AppErrorToast" || w->objectName() == u"SnackBar") return false;
  if (parent->layout() && parent->layout()->indexOf(const_cast<QWidget*>(w)) >= 0) return false;
  if (qobject_cast<const views::ModalOverlay*>(w) || w->objectName() == u"AppErrorDialog" ||
      w->objectName() == u"OverlayPageLayer")
    return false;
  return w->width() > 0 && w->height() > 0;
}

// Whether `above` is drawn after `below`: at their nearest common ancestor, the branch that holds it
// comes later among the children.
bool drawnAbove(const QWidget* above, const QWidget* below) {
  for (const QWidget* a = above; a; a = a->parentWidget()) {
    const QWidget* parent = a->parentWidget();
    if (!parent) return false;
    if (!parent->isAncestorOf(below)) continue;
    if (parent == below) return true;  // a child is drawn over its parent
    const QWidget* b = below;
    while (b && b->parentWidget() != parent) b = b->parentWidget();
    if (!b) return false;
    const QObjectList& children = parent->children();
    return children.indexOf(const_cast<QWidget*>(a)) > children.indexOf(const_cast<QWidget*>(b));
  }
  return false;
}

// A control the stock style draws, where the kit has its own: a push button or a select of Qt's own class
// (a subclass paints itself), a tool button that shows a text. A flat button that holds a layout is a
// container whose look its children give.
std::optional<QString> stockLook(const QWidget* w) {
  // A style sheet draws what it is given; a style set on the widget (the kit's for Qt's own dialogs) is
  // the app's choice.
  if (qstrcmp(w->style()->metaObject()->className(), "QStyleSheetStyle") == 0 ||
      w->style() != QApplication::style())
    return std::nullopt;
  const QMetaObject* kind = w->metaObject();
  if (kind == &QPushButton::staticMetaObject) {
    const auto* button = static_cast<const QPushButton*>(w);
    if (button->isFlat() && button->layout()) return std::nullopt;
    return QStringLiteral("a stock push button: use the kit's button");
  }
  if (kind == &QComboBox::staticMetaObject) return QStringLiteral("a stock select: use the kit's select");
  if (kind == &QToolButton::staticMetaObject) {
    const auto* button = static_cast<const QToolButton*>(w);
    // Without an icon it shows its text whatever its style.
    if ((button->toolButtonStyle() != Qt::ToolButtonIconOnly || button->icon().isNull()) &&
        !button->text().trimmed().isEmpty())
      return QStringLiteral("a stock tool button with a text: use the kit's button or an icon button");
  }
  return std::nullopt;
}

// A field that shows its outline: a line field (not the one inside a select or a spin box) or a select.
bool showsOutline(const QWidget* w) {
  if (qobject_cast<const QComboBox*>(w)) return true;
  const auto* edit = qobject_cast<const QLineEdit*>(w);
  if (!edit || edit->isReadOnly()) return false;
  const QWidget* parent = w->parentWidget();
  return !(parent && (qobject_cast<const QComboBox*>(parent) || parent->inherits("QAbstractSpinBox")));
}

// The texts a painted view draws, as it tells them through its accessibility interface: their name and
// rectangle in the root's coordinates.
QList<std::pair<QString, QRect>> paintedTexts(QWidget* w, const QWidget* root) {
  QList<std::pair<QString, QRect>> out;
  QAccessibleInterface* view = QAccessible::queryAccessibleInterface(w);
  if (!view) return out;
  const int count = std::min(view->childCount(), 2000);
  for (int i = 0; i < count; ++i) {
    QAccessibleInterface* item = view->child(i);
    if (!item || item->object()) continue;  // widgets are judged as widgets
    // Texts only: lines and other graphics are no text to read.
    if (item->role() == QAccessible::Graphic) continue;
    // Faint on purpose (a removed node in a compare), as a disabled control is.
    if (item->state().disabled) continue;
    const QString name = item->text(QAccessible::Name).simplified();
    const QRect global = item->rect();
    if (name.isEmpty() || global.isEmpty()) continue;
    out.push_back({name, QRect(root->mapFromGlobal(global.topLeft()), global.size())});
  }
  return out;
}

// A widget that paints its own text (a rich title, a chip) and tells it as its accessible name, with no
// widget of its own inside that would draw it instead.
bool paintsNamedText(const QWidget* w) {
  if (qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
      qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractScrollArea*>(w))
    return false;
  if (w->accessibleName().trimmed().isEmpty()) return false;
  for (const QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child->isVisibleTo(w)) return false;
  return true;
}

// The handle and the groove of a scroll bar as its style lays them out, in the bar's coordinates.
std::pair<QRect, QRect> scrollBarParts(const QScrollBar* bar) {
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.subControls = QStyle::SC_All;
  option.orientation = bar->orientation();
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = bar->sliderPosition();
  option.sliderValue = bar->value();
  option.singleStep = bar->singleStep();
  option.pageStep = bar->pageStep();
  option.upsideDown = bar->orientation() == Qt::Horizontal
                          ? bar->invertedAppearance() != (bar->layoutDirection() == Qt::RightToLeft)
                          : bar->invertedAppearance();
  if (bar->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
  const QStyle* style = bar->style();
  return {style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar),
          style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar)};
}

// When a dialog or sheet is open, only what it shows is there to read; the page under it is dimmed. A
// page opened from a dialog covers the dialog.
const QWidget* activeLayer(QWidget* root) {
  const QWidget* top = root;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(root)) continue;
    const auto* overlay = qobject_cast<const views::ModalOverlay*>(w);
    if ((overlay && !overlay->isClosed()) || w->objectName() == u"AppErrorDialog" ||
        w->objectName() == u"OverlayPageLayer" || w->objectName() == u"commandPalette")
      top = w;
  }
  return top;
}

// A layer that dims what lies under it and takes its clicks while it lasts (the map's syncing layer):
// what it covers is not there to read, as under a dialog.
bool dimmedBeneath(const QWidget* w, const QRect& shown, const QList<QWidget*>& dimmers,
                   const QWidget* root) {
  for (const QWidget* d : dimmers) {
    if (d == w || d->isAncestorOf(w)) continue;
    if (drawnAbove(d, w) && shown.intersects(visibleRectIn(d, root))) return true;
  }
  return false;
}

}  // namespace

double contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QString ViewReport::text() const {
  QStringList lines;
  for (const ViewFault& f : faults) {
    const QString kind = f.kind == ViewFault::Kind::lowContrast ? QStringLiteral("low contrast: ")
                         : f.kind == ViewFault::Kind::clipped   ? QStringLiteral("clipped: ")
                         : f.kind == ViewFault::Kind::stock     ? QStringLiteral("stock: ")
                                                                : QStringLiteral("overlap: ");
    lines << kind + f.widget + QStringLiteral(" — ") + f.detail;
  }
  return lines.join(u'\n');
}

ViewReport checkView(QWidget* root, const ViewCheckOptions& options) {
  ViewReport report;
  // Layouts settle in rounds (a wrapped text's height, then its parents'): judge the settled page.
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
  }
  report.picture = root->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The picture may be larger than the widget on a scaled screen: measure in its pixels.
  const qreal scale = root->width() > 0 ? qreal(report.picture.width()) / root->width() : 1.0;
  const auto toPixels = [scale](const QRect& r) {
    return QRect(qFloor(r.x() * scale), qFloor(r.y() * scale), qCeil(r.width() * scale),
                 qCeil(r.height() * scale));
  };
  const QRect whole = report.picture.rect();
  const QWidget* layer = activeLayer(root);
  QList<QWidget*> dimmers;
  for (QWidget* w : root->findChildren<QWidget*>(QStringLiteral("mindmapSyncingLayer")))
    if (w->isVisibleTo(root) && (layer == root || layer->isAncestorOf(w))) dimmers << w;
  QList<QWidget*> judged;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(root) || (layer != root && !layer->isAncestorOf(w))) continue;
    if (exempted(w, root, options.exempt)) continue;
    if (dimmedBeneath(w, visibleRectIn(w, root), dimmers, root)) continue;
    judged << w;
  }
  // Painted views, scroll areas and the blocks laid into them, and controls floating over the page.
  QList<QWidget*> texts;
  // Items a painted view draws (the mind map's cards), with the view that draws them.
  QList<std::tuple<QString, QRect, QWidget*>> paintedItems;
  for (QWidget* w : judged) {
    const QRect visible = visibleRectIn(w, root);
    if (visible.isEmpty()) continue;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
      if (auto cut = cutByScrollArea(area))
        report.faults.push_back({ViewFault::Kind::clipped, describe(w), *cut});
      for (const auto& [name, rect] : paintedTexts(area->viewport(), root)) {
        const QRect shown = rect & visibleRectIn(area->viewport(), root);
        if (shown.height() * 2 < rect.height() || shown.width() * 2 < rect.width()) continue;
        paintedItems.push_back({name, shown, area->viewport()});
        ++report.textsChecked;
        const QRect box = toPixels(shown) & whole;
        const QColor background = dominantColour(report.picture, QRegion(box));
        const double ratio = strongestContrast(report.picture, box, background);
        if (ratio + 1e-9 < options.minTextContrast)
          report.faults.push_back(
              {ViewFault::Kind::lowContrast, describe(w) + QStringLiteral(" item \"") + name + u'"',
               QStringLiteral("%1:1 against %2").arg(ratio, 0, 'f', 2).arg(background.name())});
      }
    }
    if (auto cut = shorterThanContent(w))
      report.faults.push_back({ViewFault::Kind::clipped, describe(w), *cut});
    // Texts, and painted rows, cards, titles and chips that tell their text as their name.
    const auto* button = qobject_cast<const QAbstractButton*>(w);
    if (lookOf(w) == Look::text || (button && !button->accessibleName().trimmed().isEmpty()) ||
        paintsNamedText(w))
      texts << w;
    // A scroll bar's handle must stand out from its groove, as an icon from what is around it.
    if (auto* bar = qobject_cast<QScrollBar*>(w);
        bar && bar->isEnabled() && bar->maximum() > bar->minimum() && visible.size() == bar->size()) {
      const auto [handle, groove] = scrollBarParts(bar);
      const QPoint at = bar->mapTo(root, QPoint(0, 0));
      const bool across = bar->orientation() == Qt::Horizontal;
      // The middle of the handle, away from its rounded ends and edges.
      const int inset = (across ? handle.height() : handle.width()) / 4;
      const QRect middle =
          handle.adjusted(across ? 2 : inset, across ? inset : 2, across ? -2 : -inset, across ? -inset : -2);
      const QRegion rest = QRegion(groove).subtracted(QRegion(handle.adjusted(-1, -1, 1, 1)));
      if (!middle.isEmpty() && !rest.isEmpty()) {
        ++report.iconsChecked;
        QRegion restInPixels;
        for (const QRect& r : rest.translated(at)) restInPixels += toPixels(r) & whole;
        const QColor handleColour =
            dominantColour(report.picture, QRegion(toPixels(middle.translated(at)) & whole));
        const QColor grooveColour = dominantColour(report.picture, restInPixels);
        const double ratio = contrast(handleColour, grooveColour);
        if (ratio + 1e-9 < options.minContrast)
          report.faults.push_back({ViewFault::Kind::lowContrast, describe(w) + QStringLiteral(" handle"),
                                   QStringLiteral("%1 on %2: %3:1 (needs %4:1)")
                                       .arg(handleColour.name(), grooveColour.name())
                                       .arg(ratio, 0, 'f', 2)
                                       .arg(options.minContrast, 0, 'f', 1)});
      }
    }
  }
  for (QWidget* f : judged) {
    if (!floats(f)) continue;
    const QRect over = visibleRectIn(f, root);
    if (over.isEmpty()) continue;
    const auto covers = [&](QWidget* under, const QString& what) {
      if (under == f || f->isAncestorOf(under) || under->isAncestorOf(f)) return;
      const QRect hit = over & visibleRectIn(under, root);
      if (hit.width() < 3 || hit.height() < 3) return;
      report.faults.push_back({ViewFault::Kind::overlap, describe(f),
                               QStringLiteral("covers %1 %2 (%3×%4 at %5,%6)")
                                   .arg(what, describe(under))
                                   .arg(hit.width())
                                   .arg(hit.height())
                                   .arg(hit.x())
                                   .arg(hit.y())});
    };
    for (QWidget* w : judged) {
      if (auto* bar = qobject_cast<QScrollBar*>(w); bar && bar->maximum() > bar->minimum())
        covers(bar, QStringLiteral("the scroll bar"));
    }
    for (QWidget* t : texts) {
      if (drawnAbove(f, t)) covers(t, QStringLiteral("the text"));
    }
    for (const auto& [name, rect, view] : paintedItems) {
      if (!drawnAbove(f, view)) continue;
      const QRect hit = over & rect;
      if (hit.width() < 3 || hit.height() < 3) continue;
      report.faults.push_back({ViewFault::Kind::overlap, describe(f),
                               QStringLiteral("covers the painted item \"%1\" (%2×%3 at %4,%5)")
                                   .arg(name)
                                   .arg(hit.width())
                                   .arg(hit.height())
                                   .arg(hit.x())
                                   .arg(hit.y())});
    }
  }
  // A toast or snack bar is a moment over the page, but never over the open dialog it would hide.
  if (layer != root) {
    for (QWidget* message : root->findChildren<QWidget*>()) {
      if (!message->isVisibleTo(root) ||
          (message->objectName() != u"AppErrorToast" && message->objectName() != u"SnackBar"))
        continue;
      const QRect over = visibleRectIn(message, root);
      for (QWidget* t : texts) {
        const QRect hit = over & visibleRectIn(t, root);
        if (hit.width() < 3 || hit.height() < 3) continue;
        report.faults.push_back({ViewFault::Kind::overlap, describe(message),
                                 QStringLiteral("covers %1 of the open dialog (%2×%3 at %4,%5)")
                                     .arg(describe(t))
                                     .arg(hit.width())
                                     .arg(hit.height())
                                     .arg(hit.x())
                                     .arg(hit.y())});
      }
    }
  }
  for (QWidget* w : judged) {
    const Look look = lookOf(w);
    const QRect visible = visibleRectIn(w, root);
    if (visible.isEmpty()) continue;
    // The icon beside a button's text, on the button's own fill.
    if (auto* button = qobject_cast<QAbstractButton*>(w);
        button && look == Look::text && button->isEnabled()) {
      const QImage icon = buttonIcon(button);
      if (!icon.isNull() && visible.height() * 2 >= w->height()) {
        ++report.iconsChecked;
        const QColor background = dominantColour(report.picture, QRegion(toPixels(visible) & whole));
        const double ratio = iconContrast(icon, background);
        if (ratio + 1e-9 < options.minContrast)
          report.faults.push_back({ViewFault::Kind::lowContrast, describe(w) + QStringLiteral(" icon"),
                                   QStringLiteral("%1:1 against %2 (needs %3:1)")
                                       .arg(ratio, 0, 'f', 2)
                                       .arg(background.name())
                                       .arg(options.minContrast, 0, 'f', 1)});
      }
    }
    if (auto stock = stockLook(w)) report.faults.push_back({ViewFault::Kind::stock, describe(w), *stock});
    // A field's edge (its outline, or its fill where it has none) against what it stands on.
    if (showsOutline(w) && w->isEnabled() && visible.size() == w->size()) {
      const QRect box = toPixels(visible) & whole;
      const int edge = std::max(1, qRound(2 * scale));
      const int ring = qRound(kRingWidth * scale);
      const QRegion inner = QRegion(box).subtracted(QRegion(box.adjusted(edge, edge, -edge, -edge)));
      const QRegion outside =
          QRegion(box.adjusted(-ring, -ring, ring, ring) & whole).subtracted(QRegion(box));
      if (!outside.isEmpty()) {
        ++report.iconsChecked;
        const QColor ground = dominantColour(report.picture, outside);
        const double ratio = strongestContrast(report.picture, inner, ground);
        if (ratio + 1e-9 < options.minContrast)
          report.faults.push_back({ViewFault::Kind::lowContrast, describe(w) + QStringLiteral(" outline"),
                                   QStringLiteral("%1:1 against %2 (needs %3:1)")
                                       .arg(ratio, 0, 'f', 2)
                                       .arg(ground.name())
                                       .arg(options.minContrast, 0, 'f', 1)});
      }
    }
    if (look == Look::none) continue;

    if (look == Look::text) {
      ++report.textsChecked;
      if (auto cut = clippedText(w)) report.faults.push_back({ViewFault::Kind::clipped, describe(w), *cut});
      if (auto cut = clippedByParent(w, root))
        report.faults.push_back({ViewFault::Kind::clipped, describe(w), *cut});
    } else {
      ++report.iconsChecked;
    }
    // Disabled controls may fade; everything that can be used must read. A box scrolled mostly out of
    // sight shows too little to judge.
    if (!w->isEnabled()) continue;
    if (visible.height() * 2 < w->height() || visible.width() * 2 < w->width()) continue;
    QRect area = toPixels(visible) & whole;
    double ratio = 1.0;
    QColor background;
    if (look == Look::text) {
      // Inside the box, away from its frame: the text on the box's own fill.
      const int inset = qobject_cast<const QLabel*>(w) ? 0 : qRound(3 * scale);
      if (area.width() > 2 * inset + 2 && area.height() > 2 * inset + 2)
        area.adjust(inset, inset, -inset, -inset);
      background = dominantColour(report.picture, QRegion(area));
    } else {
      // The icon against what surrounds it.
      const int ring = qRound(kRingWidth * scale);
      const QRect outer = area.adjusted(-ring, -ring, ring, ring) & whole;
      QRegion band = QRegion(outer).subtracted(QRegion(area));
      background = band.isEmpty() ? dominantColour(report.picture, QRegion(area))
                                  : dominantColour(report.picture, band);
    }
    ratio = strongestContrast(report.picture, area, background);
    const double needed = look == Look::text ? options.minTextContrast : options.minContrast;
    if (ratio + 1e-9 < needed) {
      report.faults.push_back({ViewFault::Kind::lowContrast, describe(w),
                               QStringLiteral("%1:1 against %2 (needs %3:1)")
                                   .arg(ratio, 0, 'f', 2)
                                   .arg(background.name())
                                   .arg(needed, 0, 'f', 1)});
    }
  }
  return report;
}

ViewReport checkAndSaveView(QWidget* root, const QString& name, const ViewCheckOptions& options) {
  ViewReport report = checkView(root, options);
  const QString dir = qEnvironmentVariable("VORLEN_SCREENSHOT_DIR");
  if (!dir.isEmpty()) {
    QDir().mkpath(dir);
    // A run at another scale keeps its pictures beside the plain ones.
    const qreal scale = root->devicePixelRatioF();
    const QString suffix = scale == 1.0 ? QString() : QStringLiteral("@%1x").arg(scale);
    report.picture.save(dir + u'/' + name + suffix + QStringLiteral(".png"));
  }
  return report;
}

}  // namespace vorlen::test
