/*
 * Builds and shows the red banner. The constructor lays out a bold centred label and a flat "X"
 * button on a red palette, then centres the fixed-size window on the primary screen. Exibe creates
 * a self-deleting instance, remembers the window in use, and shows and activates the banner. On an
 * accepted close, the keyboard goes back to that remembered window through DevolveTeclado.
 */
#include "FrmMensagemProd.h"

#include "Janelas.h"
#include "uLibrary.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QToolButton>

TFrmMensageemProd::TFrmMensageemProd(const QString& mensagem, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmMensageemProd"));
    setFixedSize(800, 60);
    // StrongFocus lets the banner itself receive Esc once activated; the X button gets NoFocus so
    // the focus never moves off the banner.
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette cores = palette();
    cores.setColor(QPalette::Window, Qt::red);
    cores.setColor(QPalette::WindowText, Qt::white);
    cores.setColor(QPalette::Button, Qt::red);
    cores.setColor(QPalette::ButtonText, Qt::white);
    setPalette(cores);

    m_mensagem = new QLabel(mensagem, this);
    m_mensagem->setObjectName(QStringLiteral("lblMensagem"));
    m_mensagem->setAlignment(Qt::AlignCenter);
    m_mensagem->setWordWrap(true);
    QFont fonte = m_mensagem->font();
    fonte.setBold(true);
    fonte.setPointSize(12);
    m_mensagem->setFont(fonte);

    m_fechar = new QToolButton(this);
    m_fechar->setObjectName(QStringLiteral("btnFechar"));
    m_fechar->setText(QStringLiteral("X"));
    m_fechar->setAutoRaise(true);
    m_fechar->setFocusPolicy(Qt::NoFocus);
    connect(m_fechar, &QToolButton::clicked, this, &QWidget::close);

    auto* linha = new QHBoxLayout(this);
    linha->setContentsMargins(12, 4, 4, 4);
    linha->addWidget(m_mensagem, 1);
    linha->addWidget(m_fechar, 0, Qt::AlignTop);

    if (const QScreen* tela = QGuiApplication::primaryScreen()) {
        // A rectangle of the banner's size is centred on the available area and its top-left
        // becomes the position, e.g. a 1920 x 1040 area has centre (959, 519), giving (560, 490).
        QRect area(QPoint(0, 0), size());
        area.moveCenter(tela->availableGeometry().center());
        move(area.topLeft());
    }
}

TFrmMensageemProd* TFrmMensageemProd::Exibe(const QString& mensagem)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        GravaLogErro(QStringLiteral("DataModulo"), QStringLiteral("Sequencia"), mensagem);
        return nullptr;
    }
    auto* banner = new TFrmMensageemProd(mensagem);
    banner->setAttribute(Qt::WA_DeleteOnClose);   // nobody else keeps it
    // Read before show() and activateWindow(), so it names the window that had the keyboard rather
    // than the banner.
    banner->m_anterior = JanelaEmUso();
    banner->show();
    banner->activateWindow();
    return banner;
}

void TFrmMensageemProd::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    QApplication::beep();
}

void TFrmMensageemProd::keyPressEvent(QKeyEvent* evento)
{
    if (evento->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(evento);
}

void TFrmMensageemProd::closeEvent(QCloseEvent* evento)
{
    QWidget::closeEvent(evento);
    // The window it took the keyboard from gets it back.
    if (evento->isAccepted() && m_anterior && m_anterior != this)
        DevolveTeclado(m_anterior);
}
