/*
 * Keeps the loaded demo fixtures with the selected key and fills a combo box from them.
 */
#include "admin/demo_fixture_choice.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace vorlen::admin {

void DemoFixtureChoice::take(AdminDemoSpectrumFixtureListResult list) {
  fixtures = std::move(list.fixtures);
  // A blank default in the result falls back to kDefaultFixtureKey.
  const QString key = list.defaultFixtureKey.trimmed();
  selectedKey = key.isEmpty() ? kDefaultFixtureKey : key;
}

QString DemoFixtureChoice::keyOr(const QString& fallback) const {
  if (selectedKey && !selectedKey->trimmed().isEmpty()) return selectedKey->trimmed();
  return fallback;
}

const Fixtures& DemoFixtureChoice::list() const {
  // Static, since a reference to it is returned.
  static const Fixtures none;
  return fixtures ? *fixtures : none;
}

void showFixtures(QComboBox* select, const DemoFixtureChoice& choice) {
  // Refilling must not look like a user's choice to the box's listeners.
  const QSignalBlocker quiet(select);
  select->clear();
  for (const AdminDemoSpectrumFixtureInfo& f : choice.list())
    select->addItem(f.title + QStringLiteral(" (") + f.key + QStringLiteral(")"), f.key);
  // A key not in the list gives -1 too, which clears the selection.
  select->setCurrentIndex(choice.selectedKey ? select->findData(*choice.selectedKey) : -1);
}

}  // namespace vorlen::admin
