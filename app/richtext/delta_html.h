#pragma once
// Renders Delta operations as HTML: paragraphs, headers, lists, quotes and code blocks with "ql" classes,
// inline formats, images and videos; other embeds go to a renderer hook. Every text and attribute value
// from the document is escaped, and links, media sources, colours and class names are checked against
// allow-lists, so a stored document cannot inject markup or script.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "runtime/json.h"

namespace vorlen::richtext {

struct DeltaHtmlOptions {
  // HTML of an embed that is neither an image nor a video (given the whole operation).
  std::function<QString(const Json& op)> customRenderer;
  // Extra CSS declarations of an image element.
  std::function<std::optional<QStringList>(const Json& op)> imageStyles;
};

QString deltaOpsToHtml(const Json& ops, const DeltaHtmlOptions& options);

// Replaces & < > " ' / by their entities.
QString escapeHtml(QStringView text);

// Sources allowed into src attributes: http(s), cos://, root-relative paths and base64 data images.
bool isSafeImageSource(const QString& source);
bool isSafeVideoSource(const QString& source);

}  // namespace vorlen::richtext
