#pragma once
// What the rich toolbars need at start-up: the formula dialog and the symbol picker button behind their
// "插入公式" and "插入符号" actions.
namespace vorlen::formula {

void installFormulaAndSymbolInputs();

}  // namespace vorlen::formula
