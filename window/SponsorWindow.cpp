#include "SponsorWindow.h"

#include "WindowPlacement.h"

#include <QPainter>

// The card lives in this static library's resources, which the linker drops unless something
// asks for them by name. Q_INIT_RESOURCE must be called outside any namespace.
static QString sponsorCardPath() {
    Q_INIT_RESOURCE(resources);
    return QStringLiteral(":/sponsor-card.png");
}

namespace ziduravev {

SponsorWindow::SponsorWindow(QWidget* owner)
    : QDialog(owner, kFixedWindowFlags), card_(sponsorCardPath()) {
    setObjectName(QStringLiteral("赞助窗口"));
    setWindowTitle(tr("赞助作者"));
    setModal(true);
    fixClientSize(this, kSponsorWindowClientSize);
}

void SponsorWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), card_);
}

} // namespace ziduravev
