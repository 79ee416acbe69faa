#pragma once
// The author's library: the spectra as cards in two columns with "新建题谱"; a double click (or Enter)
// opens a spectrum's editor through the guarded opening, one lock check per open.
#include <QPointer>
#include <QStackedWidget>
#include <optional>

#include "frame/state/state.h"
#include "media/views/cover_pick.h"

namespace vorlen::views {
class SpectrumCardGrid;
}

namespace vorlen::library {

class SpectrumCard;

class AuthorLibraryView : public QWidget {
  Q_OBJECT
 public:
  explicit AuthorLibraryView(state::StateContainer& container, QWidget* parent = nullptr);

  // The card of the spectrum, once built.
  SpectrumCard* cardOf(qint64 spectrumId) const;
  // Opens the spectrum's editor (the guarded opening).
  void open(qint64 spectrumId);
  // Asks for the new spectrum's basic information and creates it, then opens it.
  void createSpectrum();
  // Shows the spectrum's basic information.
  void showInfo(qint64 spectrumId);
  // Stands in for the cover's image file dialog (tests).
  void setCoverPicker(media::ImagePicker pick) { pickCover_ = std::move(pick); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void rebuild();
  void select(qint64 spectrumId);
  std::optional<qint64> selectedId() const;
  void showSelection();

  QPointer<state::StateContainer> container_;
  QStackedWidget* body_;
  QPointer<views::SpectrumCardGrid> grid_;
  media::ImagePicker pickCover_;
};

class SpectrumCard : public QWidget {
  Q_OBJECT
 public:
  SpectrumCard(qint64 spectrumId, const QString& name, const QString& description, QWidget* parent = nullptr);
  // Puts the spectrum's cover above the title.
  void setCover(QWidget* cover);
  qint64 spectrumId() const { return spectrumId_; }
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  int heightForWidth(int width) const override;

 signals:
  void clicked(qint64 spectrumId);
  void activated(qint64 spectrumId);
  void infoRequested(qint64 spectrumId);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  qint64 spectrumId_;
  bool selected_ = false;
  bool hovered_ = false;
};

}  // namespace vorlen::library
