/*
 * Builds an on-screen keyboard as a vertical stack: one row of buttons for the accented capitals
 * in Acentuadas, above the touch keyboard, which gets five times that row's stretch. Each accented
 * button types its letter by sending a synthetic key press and release to the focused control, so
 * that control handles the letter as typed input.
 */
#include "TecladoTela.h"

#include "TecladoToque.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

const QString TecladoTela::Acentuadas = QStringLiteral("ÁÂÃÀÉÊÍÓÔÕÚÜ");

TecladoTela::TecladoTela(QWidget* parent) : QWidget(parent), m_teclado(new TecladoToque(this))
{
    setFocusPolicy(Qt::NoFocus);
    m_teclado->setObjectName(QStringLiteral("TecladoToque"));
    auto* coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(3);

    auto* linha = new QHBoxLayout;
    linha->setSpacing(3);
    for (const QChar c : Acentuadas) {
        auto* b = new QToolButton(this);
        b->setText(QString(c));
        // Object names are "Tecla_" plus the label, which is what tecla() looks up with findChild:
        // the É button, for one, is found by tecla("É").
        b->setObjectName(QStringLiteral("Tecla_") + c);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // The lambda captures c by value, so each button types its own letter.
        connect(b, &QToolButton::clicked, this, [this, c] { digita(QString(c)); });
        linha->addWidget(b);
    }
    coluna->addLayout(linha, 1);
    // The touch keyboard has five rows to this one.
    coluna->addWidget(m_teclado, 5);
}

QAbstractButton* TecladoTela::tecla(const QString& rotulo) const
{
    return findChild<QAbstractButton*>(QStringLiteral("Tecla_") + rotulo);
}

void TecladoTela::digita(const QString& texto)
{
    // The window's focus widget is tried first, then the application's. With neither, the key is
    // dropped.
    QWidget* alvo = window()->focusWidget();
    if (!alvo)
        alvo = QApplication::focusWidget();
    if (!alvo)
        return;
    // Latin-1 capitals have key codes equal to their code points (Qt::Key_Eacute and the like).
    const int codigo = texto.isEmpty() ? 0 : int(texto.at(0).unicode());
    QKeyEvent pressao(QEvent::KeyPress, codigo, Qt::NoModifier, texto);
    QCoreApplication::sendEvent(alvo, &pressao);
    QKeyEvent soltura(QEvent::KeyRelease, codigo, Qt::NoModifier, texto);
    QCoreApplication::sendEvent(alvo, &soltura);
}
