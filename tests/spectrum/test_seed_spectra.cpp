// The spectra the run's seed gives its author (the seed files `scripts/run` starts the stand-in with)
// open as working copies the app itself accepts: the copy the edit session caches, read back through the
// cache's reader, has a sound flow layout and passes the structure check a sync makes before it sends.
// A spectrum whose flow fails that check in the cloud as in the cache keeps the author's saved edits.
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include "flow/model/flow_graph.h"
#include "node/fields/node_title_field.h"
#include "richtext/plain_text.h"
#include "spectrum/document/flow_topology.h"
#include "spectrum/document/sync_validation.h"
#include "two_question_seed.h"
#include "workspace_fixture.h"

using namespace vorlen;
using namespace vorlen::spectrum;
using vorlen::test::AuthorApp;
using vorlen::test::eventually;
using vorlen::test::nodeTitled;
using vorlen::test::StandInHost;

namespace {

// The seed files as `scripts/run` names them, in its order.
QStringList runSeedFiles() {
  QFile script(QStringLiteral(VORLEN_SOURCE_DIR "/scripts/run"));
  if (!script.open(QIODevice::ReadOnly)) return {};
  const QString text = QString::fromUtf8(script.readAll());
  QStringList files;
  static const QRegularExpression seed(QStringLiteral(R"(--seed\s+"\$root/([^"]+))"));
  for (auto it = seed.globalMatch(text); it.hasNext();)
    files << QStringLiteral(VORLEN_SOURCE_DIR "/") + it.next().captured(1);
  return files;
}

// A question flow of three heads and no edges, for the seed's first question: no stem step leads it.
Json threeHeadedFlows() {
  Json segments = Json::array();
  for (const char* text : {"移项。", "合并同类项。", "两边同除以系数。"}) {
    segments.push_back(
        {{"id", Uuid::generate().text().toStdString()},
         {"role", "main"},
         {"type", "narrative"},
         {"matchClaims", Json::array()},
         {"narrativeDelta", Json::array({Json{{"insert", std::string(text) + "\n"}}}).dump()}});
  }
  const Json flow{{"id", "f1000000-0000-4000-8000-0000000000a3"},
                  {"scopeKind", "problem"},
                  {"scopeRefId", test::kFirstQuestion},
                  {"segments", segments},
                  {"edges", Json::array()},
                  {"refs", Json::array()},
                  {"propositionLedger", Json::array()}};
  return Json{{"spectrumFlows", Json::array({Json{{"spectrumId", 1}, {"flows", Json::array({flow})}}})}};
}

}  // namespace

class TestSeedSpectra : public QObject {
  Q_OBJECT

 private slots:
  void everySeededSpectrumPassesTheAppsChecks() {
    const QStringList files = runSeedFiles();
    QVERIFY2(files.size() > 1, "scripts/run names no seed files");
    StandInHost host(Json::object());
    for (const QString& file : files) host.server.seedFromFile(file);
    AuthorApp app(host.server, host.folder.path());
    int checked = 0;
    for (const auto& [id, spectrum] : host.server.spectra()) {
      if (spectrum.owner != test::kMe) continue;
      app.restart();
      QVERIFY2(app.open(id), qPrintable(QStringLiteral("spectrum %1 did not open").arg(id)));
      QVERIFY(!app.loadError());
      const std::optional<MindmapLocalCacheEntry> entry = test::run(app.cache().read(id))->get();
      QVERIFY2(entry, qPrintable(QStringLiteral("spectrum %1 left no readable cache file").arg(id)));
      const EditSpectrum& copy = entry->copy.editSpectrum;
      const std::optional<QString> finding = diagnoseEditTopology(copy);
      QVERIFY2(!finding,
               qPrintable(QStringLiteral("spectrum %1: %2").arg(id).arg(finding.value_or(QString()))));
      const Spectrum& s = *copy.spectrum;
      const std::vector<SpectrumDirtyDataIssue> issues =
          validateSpectrumStructure(s.nodes, copy.pastedNodes, copy.problemContentNodeRef, {},
                                    copy.removedNodes, s.rootNodeOrder, flowsOf(s));
      QVERIFY2(issues.empty(), qPrintable(QStringLiteral("spectrum %1: %2")
                                              .arg(id)
                                              .arg(issues.empty() ? QString() : issues.front().message)));
      // A stem step's text stands where the app shows it (its explanation): no view shows a stem step's
      // derivation or output.
      for (const SolutionFlow& flow : flowsOf(s)) {
        for (const SolutionSegment& segment : flow.segments) {
          if (!flow::isStemAnalysisHead(flow, segment)) continue;
          const QString where = QStringLiteral("spectrum %1, stem step %2").arg(id).arg(segment.id.text());
          const auto shows = [](const std::optional<QString>& text) {
            return !richtext::deltaPlainTextWithPlaceholders(text.value_or(QString())).trimmed().isEmpty();
          };
          QVERIFY2(!shows(segment.derivationDelta) && !shows(segment.outputDelta),
                   qPrintable(where + QStringLiteral(": text no view shows")));
        }
      }
      ++checked;
    }
    QVERIFY(checked >= 3);
  }

  // A title confirmed in the pane, then a new start: the cached copy fails the flow check, and so does
  // the cloud copy, so the cached copy opens with the author's title and the finding is told; nothing
  // is set aside.
  void aFlowFailingInCacheAndCloudKeepsTheSavedEdits() {
    StandInHost host(test::twoQuestionSeed());
    host.server.seed(threeHeadedFlows());
    AuthorApp app(host.server, host.folder.path());
    auto w = std::make_unique<test::WorkspaceWindow>(app, false, 1440);
    QVERIFY(w->page());
    // The server's copy, as cached at the first open, fails the check already.
    const auto first = test::run(app.cache().read(1))->get();
    QVERIFY(first && diagnoseEditTopology(first->copy.editSpectrum));
    const Uuid id = nodeTitled(app.state(), u"单调"_qs)->id;
    QVERIFY(w->clickNode(id));
    workspace::PanelEntryView* entry = w->paneEntry();
    QVERIFY(entry);
    richtext::editor::RichTextEditor* title = entry->findChild<node_fields::NodeTitleField*>()->editor();
    w->window.activateWindow();
    title->setFocus();
    title->moveCursor(QTextCursor::End);
    QTest::keyClicks(title, u" v2"_qs);
    QVERIFY(w->confirmInPane(entry));
    QVERIFY(eventually([&] { return app.state().savedLocally && !app.state().hasUnsavedChanges; }));

    w.reset();
    app.restart();
    w = std::make_unique<test::WorkspaceWindow>(app, false, 1440);
    QVERIFY(w->page());
    const ServerNode* node = app.state().nodeById(id);
    QVERIFY(node);
    QCOMPARE(richtext::deltaPlainTextWithPlaceholders(node->title).trimmed(), u"单调 v2"_qs);
    QVERIFY2(eventually([&] {
               return !app.toasts->shown
                           .filter(u"problem-flow-missing-stem-head:f1000000-0000-4000-8000-0000000000a3"_qs)
                           .isEmpty();
             }),
             qPrintable(app.toasts->shown.join(u'\n')));
    QVERIFY(QDir(app.cacheFolder + u"/backup"_qs).entryList(QDir::Files).isEmpty());
    // The file still holds the edit.
    const auto entryRead = test::run(app.cache().read(1))->get();
    QVERIFY(entryRead && entryRead->hasUnsyncedChanges());
  }
};

QTEST_MAIN(TestSeedSpectra)
#include "test_seed_spectra.moc"
