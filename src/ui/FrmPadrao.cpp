#include "FrmPadrao.h"
#include "Janelas.h"

#include "ServicosTelaQt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>

TFrmPadrao::TFrmPadrao(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    // A window on screen means the boxes and the wait window are the screen's ones.
    InstalaServicosTela();
    setSizeGripEnabled(false);
    m_dono = parent ? parent->window() : JanelaEmUso();
    // Key preview: the application's filter sees a key before the control it is meant for.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

TFrmPadrao::~TFrmPadrao() = default;

bool TFrmPadrao::teclaPressionada(QKeyEvent*) { return false; }

void TFrmPadrao::fechaDataSets() {}

void TFrmPadrao::fechaUmaVez()
{
    if (m_dataSetsFechados)
        return;
    m_dataSetsFechados = true;
    fechaDataSets();
}

void TFrmPadrao::done(int resultado)
{
    const bool visivel = isVisible();
    fechaUmaVez();
    QDialog::done(resultado);
    if (visivel && m_dono != this)
        DevolveTeclado(m_dono);
}

void TFrmPadrao::closeEvent(QCloseEvent* evento)
{
    QDialog::closeEvent(evento);   // a visible dialog goes through done()
    if (evento->isAccepted())
        fechaUmaVez();
}

void TFrmPadrao::showEvent(QShowEvent* evento)
{
    if (!evento->spontaneous()) {
        m_dataSetsFechados = false;
        setFixedSize(size());
        QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen();
        if (tela) {
            const QRect area = tela->availableGeometry();
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
    }
    QDialog::showEvent(evento);
    if (!evento->spontaneous()) {
        // Once it is on screen: the window system may not hand the keyboard to a new window.
        QMetaObject::invokeMethod(this, [this] {
            const QWidget* modal = QApplication::activeModalWidget();
            if (isVisible() && (!modal || modal == this))   // never over a box it opened
                activateWindow();
        }, Qt::QueuedConnection);
    }
}

bool TFrmPadrao::eventFilter(QObject* alvo, QEvent* evento)
{
    const QEvent::Type tipo = evento->type();
    if (tipo != QEvent::KeyPress && tipo != QEvent::KeyRelease && tipo != QEvent::ShortcutOverride)
        return QDialog::eventFilter(alvo, evento);
    if (!alvo->isWidgetType())
        return QDialog::eventFilter(alvo, evento);
    auto* w = static_cast<QWidget*>(alvo);
    if (w->window() != this)
        return QDialog::eventFilter(alvo, evento);

    if (tipo != QEvent::KeyPress) {   // a new key press always follows one of these
        m_teclaEmCurso = nullptr;
        m_receptorDaTecla = nullptr;
        return QDialog::eventFilter(alvo, evento);
    }
    if (evento == m_teclaEmCurso && m_receptorDaTecla && w->isAncestorOf(m_receptorDaTecla))
        return false;   // the same press handed up to a parent
    m_teclaEmCurso = evento;
    m_receptorDaTecla = w;
    return teclaPressionada(static_cast<QKeyEvent*>(evento));
}
