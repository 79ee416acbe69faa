// The library's place in the author's list: the selected spectrum found by id, else the selection's
// index kept within the list; 0 for a list without spectra.
#include <QtTest>

#include "library/spectrum_list.h"

using namespace vorlen;
using namespace vorlen::library;

namespace {

// Replaces the real list with one of a known length. Ids count up from 11, so a count of 3 gives
// 11, 12 and 13, and a count of 0 gives an empty list.
class FixedList : public SpectrumList {
 public:
  explicit FixedList(int count) : count_(count) {}
  QCoro::Task<SpectrumListState> build(state::Ref) override {
    SpectrumListState list;
    for (int i = 0; i < count_; ++i) list.spectra.push_back(EditSpectrum{.spectrumId = 11 + i});
    co_return list;
  }

 private:
  int count_;
};

}  // namespace

class TestSpectrumListIndex : public QObject {
  Q_OBJECT
 private slots:
  void theSelectionsPlace_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("selectedId");  // 0: none
    QTest::addColumn<int>("selectedIndex");
    QTest::addColumn<int>("expected");
    // Id 12 sits at index 1, which wins over the selection's own index 0.
    QTest::newRow("found by id") << 3 << qint64(12) << 0 << 1;
    // Id 99 is not in the list, so index 7 is cut to the last valid one, 2; in the next row -1 is
    // raised to 0.
    QTest::newRow("an id not listed, past the end") << 3 << qint64(99) << 7 << 2;
    QTest::newRow("an id not listed, before the start") << 3 << qint64(99) << -1 << 0;
    QTest::newRow("no id") << 3 << qint64(0) << 1 << 1;
    QTest::newRow("an empty list") << 0 << qint64(12) << 4 << 0;
  }
  void theSelectionsPlace() {
    QFETCH(int, count);
    QFETCH(qint64, selectedId);
    QFETCH(int, selectedIndex);
    QFETCH(int, expected);
    state::StateContainer container(
        {spectrumListProvider.overrideWith([count] { return std::make_unique<FixedList>(count); })});
    // Declared after the container, so it is destroyed before it.
    QObject owner;
    container.watch(spectrumListProvider, &owner);
    container.watch(spectrumSelectionProvider, &owner);
    // Must be read before the event loop runs, while the list has no value yet.
    QCOMPARE(container.read(spectrumListPageIndexProvider), 0);  // while the list loads
    QTRY_VERIFY(container.read(spectrumListProvider).valueOrNull());
    if (selectedId) {
      container.notifier(spectrumSelectionProvider).select(selectedId, selectedIndex);
    } else {
      // A selection without an id is set as a whole state, since select() is given an id.
      container.notifier(spectrumSelectionProvider).setState({std::nullopt, selectedIndex});
    }
    QCOMPARE(container.read(spectrumListPageIndexProvider), expected);
  }
};

QTEST_GUILESS_MAIN(TestSpectrumListIndex)
#include "test_spectrum_list_index.moc"
