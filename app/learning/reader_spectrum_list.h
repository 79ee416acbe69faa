#pragma once
// The reader's learning spectra on the home hub's spectra tab: placeholders while they load, the error,
// "找题谱" when there are none, one wide card for one, the two-column grid for more. A card opens the
// learning page. It follows the accesses holder, so a reload shows what the reader was given since.
#include <QPointer>
#include <QWidget>

#include "frame/state/state.h"

namespace vorlen::learning {

class ReaderSpectrumList : public QWidget {
  Q_OBJECT
 public:
  explicit ReaderSpectrumList(state::StateContainer& container, QWidget* parent = nullptr);

  enum class Shown { loading, error, empty, single, grid };
  Shown shown() const { return shown_; }
  QWidget* content() const { return content_; }

  // The single card's box in the available width: its side margin and its width.
  struct SingleCardPlace {
    int margin;
    int width;
    bool operator==(const SingleCardPlace&) const = default;
  };
  static SingleCardPlace singleCardPlace(int availableWidth);

 private:
  void refresh();
  void show(QWidget* content, Shown shown);

  QPointer<state::StateContainer> container_;
  QPointer<QWidget> content_;
  Shown shown_ = Shown::loading;
};

}  // namespace vorlen::learning
