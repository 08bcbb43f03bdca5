#include "BotaoMesa.h"

#include <QPainter>
#include <QPainterPath>

BotaoMesa::BotaoMesa(QWidget* parent) : QAbstractButton(parent)
{
    // A touch must not leave a focus frame on a key that is not the chosen tab.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

QSize BotaoMesa::sizeHint() const { return {142, 57}; }

void BotaoMesa::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset so that neighbouring keys read as separate targets even when packed edge to edge.
    const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
    QPainterPath forma;
    forma.addRoundedRect(r, 6, 6);
    QLinearGradient fundo(r.topLeft(), r.bottomLeft());
    if (isDown()) {
        fundo.setColorAt(0, QColor(58, 58, 58));
        fundo.setColorAt(1, QColor(44, 44, 44));
    } else {
        fundo.setColorAt(0, QColor(40, 40, 40));
        fundo.setColorAt(1, QColor(24, 24, 24));
    }
    p.fillPath(forma, fundo);
    p.setPen(QPen(QColor(70, 70, 70), 1.2));
    p.drawPath(forma);

    p.setPen(palette().color(QPalette::ButtonText));
    p.setFont(font());
    const QRect texto = rect().adjusted(6, 4, -6, -4);
    p.drawText(texto, Qt::AlignCenter, fontMetrics().elidedText(text(), Qt::ElideRight, texto.width()));
}
