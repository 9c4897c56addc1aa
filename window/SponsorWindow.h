#pragma once

#include <QDialog>
#include <QPixmap>

namespace ziduravev {

// A fixed, modal window that shows the sponsor card stretched over its client area.
class SponsorWindow final : public QDialog {
    Q_OBJECT

public:
    explicit SponsorWindow(QWidget* owner);
    // The card's picture in the program's resources, in the user's language.
    static QString cardPath();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap card_;
};

} // namespace ziduravev
