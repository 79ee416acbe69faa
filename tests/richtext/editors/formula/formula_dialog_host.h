/*
 * The constructor nests a state scope, a theme scope and the editor in one window, shows it and
 * waits until it is exposed. A click on a formula in the editor starts the dialog on that formula,
 * and a test then reaches the dialog and its parts by searching the window's children. A test
 * checks exposed before it sends input.
 */
#pragma once
// A themed window with a state scope and one rich-text editor whose formulas open the formula dialog, as
// the app's editors hold them; and the dialog's parts reached by their names.
#include <QTest>
#include <QVBoxLayout>

#include "await_task.h"
#include "frame/state/state.h"
#include "frame/state/state_scope.h"
#include "frame/theme/theme_scope.h"
#include "richtext/clipboard/paste_pipeline.h"
#include "richtext/editor/key_bindings.h"
#include "richtext/editor/rich_text_editor.h"
#include "richtext/editors/formula/math_input_dialog.h"
#include "richtext/embed_views/math_embed_view.h"

namespace formula_test {

using namespace vorlen;
using richtext::editor::RichTextController;
using richtext::editor::RichTextEditor;

struct Host {
  // Declared before the window so that it is destroyed after it: the state scope inside the window
  // holds only a raw pointer to it.
  std::unique_ptr<state::StateContainer> container = std::make_unique<state::StateContainer>();
  QWidget window;
  theme::ThemeScope* themed = nullptr;
  std::shared_ptr<RichTextController> controller;
  RichTextEditor* editor = nullptr;

  explicit Host(const richtext::Delta& document = richtext::emptyDocument(), bool dark = false) {
    window.resize(1100, 860);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scope = new state::StateScope(container.get());
    layout->addWidget(scope);
    auto* scopeLayout = new QVBoxLayout(scope);
    scopeLayout->setContentsMargins(0, 0, 0, 0);
    themed = new theme::ThemeScope(
        theme::themeFor({theme::AppThemePalette::blue,
                         dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light},
                        theme::Brightness::light));
    scopeLayout->addWidget(themed);
    auto* page = new QVBoxLayout(themed);
    controller = richtext::clipboard::createRichTextController(document);
    richtext::editor::EmbedBuilders builders{richtext::makeMathEmbedBuilder(
        [](QWidget* context, RichTextController* target, const richtext::LocatedMathEmbed& formula) {
          // The outcome is not kept, so a test that opens the dialog by a click waits for dialog()
          // to turn null.
          test::start(formula::showMathInputDialogFor(context, target, formula));
        })};
    editor = new RichTextEditor(controller.get(),
                                {builders, richtext::editor::buildEditorKeyBindings(controller.get()), {}});
    editor->setObjectName(QStringLiteral("target-editor"));
    page->addWidget(editor);
    window.show();
    exposed = QTest::qWaitForWindowExposed(&window);
  }
  // Stored rather than checked in the constructor, where a failing QVERIFY would leave only the
  // constructor and let the test run on.
  bool exposed = false;

  // Searched anew at each call, null while no dialog is under the window.
  formula::MathInputDialog* dialog() const { return window.findChild<formula::MathInputDialog*>(); }
  template <class W = QWidget>
  W* named(const QString& name) const {
    return window.findChild<W*>(name);
  }
};

inline void click(QWidget* widget) {
  QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

}  // namespace formula_test
