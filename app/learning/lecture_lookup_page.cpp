/*
 * Builds a page that shows one lecture read-only, with a fixed header above a scrolling body. All
 * the work happens in the constructor, which reads the lecture once and keeps just the learning
 * spectrum id, so showing changed content takes a new page.
 */
#include "learning/lecture_lookup_page.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "delta_json.h"
#include "frame/views/back_header.h"
#include "learning/learning_panels.h"
#include "learning/learning_style.h"
#include "node/previews/node_content_preview.h"
#include "richtext/editors/views/inline_delta_text.h"

namespace vorlen::learning {

LectureLookupPage::LectureLookupPage(const ViewerNodeView& lecture, qint64 learningSpectrumId,
                                     QWidget* parent)
    : QWidget(parent), learningSpectrumId_(learningSpectrumId) {
  setObjectName(QStringLiteral("lecture-lookup-page"));
  // Fills the page with its palette's background; without this, whatever lies beneath it could
  // show through.
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* title = new editor_views::InlineDeltaText(lecture.title, 1);
  title->setObjectName(QStringLiteral("lecture-lookup-title"));
  auto* badge = new SecondaryBadge(QStringLiteral("查阅"));
  auto* badgeBox = new QWidget;
  auto* badgeRow = new QHBoxLayout(badgeBox);
  badgeRow->setContentsMargins(style::kBadgePaddingX, 0, style::kBadgePaddingX, 0);
  badgeRow->addWidget(badge);
  column->addWidget(new PageHeaderBar(title, {new views::HeaderBackButton}, {badgeBox}, this));

  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the content follow the viewport's width; otherwise it would keep its own preferred size.
  scroll->setWidgetResizable(true);
  auto* content = new QWidget;
  auto* inner = new QVBoxLayout(content);
  inner->setContentsMargins(style::kPageMargin, style::kPageMargin, style::kPageMargin, style::kPageMargin);
  inner->setSpacing(style::kPanelPadding);
  // A delta can be present yet hold nothing to show, so the content decides between the panel and
  // the notice.
  if (richtext::deltaJsonHasContent(lecture.contentDelta)) {
    node_previews::ReadonlyRichTextBodyInputs body;
    body.content = lecture.contentDelta;
    body.drillDown = false;
    inner->addWidget(labelledSection(
        QStringLiteral("精讲内容"),
        new LearningPanelCard(new node_previews::ReadonlyRichTextBody(std::move(body))), content));
  } else {
    inner->addWidget(new LearningNoticeCard(QStringLiteral("该精讲暂无可展示的内容。"), content));
  }
  // Takes up spare height, so a short lecture stays at the top.
  inner->addStretch();
  // The scroll area takes ownership of the content here, after its layout is in place.
  scroll->setWidget(content);
  column->addWidget(scroll, 1);
}

}  // namespace vorlen::learning
