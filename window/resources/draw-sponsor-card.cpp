// Draws sponsor-card.png and sponsor-card-en.png, the pictures of the sponsor window. Not part
// of the build; run by hand when the card changes:
//   g++ -std=c++20 -fPIC draw-sponsor-card.cpp $(pkg-config --cflags --libs Qt6Gui) -o draw
//   QT_QPA_PLATFORM=offscreen ./draw sponsor-card.png
//   QT_QPA_PLATFORM=offscreen ./draw sponsor-card-en.png en
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QImage card(458, 495, QImage::Format_ARGB32);
    card.fill(Qt::transparent);

    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath body;
    body.addRoundedRect(QRectF(14, 14, 430, 467), 28, 28);
    QLinearGradient sky(0, 0, 0, 495);
    sky.setColorAt(0, QColor(255, 244, 226));
    sky.setColorAt(1, QColor(255, 205, 150));
    painter.fillPath(body, sky);
    // Everything stays inside the card's frame.
    painter.setClipPath(body);

    // An orange boat on two waves.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 136, 255, 150));
    for (int wave = 0; wave < 2; ++wave) {
        QPainterPath water;
        int y = 300 + wave * 34;
        water.moveTo(40, y);
        for (int x = 40; x < 418; x += 54) // seven swells, from 40 to 418
            water.cubicTo(x + 13, y - 14, x + 40, y + 14, x + 54, y);
        water.lineTo(418, y + 18);
        water.lineTo(40, y + 18);
        painter.drawPath(water);
    }
    QPainterPath hull;
    hull.moveTo(130, 250);
    hull.lineTo(330, 250);
    hull.lineTo(295, 298);
    hull.lineTo(165, 298);
    hull.closeSubpath();
    painter.setBrush(QColor(230, 103, 20));
    painter.drawPath(hull);
    painter.setBrush(QColor(255, 255, 255));
    QPainterPath sail;
    sail.moveTo(232, 110);
    sail.lineTo(232, 240);
    sail.lineTo(150, 240);
    sail.closeSubpath();
    painter.drawPath(sail);
    painter.setBrush(QColor(255, 170, 60));
    QPainterPath jib;
    jib.moveTo(240, 130);
    jib.lineTo(240, 240);
    jib.lineTo(305, 240);
    jib.closeSubpath();
    painter.drawPath(jib);

    const bool english = argc > 2 && QByteArray(argv[2]) == "en";
    QFont title(QStringLiteral("WenQuanYi Micro Hei"));
    title.setPixelSize(english ? 30 : 40);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(150, 60, 0));
    painter.drawText(QRect(14, 40, 430, 60), Qt::AlignCenter,
                     english ? QStringLiteral("Thank you for your support")
                             : QStringLiteral("谢谢你的支持"));

    QFont note(QStringLiteral("WenQuanYi Micro Hei"));
    note.setPixelSize(22);
    painter.setFont(note);
    painter.setPen(QColor(90, 60, 30));
    painter.drawText(
        QRect(14, 370, 430, 90), Qt::AlignCenter,
        english ? QStringLiteral("ziduravev lossless converter\nvideos into MP4 as they are")
                : QStringLiteral("ziduravev 无损转换\n视频原样装进 MP4"));
    // The frame last, over whatever reaches the edge.
    painter.setClipping(false);
    painter.setPen(QPen(QColor(230, 126, 34), 6));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(body);
    painter.end();

    return card.save(QString::fromLocal8Bit(argc > 1 ? argv[1] : "sponsor-card.png")) ? 0 : 1;
}
