/*
 * Draws the board's command icons in code. IconeDoQuadro wraps a MotorIcone in a QIcon, which asks
 * the engine for pixmaps or for direct painting at whatever size a widget needs. pixmap clears a
 * transparent canvas and hands it to paint. paint centres a square disc in the area, shades it
 * with corDe's colour (grey when disabled) and strokes a white glyph chosen by the same enum
 * value. The disc, the stroke and the glyph are all sized as fractions of the square's side, so
 * one engine serves every scale.
 */
#include "IconesQuadro.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

QColor corDe(IconeQuadro qual)
{
    switch (qual) {
    case IconeQuadro::Registrar: return {46, 157, 79};
    case IconeQuadro::Cancelar: return {214, 69, 65};
    case IconeQuadro::Transferir: return {47, 126, 216};
    case IconeQuadro::Atualizar: return {224, 142, 11};
    case IconeQuadro::Encerrar: return {93, 102, 112};
    }
    // Any value outside the five listed cases falls back to grey.
    return Qt::gray;
}

// A coloured disc with a white glyph, drawn at whatever size is asked.
class MotorIcone final : public QIconEngine {
public:
    explicit MotorIcone(IconeQuadro qual) : m_qual(qual) {}
    // The enum value is the engine's only state, so the clone is built from it alone.
    QIconEngine* clone() const override { return new MotorIcone(m_qual); }

    QPixmap pixmap(const QSize& tamanho, QIcon::Mode modo, QIcon::State estado) override
    {
        QPixmap pm(tamanho);
        pm.fill(Qt::transparent);   // a fresh pixmap holds whatever memory it got
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), tamanho), modo, estado);
        return pm;
    }

    void paint(QPainter* p, const QRect& area, QIcon::Mode modo, QIcon::State) override
    {
        // The disc sits in the largest centred square: a 48x32 area gives a side of 32, starting 8
        // pixels in from the left.
        const qreal lado = qMin(area.width(), area.height());
        const QRectF r(area.x() + (area.width() - lado) / 2.0, area.y() + (area.height() - lado) / 2.0, lado, lado);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        QColor cor = corDe(m_qual);
        if (modo == QIcon::Disabled)
            cor = QColor(160, 160, 160);
        QRadialGradient brilho(r.center() - QPointF(lado * 0.2, lado * 0.25), lado * 0.75);
        brilho.setColorAt(0, cor.lighter(125));
        brilho.setColorAt(1, cor.darker(110));
        p->setPen(Qt::NoPen);
        p->setBrush(brilho);
        p->drawEllipse(r.adjusted(lado * 0.02, lado * 0.02, -lado * 0.02, -lado * 0.02));

        // The stroke is 9% of the side but never under 1.5, so small icons keep a visible glyph.
        const qreal traco = qMax<qreal>(1.5, lado * 0.09);
        QPen pena(Qt::white, traco, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p->setPen(pena);
        p->setBrush(Qt::NoBrush);
        const QPointF c = r.center();
        const qreal m = lado * 0.24;   // half the glyph's extent
        switch (m_qual) {
        case IconeQuadro::Registrar:
            p->drawLine(QPointF(c.x() - m, c.y()), QPointF(c.x() + m, c.y()));
            p->drawLine(QPointF(c.x(), c.y() - m), QPointF(c.x(), c.y() + m));
            break;
        case IconeQuadro::Cancelar: {
            const qreal d = m * 0.8;
            p->drawLine(QPointF(c.x() - d, c.y() - d), QPointF(c.x() + d, c.y() + d));
            p->drawLine(QPointF(c.x() - d, c.y() + d), QPointF(c.x() + d, c.y() - d));
            break;
        }
        case IconeQuadro::Transferir: {
            const qreal y1 = c.y() - m * 0.45, y2 = c.y() + m * 0.45, h = m * 0.4;
            p->drawLine(QPointF(c.x() - m, y1), QPointF(c.x() + m, y1));
            p->drawPolyline(QPolygonF({QPointF(c.x() + m - h, y1 - h), QPointF(c.x() + m, y1), QPointF(c.x() + m - h, y1 + h)}));
            p->drawLine(QPointF(c.x() + m, y2), QPointF(c.x() - m, y2));
            p->drawPolyline(QPolygonF({QPointF(c.x() - m + h, y2 - h), QPointF(c.x() - m, y2), QPointF(c.x() - m + h, y2 + h)}));
            break;
        }
        case IconeQuadro::Atualizar: {
            const QRectF arco(c.x() - m, c.y() - m, 2 * m, 2 * m);
            // Qt angles are in sixteenths of a degree and run counter-clockwise: starting at the
            // top and sweeping 280 degrees leaves an 80-degree gap to the right of the top.
            p->drawArc(arco, 90 * 16, 280 * 16);
            // Arrow head at the arc's open end (top), pointing clockwise.
            const qreal h = m * 0.45;
            const QPointF ponta(c.x(), c.y() - m);
            p->drawPolyline(QPolygonF({ponta + QPointF(-h, -h), ponta, ponta + QPointF(-h, h)}));
            break;
        }
        case IconeQuadro::Encerrar: {
            const QRectF arco(c.x() - m, c.y() - m * 0.85, 2 * m, 2 * m);
            // Starting at 125 degrees, a 290-degree sweep ends at 55, leaving a 70-degree gap
            // centred on the top for the vertical stroke.
            p->drawArc(arco, 125 * 16, 290 * 16);
            p->drawLine(QPointF(c.x(), c.y() - m * 1.15), QPointF(c.x(), c.y() + m * 0.1));
            break;
        }
        }
        p->restore();
    }

private:
    IconeQuadro m_qual;
};

} // namespace

// The QIcon takes ownership of the engine.
QIcon IconeDoQuadro(IconeQuadro qual) { return QIcon(new MotorIcone(qual)); }
