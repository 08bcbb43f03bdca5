/*
 * Implements the dialog service with QMessageBox and QInputDialog. Each box runs modally over
 * JanelaEmUso() and has Portuguese button texts. executaCaixa queues an activation so the box
 * takes the keyboard, then gives the keyboard back to the owner. For scripted runs, mensagemReal
 * and entradaReal show the same boxes for real and answer them through a Resposta timer, which
 * waits until the box is up and then presses Enter or clicks a button. InstalaDialogosQt registers
 * one static instance as the default service, and the scripted functions in
 * CaixasReaisRoteirizadas.
 */
#include "DialogosQt.h"

#include "Janelas.h"

#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace {

QMessageBox::StandardButton paraBotao(RespostaDialogo r)
{
    switch (r) {
    case RespostaDialogo::Ok: return QMessageBox::Ok;
    case RespostaDialogo::Cancelar: return QMessageBox::Cancel;
    case RespostaDialogo::Sim: return QMessageBox::Yes;
    case RespostaDialogo::Nao: return QMessageBox::No;
    }
    // This is reached only for a value outside the enum, which falls back to Ok.
    return QMessageBox::Ok;
}

// The box as users see it: Portuguese buttons whatever translation Qt has loaded.
void montaCaixa(QMessageBox& caixa, IconeDialogo icone, const QString& titulo, const QString& texto,
                BotoesDialogo botoes, RespostaDialogo padrao)
{
    caixa.setWindowTitle(titulo);
    caixa.setText(texto);
    switch (icone) {
    case IconeDialogo::Nenhum: caixa.setIcon(QMessageBox::NoIcon); break;
    case IconeDialogo::Informacao: caixa.setIcon(QMessageBox::Information); break;
    case IconeDialogo::Aviso: caixa.setIcon(QMessageBox::Warning); break;
    case IconeDialogo::Erro: caixa.setIcon(QMessageBox::Critical); break;
    case IconeDialogo::Pergunta: caixa.setIcon(QMessageBox::Question); break;
    }
    switch (botoes) {
    case BotoesDialogo::Ok: caixa.setStandardButtons(QMessageBox::Ok); break;
    case BotoesDialogo::OkCancelar: caixa.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case BotoesDialogo::SimNao: caixa.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case BotoesDialogo::SimNaoCancelar:
        caixa.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // Only buttons present in the box are renamed, because caixa.button returns null for the rest.
    const std::pair<QMessageBox::StandardButton, const char*> nomes[] = {
        {QMessageBox::Yes, "Sim"}, {QMessageBox::No, "Não"}, {QMessageBox::Ok, "OK"}, {QMessageBox::Cancel, "Cancelar"}};
    for (const auto& [botao, nome] : nomes)
        if (QAbstractButton* b = caixa.button(botao))
            b->setText(QString::fromUtf8(nome));
    caixa.setDefaultButton(paraBotao(padrao));
}

RespostaDialogo resposta(int botao, BotoesDialogo botoes)
{
    switch (botao) {
    case QMessageBox::Yes: return RespostaDialogo::Sim;
    case QMessageBox::No: return RespostaDialogo::Nao;
    case QMessageBox::Cancel: return RespostaDialogo::Cancelar;
    // Any other code maps to Não for a yes/no box and to Ok otherwise. A result of
    // QMessageBox::Ok, for example, gives Ok.
    default: return botoes == BotoesDialogo::SimNao ? RespostaDialogo::Nao : RespostaDialogo::Ok;
    }
}

void montaEntrada(QInputDialog& caixa, const QString& titulo, const QString& rotulo, const QString& valor)
{
    caixa.setWindowTitle(titulo);
    caixa.setLabelText(rotulo);
    caixa.setInputMode(QInputDialog::TextInput);
    caixa.setTextValue(valor);
    caixa.setOkButtonText(QStringLiteral("OK"));
    caixa.setCancelButtonText(QStringLiteral("Cancelar"));
}

// Runs a box modally over `dono`, with the keyboard while it is up (a bare display would not
// give it one), and gives the keyboard back to `dono` when it closes.
int executaCaixa(QDialog& caixa, QWidget* dono)
{
    QPointer<QWidget> volta = dono;
    // The call is queued, so it runs only after exec has started its event loop and the box is
    // shown.
    QMetaObject::invokeMethod(&caixa, [&caixa] {
        if (caixa.isVisible())
            caixa.activateWindow();
    }, Qt::QueuedConnection);
    const int r = caixa.exec();
    // volta is a QPointer, so an owner deleted while the box was up reaches DevolveTeclado as
    // null.
    DevolveTeclado(volta);
    return r;
}

// Waits until `caixa` is up with the keyboard, as a user would, then runs `responde` once.
// A box that never gets the keyboard is answered after a while all the same.
class Resposta {
public:
    Resposta(QDialog& caixa, std::function<void()> responde) : m_responde(std::move(responde))
    {
        m_vigia.setInterval(10);
        QObject::connect(&m_vigia, &QTimer::timeout, [this, &caixa] {
            if (!caixa.isVisible())
                return;
            // At 10 ms a tick, 300 ticks give the visible box about three seconds to become the
            // active window before it is answered anyway.
            if (QApplication::activeWindow() != &caixa && ++m_voltas < 300)
                return;
            m_vigia.stop();
            // The timer is stopped first, so the answer runs once even if responde spins an event
            // loop of its own.
            m_responde();
        });
        m_vigia.start();
    }

private:
    QTimer m_vigia;
    int m_voltas = 0;
    std::function<void()> m_responde;
};

// Enter where the box's keyboard is.
void enter(QDialog& caixa)
{
    // Without a focused child, the box itself receives the key.
    QWidget* alvo = caixa.focusWidget() ? caixa.focusWidget() : &caixa;
    QKeyEvent aperta(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent solta(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(alvo, &aperta);
    // The release is sent only if the press did not close the box.
    if (caixa.isVisible())
        QCoreApplication::sendEvent(alvo, &solta);
}
} // namespace

RespostaDialogo DialogosQt::mensagem(IconeDialogo icone, const QString& titulo, const QString& texto,
                                     BotoesDialogo botoes, RespostaDialogo padrao)
{
    QWidget* dono = JanelaEmUso();
    QMessageBox caixa(dono);
    montaCaixa(caixa, icone, titulo, texto, botoes, padrao);
    return resposta(executaCaixa(caixa, dono), botoes);
}

bool DialogosQt::entrada(const QString& titulo, const QString& rotulo, QString& valor)
{
    QWidget* dono = JanelaEmUso();
    QInputDialog caixa(dono);
    montaEntrada(caixa, titulo, rotulo, valor);
    if (executaCaixa(caixa, dono) != QDialog::Accepted)
        return false;
    valor = caixa.textValue();
    return true;
}

namespace {
// A scripted box shown for real and answered as a user would.
RespostaDialogo mensagemReal(IconeDialogo icone, const QString& titulo, const QString& texto, BotoesDialogo botoes,
                             RespostaDialogo padrao, RespostaDialogo r)
{
    QWidget* dono = JanelaEmUso();
    QMessageBox caixa(dono);
    montaCaixa(caixa, icone, titulo, texto, botoes, padrao);
    Resposta responde(caixa, [&caixa, r, padrao] {
        QAbstractButton* botao = caixa.button(paraBotao(r));
        // The default answer, or one whose button the box lacks, is given with Enter, which
        // triggers the default button. Any other answer clicks its button.
        if (r == padrao || !botao)
            enter(caixa);
        else
            botao->click();
    });
    return resposta(executaCaixa(caixa, dono), botoes);
}

bool entradaReal(const QString& titulo, const QString& rotulo, QString& valor, bool aceita, const QString& valorRoteiro)
{
    QWidget* dono = JanelaEmUso();
    QInputDialog caixa(dono);
    montaEntrada(caixa, titulo, rotulo, valor);
    Resposta responde(caixa, [&caixa, aceita, valorRoteiro] {
        if (!aceita) {
            caixa.reject();
            return;
        }
        // The scripted text replaces whatever the field held before Enter accepts it.
        if (auto* campo = caixa.findChild<QLineEdit*>())
            campo->setText(valorRoteiro);
        enter(caixa);
    });
    if (executaCaixa(caixa, dono) != QDialog::Accepted)
        return false;
    valor = caixa.textValue();
    return true;
}
} // namespace

void InstalaDialogosQt()
{
    // As a function-local static, the service is built once however often this runs, and it
    // outlives every box it shows.
    static DialogosQt qt;
    DefineServicoDialogosPadrao(&qt);
    CaixasReaisRoteirizadas().mensagem = mensagemReal;
    CaixasReaisRoteirizadas().entrada = entradaReal;
}
