/*
 * Checks which segment of a flow counts as the origin of a clue, and what tone and colours a clue
 * card takes from that. Flows are written as short strings and built by the fixtures; flowWith
 * then adds the places where clues are used. The tests follow the data: first the origin is
 * resolved, then the segment of a card or embed is compared with it to give a tone, and last the
 * tone becomes colours. Clue a is the one asked about, and clue b is there as the other clue.
 */
#include <QtTest>

#include "flow_fixtures.h"
#include "frame/theme/palettes.h"
#include "richtext/embed_views/clue_card_tone.h"

using namespace vorlen;
using namespace vorlen::richtext;
using namespace flow_fixtures;
using flow::PropositionRefFieldKind;

// Lets the optional letter be a column of a test table; it has to stand at global scope and before
// the first addColumn that uses it.
Q_DECLARE_METATYPE(std::optional<QChar>)

namespace {

// The flow of segments written as in the flow fixtures, with clue a in the ledger. Each further word
// "X:#a #a" puts that derivation into segment X, "X=ab" makes X list clues a and b, "X~" adds X to a's
// linked segments, "^X" names X as a's stored origin.
SolutionFlow flowWith(const QString& segments, const QString& edges, const QString& uses) {
  // The words in uses are separated by | and applied from left to right. One form is not named
  // above: "b$#a" puts an embed of clue a into the content of clue b.
  SolutionFlow flow = flowFrom(segments, edges);
  SolutionProposition clue = clueFrom(u'a');
  std::vector<SolutionProposition> ledger{clue, clueFrom(u'b')};
  // Returns a reference into the flow, so the assignments below change the flow itself. An unknown
  // letter ends the run, as a mistyped row would otherwise test nothing.
  const auto segment = [&flow](QChar name) -> SolutionSegment& {
    for (auto& s : flow.segments) {
      if (nameOf(s.id) == name) return s;
    }
    qFatal("no such segment");
  };
  for (const QString& use : uses.split(u'|', Qt::SkipEmptyParts)) {
    const QChar name = use.at(0);
    // Has to be tested first, since here the sign leads and the name follows; in the other forms
    // the second character is the sign. The name is not looked up, so "^Z" can store an origin
    // that the flow does not have.
    if (use.startsWith(u'^')) {
      ledger[0].originSegmentId = idOf(use.at(1));
    } else if (use.at(1) == u':') {
      segment(name).derivationDelta = clueDelta(use.mid(2));
    } else if (use.at(1) == u'=') {
      segment(name).propositionIds = clueIds(use.mid(2));
    } else if (use.at(1) == u'~') {
      ledger[0].linkedSegmentIds.push_back(idOf(name));
    } else if (use.at(1) == u'$') {
      // The content lands on the second ledger entry, clue b, whichever letter stands before the
      // sign.
      ledger[1].contentDelta = clueDelta(use.mid(2));
    }
  }
  // The ledger goes in only after the loop, so that the origins, links and contents set above are
  // part of it.
  flow.propositionLedger = ledger;
  return flow;
}

}  // namespace

class ClueCardToneTest : public QObject {
  Q_OBJECT
 private slots:
  // Step k first appears at A, so C moves up next to A and ahead of B; D has no step and keeps its
  // place at the end.
  void stepOrderKeepsStepsTogether() {
    const SolutionFlow flow = flowFrom("A@k B@j C@k D");
    QString order;
    for (const SolutionSegment* s : segmentsInStepOrder(flow)) order += nameOf(s->id);
    QCOMPARE(order, u"ACBD"_qs);
  }

  void originOfAClue_data() {
    QTest::addColumn<QString>("segments");
    QTest::addColumn<QString>("edges");
    QTest::addColumn<QString>("uses");
    QTest::addColumn<std::optional<QChar>>("origin");
    const auto none = std::optional<QChar>();
    // A stands first and uses the clue in its text, yet the stored origin B wins.
    QTest::newRow("stored origin") << "A B"
                                   << "A>B"
                                   << "^B|A:#a" << std::optional(QChar(u'B'));
    // The flow has no Z, so the stored origin is passed over and the search goes on to the texts,
    // where B uses the clue.
    QTest::newRow("stored origin gone from the flow") << "A B"
                                                      << "A>B"
                                                      << "^Z|B:#a" << std::optional(QChar(u'B'));
    // For a stem head the listing alone is enough to come before the text use in B. The plain head
    // A two rows below does not have this right.
    QTest::newRow("stem head listing it") << "S/s B"
                                          << "S>B"
                                          << "S=a|B:#a" << std::optional(QChar(u'S'));
    QTest::newRow("stem head using it in its text") << "S/s B"
                                                    << "S>B"
                                                    << "S=a|S:#a|B:#a" << std::optional(QChar(u'S'));
    QTest::newRow("a plain head listing it: the text use wins") << "A B"
                                                                << "A>B"
                                                                << "A=a|B:#a" << std::optional(QChar(u'B'));
    // Stored order is A, B, C, but step order is A, C, B because C shares step k with A. Of the
    // two users C therefore comes first.
    QTest::newRow("earliest step, not earliest stored") << "A@k B@j C@k"
                                                        << ""
                                                        << "B:#a|C:#a" << std::optional(QChar(u'C'));
    // B wins although the words name C first: the order of the flow decides, not the order in
    // which the listings were written.
    QTest::newRow("listings when nothing uses it") << "A B C"
                                                   << ""
                                                   << "C=a|B=a" << std::optional(QChar(u'B'));
    // The links are stored as C, then B. The answer is again the earlier one in the flow, not the
    // first in the list.
    QTest::newRow("linked segments") << "A B C"
                                     << ""
                                     << "C~|B~" << std::optional(QChar(u'B'));
    // The content of another clue belongs to no segment, so a use there cannot name an origin.
    QTest::newRow("only in another clue's content") << "A B"
                                                    << ""
                                                    << "b$#a" << none;
    QTest::newRow("nowhere") << "A"
                             << ""
                             << "" << none;
  }
  void originOfAClue() {
    QFETCH(QString, segments);
    QFETCH(QString, edges);
    QFETCH(QString, uses);
    QFETCH(std::optional<QChar>, origin);
    const SolutionFlow flow = flowWith(segments, edges, uses);
    const ClueOrigin found = resolveClueOrigin(flow, clueIdOf(u'a'));
    QCOMPARE(found.segmentId.has_value(), origin.has_value());
    if (origin) QCOMPARE(nameOf(*found.segmentId), *origin);
    // The flag must be the exact opposite of having a segment; callers may rely on either one.
    QCOMPARE(found.noOrigin, !origin.has_value());
    // No row has a segment Q, so getting it back can only mean that the fallback was used.
    const auto fallback = idOf(u'Q');
    QCOMPARE(originSegmentOfClue(flow, flow.propositionLedger->front(), fallback),
             origin ? found.segmentId : std::optional(fallback));
  }

  // Both ids have to be known before they are compared: equal ones give origin, different ones
  // reuse, and a missing one on either side gives fallback rather than reuse.
  void toneByOrigin() {
    const auto a = std::optional(idOf(u'A'));
    const auto b = std::optional(idOf(u'B'));
    QCOMPARE(propositionCardToneFor(a, a), PropositionCardTone::origin);
    QCOMPARE(propositionCardToneFor(a, b), PropositionCardTone::reuse);
    QCOMPARE(propositionCardToneFor(std::nullopt, a), PropositionCardTone::fallback);
    QCOMPARE(propositionCardToneFor(a, std::nullopt), PropositionCardTone::fallback);
  }

  void firstEmbedIsTheOrigin() {
    const SolutionFlow flow = flowWith("A B", "A>B", "A:x #a #b #a|B:#a");
    const auto refs = flow::propositionRefsOf(flow, clueIdOf(u'a').text());
    // Two embeds in A and one in B; the plain text and the embed of clue b between them give no
    // reference to clue a.
    QCOMPARE(refs.size(), size_t(3));
    QCOMPARE(embedReferenceTone(refs[0], flow), PropositionCardTone::origin);
    // This embed is in the origin segment too, but only the first one there is the origin; later
    // ones count as reuse.
    QCOMPARE(embedReferenceTone(refs[1], flow), PropositionCardTone::reuse);
    QCOMPARE(embedReferenceTone(refs[2], flow), PropositionCardTone::reuse);
    // A copy of the reference that gave origin, with only its source changed: a listing is no
    // embed, so it gets no embed tone.
    flow::PropositionRef listing = refs[0];
    listing.source = flow::PropositionRefSourceType::linkMeta;
    QCOMPARE(embedReferenceTone(listing, flow), PropositionCardTone::fallback);
    flow::PropositionRef elsewhere = refs[0];
    // Segment A has no embed at this occurrence, so the reference points at nothing and falls
    // back.
    elsewhere.deltaOcc = 9;
    QCOMPARE(embedReferenceTone(elsewhere, flow), PropositionCardTone::fallback);
  }

  void ordinalsCountReadableClueEmbeds() {
    Json blank = clueEmbedOf(u'a');
    // The proposition is JSON kept as text inside the embed. An id of blanks makes it unreadable
    // as a clue, so it must not take a number.
    blank["proposition"] = R"({"id":"  ","text":"x"})";
    Delta document;
    document.insert("ab");
    document.insertEmbed(clueEmbedOf(u'a'));
    document.insertEmbed(Json{{"image", "cos://x"}});
    document.insertEmbed(blank);
    document.insertEmbed(clueEmbedOf(u'b'));
    document.insert("\n");
    // Text counts one per character and an embed counts one, so the offsets are: "ab" 0 and 1,
    // clue a 2, the image 3, the blank clue 4, clue b 5. Clue b gets ordinal 1, not 3, because the
    // image and the blank clue are skipped; every other offset gives -1.
    QCOMPARE(clueEmbedOrdinalAt(document, 2), 0);
    QCOMPARE(clueEmbedOrdinalAt(document, 5), 1);
    QCOMPARE(clueEmbedOrdinalAt(document, 0), -1);
    QCOMPARE(clueEmbedOrdinalAt(document, 3), -1);
    QCOMPARE(clueEmbedOrdinalAt(document, 4), -1);
    QCOMPARE(clueEmbedOrdinalAt(document, -1), -1);
  }

  void toneOfAnEmbedCard_data() {
    QTest::addColumn<QString>("uses");
    QTest::addColumn<QChar>("segment");
    QTest::addColumn<int>("ordinal");
    QTest::addColumn<QString>("clueId");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("readOnlyTone");
    QTest::addColumn<int>("tone");
    // Passed in upper case on purpose: the card has to normalise the id before it compares, as
    // referenceOfAnEmbed shows.
    const QString a = clueIdOf(u'a').text().toUpper();
    // The tones travel as ints, so the enum need not be registered as a column type.
    const int origin = int(PropositionCardTone::origin);
    const int reuse = int(PropositionCardTone::reuse);
    const int fallback = int(PropositionCardTone::fallback);
    QTest::newRow("first embed") << "A:#a #a" << QChar(u'A') << 0 << a << false << false << origin;
    QTest::newRow("second embed") << "A:#a #a" << QChar(u'A') << 1 << a << false << false << reuse;
    QTest::newRow("first embed, origin elsewhere")
        << "^B|A:#a" << QChar(u'A') << 0 << a << false << false << reuse;
    // Ordinal -1 means that there is no embed to look up. An editable card then compares its
    // segment with the origin directly: A and A give origin.
    QTest::newRow("not among the document's clues, editable")
        << "^A" << QChar(u'A') << -1 << a << false << false << origin;
    // The same place, but read-only: the direct comparison is not made unless the tone is asked
    // for, as in the next row, where B against origin A gives reuse.
    QTest::newRow("not among them, read-only") << "^A" << QChar(u'A') << -1 << a << true << false << fallback;
    QTest::newRow("not among them, read-only with tone")
        << "^A" << QChar(u'B') << -1 << a << true << true << reuse;
    // Segment A has no embeds at all here, so ordinal 4 finds nothing and the read-only card falls
    // back.
    QTest::newRow("a place the flow does not hold")
        << "^A" << QChar(u'A') << 4 << a << true << false << fallback;
    QTest::newRow("empty clue id") << "A:#a" << QChar(u'A') << 0 << QString() << false << false << fallback;
  }
  void toneOfAnEmbedCard() {
    QFETCH(QString, uses);
    QFETCH(QChar, segment);
    QFETCH(int, ordinal);
    QFETCH(QString, clueId);
    QFETCH(bool, readOnly);
    QFETCH(bool, readOnlyTone);
    QFETCH(int, tone);
    const SolutionFlow flow = flowWith("A B", "A>B", uses);
    ClueEmbedPlace place{&flow, idOf(segment), PropositionRefFieldKind::derivation, readOnly, readOnlyTone};
    QCOMPARE(int(clueEmbedCardTone(place, clueId, ordinal, false)), tone);
    // With the last argument true the tone is fallback in each row, even where the line above
    // expects origin.
    QCOMPARE(clueEmbedCardTone(place, clueId, ordinal, true), PropositionCardTone::fallback);
    // Without a field kind there is no telling which text the ordinal counts in, so no reference
    // can be made.
    place.fieldKind.reset();
    QVERIFY(!clueEmbedReference(place, clueId, ordinal));
  }

  void referenceOfAnEmbed() {
    const SolutionFlow flow = flowFrom("A@step");
    ClueEmbedPlace place{&flow, idOf(u'A'), PropositionRefFieldKind::premiseDelta, false, false};
    // The id is trimmed and put in lower case. The flow holds no such clue, so the reference is
    // built from the place alone; its step key comes from segment A.
    const auto ref = clueEmbedReference(place, u" ABC "_qs, 2);
    QCOMPARE(ref->propId, u"abc"_qs);
    QCOMPARE(ref->stepKey, u"step"_qs);
    QCOMPARE(ref->source, flow::PropositionRefSourceType::premiseEmbedRef);
    QCOMPARE(ref->segId, std::optional(idOf(u'A')));
    QCOMPARE(ref->deltaOcc, std::optional(2));
    // Ledger content belongs to a clue and not to a segment, so the segment is left out although
    // the place names A.
    place.fieldKind = PropositionRefFieldKind::ledgerContent;
    QVERIFY(!clueEmbedReference(place, u"abc"_qs, 0)->segId);
    place.fieldKind = PropositionRefFieldKind::matchClaim;
    QCOMPARE(clueEmbedReference(place, u"abc"_qs, 0)->source,
             flow::PropositionRefSourceType::segmentEmbedRef);
    // A negative ordinal is no position among the embeds, so there is no reference either.
    QVERIFY(!clueEmbedReference(place, u"abc"_qs, -1));
  }

  void colours() {
    const theme::ThemeColors theme = theme::paletteColors(theme::AppThemePalette::blue, false);
    // Whole percents hide the rounding of stored alpha values: 0.18 kept as 46 of 255 is 18.04
    // percent and still reads as 18.
    const auto alpha = [](const QColor& c) { return qRound(c.alphaF() * 100); };
    const auto highlighted = propositionCardColors(theme, true, PropositionCardTone::origin);
    QCOMPARE(alpha(highlighted.background), 18);
    QCOMPARE(highlighted.border, theme.primary);
    QCOMPARE(highlighted.borderWidth, 2.0);
    QCOMPARE(highlighted.text, theme.primary);
    // Highlighting overrides both other inputs: all twelve pairs of tone and surface must give the
    // very same colours.
    for (auto tone :
         {PropositionCardTone::origin, PropositionCardTone::reuse, PropositionCardTone::fallback}) {
      for (auto surface : {PropositionCardSurface::editableEmbed, PropositionCardSurface::toolbar,
                           PropositionCardSurface::dialogRow, PropositionCardSurface::segmentList}) {
        QCOMPARE(propositionCardColors(theme, true, tone, surface), highlighted);
      }
    }

    const auto chip = propositionCardColors(theme, false, PropositionCardTone::origin);
    QCOMPARE(chip.accent, theme.primary);
    // rgb() leaves the alpha out, so this compares the base colour alone; the next line checks how
    // faint it is.
    QCOMPARE(chip.background.rgb(), theme.primary.rgb());
    QCOMPARE(alpha(chip.background), 6);
    QCOMPARE(alpha(chip.border), 30);
    QCOMPARE(chip.text, theme.foreground);
    // Without a highlight, fallback looks just like origin on the default surface; only reuse is
    // set apart, by the muted accent and a stronger border.
    QCOMPARE(propositionCardColors(theme, false, PropositionCardTone::fallback), chip);
    const auto mutedChip = propositionCardColors(theme, false, PropositionCardTone::reuse);
    QCOMPARE(mutedChip.accent, theme.mutedForeground);
    QCOMPARE(alpha(mutedChip.background), 8);
    QCOMPARE(alpha(mutedChip.border), 55);

    // Rows have a solid muted background in place of the tint, and a slightly fainter border than
    // the chip, 25 against 30 percent. Toolbar and dialog rows share this look.
    const auto row =
        propositionCardColors(theme, false, PropositionCardTone::origin, PropositionCardSurface::toolbar);
    QCOMPARE(row.background, theme.muted);
    QCOMPARE(alpha(row.border), 25);
    QCOMPARE(row.borderWidth, 1.0);
    QCOMPARE(
        propositionCardColors(theme, false, PropositionCardTone::origin, PropositionCardSurface::dialogRow),
        row);
    QCOMPARE(alpha(propositionCardColors(theme, false, PropositionCardTone::reuse,
                                         PropositionCardSurface::dialogRow)
                       .border),
             55);
    // In the segment list the card has neither background nor border, so the accent is what still
    // shows the tone.
    const auto bare =
        propositionCardColors(theme, false, PropositionCardTone::reuse, PropositionCardSurface::segmentList);
    QCOMPARE(bare.background.alpha(), 0);
    QCOMPARE(bare.border.alpha(), 0);
    QCOMPARE(bare.borderWidth, 0.0);
    QCOMPARE(bare.accent, theme.mutedForeground);
  }
};

// These tests work on plain data and colours, with no widgets and no event loop, so no application
// object is created.
QTEST_APPLESS_MAIN(ClueCardToneTest)
#include "test_clue_card_tone.moc"
