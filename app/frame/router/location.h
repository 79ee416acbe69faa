#pragma once
// A location text of the router: a path and a query. Query parameters are decoded once ("+" as a
// blank, then percent escapes) and kept in their order; written locations percent-encode every
// query name and value.
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace vorlen::router {

using QueryParameters = QList<QPair<QString, QString>>;

class Location {
 public:
  Location() = default;
  Location(QString path, QueryParameters query);

  // Splits "path?query#fragment"; the fragment is dropped.
  static Location parse(const QString& text);

  const QString& path() const { return path_; }
  // Decoded names and values in their order; a repeated name keeps its first place and last value.
  const QueryParameters& queryParameters() const { return query_; }
  std::optional<QString> queryParameter(const QString& name) const;
  // The query as written, without "?"; empty when there is none.
  const QString& rawQuery() const { return rawQuery_; }
  bool hasQuery() const { return !rawQuery_.isEmpty(); }

  // This location with one parameter set: replaced in place, or added after the others.
  Location withQueryParameter(const QString& name, const QString& value) const;

  // Path, and "?" with the raw query when there is one.
  QString toString() const;

 private:
  QString path_;
  QueryParameters query_;
  QString rawQuery_;
};

// "path?name=value&..." with names and values percent-encoded (a blank as "+").
QString buildLocation(const QString& path, const QueryParameters& query);

QString encodeQueryComponent(const QString& text);
// "+" as a blank, then percent escapes; a malformed escape stays as written.
QString decodeQueryComponent(const QString& text);
// Percent escapes only ("+" stays); none when an escape is malformed or the bytes are not UTF-8.
std::optional<QString> percentDecodeStrict(const QString& text);
// Percent escapes only; a malformed escape stays as written.
QString percentDecodeLenient(const QString& text);

}  // namespace vorlen::router
