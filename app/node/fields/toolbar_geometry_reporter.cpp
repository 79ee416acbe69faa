/*
 * Measures the current field and the scroll view in global coordinates and passes them to the
 * overlay host. Scroll signals pass a filter in onScrolled(), while direct calls to reposition()
 * skip it; both end in the same report. A missing viewport or scroll view falls back to what the
 * host's entry holds. The container is kept by reference and must outlive the reporter.
 */
#include "node/fields/toolbar_geometry_reporter.h"

#include <QScrollBar>
#include <cmath>

#include "frame/phase/frame_clock.h"

namespace vorlen::node_fields {

namespace {
constexpr int kReportIntervalMs = 47;

std::optional<QRectF> globalRectOf(const QWidget* widget) {
  if (!widget || !widget->isVisible() || widget->width() <= 0 || widget->height() <= 0) return std::nullopt;
  return QRectF(widget->mapToGlobal(QPoint(0, 0)), QSizeF(widget->size()));
}
}  // namespace

ToolbarGeometryReporter::ToolbarGeometryReporter(state::StateContainer& container, QString editorScopeId,
                                                 bool embeddedInPanel, std::function<QWidget*()> field,
                                                 QObject* parent)
    : QObject(parent),
      container_(container),
      editorScopeId_(std::move(editorScopeId)),
      embeddedInPanel_(embeddedInPanel),
      field_(std::move(field)) {}

void ToolbarGeometryReporter::setScrollArea(QAbstractScrollArea* scrollArea) {
  disconnect(scrollConnection_);
  scrollArea_ = scrollArea;
  // With nothing remembered, the first scroll of the new view counts as both moved and late and is
  // reported.
  rememberedOffset_.reset();
  rememberedTime_.reset();
  if (scrollArea)
    scrollConnection_ = connect(scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
                                &ToolbarGeometryReporter::onScrolled);
}

void ToolbarGeometryReporter::onScrolled() {
  if (scrollArea_) {
    const double pixels = scrollArea_->verticalScrollBar()->value();
    const qint64 now = frame::Clock::current().nowMs();
    const bool moved = !rememberedOffset_ || std::abs(pixels - *rememberedOffset_) >= 1.0;
    // After a report at 1000 ms, an unmoved view is skipped at 1047 and reported at 1048.
    const bool late = !rememberedTime_ || now - *rememberedTime_ > kReportIntervalMs;
    if (!moved && !late) return;
    rememberedOffset_ = pixels;
    rememberedTime_ = now;
  }
  reposition();
}

void ToolbarGeometryReporter::reposition() {
  NodeEditorOverlayHostState* host = overlayHostOf(container_);
  if (!host) return;
  host->ensureScope(editorScopeId_, embeddedInPanel_);
  const NodeEditorViewState entry = host->entryFor(editorScopeId_);
  std::optional<double> viewportTop;
  if (const auto viewport = globalRectOf(scrollArea_)) {
    viewportTop = viewport->top();
  } else {
    // A hidden or zero-sized scroll view has no rectangle, so the last known top stays in use,
    // else the anchor line.
    viewportTop = entry.viewportTop ? entry.viewportTop : entry.anchorLine;
  }
  const std::optional<double> offset =
      scrollArea_ ? std::optional<double>(scrollArea_->verticalScrollBar()->value()) : entry.scrollOffset;
  host->updateGeometry(editorScopeId_, globalRectOf(field_ ? field_() : nullptr), offset, viewportTop);
}

}  // namespace vorlen::node_fields
