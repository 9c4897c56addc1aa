/*
 * A fixed-size modal dialog showing one bundled picture, scaled over its whole client area.
 */
#include "SponsorWindow.h"

#include "WindowPlacement.h"

#include <QPainter>

namespace ziduravev {

SponsorWindow::SponsorWindow(QWidget* owner)
    : QDialog(owner, kFixedWindowFlags), card_(QStringLiteral(":/sponsor-card.png")) {
    setObjectName(QStringLiteral("赞助窗口"));
    setWindowTitle(QStringLiteral("赞助作者"));
    setModal(true);
    fixClientSize(this, kSponsorWindowClientSize);
}

void SponsorWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Filled first so any transparent parts of the picture show the palette colour.
    painter.fillRect(rect(), palette().button());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), card_);
}

} // namespace ziduravev
