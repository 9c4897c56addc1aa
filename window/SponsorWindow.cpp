#include "SponsorWindow.h"

#include "WindowPlacement.h"

#include <QPainter>

// The card lives in this static library's resources, which the linker drops unless something
// asks for them by name. Q_INIT_RESOURCE must be called outside any namespace.
static void loadSponsorResources() {
    Q_INIT_RESOURCE(resources);
}

namespace ziduravev {

// The card in the user's language: its file's name is translated with the rest.
QString SponsorWindow::cardPath() {
    loadSponsorResources();
    return QStringLiteral(":/") + tr("sponsor-card.png");
}

SponsorWindow::SponsorWindow(QWidget* owner)
    : QDialog(owner, kFixedWindowFlags), card_(cardPath()) {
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
