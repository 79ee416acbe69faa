// Writing an import into a field: the uploads and records are handed over before the document is
// replaced, the old document's uploads leave, a failure takes back what was handed over and leaves the
// field as it was, and a draft takes the uploads itself.
#include <qcoro/qcorotask.h>
#include <QtTest>

#include "await_task.h"
#include "embed_forms.h"
#include "richtext/docx_import/docx_import_write.h"

using namespace vorlen;
using namespace vorlen::docx_import;
using richtext::editor::RichTextController;

namespace {

// Both images of the import carry this same URL, and the tests still expect two uploads, so equal
// images are not merged into one.
const char kImage[] = "data:image/png;base64,ABCD";
const QString kOldPending = u"0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0"_qs;
const QString kOldKept = u"12345678-90ab-4cde-8f01-234567890abc"_qs;

QString importText() {
  return QString::fromStdString(
      Json::array({Json{{"insert", "导入的题目\n"}}, Json{{"insert", {{"image", kImage}}}},
                   Json{{"insert", {{"image", kImage}}}}})
          .dump());
}

// A field holding two pending embeds.
std::shared_ptr<RichTextController> fieldWithPendingMedia() {
  // The text has to come first, since Recorder::fieldText() reads the first op as text. The two
  // embeds follow it directly and carry different ids, so a test can tell which of them was
  // removed.
  const Json ops =
      Json::array({Json{{"insert", "旧内容"}},
                   Json{{"insert", richtext::pendingMediaEmbed(kOldPending, media::PendingMediaKind::image)}},
                   Json{{"insert", richtext::pendingMediaEmbed(kOldKept, media::PendingMediaKind::video)}},
                   Json{{"insert", "\n"}}});
  return std::make_shared<RichTextController>(*richtext::Delta::fromJson(ops));
}

// What the callbacks saw, in order, with the field's text at each step.
struct Recorder {
  std::shared_ptr<RichTextController> field = fieldWithPendingMedia();
  QStringList events;
  std::vector<media::PendingMediaUpload> registered;
  // Compared with the number of uploads already registered: 1 lets the first through and throws on
  // the second, while -1 matches no count and so never fails.
  int failRegisterAt = -1;

  QString fieldText() const { return field->document().ops().front().text(); }

  // The callbacks capture this Recorder, so it has to outlive the target and the task using it.
  // Each test keeps it as a local and runs the task to its end.
  EditorMediaTarget target() {
    EditorMediaTarget media;
    media.spectrumId = 3;
    media.deltaType = DeltaType::problemContent;
    media.registerUpload = [this](const media::PendingMediaUpload& upload) {
      // Throws before anything is recorded, so a refused upload leaves neither an entry in
      // registered nor an event.
      if (int(registered.size()) == failRegisterAt) throw std::runtime_error("store is full");
      registered.push_back(upload);
      // Reading the field at this moment is what proves the order: the old text here means the
      // document has not been replaced yet.
      events << "register " + upload.fileName + " over " + fieldText();
    };
    media.addRecords = [this](const std::vector<CosIndex>& records) {
      QCOMPARE(records.size(), size_t(1));
      events << "record " + records.front().stringUuidKey.left(8);
    };
    media.removePendingUpload = [this](const QString& id) { events << "remove " + id.left(8); };
    media.onRemovedUploads = [this](const QSet<QString>& ids) {
      // A QSet has no fixed order, so the ids are sorted to give one predictable event text.
      QStringList sorted(ids.begin(), ids.end());
      sorted.sort();
      for (QString& id : sorted) id = id.left(8);
      events << "removed " + sorted.join(',');
    };
    return media;
  }
};

// An error and a task that never finished both count as no success.
bool succeeds(QCoro::Task<void> task) {
  const auto outcome = test::run(std::move(task));
  return outcome->done && !outcome->error;
}

// Gives a null string when the task did not fail with a std::exception, so a comparison with an
// expected message then fails.
QString failureOf(QCoro::Task<void> task) {
  const auto outcome = test::run(std::move(task));
  const auto* error = test::failureAs<std::exception>(*outcome);
  return error ? QString::fromUtf8(error->what()) : QString();
}

}  // namespace

class DocxImportWriteTest : public QObject {
  Q_OBJECT
 private slots:
  void uploadsAreHandedOverBeforeTheDocumentIsReplaced() {
    Recorder r;
    QVERIFY(succeeds(syncPendingMediaWithDocument(r.field, importText(), r.target())));
    QCOMPARE(r.registered.size(), size_t(2));
    const QString first = r.registered[0].embedUuid.left(8);
    const QString second = r.registered[1].embedUuid.left(8);
    // Both old embeds leave the field; each pending one is removed, then all together are reported.
    QStringList expected{"register docx-import-1.png over 旧内容", "record " + first,
                         "register docx-import-2.png over 旧内容", "record " + second};
    QCOMPARE(r.events.mid(0, 4), expected);
    // Compared as a set, because the order of the two removals among themselves is left open.
    QCOMPARE(QSet<QString>(r.events.begin() + 4, r.events.begin() + 6),
             (QSet<QString>{"remove " + kOldPending.left(8), "remove " + kOldKept.left(8)}));
    // Takes everything from the seventh event on, so an extra event after the report would fail
    // here too.
    QCOMPARE(r.events.mid(6), QStringList{"removed " + kOldPending.left(8) + "," + kOldKept.left(8)});

    QCOMPARE(r.fieldText(), u"导入的题目\n"_qs);
    // Six characters of text, two embeds and the closing line break make a length of 9, so the
    // caret belongs at 8, just before that break.
    QCOMPARE(r.field->selection(), richtext::editor::TextSelection::collapsed(r.field->length() - 1));
    // Op 0 is the text and op 1 the first image, which must now be a pending embed under the id
    // that was registered, no longer the data URL.
    const auto embedded = richtext::PendingMediaEmbed::fromInsert(r.field->document().ops()[1].embed());
    QVERIFY(embedded);
    QCOMPARE(embedded->embedUuid, r.registered[0].embedUuid);
    QVERIFY(!r.field->canUndo());
  }

  void anUploadTheNewDocumentKeepsIsNotRemoved() {
    Recorder r;
    // The imported document refers to one of the field's uploads again.
    const QString text = QString::fromStdString(
        Json::array({Json{{"insert", richtext::pendingMediaEmbed(kOldKept, media::PendingMediaKind::video)}},
                     Json{{"insert", "\n"}}})
            .dump());
    // No image needs uploading here, so no register event appears. Only the id found in the old
    // document and absent from the new one leaves.
    QVERIFY(succeeds(syncPendingMediaWithDocument(r.field, text, r.target())));
    QCOMPARE(r.events, (QStringList{"remove " + kOldPending.left(8), "removed " + kOldPending.left(8)}));
  }

  void aFailedHandOverTakesBackWhatWasHandedOverAndKeepsTheField() {
    Recorder r;
    r.failRegisterAt = 1;
    const Json before = r.field->document().toJson();
    QCOMPARE(failureOf(syncPendingMediaWithDocument(r.field, importText(), r.target())), u"store is full"_qs);
    const QString first = r.registered[0].embedUuid.left(8);
    // The taking back names only the new upload. The old ids do not appear, because their embeds
    // are still in the field.
    QCOMPARE(r.events, (QStringList{"register docx-import-1.png over 旧内容", "record " + first,
                                    "remove " + first, "removed " + first}));
    QCOMPARE(r.field->document().toJson(), before);
  }

  void aDeltaOfAnotherShapeFailsBeforeAnythingIsHandedOver() {
    Recorder r;
    const Json before = r.field->document().toJson();
    // A single op as a bare object, not an array of ops, is refused with a message of its own.
    QCOMPARE(failureOf(syncPendingMediaWithDocument(r.field, u"{\"insert\":1}"_qs, r.target())),
             u"不支持的 deltaJson 形态"_qs);
    QVERIFY(r.events.isEmpty());
    QCOMPARE(r.field->document().toJson(), before);
  }

  void aDraftTakesTheUploadsInsteadOfTheCallbacks() {
    Recorder r;
    EditorMediaTarget media = r.target();
    std::vector<std::pair<QString, QString>> draft;
    // An upload and its record arrive together in one call, where the callbacks get them one after
    // the other. The lambda refers to the local draft, which must outlive the task.
    media.draftMedia = DraftMediaList{[&](media::PendingMediaUpload upload, CosIndex record) {
                                        draft.emplace_back(upload.embedUuid, record.stringUuidKey);
                                      },
                                      [](const QString&) {}};
    QVERIFY(succeeds(syncPendingMediaWithDocument(r.field, importText(), media)));
    QVERIFY(r.registered.empty());
    QCOMPARE(draft.size(), size_t(2));
    QCOMPARE(draft[0].first, draft[0].second);
    // The trailing space keeps "removed ..." events from matching. The old embeds still leave
    // through the callback, even though the new uploads went to the draft.
    QVERIFY(!r.events.filter("remove ").isEmpty());
  }
};

QTEST_GUILESS_MAIN(DocxImportWriteTest)
#include "test_docx_import_write.moc"
