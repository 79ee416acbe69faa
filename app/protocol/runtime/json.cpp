#include "json.h"

#include "errors.h"

namespace vorlen {

namespace {

// Deepest bracket nesting outside strings; a linear scan that is much cheaper than the parse.
int maxNesting(const char* p, const char* end) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (; p != end; ++p) {
    const char c = *p;
    if (inString) {
      if (c == '\\') {
        if (p + 1 != end) ++p;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

Json parseJson(QByteArrayView bytes, int maxDepth) {
  const char* begin = bytes.data();
  const char* end = begin + bytes.size();
  if (maxNesting(begin, end) > maxDepth) {
    throw DepthLimitError(QStringLiteral("JSON nested deeper than %1 levels").arg(maxDepth));
  }
  try {
    return Json::parse(begin, end);
  } catch (const Json::exception& e) {
    throw FormatError(QStringLiteral("Malformed JSON: %1").arg(QString::fromUtf8(e.what())));
  }
}

QByteArray dumpJson(const Json& value, int indent) {
  const std::string text = value.dump(indent, ' ', false, Json::error_handler_t::replace);
  return QByteArray(text.data(), qsizetype(text.size()));
}

QString jsonKindName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return QStringLiteral("Null");
    case Json::value_t::boolean:
      return QStringLiteral("bool");
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return QStringLiteral("int");
    case Json::value_t::number_float:
      return QStringLiteral("double");
    case Json::value_t::string:
      return QStringLiteral("String");
    case Json::value_t::array:
      return QStringLiteral("List<dynamic>");
    case Json::value_t::object:
      return QStringLiteral("Map<String, dynamic>");
    default:
      return QStringLiteral("unknown");
  }
}

}  // namespace vorlen
