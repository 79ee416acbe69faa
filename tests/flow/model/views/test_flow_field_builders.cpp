// The embed builders of a flow field: a formula builder put in front only when the list has none, clue
// builders (also wrapped ones) bound to the field's kind, and the clue builder's copy.
#include <QtTest>

#include "flow/canvas/card_embed_builders.h"
#include "flow/model/views/flow_field_builders.h"
#include "richtext/embed_views/clue_embed_view.h"
#include "richtext/embed_views/math_embed_view.h"

using namespace vorlen;
using richtext::PropositionEmbedBuilder;
using richtext::PropositionEmbedSettings;

class TestFlowFieldBuilders : public QObject {
  Q_OBJECT
 private slots:
  void aFormulaBuilderIsPutInFrontOnce() {
    const richtext::editor::EmbedBuilders withMath{richtext::makeMathEmbedBuilder(),
                                                   richtext::makePropositionEmbedBuilder()};
    const auto same = flow_views::withDefaultEmbedBuilders(withMath);
    QCOMPARE(same, withMath);
    const richtext::editor::EmbedBuilders without{richtext::makePropositionEmbedBuilder()};
    const auto added = flow_views::withDefaultEmbedBuilders(without);
    QCOMPARE(added.size(), size_t(2));
    QCOMPARE(added[0]->key(), richtext::makeMathEmbedBuilder()->key());
    QCOMPARE(added[1], without[0]);
  }

  void clueBuildersTakeTheFieldsKind() {
    PropositionEmbedSettings settings;
    settings.highlightedClueIds = QSet<QString>{QStringLiteral("a")};
    auto clue = std::make_shared<const PropositionEmbedBuilder>(settings);
    auto wrapped = std::make_shared<const flow_canvas::CardClueEmbedBuilder>(clue);
    const richtext::editor::EmbedBuilderPtr math = richtext::makeMathEmbedBuilder();
    const auto bound =
        flow_views::withPropositionFieldKind({math, clue, wrapped}, flow::PropositionRefFieldKind::output);
    QCOMPARE(bound.size(), size_t(3));
    QCOMPARE(bound[0], math);
    QCOMPARE(flow_canvas::clueEmbedBuilderOf(bound[1])->settings().fieldKind,
             std::optional(flow::PropositionRefFieldKind::output));
    // The wrapper stays a wrapper around the bound copy.
    QVERIFY(dynamic_cast<const flow_canvas::CardClueEmbedBuilder*>(bound[2].get()));
    QCOMPARE(flow_canvas::clueEmbedBuilderOf(bound[2])->settings().fieldKind,
             std::optional(flow::PropositionRefFieldKind::output));
    // No clue builder: an equal new list.
    QCOMPARE(flow_views::withPropositionFieldKind({math}, flow::PropositionRefFieldKind::narrative),
             richtext::editor::EmbedBuilders{math});
  }

  // The copy takes what is given, keeps the rest (the fill action too), and drops the highlight when asked.
  void theClueBuildersCopy() {
    int fills = 0;
    PropositionEmbedSettings settings;
    settings.onFill = [&fills](const QString&, QWidget*) { ++fills; };
    settings.highlightedClueIds = QSet<QString>{QStringLiteral("a")};
    settings.readOnlyTone = true;
    const PropositionEmbedBuilder builder(settings);
    const Uuid segment = Uuid::generate();
    const auto copy =
        builder.copyWith(flow::PropositionRefFieldKind::derivation, true, segment, nullptr, true);
    QCOMPARE(copy->settings().fieldKind, std::optional(flow::PropositionRefFieldKind::derivation));
    QVERIFY(copy->settings().readOnly);
    QCOMPARE(copy->settings().segmentId, std::optional(segment));
    QVERIFY(!copy->settings().highlightedClueIds);
    QVERIFY(copy->settings().readOnlyTone);
    copy->settings().onFill(QString(), nullptr);
    QCOMPARE(fills, 1);
    const auto kept = builder.copyWith(std::nullopt);
    QVERIFY(kept->settings().highlightedClueIds);
    QVERIFY(!kept->settings().fieldKind);
  }
};

QTEST_MAIN(TestFlowFieldBuilders)
#include "test_flow_field_builders.moc"
