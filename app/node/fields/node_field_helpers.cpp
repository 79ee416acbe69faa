#include "node/fields/node_field_helpers.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QRegularExpression>

#include "delta_json.h"
#include "frame/shell/guarded_action.h"
#include "math_embed.h"
#include "richtext/editor/rich_text_controller.h"
#include "richtext/editors/formula/math_input_dialog.h"

namespace vorlen::node_fields {

std::optional<richtext::LocatedMathEmbed> mathEmbedAt(const richtext::editor::RichTextController& controller,
                                                      qint64 offset) {
  if (offset < 0 || offset >= controller.length()) return std::nullopt;
  const richtext::editor::LeafHit hit = controller.leafAt(offset);
  if (!hit || !hit.leaf->isEmbed() || hit.offset != offset) return std::nullopt;
  const auto data = richtext::mathEmbedDataOf(hit.leaf->embed());
  if (!data) return std::nullopt;
  return richtext::locatedMathEmbed(offset, *data);
}

richtext::MathEmbedTap editFormulaOnTap() {
  return [](QWidget* context, richtext::editor::RichTextController* controller,
            const richtext::LocatedMathEmbed& formula) {
    QPointer<richtext::editor::RichTextController> target(controller);
    shell::startGuarded(QStringLiteral("NodeField.editFormula"), context,
                        [context, target, formula]() -> QCoro::Task<void> {
                          if (!target) co_return;
                          auto editing = formula::showMathInputDialogFor(context, target.data(), formula);
                          co_await std::move(editing);
                        });
  };
}

std::optional<richtext::Delta> decodeStoredDelta(const std::optional<QString>& stored) {
  if (!stored || stored->isEmpty()) return std::nullopt;
  const auto list = richtext::tryDecodeJsonList(*stored);
  if (!list) return std::nullopt;
  return richtext::Delta::fromJson(*list);
}

QString scrubbedErrorText(const QString& text) {
  static const QRegularExpression bearer(QStringLiteral("(Bearer)\\s+[A-Za-z0-9._~+/=-]+"),
                                         QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression signedQuery(QStringLiteral("(https?://[^\\s?#\"']+)\\?[^\\s\"']*"));
  QString out = text;
  out.replace(bearer, QStringLiteral("\\1 <redacted>"));
  out.replace(signedQuery, QStringLiteral("\\1?<redacted>"));
  return out;
}

void addLabelRow(QBoxLayout* column, QWidget* label, QWidget* trailing) {
  if (!trailing) {
    column->addWidget(label);
    return;
  }
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(label, 1);
  row->addWidget(trailing);
  column->addLayout(row);
}

}  // namespace vorlen::node_fields
