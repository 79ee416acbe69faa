/*
 * Produces sample formulas by joining three slot texts into fixed LaTeX patterns, with a second
 * function that fills all the slots alike.
 */
#pragma once
// The LaTeX the formula builder's 25 templates produce, with every slot and grid cell filled by `slot`
// (the fresh templates use "\;").
#include <QString>
#include <QStringList>

// Slot text goes in without added braces. In the power pattern, x+1 as a and 2 as b give x+1^{2},
// where the exponent binds to the 1 alone.
inline QStringList templateFormulas(const QString& a, const QString& b, const QString& c) {
  const QString grid = a + " & " + b + " \\\\ " + c + " & " + a;
  return {
      "\\frac{" + a + "}{" + b + "}",
      a + "^{" + b + "}",
      a + "_{" + b + "}",
      a + "_{" + b + "}^{" + c + "}",
      "\\sqrt{" + a + "}",
      "\\sqrt[" + a + "]{" + b + "}",
      "\\sum_{" + a + "}^{" + b + "} " + c,
      "\\prod_{" + a + "}^{" + b + "} " + c,
      "\\int_{" + a + "}^{" + b + "} " + c,
      "\\lim_{" + a + " \\to " + b + "} " + c,
      "\\vec{" + a + "}",
      "\\left|" + a + "\\right|",
      "\\left(" + a + "\\right)",
      "\\log_{" + a + "}\\left(" + b + "\\right)",
      "\\ln\\left(" + a + "\\right)",
      "\\sin\\left(" + b + "\\right)",
      "\\frac{d}{d" + a + "} " + b,
      "\\frac{\\partial}{\\partial " + a + "} " + b,
      "\\binom{" + a + "}{" + b + "}",
      "\\left\\|" + a + "\\right\\|",
      "\\left\\lfloor " + a + " \\right\\rfloor",
      "\\left\\lceil " + a + " \\right\\rceil",
      "\\begin{matrix} " + grid + " \\end{matrix}",
      "\\begin{cases} " + a + ", & " + b + " \\\\ " + c + ", & " + a + " \\end{cases}",
      "\\begin{aligned} " + a + " &= " + b + " \\\\ " + c + " &= " + a + " \\end{aligned}",
  };
}

inline QStringList freshTemplateFormulas() {
  // This is a TeX spacing command, so a slot has content without showing a symbol.
  const QString empty = QStringLiteral("\\;");
  return templateFormulas(empty, empty, empty);
}
