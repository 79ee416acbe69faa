#pragma once
// Rich text as one line of plain text: placeholders per embed, the plain form of a stored field and the
// flattening of a title to one line.
#include <QString>
#include <optional>
#include <vector>

#include "delta.h"
#include "records.h"
#include "runtime/json.h"

namespace vorlen::richtext {

// The stand for an embed without text of its own.
inline constexpr char16_t kObjectReplacementChar = u'\uFFFC';
inline constexpr char kFlowReferenceObsoleteText[] = "Vorlen引用已废弃，请打开Vorlen面板查看";

// The plain form of a stored field: texts, formula placeholders and "[embed]" for other embeds, without
// trailing line breaks. Text that is no Delta JSON passes through unchanged.
QString deltaPlainTextWithPlaceholders(const QString& text);

// The editor's plain text of one embed, given as its insert value in either form.
QString embedPlainText(const Json& insertValue);
// The editor's plain text of a document: texts and the placeholder of each embed.
QString documentPlainText(const Delta& document);

// One line: line breaks become spaces (a text that had one loses its trailing white space), then "\n".
Delta flattenDeltaToSingleLine(const Delta& delta);
// The stored form of a title editor's document.
QString singleLineTitleDeltaJson(const Delta& titleDocument);

// Trailing white space as standard Unicode trimming sees it.
QString trimTrailingWhitespace(const QString& text);

// The first flow with this scope kind whose scope id, trimmed, equals the given one, trimmed.
const SolutionFlow* findSolutionFlowForScope(const std::vector<SolutionFlow>& flows,
                                             SolutionFlowScopeKind scopeKind, const QString& scopeRefId);

}  // namespace vorlen::richtext
