#pragma once
#include <QString>

namespace vorlen::tex {

// Why a formula cannot be set: the first piece of its LaTeX that fails, as written ("\foo", "{",
// "\left"), where it starts, and a short reason.
struct TexError {
  QString piece;
  QString reason;
  int position = -1;  // UTF-16 offset into the LaTeX; -1 when the failure is not the text's

  // "\foo: unknown command"
  QString message() const { return piece.isEmpty() ? reason : piece + QStringLiteral(": ") + reason; }
  bool operator==(const TexError&) const = default;
};

}  // namespace vorlen::tex
