#pragma once
// The cover of a spectrum card: the signed address of the spectrum's cover picture, asked once per key
// set (has a cover, signed-in user, spectrum id, cover reference) and kept while the cover lives; the
// picture scaled down to fit, never enlarged; a skeleton while the address or the picture loads; a
// placeholder without a cover or address (nothing logged), a failed-picture one when the picture fails.
// Also the card's title layout by its width.
#include <QPointer>
#include <QWidget>
#include <optional>

#include "frame/state/state.h"
#include "records.h"

namespace vorlen::node_cards {

// The cover's height for the card's maximum height: 292.5 unbounded, else that minus 120 in 80..292.5.
double coverHeightFor(std::optional<double> maxHeight);

struct CardTitleLayout {
  bool oneLine = true;
  int maxLines = 1;
  int textSize = 16;
};
// One line from 300 wide (or unbounded); below, two lines at 16 from 200 and at 14 below that.
CardTitleLayout cardTitleLayoutFor(std::optional<int> width);

// True when the spectrum has an id and a non-blank cover reference and a user is signed in.
bool spectrumHasCover(const Spectrum& spectrum, bool signedIn);

class SpectrumCardCover : public QWidget {
  Q_OBJECT
 public:
  enum class Shown { skeleton, placeholder, failed, picture };

  SpectrumCardCover(state::StateContainer& container, Spectrum spectrum, QWidget* parent = nullptr);

  void setSpectrum(Spectrum spectrum);
  // The card's maximum height (none: unbounded); the cover's height follows it.
  void setAvailableHeight(std::optional<double> maxHeight);
  Shown shown() const { return shown_; }
  int placeholderIconSize() const { return iconSize_; }
  int requestCount() const { return requests_; }
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 signals:
  void shownChanged(Shown shown);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Keys {
    bool hasCover = false;
    std::optional<Uuid> user;
    std::optional<qint64> id;
    std::optional<QString> themeImage;
    bool operator==(const Keys&) const = default;
  };
  void rebuild();
  void show(Shown shown, int iconSize = 0);
  void requestAddress();
  void loadPicture(const QString& address);
  QRect frameRect() const;

  QPointer<state::StateContainer> container_;
  Spectrum spectrum_;
  std::optional<double> maxHeight_;
  std::optional<Keys> keys_;
  // Tags the request of the current keys: answers of replaced ones are ignored.
  int generation_ = 0;
  int requests_ = 0;
  Shown shown_ = Shown::skeleton;
  int iconSize_ = 0;
  QImage picture_;
  QWidget* skeleton_ = nullptr;
  QWidget* placeholder_ = nullptr;
};

}  // namespace vorlen::node_cards
