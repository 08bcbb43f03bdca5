/*
 * Provides a frameless, non-modal wait dialog and keeps at most one instance of it, reached
 * through a guarded global pointer. MostraJanelaAguarde creates the dialog on first show, updates
 * its message and repaints it at once. On hide, it closes the dialog and deletes it immediately.
 * Both the destructor and closeEvent clear the global, so JanelaAguarde returns nullptr once the
 * window is going away.
 */
#include "Aguarde.h"

#include "uLibrary.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr int Largura = 504;
constexpr int Altura = 196;

// The QPointer becomes null by itself when the dialog is deleted, whoever deletes it.
QPointer<TfAguarde> g_aguarde;
} // namespace

TfAguarde::TfAguarde(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("fAguarde"));
    setWindowTitle(QStringLiteral("Aguarde"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    m_aguarde = new QLabel(QStringLiteral("Aguarde!"), this);
    m_aguarde->setObjectName(QStringLiteral("lblAguarde"));
    m_aguarde->setAlignment(Qt::AlignCenter);
    QFont fonte = m_aguarde->font();
    fonte.setPointSize(28);
    fonte.setBold(true);
    m_aguarde->setFont(fonte);
    m_aguarde->setFrameShape(QFrame::Box);

    m_informacao = new QLabel(this);
    m_informacao->setObjectName(QStringLiteral("edtInformacao"));
    m_informacao->setAlignment(Qt::AlignCenter);
    m_informacao->setWordWrap(true);
    m_informacao->setFrameShape(QFrame::Panel);
    m_informacao->setFrameShadow(QFrame::Sunken);
    m_informacao->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_aguarde, 1);
    layout->addWidget(m_informacao);
    setFixedSize(Largura, Altura);
}

TfAguarde::~TfAguarde()
{
    if (g_aguarde == this)
        g_aguarde = nullptr;
}

void TfAguarde::defineMensagem(const QString& mensagem)
{
    m_informacao->setText(mensagem);
    const bool comMensagem = !mensagem.trimmed().isEmpty();
    m_informacao->setVisible(comMensagem);
    // With a message the window grows to fit it; without one it keeps its design size.
    if (comMensagem) {
        // The limits are lifted so adjustSize can grow the window to fit the wrapped text, never
        // narrower than Largura. The resulting size is then fixed.
        setMinimumSize(Largura, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        adjustSize();
        setFixedSize(size());
    } else {
        setFixedSize(Largura, Altura);
    }
}

void TfAguarde::closeEvent(QCloseEvent* evento)
{
    if (g_aguarde == this)
        g_aguarde = nullptr;
    QDialog::closeEvent(evento);
}

TfAguarde* JanelaAguarde() { return g_aguarde.data(); }

void MostraJanelaAguarde(bool exibe, const QString& mensagem)
{
    if (exibe) {
        if (!g_aguarde)
            g_aguarde = new TfAguarde;   // deletes itself on close
        TfAguarde* janela = g_aguarde;
        janela->defineMensagem(mensagem);
        janela->raise();
        janela->show();
        // repaint draws the window now, rather than on a later pass of the event loop, so it shows
        // before the caller carries on.
        janela->repaint();
    } else if (g_aguarde) {
        // A local QPointer is taken because close runs closeEvent, which clears g_aguarde.
        const QPointer<TfAguarde> fechando = g_aguarde;
        fechando->close();
        // Gone now, not whenever an event loop next reaches its deferred deletes.
        if (fechando)
            QCoreApplication::sendPostedEvents(fechando, QEvent::DeferredDelete);
        // Deleting through a QPointer that is already null does nothing, so this also covers the
        // case where the deferred delete has already run.
        delete fechando.data();
    }
    QCoreApplication::processEvents();
}
