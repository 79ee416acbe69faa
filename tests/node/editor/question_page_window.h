#pragma once
// The question editor page in a themed window over the stand-in server's seeded questions, as the app
// shows it; the stored fields of the seed.
#include <QFile>
#include <QSignalSpy>
#include <QVBoxLayout>

#include "frame/state/state_scope.h"
#include "frame/theme/theme_scope.h"
#include "node/editor/problem_editor_page.h"
#include "normalisation.h"
#include "signed_in_world.h"

namespace vorlen::test {

using node_editor::ProblemEditorPage;

inline const Uuid kRichQuestion = Uuid::fromText(u"5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e31");
inline const Uuid kPhysicsQuestion = Uuid::fromText(u"5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e32");
inline const Uuid kTableQuestion = Uuid::fromText(u"5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e33");
inline constexpr qint64 kSpectrum = 1;

inline Json seededQuestions() {
  QFile file(QStringLiteral(VORLEN_SOURCE_DIR "/tests/server/seed_questions.json"));
  if (!file.open(QIODevice::ReadOnly)) qFatal("the question seed is missing");
  return parseJson(file.readAll());
}

inline QString storedField(const Uuid& id, const char* field) {
  const Json seed = seededQuestions();
  for (const Json& item : seed.at("problemContents")) {
    if (item.at("id").get<std::string>() == id.text().toStdString())
      return toQString(item.at(field).get<std::string>());
  }
  return {};
}

// The stored document as a controller holds it: adjacent texts of one format joined, an answer as the
// editor prepares it.
inline richtext::Delta storedDocument(const Uuid& id, const char* field) {
  richtext::Delta out;
  QString text = storedField(id, field);
  if (QLatin1String(field) == QLatin1String("answer")) text = richtext::coerceDeltaJson(text);
  const richtext::Delta stored = richtext::documentFromStoredText(text);
  for (const auto& op : stored.ops()) out.push(op);
  return out;
}

inline void seed(SignedInWorld& world) {
  world.server.seed(Json{{"spectra", {{{"id", kSpectrum}, {"owner", test::kMe.text().toStdString()}}}}});
  world.server.seed(seededQuestions());
}

// A page in a themed window, as the app shows it.
struct PageWindow {
  QWidget window;
  theme::ThemeScope* themed;
  ProblemEditorPage* page;

  PageWindow(SignedInWorld& world, const Uuid& question, bool dark) {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scope = new state::StateScope(world.container.get());
    auto* scopeLayout = new QVBoxLayout(scope);
    scopeLayout->setContentsMargins(0, 0, 0, 0);
    const auto mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light;
    themed = new theme::ThemeScope(theme::themeFor({.mode = mode}, theme::Brightness::light));
    auto* themedLayout = new QVBoxLayout(themed);
    themedLayout->setContentsMargins(0, 0, 0, 0);
    page = new ProblemEditorPage(*world.container, node_editor::problemEditorContext(kSpectrum, question));
    themedLayout->addWidget(page);
    scopeLayout->addWidget(themed);
    layout->addWidget(scope);
    window.resize(760, 620);
    window.show();
  }
  bool waitForEditors() {
    QSignalSpy ready(page, &ProblemEditorPage::editorsReady);
    return page->contentEditor() || ready.wait(10000);
  }
};

}  // namespace vorlen::test
