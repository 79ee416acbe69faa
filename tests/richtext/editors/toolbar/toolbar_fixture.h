#pragma once
// What the toolbar tests share: a controller over a short text, the formula dialog and symbol button
// replaced by recorders, and pressing a control.
#include <QAbstractButton>
#include <QtTest>
#include <memory>

#include "delta.h"
#include "richtext/editor/rich_text_controller.h"
#include "richtext/editors/toolbar/formula_symbol_inputs.h"
#include "richtext/editors/toolbar/toolbar_buttons.h"
#include "test_helpers.h"

namespace vorlen::test {

// A controller over a Delta written with ' for ".
inline std::unique_ptr<richtext::editor::RichTextController> controllerOf(const char* delta) {
  return std::make_unique<richtext::editor::RichTextController>(dq(delta));
}

// Registers recorders for the formula dialog and the symbol button for the life of the test: the
// formula opener logs "formula"; the symbol button is a plain toolbar button whose press runs its
// onBeforeAction and logs "symbol", and the settings it was made with are kept.
struct RecordedInputs {
  QStringList* log;
  richtext::editor::RichTextController* formulaController = nullptr;
  std::optional<toolbar::SymbolButtonSettings> symbolSettings;

  explicit RecordedInputs(QStringList* log) : log(log) {
    toolbar::setFormulaAndSymbolInputs(
        {[this](QWidget*, richtext::editor::RichTextController* controller) {
           formulaController = controller;
           this->log->append(QStringLiteral("formula"));
         },
         [this](richtext::editor::RichTextController*, const toolbar::SymbolButtonSettings& settings,
                QWidget* parent) -> QWidget* {
           symbolSettings = settings;
           auto* button = new toolbar::ToolbarIconButton(
               editor_views::glyphOf(editor_views::EditorIcon::symbol), settings.tooltip, parent);
           QObject::connect(button, &QAbstractButton::clicked, button,
                            [this, before = settings.onBeforeAction] {
                              if (before) before();
                              this->log->append(QStringLiteral("symbol"));
                            });
           return button;
         }});
  }
  ~RecordedInputs() { toolbar::setFormulaAndSymbolInputs({}); }
};

// The attributes of the operation at the offset.
inline Json attributesAt(const richtext::editor::RichTextController& controller, qint64 offset) {
  qint64 at = 0;
  for (const auto& op : controller.document().ops()) {
    if (offset < at + op.length()) return op.attributes().is_object() ? op.attributes() : Json::object();
    at += op.length();
  }
  return Json::object();
}

inline void press(QWidget* widget) {
  auto* button = qobject_cast<QAbstractButton*>(widget);
  QVERIFY2(button, qPrintable(widget ? widget->objectName() : QStringLiteral("null")));
  QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
  QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace vorlen::test
