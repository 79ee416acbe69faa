#pragma once
// An editor's title as single-line Delta JSON that others can watch: the editor publishes every change
// here, starting from the title at open.
#include <QObject>
#include <QString>

namespace vorlen::node_sessions {

class TitleDelta : public QObject {
  Q_OBJECT
 public:
  explicit TitleDelta(QString value = {}, QObject* parent = nullptr)
      : QObject(parent), value_(std::move(value)) {}

  const QString& value() const { return value_; }
  // Emits changed() only for a different text.
  void set(const QString& next) {
    if (next == value_) return;
    value_ = next;
    emit changed(value_);
  }

 signals:
  void changed(const QString& value);

 private:
  QString value_;
};

}  // namespace vorlen::node_sessions
