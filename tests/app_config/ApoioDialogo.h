#pragma once
// Driving the configuration dialog as the technician does: the page that holds a control is
// brought forward before it is clicked, and text is typed key by key.
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>

inline void Clica(QWidget* w)
{
    for (QWidget* filho = w; filho && filho->parentWidget(); filho = filho->parentWidget()) {
        if (auto* paginas = qobject_cast<QStackedWidget*>(filho->parentWidget()))
            paginas->setCurrentWidget(filho);
    }
    QCoreApplication::processEvents();   // the page just shown lays itself out
    for (QWidget* pai = w->parentWidget(); pai; pai = pai->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(pai))
            area->ensureWidgetVisible(w);
    QVERIFY(w->isVisible());
    // A box stretched across its form row reacts on its indicator and caption, not on the empty rest.
    const QPoint ponto = qobject_cast<QCheckBox*>(w) ? QPoint(6, w->height() / 2) : w->rect().center();
    QTest::mouseClick(w, Qt::LeftButton, {}, ponto);
}

// The test keyboard knows only ASCII; other letters are inserted as typed text.
inline void Digita(QLineEdit* e, const QString& texto)
{
    e->clear();
    for (const QChar c : texto) {
        if (c.unicode() < 128)
            QTest::keyClick(e, c.toLatin1());
        else
            e->insert(QString(c));
    }
}
