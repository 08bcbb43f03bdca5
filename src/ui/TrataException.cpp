/*
 * Logs exceptions that escape Qt event handlers. AplicacaoMesas::notify catches them and passes
 * the message and the receiving object to the current TException. That object builds a timestamped
 * line naming the window caption and appends it to a log file beside the executable. The newest
 * TException constructed is the one used, and destroying it clears the slot only if it still holds
 * that instance.
 */
#include "TrataException.h"

#include "Aborto.h"
#include "Ambiente.h"
#include "Dialogos.h"
#include "TextoAnsi.h"
#include "uLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <QWindow>

#include <exception>

namespace {
TException* g_instancia = nullptr;
}

TException::TException(QObject* parent) : QObject(parent)
{
    // Without an application object no path is known, so m_logFile stays empty and GravaLog writes
    // nothing until defineFLogFile sets one.
    const QString executavel = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    if (!executavel.isEmpty())
        m_logFile = ArquivoLogDoExecutavel(executavel);
    g_instancia = this;
}

TException::~TException()
{
    if (g_instancia == this)
        g_instancia = nullptr;
}

TException* TException::instancia() { return g_instancia; }

QString TException::ArquivoLogDoExecutavel(const QString& executavel)
{
    const QFileInfo info(executavel);
    const QString sufixo = info.suffix();
    // Drops the dot and suffix: for "/opt/pdv/caixa.bin" the suffix "bin" has 3 characters, so 4
    // are cut.
    const QString semExtensao =
        sufixo.isEmpty() ? executavel : executavel.left(executavel.size() - sufixo.size() - 1);
    return semExtensao + QStringLiteral(".Log");
}

QString TException::LegendaDe(const QObject* sender)
{
    if (!sender)
        return {};
    if (const auto* janela = qobject_cast<const QWindow*>(sender))
        return janela->title();
    if (sender->isWidgetType()) {
        // A widget that is not a window belongs to the window that holds it.
        return static_cast<const QWidget*>(sender)->window()->windowTitle();
    }
    // A non-widget, such as an item model, takes the caption of the first widget among its owners.
    for (const QObject* dono = sender->parent(); dono; dono = dono->parent())
        if (dono->isWidgetType())
            return static_cast<const QWidget*>(dono)->window()->windowTitle();
    return {};
}

void TException::ExibeException(QObject* sender, const QString& mensagem)
{
    GravaLog(Agora().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QStringLiteral(" - Formulário: ")
             + LegendaDe(sender) + QStringLiteral(" - ") + mensagem);
}

void TException::GravaLog(const QString& linha)
{
    // A log that cannot be written is left unwritten; the program goes on either way.
    try {
        if (!m_logFile.isEmpty()) {
            QFile arquivo(m_logFile);
            if (arquivo.open(QIODevice::WriteOnly | QIODevice::Append))
                arquivo.write(ParaAnsi(linha) + QuebraDeLinha());
        }
    } catch (...) {
    }
    // The box is shown whether or not the write succeeded.
    if (ExibeMensagens)
        ServicoDialogos().mensagem(IconeDialogo::Aviso, QStringLiteral("Aviso"), QString(), BotoesDialogo::Ok,
                                   RespostaDialogo::Ok);
}

AplicacaoMesas::AplicacaoMesas(int& argc, char** argv) : QApplication(argc, argv) {}

namespace {
void Entrega(QObject* receptor, const QString& mensagem)
{
    // Nothing that goes wrong while reporting may take the program down with it.
    try {
        if (TException* t = TException::instancia())
            t->ExibeException(receptor, mensagem);
    } catch (...) {
    }
}
} // namespace

bool AplicacaoMesas::notify(QObject* receptor, QEvent* evento)
{
    try {
        return QApplication::notify(receptor, evento);
    } catch (const AbortoSilencioso&) {
        // Its warning was already shown by whoever raised it.
    } catch (const std::exception& e) {
        Entrega(receptor, QString::fromUtf8(e.what()));
    } catch (...) {
        Entrega(receptor, QStringLiteral("Exceção desconhecida"));
    }
    // Returning false after a caught exception tells Qt the event was not handled.
    return false;
}
