// wire --class NAME < value.json
// Decodes one JSON value by its wire class name and writes the record back, for inspecting server
// answers and cache files by hand (and for fuzzing the readers).
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>

#include "records.h"

using namespace vorlen;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const qsizetype at = args.indexOf(QStringLiteral("--class"));
  if (at < 0 || at + 1 >= args.size()) {
    std::fputs("usage: wire --class NAME < value.json\n", stderr);
    return 2;
  }
  QFile in;
  if (!in.open(stdin, QIODevice::ReadOnly)) return 2;
  const QByteArray bytes = in.readAll();
  try {
    const Json value = parseJson(bytes);
    const ProtocolValue decoded = Protocol::deserializeByClassName(Json(toStdString(args[at + 1])), value);
    const QByteArray out = dumpJson(decoded.toJson(), 2);
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fputc('\n', stdout);
    return 0;
  } catch (const ProtocolError& e) {
    std::fprintf(stderr, "%s: %s\n", e.kind(), e.what());
    return 1;
  }
}
