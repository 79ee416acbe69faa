#pragma once
// Small flows written as text, so that the graph cases read as a table.
//
// Segments: space-separated tokens, a capital letter followed by flags: "/m" an empty merge segment
// (no fields), "/M" a merge segment with a derivation, "/n" narrative, "/s" a stem analysis step key,
// "@key" that step key. Other segments are main logical ones with a derivation.
// Edges: "A>B" (next), "A>>B" (branch), "A>+B" (merge); "A>Z" may name a segment that does not exist.
#include <QString>
#include <QStringList>

#include "records.h"

namespace flow_fixtures {

using namespace vorlen;

inline Uuid idOf(QChar name) {
  return Uuid::fromText(QStringLiteral("00000000-0000-4000-8000-0000000000%1")
                            .arg(name.unicode() - u'A' + 10, 2, 16, QLatin1Char('0')));
}
inline QChar nameOf(const Uuid& id) {
  return QChar(u'A' + id.text().right(2).toInt(nullptr, 16) - 10);
}

// JSON written with ' for " and ` for an escaped quote inside a nested JSON text, so that fixtures stay
// plain string literals.
inline QString sqn(const char* text) {
  QString out = QString::fromUtf8(text);
  out.replace(u'\'', u'"');
  out.replace(u'`', QStringLiteral("\\\""));
  return out;
}

// Clues are named by lower-case letters.
// Clue ids differ in their first eight characters, which messages quote.
inline Uuid clueIdOf(QChar name) {
  return Uuid::fromText(QString::number(name.unicode() - u'a' + 10, 16).rightJustified(2, u'0') +
                        QStringLiteral("000000-0000-4000-8000-100000000000"));
}
inline QChar clueNameOf(const QString& idText) {
  return QChar(u'a' + idText.left(2).toInt(nullptr, 16) - 10);
}

// The current clue embed, its payload written as the editor writes it.
inline Json clueEmbedOf(QChar clue) {
  Json payload = Json::object();
  payload["id"] = toStdString(clueIdOf(clue).text());
  payload["plainText"] = "x";
  payload["text"] = "x";
  payload["contentDelta"] = nullptr;
  Json insert = Json::object();
  insert["proposition"] = payload.dump();
  return insert;
}

// A Delta text from space-separated pieces: "#x" is an embed of clue x, "$" an image, anything else
// text. It ends with a line break.
inline QString clueDelta(const QString& pieces) {
  Json ops = Json::array();
  for (const QString& piece : pieces.split(u' ', Qt::SkipEmptyParts)) {
    Json op = Json::object();
    if (piece.startsWith(u'#')) {
      op["insert"] = clueEmbedOf(piece.at(1));
    } else if (piece == u"$") {
      op["insert"] = Json{{"image", "cos://x"}};
    } else {
      op["insert"] = toStdString(piece);
    }
    ops.push_back(op);
  }
  ops.push_back(Json{{"insert", "\n"}});
  return toQString(ops.dump());
}

inline SolutionProposition clueFrom(QChar name, const QString& text = QStringLiteral("线索")) {
  return SolutionProposition{.id = clueIdOf(name), .text = text, .linkedSegmentIds = {}};
}

inline std::vector<Uuid> clueIds(const QString& names) {
  std::vector<Uuid> ids;
  for (const QChar name : names) ids.push_back(clueIdOf(name));
  return ids;
}

inline QString textDelta(const QString& text) {
  return QStringLiteral(R"([{"insert":"%1\n"}])").arg(text);
}

inline SolutionSegment segmentFrom(const QString& token) {
  SolutionSegment segment{.id = idOf(token.at(0)),
                          .role = SolutionSegmentRole::main,
                          .matchClaims = {},
                          .derivationDelta = textDelta(QStringLiteral("推导"))};
  if (token.contains(QLatin1String("/m"))) {
    segment.role = SolutionSegmentRole::merge;
    segment.derivationDelta.reset();
  }
  if (token.contains(QLatin1String("/M"))) segment.role = SolutionSegmentRole::merge;
  if (token.contains(QLatin1String("/n"))) segment.type = SolutionSegmentType::narrative;
  if (token.contains(QLatin1String("/s")))
    segment.stepKey = QStringLiteral("stem-analysis:") + Uuid::generate().text();
  if (const qsizetype at = token.indexOf(u'@'); at >= 0) segment.stepKey = token.mid(at + 1);
  return segment;
}

inline SolutionSegmentEdge edgeFrom(const QString& token) {
  SolutionSegmentEdgeType type = SolutionSegmentEdgeType::next;
  QString rest = token.mid(2);
  if (rest.startsWith(u'>')) {
    type = SolutionSegmentEdgeType::branch;
    rest = rest.mid(1);
  } else if (rest.startsWith(u'+')) {
    type = SolutionSegmentEdgeType::merge;
    rest = rest.mid(1);
  }
  return {.fromSegmentId = idOf(token.at(0)), .toSegmentId = idOf(rest.at(0)), .edgeType = type};
}

inline SolutionFlow flowFrom(const QString& segments, const QString& edges = {},
                             SolutionFlowScopeKind scope = SolutionFlowScopeKind::problem) {
  SolutionFlow flow{
      .scopeKind = scope, .scopeRefId = QStringLiteral("scope"), .segments = {}, .edges = {}, .refs = {}};
  for (const QString& token : segments.split(u' ', Qt::SkipEmptyParts))
    flow.segments.push_back(segmentFrom(token));
  for (const QString& token : edges.split(u' ', Qt::SkipEmptyParts)) flow.edges.push_back(edgeFrom(token));
  return flow;
}

// "A>B A>>C" with the edge types written as above.
inline QString edgesText(const std::vector<SolutionSegmentEdge>& edges) {
  QStringList out;
  for (const SolutionSegmentEdge& edge : edges) {
    const char* arrow = edge.edgeType == SolutionSegmentEdgeType::branch  ? ">>"
                        : edge.edgeType == SolutionSegmentEdgeType::merge ? ">+"
                                                                          : ">";
    out << QString(nameOf(edge.fromSegmentId)) + QLatin1String(arrow) + nameOf(edge.toSegmentId);
  }
  return out.join(u' ');
}

inline QString segmentsText(const std::vector<SolutionSegment>& segments) {
  QStringList out;
  for (const SolutionSegment& segment : segments) out << QString(nameOf(segment.id));
  return out.join(u' ');
}

}  // namespace flow_fixtures
