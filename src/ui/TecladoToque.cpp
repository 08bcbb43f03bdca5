/*
 * Builds an on-screen keyboard from a table of key rows laid out on a grid. Linhas defines the
 * keys, and the constructor turns each one into a focusless button spanning its column count. A
 * tap calls tecla, which sends a key press and release to the control with focus.
 */
#include "TecladoToque.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QToolButton>

namespace {
struct Tecla {
    QString rotulo;
    int codigo;
    QString texto;
    // Grid columns the key spans.
    int colunas = 1;
};

// A letter key has no code of its own; the constructor derives it from the label through
// QKeySequence, and the typed text is the label itself.
Tecla Letra(QChar c) { return {QString(c), 0, QString(c), 1}; }

QList<QList<Tecla>> Linhas()
{
    QList<QList<Tecla>> linhas;
    for (const QString& s : {QStringLiteral("1234567890"), QStringLiteral("QWERTYUIOP"), QStringLiteral("ASDFGHJKLÇ"),
                             QStringLiteral("ZXCVBNM#@.")}) {
        QList<Tecla> l;
        for (QChar c : s)
            l << Letra(c);
        linhas << l;
    }
    linhas[0] << Tecla{QStringLiteral("⌫"), Qt::Key_Backspace, {}, 1};
    linhas[1] << Tecla{QStringLiteral("-"), Qt::Key_Minus, QStringLiteral("-"), 1};
    linhas[2] << Tecla{QStringLiteral("_"), Qt::Key_Underscore, QStringLiteral("_"), 1};
    linhas[3] << Tecla{QStringLiteral("/"), Qt::Key_Slash, QStringLiteral("/"), 1};
    // Each of the four rows has 11 keys (10 characters plus one extra), and the bottom row's spans
    // also add up to 11: Space 8 plus Enter 3.
    linhas << QList<Tecla>{{QStringLiteral("Espaço"), Qt::Key_Space, QStringLiteral(" "), 8},
                           {QStringLiteral("Enter"), Qt::Key_Return, QStringLiteral("\r"), 3}};
    return linhas;
}
} // namespace

TecladoToque::TecladoToque(QWidget* parent) : QWidget(parent)
{
    // Nothing here takes focus, so a tap leaves the focus on the control being typed into.
    setFocusPolicy(Qt::NoFocus);
    auto* grade = new QGridLayout(this);
    grade->setContentsMargins(0, 0, 0, 0);
    grade->setSpacing(3);
    const auto linhas = Linhas();
    for (int l = 0; l < linhas.size(); ++l) {
        int coluna = 0;
        for (const Tecla& t : linhas[l]) {
            auto* b = new QToolButton(this);
            b->setText(t.rotulo);
            b->setFocusPolicy(Qt::NoFocus);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            b->setObjectName(QStringLiteral("Tecla_") + t.rotulo);
            const int codigo = t.codigo ? t.codigo : QKeySequence(t.rotulo).isEmpty() ? 0 : QKeySequence(t.rotulo)[0].key();
            connect(b, &QToolButton::clicked, this, [this, codigo, texto = t.texto] { tecla(codigo, texto); });
            grade->addWidget(b, l, coluna, 1, t.colunas);
            coluna += t.colunas;
        }
    }
}

void TecladoToque::tecla(int codigo, const QString& texto)
{
    // The control that has the focus in this keyboard's own window.
    QWidget* alvo = window()->focusWidget();
    if (!alvo)
        alvo = QApplication::focusWidget();
    if (!alvo)
        return;
    // Through sendEvent, so the window's key preview sees the key as if it had been typed.
    QKeyEvent pressao(QEvent::KeyPress, codigo, Qt::NoModifier, texto);
    QCoreApplication::sendEvent(alvo, &pressao);
    QKeyEvent soltura(QEvent::KeyRelease, codigo, Qt::NoModifier, texto);
    QCoreApplication::sendEvent(alvo, &soltura);
}
